#!/usr/bin/env python3
"""Draws Vortilux's icons and cursor and writes them as .ico, .cur, PNG and SVG files.

Standard library only, so the artwork can be made again anywhere:
    scripts/make-artwork.py [resources folder]
writes images/snapshot.ico, images/icon100.ico and images/hand.cur for the resource script,
and icons/vortilux-{32,48,128}.png and icons/vortilux.svg for the desktop.

Both icons are fractal pictures: every band of colour is a region where the smoothed escape
time of a point passes a threshold, so the 16-colour icon, the larger PNGs and the SVG (whose
paths trace the same band edges) show the same picture.
"""

import math
import os
import struct
import sys
import zlib

# The 16 colours of a 4-bit icon.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER = range(8)
GRAY, RED, LIME, YELLOW, BLUE, FUCHSIA, AQUA, WHITE = range(8, 16)
TRANSPARENT = -1

ICON_SIZE = 32
FRAME = GRAY  # the snapshot's one-pixel frame; its corner pixels are clear


class Picture:
    """A view of an escape-time fractal, coloured by bands of smoothed escape time."""

    def __init__(self, centre, half_height, julia, max_iterations, bands, inside, ground):
        self.centre = centre
        self.half_height = half_height
        self.julia = julia  # None for the Mandelbrot set, else the Julia constant
        self.max_iterations = max_iterations
        self.bands = bands  # (threshold, colour), thresholds rising
        self.inside = inside  # the colour of the set itself
        self.ground = ground  # below the first threshold

    def escape(self, u, v):
        """Smoothed escape time at picture coordinates u, v in [0, 1]; inf inside the set."""
        c = complex(self.centre.real + (2 * u - 1) * self.half_height,
                    self.centre.imag - (2 * v - 1) * self.half_height)
        z = c if self.julia is not None else 0j
        k = self.julia if self.julia is not None else c
        for n in range(self.max_iterations):
            z = z * z + k
            r = abs(z)
            if r > 16:
                return n + 1 - math.log2(math.log2(r))
        return math.inf

    def colour_of(self, value):
        colour = self.ground
        for threshold, band_colour in self.bands:
            if value >= threshold:
                colour = band_colour
        if value == math.inf:
            colour = self.inside
        return colour

    def levels(self):
        """The thresholds, each with the colour of the region at or above it, set last."""
        return list(self.bands) + [(math.inf, self.inside)]


SNAPSHOT = Picture(
    centre=complex(-0.65, 0), half_height=1.25, julia=None, max_iterations=60,
    bands=[(2.2, BLUE), (3.2, TEAL), (4.4, AQUA), (6.0, LIME), (8.5, YELLOW), (13, WHITE)],
    inside=BLACK, ground=NAVY)

ICON100 = Picture(
    centre=complex(0, 0), half_height=1.25, julia=complex(-0.391, -0.587), max_iterations=60,
    bands=[(2.6, MAROON), (4.0, RED), (6.0, FUCHSIA), (9.0, YELLOW), (14, WHITE)],
    inside=BLACK, ground=PURPLE)

# The hand: 'X' black outline, 'o' white, anything else clear. The index finger points up with
# its tip at column 11 of row 0, the cursor's hot spot.
HAND = [
    "          XXX",
    "         XoooX",
    "         XoooX",
    "         XoooX",
    "         XoooX",
    "         XoooX",
    "         XoooXXX",
    "         XoooXooXXX",
    "         XoooXooXooXX",
    "         XoooXooXooXoX",
    "         XoooXooXooXooX",
    "    XX   XoooooooooooooX",
    "   XooX  XoooooooooooooX",
    "   XoooX XoooooooooooooX",
    "    XoooXXoooooooooooooX",
    "     XoooXoooooooooooooX",
    "      XooooooooooooooooX",
    "       XoooooooooooooooX",
    "       XoooooooooooooooX",
    "        XooooooooooooooX",
    "        XoooooooooooooX",
    "         XooooooooooooX",
    "         XoooooooooooX",
    "          XooooooooooX",
    "          XooooooooooX",
    "          XXXXXXXXXXXX",
]
HAND_HOT_SPOT = (11, 0)


def picture_box(size):
    """The picture's area inside the frame, in pixels of an icon of that size."""
    frame = size / ICON_SIZE
    return frame, frame, size - 2 * frame


def icon_pixels(picture):
    """32 x 32 palette indices: the framed picture, each pixel the commonest of 4 x 4 samples."""
    left, top, side = picture_box(ICON_SIZE)
    pixels = []
    for y in range(ICON_SIZE):
        row = []
        for x in range(ICON_SIZE):
            on_edge_x = x in (0, ICON_SIZE - 1)
            on_edge_y = y in (0, ICON_SIZE - 1)
            if on_edge_x and on_edge_y:
                row.append(TRANSPARENT)
            elif on_edge_x or on_edge_y:
                row.append(FRAME)
            else:
                votes = {}
                for sy in range(4):
                    for sx in range(4):
                        u = (x + (sx + 0.5) / 4 - left) / side
                        v = (y + (sy + 0.5) / 4 - top) / side
                        colour = picture.colour_of(picture.escape(u, v))
                        votes[colour] = votes.get(colour, 0) + 1
                row.append(max(sorted(votes), key=lambda c: votes[c]))
        pixels.append(row)
    return pixels


def rgba_pixels(picture, size, samples=4):
    """True-colour pixels of the framed picture at any size, averaged over samples^2 points."""
    left, top, side = picture_box(size)
    frame = size / ICON_SIZE
    pixels = []
    for y in range(size):
        row = []
        for x in range(size):
            total = [0, 0, 0, 0]
            for sy in range(samples):
                for sx in range(samples):
                    px = x + (sx + 0.5) / samples
                    py = y + (sy + 0.5) / samples
                    in_frame_x = px < frame or px > size - frame
                    in_frame_y = py < frame or py > size - frame
                    if in_frame_x and in_frame_y:
                        continue
                    if in_frame_x or in_frame_y:
                        colour = PALETTE[FRAME]
                    else:
                        u = (px - left) / side
                        v = (py - top) / side
                        colour = PALETTE[picture.colour_of(picture.escape(u, v))]
                    for i in range(3):
                        total[i] += colour[i]
                    total[3] += 1
            n = total[3]
            if n == 0:
                row.append((0, 0, 0, 0))
            else:
                alpha = round(255 * n / samples ** 2)
                row.append((round(total[0] / n), round(total[1] / n), round(total[2] / n), alpha))
        pixels.append(row)
    return pixels


def hand_pixels():
    """32 x 32 cursor pixels: 0 black, 1 white, TRANSPARENT clear."""
    pixels = [[TRANSPARENT] * ICON_SIZE for _ in range(ICON_SIZE)]
    for y, line in enumerate(HAND):
        for x, mark in enumerate(line):
            if mark == "X":
                pixels[y][x] = 0
            elif mark == "o":
                pixels[y][x] = 1
    return pixels


def dib(pixels, palette, bit_count):
    """A device-independent bitmap with its AND mask, as an icon or cursor file holds it."""
    height = len(pixels)
    width = len(pixels[0])
    header = struct.pack("<IiiHHIIiiII", 40, width, 2 * height, 1, bit_count, 0, 0, 0, 0,
                         len(palette), 0)
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)

    def rows(value_of, bits):
        data = b""
        for row in reversed(pixels):  # bottom-up
            bit_string = 0
            count = 0
            line = bytearray()
            for index in row:
                bit_string = (bit_string << bits) | value_of(index)
                count += bits
                if count == 8:
                    line.append(bit_string)
                    bit_string = 0
                    count = 0
            if count:
                line.append(bit_string << (8 - count))
            while len(line) % 4:
                line.append(0)
            data += bytes(line)
        return data

    colour_bits = rows(lambda i: 0 if i == TRANSPARENT else i, bit_count)
    mask_bits = rows(lambda i: 1 if i == TRANSPARENT else 0, 1)
    return header + table + colour_bits + mask_bits


def icon_file(pixels, palette, bit_count, hot_spot=None):
    """An .ico file, or a .cur file when a hot spot is given, holding one image."""
    image = dib(pixels, palette, bit_count)
    size = len(pixels)
    kind = 1 if hot_spot is None else 2
    if hot_spot is None:
        planes_or_x, bits_or_y = 1, bit_count
    else:
        planes_or_x, bits_or_y = hot_spot
    colours = len(palette) if bit_count < 8 else 0
    directory = struct.pack("<HHH", 0, kind, 1)
    entry = struct.pack("<BBBBHHII", size % 256, size % 256, colours, 0, planes_or_x, bits_or_y,
                        len(image), 6 + 16)
    return directory + entry + image


def png_file(pixels):
    """A PNG file of RGBA pixels."""
    height = len(pixels)
    width = len(pixels[0])
    raw = b"".join(b"\0" + bytes(v for pixel in row for v in pixel) for row in pixels)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def contours(field, size, level, inside_cap):
    """Closed outlines of the region field >= level on a size x size grid, by marching squares.

    The grid is surrounded by values below every level, so each outline closes. A point lies
    on a cell edge, by linear interpolation between the grid values, or half-way where one of
    them is inside the set (inside_cap), whose value says nothing about the distance."""

    def value(i, j):
        if 0 <= i < size and 0 <= j < size:
            return field[j][i]
        return -1.0

    def crossing(a, b):
        va, vb = value(*a), value(*b)
        t = 0.5
        if inside_cap not in (va, vb) and va != vb:
            t = min(max((level - va) / (vb - va), 0.0), 1.0)
        return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)

    # Every crossing point is shared by the two cells beside its edge, and each cell joins its
    # points in pairs, so the segments form closed loops.
    neighbours = {}
    points = {}
    for j in range(-1, size):
        for i in range(-1, size):
            corners = [(i, j), (i + 1, j), (i + 1, j + 1), (i, j + 1)]
            inside = [value(*c) >= level for c in corners]
            if all(inside) or not any(inside):
                continue
            edges = []
            for k in range(4):
                if inside[k] != inside[(k + 1) % 4]:
                    edge = tuple(sorted((corners[k], corners[(k + 1) % 4])))
                    points.setdefault(edge, crossing(*edge))
                    edges.append(edge)
            if len(edges) == 2:
                pairs = [(edges[0], edges[1])]
            else:
                # A saddle: the mean of the corners says whether the middle is inside, which
                # joins the two inside corners or separates them.
                middle = sum(min(value(*c), level + 1) for c in corners) / 4 >= level
                first_inside = inside[0]
                if middle == first_inside:
                    pairs = [(edges[0], edges[1]), (edges[2], edges[3])]
                else:
                    pairs = [(edges[0], edges[3]), (edges[1], edges[2])]
            for a, b in pairs:
                neighbours.setdefault(a, []).append(b)
                neighbours.setdefault(b, []).append(a)
    loops = []
    seen = set()
    for start in neighbours:
        if start in seen:
            continue
        loop = [start]
        seen.add(start)
        previous, current = None, start
        while True:
            following = [n for n in neighbours[current] if n != previous]
            nxt = following[0] if following else neighbours[current][0]
            if nxt == start or nxt in seen:
                break
            loop.append(nxt)
            seen.add(nxt)
            previous, current = current, nxt
        loops.append([points[edge] for edge in loop])
    return loops


def simplify(points, tolerance):
    """Drops the points of a polyline that lie within tolerance of the line through the rest."""
    if len(points) < 3:
        return points
    first, last = points[0], points[-1]
    dx, dy = last[0] - first[0], last[1] - first[1]
    length = math.hypot(dx, dy)
    worst, worst_distance = 0, -1.0
    for k in range(1, len(points) - 1):
        px, py = points[k][0] - first[0], points[k][1] - first[1]
        distance = abs(px * dy - py * dx) / length if length else math.hypot(px, py)
        if distance > worst_distance:
            worst, worst_distance = k, distance
    if worst_distance <= tolerance:
        return [first, last]
    return simplify(points[:worst + 1], tolerance)[:-1] + simplify(points[worst:], tolerance)


def simplify_loop(loop, tolerance):
    """A closed outline with fewer points, split at its two points farthest apart."""
    if len(loop) < 8:
        return loop
    far = max(range(len(loop)),
              key=lambda k: (loop[k][0] - loop[0][0]) ** 2 + (loop[k][1] - loop[0][1]) ** 2)
    first = simplify(loop[:far + 1], tolerance)
    second = simplify(loop[far:] + [loop[0]], tolerance)
    return first[:-1] + second[:-1]


def svg_file(picture, grid=240):
    """The framed picture as paths: one filled region per band, traced on a fine grid."""
    left, top, side = picture_box(ICON_SIZE)
    inside_cap = picture.max_iterations + 10.0
    field = []
    for j in range(grid):
        row = []
        for i in range(grid):
            value = picture.escape((i + 0.5) / grid, (j + 0.5) / grid)
            row.append(inside_cap if value == math.inf else value)
        field.append(row)
    scale = side / grid

    def path_of(loops):
        parts = []
        for loop in loops:
            loop = simplify_loop(loop, 0.3)
            if len(loop) < 3:
                continue
            # Outlines that reach the picture's edge run along it.
            coordinates = " ".join(
                "%.2f,%.2f" % (min(max(left + (x + 0.5) * scale, left), left + side),
                               min(max(top + (y + 0.5) * scale, top), top + side))
                for x, y in loop)
            first, rest = coordinates.split(" ", 1)
            parts.append("M" + first + "L" + rest + "Z")
        return "".join(parts)

    def hex_colour(index):
        return "#%02x%02x%02x" % PALETTE[index]

    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 32 32">',
        '<title>Vortilux</title>',
        '<path d="M1,0H31V1H32V31H31V32H1V31H0V1H1Z" fill="%s"/>' % hex_colour(FRAME),
        '<rect x="%g" y="%g" width="%g" height="%g" fill="%s"/>'
        % (left, top, side, side, hex_colour(picture.ground)),
    ]
    for threshold, colour in picture.levels():
        level = inside_cap if threshold == math.inf else threshold
        path = path_of(contours(field, grid, level, inside_cap))
        if path:
            lines.append('<path fill-rule="evenodd" fill="%s" d="%s"/>' % (hex_colour(colour), path))
    lines += ["</svg>", ""]
    return "\n".join(lines)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    mode = "w" if isinstance(data, str) else "wb"
    with open(path, mode) as out:
        out.write(data)
    print("wrote", path)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    resources = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources")
    images = os.path.join(resources, "images")
    icons = os.path.join(resources, "icons")

    snapshot = icon_pixels(SNAPSHOT)
    write(os.path.join(images, "snapshot.ico"), icon_file(snapshot, PALETTE, 4))
    write(os.path.join(images, "icon100.ico"), icon_file(icon_pixels(ICON100), PALETTE, 4))
    write(os.path.join(images, "hand.cur"),
          icon_file(hand_pixels(), [(0, 0, 0), (255, 255, 255)], 1, HAND_HOT_SPOT))

    exact = [[(0, 0, 0, 0) if i == TRANSPARENT else PALETTE[i] + (255,) for i in row]
             for row in snapshot]
    write(os.path.join(icons, "vortilux-32.png"), png_file(exact))
    for size in (48, 128):
        write(os.path.join(icons, "vortilux-%d.png" % size), png_file(rgba_pixels(SNAPSHOT, size)))
    write(os.path.join(icons, "vortilux.svg"), svg_file(SNAPSHOT))


if __name__ == "__main__":
    main()
