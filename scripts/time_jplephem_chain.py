#!/usr/bin/python3
"""Per-call time of python3-jplephem for the state that bench/SpkezrBench.cpp computes with
spkezr_c: Mars barycentre from the Earth on the DE430 excerpt (segments 0->4, 0->3, 3->399).
Run: /usr/bin/python3 scripts/time_jplephem_chain.py <kernels directory>"""
import os
import sys
import time

from jplephem.spk import SPK

J2000 = 2451545.0
DAY = 86400.0


def main():
    kernel = SPK.open(os.path.join(sys.argv[1], "de430-2015-03-02.bsp"))
    mars, earth_bary, earth = kernel[0, 4], kernel[0, 3], kernel[3, 399]
    start, span = 478267200.0, 478958400.0 - 478267200.0
    calls = 20000
    began = time.perf_counter()
    for i in range(calls):
        t = (start + span * (i % 1000) / 1000.0) / DAY
        p4, v4 = mars.compute_and_differentiate(J2000, t)
        p3, v3 = earth_bary.compute_and_differentiate(J2000, t)
        p399, v399 = earth.compute_and_differentiate(J2000, t)
        position = p4 - p3 - p399
        velocity = (v4 - v3 - v399) / DAY
    elapsed = time.perf_counter() - began
    print("jplephem: %.2f microseconds per state (%d calls)" % (elapsed / calls * 1e6, calls))


if __name__ == "__main__":
    main()
