#!/usr/bin/env python3
"""Writes the shipped building files (content/Buildings/*.json), the two progressions and the
world map's icon of each building (content/icons/*.json). A progression's steps that name other
buildings (made in the building editor) are kept after the shipped ones.

Each building is described by a few numbers (footprint, mound depth, wall height, roof) and
materials; the walls get corner posts, a door at the front, windows along the sides, and a
gable or pyramid roof. Rewards are hidden in a handful of blocks. The output is the compact
building file the game writes itself, so reading and writing a shipped file gives it back byte
for byte. The icon is the finished building drawn as a small isometric picture from the same
blocks (the mound left out), each block in its template colour with a light top and two darker
sides.

    python3 tools/make_buildings.py               # rewrites content/
    python3 tools/make_buildings.py --check       # exits 1 if content/ differs from the output
    python3 tools/make_buildings.py --out DIR     # writes (or with --check, compares) DIR instead
    python3 tools/make_buildings.py --site 30x30x60 big.json
                                                  # a large test site (not shipped) for measuring,
                                                  # laid out with `cobbleton play --site-file big.json`

The block and reward tables are always read from content/. A wrong argument writes nothing and
exits 2.
"""

import argparse
import json
import random
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
CONTENT = ROOT / "content"

TYPE_NUMBER = {"Base": 0, "Diggable": 1, "Buildable": 2, "Empty": 3}
REWARD_KINDS = ["GoldAmount", "GemAmount", "BuilderBox", "Bomb", "XP"]


def load_tables():
    blocks = json.loads((CONTENT / "blocks.json").read_text())["blocks"]
    rewards = json.loads((CONTENT / "rewards.json").read_text())["rewards"]
    ids = {b["name"]: i for i, b in enumerate(blocks)}
    reward_ids = {r["rewardType"]: i for i, r in enumerate(rewards)}
    return blocks, ids, rewards, reward_ids


def hex_rgba(html):
    h = html.lstrip("#").upper()
    return h if len(h) == 8 else h + "FF"


def jitter(html, rng, amount=0.06):
    """The template colour, a touch lighter or darker, so walls do not look printed."""
    h = hex_rgba(html)
    f = 1 + rng.uniform(-amount, amount)
    rgb = [min(255, max(0, round(int(h[i:i + 2], 16) * f))) for i in (0, 2, 4)]
    return "".join(f"{c:02X}" for c in rgb) + h[6:8]


class Plan:
    def __init__(self, plan, tables):
        self.plan = plan
        self.blocks, self.ids, self.rewards, self.reward_ids = tables
        self.rng = random.Random(plan["name"])
        self.w, self.d = plan["size"]
        self.dig = plan["dig"]
        self.walls = plan["walls"]
        self.roof = plan["roof"]
        self.layers = self.dig + 1 + self.walls + self.roof
        # cells[layer index][x][y] = (material, rotation)
        self.cells = [[[("empty", 0) for _ in range(self.d)] for _ in range(self.w)] for _ in range(self.layers)]

    def set(self, gridz, x, y, material, rotation=0):
        self.cells[gridz + self.dig][x][y] = (material, rotation)

    def build(self):
        s, w, d = self.plan, self.w, self.d
        # The mound: soil on top, then more stone and clay the deeper it goes.
        for k in range(1, self.dig + 1):
            for x in range(w):
                for y in range(d):
                    depth = k / self.dig
                    roll = self.rng.random()
                    if k == self.dig:
                        m = "soil" if roll < 0.85 else "clay"
                    elif roll < 0.25 + 0.4 * (1 - depth):
                        m = "stone"
                    elif roll < 0.75:
                        m = "soil"
                    else:
                        m = "clay"
                    self.set(-k, x, y, m)
        for x in range(w):
            for y in range(d):
                self.set(0, x, y, "base")
        door_x = w // 2
        for z in range(1, self.walls + 1):
            for x in range(w):
                for y in range(d):
                    edge_x = x in (0, w - 1)
                    edge_y = y in (0, d - 1)
                    if not (edge_x or edge_y):
                        continue
                    if edge_x and edge_y:
                        self.set(z, x, y, s["trim"])
                        continue
                    rot = 90 if edge_x else 0
                    if y == 0 and x == door_x and z <= (2 if self.walls >= 5 else 1):
                        self.set(z, x, y, "door", 0)
                    elif 1 < z < self.walls and self.window(x, y, z):
                        self.set(z, x, y, "glass", rot)
                    else:
                        self.set(z, x, y, s["wall"], rot)
        if s.get("roofStyle", "gable") == "pyramid":
            self.pyramid_roof()
        else:
            self.gable_roof()

    def window(self, x, y, z):
        step = self.plan.get("windowStep", 2)
        along = x if y in (0, self.d - 1) else y
        return along % step == 1 and (z % 3 != 1 or self.walls <= 4)

    def gable_roof(self):
        s, w, d = self.plan, self.w, self.d
        for r in range(self.roof):
            z = self.walls + 1 + r
            lo, hi = r, d - 1 - r
            last = r == self.roof - 1 or hi - lo <= 1
            for x in range(w):
                for y in range(lo, hi + 1):
                    if y in (lo, hi) or last:
                        self.set(z, x, y, s["roofMaterial"], 0 if y == lo else 180)
                    elif x in (0, w - 1):
                        # The gable ends close the roof's triangle.
                        self.set(z, x, y, s["wall"], 90)

    def pyramid_roof(self):
        s, w, d = self.plan, self.w, self.d
        for r in range(self.roof):
            z = self.walls + 1 + r
            last = r == self.roof - 1
            for x in range(w):
                for y in range(d):
                    ring = min(x, w - 1 - x, y, d - 1 - y)
                    if ring == r or (last and ring > r):
                        self.set(z, x, y, s["roofMaterial"])

    def records(self):
        hidden = {}
        for (gridz, x, y, kind) in self.plan.get("rewards", []):
            hidden[(gridz, x, y)] = kind
        out = []
        for layer in range(self.layers):
            gridz = layer - self.dig
            for x in range(self.w):
                for y in range(self.d):
                    material, rotation = self.cells[layer][x][y]
                    block_id = self.ids[material]
                    template = self.blocks[block_id]
                    colour = jitter(template["colour"], self.rng) if template["type"] != "Empty" else "FFFFFF00"
                    kind = hidden.get((gridz, x, y))
                    if kind is not None and template["type"] not in ("Diggable", "Buildable"):
                        raise SystemExit(f"{self.plan['name']}: reward at {(gridz, x, y)} sits in a {material} block")
                    reward = {"id": 0, "claimed": False, "hexColour": "", "rotation": 0.0, "rewardType": 0,
                              "rewardValue": 0.0}
                    if kind is not None:
                        rid = self.reward_ids[kind]
                        reward = {"id": rid, "claimed": False, "hexColour": colour, "rotation": 0.0,
                                  "rewardType": REWARD_KINDS.index(kind),
                                  "rewardValue": float(self.rewards[rid]["defaultValue"])}
                    out.append({
                        "GridX": x, "GridY": y, "GridZ": gridz, "Rotation": float(rotation),
                        "BlockID": block_id, "DecorationFlags": 0, "Progress": 0.0, "hexColour": colour,
                        "blockType": TYPE_NUMBER[template["type"]], "HasReward": kind is not None,
                        "RewardData": reward,
                    })
        if len(hidden) != sum(1 for r in out if r["HasReward"]):
            raise SystemExit(f"{self.plan['name']}: a reward lies outside the grid")
        return out

    def text(self):
        self.build()
        doc = {"DimensionsX": self.w, "DimensionsY": self.d, "DiggableLayerCount": self.dig,
               "LayerCount": self.layers, "Blocks": self.records(), "Rewards": []}
        return json.dumps(doc, separators=(",", ":"))

    def icon(self, side=64):
        """The finished building (after text()) as an isometric picture: width, height, palette, rows."""
        cubes = []
        for layer in range(self.dig, self.layers):
            z = layer - self.dig
            for x in range(self.w):
                for y in range(self.d):
                    material = self.cells[layer][x][y][0]
                    template = self.blocks[self.ids[material]]
                    if template["type"] in ("Base", "Buildable"):
                        # j grows towards the front (the door's side, y = 0).
                        cubes.append((x, self.d - 1 - y, z, hex_rgba(template["colour"])[:6]))
        height = self.layers - self.dig
        span = self.w + self.d
        # One cube is 2u wide; the picture spans the footprint's diagonal and the height.
        u = min((side - 2) / span, (side - 2) / (span / 2 + height))
        ox = self.d * u + (side - span * u) / 2
        oy = height * u + (side - (span / 2 + height) * u) / 2
        shades = {"top": 1.0, "left": 0.78, "right": 0.6}
        palette, keys = [], {}
        pixels = [["." for _ in range(side)] for _ in range(side)]

        def key(rgb, shade):
            c = "".join(f"{min(255, round(int(rgb[i:i + 2], 16) * shade)):02X}" for i in (0, 2, 4)) + "FF"
            if c not in keys:
                keys[c] = ICON_KEYS[len(palette)]
                palette.append(c)
            return keys[c]

        def fill(poly, k):
            xs = [p[0] for p in poly]
            ys = [p[1] for p in poly]
            for py in range(max(0, int(min(ys))), min(side, int(max(ys)) + 1)):
                for px in range(max(0, int(min(xs))), min(side, int(max(xs)) + 1)):
                    if inside(poly, px + 0.5, py + 0.5):
                        pixels[py][px] = k

        for (i, j, z, rgb) in sorted(cubes, key=lambda c: (c[0] + c[1] + c[2], c[2])):
            sx = ox + (i - j) * u
            sy = oy + (i + j) * u / 2 - z * u
            top = [(sx, sy), (sx + u, sy + u / 2), (sx, sy + u), (sx - u, sy + u / 2)]
            left = [(sx - u, sy + u / 2), (sx, sy + u), (sx, sy + 2 * u), (sx - u, sy + 1.5 * u)]
            right = [(sx + u, sy + u / 2), (sx, sy + u), (sx, sy + 2 * u), (sx + u, sy + 1.5 * u)]
            for face, poly in (("left", left), ("right", right), ("top", top)):
                fill(poly, key(rgb, shades[face]))
        return {"width": side, "height": side, "palette": palette, "rows": ["".join(r) for r in pixels]}


ICON_KEYS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"


def inside(poly, x, y):
    """Whether the point lies in the convex polygon (corners in either turning order)."""
    sign = 0
    for a, b in zip(poly, poly[1:] + poly[:1]):
        cross = (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0])
        if cross != 0:
            if sign == 0:
                sign = 1 if cross > 0 else -1
            elif (cross > 0) != (sign > 0):
                return False
    return True


# Rewards: (GridZ, x, y, kind). Diggable rewards lie in the mound, the others in walls.
BUILDINGS = [
    {"name": "cottage", "size": (4, 4), "dig": 2, "walls": 3, "roof": 2, "wall": "plank", "trim": "cobble",
     "roofMaterial": "thatch", "rewards": [(-2, 1, 2, "GoldAmount"), (-1, 3, 0, "GemAmount"), (2, 0, 2, "XP")]},
    {"name": "shed", "size": (5, 4), "dig": 2, "walls": 3, "roof": 2, "wall": "plank", "trim": "plank",
     "roofMaterial": "roof tile", "windowStep": 3,
     "rewards": [(-1, 2, 2, "Bomb"), (-2, 4, 3, "GoldAmount"), (3, 4, 1, "BuilderBox")]},
    {"name": "bakery", "size": (6, 5), "dig": 3, "walls": 4, "roof": 3, "wall": "brick", "trim": "cobble",
     "roofMaterial": "roof tile",
     "rewards": [(-3, 2, 2, "GoldAmount"), (-2, 5, 4, "Bomb"), (-1, 0, 1, "GemAmount"), (4, 5, 2, "XP")]},
    {"name": "townhouse", "size": (6, 6), "dig": 3, "walls": 6, "roof": 3, "wall": "brick", "trim": "brick",
     "roofMaterial": "roof tile",
     "rewards": [(-3, 4, 1, "GemAmount"), (-2, 1, 4, "GoldAmount"), (-1, 3, 3, "Bomb"), (5, 0, 3, "BuilderBox"),
                 (6, 5, 5, "XP")]},
    {"name": "chapel", "size": (7, 9), "dig": 3, "walls": 5, "roof": 4, "wall": "cobble", "trim": "cobble",
     "roofMaterial": "roof tile", "windowStep": 3,
     "rewards": [(-3, 3, 4, "XP"), (-2, 6, 8, "GoldAmount"), (-1, 1, 6, "Bomb"), (3, 6, 4, "GemAmount")]},
    {"name": "tower", "size": (5, 5), "dig": 4, "walls": 10, "roof": 2, "wall": "cobble", "trim": "cobble",
     "roofMaterial": "roof tile", "roofStyle": "pyramid",
     "rewards": [(-4, 2, 2, "GoldAmount"), (-3, 0, 4, "Bomb"), (-1, 4, 0, "GemAmount"), (9, 0, 2, "BuilderBox")]},
    {"name": "manor", "size": (10, 8), "dig": 3, "walls": 5, "roof": 4, "wall": "brick", "trim": "cobble",
     "roofMaterial": "roof tile",
     "rewards": [(-3, 5, 4, "GoldAmount"), (-2, 9, 7, "GemAmount"), (-2, 2, 1, "Bomb"), (-1, 7, 3, "Bomb"),
                 (4, 9, 4, "XP"), (5, 0, 0, "BuilderBox")]},
    {"name": "greathall", "size": (10, 10), "dig": 4, "walls": 6, "roof": 5, "wall": "cobble", "trim": "plank",
     "roofMaterial": "thatch",
     "rewards": [(-4, 5, 5, "GemAmount"), (-3, 1, 8, "GoldAmount"), (-2, 8, 2, "Bomb"), (-1, 4, 6, "XP"),
                 (3, 9, 5, "BuilderBox"), (6, 0, 7, "GoldAmount")]},
]

PROGRESSIONS = {
    "A": [("Woodcutter's Cottage", "cottage", 1.0, 0, 20), ("Garden Shed", "shed", 1.0, 1, 30),
          ("Village Bakery", "bakery", 1.2, 2, 45), ("Town House", "townhouse", 1.4, 3, 60),
          ("Hill Chapel", "chapel", 1.6, 1, 80), ("Watch Tower", "tower", 1.8, 4, 100),
          ("Brick Manor", "manor", 2.0, 5, 130), ("Great Hall", "greathall", 2.5, 0, 170)],
    "B": [("Garden Shed", "shed", 1.0, 0, 20), ("Woodcutter's Cottage", "cottage", 1.1, 1, 30),
          ("Watch Tower", "tower", 1.3, 4, 50), ("Village Bakery", "bakery", 1.5, 2, 70),
          ("Town House", "townhouse", 1.7, 3, 90), ("Hill Chapel", "chapel", 2.0, 5, 120),
          ("Great Hall", "greathall", 2.4, 1, 160)],
}


def kept_steps(path):
    """The steps of an existing progression that name buildings this tool does not make (made in the
    building editor and added by hand): they stay, in their order, after the shipped ones."""
    own = {plan["name"] for plan in BUILDINGS}
    try:
        doc = json.loads(path.read_text())
    except (OSError, ValueError):
        return []
    steps = doc.get("buildings", []) if isinstance(doc, dict) else []
    return [s for s in steps if isinstance(s, dict) and s.get("Data") not in own]


def outputs(out):
    tables = load_tables()
    files = {}
    for plan in BUILDINGS:
        building = Plan(plan, tables)
        files[out / "Buildings" / f"{plan['name']}.json"] = building.text()
        files[out / "icons" / f"{plan['name']}.json"] = json.dumps(building.icon(), indent=1) + "\n"
    for group, steps in PROGRESSIONS.items():
        path = out / "progressions" / f"{group}.json"
        doc = {"name": group, "buildings": [
            {"BuildingName": n, "Data": data, "LayerStrengthScaling": scale, "skyId": sky, "RewardXP": xp,
             "icon": data} for (n, data, scale, sky, xp) in steps] + kept_steps(path)}
        files[path] = json.dumps(doc, indent=2) + "\n"
    return files


def test_site(size):
    """A building of W x D cells and H layers: a sixth of it mound, walls and a thin roof above."""
    w, d, h = (int(v) for v in size.split("x"))
    dig = max(1, h // 6)
    roof = max(1, min(5, h // 12))
    walls = h - dig - 1 - roof
    if w < 3 or d < 3 or walls < 1:
        raise SystemExit(f"--site {size}: too small for walls (at least 3x3x{dig + roof + 2})")
    plan = {"name": f"site {size}", "size": (w, d), "dig": dig, "walls": walls, "roof": roof, "wall": "cobble",
            "trim": "plank", "roofMaterial": "roof tile", "windowStep": 3}
    return Plan(plan, load_tables()).text()


def parse_args(argv):
    parser = argparse.ArgumentParser(
        prog="make_buildings.py",
        description="Write the shipped building files (Buildings/*.json), the two progressions "
                    "(progressions/A.json, B.json) and the map icons (icons/*.json) into content/.")
    parser.add_argument("--check", action="store_true",
                        help="write nothing; list the files that differ from the output and exit 1 if any do")
    parser.add_argument("--out", type=Path, default=CONTENT, metavar="DIR",
                        help="folder to write or check instead of content/")
    parser.add_argument("--site", nargs=2, metavar=("WxDxH", "FILE"),
                        help="write only a large test site of that size to FILE (not shipped)")
    return parser.parse_args(argv)


def shown(path):
    try:
        return path.resolve().relative_to(ROOT)
    except ValueError:
        return path


def main(argv):
    args = parse_args(argv)  # --help and wrong arguments exit here, before anything is written
    if args.site:
        Path(args.site[1]).write_text(test_site(args.site[0]))
        return 0
    differ = []
    for path, text in outputs(args.out).items():
        if args.check:
            if not path.is_file() or path.read_text() != text:
                differ.append(path)
        else:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
    if differ:
        for p in differ:
            print(f"{shown(p)}: differs from tools/make_buildings.py")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
