// CK-based frames over a hand-built CK holding segments of several data types: the search
// order, the base frame of each segment, and the errors of unreadable segments.
#include "FrameTestSupport.h"

#include "DafWriter.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int kEcliptic = 17;

// C-matrix quaternion of a frame turned by angle about the base z axis, and that matrix.
std::vector<double> turnQuaternion(double angle)
{
    return {std::cos(angle / 2), 0, 0, -std::sin(angle / 2)};
}

void turnMatrix(double angle, double m[3][3])
{
    const double c = std::cos(angle), s = std::sin(angle);
    const double rows[3][3] = {{c, s, 0}, {-s, c, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            m[i][j] = rows[i][j];
        }
    }
}

std::vector<double> joined(std::initializer_list<std::vector<double>> parts)
{
    std::vector<double> words;
    for (const std::vector<double> &part : parts) {
        words.insert(words.end(), part.begin(), part.end());
    }
    return words;
}

class CkSegmentSearch : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        path_ = tempFolder() + "segment_search.bc";
        auto writer = spice::DafWriter::create(path_, "CK", 2, 6, "SEGMENT SEARCH", 0);
        ASSERT_NE(writer, nullptr);
        // Type 1 (discrete), records at ticks 1000 and 2000, in J2000.
        add(*writer, 1000, 2000, 1, 0, 1, joined({turnQuaternion(0.1), turnQuaternion(0.2), {1000, 2000, 2}}));
        // A later type 1 segment over the same span with a record at 1500 only: it masks the
        // first segment at 1500 and lets it answer elsewhere.
        add(*writer, 1000, 2000, 1, 0, 1, joined({turnQuaternion(0.7), {1500, 1}}));
        // Type 2, constant rate 0.01 rad/s about z from tick 3000 to 4000, in the ecliptic frame.
        add(*writer, 3000, 4000, kEcliptic, 1, 2,
            joined({turnQuaternion(0.3), {0, 0, 0.01, 0.01}, {3000}, {4000}}));
        // Type 6, one mini-segment of Lagrange packets (subtype 1) from tick 5000 to 6000.
        add(*writer, 5000, 6000, 1, 0, 6,
            joined({turnQuaternion(0.4), turnQuaternion(0.5), {5000, 6000}, {0.01, 1, 2, 2}, {5000, 6000},
                    {1, 15}, {1, 1}}));
        // Type 4 cannot be read; a type 3 segment whose counts do not fit its length.
        add(*writer, 7000, 8000, 1, 0, 4, {0, 0, 0, 0});
        add(*writer, 9000, 9100, 1, 0, 3, joined({turnQuaternion(0.6), {9000, 9000, 5, 1}}));
        ASSERT_TRUE(writer->close());
        furnsh_c(fixture("test_clock.tsc").c_str());
        furnsh_c(path_.c_str());
        ASSERT_FALSE(failed_c()) << longMessage();
    }

    static void add(spice::DafWriter &writer, double start, double stop, int base, int rates, int type,
                    const std::vector<double> &words)
    {
        ASSERT_TRUE(writer.addArray({start, stop}, {kInstrument, base, type, rates}, "TEST", words));
    }

    void expectTurn(double et, const char *base, double angle)
    {
        double actual[3][3], expected[3][3];
        pxform_c(base, "TEST_CK_FRAME", et, actual);
        ASSERT_FALSE(failed_c()) << longMessage();
        turnMatrix(angle, expected);
        expectMatrixNear(actual, expected, 1e-14);
        expectRotation(actual);
    }

    std::string path_;
};

TEST_F(CkSegmentSearch, EachTypeAnswersInItsSpanAndLaterSegmentsComeFirst)
{
    expectTurn(10.0, "J2000", 0.1);
    expectTurn(15.0, "J2000", 0.7);
    expectTurn(20.0, "J2000", 0.2);
    // The type 2 segment's base frame is the ecliptic frame: that is the CK frame's parent.
    expectTurn(35.0, "ECLIPJ2000", 0.3 + 0.01 * 5);
    expectTurn(55.0, "J2000", 0.45);

    double m[3][3];
    pxform_c("J2000", "TEST_CK_FRAME", 12.0, m);
    EXPECT_EQ(shortMessage(), "SPICE(NOFRAMECONNECT)") << "between discrete records";
}

TEST_F(CkSegmentSearch, UnreadableSegmentsSignalTheirErrors)
{
    double m[3][3];
    pxform_c("J2000", "TEST_CK_FRAME", 75.0, m);
    EXPECT_EQ(shortMessage(), "SPICE(CKUNKNOWNDATATYPE)");
    reset_c();
    pxform_c("J2000", "TEST_CK_FRAME", 90.5, m);
    EXPECT_EQ(shortMessage(), "SPICE(BADSEGMENTDATA)");
}

}
