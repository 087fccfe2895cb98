#!/usr/bin/env python3
"""Checks the pictures the new-game display test took: the welcome popup's two pages and flight.

The popup stands in the upper middle of the screen (clip x -0.5 to 0.5, y 2/3 down to about
0.2): there its box must be lit well above the scene around it. In flight the box is gone, the
scene is not dark, and it differs from the popup's pictures where the box stood.

Usage: check_flight_shots.py POPUP1.ppm POPUP2.ppm FLIGHT.ppm
       check_flight_shots.py title|popup|flight SHOT.ppm   (exit 0 when the shot shows it: the
       title's lit cockpit below the menus, the popup's box, flight without the box)
"""
import sys


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    parts = data.split(maxsplit=4)
    if parts[0] != b"P6" or int(parts[3]) != 255:
        raise SystemExit(f"{path}: not a binary PPM")
    w, h = int(parts[1]), int(parts[2])
    px = parts[4]
    if len(px) < w * h * 3:
        raise SystemExit(f"{path}: short picture")
    return w, h, px


def mean(shot, x0, y0, x1, y1):
    """Mean brightness (0..255) of the rectangle given in fractions of the picture."""
    w, h, px = shot
    total, n = 0, 0
    for y in range(int(y0 * h), int(y1 * h), 4):
        row = y * w * 3
        for x in range(int(x0 * w), int(x1 * w), 4):
            i = row + x * 3
            total += px[i] + px[i + 1] + px[i + 2]
            n += 3
    return total / max(n, 1)


BOX = (0.35, 0.2, 0.65, 0.33)
# The sky left of the popup's box, at its height: the message line ("Now playing ...") and the
# HUD below the box come and go, so they make no yardstick.
BELOW = (0.05, 0.2, 0.2, 0.33)
MENU_LOW = (0.35, 0.42, 0.65, 0.52)   # the title's lower menu buttons; below the popup's box
BESIDE_MENU = (0.05, 0.42, 0.2, 0.52)
QUIT = (0.85, 0.905, 0.96, 0.935)     # the title's Quit button


def shows(what, shot):
    inside, outside, low = mean(shot, *BOX), mean(shot, *BELOW), mean(shot, *MENU_LOW)
    if what == "title":
        # The sky beside the menu is dark on the title; the intro's lit tunnel fills it.
        beside = mean(shot, *BESIDE_MENU)
        return mean(shot, *QUIT) > 25 and beside < 40 and low > beside + 10
    if what == "popup":
        return inside >= 20 and inside >= outside + 10 and outside < 100 and low < 30
    return outside < 100 and inside < 20


def main():
    if len(sys.argv) == 3:
        sys.exit(0 if shows(sys.argv[1], read_ppm(sys.argv[2])) else 1)
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    popup1, popup2, flight = (read_ppm(p) for p in sys.argv[1:])
    # The box: clip x -0.4..0.4, y 0.6..0.3 -> picture x 0.3..0.7, y 0.2..0.35 (the 4:3 picture
    # fills the screen's height, centred; these fractions hold for any width).
    box = (0.35, 0.2, 0.65, 0.33)
    below = BELOW
    failures = []
    for name, shot in (("popup page 1", popup1), ("popup page 2", popup2)):
        inside, outside = mean(shot, *box), mean(shot, *below)
        print(f"{name}: box {inside:.1f}, scene below {outside:.1f}")
        if inside < 20 or inside < outside + 10:
            failures.append(f"{name}: no lit box where the popup stands")
    fl_box, fl_all = mean(flight, *box), mean(flight, 0.0, 0.0, 1.0, 1.0)
    print(f"flight: where the box stood {fl_box:.1f}, whole picture {fl_all:.1f}")
    if fl_all < 3:
        failures.append("flight: the picture is dark")
    if fl_box > mean(popup1, *box) - 10:
        failures.append("flight: the popup's box is still there")
    if failures:
        raise SystemExit("\n".join(failures))


if __name__ == "__main__":
    main()
