#!/usr/bin/python3
"""Reference states for the SPK tests, computed with python3-jplephem from the real kernels.

Writes tests/spice/data/spk_chebyshev_reference.txt: one line per (kernel, segment, epoch) for
every type 2 and type 3 segment of the Chebyshev kernels, at the segment ends, at record
boundaries and at interior epochs, and tests/spice/data/spkezr_jupiter_reference.txt: the
geometric state of Jupiter relative to the Earth in J2000, assembled from the DE430 and JUP310
excerpt segments. Run: /usr/bin/python3 scripts/make_spk_reference.py <kernels directory>
"""
import os
import random
import sys

from jplephem.spk import SPK

KERNELS = [
    "de430-2015-03-02.bsp",
    "de441-1969.bsp",
    "981005_PLTEPH-DE405S.bsp",
    "jup310-2015-03-02.bsp",
    "020514_SE_SAT105.bsp",
    "sat128.bsp",
]
J2000 = 2451545.0
DAY = 86400.0
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "spice", "data")


def state(segment, et):
    """Position (km) and velocity (km/s) of a type 2 or 3 segment at et."""
    if segment.data_type == 3:
        return list(segment.compute(J2000, et / DAY))
    position, rate = segment.compute_and_differentiate(J2000, et / DAY)
    return list(position) + [v / DAY for v in rate]


def epochs(segment, rng):
    init, intlen, _, count = segment.daf.read_array(segment.end_i - 3, segment.end_i)
    count = int(count)
    chosen = [segment.start_second, segment.end_second]
    for k in sorted({1, count // 2, count - 1}):
        boundary = init + k * intlen
        if segment.start_second < boundary < segment.end_second:
            chosen.append(boundary)
    for _ in range(3):
        chosen.append(dyadic(rng.uniform(segment.start_second, segment.end_second)))
    return chosen


def dyadic(et):
    """An epoch near et for which jplephem's et / 86400 day fraction is exact, so that its
    time argument carries no rounding of its own (a 1e-8 s error moves a planet by 1e-6 km)."""
    return DAY * round(et / DAY * 4096) / 4096


def toolkit_argument(segment, et):
    """The epoch at which jplephem gives the toolkit's answer for et.

    The toolkit scales time with the MID and RADIUS words of each record; jplephem derives them
    from INIT and INTLEN. Where a record's MID is not INIT + (k + 1/2) INTLEN (three SAT128
    segments, by 1.5e-5 s), jplephem is evaluated at et shifted by that difference. None when the
    shift would carry the epoch into another record (jplephem would then use other data)."""
    init, intlen, rsize, count = segment.daf.read_array(segment.end_i - 3, segment.end_i)
    record = min(max(int((et - init) // intlen), 0), int(count) - 1)
    first = segment.start_i + record * int(rsize)
    mid, radius = segment.daf.read_array(first, first + 1)
    assert radius == intlen / 2
    shift = mid - (init + (record + 0.5) * intlen)
    if shift == 0:
        return et
    shifted = et - shift
    if min(max(int((shifted - init) // intlen), 0), int(count) - 1) != record:
        return None
    return shifted


def chebyshev_reference(kernels_dir):
    rng = random.Random(11)
    lines = ["# kernel segment(0-based, file order) et x y z vx vy vz (km, km/s), from jplephem"]
    for name in KERNELS:
        kernel = SPK.open(os.path.join(kernels_dir, name))
        for index, segment in enumerate(kernel.segments):
            if segment.data_type not in (2, 3):
                continue
            for et in epochs(segment, rng):
                argument = toolkit_argument(segment, et)
                if argument is None:
                    continue
                values = " ".join("%.17g" % v for v in [et] + state(segment, argument))
                lines.append("%s %d %s" % (name, index, values))
        kernel.close()
    return lines


def segment_for(kernels, center, target, et):
    """The segment the toolkit would use: last loaded kernel first, last segment first."""
    for kernel in reversed(kernels):
        for segment in reversed(kernel.segments):
            if segment.target == target and segment.start_second <= et <= segment.end_second:
                if segment.center != center:
                    raise KeyError((center, target, et))
                return segment
    raise KeyError((center, target, et))


def jupiter_reference(kernels_dir):
    # Loaded in this order: DE430 excerpt, then JUP310 excerpt.
    kernels = [SPK.open(os.path.join(kernels_dir, "de430-2015-03-02.bsp")),
               SPK.open(os.path.join(kernels_dir, "jup310-2015-03-02.bsp"))]
    lines = ["# et x y z vx vy vz: JUPITER (599) relative to EARTH (399), J2000, geometric, from jplephem;"
             " kernels loaded: de430-2015-03-02.bsp then jup310-2015-03-02.bsp"]
    for k in range(6):
        et = 478526400.0 + DAY * (1 + 21 * k) / 64
        jupiter = [a + b for a, b in zip(state(segment_for(kernels, 0, 5, et), et),
                                         state(segment_for(kernels, 5, 599, et), et))]
        earth = [a + b for a, b in zip(state(segment_for(kernels, 0, 3, et), et),
                                       state(segment_for(kernels, 3, 399, et), et))]
        values = [j - e for j, e in zip(jupiter, earth)]
        lines.append(" ".join("%.17g" % v for v in [et] + values))
    return lines


def main():
    kernels_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(OUT, "..", "..", "..", "..", "shared", "data",
                                                                     "kernels")
    with open(os.path.join(OUT, "spk_chebyshev_reference.txt"), "w") as out:
        out.write("\n".join(chebyshev_reference(kernels_dir)) + "\n")
    with open(os.path.join(OUT, "spkezr_jupiter_reference.txt"), "w") as out:
        out.write("\n".join(jupiter_reference(kernels_dir)) + "\n")


if __name__ == "__main__":
    main()
