#!/usr/bin/env python3
"""Writes the example dances in examples/ as .rob files.

The poses are worked out from where each foot should be, with the robot model the preview
checks against (leg lengths 30/55/85 mm, 0.09 degrees per unit, the left side's thigh and shank
servos mounted mirrored), so that every pose stands on its planted feet and no two legs meet.
Run it again after changing a dance: python3 tools/exampledances.py
"""
import json
import math
import os

COXA, FEMUR, TIBIA = 30.0, 55.0, 85.0
DEG_PER_UNIT = 0.09
BODY_LENGTH, BODY_WIDTH, MIDDLE_WIDTH = 150.0, 90.0, 120.0
REST_HEIGHT = 85.0  # body over the floor with every servo at 1500
REST_REACH = COXA + FEMUR  # foot from its mount, seen from above, at rest

# Legs anticlockwise from the rear right: mount x, y and the angle the leg points at rest.
MOUNTS = [
    (-BODY_LENGTH / 2, -BODY_WIDTH / 2, -135.0),
    (0.0, -MIDDLE_WIDTH / 2, -90.0),
    (BODY_LENGTH / 2, -BODY_WIDTH / 2, -45.0),
    (BODY_LENGTH / 2, BODY_WIDTH / 2, 45.0),
    (0.0, MIDDLE_WIDTH / 2, 90.0),
    (-BODY_LENGTH / 2, BODY_WIDTH / 2, 135.0),
]
TRIPOD_A = (0, 2, 4)
TRIPOD_B = (1, 3, 5)


def rest_foot(leg):
    mx, my, angle = MOUNTS[leg]
    a = math.radians(angle)
    return (mx + REST_REACH * math.cos(a), my + REST_REACH * math.sin(a))


def units(degrees):
    return degrees / DEG_PER_UNIT


def leg_servos(leg, coxa_deg, femur_deg, tibia_deg):
    # Right legs (0 to 2) lift thigh and shank with a larger position, the left ones with a smaller.
    side = 1 if leg < 3 else -1
    return [
        round(1500 + units(coxa_deg)),
        round(1500 + side * units(femur_deg)),
        round(1500 + side * units(tibia_deg)),
    ]


def solve_leg(leg, foot_x, foot_y, foot_z, body=(0.0, 0.0)):
    """Joint angles that put the foot of `leg` at (foot_x, foot_y) on the floor plane, foot_z
    below (negative) or above the mounts, with the body's centre moved to `body`."""
    mx, my, angle = MOUNTS[leg]
    vx = foot_x - body[0] - mx
    vy = foot_y - body[1] - my
    heading = math.degrees(math.atan2(vy, vx))
    coxa = (heading - angle + 180) % 360 - 180
    reach = math.hypot(vx, vy) - COXA
    dist = math.hypot(reach, foot_z)
    phi = math.atan2(foot_z, reach)
    cos_alpha = (FEMUR ** 2 + dist ** 2 - TIBIA ** 2) / (2 * FEMUR * dist)
    alpha = math.acos(max(-1.0, min(1.0, cos_alpha)))
    femur = phi + alpha  # the knee above the line from hip to foot
    shank = math.atan2(foot_z - FEMUR * math.sin(femur), reach - FEMUR * math.cos(femur))
    tibia = math.degrees(shank - femur) + 90
    return leg_servos(leg, coxa, math.degrees(femur), tibia)


class Dance:
    def __init__(self):
        self.actions = []
        self.feet = [rest_foot(leg) for leg in range(6)]
        self.body = (0.0, 0.0)
        self.height = REST_HEIGHT

    def pose(self, duration, lifted=None, body=None, height=None, turn=0.0, raised=None):
        """One action: `lifted` maps a leg to the height its foot is lifted by (mm), `raised` maps a
        leg to joint angles given outright (a leg waved in the air), `turn` turns the body about its
        centre by that many degrees over the planted feet."""
        lifted = lifted or {}
        raised = raised or {}
        body = self.body if body is None else body
        height = self.height if height is None else height
        servos = []
        t = math.radians(turn)
        for leg in range(6):
            if leg in raised:
                servos += leg_servos(leg, *raised[leg])
                continue
            fx, fy = self.feet[leg]
            # Feet seen from a body turned by `turn`: the planted feet turn the other way.
            rx = fx * math.cos(-t) - fy * math.sin(-t)
            ry = fx * math.sin(-t) + fy * math.cos(-t)
            servos += solve_leg(leg, rx, ry, -height + lifted.get(leg, 0.0), body)
        self.actions.append({"Duration": duration, "Servos": servos})

    def stand(self, duration=600):
        self.feet = [rest_foot(leg) for leg in range(6)]
        self.body = (0.0, 0.0)
        self.height = REST_HEIGHT
        self.pose(duration)

    def write(self, path):
        text = json.dumps({"robot": "Vantorik", "Actions": self.actions}, indent=4)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


def wave():
    d = Dance()
    d.stand(800)
    # The weight moves back and to the left, off the front right foot, before it rises.
    d.body = (-12.0, 10.0)
    d.pose(500)
    for coxa in (0, 25, -5, 25, -5, 25, 0):
        d.pose(400, raised={2: (coxa, 60.0, -40.0)})
    d.pose(500)
    d.stand(600)
    return d


def bow():
    d = Dance()
    d.stand(800)
    # Front legs reach forward, the body sinks low, holds, and rises again: twice.
    for _ in range(2):
        d.pose(500, lifted={2: 25.0, 3: 25.0})
        front = rest_foot(2)
        d.feet[2] = (front[0] + 25.0, front[1])
        front = rest_foot(3)
        d.feet[3] = (front[0] + 25.0, front[1])
        d.pose(400, lifted={2: 25.0, 3: 25.0})
        d.pose(400)
        d.pose(900, height=45.0)
        d.pose(700, height=45.0)
        d.pose(900, height=REST_HEIGHT)
        d.pose(400, lifted={2: 25.0, 3: 25.0})
        d.feet[2] = rest_foot(2)
        d.feet[3] = rest_foot(3)
        d.pose(400, lifted={2: 25.0, 3: 25.0})
        d.pose(400)
    d.stand(500)
    return d


def walk():
    d = Dance()
    d.stand(800)
    step = 30.0
    lift = 30.0
    # A tripod gait: three legs carry the body forward while the other three swing ahead.
    for i in range(8):
        swing = TRIPOD_A if i % 2 == 0 else TRIPOD_B
        d.pose(250, lifted={leg: lift for leg in swing})
        for leg in swing:
            d.feet[leg] = (d.feet[leg][0] + step, d.feet[leg][1])
        d.body = (d.body[0] + step / 2, 0.0)
        d.pose(350, lifted={leg: lift for leg in swing})
        d.pose(250)
    # The feet are put back under the body where it now stands.
    for group in (TRIPOD_A, TRIPOD_B):
        d.pose(250, lifted={leg: lift for leg in group})
        for leg in group:
            fx, fy = rest_foot(leg)
            d.feet[leg] = (fx + d.body[0], fy)
        d.pose(300, lifted={leg: lift for leg in group})
        d.pose(250)
    d.feet = [(x - d.body[0], y) for x, y in d.feet]
    d.body = (0.0, 0.0)
    d.stand(400)
    return d


def body_roll():
    d = Dance()
    d.stand(800)
    # The feet stay where they are while the body circles over them, up at the front and down at
    # the back of each turn, twice round, then the other way.
    radius = 22.0
    steps = 12
    for direction in (1, 1, -1):
        for k in range(steps + 1):
            a = direction * 2 * math.pi * k / steps
            height = REST_HEIGHT - 12.0 + 12.0 * math.cos(a)
            d.pose(180 if k else 500, body=(radius * math.cos(a), radius * math.sin(a)), height=height)
    d.stand(700)
    return d


def dance_to_count():
    d = Dance()
    d.stand(1000)
    beat = 500  # 120 beats a minute: count "one, two, three, ..." along
    for _ in range(2):
        # 1, 2: sway right and left.
        d.pose(beat, body=(0.0, -20.0))
        d.pose(beat, body=(0.0, 20.0))
        # 3, 4: down and up.
        d.pose(beat, body=(0.0, 0.0), height=60.0)
        d.pose(beat, height=REST_HEIGHT)
        # 5, 6: the front feet tap, right then left.
        d.pose(beat // 2, lifted={2: 30.0})
        d.pose(beat // 2)
        d.pose(beat // 2, lifted={3: 30.0})
        d.pose(beat // 2)
        # 7, 8: the body twists on its feet, one way and back.
        d.pose(beat, turn=12.0)
        d.pose(beat, turn=-12.0)
    d.stand(beat)
    return d


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples")
    os.makedirs(folder, exist_ok=True)
    for name, dance in (("wave", wave), ("bow", bow), ("walk", walk), ("body-roll", body_roll),
                        ("dance-to-count", dance_to_count)):
        dance().write(os.path.join(folder, name + ".rob"))


if __name__ == "__main__":
    main()
