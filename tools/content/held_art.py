#!/usr/bin/env python3
"""Draws the pictures of the instruments that work while held (spray bottle, ear,
nose and eye drops, eye tissue, tongue depressor, throat spray, toothpaste with its
spoon and pot, wound cream, inhaler, stethoscope head, and their particles) into
assets/art/ours/held/, in the palette of the art set.

Run from the repository root: python3 tools/content/held_art.py
"""
import os

OUT = os.path.join("assets", "art", "ours", "held")


def bottle(body, cap, label):
    """A small bottle standing upright, its neck at the top."""
    return """
  <rect x="18" y="26" width="28" height="34" rx="8" fill="%s" stroke="#5a6b78" stroke-width="2"/>
  <rect x="22" y="38" width="20" height="12" rx="3" fill="%s"/>
  <rect x="26" y="16" width="12" height="12" rx="2" fill="#e6edf2" stroke="#5a6b78" stroke-width="2"/>
  <path d="M28 16 L30 4 L34 4 L36 16 Z" fill="%s" stroke="#5a6b78" stroke-width="2"/>""" % (body, label, cap)


# The dashed target ring of every mark (as the marks' own picture, a little softer
# inside so that what it marks shows through).
RING = """
  <circle cx="32" cy="32" r="28" fill="#ffe066" fill-opacity="0.35" stroke="#ff8a3d" stroke-width="5" stroke-dasharray="9 6"/>"""

PICTURES = {
    # The spray bottle: a round pastel bottle with a pump head and a nozzle to the left.
    "spray_bottle.svg": (64, 80, """
  <rect x="16" y="32" width="32" height="44" rx="10" fill="#8fd0ff" stroke="#3d7fb0" stroke-width="2.5"/>
  <rect x="21" y="46" width="22" height="16" rx="4" fill="#ffffff"/>
  <path d="M27 51 h10 M32 46 v10" stroke="#ff5a5f" stroke-width="3"/>
  <rect x="24" y="22" width="16" height="11" rx="2" fill="#e6edf2" stroke="#3d7fb0" stroke-width="2"/>
  <rect x="22" y="8" width="22" height="15" rx="4" fill="#ff8fb1" stroke="#b04b6b" stroke-width="2"/>
  <rect x="6" y="11" width="18" height="6" rx="2" fill="#ff8fb1" stroke="#b04b6b" stroke-width="2"/>
  <rect x="36" y="2" width="6" height="8" rx="2" fill="#b04b6b"/>"""),
    "ear_drops.svg": (64, 64, bottle("#ffd27a", "#ff8a3d", "#ffffff")),
    "nose_drops.svg": (64, 64, bottle("#a8e6a1", "#3fae5a", "#ffffff")),
    "eye_drops.svg": (64, 64, bottle("#ffffff", "#4aa3ff", "#bfe3f7")),
    # A folded paper tissue.
    "eye_tissue.svg": (64, 64, """
  <path d="M8 20 Q32 8 56 20 L52 52 Q32 60 12 52 Z" fill="#ffffff" stroke="#b9c7d2" stroke-width="2.5"/>
  <path d="M14 26 Q32 18 50 26" fill="none" stroke="#dbe5ec" stroke-width="2"/>
  <path d="M16 40 Q32 34 48 40" fill="none" stroke="#dbe5ec" stroke-width="2"/>"""),
    # The tongue depressor: a long rounded wooden stick.
    "depressor.svg": (24, 96, """
  <rect x="4" y="4" width="16" height="88" rx="8" fill="#f3d29b" stroke="#b8894a" stroke-width="2"/>
  <path d="M9 18 v60" stroke="#e2b979" stroke-width="2"/>"""),
    # The throat spray: a red bottle with a long bent nozzle.
    "throat_spray.svg": (64, 80, """
  <rect x="20" y="36" width="26" height="40" rx="9" fill="#ff8a80" stroke="#b0473d" stroke-width="2.5"/>
  <rect x="24" y="50" width="18" height="12" rx="3" fill="#ffffff"/>
  <circle cx="33" cy="56" r="3.5" fill="#ff5a5f"/>
  <rect x="25" y="24" width="16" height="13" rx="3" fill="#e6edf2" stroke="#b0473d" stroke-width="2"/>
  <path d="M30 24 L30 14 L8 10" fill="none" stroke="#ffffff" stroke-width="6" stroke-linecap="round"/>
  <path d="M30 24 L30 14 L8 10" fill="none" stroke="#b0473d" stroke-width="2" stroke-linecap="round"/>"""),
    # The toothpaste: a striped tube lying on its side.
    "paste_tube.svg": (96, 48, """
  <path d="M10 10 L70 6 L70 42 L10 38 Z" fill="#ffffff" stroke="#4a90c8" stroke-width="2.5"/>
  <path d="M10 14 L70 12 M10 34 L70 36" stroke="#ff6b8b" stroke-width="4"/>
  <path d="M22 24 L58 24" stroke="#4a90c8" stroke-width="5" stroke-linecap="round"/>
  <rect x="70" y="14" width="10" height="20" rx="2" fill="#dfe8ef" stroke="#4a90c8" stroke-width="2"/>
  <rect x="80" y="17" width="10" height="14" rx="3" fill="#4a90c8"/>
  <path d="M6 8 L12 8 L12 40 L6 40 Z" fill="#dfe8ef" stroke="#4a90c8" stroke-width="2"/>"""),
    # The spoon that takes paste from the pot.
    "spoon.svg": (32, 96, """
  <rect x="13" y="30" width="6" height="62" rx="3" fill="#c9d6df" stroke="#7d8e9a" stroke-width="1.5"/>
  <ellipse cx="16" cy="18" rx="12" ry="15" fill="#e6eef3" stroke="#7d8e9a" stroke-width="2"/>
  <ellipse cx="16" cy="17" rx="7" ry="9" fill="#d3dee6"/>"""),
    # The paste pot, open at the top, paste showing.
    "paste_pot.svg": (64, 48, """
  <ellipse cx="32" cy="14" rx="26" ry="9" fill="#ffffff" stroke="#4a90c8" stroke-width="2"/>
  <path d="M6 14 L10 42 Q32 50 54 42 L58 14" fill="#8fd0ff" stroke="#4a90c8" stroke-width="2.5"/>
  <ellipse cx="32" cy="14" rx="20" ry="6" fill="#f4fbff"/>
  <path d="M22 12 q5 -5 10 0 q5 -5 10 0" fill="none" stroke="#bfe3f7" stroke-width="2"/>"""),
    # A blob of paste (white, minty) and of cream (pale pink).
    "blob_paste.svg": (32, 32, """
  <path d="M6 20 Q4 10 14 9 Q18 3 24 8 Q30 11 27 19 Q26 27 16 27 Q7 27 6 20 Z" fill="#f4fbff" stroke="#9fd3f0" stroke-width="2"/>
  <circle cx="12" cy="15" r="2.5" fill="#ffffff"/>"""),
    "blob_cream.svg": (32, 32, """
  <path d="M6 20 Q4 10 14 9 Q18 3 24 8 Q30 11 27 19 Q26 27 16 27 Q7 27 6 20 Z" fill="#ffe3ec" stroke="#f5a3bb" stroke-width="2"/>
  <circle cx="12" cy="15" r="2.5" fill="#ffffff"/>"""),
    # The wound cream: a soft tube with a nozzle pointing down.
    "cream_tube.svg": (48, 96, """
  <path d="M8 6 L40 6 L36 70 L12 70 Z" fill="#ffd1e0" stroke="#c0587a" stroke-width="2.5"/>
  <rect x="6" y="2" width="36" height="8" rx="2" fill="#f2a5bf" stroke="#c0587a" stroke-width="2"/>
  <path d="M16 30 h16 M24 22 v16" stroke="#ff5a5f" stroke-width="4"/>
  <rect x="17" y="70" width="14" height="10" rx="2" fill="#ffffff" stroke="#c0587a" stroke-width="2"/>
  <path d="M20 80 L28 80 L26 92 L22 92 Z" fill="#ffffff" stroke="#c0587a" stroke-width="2"/>"""),
    # The inhaler: an L-shaped puffer with a soft mask, idle and puffing.
    "inhaler.svg": (80, 80, """
  <rect x="34" y="6" width="22" height="46" rx="8" fill="#7bc6ff" stroke="#2f78b5" stroke-width="2.5"/>
  <rect x="38" y="12" width="14" height="10" rx="3" fill="#ffffff"/>
  <path d="M34 44 L14 44 Q8 44 8 52 L8 60 Q8 68 16 68 L44 68 Q56 68 56 56 L56 44 Z" fill="#b6e1ff" stroke="#2f78b5" stroke-width="2.5"/>
  <ellipse cx="12" cy="56" rx="8" ry="13" fill="#e8f6ff" stroke="#2f78b5" stroke-width="2"/>"""),
    "inhaler_mist.svg": (64, 48, """
  <circle cx="18" cy="26" r="12" fill="#ffffff" fill-opacity="0.85"/>
  <circle cx="34" cy="20" r="14" fill="#ffffff" fill-opacity="0.8"/>
  <circle cx="48" cy="28" r="10" fill="#ffffff" fill-opacity="0.75"/>"""),
    # The stethoscope's chest piece laid on the patient.
    "stetho_head.svg": (64, 64, """
  <circle cx="32" cy="32" r="22" fill="#c9d6df" stroke="#5a6b78" stroke-width="3"/>
  <circle cx="32" cy="32" r="14" fill="#eef3f6" stroke="#9fb0bc" stroke-width="2"/>
  <path d="M32 10 L32 2" stroke="#5a6b78" stroke-width="5" stroke-linecap="round"/>"""),
    # Marks of the mouth, each inside the dashed ring every mark has: plaque on a dirty
    # tooth (brushed away), a hole in a tooth (filled with paste) and a sore, red throat
    # (sprayed, looked at, breathed on).
    "mark_dirty_tooth.svg": (64, 64, RING + """
  <g transform="translate(32 33) scale(1.4) translate(-32 -32)">
  <path d="M20 26c0-6 5-9 12-9s12 3 12 9c0 5-2 8-3 14-1 5-3 8-5 8-2 0-2-6-4-6s-2 6-4 6c-2 0-4-3-5-8-1-6-3-9-3-14z"
   fill="#fffaf0" stroke="#c9b48a" stroke-width="2"/>
  <path d="M23 27c3-3 6 1 9-2 3 2 6-1 8 2-1 4-5 3-8 5-3-2-7 0-9-5z" fill="#c8a24a" fill-opacity="0.85"/>
  <circle cx="27" cy="36" r="2.2" fill="#a8823a" fill-opacity="0.8"/><circle cx="37" cy="34" r="1.8" fill="#a8823a" fill-opacity="0.8"/>
  </g>"""),
    "mark_hole.svg": (64, 64, RING + """
  <g transform="translate(32 33) scale(1.4) translate(-32 -32)">
  <path d="M20 26c0-6 5-9 12-9s12 3 12 9c0 5-2 8-3 14-1 5-3 8-5 8-2 0-2-6-4-6s-2 6-4 6c-2 0-4-3-5-8-1-6-3-9-3-14z"
   fill="#fffaf0" stroke="#c9b48a" stroke-width="2"/>
  <path d="M29 24c2-2 6-1 7 2 1 3-1 6-4 6-3 1-5-1-5-4 0-1 1-3 2-4z" fill="#5b3a29"/>
  <circle cx="31" cy="26" r="1.2" fill="#8a5a3c"/>
  </g>"""),
    "mark_throat.svg": (64, 64, RING + """
  <ellipse cx="32" cy="33" rx="15" ry="13" fill="#ff6b6b" fill-opacity="0.85"/>
  <ellipse cx="32" cy="33" rx="8" ry="7" fill="#e03c3c"/>
  <path d="M20 22l-3-4M44 22l3-4M32 17v-5" stroke="#ff6b6b" stroke-width="3" stroke-linecap="round"/>"""),
    # Particles: a mist puff, a drop, a foam bubble, a healing star.
    "mist.svg": (32, 32, """
  <circle cx="16" cy="16" r="13" fill="#ffffff" fill-opacity="0.8"/>
  <circle cx="12" cy="12" r="5" fill="#ffffff"/>"""),
    "drop.svg": (24, 32, """
  <path d="M12 2 Q22 16 20 22 Q18 30 12 30 Q6 30 4 22 Q2 16 12 2 Z" fill="#6cc3ff" stroke="#2f86c9" stroke-width="1.5"/>
  <ellipse cx="9" cy="20" rx="2.5" ry="4" fill="#d6f0ff"/>"""),
    "foam.svg": (32, 32, """
  <circle cx="16" cy="16" r="12" fill="#ffffff" fill-opacity="0.7" stroke="#bfe3f7" stroke-width="2"/>
  <circle cx="11" cy="11" r="3" fill="#ffffff"/>"""),
    "heal_star.svg": (32, 32, """
  <path d="M16 2 L19.5 12.5 L30 16 L19.5 19.5 L16 30 L12.5 19.5 L2 16 L12.5 12.5 Z" fill="#fff27a" stroke="#f5b400" stroke-width="1.5"/>"""),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, (w, h, body) in PICTURES.items():
        with open(os.path.join(OUT, name), "w") as f:
            f.write('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">%s\n</svg>\n'
                    % (w, h, w, h, body))


if __name__ == "__main__":
    main()
