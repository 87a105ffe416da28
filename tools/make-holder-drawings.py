#!/usr/bin/env python3
"""Draws the holder drawings of the example installation.

Writes examples/krv/Machines/KRV_Default/Tools/<name>.dxf (or into the folder
given as the first argument). A holder drawing hangs from the spindle nose at
the origin downwards (negative y): its outline on layer "AUFN_1", and the
collision zones the tool pages read from it: "KOLL_1", the whole holder (its
height is the tool's holder length, its half width the holder radius), and
"KOLL_2", the upper flange. A tool hangs from the lower face of "KOLL_1", so
a disc cutter's holder must reach down to the disc: its height is the disc's
distance from the spindle nose (length 1 less the cutting width) less the
0.2 mm that the collision model keeps free above a disc.

Only the standard library is used; the files are ASCII DXF with CR LF line
ends, as the module reads and writes them.
"""
import os
import sys

# HSK-63 form F: the flange (80 wide, 20 high) that the spindle clamps.
FLANGE_HALF_WIDTH = 40.0
FLANGE_HEIGHT = 20.0


def number(v):
    text = ("%.4f" % v).rstrip("0").rstrip(".")
    return "0" if text == "-0" else text


def closed(points):
    return [(points[i], points[(i + 1) % len(points)]) for i in range(len(points))]


def rectangle(x0, y0, x1, y1):
    return closed([(x0, y0), (x1, y0), (x1, y1), (x0, y1)])


def holder(body):
    """Outline and collision zones of an HSK-63F holder with the body below its flange.

    body lists the right side of the holder below the flange, (half width, y)
    from the flange's lower face down to the holder's lower face."""
    right = [(FLANGE_HALF_WIDTH, 0.0), (FLANGE_HALF_WIDTH, -FLANGE_HEIGHT)] + body
    # From the top left corner clockwise round the holder.
    outline = closed([(-FLANGE_HALF_WIDTH, 0.0)] + right + [(-x, y) for x, y in reversed(right[1:])])
    half_width = max(x for x, _ in body)
    height = -min(y for _, y in body)
    return {
        "AUFN_1": outline,
        "KOLL_1": rectangle(-half_width, 0.0, half_width, -height),
        "KOLL_2": rectangle(-FLANGE_HALF_WIDTH, 0.0, FLANGE_HALF_WIDTH, -FLANGE_HEIGHT),
    }


def disc_arbor(length, flange_half_width, body_half_width):
    """A disc cutter's arbor: a body below the HSK flange and the clamping
    flange at its lower end, whose face the disc rests on."""
    flange_height = 15.0
    return holder([(body_half_width, -FLANGE_HEIGHT), (body_half_width, -(length - flange_height)),
                   (flange_half_width, -(length - flange_height)), (flange_half_width, -length)])


HOLDERS = {
    # The plain HSK-63F holder of drills, milling cutters, taps and countersinks.
    "HSK63F": holder([(24.0, -20.0), (24.0, -55.0), (14.0, -70.0)]),
    # The saw arbor of the saw blade 420 x 4.2 (length 1 128.5): 128.5 - 4.2 - 0.2.
    "A_HSK63F_SawArbor_124": disc_arbor(124.1, 52.0, 30.0),
    # The arbor of the disc cutter 80 x 6 (length 1 122): 122 - 6 - 0.2.
    "A_HSK63F_DiscArbor_116": disc_arbor(115.8, 25.0, 20.0),
}


def dxf(layers):
    out = ["0", "SECTION", "2", "TABLES", "0", "TABLE", "2", "LAYER", "70", str(len(layers))]
    for name in layers:
        out += ["0", "LAYER", "2", name, "70", "0", "62", "7" if name == "AUFN_1" else "5", "6", "CONTINUOUS"]
    out += ["0", "ENDTAB", "0", "ENDSEC", "0", "SECTION", "2", "ENTITIES"]
    for name, lines in layers.items():
        for (x0, y0), (x1, y1) in lines:
            out += ["0", "LINE", "8", name, "10", number(x0), "20", number(y0), "11", number(x1), "21", number(y1)]
    out += ["0", "ENDSEC", "0", "EOF"]
    # Group codes are right-aligned in three columns, values stand alone.
    text = []
    for i, item in enumerate(out):
        text.append(item.rjust(3) if i % 2 == 0 else item)
    return "\r\n".join(text) + "\r\n"


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "examples", "krv", "Machines",
                                                                   "KRV_Default", "Tools")
    os.makedirs(folder, exist_ok=True)
    for name, layers in HOLDERS.items():
        with open(os.path.join(folder, name + ".dxf"), "w", newline="") as f:
            f.write(dxf(layers))


if __name__ == "__main__":
    main()
