// SPK files written by the tests: segments of any type with data the test builds.
#ifndef SPK_TEST_FILES_H
#define SPK_TEST_FILES_H

#include "DafWriter.h"

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestFolder.h"

struct SpkTestSegment {
    int target;
    int centre;
    int frame;
    int type;
    double start;
    double stop;
    std::vector<double> data;
};

// Writes a new SPK (replacing an older test file of that name) and answers its path.
inline std::string writeSpkFile(const std::string &name, const std::vector<SpkTestSegment> &segments)
{
    const std::string path = testFolder() + "/" + name;
    std::remove(path.c_str());
    auto writer = spice::DafWriter::create(path, "SPK", 2, 6, "QUOR TEST SPK", 0);
    EXPECT_NE(writer, nullptr);
    if (writer == nullptr) {
        return path;
    }
    for (const SpkTestSegment &s : segments) {
        EXPECT_TRUE(writer->addArray({s.start, s.stop}, {s.target, s.centre, s.frame, s.type},
                                     "TYPE " + std::to_string(s.type), s.data));
    }
    EXPECT_TRUE(writer->close());
    return path;
}

// A type 8 segment whose two states are constant (degree 1): the body sits at `position`.
inline SpkTestSegment fixedBody(int target, int centre, double start, double stop, double x, double y, double z)
{
    return {target, centre, 1, 8, start, stop, {x, y, z, 0, 0, 0, x, y, z, 0, 0, 0, start, stop - start, 1, 2}};
}

#endif
