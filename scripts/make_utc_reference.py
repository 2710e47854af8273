#!/usr/bin/python3
"""Writes the reference table of UTC -> ET used by the toolkit time tests.

For UTC dates from 1972 to 2049 (the first and a random instant of every year, and the
instants around every leap second, the leap second itself included) it gives:
  - ET from ERFA's UTC -> TAI -> TT -> TDB with the full TDB - TT series at the geocentre;
  - TT from ERFA plus the one-term TDB - TT model of the leapseconds kernel
    (K = 1.657e-3 s, EB = 1.671e-2, M = 6.239996 + 1.99096871e-7 t).
Run:  /usr/bin/python3 scripts/make_utc_reference.py > tests/spice/data/utc_to_et_reference.txt
"""
import math
import random
import warnings

import erfa

K, EB, M0, M1 = 1.657e-3, 1.671e-2, 6.239996, 1.99096871e-7
LEAP_DAYS = [(1972, 6, 30), (1972, 12, 31), (1973, 12, 31), (1974, 12, 31), (1975, 12, 31),
             (1976, 12, 31), (1977, 12, 31), (1978, 12, 31), (1979, 12, 31), (1981, 6, 30),
             (1982, 6, 30), (1983, 6, 30), (1985, 6, 30), (1987, 12, 31), (1989, 12, 31),
             (1990, 12, 31), (1992, 6, 30), (1993, 6, 30), (1994, 6, 30), (1995, 12, 31),
             (1997, 6, 30), (1998, 12, 31), (2005, 12, 31), (2008, 12, 31), (2012, 6, 30),
             (2015, 6, 30), (2016, 12, 31)]


def seconds_past_j2000(jd1, jd2):
    return ((jd1 - 2451545.0) + jd2) * 86400.0


def reference(y, mo, d, h, mi, s):
    u1, u2 = erfa.dtf2d("UTC", y, mo, d, h, mi, s)
    a1, a2 = erfa.utctai(u1, u2)
    t1, t2 = erfa.taitt(a1, a2)
    day_fraction = (h * 3600 + mi * 60 + s) / 86400.0
    tdb1, tdb2 = erfa.tttdb(t1, t2, erfa.dtdb(t1, t2, day_fraction, 0.0, 0.0, 0.0))
    tt = seconds_past_j2000(t1, t2)
    m = M0 + M1 * tt
    return seconds_past_j2000(tdb1, tdb2), tt + K * math.sin(m + EB * math.sin(m))


def instants():
    rng = random.Random(20261213)
    for year in range(1972, 2050):
        yield (year, 1, 1, 0, 0, 0.0)
        yield (year, rng.randint(1, 12), rng.randint(1, 28), rng.randint(0, 23),
               rng.randint(0, 59), round(rng.uniform(0, 59.999), 3))
    for y, mo, d in LEAP_DAYS:
        yield (y, mo, d, 23, 59, 59.5)
        yield (y, mo, d, 23, 59, 60.25)
        next_year, next_month = (y + 1, 1) if mo == 12 else (y, mo + 1)
        yield (next_year, next_month, 1, 0, 0, 0.5)


def main():
    warnings.simplefilter("ignore")
    print("# UTC (ISO)  ET with ERFA's full TDB  ET with ERFA's TT plus the LSK's TDB - TT term")
    for y, mo, d, h, mi, s in instants():
        full, one_term = reference(y, mo, d, h, mi, s)
        print(f"{y:04d}-{mo:02d}-{d:02d}T{h:02d}:{mi:02d}:{s:06.3f} {full:.9f} {one_term:.9f}")


if __name__ == "__main__":
    main()
