#!/usr/bin/env python3
"""Docks the player's ship at the targeted station by what the window shows, for the docking
display test: a player's eye on the screen and hands on the keys, in a closed loop.

Usage: dock_by_sight.py DRIVER PID   run in the folder of the game; exit 0 once the docking key
       was pressed at the approach point and the station's first page is on the screen (kept as
       station.ppm), 1 when it could not get there in time (the last picture kept as probe.ppm,
       what it saw and did in dock.log).

The game is in flight with the default keys but for thrust, which Config.cfg puts on the Up
arrow. What the picture tells, in window pixels (the flight view is 640x480):
  - the ship's sprite (orange), near the middle: the view leads the ship by its speed, and a
    ship left alone soon stands still, so between pushes it is back in the middle;
  - the green gyro chevron a little ahead of the ship, where it steers; the green diamond on
    the same circle, towards the target;
  - once a port is granted, the blue docking ring at the approach point.
The steps: B targets the nearest station; facing the diamond, thrust is held with the heading
kept on it while the radio asks for a port (R, 2, 1) every few seconds, until the reply changes
from the refusal; then short pushes towards the ring (round the station, edging out, while its
body is near the ship and no ring shows), each push sized by how far the last
one carried, until the ship stops on the ring; D hands it to the docking autopilot; a message
of what the docking took, when one stands over the station page, is closed with Esc.
"""
import math
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_flight_shots import read_ppm, shows  # noqa: E402

CX, CY = 320, 240
TURN_RATE = 281.25  # degrees a second the gyro turns under a held key (1024 of 65536 an update)
GIVE_UP = 150       # seconds a try: three tries stay inside the test's own time limit


class Game:
    def __init__(self, driver, pid):
        self.proc = subprocess.Popen([driver, "Keldravin", "20", pid, "-"], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, text=True)
        self.log = open("dock.log", "w")
        self.chevron = None

    def say(self, text):
        print(text, file=self.log, flush=True)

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

    def radio_port(self):
        self.drive("tap:r", "sleep:80", "tap:2", "sleep:80", "tap:1", "sleep:250")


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


def docking_ring(shot):
    """The middle of the blue docking ring, or None."""
    w, _, px = shot
    xs = ys = n = 0
    for y in range(0, 480, 2):
        for x in range(0, 640, 2):
            if x > 540 and y > 390:
                continue  # the radar
            i = (y * w + x) * 3
            r, g, b = px[i], px[i + 1], px[i + 2]
            if r < 100 and b > 190 and g > 150:
                xs, ys, n = xs + x, ys + y, n + 1
    return (xs / n, ys / n) if n >= 6 else None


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


def message_marks(shot):
    """The lit places of the message line under the ship: tells one reply from another."""
    w, _, px = shot
    return frozenset((x, y) for y in range(338, 366, 2) for x in range(80, 560, 2) if px[(y * w + x) * 3] > 150)


def look(game):
    """(ship place, chevron angle, diamond angle) from a fresh picture, or None."""
    shot = game.shot()
    ship = ship_place(shot)
    if not ship:
        return shot, None
    marks = green_marks(shot, ship)
    if not marks:
        return shot, None
    if len(marks) == 1:
        chevron = diamond = marks[0][0]
    else:
        # The chevron is the mark nearest where it was left; the diamond is the other one.
        marks.sort(key=lambda m: abs(wrap(m[0] - game.chevron)))
        chevron, diamond = marks[0][0], marks[1][0]
    game.chevron = chevron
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
        game.drive("sleep:150")
    return False


def fly_into_port_range(game, until):
    """Thrust held on the diamond, the port asked for every three seconds; true once granted."""
    face(game, lambda d: d)
    game.drive("sleep:300")
    game.radio_port()
    refused = message_marks(game.shot())
    asked = time.time()
    game.drive("down:Up")
    try:
        while time.time() < until:
            _, seen = look(game)
            if seen:
                _, chevron, diamond = seen
                err = wrap(diamond - chevron)
                if abs(err) > 3:
                    turn(game, max(-5.6, min(5.6, err)))
            if time.time() > asked + 3:
                asked = time.time()
                game.radio_port()
                now = message_marks(game.shot())
                alike = len(now & refused) / max(1, len(now | refused))
                game.say("asked for a port: the reply is %.2f like the refusal" % alike)
                if alike < 0.5:
                    return True
            game.drive("sleep:100")
    finally:
        game.drive("up:Up")
    return False


def push(game, ms):
    """Thrust for a moment, then wait until the ship stands still again."""
    game.drive("down:Up", "sleep:%d" % int(ms), "up:Up", "sleep:900")


def reach_the_ring(game, until):
    """Short pushes onto the docking ring; true once the docking key was pressed on it."""
    per_pixel = 2.0   # milliseconds of thrust a pixel, learnt from each push
    last = None
    while time.time() < until:
        shot, seen = look(game)
        if not seen:
            game.drive("sleep:200")
            continue
        ship = seen[0]
        ring = docking_ring(shot)
        if not ring:
            # On towards the station until its body comes near, then round it, edging out while
            # it fills the view near the ship: the approach point lies outside its rim.
            body = lit_cells_near(shot, ship, 230)
            bearing = 120 if body > 12 else 90 if body > 0 else 0
            game.say("no ring in sight, %d cells of the station near: %d degrees off it" % (body, bearing))
            face(game, lambda d: wrap(d + bearing), 5.0)
            game.drive("sleep:300")
            push(game, 300)
            last = None
            continue
        dx, dy = ring[0] - ship[0], ship[1] - ring[1]
        dist = math.hypot(dx, dy)
        if last:
            moved = math.hypot(dx - last[1], dy - last[2])
            if moved > 3:
                per_pixel = max(0.3, min(8.0, last[0] / moved))
        game.say("ring %.0f,%.0f ship %.0f,%.0f: %.0f px away" % (ring[0], ring[1], ship[0], ship[1], dist))
        if dist < 20:
            game.drive("tap:d")
            return True
        goal = math.degrees(math.atan2(dy, dx))
        face(game, lambda _: goal)
        game.drive("sleep:250")
        ms = max(40, min(500, per_pixel * dist))
        push(game, ms)
        last = (ms, dx, dy)
    return False


def main():
    game = Game(sys.argv[1], sys.argv[2])
    until = time.time() + GIVE_UP
    # The chevron alone is on the circle until a target is chosen.
    _, seen = look(game)
    if not seen:
        raise SystemExit("no ship or gyro in flight")
    game.drive("tap:b", "sleep:300")
    if not fly_into_port_range(game, until):
        raise SystemExit("no port was granted in time")
    game.say("port granted")
    if not reach_the_ring(game, until):
        raise SystemExit("the approach point was not reached in time")
    game.say("docking key pressed")
    message_closed, screens_seen = False, 0
    while time.time() < until:
        shot = game.shot()
        if shows("station", shot):
            os.replace("probe.ppm", "station.ppm")
            return 0
        # A docking that took credits (armour patched up, wages) says so in a message box over
        # the station page: Esc closes it, once, when the screens stood so for a few shots.
        screens_seen = screens_seen + 1 if shows("screens", shot) else 0
        if not message_closed and screens_seen >= 3:
            game.say("the ship screens with a message over the station page: Esc")
            game.drive("tap:Escape", "sleep:300")
            message_closed = True
            continue
        game.drive("sleep:200")
    raise SystemExit("the station's page never showed after the docking key")


if __name__ == "__main__":
    sys.exit(main())
