"""SVG path data: reading, splitting into sub-paths, bounding boxes and writing.

The art set's flat pictures are plain <path fill=".." d=".."/> lists. A path often holds
several shapes (both front legs, both eyes); the character tool splits each path into its
sub-paths so that every shape can go to its own body part. Sub-paths are written back in
absolute commands, so each one stands on its own.
"""
import math
import re

_TOKEN = re.compile(r"[MmLlHhVvCcSsQqTtAaZz]|[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?")
_ARGS = {"M": 2, "L": 2, "H": 1, "V": 1, "C": 6, "S": 4, "Q": 4, "T": 2, "A": 7, "Z": 0}


def _tokens(d):
    """Splits path data into commands and numbers; arc flags may be written glued."""
    out = []
    pos = 0
    cmd = None
    argn = 0
    while pos < len(d):
        ch = d[pos]
        if ch in " ,\t\r\n":
            pos += 1
            continue
        if ch.isalpha():
            out.append(ch)
            cmd = ch.upper()
            argn = 0
            pos += 1
            continue
        # Arc flags (4th and 5th argument) are single characters '0' or '1'.
        if cmd == "A" and argn % 7 in (3, 4) and ch in "01":
            out.append(float(ch))
            argn += 1
            pos += 1
            continue
        m = _TOKEN.match(d, pos)
        if not m:
            raise ValueError("bad path data near %r" % d[pos:pos + 12])
        out.append(float(m.group(0)))
        argn += 1
        pos = m.end()
    return out


def parse(d):
    """Absolute sub-paths: a list of sub-paths, each a list of (cmd, [numbers]) with
    cmd in M L C Q A Z (H, V, S and T are written out)."""
    toks = _tokens(d)
    subs = []
    cur = None
    x = y = 0.0
    sx = sy = 0.0
    last_c = None  # last cubic control point (for S)
    last_q = None  # last quadratic control point (for T)
    i = 0
    cmd = None
    while i < len(toks):
        t = toks[i]
        if isinstance(t, str):
            cmd = t
            i += 1
            if cmd in "Zz":
                if cur is not None:
                    cur.append(("Z", []))
                x, y = sx, sy
                last_c = last_q = None
                continue
        elif cmd is None:
            raise ValueError("path data starts with a number")
        up = cmd.upper()
        n = _ARGS[up]
        args = toks[i:i + n]
        if len(args) < n or any(isinstance(a, str) for a in args):
            raise ValueError("too few numbers for %s" % cmd)
        i += n
        rel = cmd.islower()
        ox, oy = (x, y) if rel else (0.0, 0.0)
        if up == "M":
            x, y = args[0] + ox, args[1] + oy
            cur = [("M", [x, y])]
            subs.append(cur)
            sx, sy = x, y
            cmd = "l" if rel else "L"  # further pairs are line-tos
            last_c = last_q = None
            continue
        if cur is None:  # drawing without a move starts at the origin
            cur = [("M", [x, y])]
            subs.append(cur)
        if up == "L":
            x, y = args[0] + ox, args[1] + oy
            cur.append(("L", [x, y]))
            last_c = last_q = None
        elif up == "H":
            x = args[0] + ox
            cur.append(("L", [x, y]))
            last_c = last_q = None
        elif up == "V":
            y = args[0] + (y if rel else 0.0)
            cur.append(("L", [x, y]))
            last_c = last_q = None
        elif up == "C":
            c1 = (args[0] + ox, args[1] + oy)
            c2 = (args[2] + ox, args[3] + oy)
            x, y = args[4] + ox, args[5] + oy
            cur.append(("C", [c1[0], c1[1], c2[0], c2[1], x, y]))
            last_c, last_q = c2, None
        elif up == "S":
            c1 = (2 * x - last_c[0], 2 * y - last_c[1]) if last_c else (x, y)
            c2 = (args[0] + ox, args[1] + oy)
            x, y = args[2] + ox, args[3] + oy
            cur.append(("C", [c1[0], c1[1], c2[0], c2[1], x, y]))
            last_c, last_q = c2, None
        elif up == "Q":
            c = (args[0] + ox, args[1] + oy)
            x, y = args[2] + ox, args[3] + oy
            cur.append(("Q", [c[0], c[1], x, y]))
            last_c, last_q = None, c
        elif up == "T":
            c = (2 * x - last_q[0], 2 * y - last_q[1]) if last_q else (x, y)
            x, y = args[0] + ox, args[1] + oy
            cur.append(("Q", [c[0], c[1], x, y]))
            last_c, last_q = None, c
        elif up == "A":
            x, y = args[5] + ox, args[6] + oy
            cur.append(("A", [args[0], args[1], args[2], args[3], args[4], x, y]))
            last_c = last_q = None
    return subs


def bbox(sub, matrix=None):
    """Bounding box (x0, y0, x1, y1) of a sub-path's points and control points; an arc
    counts as the box of its radius around both its ends (never too small). With a
    matrix, of the transformed points."""
    pts = []
    cur = (0.0, 0.0)
    for cmd, a in sub:
        if cmd in "ML":
            pts.append((a[0], a[1]))
            cur = (a[0], a[1])
        elif cmd == "C":
            pts += [(a[0], a[1]), (a[2], a[3]), (a[4], a[5])]
            cur = (a[4], a[5])
        elif cmd == "Q":
            pts += [(a[0], a[1]), (a[2], a[3])]
            cur = (a[2], a[3])
        elif cmd == "A":
            r = max(abs(a[0]), abs(a[1]))
            end = (a[5], a[6])
            mx, my = (cur[0] + end[0]) / 2, (cur[1] + end[1]) / 2
            half = math.hypot(end[0] - cur[0], end[1] - cur[1]) / 2
            reach = r if r >= half else half
            pts += [end, (mx - reach, my - reach), (mx + reach, my + reach)]
            cur = end
    if matrix:
        pts = [apply(matrix, p) for p in pts]
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    return (min(xs), min(ys), max(xs), max(ys))


def _fmt(v):
    s = ("%.3f" % v).rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def write(sub):
    out = []
    for cmd, a in sub:
        out.append(cmd + " ".join(_fmt(v) for v in a))
    return "".join(out)


# Affine matrices (a, b, c, d, e, f) as in SVG's matrix(): x' = a x + c y + e.
IDENTITY = (1.0, 0.0, 0.0, 1.0, 0.0, 0.0)


def mul(m, n):
    """m after n."""
    a, b, c, d, e, f = m
    A, B, C, D, E, F = n
    return (a * A + c * B, b * A + d * B, a * C + c * D, b * C + d * D, a * E + c * F + e, b * E + d * F + f)


def apply(m, p):
    a, b, c, d, e, f = m
    return (a * p[0] + c * p[1] + e, b * p[0] + d * p[1] + f)


def translate(x, y):
    return (1.0, 0.0, 0.0, 1.0, float(x), float(y))


def scale(sx, sy=None):
    return (float(sx), 0.0, 0.0, float(sx if sy is None else sy), 0.0, 0.0)


def rotate(deg, cx=0.0, cy=0.0):
    r = math.radians(deg)
    m = (math.cos(r), math.sin(r), -math.sin(r), math.cos(r), 0.0, 0.0)
    return mul(translate(cx, cy), mul(m, translate(-cx, -cy)))


def matrix_attr(m):
    return "matrix(%s)" % " ".join(_fmt(v) for v in m)


def read_svg_paths(text):
    """(fill, d) of every <path> of a flat picture, in drawing order."""
    out = []
    for m in re.finditer(r"<path\b([^>]*)/?>", text):
        attrs = dict(re.findall(r'([\w:-]+)="([^"]*)"', m.group(1)))
        if "d" in attrs:
            out.append((attrs.get("fill", "#000000").lower(), attrs["d"]))
    return out
