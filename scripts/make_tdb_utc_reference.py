#!/usr/bin/python3
"""Writes the reference table of the TDB to UTC conversion test.

Each row holds a barycentric dynamical time and the UTC date-time of the same instant, both in
seconds after 2000-01-01T12:00:00 (86400 seconds a day), computed with the erfa library.
Usage: scripts/make_tdb_utc_reference.py > tests/quor_lib/QUOR/SOURCE/QUOR_GLOBAL/data/tdb_to_utc.txt
"""
import datetime

import erfa

J2000 = 2451545.0
DAY = 86400.0

# Instants on both sides of the epoch, in several leap-second intervals (1975, 1990, 2000,
# ten seconds before and after the leap second at the start of 2009, the last day of 2016, 2020).
INSTANTS = [-788832000.0, -315550080.0, 0.0, 284040055.0, 284040080.0, 536500000.0, 641692800.0]


def utc_of_tdb(tdb):
    correction = erfa.dtdb(J2000, tdb / DAY, 0.0, 0.0, 0.0, 0.0)
    tt1, tt2 = erfa.tdbtt(J2000, tdb / DAY, correction)
    tai1, tai2 = erfa.tttai(tt1, tt2)
    utc1, utc2 = erfa.taiutc(tai1, tai2)
    # Read the UTC clock through its calendar fields: the two-part UTC date of a day with a leap
    # second is not a uniform count of seconds.
    (year, month, day, fields) = erfa.d2dtf("UTC", 6, utc1, utc2)
    hours, minutes, seconds, micros = (int(value) for value in fields)
    days = (datetime.date(int(year), int(month), int(day)) - datetime.date(2000, 1, 1)).days
    return days * DAY + hours * 3600 + minutes * 60 + seconds + micros * 1e-6 - DAY / 2


print("# TDB seconds, UTC seconds (after 2000-01-01T12:00:00)")
for instant in INSTANTS:
    print("%.1f %.6f" % (instant, utc_of_tdb(instant)))
