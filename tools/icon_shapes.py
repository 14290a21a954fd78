"""The shapes of blocks in the world map's icons: each block as a few flat faces in its cell, in
the icon's own axes (a along x, b towards the front, c up, each 0 to 1 across the cell), turned
as the block is. A roof slope is a wedge, a spire a tall point, a post a thin column; blocks
with no shape of their own here are cubes.
"""


def box(a0, a1, b0, b1, c0, c1):
    p = [(a, b, c) for c in (c0, c1) for b in (b0, b1) for a in (a0, a1)]
    return [[p[0], p[1], p[3], p[2]], [p[4], p[5], p[7], p[6]], [p[0], p[1], p[5], p[4]],
            [p[2], p[3], p[7], p[6]], [p[0], p[2], p[6], p[4]], [p[1], p[3], p[7], p[5]]]


def pyramid(tip):
    a, b, c, d = (0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0)
    return [[a, b, c, d], [a, b, tip], [b, c, tip], [c, d, tip], [d, a, tip]]


# Unturned, a slope falls towards the front (+b), the front of the building.
SHAPES = {
    "slope": [[(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0)], [(0, 0, 0), (1, 0, 0), (1, 0, 1), (0, 0, 1)],
              [(0, 0, 1), (1, 0, 1), (1, 1, 0), (0, 1, 0)], [(0, 0, 0), (0, 0, 1), (0, 1, 0)],
              [(1, 0, 0), (1, 0, 1), (1, 1, 0)]],
    # Falls towards the front and the left (-a), its tip over the back right corner.
    "slope corner": pyramid((1, 0, 1)),
    "ridge": [[(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0)], [(0, 0, 0), (1, 0, 0), (1, 0.5, 0.5), (0, 0.5, 0.5)],
              [(0, 1, 0), (1, 1, 0), (1, 0.5, 0.5), (0, 0.5, 0.5)], [(0, 0, 0), (0, 1, 0), (0, 0.5, 0.5)],
              [(1, 0, 0), (1, 1, 0), (1, 0.5, 0.5)]],
    "spire": pyramid((0.5, 0.5, 2)),
    "step": box(0, 1, 0, 1, 0, 0.5),
    "post": box(0.35, 0.65, 0.35, 0.65, 0, 1),
    "beam": box(0, 1, 0.35, 0.65, 0.35, 0.65),
    "chimney": box(0.2, 0.8, 0.2, 0.8, 0, 1),
    "fence": box(0, 1, 0.45, 0.55, 0, 0.6),
    "flowers": box(0.05, 0.95, 0.25, 0.75, 0, 0.55),
    "awning": box(0, 1, 0, 1, 0.5, 0.8),
    "balcony": box(0, 1, 0, 1, 0, 0.5),
    "sail": box(0, 1, 0.45, 0.55, 0, 1),
}
CUBE = box(0, 1, 0, 1, 0, 1)


def turned(point, rotation):
    """A point of the unturned shape in a block turned by rotation degrees (0 faces the front,
    90 the left, 180 the back, 270 the right)."""
    a, b, c = point
    turn = round(rotation / 90) % 4
    return [(a, b, c), (1 - b, a, c), (1 - a, 1 - b, c), (b, 1 - a, c)][turn]


def faces(mesh, rotation):
    return [[turned(p, rotation) for p in face] for face in SHAPES.get(mesh, CUBE)]
