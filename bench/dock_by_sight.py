#!/usr/bin/env python3
"""Docks the player's ship at the nearest station by what the window shows: a player's eye on
the screen and hands on the keys, in a closed loop. The docking benchmark (dock_by_sight.sh)
times it from the launch of a new game to the station's first page.

Usage: dock_by_sight.py DRIVER PID   run in the folder of the game; exit 0 once the station's
       first page is on the screen (kept as station.ppm), 1 when it could not get there in
       time (the last picture kept as probe.ppm, what it saw and did in dock.log); the seconds
       from its start to the station's page are printed as "docked after S s".

The game is in flight with the default keys but for thrust, which Config.cfg puts on the Up
arrow. What the picture tells, in window pixels (the flight view is 640x480):
  - the ship's sprite (orange), near the middle: the view leads the ship by its speed, and a
    ship left alone soon stands still, so between pushes it is back in the middle;
  - the green gyro chevron a little ahead of the ship, where it steers; the green diamond on
    the same circle, towards the target;
  - the radio panel's call to a station: "Request a docking port" while the ship holds none of
    its ports, "Give up our docking port" once one is granted: the grant told from a refusal;
  - once a port is granted, the docking rings round the approach point, two units apart, out to
    about twelve units from it: an arc of them fitted with a circle gives the point itself.
The steps: B targets the nearest station; thrust towards the diamond until the station's body
is near, the port asked for every few seconds; while no ring shows, round the station, edging
out, asking again while no port is held; then short pushes onto the middle of the rings, each
sized by how far the last one carried, until the ship stops in the smallest ring; D hands it
to the docking autopilot.
"""
import math
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "display"))
from check_flight_shots import read_ppm, shows  # noqa: E402

CX, CY = 320, 240
TURN_RATE = 281.25  # degrees a second the gyro turns under a held key (1024 of 65536 an update)
GIVE_UP = float(os.environ.get("DOCK_GIVE_UP", "180"))   # seconds a try
# The flight camera: 10 units off the ship, tilted by 22.5 degrees, 640 pixels to a unit of
# x / depth (the projection's 2.0 over a half width of 320).
FOCAL, DEPTH = 640.0, 10.0
TILT_C, TILT_S = math.cos(math.radians(22.5)), math.sin(math.radians(22.5))
INNER_RING = 0.4     # units: the docking key takes a ship this near the approach point
STOP_WITHIN = 0.22   # units from the point at which the pilot presses it


class Game:
    def __init__(self, driver, pid):
        self.proc = subprocess.Popen([driver, "Keldravin", "20", pid, "-"], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, text=True)
        self.log = open("dock.log", "w")
        self.chevron = None
        self.diamond = None
        self.request_marks = None   # the radio's call to a station while no port is held

    def say(self, text):
        print("%6.1f %s" % (time.time() - START, text), file=self.log, flush=True)

    def drive(self, *steps):
        self.proc.stdin.write(" ".join(steps) + "\n")
        self.proc.stdin.flush()
        answer = self.proc.stdout.readline().strip()
        if not answer:
            raise SystemExit("the driver stopped")
        return answer == "ok"

    def shot(self, name="probe.ppm"):
        if not self.drive("shot:" + name):
            raise SystemExit("the window's picture could not be taken")
        return read_ppm(name)


START = time.time()


def green(r, g, b):
    return g > 150 and g - r > 60 and g - b > 40


def wrap(a):
    return (a + 180) % 360 - 180


def clusters(angles):
    """Groups of angles closer than 8 degrees: (mean, count), round the circle."""
    if not angles:
        return []
    a = sorted(angles)
    groups = [[a[0]]]
    for v in a[1:]:
        if v - groups[-1][-1] > 8:
            groups.append([v])
        else:
            groups[-1].append(v)
    if len(groups) > 1 and a[0] + 360 - groups[-1][-1] <= 8:
        groups[0] = [v - 360 for v in groups[-1]] + groups[0]
        groups.pop()
    return [(sum(g) / len(g), len(g)) for g in groups]


def ship_place(shot):
    """The middle of the orange sprite nearest the middle of the view (traders of the same
    colours may fly about), or None."""
    w, _, px = shot
    orange = []
    for y in range(120, 361, 2):
        for x in range(200, 441, 2):
            i = (y * w + x) * 3
            r, g, b = px[i], px[i + 1], px[i + 2]
            if r > 150 and r - b > 80 and g < 200:
                orange.append((x, y))
    if not orange:
        return None
    nx, ny = min(orange, key=lambda p: (p[0] - CX) ** 2 + (p[1] - CY) ** 2)
    near = [(x, y) for x, y in orange if abs(x - nx) <= 20 and abs(y - ny) <= 20]
    if len(near) < 4:
        return None
    return sum(x for x, _ in near) / len(near), sum(y for _, y in near) / len(near)


def green_marks(shot, ship):
    """The groups of green HUD marks on the circle round the ship, by angle (counter-clockwise
    from the right, screen up)."""
    w, h, px = shot
    angles = []
    for y in range(max(0, int(ship[1]) - 90), min(h, int(ship[1]) + 91)):
        for x in range(max(0, int(ship[0]) - 90), min(w, int(ship[0]) + 91)):
            i = (y * w + x) * 3
            if green(px[i], px[i + 1], px[i + 2]):
                dx, dy = x - ship[0], ship[1] - y
                if 35 < math.hypot(dx, dy) < 90:
                    angles.append(math.degrees(math.atan2(dy, dx)))
    return clusters(angles)


def to_world(x, y):
    """A window pixel as world units from the point the camera looks at (x right, y up)."""
    sx, sy = x - CX, CY - y
    wy = DEPTH * sy / (FOCAL * TILT_C - sy * TILT_S)
    return sx * (DEPTH + wy * TILT_S) / FOCAL, wy


def ring_cyan(r, g, b):
    return b > 200 and g > 170 and r < 190 and b - r > 45


def circle_fit(points):
    """The circle (cx, cy, r, rms) through the points by least squares, or None."""
    n = len(points)
    if n < 8:
        return None
    mx = sum(p[0] for p in points) / n
    my = sum(p[1] for p in points) / n
    suu = suv = svv = suuu = svvv = suvv = svuu = 0.0
    for x, y in points:
        u, v = x - mx, y - my
        suu += u * u
        suv += u * v
        svv += v * v
        suuu += u * u * u
        svvv += v * v * v
        suvv += u * v * v
        svuu += v * u * u
    det = suu * svv - suv * suv
    if abs(det) < 1e-9:
        return None
    bu, bv = 0.5 * (suuu + suvv), 0.5 * (svvv + svuu)
    uc = (bu * svv - bv * suv) / det
    vc = (suu * bv - suv * bu) / det
    r = math.sqrt(uc * uc + vc * vc + (suu + svv) / n)
    cx, cy = uc + mx, vc + my
    rms = math.sqrt(sum((math.hypot(x - cx, y - cy) - r) ** 2 for x, y in points) / n)
    return cx, cy, r, rms


def docking_rings(shot):
    """The arcs of the docking rings in sight, each fitted with a circle in world units from
    the camera's point: [(cx, cy, r, pixels)], the best first, or []."""
    w, _, px = shot
    step = 2
    cells = set()
    for y in range(0, 480, step):
        for x in range(0, 640, step):
            if x > 540 and y > 390:
                continue  # the armour and shield icons
            i = (y * w + x) * 3
            if ring_cyan(px[i], px[i + 1], px[i + 2]):
                cells.add((x // step, y // step))
    # Connected pieces, gaps of a cell bridged: each arc is one piece.
    seen, pieces = set(), []
    for c in cells:
        if c in seen:
            continue
        stack, piece = [c], []
        seen.add(c)
        while stack:
            cx, cy = stack.pop()
            piece.append((cx, cy))
            for dx in (-2, -1, 0, 1, 2):
                for dy in (-2, -1, 0, 1, 2):
                    n = (cx + dx, cy + dy)
                    if n in cells and n not in seen:
                        seen.add(n)
                        stack.append(n)
        if len(piece) >= 12:
            pieces.append(piece)
    fits = []
    for piece in pieces:
        pts = [to_world(x * step + 1, y * step + 1) for x, y in piece]
        if len(pts) > 400:
            pts = pts[:: len(pts) // 400 + 1]
        f = circle_fit(pts)
        if not f:
            continue
        cx, cy, r, rms = f
        # The rings are 0.4 and 1.5, 3.5, ... 11.5 units round; a piece of anything else (a
        # blue panel of a hull) fits none of them.
        nearest = min([INNER_RING] + [1.5 + 2 * k for k in range(6)], key=lambda k: abs(k - r))
        if rms > 0.12 or abs(nearest - r) > max(0.15, 0.12 * nearest):
            continue
        fits.append((cx, cy, r, len(piece)))
    # The rings share their middle: the arcs that agree on it the most are theirs, and a lone
    # circle elsewhere (a lit ring on a station's hull) is not.
    best = []
    for f in fits:
        agree = [g for g in fits if math.hypot(g[0] - f[0], g[1] - f[1]) < 0.35]
        radii = {round(g[2] * 2) for g in agree}
        score = (len(radii), sum(g[3] for g in agree))
        if not best or score > best[0]:
            best = [score, agree]
    if not best:
        return []
    agree = sorted(best[1], key=lambda f: (f[2], -f[3]))
    return agree


def lit_cells_near(shot, ship, radius):
    """16-pixel cells mostly lit within the radius of the ship: the station's body, not stars."""
    w, _, px = shot
    count = 0
    for cy in range(0, 480, 16):
        for cx in range(0, 640, 16):
            if math.hypot(cx + 8 - ship[0], cy + 8 - ship[1]) > radius:
                continue
            lit = 0
            for y in range(cy, cy + 16, 4):
                for x in range(cx, cx + 16, 4):
                    i = (y * w + x) * 3
                    lit += px[i] + px[i + 1] + px[i + 2] > 300   # nebulae stay below
            count += lit >= 12
    return count


def hull_ahead(shot, ship, goal, reach=160):
    """Whether lit hull lies on the window's straight line from the ship towards goal (degrees
    counter-clockwise from the right) within reach pixels."""
    w, _, px = shot
    ux, uy = math.cos(math.radians(goal)), -math.sin(math.radians(goal))
    lit = 0
    for k in range(24, reach, 6):
        x, y = int(ship[0] + ux * k), int(ship[1] + uy * k)
        if not (0 <= x < 640 and 0 <= y < 480):
            break
        for ox in (-6, 0, 6):
            i = ((y) * w + min(639, max(0, x + ox))) * 3
            lit += px[i] + px[i + 1] + px[i + 2] > 360 and not ring_cyan(px[i], px[i + 1], px[i + 2])
    return lit > 8


def panel_call_marks(shot):
    """The lit places of the radio panel's first call to the target (at y 0.3 of the screen)."""
    w, _, px = shot
    return frozenset((x, y) for y in range(156, 182, 2) for x in range(140, 560, 2) if px[(y * w + x) * 3] > 150)


def shows_request(marks, request):
    """Whether the call read is "Request a docking port": most of that line's lit places are
    lit (a hull behind the panel only adds places; "Give up our docking port" shares few)."""
    return len(marks & request) / max(1, len(request)) >= 0.7


def look(game):
    """(picture, (ship place, chevron angle, diamond angle) or None)."""
    shot = game.shot()
    ship = ship_place(shot)
    if not ship:
        return shot, None
    marks = green_marks(shot, ship)
    if not marks:
        # Over a hull the marks may be lost: the chevron is where the turns left it.
        if game.chevron is None or game.diamond is None:
            return shot, None
        return shot, (ship, game.chevron, game.diamond)
    if game.chevron is None:
        chevron = diamond = marks[0][0]
        if len(marks) > 1:
            chevron, diamond = marks[0][0], marks[1][0]
    elif len(marks) == 1:
        # One mark in sight, the other lost over a hull (or on top of it): the one nearest
        # where the chevron was left is the chevron.
        if abs(wrap(marks[0][0] - game.chevron)) < 12 or game.diamond is None:
            chevron, diamond = marks[0][0], game.diamond if game.diamond is not None else marks[0][0]
        else:
            chevron, diamond = game.chevron, marks[0][0]
    else:
        # The chevron is the mark nearest where it was left; the diamond is the other one. The
        # chevron is the bigger mark too: two marks that passed each other are told so.
        marks.sort(key=lambda m: abs(wrap(m[0] - game.chevron)))
        if marks[0][1] * 1.15 < marks[1][1]:
            marks[0], marks[1] = marks[1], marks[0]
        chevron, diamond = marks[0][0], marks[1][0]
    game.chevron = chevron
    game.diamond = diamond
    return shot, (ship, chevron, diamond)


def turn(game, err):
    """Turns the gyro by err degrees (positive counter-clockwise) with a held or tapped key."""
    key = "Left" if err > 0 else "Right"
    hold = abs(err) / TURN_RATE - 0.03
    if hold > 0.02:
        game.drive("down:" + key, "sleep:%d" % int(hold * 1000), "up:" + key)
        game.chevron = wrap(game.chevron + math.copysign(hold * TURN_RATE, err))
    else:
        game.drive("tap:" + key)
        game.chevron = wrap(game.chevron + math.copysign(min(abs(err), 5.6), err))


def face(game, goal_of, tolerance=4.0):
    """Turns until the chevron points at goal_of(diamond angle)."""
    for _ in range(12):
        _, seen = look(game)
        if not seen:
            game.drive("sleep:150")
            continue
        _, chevron, diamond = seen
        err = wrap(goal_of(diamond) - chevron)
        if abs(err) < tolerance:
            return True
        turn(game, err)
        game.drive("sleep:120")
    return False


def identify(game):
    """Tells the chevron from the diamond: under a tap of the turn key only the chevron moves."""
    for _ in range(5):
        shot = game.shot()
        ship = ship_place(shot)
        before = green_marks(shot, ship) if ship else []
        game.drive("tap:Left", "sleep:200")
        shot = game.shot()
        ship = ship_place(shot)
        after = green_marks(shot, ship) if ship else []
        game.drive("tap:Right", "sleep:200")
        if len(before) == 2 and len(after) == 2:
            for m in after:
                nearest = min(before, key=lambda b: abs(wrap(m[0] - b[0])))
                if 2 < wrap(m[0] - nearest[0]) < 12:
                    game.chevron = wrap(m[0] - 5.6)
                    return True
        game.drive("sleep:200")
    return False


def holds_port(game):
    """Opens the radio's calls to the target and reads the first one: true when it offers to
    give up a port. The radio is closed again."""
    game.drive("tap:r", "sleep:80", "tap:2", "sleep:150")
    marks = panel_call_marks(game.shot())
    game.drive("tap:r", "sleep:80")
    if game.request_marks is None:
        game.request_marks = marks   # the first look: no port is held yet
        return False
    return not shows_request(marks, game.request_marks)


def ask_for_port(game):
    """Asks the station for a port unless one is held; true when one is held after."""
    game.drive("tap:r", "sleep:80", "tap:2", "sleep:150")
    marks = panel_call_marks(game.shot())
    if game.request_marks is None:
        game.request_marks = marks
    if not shows_request(marks, game.request_marks):
        game.drive("tap:r", "sleep:80")
        game.say("the radio offers to give up a port: one is held")
        return True
    game.drive("tap:1", "sleep:250")
    held = holds_port(game)
    game.say("asked for a port: %s" % ("granted" if held else "refused"))
    return held


def push(game, ms, settle=700):
    """Thrust for a moment, then let the ship coast nearly to a stop."""
    game.drive("down:Up", "sleep:%d" % int(ms), "up:Up", "sleep:%d" % settle)


def approach_station(game, until):
    """Thrust held on the diamond until the station's body is near; the port asked for every
    three seconds on the way. True when a port is held."""
    face(game, lambda d: d)
    held = ask_for_port(game)
    asked = time.time()
    refusals = 0
    game.drive("down:Up")
    try:
        while time.time() < until:
            shot, seen = look(game)
            if seen:
                ship, chevron, diamond = seen
                if lit_cells_near(shot, ship, 200) > 8:
                    break
                err = wrap(diamond - chevron)
                if abs(err) > 3:
                    turn(game, max(-5.6, min(5.6, err)))
            if not held and time.time() > asked + 3:
                asked = time.time()
                held = ask_for_port(game)
                refusals = refusals + 1 if not held else 0
                if refusals % 5 == 4:
                    # Long on the way: the two marks may have been taken for each other.
                    game.drive("up:Up")
                    identify(game)
                    face(game, lambda d: d)
                    game.drive("down:Up")
            game.drive("sleep:100")
    finally:
        game.drive("up:Up", "sleep:500")
    return held


def round_the_station(game, held, until):
    """Round the station, edging out while its body fills the view, asking for a port every
    few seconds while none is held, until the rings show: (held, rings)."""
    asked = checked = time.time()
    while time.time() < until:
        shot, seen = look(game)
        rings = docking_rings(shot)
        if held and rings:
            return held, rings
        if held and time.time() > checked + 15:
            # Round for a while without a ring: the port may not be held after all.
            checked = time.time()
            held = holds_port(game)
        if not seen:
            game.drive("sleep:150")
            continue
        if not held and time.time() > asked + 3:
            asked = time.time()
            held = ask_for_port(game)
            continue
        body = lit_cells_near(shot, seen[0], 200)
        bearing = 115 if body > 25 else 90 if body > 4 else 60
        game.say("no ring in sight, %d cells of the station near: %d degrees off it" % (body, bearing))
        face(game, lambda d: wrap(d + bearing), 6.0)
        push(game, 350, 400)
    return held, []


def into_the_rings(game, until):
    """Short pushes onto the middle of the rings; true once the docking key was pressed there
    and the station's page showed."""
    per_unit = 600.0   # milliseconds of thrust a unit, learnt from each push
    last = None
    lost = 0
    while time.time() < until:
        shot, seen = look(game)
        if not seen:
            game.drive("sleep:150")
            continue
        ship = seen[0]
        rings = docking_rings(shot)
        if not rings:
            lost += 1
            if lost > 3:
                return False   # out of their reach again: round the station once more
            game.drive("sleep:200")
            continue
        lost = 0
        # The smallest ring in sight places the point best.
        cx, cy, r, _ = rings[0]
        sx, sy = to_world(*ship)
        dx, dy = cx - sx, cy - sy
        dist = math.hypot(dx, dy)
        if last:
            moved = math.hypot(dx - last[1], dy - last[2])
            if moved > 0.05:
                per_unit = max(80.0, min(3000.0, last[0] / moved))
        game.say("rings: the point %.2f units off (ring %.1f), %.0f ms a unit" % (dist, r, per_unit))
        if dist < STOP_WITHIN:
            game.drive("sleep:300", "tap:d", "sleep:300")
            # Taken over, the ship slides into the port at 0.025 units an update, some seconds;
            # refused, it stays in the smallest ring.
            screens_seen, message_closed = 0, False
            for k in range(60):
                shot = game.shot()
                if shows("station", shot):
                    os.replace("probe.ppm", "station.ppm")
                    return True
                # A docking that took credits (armour patched up, wages) says so in a message
                # box over the station page: Esc closes it, once, after a few shots of it.
                screens_seen = screens_seen + 1 if shows("screens", shot) else 0
                if not message_closed and screens_seen >= 3:
                    game.say("the ship screens with a message over the station page: Esc")
                    game.drive("tap:Escape", "sleep:300")
                    message_closed = True
                    continue
                if k == 6:
                    now, rings_now = ship_place(shot), docking_rings(shot)
                    if now and rings_now:
                        nx, ny = to_world(*now)
                        if math.hypot(nx - rings_now[0][0], ny - rings_now[0][1]) < INNER_RING:
                            break
                game.drive("sleep:200")
            game.say("the docking key was refused")
            last = None
            continue
        goal = math.degrees(math.atan2(dy, dx))
        if dist > 1.0 and hull_ahead(shot, ship, goal, int(min(420, 64 * dist))):
            # The station lies across the straight way: sideways round it first.
            side = 1 if wrap(goal - seen[2]) > 0 else -1
            goal = wrap(seen[2] + side * 100)
            game.say("the station's body in the way: round it")
            face(game, lambda _: goal, 6.0)
            push(game, 300, 500)
            last = None
            continue
        face(game, lambda _: goal, 3.0 if dist < 2 else 5.0)
        ms = max(30, min(600, per_unit * dist * 0.85))
        if lit_cells_near(shot, ship, 250) > 0:
            ms = min(ms, 300)   # beside a hull: short pushes, a scrape breaks things
        push(game, ms, 600 if dist < 1.5 else 800)
        last = (ms, dx, dy)
    return False


def main():
    game = Game(sys.argv[1], sys.argv[2])
    until = time.time() + GIVE_UP
    _, seen = look(game)
    if not seen:
        raise SystemExit("no ship or gyro in flight")
    game.drive("tap:b", "sleep:300")
    identify(game)
    held = approach_station(game, until)
    while time.time() < until:
        held, rings = round_the_station(game, held, until)
        if not rings:
            break
        game.say("port held, the rings in sight")
        if into_the_rings(game, until):
            print("docked after %.1f s" % (time.time() - START))
            return 0
        held = holds_port(game)
    raise SystemExit("no dock within %d s" % GIVE_UP)


if __name__ == "__main__":
    sys.exit(main())
