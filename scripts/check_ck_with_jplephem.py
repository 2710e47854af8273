#!/usr/bin/python3
"""Lists the summaries and arrays of a DAF with python3-jplephem's generic DAF reader.

Used to check that CK files written by ckopn_c/ckw05_c/dafopw_c/ckcls_c are DAFs that an
independent reader accepts. The CK test writes tests' check file (ck_for_jplephem.bc in the test
temporary folder); its listing is kept as tests/spice/data/ck_jplephem_listing.txt, which the
test compares with what it wrote. Run: /usr/bin/python3 scripts/check_ck_with_jplephem.py FILE
"""
import sys

from jplephem.daf import DAF


def listing(path):
    with open(path, "rb") as f:
        daf = DAF(f)
        lines = ["file %s %s nd=%d ni=%d" % (daf.locidw.decode().strip(), daf.locfmt.decode(), daf.nd, daf.ni)]
        for name, values in daf.summaries():
            doubles = values[:daf.nd]
            integers = [int(v) for v in values[daf.nd:]]
            lines.append("summary %s | %s | %s" % (name.decode().rstrip(), " ".join("%.17g" % d for d in doubles),
                                                   " ".join(str(i) for i in integers)))
            begin, end = integers[-2], integers[-1]
            words = daf.read_array(begin, end)
            lines.append("array %d words: %s" % (len(words), " ".join("%.17g" % w for w in words)))
    return lines


if __name__ == "__main__":
    print("\n".join(listing(sys.argv[1])))
