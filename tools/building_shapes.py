"""The pieces the content tool builds its buildings from: a grid of cells and the shapes laid
into it (walls with doors and windows, gable and hip roofs, round towers and their cones,
spires, chimneys, arcades, fences, steps, flower boxes, awnings and balconies).

A cell holds a material and a turn. A material is a block template's name and, where it
differs from the template's, a colour: ("slope", "#4D5866") is a slate roof slope. A block
turned 0 faces the front (y = 0, where the door is), 180 the back, 90 the left side (x = 0) and
270 the right: a slope falls towards the side it faces, an awning hangs out towards it.
"""

FRONT, BACK, LEFT, RIGHT = "front", "back", "left", "right"
FACING = {FRONT: 0, BACK: 180, LEFT: 90, RIGHT: 270}
STEP_TO = {FRONT: (0, -1), BACK: (0, 1), LEFT: (-1, 0), RIGHT: (1, 0)}
# A hip's corner piece falls towards two sides; its turn is the one that faces the first.
CORNER = {frozenset((FRONT, LEFT)): 0, frozenset((FRONT, RIGHT)): 270, frozenset((BACK, RIGHT)): 180,
          frozenset((BACK, LEFT)): 90}

# Roof coverings: the colour their slopes, corners and ridges take, and the cube under them.
ROOFS = {
    "tile": ("#8C3B2E", "roof tile"),
    "slate": ("#4D5866", "cobble"),
    "thatch": ("#B48E3E", "thatch"),
    "shingle": ("#6E4B2E", "plank"),
    "copper": ("#4F9A86", "cobble"),
}


def material(template, colour=None):
    return (template, colour)


def roof_part(covering, part):
    colour, cube = ROOFS[covering]
    return material(cube if part == "cube" else part, colour)


class Grid:
    """The building above its base: cells[(x, y, z)] = (material, turn) for z >= 1."""

    def __init__(self, w, d):
        self.w, self.d = w, d
        self.cells = {}

    def inside(self, x, y):
        return 0 <= x < self.w and 0 <= y < self.d

    def put(self, x, y, z, mat, turn=0):
        if self.inside(x, y) and z >= 1:
            self.cells[(x, y, z)] = (mat, turn)

    def clear(self, x, y, z):
        self.cells.pop((x, y, z), None)

    def has(self, x, y, z):
        return (x, y, z) in self.cells

    def height(self):
        return max((z for (_, _, z) in self.cells), default=0)


# --- footprints: sets of (x, y) --------------------------------------------------------------

def rect(x0, y0, x1, y1):
    return {(x, y) for x in range(x0, x1 + 1) for y in range(y0, y1 + 1)}


def disc(cx, cy, radius):
    """The cells whose middles lie within radius of (cx, cy) (a half cell for even widths): an
    octagon more than a diamond, its corners cut by about a third of the side."""
    r = int(radius) + 2
    return {(x, y) for x in range(int(cx) - r, int(cx) + r + 2) for y in range(int(cy) - r, int(cy) + r + 2)
            if (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius + radius}


def outside(cells, x, y):
    """The sides of a cell that look out of the footprint."""
    return {side for side, (dx, dy) in STEP_TO.items() if (x + dx, y + dy) not in cells}


def bounds(cells):
    """The rectangle round a footprint (a round tower's cap covers it)."""
    xs = [x for (x, _) in cells]
    ys = [y for (_, y) in cells]
    return rect(min(xs), min(ys), max(xs), max(ys))


def rim(cells):
    return {c for c in cells if outside(cells, *c)}


def shrink(cells):
    return cells - rim(cells)


def grow(cells):
    out = set(cells)
    for (x, y) in cells:
        for dx, dy in STEP_TO.values():
            out.add((x + dx, y + dy))
    return out


def facing(sides):
    """The turn of a wall block that looks out of those sides (the first of front, back, left, right)."""
    for side in (FRONT, BACK, LEFT, RIGHT):
        if side in sides:
            return FACING[side]
    return 0


# --- walls -----------------------------------------------------------------------------------

def fill(g, cells, z0, z1, mat):
    for z in range(z0, z1 + 1):
        for (x, y) in cells:
            g.put(x, y, z, mat)


def walls(g, cells, z0, z1, mat, trim=None, window=None, step=2, doors=(), door_height=None, window_rows=None):
    """The ring of a footprint from layer z0 to z1: corners of trim, a window every step cells on
    the window rows (the middle layer of each storey of three), doors at the given (x, y)."""
    ring = rim(cells)
    door_height = door_height or (2 if z1 - z0 >= 3 else 1)
    rows = window_rows if window_rows is not None else [z for z in range(z0, z1 + 1) if (z - z0) % 3 == 1]
    for (x, y) in ring:
        sides = outside(cells, x, y)
        corner = len(sides) >= 2
        turn = facing(sides)
        for z in range(z0, z1 + 1):
            if (x, y) in doors and z < z0 + door_height:
                g.put(x, y, z, material("door"), turn)
            elif corner:
                g.put(x, y, z, trim or mat, turn)
            elif window and z in rows and (x + y) % step == 1:
                g.put(x, y, z, window, turn)
            else:
                g.put(x, y, z, mat, turn)


def band(g, cells, z, mat):
    """One layer of a ring in another material (a string course, a plinth)."""
    for (x, y) in rim(cells):
        g.put(x, y, z, mat, facing(outside(cells, x, y)))


def battlements(g, cells, z, mat):
    """Merlons on every other cell of the ring, half steps between them."""
    for (x, y) in rim(cells):
        if (x + y) % 2 == 0:
            g.put(x, y, z, mat)
        else:
            g.put(x, y, z, material("step", mat[1] or "#A39E93"))


# --- roofs -----------------------------------------------------------------------------------

def hip(g, cells, z, covering, top=None):
    """A roof falling to every side: each layer a ring of slopes with corner pieces where two
    sides meet, ridges where it narrows to one cell. Returns the first layer above it."""
    current = set(cells)
    while current:
        nxt = shrink(current)
        for (x, y) in current:
            sides = outside(current, x, y)
            if not sides:
                continue
            if {FRONT, BACK} <= sides and {LEFT, RIGHT} <= sides:
                # A peak of one cell: a block of the covering caps it.
                g.put(x, y, z, top or roof_part(covering, "cube"), 0)
            elif {FRONT, BACK} <= sides:
                g.put(x, y, z, roof_part(covering, "ridge"), 0)
            elif {LEFT, RIGHT} <= sides:
                g.put(x, y, z, roof_part(covering, "ridge"), 90)
            elif len(sides) == 2:
                g.put(x, y, z, roof_part(covering, "slope corner"), CORNER[frozenset(sides)])
            else:
                g.put(x, y, z, roof_part(covering, "slope"), facing(sides))
        current = nxt
        z += 1
    return z


def gable(g, x0, y0, x1, y1, z, covering, end_wall, along_x=True, over=0, over_ends=0):
    """A roof of two slopes with its ridge along x (or y), closed at both ends by triangles of
    end_wall in the walls' plane; over cells of eaves past the walls, over_ends past the ends.
    Returns the first layer above it."""
    if along_x:
        across = list(range(y0 - over, y1 + over + 1))
        ends = (x0, x1)
        length = range(x0 - over_ends, x1 + over_ends + 1)
    else:
        across = list(range(x0 - over, x1 + over + 1))
        ends = (y0, y1)
        length = range(y0 - over_ends, y1 + over_ends + 1)
    low_turn, high_turn, ridge_turn = (0, 180, 0) if along_x else (90, 270, 90)
    n = len(across)
    r = 0
    while r <= n - 1 - r:
        lo, hi = across[r], across[n - 1 - r]
        for a in length:
            at = (lambda b: (a, b)) if along_x else (lambda b: (b, a))
            if lo == hi:
                g.put(*at(lo), z + r, roof_part(covering, "ridge"), ridge_turn)
            else:
                g.put(*at(lo), z + r, roof_part(covering, "slope"), low_turn)
                g.put(*at(hi), z + r, roof_part(covering, "slope"), high_turn)
        for e in ends:
            for b in range(lo + 1, hi):
                at = (e, b) if along_x else (b, e)
                g.put(*at, z + r, end_wall, FACING[LEFT] if along_x else FACING[FRONT])
        r += 1
    return z + r


def spire(g, x, y, z, covering="slate"):
    """A steep point two layers high (the cell above it stays empty)."""
    g.put(x, y, z, material("spire", ROOFS[covering][0]))
    return z + 2


def chimney(g, x, y, z0, z1, mat=None):
    """A stack from z0 up to a pot at z1; it replaces the roof where it passes through."""
    mat = mat or material("brick")
    for z in range(z0, z1):
        g.put(x, y, z, mat)
    g.put(x, y, z1, material("chimney", mat[1]))


# --- fittings --------------------------------------------------------------------------------

def line(g, cells, z, mat, turn=0):
    for (x, y) in cells:
        g.put(x, y, z, mat, turn)


def fence(g, cells, gaps=()):
    """A fence round the rim of a yard, with gaps (a gate) at the given cells."""
    for (x, y) in rim(cells):
        if (x, y) in gaps or g.has(x, y, 1):
            continue
        sides = outside(cells, x, y)
        turn = 90 if (LEFT in sides or RIGHT in sides) and not (FRONT in sides or BACK in sides) else 0
        g.put(x, y, 1, material("fence"), turn)


def arcade(g, cells, z, mat=None, storeys=1):
    """Arches round a footprint's ring, piers at the corners."""
    mat = mat or material("arch")
    for (x, y) in rim(cells):
        sides = outside(cells, x, y)
        for k in range(storeys):
            if len(sides) >= 2:
                g.put(x, y, z + k, material("cobble", mat[1]))
            else:
                g.put(x, y, z + k, mat, facing(sides))


def porch_step(g, x, y, side=FRONT):
    """A half step before a door."""
    g.put(x, y, 1, material("step"), FACING[side])
