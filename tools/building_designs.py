"""The shipped buildings, each drawn with the shapes of building_shapes.py: one function per
building that lays its blocks into the grid above the base. BUILDINGS lists them with their
file name, footprint and mound depth, smallest first.
"""

from building_shapes import (BACK, FRONT, LEFT, RIGHT, arcade, band, battlements, chimney, disc, fence, fill,
                             gable, grow, hip, bounds, line, material, porch_step, rect, rim, spire, walls)

M = material
PLANK, DARK_PLANK, RED_PLANK = M("plank"), M("plank", "#7A5532"), M("plank", "#9E3B2C")
BRICK, COBBLE, PLASTER, SANDSTONE = M("brick"), M("cobble"), M("plaster"), M("sandstone")
WHITE = M("plaster", "#F7F3EA")
GREY_STONE = M("cobble", "#8A867E")
TIMBER, SHUTTER, GLASS = M("timber frame"), M("shutter window"), M("glass")
LANTERN = M("glass", "#FFE07AD0")
POST, BEAM = M("post"), M("beam")
FLOWERS, FENCE = M("flowers"), M("fence")


def yard_front(g, xs, door_x, y=0, flowers=True):
    """The row before the front wall: a step at the door, flower boxes either side."""
    porch_step(g, door_x, y)
    if flowers:
        for x in xs:
            if x != door_x and not g.has(x, y, 1):
                g.put(x, y, 1, FLOWERS)


def cottage(g):
    # Woodcutter's cottage: plank walls, a thatched gable and a chimney at the end.
    walls(g, rect(0, 1, 3, 3), 1, 4, PLANK, DARK_PLANK, GLASS, doors={(1, 1)}, window_rows=[2, 3])
    gable(g, 0, 1, 3, 3, 5, "thatch", PLANK)
    chimney(g, 3, 3, 5, 6, COBBLE)
    yard_front(g, [0, 3], 1)


def shed(g):
    # Garden shed: low red planks under a shingle gable, a fenced front.
    walls(g, rect(0, 1, 4, 3), 1, 3, RED_PLANK, DARK_PLANK, GLASS, step=3, doors={(2, 1)}, window_rows=[2])
    gable(g, 0, 1, 4, 3, 4, "shingle", RED_PLANK)
    line(g, [(0, 0), (1, 0), (3, 0), (4, 0)], 1, FENCE)
    porch_step(g, 2, 0)


def hipcottage(g):
    # Fisher's cottage: whitewashed walls with shutters under a hipped slate roof.
    walls(g, rect(0, 1, 5, 4), 1, 3, WHITE, COBBLE, SHUTTER, doors={(2, 1)})
    hip(g, rect(0, 1, 5, 4), 4, "slate")
    chimney(g, 4, 3, 4, 6)
    yard_front(g, [0, 1, 4, 5], 2)


def farmhouse(g):
    # Farmhouse: a stone ground floor, timber-framed upper floor, a tiled gable and two chimneys.
    body = rect(0, 1, 6, 4)
    walls(g, body, 1, 3, COBBLE, COBBLE, SHUTTER, doors={(3, 1)})
    walls(g, body, 4, 6, TIMBER, DARK_PLANK, GLASS, window_rows=[5])
    top = gable(g, 0, 1, 6, 4, 7, "tile", TIMBER)
    chimney(g, 0, 3, 7, top)
    chimney(g, 6, 2, 7, top)
    g.put(0, 0, 1, M("thatch"))  # a haystack
    yard_front(g, [1, 5, 6], 3)
    line(g, [(2, 0), (4, 0)], 1, FENCE)


def bakery(g):
    # Village bakery: brick, a striped awning over the shop front, a tall oven chimney.
    body = rect(0, 1, 5, 5)
    walls(g, body, 1, 4, BRICK, COBBLE, GLASS, doors={(2, 1)})
    line(g, [(x, 1) for x in (1, 3, 4)], 2, GLASS)
    line(g, [(x, 0) for x in range(0, 6)], 3, M("awning"))
    top = gable(g, 0, 1, 5, 5, 5, "tile", BRICK)
    chimney(g, 4, 4, 5, top + 1)
    porch_step(g, 2, 0)
    g.put(0, 0, 1, FLOWERS)
    g.put(5, 0, 1, FLOWERS)


def barn(g):
    # Red barn: tall plank walls, big doors and a steep shingle gable along its depth.
    body = rect(0, 0, 5, 6)
    walls(g, body, 1, 4, RED_PLANK, M("plank", "#F1E9D8"), None, doors={(2, 0), (3, 0)}, door_height=3)
    line(g, [(0, y) for y in (2, 4)] + [(5, y) for y in (2, 4)], 3, GLASS)
    line(g, [(2, 0), (3, 0)], 4, M("plank", "#F1E9D8"))
    gable(g, 0, 0, 5, 6, 5, "shingle", RED_PLANK, along_x=False)
    g.put(3, 0, 6, M("shutter window", "#9E3B2C"))


def longhouse(g):
    # Thatched longhouse: low cobble walls, a deep thatch whose eaves hang over the walls.
    body = rect(1, 1, 6, 4)
    walls(g, body, 1, 3, COBBLE, DARK_PLANK, SHUTTER, doors={(3, 1)})
    gable(g, 1, 1, 6, 4, 4, "thatch", PLASTER, over=1)
    chimney(g, 5, 3, 5, 7, COBBLE)
    yard_front(g, [0, 1, 2, 5, 6, 7], 3, y=0)
    line(g, [(0, y) for y in (2, 3, 4, 5)], 1, FENCE, 90)


def townhouse(g):
    # Town house: two brick storeys with a balcony, a slate gable and chimneys at both ends.
    body = rect(0, 1, 5, 6)
    walls(g, body, 1, 6, BRICK, SANDSTONE, SHUTTER, doors={(2, 1)})
    band(g, body, 4, SANDSTONE)
    line(g, [(x, 0) for x in (1, 2, 3, 4)], 5, M("balcony"))
    line(g, [(x, 1) for x in (2, 3)], 5, M("door"))
    top = gable(g, 0, 1, 5, 6, 7, "slate", BRICK)
    chimney(g, 0, 3, 7, top)
    chimney(g, 5, 4, 7, top)
    porch_step(g, 2, 0)


def watertower(g):
    # Water tower: a round plank tank on four legs, a cone of slate and a ladder post.
    for (x, y) in [(1, 1), (1, 5), (5, 1), (5, 5)]:
        for z in range(1, 6):
            g.put(x, y, z, POST)
    for z in (2, 4):
        line(g, [(x, 1) for x in (2, 3, 4)] + [(x, 5) for x in (2, 3, 4)], z, BEAM)
        line(g, [(1, y) for y in (2, 3, 4)] + [(5, y) for y in (2, 3, 4)], z, BEAM, 90)
    tank = disc(3, 3, 3)
    fill(g, tank, 6, 6, DARK_PLANK)
    walls(g, tank, 7, 9, PLANK, PLANK, None)
    band(g, tank, 8, DARK_PLANK)
    top = hip(g, bounds(tank), 10, "slate")
    spire(g, 3, 3, top)


def chapel(g):
    # Hill chapel: a stone nave under a tile roof, a tower at the front with a tall spire.
    nave = rect(0, 3, 6, 10)
    walls(g, nave, 1, 5, COBBLE, SANDSTONE, GLASS, step=2)
    gable(g, 0, 3, 6, 10, 6, "tile", COBBLE, along_x=False)
    tower = rect(2, 1, 4, 3)
    walls(g, tower, 1, 10, COBBLE, SANDSTONE, M("arch"), step=2, doors={(3, 1)}, window_rows=[8])
    top = hip(g, tower, 11, "slate")
    spire(g, 3, 2, top - 1)
    g.put(3, 0, 1, M("step"))
    line(g, [(1, 0), (5, 0)], 1, FLOWERS)


def tower(g):
    # Watch tower: a tall stone keep with a plinth, battlements and a pyramid roof inside them.
    body = rect(1, 1, 5, 5)
    walls(g, body, 1, 12, COBBLE, GREY_STONE, M("shutter window", "#A39E93"), step=2, doors={(3, 1)},
          window_rows=[5, 9])
    band(g, body, 1, GREY_STONE)
    band(g, body, 12, GREY_STONE)
    line(g, [(x, 0) for x in (1, 2, 3, 4, 5)], 12, M("balcony", "#6E5B48"))
    battlements(g, grow(body) - {(0, 0), (0, 6), (6, 0), (6, 6)} - rect(1, 0, 5, 0), 13, COBBLE)
    hip(g, rect(2, 2, 4, 4), 13, "tile")
    porch_step(g, 3, 0)


def windmill(g):
    # Windmill: a round white tower tapering to a cap, four sails on a hub at the front.
    fill(g, disc(4, 4, 3), 1, 1, GREY_STONE)
    walls(g, disc(4, 4, 3), 2, 6, WHITE, WHITE, GLASS, doors={(4, 1)})
    walls(g, disc(4, 4, 2), 7, 11, WHITE, WHITE, GLASS, step=3)
    top = gable(g, 2, 2, 6, 6, 12, "shingle", DARK_PLANK)
    hub = (4, 1, 10)
    g.put(4, 1, 9, BEAM, 90)
    for k in range(1, 4):
        g.put(4, 1, 10 + k, M("sail"))
        g.put(4, 1, 10 - k, M("sail"))
        g.put(4 - k, 1, 10, M("sail"))
        g.put(4 + k, 1, 10, M("sail"))
    g.put(hub[0], hub[1], hub[2], M("post", "#5C3A1E"))
    g.put(4, 0, 1, M("step"))


def inn(g):
    # Coaching inn: a stone ground floor, a jettied timber floor with a balcony, a hipped roof.
    body = rect(0, 1, 7, 6)
    walls(g, body, 1, 3, COBBLE, COBBLE, SHUTTER, doors={(3, 1), (4, 1)})
    walls(g, body, 4, 7, TIMBER, DARK_PLANK, GLASS, window_rows=[5])
    line(g, [(x, 0) for x in (1, 2, 5, 6)], 3, M("awning", "#2F6B4F"))
    line(g, [(x, 0) for x in (2, 3, 4, 5)], 6, M("balcony"))
    top = hip(g, body, 8, "tile")
    chimney(g, 1, 4, 8, top)
    chimney(g, 6, 3, 8, top)
    porch_step(g, 3, 0)
    porch_step(g, 4, 0)
    g.put(0, 0, 1, FLOWERS)
    g.put(7, 0, 1, FLOWERS)


def markethall(g):
    # Market hall: an open ground floor of arches on every side, a timber hall above, a hipped
    # tile roof with a little bell turret.
    body = rect(0, 0, 8, 6)
    arcade(g, body, 1, storeys=2)
    band(g, body, 3, SANDSTONE)
    walls(g, body, 4, 6, TIMBER, DARK_PLANK, GLASS, window_rows=[5])
    top = hip(g, body, 7, "tile")
    turret = rect(4, 3, 4, 3)
    for z in range(top - 1, top + 1):
        g.put(4, 3, z, M("post"))
    spire(g, 4, 3, top + 1, "copper")


def lighthouse(g):
    # Lighthouse: a round tower in red and white bands, a gallery, the lantern room and its cap.
    base = disc(3.5, 3.5, 3)
    walls(g, base, 1, 2, GREY_STONE, GREY_STONE, None, doors={(3, 1)})
    for z in range(3, 17):
        shaft = disc(3.5, 3.5, 2.6 if z < 11 else 2)
        walls(g, shaft, z, z, WHITE if (z // 3) % 2 else M("brick", "#C23B2E"), None, GLASS, step=4,
              window_rows=[6, 12])
    fill(g, rect(1, 1, 6, 6) - rect(1, 1, 1, 1) - rect(6, 6, 6, 6) - rect(1, 6, 1, 6) - rect(6, 1, 6, 1), 17, 17,
         DARK_PLANK)
    line(g, [(x, 1) for x in (2, 3, 4, 5)], 18, M("balcony", "#30343A"))
    walls(g, rect(2, 2, 5, 5), 18, 19, LANTERN, M("post", "#30343A"), None)
    top = hip(g, rect(2, 2, 5, 5), 20, "copper")
    g.put(3, 0, 1, M("step"))
    g.put(4, 0, 1, M("step"))


def crane(g):
    # Harbour crane: a timber tower on a stone quay, a cab on top, a long jib and a hanging crate.
    fill(g, rect(0, 0, 8, 7), 1, 1, GREY_STONE)
    legs = [(1, 2), (1, 5), (4, 2), (4, 5)]
    for (x, y) in legs:
        for z in range(2, 12):
            g.put(x, y, z, POST)
    for z in (4, 7, 10):
        line(g, [(x, 2) for x in (2, 3)] + [(x, 5) for x in (2, 3)], z, BEAM)
        line(g, [(1, y) for y in (3, 4)] + [(4, y) for y in (3, 4)], z, BEAM, 90)
    cab = rect(0, 2, 4, 5)
    fill(g, cab, 12, 12, DARK_PLANK)
    walls(g, cab, 13, 14, PLANK, DARK_PLANK, GLASS, window_rows=[14], doors={(2, 2)})
    gable(g, 0, 2, 4, 5, 15, "shingle", PLANK, along_x=False)
    # The jib: two beams out over the water from the cab's floor, a stay above, the rope and a crate.
    for x in range(5, 12):
        g.put(x, 3, 13, BEAM)
        g.put(x, 4, 13, BEAM)
    for x in range(5, 9):
        g.put(x, 3, 15, BEAM)
    g.put(9, 3, 14, POST)
    for z in range(7, 13):
        g.put(11, 3, z, M("post", "#3A3A3A"))
    fill(g, rect(10, 3, 11, 4), 6, 6, M("plank", "#B07A3A"))
    line(g, [(x, 0) for x in range(9)], 2, FENCE)
    g.put(6, 6, 2, M("plank", "#B07A3A"))
    g.put(7, 6, 2, M("plank", "#8E6A3A"))
    g.put(6, 5, 2, M("plank", "#9A6A3A"))


def manor(g):
    # Brick manor: two storeys, a sandstone string course, a columned porch with a balcony on
    # it, a hipped slate roof and chimneys at both ends, a fenced garden before it.
    body = rect(0, 2, 9, 8)
    walls(g, body, 1, 6, BRICK, SANDSTONE, SHUTTER, doors={(4, 2), (5, 2)})
    band(g, body, 4, SANDSTONE)
    for x in (3, 6):
        for z in (1, 2, 3):
            g.put(x, 1, z, M("post", "#EFE6D2"))
    line(g, [(x, 1) for x in (3, 4, 5, 6)], 4, M("balcony", "#EFE6D2"))
    line(g, [(x, 2) for x in (4, 5)], 5, M("door"))
    top = hip(g, body, 7, "slate")
    chimney(g, 1, 5, 7, top)
    chimney(g, 8, 5, 7, top)
    porch_step(g, 4, 1)
    porch_step(g, 5, 1)
    fence(g, rect(0, 0, 9, 1), gaps={(4, 0), (5, 0), (3, 1), (6, 1), (4, 1), (5, 1)})
    line(g, [(x, 1) for x in (1, 2, 7, 8)], 1, FLOWERS)


def bridgehouse(g):
    # Bridge house: a stone bridge of three arches with a house built on it, steps at both ends.
    span = rect(2, 1, 9, 5)
    for x in range(2, 10):
        for y in (1, 5):
            g.put(x, y, 1, M("arch") if x % 3 != 2 else GREY_STONE, 0 if y == 1 else 180)
            g.put(x, y, 2, M("arch") if x % 3 != 2 else GREY_STONE, 0 if y == 1 else 180)
        for y in (2, 3, 4):
            if x % 3 == 2:
                g.put(x, y, 1, GREY_STONE)
                g.put(x, y, 2, GREY_STONE)
    fill(g, span, 3, 3, GREY_STONE)
    for x, zs in ((0, (1,)), (1, (1, 2)), (10, (1, 2)), (11, (1,))):
        for y in (2, 3, 4):
            for z in zs:
                g.put(x, y, z, GREY_STONE)
            g.put(x, y, max(zs) + 1, M("step", "#8A867E"), 90 if x < 5 else 270)
    line(g, [(x, 1) for x in range(2, 10)], 4, FENCE)
    house = rect(3, 2, 8, 5)
    walls(g, house, 4, 6, PLASTER, DARK_PLANK, SHUTTER, doors={(5, 2)})
    walls(g, house, 7, 8, TIMBER, DARK_PLANK, GLASS, window_rows=[8])
    top = gable(g, 3, 2, 8, 5, 9, "tile", TIMBER)
    chimney(g, 7, 4, 9, top)


def clocktower(g):
    # Clock tower: a tall sandstone shaft with a clock on every side, a belfry of arches and a spire.
    body = rect(2, 2, 6, 6)
    walls(g, body, 1, 16, SANDSTONE, GREY_STONE, GLASS, step=2, doors={(4, 2)}, window_rows=[5, 9, 13])
    band(g, body, 1, GREY_STONE)
    band(g, body, 10, GREY_STONE)
    for (x, y, t) in ((4, 2, 0), (4, 6, 180), (2, 4, 90), (6, 4, 270)):
        g.put(x, y, 14, M("clock"), t)
    band(g, body, 17, GREY_STONE)
    arcade(g, body, 18, storeys=2)
    top = hip(g, grow(body) & rect(1, 1, 7, 7), 20, "slate")
    spire(g, 4, 4, top - 1)
    porch_step(g, 4, 1)
    line(g, [(x, 1) for x in (2, 3, 5, 6)], 1, FLOWERS)


def greathall(g):
    # Great hall: a long stone hall with timber gables, buttresses, a huge thatch and chimneys.
    body = rect(1, 1, 10, 8)
    walls(g, body, 1, 5, COBBLE, GREY_STONE, GLASS, step=3, doors={(5, 1), (6, 1)})
    for x in (2, 8):
        for z in (1, 2, 3):
            g.put(x, 0, z, GREY_STONE)
    top = gable(g, 1, 1, 10, 8, 6, "thatch", TIMBER, over=1)
    chimney(g, 3, 7, 6, top)
    chimney(g, 8, 7, 6, top)
    porch_step(g, 5, 0)
    porch_step(g, 6, 0)
    line(g, [(x, 0) for x in (0, 3, 4, 7, 9, 11)], 1, FLOWERS)


def gatehouse(g):
    # Castle gatehouse: two round towers either side of an arched gate with its portcullis, a
    # wall walk with battlements and pointed roofs on the towers.
    dark = M("glass", "#2A2D33FF")
    for cx in (2, 12):
        t = disc(cx, 4, 2)
        walls(g, t, 1, 12, GREY_STONE, GREY_STONE, dark, step=3, window_rows=[5, 9])
        battlements(g, t, 13, GREY_STONE)
        top = hip(g, bounds(shrink_once(t)), 13, "slate")
        spire(g, cx, 4, top - 1)
    gate = rect(5, 2, 9, 6)
    walls(g, gate, 1, 9, COBBLE, COBBLE, dark, step=2, window_rows=[6])
    for y, turn in ((2, 0), (6, 180)):
        for x in (6, 7, 8):
            g.put(x, y, 1, M("fence", "#33302C"))
            g.put(x, y, 2, M("fence", "#33302C"))
            g.put(x, y, 3, M("arch"), turn)
    for y in (3, 4, 5):
        for x in (6, 7, 8):
            g.put(x, y, 1, M("step", "#8A867E"))
    battlements(g, gate, 10, COBBLE)
    line(g, [(x, 1) for x in (6, 7, 8)], 1, M("step", "#8A867E"))
    line(g, [(x, 7) for x in (6, 7, 8)], 1, M("step", "#8A867E"))
    line(g, [(x, 1) for x in (5, 9)], 8, M("awning", "#2F4F8C"))


def townhall(g):
    # Town hall: a sandstone front with an arcade below and balconies above, a slate hip, and a
    # clock turret with a spire over the middle.
    body = rect(0, 1, 12, 9)
    arcade(g, rect(0, 1, 12, 1) | rect(0, 1, 0, 2) | rect(12, 1, 12, 2), 1, storeys=1)
    walls(g, body, 1, 7, SANDSTONE, GREY_STONE, SHUTTER, doors={(6, 1)}, window_rows=[5])
    line(g, [(x, 1) for x in range(1, 12)], 2, SANDSTONE)
    band(g, body, 3, GREY_STONE)
    line(g, [(x, 0) for x in (2, 3, 4, 8, 9, 10)], 4, M("balcony", "#EFE6D2"))
    line(g, [(x, 1) for x in (3, 9)], 5, M("door"))
    band(g, body, 8, GREY_STONE)
    top = hip(g, body, 9, "slate")
    turret = rect(5, 4, 7, 6)
    walls(g, turret, 9, top + 2, SANDSTONE, GREY_STONE, None)
    g.put(6, 4, top, M("clock"), 0)
    g.put(6, 6, top, M("clock"), 180)
    t2 = hip(g, turret, top + 3, "copper")
    spire(g, 6, 5, t2 - 1, "copper")
    line(g, [(x, 0) for x in (5, 6, 7)], 1, M("step"))
    line(g, [(x, 0) for x in (0, 1, 11, 12)], 1, FLOWERS)


def cathedral(g):
    # Cathedral: a long nave with aisles, two west towers with spires and a round window front.
    nave = rect(4, 4, 11, 15)
    walls(g, nave, 1, 9, SANDSTONE, GREY_STONE, GLASS, step=2, window_rows=[4, 7])
    for side in (rect(1, 5, 3, 15), rect(12, 5, 14, 15)):
        walls(g, side, 1, 4, SANDSTONE, GREY_STONE, GLASS, step=2)
    gable(g, 1, 5, 3, 15, 5, "slate", SANDSTONE, along_x=False)
    gable(g, 12, 5, 14, 15, 5, "slate", SANDSTONE, along_x=False)
    gable(g, 4, 4, 11, 15, 10, "slate", SANDSTONE, along_x=False)
    for x0 in (1, 11):
        t = rect(x0, 1, x0 + 3, 4)
        walls(g, t, 1, 16, SANDSTONE, GREY_STONE, M("arch"), step=2, window_rows=[10, 14])
        top = hip(g, t, 17, "slate")
        spire(g, x0 + 1, 2, top - 1)
        spire(g, x0 + 2, 3, top - 1)
    walls(g, rect(5, 1, 10, 3), 1, 9, SANDSTONE, GREY_STONE, M("glass", "#C9A0D8B4"), step=2, doors={(7, 1), (8, 1)},
          window_rows=[5, 6])
    gable(g, 5, 1, 10, 3, 10, "slate", SANDSTONE, along_x=False)
    line(g, [(x, 0) for x in range(5, 11)], 1, M("step"))


def castle(g):
    # Castle keep: a square curtain wall with corner towers, a great keep inside with its own
    # turrets and a gate in the front wall.
    court = rect(1, 1, 16, 16)
    walls(g, court, 1, 7, GREY_STONE, GREY_STONE, None)
    battlements(g, court, 8, GREY_STONE)
    for (cx, cy) in ((2, 2), (15, 2), (2, 15), (15, 15)):
        t = disc(cx, cy, 2)
        walls(g, t, 1, 11, COBBLE, COBBLE, M("glass", "#2A2D33FF"), step=3, window_rows=[6, 9])
        battlements(g, t, 12, COBBLE)
        spire(g, cx, cy, hip(g, bounds(shrink_once(t)), 12, "slate") - 1)
    for z in (1, 2, 3):
        for x in (8, 9):
            g.clear(x, 1, z)
    line(g, [(8, 1), (9, 1)], 1, M("step", "#8A867E"))
    line(g, [(8, 1), (9, 1)], 4, M("arch"))
    keep = rect(5, 6, 12, 13)
    walls(g, keep, 1, 18, COBBLE, GREY_STONE, M("shutter window", "#A39E93"), step=2, doors={(8, 6), (9, 6)},
          window_rows=[5, 9, 13, 17])
    band(g, keep, 10, GREY_STONE)
    battlements(g, keep, 19, GREY_STONE)
    hip(g, rect(7, 8, 10, 11), 19, "slate")
    for (x, y) in ((5, 6), (12, 6), (5, 13), (12, 13)):
        for z in (19, 20, 21):
            g.put(x, y, z, GREY_STONE)
        spire(g, x, y, 22)
    line(g, [(x, 5) for x in (6, 7, 10, 11)], 1, FLOWERS)


def shrink_once(cells):
    return cells - rim(cells)


# (file name, footprint, mound depth, design)
BUILDINGS = [
    ("cottage", (4, 4), 2, cottage),
    ("shed", (5, 4), 2, shed),
    ("hipcottage", (6, 5), 2, hipcottage),
    ("bakery", (6, 6), 3, bakery),
    ("barn", (6, 7), 3, barn),
    ("farmhouse", (7, 5), 3, farmhouse),
    ("longhouse", (8, 6), 3, longhouse),
    ("townhouse", (6, 7), 3, townhouse),
    ("watertower", (7, 7), 3, watertower),
    ("windmill", (9, 8), 3, windmill),
    ("tower", (7, 7), 4, tower),
    ("inn", (8, 7), 4, inn),
    ("chapel", (7, 11), 4, chapel),
    ("markethall", (9, 7), 4, markethall),
    ("lighthouse", (8, 8), 4, lighthouse),
    ("crane", (12, 8), 4, crane),
    ("manor", (10, 9), 4, manor),
    ("bridgehouse", (12, 7), 5, bridgehouse),
    ("clocktower", (9, 9), 5, clocktower),
    ("greathall", (12, 10), 5, greathall),
    ("gatehouse", (15, 9), 5, gatehouse),
    ("townhall", (13, 10), 6, townhall),
    ("cathedral", (16, 16), 6, cathedral),
    ("castle", (18, 18), 7, castle),
]
