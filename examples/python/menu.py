#!/usr/bin/env python3
"""A settings menu on a 128 by 64 module, in Python: the Up and Down arrows
move the cursor, Enter changes the chosen setting, Escape or closing the
window ends it. Labels are Korean, drawn the dialog's way.

With LCDSIM_DUMP=FILE.png set it opens no window: it draws its first
screen, writes it to FILE.png and ends, which is how a CI job checks it
(../settings_menu/settings_menu.lcd is the same first screen as an
lcdsim-render script, and settings_menu.c the same program in C).
"""
import sys

import lcdsim

LINE = 16
VISIBLE = 3

# label, value, the names of the values (None: show the number), count
SETTINGS = [
    ["밝기", 5, None, 10],
    ["대비", 3, None, 10],
    ["소리", 1, ["끔", "켬"], 2],
    ["언어", 0, ["한국어", "English"], 2],
    ["자동 꺼짐", 0, ["끔", "켬"], 2],
]


def draw(p, selected):
    first = 0 if selected < VISIBLE else selected - VISIBLE + 1
    p.clear()
    p.text(0, 0, "[설정]")
    # The scroll bar: a rail, and a thumb where the visible rows are.
    p.line(126, LINE, 126, 64)
    p.line(125, LINE + first * 48 // len(SETTINGS), 125, LINE + (first + VISIBLE) * 48 // len(SETTINGS))
    for row in range(VISIBLE):
        label, value, names, _ = SETTINGS[first + row]
        y = LINE * (row + 1)
        if first + row == selected:
            p.text(0, y, ">")
        p.text(8, y, label)
        p.text(88, y, names[value] if names else str(value))


def main():
    p = lcdsim.Panel(128, 64, pitch=2)
    selected = 0
    try:
        window = lcdsim.Window(p, "설정 메뉴", look="stn-yellow-green", scale=2)
    except lcdsim.Error as e:
        print("menu.py:", e, file=sys.stderr)
        return 1
    with window:
        while True:
            draw(p, selected)
            window.present()  # under LCDSIM_DUMP, a failed write raises and ends the program
            ev = window.wait()
            if ev.type == "close" or (ev.type == "key_down" and ev.key == "escape"):
                return 0
            if ev.type != "key_down":
                continue
            if ev.key == "up":
                selected = (selected - 1) % len(SETTINGS)
            elif ev.key == "down":
                selected = (selected + 1) % len(SETTINGS)
            elif ev.key == "enter":
                setting = SETTINGS[selected]
                setting[1] = (setting[1] + 1) % setting[3]


if __name__ == "__main__":
    sys.exit(main())
