"""Cutting a flat picture's shapes into body parts.

A shape that lies wholly inside a part's region is kept as it is (exact curves). A
shape that crosses the region's edge is flattened into a polygon (curves and arcs
sampled finely) and clipped against the convex region (Sutherland-Hodgman); the
polygon keeps the shape's winding, so holes stay holes under the non-zero rule.
"""
import math

import svgpath

SAMPLES = 14  # points per curve or arc when a shape is flattened


def _arc_points(p0, rx, ry, phi_deg, large, sweep, p1):
    """Points of an SVG arc from p0 to p1 (endpoint form), p0 excluded."""
    if rx == 0 or ry == 0 or p0 == p1:
        return [p1]
    phi = math.radians(phi_deg)
    cp, sp = math.cos(phi), math.sin(phi)
    dx, dy = (p0[0] - p1[0]) / 2, (p0[1] - p1[1]) / 2
    x1 = cp * dx + sp * dy
    y1 = -sp * dx + cp * dy
    rx, ry = abs(rx), abs(ry)
    lam = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry)
    if lam > 1:
        s = math.sqrt(lam)
        rx, ry = rx * s, ry * s
    num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1
    den = rx * rx * y1 * y1 + ry * ry * x1 * x1
    co = math.sqrt(max(0.0, num / den)) if den else 0.0
    if large == sweep:
        co = -co
    cx1 = co * rx * y1 / ry
    cy1 = -co * ry * x1 / rx
    cx = cp * cx1 - sp * cy1 + (p0[0] + p1[0]) / 2
    cy = sp * cx1 + cp * cy1 + (p0[1] + p1[1]) / 2

    def ang(ux, uy, vx, vy):
        a = math.atan2(ux * vy - uy * vx, ux * vx + uy * vy)
        return a

    t1 = ang(1, 0, (x1 - cx1) / rx, (y1 - cy1) / ry)
    dt = ang((x1 - cx1) / rx, (y1 - cy1) / ry, (-x1 - cx1) / rx, (-y1 - cy1) / ry)
    if not sweep and dt > 0:
        dt -= 2 * math.pi
    elif sweep and dt < 0:
        dt += 2 * math.pi
    pts = []
    for i in range(1, SAMPLES + 1):
        t = t1 + dt * i / SAMPLES
        x = cx + rx * math.cos(t) * cp - ry * math.sin(t) * sp
        y = cy + rx * math.cos(t) * sp + ry * math.sin(t) * cp
        pts.append((x, y))
    pts[-1] = p1
    return pts


def flatten(sub):
    """The sub-path as a closed polygon (list of points)."""
    pts = []
    cur = None
    for cmd, a in sub:
        if cmd == "M":
            cur = (a[0], a[1])
            pts.append(cur)
        elif cmd == "L":
            cur = (a[0], a[1])
            pts.append(cur)
        elif cmd == "C":
            p0, p1, p2, p3 = cur, (a[0], a[1]), (a[2], a[3]), (a[4], a[5])
            for i in range(1, SAMPLES + 1):
                t = i / SAMPLES
                u = 1 - t
                pts.append((u ** 3 * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t ** 3 * p3[0],
                            u ** 3 * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t ** 3 * p3[1]))
            cur = p3
        elif cmd == "Q":
            p0, p1, p2 = cur, (a[0], a[1]), (a[2], a[3])
            for i in range(1, SAMPLES + 1):
                t = i / SAMPLES
                u = 1 - t
                pts.append((u * u * p0[0] + 2 * u * t * p1[0] + t * t * p2[0],
                            u * u * p0[1] + 2 * u * t * p1[1] + t * t * p2[1]))
            cur = p2
        elif cmd == "A":
            p1 = (a[5], a[6])
            pts += _arc_points(cur, a[0], a[1], a[2], int(a[3]), int(a[4]), p1)
            cur = p1
    return pts


def _inside(p, a, b):
    # left of the edge a->b in a y-down frame with clockwise... use the sign of the
    # region's own orientation (see clip_polygon)
    return (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0])


def _cross_point(p, q, a, b):
    x1, y1, x2, y2 = p[0], p[1], q[0], q[1]
    x3, y3, x4, y4 = a[0], a[1], b[0], b[1]
    den = (x1 - x2) * (y3 - y4) - (y1 - y2) * (x3 - x4)
    if den == 0:
        return q
    t = ((x1 - x3) * (y3 - y4) - (y1 - y3) * (x3 - x4)) / den
    return (x1 + t * (x2 - x1), y1 + t * (y2 - y1))


def _area(poly):
    s = 0.0
    for i in range(len(poly)):
        x0, y0 = poly[i]
        x1, y1 = poly[(i + 1) % len(poly)]
        s += x0 * y1 - x1 * y0
    return s / 2


def clip_polygon(subject, region):
    """Sutherland-Hodgman: the part of the subject polygon inside the convex region."""
    sign = 1 if _area(region) > 0 else -1
    out = subject
    for i in range(len(region)):
        a, b = region[i], region[(i + 1) % len(region)]
        inp = out
        out = []
        if not inp:
            break
        s = inp[-1]
        for e in inp:
            ein = _inside(e, a, b) * sign >= 0
            sin_ = _inside(s, a, b) * sign >= 0
            if ein:
                if not sin_:
                    out.append(_cross_point(s, e, a, b))
                out.append(e)
            elif sin_:
                out.append(_cross_point(s, e, a, b))
            s = e
    return out


def rect_region(r):
    x0, y0, x1, y1 = r
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def region_of(spec):
    """A region is a rectangle [x0, y0, x1, y1] or a convex polygon [[x, y], ...]."""
    if len(spec) == 4 and all(isinstance(v, (int, float)) for v in spec):
        return rect_region(spec)
    return [tuple(p) for p in spec]


def _contains(region, p):
    sign = 1 if _area(region) > 0 else -1
    for i in range(len(region)):
        if _inside(p, region[i], region[(i + 1) % len(region)]) * sign < 0:
            return False
    return True


def cut(sub, region):
    """The sub-path's share of the region: the sub-path itself when wholly inside,
    None when wholly outside, else a clipped polygon sub-path."""
    poly = flatten(sub)
    inside = [_contains(region, p) for p in poly]
    if all(inside):
        return sub
    clipped = clip_polygon(poly, region)
    if len(clipped) < 3 or abs(_area(clipped)) < 1e-4:
        return None
    out = [("M", list(clipped[0]))] + [("L", list(p)) for p in clipped[1:]] + [("Z", [])]
    return out


def transform_sub(sub, m):
    """The sub-path under a similarity (rotation, uniform scale, mirror, shift)."""
    det = m[0] * m[3] - m[1] * m[2]
    k = math.sqrt(abs(det))
    rot = math.degrees(math.atan2(m[1], m[0]))
    out = []
    for cmd, a in sub:
        if cmd in "ML":
            out.append((cmd, list(svgpath.apply(m, (a[0], a[1])))))
        elif cmd == "C":
            p = [svgpath.apply(m, (a[i], a[i + 1])) for i in (0, 2, 4)]
            out.append(("C", [p[0][0], p[0][1], p[1][0], p[1][1], p[2][0], p[2][1]]))
        elif cmd == "Q":
            p = [svgpath.apply(m, (a[i], a[i + 1])) for i in (0, 2)]
            out.append(("Q", [p[0][0], p[0][1], p[1][0], p[1][1]]))
        elif cmd == "A":
            e = svgpath.apply(m, (a[5], a[6]))
            sweep = a[4] if det > 0 else 1 - a[4]
            angle = a[2] + rot if det > 0 else -a[2] + rot
            out.append(("A", [a[0] * k, a[1] * k, angle, a[3], sweep, e[0], e[1]]))
        else:
            out.append((cmd, list(a)))
    return out
