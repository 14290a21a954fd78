#!/usr/bin/env python3
"""Writes the shipped building files (content/Buildings/*.json), the two progressions and the
world map's icon of each building (content/icons/*.json). A progression's steps that name other
buildings (made in the building editor) are kept after the shipped ones.

Each building is a design in building_designs.py: walls, roofs, towers and fittings laid into
a grid with the shapes of building_shapes.py, over a base and a mound of soil, stone and clay.
Rewards are hidden in a few blocks, more in larger buildings. The output is the compact
building file the game writes itself, so reading and writing a shipped file gives it back byte
for byte. The icon is the finished building drawn as a small isometric picture from the same
blocks (the mound left out), each block in its colour with a light top and two darker sides.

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

from building_designs import BUILDINGS
from building_shapes import Grid, hip, material, rect
from building_shapes import walls as walls_of
from icon_shapes import faces as icon_faces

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
    """One building: its design laid into a grid over a base and a mound, written as a file."""

    def __init__(self, name, size, dig, design, tables):
        self.name = name
        self.blocks, self.ids, self.rewards, self.reward_ids = tables
        self.rng = random.Random(name)
        self.w, self.d = size
        self.dig = dig
        self.grid = Grid(self.w, self.d)
        design(self.grid)
        for (template, _), _ in self.grid.cells.values():
            if template not in self.ids:
                raise SystemExit(f"{name}: no block template named {template!r} in content/blocks.json")
        self.layers = self.dig + 1 + self.grid.height()
        if self.layers > 64:
            raise SystemExit(f"{name}: {self.layers} layers; a building has at most 64")
        # cells[layer index][x][y] = ((template, colour or None), rotation)
        self.cells = [[[(("empty", None), 0) for _ in range(self.d)] for _ in range(self.w)]
                      for _ in range(self.layers)]

    def set(self, gridz, x, y, mat, rotation=0):
        self.cells[gridz + self.dig][x][y] = (mat, rotation)

    def build(self):
        w, d = self.w, self.d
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
                    self.set(-k, x, y, (m, None))
        for x in range(w):
            for y in range(d):
                self.set(0, x, y, ("base", None))
        for (x, y, z), (mat, turn) in self.grid.cells.items():
            self.set(z, x, y, mat, turn)

    def template(self, mat):
        return self.blocks[self.ids[mat[0]]]

    def colour_of(self, mat):
        return mat[1] or self.template(mat)["colour"]

    def hidden_rewards(self):
        """Rewards in a few blocks: coins, gems and bombs in the mound, the rest in plain wall
        blocks; more of them the larger the building."""
        area = self.w * self.d
        mound = [(gridz, x, y) for gridz in range(-self.dig, 0) for x in range(self.w) for y in range(self.d)]
        walls = sorted((z, x, y) for (x, y, z), (mat, _) in self.grid.cells.items()
                       if self.template(mat)["mesh"] == "cube" and self.template(mat)["type"] == "Buildable"
                       and mat[0] not in ("glass", "door"))
        hidden = {}
        for cell in self.rng.sample(mound, min(len(mound), 2 + area // 30)):
            hidden[cell] = self.rng.choice(["GoldAmount", "GoldAmount", "GemAmount", "Bomb", "XP"])
        for cell in self.rng.sample(walls, min(len(walls), 1 + area // 50)):
            hidden[cell] = self.rng.choice(["GoldAmount", "GemAmount", "BuilderBox", "XP"])
        return hidden

    def records(self):
        hidden = self.hidden_rewards()
        out = []
        for layer in range(self.layers):
            gridz = layer - self.dig
            for x in range(self.w):
                for y in range(self.d):
                    mat, rotation = self.cells[layer][x][y]
                    block_id = self.ids[mat[0]]
                    template = self.blocks[block_id]
                    colour = jitter(self.colour_of(mat), self.rng) if template["type"] != "Empty" else "FFFFFF00"
                    kind = hidden.get((gridz, x, y))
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
                    mat, rotation = self.cells[layer][x][y]
                    template = self.template(mat)
                    if template["type"] in ("Base", "Buildable"):
                        # j grows towards the front (the door's side, y = 0).
                        colour = ICON_COLOURS.get(mat[0], self.colour_of(mat))
                        shape = icon_faces(template["mesh"], rotation)
                        cubes.append((x, self.d - 1 - y, z, hex_rgba(colour)[:6], shape))
        height = self.layers - self.dig
        span = self.w + self.d
        # One cube is 2u wide; the picture spans the footprint's diagonal and the height.
        u = min((side - 2) / span, (side - 2) / (span / 2 + height))
        ox = self.d * u + (side - span * u) / 2
        oy = height * u + (side - (span / 2 + height) * u) / 2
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

        def screen(i, j, z, p):
            a, b, c = p
            return (ox + (i + a - j - b) * u, oy + (i + a + j + b) * u / 2 - z * u + u - c * u)

        for (i, j, z, rgb, shape) in sorted(cubes, key=lambda c: (c[0] + c[1] + c[2], c[2])):
            middle = [sum(p[k] for f in shape for p in f) / sum(len(f) for f in shape) for k in range(3)]
            for face in shape:
                shade = face_shade(face, middle)
                if shade is not None:
                    fill([screen(i, j, z, p) for p in face], key(rgb, shade))
        return {"width": side, "height": side, "palette": palette, "rows": ["".join(r) for r in pixels]}


# Blocks that paint themselves (a white template colour) stand in the icon in their main colour.
ICON_COLOURS = {"flowers": "#D9485A", "clock": "#E8E0C8"}

# The light on a face from its normal: tops full, fronts (towards +b) and right sides (+a)
# darker, as a cube's three faces are; a face turned away from the viewer is not drawn.
SHADES = (1.0, 0.89, 0.78, 0.69, 0.6)


def face_shade(face, middle):
    p, q, r = face[0], face[1], face[2]
    e1 = [q[k] - p[k] for k in range(3)]
    e2 = [r[k] - p[k] for k in range(3)]
    n = [e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]]
    centre = [sum(v[k] for v in face) / len(face) for k in range(3)]
    if sum(n[k] * (centre[k] - middle[k]) for k in range(3)) < 0:
        n = [-v for v in n]
    length = sum(v * v for v in n) ** 0.5
    n = [v / length for v in n]
    if n[0] + n[1] + n[2] <= 1e-6:
        return None
    light = 0.6 * max(0.0, n[0]) ** 2 + 0.78 * max(0.0, n[1]) ** 2 + 1.0 * max(0.0, n[2]) ** 2
    light /= max(0.0, n[0]) ** 2 + max(0.0, n[1]) ** 2 + max(0.0, n[2]) ** 2
    return min(SHADES, key=lambda s: abs(s - light))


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


NAMES = {
    "cottage": "Woodcutter's Cottage", "shed": "Garden Shed", "hipcottage": "Fisher's Cottage",
    "bakery": "Village Bakery", "barn": "Red Barn", "farmhouse": "Timbered Farmhouse",
    "longhouse": "Thatched Longhouse", "townhouse": "Town House", "watertower": "Water Tower",
    "windmill": "Windmill", "tower": "Watch Tower", "inn": "Coaching Inn", "chapel": "Hill Chapel",
    "markethall": "Market Hall", "lighthouse": "Lighthouse", "crane": "Harbour Crane", "manor": "Brick Manor",
    "bridgehouse": "Bridge House", "clocktower": "Clock Tower", "greathall": "Great Hall",
    "gatehouse": "Castle Gatehouse", "townhall": "Town Hall", "cathedral": "Cathedral", "castle": "Castle Keep",
}

# Each group's order of play, with the layers' strength scaling of each step: the buildings grow
# and so does the work, so each takes somewhat longer than the one before at the upgrade levels a
# player has by then. The sky and the XP reward follow from the step's place.
PROGRESSIONS = {
    "A": [("cottage", 2.2), ("shed", 5.51), ("hipcottage", 6.01), ("bakery", 4.38), ("barn", 4.46),
          ("farmhouse", 6.76), ("longhouse", 11.94), ("townhouse", 7.79), ("watertower", 7.06),
          ("windmill", 7.1), ("tower", 8.3), ("inn", 11.07), ("chapel", 12.72), ("markethall", 17.26),
          ("lighthouse", 13.11), ("crane", 21.5), ("manor", 24.97), ("bridgehouse", 30.37), ("clocktower", 16.72),
          ("greathall", 27.51), ("gatehouse", 18.42), ("townhall", 21.62), ("cathedral", 10.86), ("castle", 7.81)],
    "B": [("shed", 2.2), ("cottage", 5.55), ("barn", 2.5), ("hipcottage", 8.02), ("bakery", 4.66),
          ("longhouse", 8.27), ("farmhouse", 8.11), ("watertower", 7.99), ("townhouse", 10.65), ("tower", 7.55),
          ("windmill", 10.47), ("chapel", 10.55), ("inn", 14.83), ("lighthouse", 10.01), ("markethall", 21.45),
          ("manor", 24.32), ("crane", 23.36), ("clocktower", 14.5), ("bridgehouse", 35.63), ("gatehouse", 16.24),
          ("greathall", 36.53), ("townhall", 20.5), ("cathedral", 10.53), ("castle", 7.99)],
}
SKY_ORDER = [0, 1, 3, 2, 1, 5, 0, 4, 1, 3]


def progression_steps(steps):
    return [{"BuildingName": NAMES[data], "Data": data, "LayerStrengthScaling": scale,
             "skyId": SKY_ORDER[i % len(SKY_ORDER)], "RewardXP": 20 + 10 * i + 2 * i * i, "icon": data}
            for i, (data, scale) in enumerate(steps)]


def kept_steps(path):
    """The steps of an existing progression that name buildings this tool does not make (made in the
    building editor and added by hand): they stay, in their order, after the shipped ones."""
    own = {name for (name, _, _, _) in BUILDINGS}
    try:
        doc = json.loads(path.read_text())
    except (OSError, ValueError):
        return []
    steps = doc.get("buildings", []) if isinstance(doc, dict) else []
    return [s for s in steps if isinstance(s, dict) and s.get("Data") not in own]


def outputs(out):
    tables = load_tables()
    files = {}
    for (name, size, dig, design) in BUILDINGS:
        building = Plan(name, size, dig, design, tables)
        files[out / "Buildings" / f"{name}.json"] = building.text()
        files[out / "icons" / f"{name}.json"] = json.dumps(building.icon(), indent=1) + "\n"
    for group, steps in PROGRESSIONS.items():
        path = out / "progressions" / f"{group}.json"
        doc = {"name": group, "buildings": progression_steps(steps) + kept_steps(path)}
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
    def design(g):
        walls_of(g, rect(0, 0, w - 1, d - 1), 1, walls, material("cobble"), material("plank"), material("glass"),
                 step=3, doors={(w // 2, 0)})
        hip(g, rect(0, 0, w - 1, d - 1), walls + 1, "tile")
        for (key, (mat, turn)) in list(g.cells.items()):
            if key[2] > walls + roof:
                del g.cells[key]

    return Plan(f"site {size}", (w, d), dig, design, load_tables()).text()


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
