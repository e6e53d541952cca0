#!/usr/bin/env python3
"""Draws the report generator's own icons and packs each strip as a gzip'd 24-bit BMP.

Run from this folder with python3 (standard library only): it rewrites DesgnButtons.bmp.gz,
PreviewButtons.bmp.gz, ObjectButtons.bmp.gz and WizardButtons.bmp.gz, which the build compiles
into the library. Each cell's bottom-left pixel is the magenta background, the colour the image
lists leave out. The designer strip holds pairs: an icon, then its greyed, disabled look.
"""
import gzip
import struct

BACK = (255, 0, 255)
INK = (40, 40, 40)
PAPER = (250, 250, 245)
BLUE = (40, 90, 200)
GREEN = (40, 150, 60)
RED = (200, 50, 40)
YELLOW = (230, 190, 40)
GREY = (150, 150, 150)


class Cell:
    def __init__(self, size):
        self.size = size
        self.px = [[BACK] * size for _ in range(size)]

    def put(self, x, y, c):
        if 0 <= x < self.size and 0 <= y < self.size:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c, fill=None):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                edge = x in (x0, x1) or y in (y0, y1)
                if edge:
                    self.put(x, y, c)
                elif fill:
                    self.put(x, y, fill)

    def line(self, x0, y0, x1, y1, c):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.put(x0, y0, c)
            if (x0, y0) == (x1, y1):
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def circle(self, cx, cy, r, c, fill=None):
        for y in range(cy - r, cy + r + 1):
            for x in range(cx - r, cx + r + 1):
                d = (x - cx) ** 2 + (y - cy) ** 2
                if r * r - r <= d <= r * r + r:
                    self.put(x, y, c)
                elif fill and d < r * r - r:
                    self.put(x, y, fill)

    def triangle(self, pts, c):
        ys = [p[1] for p in pts]
        for y in range(min(ys), max(ys) + 1):
            xs = []
            for i in range(3):
                (x0, y0), (x1, y1) = pts[i], pts[(i + 1) % 3]
                if y0 != y1 and min(y0, y1) <= y <= max(y0, y1):
                    xs.append(x0 + (y - y0) * (x1 - x0) / (y1 - y0))
            if xs:
                for x in range(round(min(xs)), round(max(xs)) + 1):
                    self.put(x, y, c)


def page(c, s=16):
    c.rect(3, 1, s - 4, s - 2, INK, PAPER)


def lines(c, y0, y1, x0=5, x1=10, color=GREY):
    for y in range(y0, y1 + 1, 2):
        c.line(x0, y, x1, y, color)


def magnifier(c, sign=None):
    c.circle(6, 6, 4, INK, PAPER)
    c.line(9, 9, 14, 14, INK)
    c.line(10, 9, 14, 13, INK)
    if sign:
        c.line(4, 6, 8, 6, BLUE)
        if sign == "+":
            c.line(6, 4, 6, 8, BLUE)


def arrow(c, direction, color=BLUE, bar=False):
    if direction == "left":
        c.triangle([(10, 3), (10, 12), (5, 7)], color)
        if bar:
            c.rect(3, 3, 4, 12, color, color)
    else:
        c.triangle([(5, 3), (5, 12), (10, 7)], color)
        if bar:
            c.rect(11, 3, 12, 12, color, color)


def printer(c):
    c.rect(4, 1, 11, 6, INK, PAPER)
    c.rect(1, 6, 14, 11, INK, GREY)
    c.rect(4, 10, 11, 14, INK, PAPER)
    c.put(12, 8, GREEN)


def folder(c):
    c.rect(1, 4, 6, 6, INK, YELLOW)
    c.rect(1, 6, 14, 13, INK, YELLOW)


def disk(c):
    c.rect(1, 1, 14, 14, INK, BLUE)
    c.rect(4, 1, 11, 6, INK, PAPER)
    c.rect(4, 9, 11, 14, INK, GREY)


def envelope(c):
    c.rect(1, 3, 14, 12, INK, PAPER)
    c.line(1, 3, 7, 8, INK)
    c.line(14, 3, 8, 8, INK)


def grid(c, n=2):
    step = 12 // n
    for i in range(n):
        for j in range(n):
            c.rect(2 + i * step, 2 + j * step, 1 + (i + 1) * step, 1 + (j + 1) * step, INK, PAPER)


def letter(c, shape, color=INK):
    """A 5 x 7 glyph drawn from rows of '#' at (5, 4)."""
    for y, row in enumerate(shape):
        for x, ch in enumerate(row):
            if ch == "#":
                c.put(5 + x, 4 + y, color)


GLYPHS = {
    "A": [" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"],
    "B": ["#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "],
    "I": [" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "],
    "U": ["#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "],
    "P": ["#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "],
    "?": [" ### ", "#   #", "    #", "   # ", "  #  ", "     ", "  #  "],
}


def text_icon(ch, color=INK):
    return lambda c: letter(c, GLYPHS[ch], color)


def make(fn, size=16):
    c = Cell(size)
    fn(c)
    return c


def disabled(cell):
    d = Cell(cell.size)
    for y in range(cell.size):
        for x in range(cell.size):
            p = cell.px[y][x]
            if p != BACK:
                g = (p[0] * 3 + p[1] * 6 + p[2]) // 10
                g = 128 + g // 2
                d.px[y][x] = (g, g, g)
    return d


def align(kind):
    def draw(c):
        for i, y in enumerate(range(3, 13, 3)):
            w = 10 if i % 2 == 0 else 6
            x0 = {"left": 2, "center": 8 - w // 2, "right": 13 - w}[kind]
            c.line(x0, y, x0 + w, y, INK)
    return draw


PREVIEW = [
    folder,                                         # 0 open
    disk,                                           # 1 save
    printer,                                        # 2 print
    lambda c: (page(c), arrow(c, "right", GREEN)),  # 3 export
    magnifier,                                      # 4 find
    lambda c: grid(c, 2),                           # 5 thumbnails
    lambda c: (page(c), lines(c, 4, 12)),           # 6 page
    lambda c: (page(c), c.rect(5, 4, 10, 11, BLUE)),  # 7 page settings
    lambda c: arrow(c, "left", bar=True),           # 8 first
    lambda c: arrow(c, "left"),                     # 9 prior
    lambda c: arrow(c, "right"),                    # 10 next
    lambda c: arrow(c, "right", bar=True),          # 11 last
    lambda c: (c.line(3, 2, 3, 13, INK), [c.line(3, y, 8, y, INK) for y in (4, 8, 12)]),  # 12 outline
    lambda c: c.rect(2, 2, 13, 13, INK),            # 13 frame
    lambda c: (c.line(3, 3, 12, 12, RED), c.line(12, 3, 3, 12, RED)),  # 14 close
    lambda c: magnifier(c, "+"),                    # 15 zoom in
    lambda c: magnifier(c, "-"),                    # 16 zoom out
    lambda c: c.rect(1, 3, 14, 12, INK, PAPER),     # 17 page width
    lambda c: c.rect(4, 1, 11, 14, INK, PAPER),     # 18 whole page
    text_icon("?", BLUE),                           # 19 help
    lambda c: (page(c), c.line(5, 10, 10, 5, INK)),  # 20 design
    lambda c: (c.line(3, 12, 11, 4, INK), c.line(4, 12, 12, 4, YELLOW), c.put(3, 13, INK)),  # 21 edit
    lambda c: ([c.line(1, 1, 4, 1, INK), c.line(1, 1, 1, 4, INK), c.line(14, 14, 11, 14, INK),
                c.line(14, 14, 14, 11, INK), c.line(14, 1, 11, 1, INK), c.line(14, 1, 14, 4, INK),
                c.line(1, 14, 4, 14, INK), c.line(1, 14, 1, 11, INK)]),  # 22 full screen
    envelope,                                       # 23 e-mail
    lambda c: (page(c), letter(c, GLYPHS["P"], RED)),  # 24 PDF
]

def plus(c, color=GREEN):
    c.rect(10, 11, 15, 12, color, color)
    c.rect(12, 9, 13, 14, color, color)


def dialog(c):
    c.rect(1, 2, 14, 13, INK, (210, 210, 210))
    c.rect(1, 2, 14, 4, INK, BLUE)


def stacked(front_on_top):
    """Two overlapping boxes; the blue one is the object moved to the front or to the back."""
    def draw(c):
        behind, ahead = ((2, 2, 10, 10), (5, 5, 13, 13))
        colours = (GREY, BLUE) if front_on_top else (BLUE, GREY)
        c.rect(*behind, INK, colours[0])
        c.rect(*ahead, INK, colours[1])
    return draw


def dots(c, color=INK):
    for y in range(2, 15, 3):
        for x in range(2, 15, 3):
            c.put(x, y, color)


# The designer's actions take the picture of their number here (0-16); the text tool bar's and
# the grid buttons' pictures come after them.
DESIGNER = [
    page, folder, disk, printer,
    lambda c: (page(c), magnifier(c)),
    lambda c: (c.line(4, 2, 11, 12, INK), c.line(11, 2, 4, 12, INK), c.circle(4, 12, 2, INK), c.circle(11, 12, 2, INK)),  # cut
    lambda c: (c.rect(2, 2, 9, 10, INK, PAPER), c.rect(6, 5, 13, 13, INK, PAPER)),  # copy
    lambda c: (c.rect(2, 2, 11, 13, INK, YELLOW), c.rect(6, 6, 13, 14, INK, PAPER)),  # paste
    lambda c: arrow(c, "left", GREEN),              # undo
    lambda c: arrow(c, "right", GREEN),             # redo
    lambda c: (page(c), plus(c)),                   # 10 new page
    lambda c: (dialog(c), plus(c)),                 # 11 new dialog
    lambda c: (page(c), c.line(8, 8, 14, 14, RED), c.line(14, 8, 8, 14, RED),
               c.line(9, 8, 14, 13, RED)),          # 12 delete page
    lambda c: (page(c), c.rect(5, 3, 10, 12, BLUE)),  # 13 page settings: the margins
    stacked(True),                                  # 14 bring to front
    stacked(False),                                 # 15 send to back
    lambda c: (c.rect(1, 1, 7, 7, INK, BLUE), c.rect(8, 8, 14, 14, INK, BLUE)),  # 16 ungroup
    lambda c: (c.line(3, 3, 12, 12, RED), c.line(12, 3, 3, 12, RED)),  # delete
    lambda c: magnifier(c, "+"),
    text_icon("?", BLUE),
    lambda c: (page(c), c.line(8, 4, 8, 11, GREEN), c.line(5, 7, 11, 7, GREEN)),  # new page
    lambda c: c.rect(1, 4, 14, 11, INK, YELLOW),    # band
    lambda c: (c.rect(2, 2, 13, 13, INK, PAPER), c.rect(4, 4, 11, 6, BLUE, BLUE)),  # options
    lambda c: (page(c), text_icon("A", BLUE)(c)),   # text
]

# The object strip by the palette's and the report tree's picture numbers (the object registry's
# image indexes); the cells between them stay blank.
def diamond(c, color=BLUE):
    c.triangle([(8, 2), (2, 8), (14, 8)], color)
    c.triangle([(2, 8), (14, 8), (8, 14)], color)


def arrow_line(start, end):
    def draw(c):
        c.line(2, 13, 13, 2, INK)
        if end:
            c.triangle([(13, 2), (9, 3), (12, 6)], INK)
        if start:
            c.triangle([(2, 13), (6, 12), (3, 9)], INK)
    return draw


OBJECTS = {
    0: lambda c: (c.triangle([(4, 2), (4, 13), (11, 9)], INK), c.line(7, 10, 10, 14, INK)),  # select
    1: lambda c: c.rect(1, 4, 14, 11, INK, YELLOW),  # band button
    2: text_icon("A"),  # memo
    3: lambda c: (c.rect(1, 2, 14, 13, INK, (120, 180, 240)), c.triangle([(2, 12), (7, 6), (12, 12)], GREEN)),
    4: lambda c: (page(c), c.rect(5, 5, 10, 10, BLUE, PAPER)),  # subreport
    5: lambda c: c.line(1, 8, 14, 8, INK),  # line
    6: lambda c: (c.rect(2, 3, 9, 10, INK, BLUE), c.circle(10, 10, 4, INK, YELLOW)),  # draw category
    7: lambda c: c.line(2, 13, 13, 2, INK),  # diagonal line
    8: lambda c: c.rect(2, 4, 13, 11, INK, BLUE),
    9: lambda c: (c.rect(2, 4, 13, 11, INK, BLUE), [c.put(x, y, BACK) for x, y in ((2, 4), (13, 4), (2, 11), (13, 11))]),
    10: lambda c: c.circle(8, 8, 6, INK, BLUE),
    11: lambda c: c.triangle([(8, 2), (2, 13), (14, 13)], BLUE),
    21: lambda c: (c.rect(1, 1, 14, 14, GREY), c.line(4, 8, 11, 8, INK), c.triangle([(9, 5), (9, 11), (12, 8)], INK)),
    23: lambda c: [c.line(x, 3, x, 12, INK) for x in (2, 3, 5, 8, 9, 11, 13)],  # barcode
    24: lambda c: (c.rect(3, 3, 12, 12, INK, PAPER), c.line(5, 8, 7, 10, GREEN), c.line(7, 10, 11, 5, GREEN)),
    27: lambda c: (c.rect(4, 6, 11, 13, INK, (240, 200, 160)), [c.line(x, 2, x, 6, INK) for x in (5, 7, 9, 11)]),  # hand
    28: lambda c: magnifier(c),  # zoom
    29: lambda c: (c.rect(1, 3, 14, 12, INK, PAPER), text_icon("I", BLUE)(c)),  # text edit
    30: lambda c: (c.rect(3, 2, 12, 6, INK, YELLOW), c.line(8, 7, 8, 13, INK)),  # copy format
    31: diamond,
    32: lambda c: (page(c), text_icon("A", BLUE)(c)),  # system memo
    34: lambda c: (page(c), lines(c, 4, 12)),  # report
    35: page,  # report page
    36: lambda c: (c.rect(1, 1, 14, 14, INK, (210, 210, 210)), c.rect(1, 1, 14, 3, INK, BLUE)),  # dialog
    37: lambda c: (c.rect(1, 2, 14, 13, INK, PAPER), c.rect(1, 2, 14, 5, INK, BLUE), c.line(6, 5, 6, 13, GREY)),
    40: lambda c: (c.rect(1, 4, 14, 11, INK, YELLOW), lines(c, 6, 10, 3, 12, BLUE)),  # band
    63: arrow_line(False, True),
    64: arrow_line(True, False),
    65: arrow_line(True, True),
    66: lambda c: [c.rect(2 + 3 * i, 13 - h, 4 + 3 * i, 13, INK, col) for i, (h, col) in enumerate([(5, BLUE), (9, GREEN), (7, RED), (11, YELLOW)])],
}


def wizard(kind):
    def draw(c):
        c.rect(6, 2, 25, 29, INK, PAPER)
        if kind == 1:
            for y in range(8, 27, 3):
                c.line(9, y, 22, y, GREY)
        elif kind == 2:
            for y in (8, 17):
                c.rect(8, y, 23, y + 2, BLUE, BLUE)
                c.line(11, y + 5, 22, y + 5, GREY)
        elif kind == 3:
            c.rect(8, 6, 23, 9, GREEN, GREEN)
            for y in range(12, 27, 3):
                c.line(12, y, 22, y, GREY)
        elif kind == 4:
            for i in range(2):
                for j in range(3):
                    c.rect(8 + i * 8, 5 + j * 8, 14 + i * 8, 10 + j * 8, INK, (255, 250, 200))
        elif kind == 5:
            c.rect(8, 5, 23, 26, INK, (210, 210, 210))
            c.rect(10, 20, 21, 23, INK, PAPER)
        c.circle(26, 26, 4, INK, YELLOW)
    return draw


def bmp(cells, per_row):
    size = cells[0].size
    rows = (len(cells) + per_row - 1) // per_row
    width, height = per_row * size, rows * size
    pixel = [[BACK] * width for _ in range(height)]
    for i, cell in enumerate(cells):
        ox, oy = (i % per_row) * size, (i // per_row) * size
        for y in range(size):
            for x in range(size):
                pixel[oy + y][ox + x] = cell.px[y][x]
    stride = (width * 3 + 3) & ~3
    data = bytearray()
    for y in reversed(range(height)):
        row = bytearray()
        for r, g, b in pixel[y]:
            row += bytes((b, g, r))
        data += row + bytes(stride - len(row))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return header + info + bytes(data)


def write(name, cells, per_row):
    image = bmp(cells, per_row)
    with open(name + ".bmp.gz", "wb") as out:
        with gzip.GzipFile(name + ".bmp", "wb", fileobj=out, mtime=0) as packed:
            packed.write(image)


# Pictures the windows ask for by the designer's picture numbers; the cells between the drawn
# icons and them stay blank until the windows that use those numbers come.
NUMBERED_PICTURES = {
    # 24-26 bold, italic, underline, 27-29 text alignment (the text tool bar)
    24: text_icon("B"), 25: text_icon("I"), 26: text_icon("U"),
    27: align("left"), 28: align("center"), 29: align("right"),
    # 30 fit to grid, 31 show the grid, 32 align to the grid (the standard tool bar)
    30: lambda c: (grid(c, 3), c.rect(5, 5, 10, 10, BLUE, BLUE)),
    31: lambda c: dots(c),
    32: lambda c: (dots(c, GREY), c.triangle([(4, 3), (4, 13), (11, 9)], BLUE)),
    # 94 group (the designer's Group action)
    94: lambda c: (c.rect(1, 1, 14, 14, GREY), c.rect(3, 3, 7, 7, INK, BLUE),
                   c.rect(8, 8, 12, 12, INK, BLUE)),
    # 53 a dataset (the data band dialog's list, the workspace's data band mark)
    53: lambda c: (c.rect(1, 2, 14, 13, INK, PAPER), c.rect(1, 2, 14, 5, INK, BLUE),
                   c.line(1, 9, 14, 9, GREY), c.line(6, 5, 6, 13, GREY)),
    # 54 a dataset's field (the workspace's drop-down field list)
    54: lambda c: (c.rect(1, 3, 14, 12, INK, PAPER), c.rect(1, 3, 14, 5, INK, BLUE),
                   c.line(4, 8, 11, 8, GREY), c.line(4, 10, 9, 10, GREY)),
    # 52 a script function, 66 a category (the data tree)
    52: lambda c: (c.line(10, 2, 8, 2, BLUE), c.line(7, 3, 6, 13, BLUE), c.line(5, 13, 4, 13, BLUE),
                   c.line(4, 7, 9, 7, BLUE), c.line(10, 9, 13, 13, INK), c.line(13, 9, 10, 13, INK)),
    66: folder,

    62: lambda c: (c.line(8, 1, 8, 14, INK), c.line(1, 8, 14, 8, INK), c.circle(8, 8, 3, RED)),
    63: lambda c: (c.rect(2, 5, 11, 13, INK, PAPER), c.line(9, 2, 14, 2, BLUE), c.line(14, 2, 14, 7, BLUE),
                   c.line(8, 8, 14, 2, BLUE)),
    # 68 edit a watch (the watch list)
    68: lambda c: (c.line(3, 12, 11, 4, INK), c.line(4, 13, 12, 5, YELLOW), c.line(5, 14, 13, 6, INK),
                   c.line(11, 3, 14, 6, RED), c.line(2, 14, 3, 13, INK)),
    # 72 a dataset, 73 a property, 74 a method, 78 a class, 79 an event, 80 a variable (the data
    # tree)
    72: lambda c: (c.rect(1, 2, 14, 13, INK, PAPER), c.rect(1, 2, 14, 4, INK, GREEN),
                   lines(c, 7, 11, 3, 12), c.line(7, 4, 7, 13, GREY)),
    73: lambda c: (c.rect(3, 5, 12, 10, INK, BLUE), c.line(5, 7, 10, 7, PAPER)),
    74: lambda c: (c.triangle([(8, 2), (14, 8), (8, 14)], GREEN), c.triangle([(8, 2), (2, 8), (8, 14)], GREEN)),
    78: lambda c: (c.rect(2, 2, 13, 13, INK, YELLOW), c.line(2, 6, 13, 6, INK), lines(c, 8, 12, 4, 11, INK)),
    79: lambda c: (c.triangle([(10, 1), (4, 9), (9, 9)], RED), c.triangle([(9, 7), (6, 15), (12, 7)], RED)),
    80: lambda c: (c.rect(2, 4, 13, 11, INK, PAPER), c.line(5, 6, 10, 9, BLUE), c.line(10, 6, 5, 9, BLUE)),
    # 97 add a watch, 98 delete one (the watch list)
    97: lambda c: (c.circle(6, 8, 4, INK, PAPER), c.circle(6, 8, 1, BLUE, BLUE),
                   c.rect(11, 3, 13, 11, GREEN, GREEN), c.rect(8, 6, 15, 8, GREEN, GREEN)),
    98: lambda c: (c.circle(6, 8, 4, INK, PAPER), c.circle(6, 8, 1, BLUE, BLUE),
                   c.rect(8, 6, 15, 8, RED, RED)),
}


def main():
    pairs = []
    last = max(NUMBERED_PICTURES)
    numbered = [NUMBERED_PICTURES.get(i, lambda c: None) for i in range(len(DESIGNER), last + 1)]
    for fn in DESIGNER + numbered:
        cell = make(fn)
        pairs += [cell, disabled(cell)]
    write("DesgnButtons", pairs, len(pairs))
    write("PreviewButtons", [make(fn) for fn in PREVIEW], len(PREVIEW))
    objects = [OBJECTS.get(i, lambda c: None) for i in range(max(OBJECTS) + 1)]
    write("ObjectButtons", [make(fn) for fn in objects], len(objects))
    write("WizardButtons", [make(wizard(k), 32) for k in range(6)], 3)


if __name__ == "__main__":
    main()
