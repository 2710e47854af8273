// Attitude written with ckw05_c in each of its four subtypes reads back through pxform_c.
#include "FrameTestSupport.h"
#include "SpkTestFiles.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// A uniform turn about a tilted axis: the C-matrix (J2000 -> instrument) at time t is
// the frame turned by omega*t about the axis, i.e. the quaternion
// (cos(a/2), -sin(a/2) * axis) with a = omega * t.
struct Turn {
    double omega = 0.01;
    double axis[3] = {0.6, 0.0, 0.8};

    void quaternion(double t, double q[4], double dq[4]) const
    {
        const double half = 0.5 * omega * t;
        q[0] = std::cos(half);
        dq[0] = -0.5 * omega * std::sin(half);
        for (int k = 0; k < 3; ++k) {
            q[k + 1] = -std::sin(half) * axis[k];
            dq[k + 1] = -0.5 * omega * std::cos(half) * axis[k];
        }
    }

    void matrix(double t, double m[3][3]) const
    {
        double q[4], dq[4];
        quaternion(t, q, dq);
        const double q0 = q[0], q1 = q[1], q2 = q[2], q3 = q[3];
        const double rows[3][3] = {{1 - 2 * (q2 * q2 + q3 * q3), 2 * (q1 * q2 - q0 * q3), 2 * (q1 * q3 + q0 * q2)},
                                   {2 * (q1 * q2 + q0 * q3), 1 - 2 * (q1 * q1 + q3 * q3), 2 * (q2 * q3 - q0 * q1)},
                                   {2 * (q1 * q3 - q0 * q2), 2 * (q2 * q3 + q0 * q1), 1 - 2 * (q1 * q1 + q2 * q2)}};
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                m[i][j] = rows[i][j];
            }
        }
    }

    // Packet of a subtype at time t (angular velocity in the base frame: omega * axis).
    std::vector<double> packet(SpiceCK05Subtype subtype, double t) const
    {
        double q[4], dq[4];
        quaternion(t, q, dq);
        std::vector<double> words(q, q + 4);
        if (subtype == C05TP0 || subtype == C05TP2) {
            words.insert(words.end(), dq, dq + 4);
        }
        if (subtype == C05TP2 || subtype == C05TP3) {
            for (double a : axis) {
                words.push_back(omega * a);
            }
        }
        if (subtype == C05TP2) {
            words.insert(words.end(), {0, 0, 0});
        }
        return words;
    }
};

class CkType5RoundTrip : public FrameTest, public ::testing::WithParamInterface<SpiceCK05Subtype> {};

TEST_P(CkType5RoundTrip, WrittenAttitudeReadsBack)
{
    const SpiceCK05Subtype subtype = GetParam();
    const bool hermite = subtype == C05TP0 || subtype == C05TP2;
    const Turn turn;
    const double start = 1.0e8;  // ET of the first packet; 100 ticks per second
    std::vector<double> ticks, packets;
    for (int i = 0; i < 40; ++i) {
        const double t = start + 10.0 * i;
        ticks.push_back(100.0 * t);
        const std::vector<double> packet = turn.packet(subtype, t);
        packets.insert(packets.end(), packet.begin(), packet.end());
    }
    // Two interpolation intervals: packets 0..19 and 20..39.
    const double starts[2] = {ticks[0], ticks[20]};
    const std::string path = tempFolder() + "round_trip_" + std::to_string(subtype) + ".bc";
    SpiceInt handle = 0;
    ckopn_c(path.c_str(), "ROUND TRIP", 0, &handle);
    ckw05_c(handle, subtype, hermite ? 7 : 5, ticks.front(), ticks.back(), kInstrument, "J2000", SPICETRUE,
            "ROUND TRIP SEGMENT", static_cast<SpiceInt>(ticks.size()), ticks.data(), packets.data(), 0.01, 2,
            starts);
    ckcls_c(handle);
    ASSERT_FALSE(failed_c()) << longMessage();

    furnsh_c(fixture("test_clock.tsc").c_str());
    furnsh_c(path.c_str());
    for (double offset : {0.0, 10.0, 123.0, 185.0, 190.0, 200.0, 247.5, 390.0}) {
        const double et = start + offset;
        double actual[3][3], expected[3][3];
        pxform_c("J2000", "TEST_CK_FRAME", et, actual);
        ASSERT_FALSE(failed_c()) << longMessage();
        turn.matrix(et, expected);
        SCOPED_TRACE("offset " + std::to_string(offset));
        // Exact at the packets; between them within the error of the interpolating
        // polynomial, whose window shrinks next to the interval ends.
        expectMatrixNear(actual, expected, std::fmod(offset, 10.0) == 0 ? 1e-14 : 1e-7);
        expectRotation(actual);
    }
    // Between the intervals (after packet 19, before packet 20) there is no attitude.
    double m[3][3];
    pxform_c("J2000", "TEST_CK_FRAME", start + 195.0, m);
    EXPECT_EQ(shortMessage(), "SPICE(NOFRAMECONNECT)");
}

INSTANTIATE_TEST_SUITE_P(Subtypes, CkType5RoundTrip, ::testing::Values(C05TP0, C05TP1, C05TP2, C05TP3));

// A body fixed in J2000 seen in the turning frame: its velocity there is d(C)/dt times its
// position, also at the start of the segment and of the clock (ET 0, tick 0) and at the end
// of the segment, where the pointing is known on one side only.
TEST_F(FrameTest, StatesInACkFrameTakeUpItsTurnUpToTheEndsOfTheClockAndSegment)
{
    const Turn turn;
    std::vector<double> ticks, packets;
    for (int i = 0; i <= 40; ++i) {
        const double t = 10.0 * i;
        ticks.push_back(100.0 * t);
        const std::vector<double> packet = turn.packet(C05TP3, t);
        packets.insert(packets.end(), packet.begin(), packet.end());
    }
    const std::string path = tempFolder() + "turn_from_clock_start.bc";
    SpiceInt handle = 0;
    ckopn_c(path.c_str(), "TURN", 0, &handle);
    ckw05_c(handle, C05TP3, 7, ticks.front(), ticks.back(), kInstrument, "J2000", SPICETRUE, "TURN",
            static_cast<SpiceInt>(ticks.size()), ticks.data(), packets.data(), 0.01, 1, ticks.data());
    ckcls_c(handle);
    const double position[3] = {1000.0, 200.0, -300.0};
    const std::string spk = writeSpkFile(
        "fixed_near_turning_frame.bsp", {fixedBody(1001, 1000, -100, 500, position[0], position[1], position[2])});
    furnsh_c(fixture("test_clock.tsc").c_str());
    furnsh_c(path.c_str());
    furnsh_c(spk.c_str());
    ASSERT_FALSE(failed_c()) << longMessage();

    for (double et : {0.0, 0.2, 200.3, 399.8, 400.0}) {
        SCOPED_TRACE("et " + std::to_string(et));
        double state[6], lt;
        spkezr_c("1001", et, "TEST_CK_FRAME", "NONE", "1000", state, &lt);
        ASSERT_FALSE(failed_c()) << longMessage();
        double before[3][3], after[3][3];
        turn.matrix(et - 1e-3, before);
        turn.matrix(et + 1e-3, after);
        for (int i = 0; i < 3; ++i) {
            double velocity = 0;
            for (int j = 0; j < 3; ++j) {
                velocity += (after[i][j] - before[i][j]) / 2e-3 * position[j];
            }
            EXPECT_NEAR(state[3 + i], velocity, 1e-4) << i;
        }
    }
}

}
