#!/usr/bin/python3
"""Writes tests/spice/data/lunar_pck_reference.txt: Euler angles (rad) of the lunar binary
PCK kernels at a few epochs, evaluated by jplephem, as an independent reference for the
binary PCK frame tests. Run from the repository root with the kernel folder as argument."""
import sys

from jplephem.pck import PCK

KERNELS = ["lunar_de403s_pa_v0.bpc", "moon_pa_de421_1900-2050.bpc"]
EPOCHS = [-6.0e8, -1.0e8, 0.0, 1.234567e8, 3.0e8]  # ET seconds past J2000


def main():
    folder = sys.argv[1]
    with open("tests/spice/data/lunar_pck_reference.txt", "w") as out:
        out.write("# kernel et phi delta w (rad), jplephem\n")
        for name in KERNELS:
            segment = PCK.open(folder + "/" + name).segments[0]
            for et in EPOCHS:
                angles, _ = segment.compute(2451545.0, et / 86400.0, True)
                out.write("%s %.1f %.17g %.17g %.17g\n" % (name, et, angles[0], angles[1], angles[2]))


main()
