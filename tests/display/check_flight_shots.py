#!/usr/bin/env python3
"""Tells from a picture of the game's window which screen it shows, for the new-game display test.

The game draws a 4:3 picture in the middle of its window. Places are given in the layout
cells of the title's pages: 32 columns by 24 rows of that picture, from its top-left corner.

Usage: check_flight_shots.py SCREEN SHOT.ppm   exit 0 when the shot shows the screen:
         title      the main menu, its five buttons lit, the intro's light and the entry
                    flash gone from the sky beside them
         newgame    the galaxy choice: three buttons where the main menu has five
         character  the new pilot page with its pilot name focused
         continue   the same page with its Continue button focused
         pilot      the page that shows the pilot made: its lines and Continue button, no name
                    field
         flight     flight: the HUD's green radar ring, no popup's box, nothing of the title
         station    a station's first ship page: its heading, its five service buttons, the
                    ship panel on the left, no flight HUD
         screens    any ship page: its heading and the ship panel on the left, no flight HUD
       check_flight_shots.py moved BEFORE.ppm AFTER.ppm   exit 0 when the view around the
                    ship (the middle of the picture) changed between the two shots
       check_flight_shots.py flown BEFORE.ppm AFTER.ppm   the last flight pictures checked,
                    with their figures printed: flight in both, not dark, the view moved
       check_flight_shots.py --serve   answers the same questions, one a line ("SCREEN
                    SHOT.ppm", "moved A.ppm B.ppm", "flown A.ppm B.ppm"), with yes or no, the
                    figures on its error output, until its input ends: a script that asks many
                    times starts one interpreter
"""
import sys


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    # The header is four words and one blank; the pixels start right after it, even when the
    # first of them reads as a blank itself (a dark corner).
    parts = data.split(maxsplit=3)
    if len(parts) < 4 or parts[0] != b"P6":
        raise SystemExit(f"{path}: not a binary PPM")
    depth, _, _ = parts[3].partition(b"\n")
    if depth.strip() != b"255":
        raise SystemExit(f"{path}: not a binary PPM")
    w, h = int(parts[1]), int(parts[2])
    px = parts[3][len(depth) + 1:]
    if len(px) < w * h * 3:
        raise SystemExit(f"{path}: short picture")
    return w, h, px


def picture(shot):
    """The 4:3 picture's place in the window: left, top, width, height."""
    w, h, _ = shot
    pw, ph = (h * 4 // 3, h) if w * 3 > h * 4 else (w, w * 3 // 4)
    return (w - pw) // 2, (h - ph) // 2, pw, ph


def pixels(shot, c0, r0, c1, r1):
    """The (r, g, b) of every fourth pixel of every fourth row of a rectangle of cells."""
    w, _, px = shot
    ox, oy, pw, ph = picture(shot)
    for y in range(oy + int(r0 / 24 * ph), oy + int(r1 / 24 * ph), 4):
        for x in range(ox + int(c0 / 32 * pw), ox + int(c1 / 32 * pw), 4):
            i = (y * w + x) * 3
            yield px[i], px[i + 1], px[i + 2]


def colour(shot, *cells):
    r = g = b = n = 0
    for pr, pg, pb in pixels(shot, *cells):
        r, g, b, n = r + pr, g + pg, b + pb, n + 1
    n = max(n, 1)
    return r / n, g / n, b / n


def mean(shot, *cells):
    """Mean brightness (0..255) of a rectangle of cells."""
    return sum(colour(shot, *cells)) / 3


def button(shot, row):
    """A menu button, option row or name field of the title's pages: columns 10 to 22."""
    return mean(shot, 10, row + 0.1, 22, row + 0.9)


BESIDE = (2, 5, 8, 12)              # the sky left of the menu buttons
CONTINUE = (18, 19.1, 21, 19.9)     # the pages' Continue button
RING = (27.8, 20.8, 29.8, 22.8)     # the radar ring of the flight HUD, bottom right
POPUP = (11.2, 4.8, 20.8, 7.9)      # where a popup's box stands in flight, inside its frame
MIDDLE = (8, 6, 24, 18)             # around the ship, which the view keeps in the middle
MOVED = 4                           # places changed: the ship's sprite turned a little
HEADING = (12.5, 1.6, 19.5, 2.6)    # the ship screens' page heading
STATION_BUTTONS = (5.1, 6.6, 8.1, 9.6, 11.1)   # the station page's service buttons
BELOW_BUTTONS = (10, 12.6, 22, 14)  # the unlit band under them
SHIP_PANEL = (0.5, 3.5, 7.5, 20)    # the ship panel's rows, left of the page


def shows(screen, shot):
    sky = mean(shot, *BESIDE)
    lit = lambda v: v > sky + 15
    dark = lambda v: v < sky + 8
    cont = mean(shot, *CONTINUE)
    if screen == "title":
        return sky < 40 and all(lit(button(shot, r)) for r in (5, 6.5, 8, 9.5, 11)) and dark(cont)
    if screen == "newgame":
        return (sky < 40 and all(lit(button(shot, r)) for r in (5, 6.5, 8))
                and all(dark(button(shot, r)) for r in (9.5, 11)) and dark(cont))
    rows = [button(shot, r) for r in (5, 7.5, 10)]
    if screen in ("character", "continue"):
        if sky >= 40 or not all(lit(v) for v in rows) or not lit(cont):
            return False
        name = rows[2]
        # The focused box is drawn brighter than the others.
        return name > cont + 20 if screen == "character" else cont > name + 30
    if screen == "pilot":
        # The pilot's lines stand where the character page has its first boxes; where it has
        # the name field (the third row) the page is dark.
        return sky < 40 and dark(rows[2]) and cont > sky + 30
    if screen == "station":
        # The station's first page: its heading, its five service buttons lit over the unlit
        # band below them, the ship panel's column of text on the left, no flight HUD.
        gap = mean(shot, *BELOW_BUTTONS)
        r, g, b = colour(shot, *RING)
        return (mean(shot, *HEADING) > 50 and all(button(shot, row) > gap + 12 for row in STATION_BUTTONS)
                and mean(shot, *SHIP_PANEL) > gap + 6 and not (g > r + 20 and g > b + 10))
    if screen == "screens":
        r, g, b = colour(shot, *RING)
        return (mean(shot, *HEADING) > 50 and mean(shot, *SHIP_PANEL) > mean(shot, *BELOW_BUTTONS) + 6
                and not (g > r + 20 and g > b + 10))
    if screen == "flight":
        r, g, b = colour(shot, *RING)
        return g > r + 20 and g > b + 10 and mean(shot, *POPUP) < 20
    raise SystemExit(f"no screen called {screen}")


def changed(a, b):
    """How many places around the ship differ clearly between the two shots."""
    n = 0
    for pa, pb in zip(pixels(a, *MIDDLE), pixels(b, *MIDDLE)):
        n += abs(sum(pa) - sum(pb)) > 150
    return n


def flown(before, after, out):
    """The last flight pictures checked, their figures written to out: true when they pass."""
    failures = []
    for name, shot in (("before", before), ("after", after)):
        whole, box = mean(shot, 0, 0, 32, 24), mean(shot, *POPUP)
        print(f"flight {name} the turn: whole picture {whole:.1f}, where a popup would stand {box:.1f}", file=out)
        if whole < 3:
            failures.append(f"flight {name} the turn: the picture is dark")
        if not shows("flight", shot):
            failures.append(f"flight {name} the turn: no HUD, or a box over it")
    moved = changed(before, after)
    print(f"the view around the ship changed in {moved} places", file=out)
    if moved < MOVED:
        failures.append("the ship did not turn under the key")
    for f in failures:
        print(f, file=out)
    return not failures


def answer(words, out):
    if len(words) == 2:
        return shows(words[0], read_ppm(words[1]))
    if len(words) == 3 and words[0] == "moved":
        return changed(read_ppm(words[1]), read_ppm(words[2])) >= MOVED
    if len(words) == 3 and words[0] == "flown":
        return flown(read_ppm(words[1]), read_ppm(words[2]), out)
    raise SystemExit(__doc__)


def serve():
    for line in sys.stdin:
        print("yes" if answer(line.split(), sys.stderr) else "no", flush=True)


def main():
    if sys.argv[1:] == ["--serve"]:
        return serve()
    sys.exit(0 if answer(sys.argv[1:], sys.stdout) else 1)


if __name__ == "__main__":
    main()
