#!/usr/bin/env python3
"""The first twenty levels, written by hand: one new idea a level and a curve that rises into the
generated levels from 21 on.

    tools/levelgen/first_levels.py write [--out content/levels]     # levels 2-20 from the table below
    tools/levelgen/first_levels.py search N --out DIR [--seed S] [options]  # random small boards

`write` keeps each file's rewards and randomizer flag and writes the boards of LEVELS; run
`build/levelgen check content/levels` afterwards to fill the authoring fields. Level 1 is the
first-level tutorial's and is left alone. `search` writes N random boards into DIR/levels (for
`levelgen check DIR/levels --shapes content/skins/plank_shapes.json`) to find boards with a given
idea; `pick DIR` lists what the check found in them.

A board is a list of planks and free holes. A plank is (type, x, y, turn, layer, screwed slots):
its centre in board units, its turn in degrees, and the indices of its hole slots (the shape's
`holeSlots`) that hold a screw. A screw takes every plank hole over its base hole, so a plank
lying over another's screw must have a hole there and lists that slot as well.
"""
import argparse
import json
import math
import os
import random
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SHAPES_FILE = os.path.join(ROOT, "content", "skins", "plank_shapes.json")
GRID_X = [-3.5 + i for i in range(8)]
GRID_Y = [-3.9 + j for j in range(10)]
BOARD_X, BOARD_Y = list(GRID_X), list(GRID_Y)  # where random boards put their planks and holes

# ---------------------------------------------------------------- the boards of levels 2-20
# Each level: the idea it brings, then its stages (planks, free holes).
N2, N3, N4, N5 = "Normal_size_2", "Normal_size_3", "Normal_size_4", "Normal_size_5"
N1 = "Normal_size_1"

H, V = 0, 90  # along the board, upright


def plank(kind, x, y, turn, layer, *screwed):
    return (kind, x, y, turn, layer, list(screwed))


LEVELS = {
    2: ("two planks, any order", [(
        [plank(N2, -1.5, 3.1, H, 0, 0, 2), plank(N2, 1.5, 0.1, H, 0, 0, 2)],
        [(-2.5, 5.1), (-0.5, 5.1), (0.5, 5.1), (2.5, 5.1)])]),
    3: ("the plank breaker", [(
        [plank(N2, -1.5, 3.1, H, 0, 0, 2), plank(N1, 1.5, 2.6, V, 0, 0, 1)],
        [(-0.5, 5.1), (0.5, 5.1), (2.5, 5.1)])]),
    4: ("the first overlap: one screw through two planks", [(
        [plank(N2, -0.5, 2.1, H, 0, 0, 2), plank(N2, 0.5, 2.1, V, 1, 1, 2), plank(N1, 2.5, 0.6, V, 0, 0, 1)],
        [(-2.5, 4.1), (2.5, 4.1)])]),
    5: ("a plank across two: its screws hold all three", [(
        [plank(N2, -1.5, 2.1, V, 0, 0, 2), plank(N2, 1.5, 2.1, V, 0, 0, 2), plank(N3, 0.0, 3.1, H, 1, 0, 3),
         plank(N2, 0.5, -0.9, H, 1, 0, 2)],
        [(-2.5, 5.1), (0.5, 5.1), (2.5, 5.1)])]),
    6: ("breather: the drill, one free hole", [(
        [plank(N2, -1.5, 3.1, H, 0, 0, 2), plank(N2, 1.5, 0.1, H, 1, 0, 2)],
        [(0.5, 4.1)])]),
    7: ("a plank falls only past screws: the one below goes first", [(
        [plank(N2, 0.5, 3.1, V, 0, 0, 2), plank(N2, 0.5, -0.9, H, 1, 0, 1, 2), plank(N1, -2.5, 1.6, V, 0, 0, 1)],
        [(-1.5, 4.1), (2.5, 4.1), (2.5, 2.1), (-2.5, 4.1)])]),
    8: ("three layers", [(
        [plank(N3, 0.0, 2.1, H, 0, 0, 3), plank(N2, -1.5, 3.1, V, 1, 0, 2), plank(N2, 0.5, 3.1, V, 2, 0, 2),
         plank(N1, 2.0, -1.9, H, 1, 0, 1)],
        [(-2.5, 4.1), (1.5, 5.1), (2.5, 4.1)])]),
    9: ("the clock (game_data.json: gameplayTimerFirstLevel)", [(
        [plank(N2, 1.5, 3.1, H, 0, 2, 0), plank(N2, -1.5, 0.1, V, 0, 2, 0, 1), plank(N1, 2.5, 3.6, V, 1, 1, 0),
         plank(N1, 3.0, 0.1, H, 1, 1, 0)],
        [(-1.5, 2.1), (0.5, 2.1), (-2.5, -0.9)])]),
    10: ("the screwdriver", [(
        [plank(N3, -0.5, -2.4, V, 1, 3, 1), plank(N1, -1.0, -0.9, H, 0, 1, 0), plank(N1, 2.0, 0.1, H, 1, 1, 0),
         plank(N2, -1.5, 3.1, V, 1, 1, 2), plank(N1, -2.5, -2.4, V, 1, 1, 0)],
        [(-2.5, 3.1), (-0.5, 3.1), (1.5, 1.1), (-1.5, -1.9)])]),
    11: ("two stages", [
        ([plank(N3, -0.5, -1.4, V, 0, 1, 0, 2), plank(N2, 0.5, -0.9, H, 1, 0, 1)],
         [(2.5, 2.1), (2.5, -1.9), (0.5, 3.1)]),
        ([plank(N1, -1.5, -0.4, V, 1, 0, 1), plank(N2, 2.5, -0.9, V, 1, 0, 2), plank(N1, 2.0, 0.1, H, 0, 0, 1)],
         [(1.5, 4.1), (0.5, 2.1)])]),
    12: ("the first parked screw: a screw moves twice", [
        ([plank(N3, 1.0, 2.1, H, 1, 1, 2), plank(N2, 0.5, 0.1, V, 0, 0, 1)],
         [(1.5, -0.9), (-1.5, 0.1), (2.5, 3.1)])]),
    13: ("a round plank covers holes it has none over", [
        ([plank(N2, 1.5, 4.1, H, 1, 2, 1, 0), plank(N1, 2.5, 3.6, V, 0, 0, 1), plank(N1, -2.5, 4.6, V, 0, 1, 0),
          plank("Custom_size_Circle", 0.5, 0.1, V, 0, 3, 4)],
         [(-1.5, 2.1), (-0.5, -0.9), (-0.5, 4.1), (0.5, -1.9)])]),
    14: ("the freeze", [
        ([plank(N1, -2.5, -0.4, V, 0, 1, 0), plank(N1, 1.0, -0.9, H, 0, 1, 0), plank(N1, 1.5, 2.6, V, 1, 0, 1),
          plank(N3, 1.0, 2.1, H, 0, 0, 3, 2)],
         [(-1.5, 2.1), (0.5, -2.9), (1.5, 0.1), (-0.5, -1.9)])]),
    15: ("a parked screw on a layered board: three layers, five planks", [
        ([plank(N1, 1.0, 1.1, H, 1, 0, 1), plank(N3, 1.5, 2.6, V, 2, 0, 2), plank(N2, -2.5, 3.1, H, 1, 1, 0),
          plank(N1, 0.0, 1.1, H, 0, 1, 0), plank(N1, -2.0, 5.1, H, 0, 0, 1)],
         [(-0.5, -3.9), (-2.5, 4.1), (-0.5, -0.9)])]),
    16: ("breather: two small stages", [
        ([plank(N1, -0.5, -0.4, V, 0, 1, 0), plank(N1, -3.0, -0.9, H, 1, 0, 1), plank(N3, -0.5, -2.4, V, 1, 1, 3)],
         [(-2.5, -2.9), (-1.5, 4.1)]),
        ([plank(N1, 1.5, -3.4, V, 0, 1, 0), plank(N1, -2.0, 1.1, H, 0, 1, 0)],
         [(-0.5, 3.1), (-3.5, 3.1), (2.5, 0.1), (0.5, -2.9), (-2.5, 0.1)])]),
    17: ("new shapes: the L and the square", [
        ([plank("Custom_shape_L", -1.0, -2.9, 180, 0, 0, 2), plank(N1, 2.0, 4.1, H, 1, 1, 0),
          plank("Custom_shape_Square_small", -3.0, 2.6, 270, 2, 3, 0), plank(N2, 0.5, 4.1, 180, 0, 0, 1),
          plank(N1, 3.0, 1.1, H, 0, 0, 1)],
         [(1.5, -2.9), (-1.5, 3.1), (-0.5, -0.9)])]),
    18: ("three stages", [
        ([plank(N1, 2.0, -1.9, H, 0, 0, 1), plank(N2, 2.5, -2.9, V, 1, 2, 0), plank(N2, -0.5, -2.9, V, 0, 1, 2)],
         [(-1.5, 3.1), (-2.5, 0.1)]),
        ([plank(N2, -1.5, -1.9, H, 1, 1, 0), plank(N1, 1.0, 2.1, H, 0, 0, 1), plank(N3, 1.0, -1.9, H, 0, 2, 3)],
         [(-2.5, 2.1), (0.5, 4.1)]),
        ([plank(N2, -0.5, -1.9, H, 0, 2, 1), plank(N3, 0.5, -0.4, V, 1, 3, 0), plank(N1, 2.0, 4.1, H, 0, 0, 1),
          plank(N1, -1.0, 2.1, H, 0, 0, 1)],
         [(-1.5, -0.9), (-2.5, 4.1), (-2.5, 2.1)])]),
    19: ("a parked screw on three layers", [
        ([plank(N3, -1.5, -2.4, V, 0, 3, 1), plank(N1, 0.5, -0.4, V, 2, 0, 1), plank(N2, 0.5, -1.9, V, 0, 2, 0),
          plank(N3, 1.5, 2.6, V, 0, 3, 0), plank(N1, -1.0, 3.1, H, 1, 1, 0)],
         [(1.5, -2.9), (2.5, 0.1), (-1.5, -1.9)])]),
    20: ("two parked screws", [
        ([plank(N1, 1.5, 3.6, V, 1, 0, 1), plank(N2, 2.5, 2.1, V, 0, 1, 0), plank(N3, -1.5, 1.6, V, 1, 2, 0)],
         [(1.5, -0.9), (-0.5, 2.1)])]),
}


# ---------------------------------------------------------------- geometry

def load_shapes():
    with open(SHAPES_FILE) as f:
        return {s["type"]: s for s in json.load(f)["shapes"]}


def rotate(p, degrees):
    a = math.radians(degrees)
    c, s = math.cos(a), math.sin(a)
    return (p[0] * c - p[1] * s, p[0] * s + p[1] * c)


def world_slots(shape, x, y, turn):
    return [(x + r[0], y + r[1]) for r in (rotate(s, turn) for s in shape["holeSlots"])]


def world_outline(shape, x, y, turn):
    return [[(x + r[0], y + r[1]) for r in (rotate(p, turn) for p in path)] for path in shape["outline"]]


def inside(paths, p):
    """Even-odd rule over every path (a donut's hole is a path of its own)."""
    hit = False
    for path in paths:
        n = len(path)
        for i in range(n):
            a, b = path[i], path[(i + 1) % n]
            if (a[1] > p[1]) != (b[1] > p[1]):
                t = (p[1] - a[1]) / (b[1] - a[1])
                if p[0] < a[0] + t * (b[0] - a[0]):
                    hit = not hit
    return hit


def edge_distance(paths, p):
    best = 1e9
    for path in paths:
        n = len(path)
        for i in range(n):
            a, b = path[i], path[(i + 1) % n]
            dx, dy = b[0] - a[0], b[1] - a[1]
            L = dx * dx + dy * dy
            t = 0 if L == 0 else max(0, min(1, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / L))
            best = min(best, math.hypot(p[0] - a[0] - t * dx, p[1] - a[1] - t * dy))
    return best


def covers(paths, p, radius=0.33):
    """The plank's body reaches over a hole of this radius at p."""
    return inside(paths, p) or edge_distance(paths, p) < radius


def near(a, b, d=0.1):
    return abs(a[0] - b[0]) < d and abs(a[1] - b[1]) < d


def on_grid(p):
    return any(abs(p[0] - gx) < 1e-6 for gx in GRID_X) and any(abs(p[1] - gy) < 1e-6 for gy in GRID_Y)


def snap(p):
    return (round(p[0] * 10) / 10, round(p[1] * 10) / 10)


# ---------------------------------------------------------------- boards to level files

def stage_json(shapes, planks, free):
    """planks: (type, x, y, turn, layer, screwed slot indices); free: free base holes."""
    screws = []
    placed = []
    for (kind, x, y, turn, layer, screwed) in planks:
        shape = shapes[kind]
        slots = world_slots(shape, x, y, turn)
        placed.append((kind, x, y, turn, layer, slots))
        for i in screwed:
            p = snap(slots[i])
            if not any(near(p, q) for q in screws):
                screws.append(p)
    planks_json = []
    for (kind, x, y, turn, layer, slots) in placed:
        shape = shapes[kind]
        local = [s for s, w in zip(shape["holeSlots"], slots) if any(near(w, q) for q in screws)]
        planks_json.append({
            "plankLayer": layer,
            "plankType": kind,
            "position": [x, y, 0.0],
            "rotation": [0.0, 0.0, float(turn)],
            "scale": [1.0, 1.0, 1.0],
            "screwsPositions": [[float(s[0]), float(s[1]), 0.0] for s in local],
        })
    holes = [{"hasScrew": True, "position": [p[0], p[1], 0.0]} for p in screws]
    holes += [{"hasScrew": False, "position": [p[0], p[1], 0.0]} for p in (snap(f) for f in free)]
    holes.sort(key=lambda h: (-h["position"][1], h["position"][0]))
    return {"holePositions": holes, "planksData": planks_json}


def level_json(shapes, stages, keep=None):
    keep = keep or {}
    return {
        "difficulty": {"score": 0.0, "stages": []},
        "invalidStageIndex": 0,
        "overrideLevelReward": keep.get("overrideLevelReward", {"enabled": False, "value": 0}),
        "powerUpsReward": keep.get("powerUpsReward", []),
        "presentHolesCount": 0,
        "requiredHolesCount": 0,
        "stages": [stage_json(shapes, p, f) for (p, f) in stages],
        "useInRandomizer": keep.get("useInRandomizer", False),
    }


def write_json(path, data):
    tmp = path + ".tmp"
    with open(tmp, "w") as f:
        json.dump(data, f, indent=2)
        f.write("\n")
    os.replace(tmp, path)


def cmd_write(args):
    shapes = load_shapes()
    for n, (idea, stages) in sorted(LEVELS.items()):
        path = os.path.join(args.out, "level_%03d.json" % n)
        with open(path) as f:
            keep = json.load(f)
        write_json(path, level_json(shapes, stages, keep))
        print("level %d: %s (%d stage%s)" % (n, idea, len(stages), "" if len(stages) == 1 else "s"))


# ---------------------------------------------------------------- random boards, to find ideas

def random_board(rng, shapes, kinds, planks, layers, free, turns):
    board, bodies = [], []
    tries = 0
    while len(board) < planks and tries < 400:
        tries += 1
        kind = rng.choice(kinds)
        shape = shapes[kind]
        turn = rng.choice(turns)
        slots0 = [rotate(s, turn) for s in shape["holeSlots"]]
        anchor = rng.randrange(len(slots0))
        gx, gy = rng.choice(BOARD_X), rng.choice(BOARD_Y)
        x, y = round((gx - slots0[anchor][0]) * 100) / 100, round((gy - slots0[anchor][1]) * 100) / 100
        slots = world_slots(shape, x, y, turn)
        onto = [i for i, s in enumerate(slots) if on_grid(snap(s))]
        outline = world_outline(shape, x, y, turn)
        pts = [p for path in outline for p in path]
        if min(p[0] for p in pts) < -4.15 or max(p[0] for p in pts) > 4.15:
            continue
        if min(p[1] for p in pts) < -4.35 or max(p[1] for p in pts) > 5.55:
            continue
        layer = rng.randrange(layers)
        # Planks of one layer stay apart.
        clash = False
        for (b_layer, b_outline) in bodies:
            if b_layer != layer:
                continue
            for path in outline:
                if any(covers(b_outline, p, 0.06) for p in path):
                    clash = True
            for path in b_outline:
                if any(covers(outline, p, 0.06) for p in path):
                    clash = True
        # Nor does a plank lie right on top of another (two look like one).
        clash = clash or any(abs(b[1] - x) < 0.6 and abs(b[2] - y) < 0.6 for b in board)
        if clash or len(onto) < 1:
            continue
        count = 1 if len(onto) == 1 or shape["holeSlots"] == [[0, 0]] else rng.choice([2, 2, 2, 3])
        screwed = rng.sample(onto, min(count, len(onto)))
        board.append([kind, x, y, turn, layer, screwed])
        bodies.append((layer, outline))
    # Every screw takes each plank hole over it; a screw under a plank body without a hole there is
    # not a board.
    screws = {snap(world_slots(shapes[b[0]], b[1], b[2], b[3])[i]) for b in board for i in b[5]}
    for s in screws:
        for b, (layer, outline) in zip(board, bodies):
            slots = [snap(p) for p in world_slots(shapes[b[0]], b[1], b[2], b[3])]
            has = [i for i, p in enumerate(slots) if near(p, s)]
            if has:
                if has[0] not in b[5]:
                    b[5].append(has[0])
            elif covers(outline, s, 0.4):
                return None
    empty = [(gx, gy) for gx in BOARD_X for gy in BOARD_Y if not any(near((gx, gy), s) for s in screws)]
    holes = rng.sample(empty, min(free, len(empty)))
    return [tuple(b) for b in board], holes


def covered_figures(shapes, planks, free):
    """Free holes under a plank's body with no hole of it there, and planks lying over part of a
    plank on a lower layer."""
    outlines = [world_outline(shapes[k], x, y, t) for (k, x, y, t, l, s) in planks]
    slots = [[snap(p) for p in world_slots(shapes[k], x, y, t)] for (k, x, y, t, l, s) in planks]
    blocked = 0
    for f in free:
        for o, sl in zip(outlines, slots):
            if covers(o, f) and not any(near(f, p) for p in sl):
                blocked += 1
                break
    over = 0
    for i, a in enumerate(planks):
        for j, b in enumerate(planks):
            if a[4] > b[4] and any(covers(outlines[j], p, 0) for p in (q for path in outlines[i] for q in path)):
                over += 1
                break
    return blocked, over


def cmd_search(args):
    shapes = load_shapes()
    rng = random.Random(args.seed)
    os.makedirs(os.path.join(args.out, "levels"), exist_ok=True)
    names, boards = [], {}
    kinds = args.kinds.split(",")
    BOARD_X[:] = [x for x in GRID_X if abs(x) <= args.half_width]
    BOARD_Y[:] = [y for y in GRID_Y if abs(y - 0.6) <= args.half_height]
    while len(names) < args.count:
        b = random_board(rng, shapes, kinds, rng.randint(args.min_planks, args.max_planks), args.layers,
                         rng.randint(args.min_free, args.max_free), [int(t) for t in args.turns.split(",")])
        if not b:
            continue
        planks, free = b
        if len(planks) < args.min_planks:
            continue
        blocked, over = covered_figures(shapes, planks, free)
        if blocked < args.min_blocked or over < args.min_over:
            continue
        name = "level_%03d.json" % (len(names) + 1)
        write_json(os.path.join(args.out, "levels", name), level_json(shapes, [(planks, free)]))
        boards[name] = {"planks": planks, "free": free, "blocked": blocked, "over": over}
        names.append(name)
    write_json(os.path.join(args.out, "levels", "level_database.json"), {"levels": names})
    write_json(os.path.join(args.out, "boards.json"), boards)


def cmd_pick(args):
    with open(os.path.join(args.dir, "boards.json")) as f:
        boards = json.load(f)
    rows = []
    for name, b in boards.items():
        with open(os.path.join(args.dir, "levels", name)) as f:
            d = json.load(f)
        if d["invalidStageIndex"] != -1:
            continue
        s = d["difficulty"]["stages"][0]
        score = d["difficulty"]["score"]
        if not s["minimumProven"] or s["parkingMoves"] < args.parking or s["planningDepth"] > args.max_depth:
            continue
        if b["over"] < args.min_over or b["blocked"] < args.min_blocked:
            continue
        rows.append((abs(score - args.score), score, name, s, b))
    rows.sort(key=lambda r: r[0])
    for _, score, name, s, b in rows[: args.top]:
        print("%s score %.2f screws %d moves %s proven %s parking %d depth %d free %d blocked %d over %d" % (
            name, score, s["screws"], s.get("minMoves", s.get("bestMoves")), s["minimumProven"], s["parkingMoves"],
            s["planningDepth"], s["freeHoles"], b["blocked"], b["over"]))
        print("   ", json.dumps(b["planks"]), json.dumps(b["free"]))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = ap.add_subparsers(dest="cmd", required=True)
    w = sub.add_parser("write")
    w.add_argument("--out", default=os.path.join(ROOT, "content", "levels"))
    s = sub.add_parser("search")
    s.add_argument("count", type=int)
    s.add_argument("--out", required=True)
    s.add_argument("--seed", type=int, default=1)
    s.add_argument("--kinds", default="Normal_size_1,Normal_size_2,Normal_size_3")
    s.add_argument("--turns", default="0,90")
    s.add_argument("--layers", type=int, default=2)
    s.add_argument("--min-planks", type=int, default=2)
    s.add_argument("--max-planks", type=int, default=4)
    s.add_argument("--min-free", type=int, default=1)
    s.add_argument("--max-free", type=int, default=4)
    s.add_argument("--min-blocked", type=int, default=0)
    s.add_argument("--min-over", type=int, default=0)
    s.add_argument("--half-width", type=float, default=4, help="planks and holes within this of the centre")
    s.add_argument("--half-height", type=float, default=5)
    p = sub.add_parser("pick")
    p.add_argument("dir")
    p.add_argument("--top", type=int, default=15)
    p.add_argument("--score", type=float, default=0, help="closest to this score first")
    p.add_argument("--parking", type=int, default=0, help="at least this many parking moves")
    p.add_argument("--max-depth", type=int, default=4)
    p.add_argument("--min-over", type=int, default=0)
    p.add_argument("--min-blocked", type=int, default=0)
    args = ap.parse_args()
    {"write": cmd_write, "search": cmd_search, "pick": cmd_pick}[args.cmd](args)


if __name__ == "__main__":
    sys.exit(main())
