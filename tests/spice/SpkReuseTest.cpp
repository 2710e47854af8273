// What the ephemeris reader keeps from call to call gives the answers of a fresh search and
// evaluation. The segment kept for a body is reused only where the full search would find it
// again: never where a segment met earlier in the search (a later one of the file, one of a
// later-loaded file) covers the epoch, and never after the loaded files change. A state kept
// for a body at an epoch is not reused once the kernel pool that defines its frame changes.
#include "SpkTestFiles.h"

#include "SpiceTestSupport.h"

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace {

class SpkReuseTest : public ToolkitTest {
protected:
    // x of body 1001 relative to 1000, whose segments each put it at its own x.
    static double xAt(double et)
    {
        double state[6] = {0, 0, 0, 0, 0, 0};
        double lt = 0;
        spkezr_c("1001", et, "J2000", "NONE", "1000", state, &lt);
        return state[0];
    }

    // The full search done by hand: the x of the segment of body 1001 last in load order, then
    // in file order, that covers et; 0 where none does.
    static double expectedX(const std::vector<std::vector<SpkTestSegment>> &files, double et)
    {
        double x = 0;
        for (const std::vector<SpkTestSegment> &file : files) {
            for (const SpkTestSegment &segment : file) {
                if (segment.target == 1001 && segment.start <= et && et <= segment.stop) {
                    x = segment.data[0];
                }
            }
        }
        return x;
    }
};

TEST_F(SpkReuseTest, ALaterSegmentMasksTheKeptOneWhereItBegins)
{
    // Asked at 10, the first segment is found; at 40 the later one must win although the
    // first still covers 40. Both ends of a segment belong to it.
    furnsh_c(writeSpkFile("masked.bsp", {fixedBody(1001, 1000, 0, 100, 1, 0, 0),
                                          fixedBody(1001, 1000, 40, 60, 2, 0, 0)})
                 .c_str());
    const struct {
        double et;
        double x;
    } walk[] = {{10, 1}, {std::nextafter(40.0, 0.0), 1}, {40, 2}, {50, 2}, {60, 2}, {std::nextafter(60.0, 100.0), 1},
                {100, 1}, {60, 2}, {std::nextafter(40.0, 0.0), 1}, {0, 1}, {40, 2}};
    for (const auto &step : walk) {
        SCOPED_TRACE(step.et);
        EXPECT_DOUBLE_EQ(xAt(step.et), step.x);
    }
    ASSERT_FALSE(failed_c()) << longMessage();
}

TEST_F(SpkReuseTest, LoadingUnloadingAndClearingKernelsAreSeenAtOnce)
{
    const std::string older = writeSpkFile("older_buffered.bsp", {fixedBody(1001, 1000, 0, 100, 1, 0, 0)});
    const std::string newer = writeSpkFile("newer_buffered.bsp", {fixedBody(1001, 1000, 0, 100, 3, 0, 0)});
    const std::string other = writeSpkFile("other_buffered.bsp", {fixedBody(1001, 1000, 0, 100, 4, 0, 0)});
    furnsh_c(older.c_str());
    EXPECT_DOUBLE_EQ(xAt(50), 1);
    furnsh_c(newer.c_str());
    EXPECT_DOUBLE_EQ(xAt(50), 3);  // the newly loaded file takes precedence at once
    EXPECT_DOUBLE_EQ(xAt(51), 3);
    unload_c(newer.c_str());
    EXPECT_DOUBLE_EQ(xAt(51), 1);
    spice::unloadAllKernels();
    furnsh_c(other.c_str());
    EXPECT_DOUBLE_EQ(xAt(51), 4);
    ASSERT_FALSE(failed_c()) << longMessage();
    spice::unloadAllKernels();
    double state[6], lt;
    spkezr_c("1001", 51, "J2000", "NONE", "1000", state, &lt);
    EXPECT_EQ(shortMessage(), "SPICE(SPKINSUFFDATA)");
}

TEST_F(SpkReuseTest, AnswersFollowTheFullSearchWhereverTheEpochsGo)
{
    // Overlapping segments in two files, with a summary of another body between them; the
    // epochs run forwards, backwards and jump, across every segment boundary.
    const std::vector<std::vector<SpkTestSegment>> files = {
        {fixedBody(1001, 1000, 0, 100, 1, 0, 0), fixedBody(1001, 1000, 20, 30, 2, 0, 0),
         fixedBody(1002, 1000, 0, 100, 9, 0, 0), fixedBody(1001, 1000, 25, 70, 3, 0, 0)},
        {fixedBody(1001, 1000, 60, 80, 4, 0, 0), fixedBody(1001, 1000, 10, 15, 5, 0, 0)},
    };
    furnsh_c(writeSpkFile("walk_first.bsp", files[0]).c_str());
    furnsh_c(writeSpkFile("walk_second.bsp", files[1]).c_str());
    std::vector<double> epochs;
    for (double et = -2; et <= 102; et += 2.5) {
        epochs.push_back(et);
    }
    for (double et = 102; et >= -2; et -= 1.5) {
        epochs.push_back(et);
    }
    for (double boundary : {0.0, 10.0, 15.0, 20.0, 25.0, 30.0, 60.0, 70.0, 80.0, 100.0}) {
        epochs.insert(epochs.end(), {std::nextafter(boundary, -1e9), boundary, std::nextafter(boundary, 1e9), 50.0});
    }
    for (double et : epochs) {
        SCOPED_TRACE(et);
        const double x = expectedX(files, et);
        if (x == 0) {
            double state[6], lt;
            spkezr_c("1001", et, "J2000", "NONE", "1000", state, &lt);
            EXPECT_EQ(shortMessage(), "SPICE(SPKINSUFFDATA)");
            reset_c();
        } else {
            EXPECT_DOUBLE_EQ(xAt(et), x);
        }
    }
    ASSERT_FALSE(failed_c()) << longMessage();
}

TEST_F(SpkReuseTest, AStateAtTheSameEpochFollowsARedefinedFrame)
{
    // Body 1001 sits on +x of a fixed-offset frame that is J2000 turned about z, first by +90
    // then by -90 degrees.
    auto frameKernel = [](const std::string &name, int degrees) {
        const std::string path = tempFolder() + name;
        std::ofstream(path) << "KPL/FK\n\\begindata\n"
                               "FRAME_REUSE_TURNED = 1400001\nFRAME_1400001_NAME = 'REUSE_TURNED'\n"
                               "FRAME_1400001_CLASS = 4\nFRAME_1400001_CLASS_ID = 1400001\n"
                               "FRAME_1400001_CENTER = 1000\nTKFRAME_1400001_RELATIVE = 'J2000'\n"
                               "TKFRAME_1400001_SPEC = 'ANGLES'\nTKFRAME_1400001_UNITS = 'DEGREES'\n"
                               "TKFRAME_1400001_AXES = ( 3, 1, 3 )\nTKFRAME_1400001_ANGLES = ( "
                            << degrees << ", 0, 0 )\n\\begintext\n";
        return path;
    };
    SpkTestSegment turned = fixedBody(1001, 1000, 0, 100, 1, 0, 0);
    turned.frame = 1400001;
    furnsh_c(writeSpkFile("turned.bsp", {turned}).c_str());
    furnsh_c(frameKernel("turned_plus.tf", 90).c_str());
    double first[6] = {0}, second[6] = {0}, lt = 0;
    spkezr_c("1001", 50, "J2000", "NONE", "1000", first, &lt);
    furnsh_c(frameKernel("turned_minus.tf", -90).c_str());
    spkezr_c("1001", 50, "J2000", "NONE", "1000", second, &lt);
    ASSERT_FALSE(failed_c()) << longMessage();
    EXPECT_NEAR(std::fabs(first[1]), 1, 1e-12);
    EXPECT_NEAR(second[1], -first[1], 1e-12);
}

} // namespace
