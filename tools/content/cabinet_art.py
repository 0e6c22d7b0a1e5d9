#!/usr/bin/env python3
"""Draws the cabinet's own pictures (trays, bandage roll, tweezers, tissue box, dust,
shelf, locker, X-ray board frame, walls) into assets/art/ours/cabinet/.

Run from the repository root: python3 tools/content/cabinet_art.py
"""
import os

OUT = os.path.join("assets", "art", "ours", "cabinet")

PICTURES = {
    # The cabinet's wall and floor: mint wall, white skirting, warm wooden floor.
    "wall.svg": (600, 340, """
  <rect width="600" height="340" fill="#d9f2ea"/>
  <rect y="0" width="600" height="24" fill="#c3e8dc"/>
  <g fill="#cdeee3">""" + "".join('<rect x="%d" y="24" width="30" height="196"/>' % x for x in range(0, 600, 60)) + """</g>
  <rect y="206" width="600" height="14" fill="#ffffff"/>
  <rect y="220" width="600" height="120" fill="#e9c9a0"/>
  <g stroke="#d6b083" stroke-width="3">""" + "".join('<line x1="%d" y1="220" x2="%d" y2="340"/>' % (x, x - 40) for x in range(40, 680, 80)) + """</g>
  <rect y="220" width="600" height="6" fill="#d6b083"/>"""),
    # The lens close-up: a soft blue room of the eye test.
    "lens_back.svg": (600, 340, """
  <rect width="600" height="340" fill="#e3f0ff"/>
  <circle cx="300" cy="170" r="150" fill="#cfe4ff"/>
  <circle cx="300" cy="170" r="110" fill="#bcd9ff"/>"""),
    # The horizontal tray: a steel tray with a rim and six little cups at the front.
    "tray.svg": (130, 120, """
  <rect x="4" y="6" width="122" height="108" rx="14" fill="#9fb4c4"/>
  <rect x="9" y="10" width="112" height="98" rx="11" fill="#e9f1f7"/>
  <rect x="9" y="62" width="112" height="46" rx="10" fill="#dce7ef"/>""" + "".join(
        '<ellipse cx="%d" cy="%d" rx="15" ry="9" fill="#c3d3df" stroke="#9fb4c4" stroke-width="2"/>' % (28 + 37 * (i % 3), 75 + 20 * (i // 3))
        for i in range(6))),
    # The vertical tray for spectacle frames.
    "tray_vertical.svg": (60, 170, """
  <rect x="3" y="3" width="54" height="164" rx="12" fill="#9fb4c4"/>
  <rect x="8" y="8" width="44" height="154" rx="9" fill="#f3f7fa"/>"""),
    # A bandage roll: a white roll with a loose end.
    "bandage_roll.svg": (64, 64, """
  <path d="M38 44 L50 44 Q55 52 51 61 L39 61 Q43 52 38 44 Z" fill="#ffffff" stroke="#c9d3da" stroke-width="2"/>
  <path d="M14 14 L48 14 A8 16 0 0 1 48 46 L14 46 Z" fill="#ffffff" stroke="#c9d3da" stroke-width="2.5"/>
  <g stroke="#e3e9ee" stroke-width="1.5"><path d="M20 20 L46 20"/><path d="M20 40 L46 40"/></g>
  <g fill="#e8433a"><rect x="29" y="23" width="6" height="14" rx="1"/><rect x="25" y="27" width="14" height="6" rx="1"/></g>
  <ellipse cx="14" cy="30" rx="8" ry="16" fill="#f1f4f6" stroke="#c9d3da" stroke-width="2.5"/>
  <ellipse cx="14" cy="30" rx="5" ry="10" fill="none" stroke="#dfe5ea" stroke-width="1.5"/>
  <ellipse cx="14" cy="30" rx="2.5" ry="5" fill="#c9d3da"/>"""),
    # The tweezers' fixed arm and moving jaw (pivot at the top).
    "tweezers_arm.svg": (24, 96, """
  <path d="M10 2 L16 2 L14 92 L11 94 Z" fill="#b9c6cf" stroke="#7d8e9a" stroke-width="2"/>"""),
    "tweezers_jaw.svg": (24, 96, """
  <path d="M10 2 L16 2 L14 92 L11 94 Z" fill="#d3dde4" stroke="#7d8e9a" stroke-width="2"/>"""),
    # The tissue box and one tissue.
    "tissue_box.svg": (80, 64, """
  <rect x="4" y="18" width="72" height="42" rx="6" fill="#8fd3f5"/>
  <rect x="4" y="18" width="72" height="10" rx="4" fill="#6cc0ea"/>
  <ellipse cx="40" cy="22" rx="18" ry="5" fill="#3f9fcf"/>
  <g fill="#ffffff" opacity="0.7"><circle cx="18" cy="42" r="5"/><circle cx="40" cy="46" r="5"/><circle cx="62" cy="42" r="5"/></g>"""),
    "tissue.svg": (64, 64, """
  <path d="M8 18 Q20 6 32 14 Q44 4 56 16 L54 52 Q42 60 32 52 Q20 60 10 50 Z" fill="#ffffff" stroke="#d5dde3" stroke-width="2"/>"""),
    # Dust on the furniture: a soft grey blob.
    "dust.svg": (64, 48, """
  <g fill="#9a9a9a" opacity="0.75"><ellipse cx="32" cy="26" rx="26" ry="14"/><circle cx="16" cy="20" r="9"/>
  <circle cx="44" cy="18" r="10"/><circle cx="30" cy="14" r="8"/></g>
  <g fill="#7e7e7e" opacity="0.6"><circle cx="22" cy="28" r="3"/><circle cx="40" cy="30" r="2.5"/><circle cx="32" cy="22" r="2"/></g>"""),
    # The bottle shelf: a wooden plank on two brackets.
    "shelf.svg": (200, 40, """
  <rect x="0" y="6" width="200" height="14" rx="4" fill="#c98f52"/>
  <rect x="0" y="6" width="200" height="5" rx="2" fill="#dea56a"/>
  <path d="M20 20 L34 20 L20 38 Z M166 20 L180 20 L180 38 Z" fill="#a8733f"/>"""),
    # The medicine locker and one glass door.
    "locker.svg": (120, 170, """
  <rect x="4" y="4" width="112" height="162" rx="8" fill="#ffffff" stroke="#b7c7d3" stroke-width="4"/>
  <rect x="14" y="14" width="92" height="142" rx="4" fill="#eaf4fb"/>
  <rect x="14" y="60" width="92" height="6" fill="#b7c7d3"/><rect x="14" y="108" width="92" height="6" fill="#b7c7d3"/>
  <rect x="50" y="-2" width="20" height="10" rx="3" fill="#ff6b6b"/><rect x="56" y="-8" width="8" height="22" rx="3" fill="#ff6b6b"/>"""),
    "locker_door.svg": (48, 146, """
  <rect x="2" y="2" width="44" height="142" rx="3" fill="#bfe3f7" fill-opacity="0.55" stroke="#9fb4c4" stroke-width="3"/>
  <path d="M10 20 L22 8 M10 40 L34 16" stroke="#ffffff" stroke-width="4" stroke-linecap="round" opacity="0.8"/>
  <rect x="36" y="64" width="5" height="18" rx="2" fill="#7d8e9a"/>"""),
    # The X-ray board: a dark lit screen in a frame.
    "xray_board.svg": (200, 150, """
  <rect x="2" y="2" width="196" height="146" rx="12" fill="#5d6d7a"/>
  <rect x="12" y="12" width="176" height="126" rx="6" fill="#17324a"/>
  <rect x="12" y="12" width="176" height="126" rx="6" fill="#3a7ab0" opacity="0.25"/>
  <circle cx="186" cy="140" r="0" fill="none"/>"""),
    # A bone's place on the board: a faint outline.
    "bone_place.svg": (64, 64, """
  <circle cx="32" cy="32" r="22" fill="#ffffff" fill-opacity="0.18" stroke="#ffffff" stroke-width="3" stroke-dasharray="6 5"/>"""),
    # A bottle's place on the shelf.
    "bottle_place.svg": (64, 64, """
  <ellipse cx="32" cy="52" rx="22" ry="8" fill="#ffe066" fill-opacity="0.6" stroke="#ff8a3d" stroke-width="3" stroke-dasharray="6 4"/>"""),
    # The eye of the lens close-up's target.
    "eye_target.svg": (64, 64, """
  <circle cx="32" cy="32" r="26" fill="none" stroke="#ff8a3d" stroke-width="4" stroke-dasharray="9 6"/>"""),
    # The chair of the close-up, seen from the front.
    "chair_near.svg": (200, 160, """
  <rect x="20" y="4" width="160" height="90" rx="26" fill="#5fb3a1"/>
  <rect x="30" y="12" width="140" height="74" rx="20" fill="#74c7b4"/>
  <rect x="6" y="84" width="188" height="44" rx="18" fill="#4f9f8e"/>
  <rect x="28" y="124" width="14" height="36" rx="4" fill="#7d8e9a"/><rect x="158" y="124" width="14" height="36" rx="4" fill="#7d8e9a"/>"""),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, (w, h, body) in PICTURES.items():
        with open(os.path.join(OUT, name), "w") as f:
            f.write('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">%s\n</svg>\n'
                    % (w, h, w, h, body))


if __name__ == "__main__":
    main()
