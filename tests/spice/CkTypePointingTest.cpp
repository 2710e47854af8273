// CK segment evaluators on hand-built segments whose attitude is known in closed form.
#include "CkTypePointing.h"

#include "AngleConstants.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace {

using spice::CkOutcome;
using spice::DafArrayView;
using spice::Matrix3;

// C-matrix of an instrument turned by angle about the base z axis.
Matrix3 turnedAboutZ(double angle)
{
    // Axis 3 is z. The expected matrices in these tests come from this call, so they do not depend
    // on the quaternion conversion inside the evaluators.
    return spice::frameRotation(angle, 3);
}

// Quaternion of that C-matrix.
std::vector<double> quaternionAboutZ(double angle)
{
    // The C-matrix turns the frame, not the vector, which is why the z component is negative. A
    // quarter turn, kPi / 2, gives {0.7071, 0, 0, -0.7071}; with a positive sine the evaluators
    // would return the opposite turn.
    return {std::cos(angle / 2), 0, 0, -std::sin(angle / 2)};
}

void expectMatrixNear(const Matrix3 &actual, const Matrix3 &expected, double tolerance)
{
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            EXPECT_NEAR(actual.m[i][j], expected.m[i][j], tolerance) << "element " << i << ", " << j;
        }
    }
}

// words must not be data itself, since inserting a vector's own range into it is undefined.
void append(std::vector<double> &data, const std::vector<double> &words)
{
    data.insert(data.end(), words.begin(), words.end());
}

// The tests build the view anew in each evaluator call, so a vector that grew or shrank in between
// is read with its current address and length.
DafArrayView view(const std::vector<double> &data)
{
    return DafArrayView(data.data(), data.size());
}

TEST(CkTypePointing, Type1GivesOnlyExactRecordTimes)
{
    std::vector<double> data;
    append(data, quaternionAboutZ(0));
    append(data, quaternionAboutZ(kPi / 2));
    // Two record times, then the record count: 4 * 2 + 2 + 1 = 11 words. Read with angular
    // velocity the same count would need 7 * 2 + 2 + 1 = 17, which is how the last check becomes
    // Malformed.
    append(data, {100, 200, 2});
    Matrix3 cmat{};
    ASSERT_EQ(spice::ckType1Pointing(view(data), false, 200, cmat), CkOutcome::Found);
    expectMatrixNear(cmat, turnedAboutZ(kPi / 2), 1e-15);
    // 150 lies between the two records and 201 just after the last: this type neither interpolates
    // nor takes the nearest record.
    EXPECT_EQ(spice::ckType1Pointing(view(data), false, 150, cmat), CkOutcome::NotCovered);
    EXPECT_EQ(spice::ckType1Pointing(view(data), false, 201, cmat), CkOutcome::NotCovered);
    // With angular velocity the records are 7 words long: the counts no longer fit.
    EXPECT_EQ(spice::ckType1Pointing(view(data), true, 100, cmat), CkOutcome::Malformed);
}

TEST(CkTypePointing, Type2TurnsAtConstantRateInsideItsIntervals)
{
    const double speed = kPi / 100;  // rad/s about the base z axis
    std::vector<double> data;
    // Intervals [0, 100], [100, 200] and [300, 400] ticks of 0.5 s.
    append(data, quaternionAboutZ(0));
    // Angular velocity in rad/s, then seconds per tick, which completes an 8-word record. Each
    // interval carries its own rate.
    append(data, {0, 0, speed, 0.5});
    append(data, quaternionAboutZ(1.0));
    append(data, {0, 0, -speed, 0.5});
    append(data, quaternionAboutZ(2.0));
    append(data, {0, 0, 0, 0.5});
    // All the starts come first, then all the stops. No word holds the interval count, so it has
    // to follow from the size: 8 + 1 + 1 = 10 words per interval, 30 here.
    append(data, {0, 100, 300, 100, 200, 400});
    Matrix3 cmat{};
    ASSERT_EQ(spice::ckType2Pointing(view(data), 50, cmat), CkOutcome::Found);
    // 50 ticks after the start at 0.5 s each are 25 s, a turn of kPi / 4.
    expectMatrixNear(cmat, turnedAboutZ(speed * 25), 1e-15);
    // At a shared end point the interval that starts there is used.
    ASSERT_EQ(spice::ckType2Pointing(view(data), 100, cmat), CkOutcome::Found);
    expectMatrixNear(cmat, turnedAboutZ(1.0), 1e-15);
    ASSERT_EQ(spice::ckType2Pointing(view(data), 160, cmat), CkOutcome::Found);
    // The time runs from the start of the interval, not of the segment: 160 - 100 = 60 ticks, or
    // 30 s of turning backwards from 1.0 rad.
    expectMatrixNear(cmat, turnedAboutZ(1.0 - speed * 30), 1e-15);
    // 250 falls in the gap between the stop at 200 and the start at 300; 400.5 is past the last
    // stop.
    EXPECT_EQ(spice::ckType2Pointing(view(data), 250, cmat), CkOutcome::NotCovered);
    EXPECT_EQ(spice::ckType2Pointing(view(data), 400.5, cmat), CkOutcome::NotCovered);
    // Leaves 29 words, which is no multiple of 10, so no interval count fits.
    data.pop_back();
    EXPECT_EQ(spice::ckType2Pointing(view(data), 50, cmat), CkOutcome::Malformed);
}

TEST(CkTypePointing, Type3InterpolatesInsideIntervalsOnly)
{
    std::vector<double> data;
    append(data, quaternionAboutZ(0));
    append(data, quaternionAboutZ(kPi / 2));
    append(data, quaternionAboutZ(-3.0));
    append(data, {0, 100, 200});  // record times
    // An interval ends at the last record before the next start. That makes the third record an
    // interval of its own and leaves 100 to 200 uncovered.
    append(data, {0, 200});       // interval starts: [0, 100] and [200, 200]
    // Interval count first, then record count.
    append(data, {2, 3});
    Matrix3 cmat{};
    ASSERT_EQ(spice::ckType3Pointing(view(data), false, 30, cmat), CkOutcome::Found);
    // Tick 30 is 0.3 of the way from 0 to 100, so the turn is 0.3 of the quarter turn between the
    // two records.
    expectMatrixNear(cmat, turnedAboutZ(0.3 * kPi / 2), 1e-15);
    ASSERT_EQ(spice::ckType3Pointing(view(data), false, 100, cmat), CkOutcome::Found);
    expectMatrixNear(cmat, turnedAboutZ(kPi / 2), 1e-15);
    ASSERT_EQ(spice::ckType3Pointing(view(data), false, 200, cmat), CkOutcome::Found);
    expectMatrixNear(cmat, turnedAboutZ(-3.0), 1e-15);
    for (double gap : {-1.0, 150.0, 200.5}) {
        EXPECT_EQ(spice::ckType3Pointing(view(data), false, gap, cmat), CkOutcome::NotCovered) << gap;
    }
}

// Going from 3.0 down to -3.0 would be 6 rad and pass through 0 halfway. The short way is about
// 0.283 rad, so halfway is 3.0 + 0.1416 = kPi. The two quaternions also have nearly opposite signs
// here, which a plain blend of their components would not survive.
TEST(CkTypePointing, Type3TakesTheShortWayRoundBetweenRecords)
{
    std::vector<double> data;
    append(data, quaternionAboutZ(3.0));
    append(data, quaternionAboutZ(-3.0));  // 2*pi - 6 rad further on, through pi
    // Record times 0 and 10, one interval start at 0, then the counts of intervals and records.
    append(data, {0, 10, 0, 1, 2});
    Matrix3 cmat{};
    ASSERT_EQ(spice::ckType3Pointing(view(data), false, 5, cmat), CkOutcome::Found);
    expectMatrixNear(cmat, turnedAboutZ(kPi), 1e-14);
}

// Segment words of a uniform turn about z (omega rad/s) sampled every `step` ticks of `rate`
// seconds, for one interval of packets per (first, count) entry.
struct SampledTurn {
    // With these defaults neighbouring packets are 10 * 0.5 = 5 s, or 0.05 rad, apart: close
    // enough for the 1e-8 tolerances used between packets.
    double omega = 0.01;
    double rate = 0.5;
    double step = 10;

    double angleAt(double tick) const { return omega * tick * rate; }

    // Packet sizes follow from the branches below: 8 words for subtype 0, 4 for subtype 1, 14 for
    // subtype 2 and 7 for subtype 3. Code that indexes into a finished segment relies on them.
    std::vector<double> packet(int subtype, double tick) const
    {
        const double angle = angleAt(tick);
        std::vector<double> q = quaternionAboutZ(angle);
        // Derivative of the quaternion per second, not per tick: omega / 2 is the rate of the half
        // angle. Hermite interpolation has to scale it by the segment's rate.
        const std::vector<double> dq = {-std::sin(angle / 2) * omega / 2, 0, 0, -std::cos(angle / 2) * omega / 2};
        std::vector<double> words = q;
        if (subtype == 0 || subtype == 2) {
            append(words, dq);
        }
        if (subtype == 2) {
            // Angular velocity and its derivative, which is zero because the turn is uniform.
            append(words, {0, 0, omega, 0, 0, 0});
        }
        if (subtype == 3) {
            append(words, {0, 0, omega});
        }
        return words;
    }
};

// Lays out packets, epochs, interval starts and five control words. No directories are written, so
// the helper suits at most 100 epochs and 100 starts.
std::vector<double> type5Segment(const SampledTurn &turn, int subtype, int windowSize,
                                 const std::vector<double> &epochs, const std::vector<double> &starts,
                                 bool alternateSigns = false)
{
    std::vector<double> data;
    for (std::size_t i = 0; i < epochs.size(); ++i) {
        std::vector<double> packet = turn.packet(subtype, epochs[i]);
        // Negating a quaternion leaves the attitude unchanged. Only the first four words are
        // negated, so in subtypes 0 and 2 the derivative no longer matches its quaternion.
        if (alternateSigns && i % 2 == 1) {
            for (std::size_t k = 0; k < 4; ++k) {
                packet[k] = -packet[k];
            }
        }
        append(data, packet);
    }
    append(data, epochs);
    append(data, starts);
    append(data, {turn.rate, static_cast<double>(subtype), static_cast<double>(windowSize),
                  static_cast<double>(starts.size()), static_cast<double>(epochs.size())});
    return data;
}

std::vector<double> evenEpochs(double first, int count, double step)
{
    std::vector<double> epochs;
    for (int i = 0; i < count; ++i) {
        // Multiplying instead of adding step repeatedly keeps rounding errors from piling up.
        epochs.push_back(first + i * step);
    }
    return epochs;
}

TEST(CkTypePointing, Type5InterpolatesEverySubtype)
{
    const SampledTurn turn;
    const std::vector<double> epochs = evenEpochs(0, 12, turn.step);
    for (int subtype = 0; subtype < 4; ++subtype) {
        // Both choices give degree 7: four packets with value and derivative, or eight with values
        // alone, make 8 conditions.
        const int windowSize = (subtype == 0 || subtype == 2) ? 4 : 8;
        const std::vector<double> data = type5Segment(turn, subtype, windowSize, epochs, {0});
        // The first and last packets, a tick close to either end, where the window has few packets
        // on one side, and one in the middle.
        for (double tick : {0.0, 3.0, 47.5, 103.0, 110.0}) {
            Matrix3 cmat{};
            ASSERT_EQ(spice::ckType5Pointing(view(data), tick, cmat), CkOutcome::Found) << subtype << " " << tick;
            SCOPED_TRACE("subtype " + std::to_string(subtype) + " at tick " + std::to_string(tick));
            // Exact at the packets, within the polynomial's error between them.
            const bool atPacket = std::fmod(tick, turn.step) == 0;
            expectMatrixNear(cmat, turnedAboutZ(turn.angleAt(tick)), atPacket ? 1e-15 : 1e-8);
        }
        Matrix3 cmat{};
        EXPECT_EQ(spice::ckType5Pointing(view(data), 110.5, cmat), CkOutcome::NotCovered);
    }
}

TEST(CkTypePointing, Type5LagrangeFlipsQuaternionSignsAndHermiteRejectsThem)
{
    const SampledTurn turn;
    const std::vector<double> epochs = evenEpochs(0, 8, turn.step);
    Matrix3 cmat{};
    const std::vector<double> lagrange = type5Segment(turn, 1, 4, epochs, {0}, true);
    // Tick 35 lies between the packets at 30 and 40, whose signs differ. Without turning them to
    // one sign the interpolated components would nearly cancel.
    ASSERT_EQ(spice::ckType5Pointing(view(lagrange), 35, cmat), CkOutcome::Found);
    expectMatrixNear(cmat, turnedAboutZ(turn.angleAt(35)), 1e-8);
    const std::vector<double> hermite = type5Segment(turn, 0, 4, epochs, {0}, true);
    EXPECT_EQ(spice::ckType5Pointing(view(hermite), 35, cmat), CkOutcome::BadQuaternionSign);
}

TEST(CkTypePointing, Type5WindowsStopAtInterpolationIntervals)
{
    // Two intervals: [0, 50] follows the turn, [60, 110] holds a different attitude that
    // must not leak into the first interval's window.
    const SampledTurn turn;
    std::vector<double> epochs = evenEpochs(0, 12, turn.step);
    std::vector<double> data = type5Segment(turn, 1, 8, epochs, {0, 60});
    for (std::size_t i = 6; i < 12; ++i) {
        const std::vector<double> q = quaternionAboutZ(1.5);
        // Subtype 1 packets have 4 words, so packet i starts at word 4 * i. Packets 6 to 11 are
        // those at ticks 60 to 110.
        std::copy(q.begin(), q.end(), data.begin() + static_cast<long>(4 * i));
    }
    Matrix3 cmat{};
    // Eight packets centred on tick 45 would run from 10 to 80 and take in three of the foreign
    // ones, at 60, 70 and 80.
    ASSERT_EQ(spice::ckType5Pointing(view(data), 45, cmat), CkOutcome::Found);
    expectMatrixNear(cmat, turnedAboutZ(turn.angleAt(45)), 1e-8);
    ASSERT_EQ(spice::ckType5Pointing(view(data), 75, cmat), CkOutcome::Found);
    expectMatrixNear(cmat, turnedAboutZ(1.5), 1e-14);
    EXPECT_EQ(spice::ckType5Pointing(view(data), 55, cmat), CkOutcome::NotCovered);
    // Damaged control words (packet count, interval count, window size, subtype) are
    // refused, not cast or followed.
    for (std::size_t fromEnd : {1u, 2u, 3u, 4u}) {
        for (double bad : {-1.0, 2.5, std::nan(""), 1e300}) {
            // A fresh copy for each case, so exactly one word is damaged at a time.
            std::vector<double> damaged = data;
            damaged[damaged.size() - fromEnd] = bad;
            EXPECT_EQ(spice::ckType5Pointing(view(damaged), 45, cmat), CkOutcome::Malformed) << fromEnd << " " << bad;
        }
    }
}

// A type 6 segment of two mini-segments that meet at tick 50: the first follows the turn,
// the second holds a fixed attitude.
std::vector<double> type6Segment(const SampledTurn &turn, bool boundaryToLater)
{
    // The first mini-segment has 7 * 8 packet words, 7 epochs and 4 trailer words, 67 in all. Its
    // packets run to tick 60, past the boundary at 50, and those of the second start at 40, so
    // either one can answer at the boundary.
    std::vector<double> first;
    for (double tick : evenEpochs(0, 7, turn.step)) {
        append(first, turn.packet(0, tick));
    }
    append(first, evenEpochs(0, 7, turn.step));
    // Rate, subtype, window size and packet count. They sit at indices 63 to 66 of the whole
    // segment, which later tests overwrite by number.
    append(first, {turn.rate, 0, 4, 7});
    std::vector<double> second;
    for (int i = 0; i < 4; ++i) {
        append(second, quaternionAboutZ(1.5));
    }
    append(second, {40, 60, 80, 100});
    append(second, {1.0, 1, 2, 4});
    std::vector<double> data = first;
    append(data, second);
    append(data, {0, 50, 100});  // interval boundaries
    // Pointers are 1-based: 1, 68 and 92. The last one points just past the second mini-segment,
    // so each mini-segment ends where the next pointer begins.
    append(data, {1, static_cast<double>(first.size() + 1), static_cast<double>(first.size() + second.size() + 1)});
    append(data, {boundaryToLater ? 1.0 : 0.0, 2});
    return data;
}

TEST(CkTypePointing, Type6PicksTheMiniSegmentOfTheInterval)
{
    const SampledTurn turn;
    Matrix3 cmat{};
    const std::vector<double> later = type6Segment(turn, true);
    ASSERT_EQ(spice::ckType6Pointing(view(later), 25, cmat), CkOutcome::Found);
    expectMatrixNear(cmat, turnedAboutZ(turn.angleAt(25)), 1e-8);
    ASSERT_EQ(spice::ckType6Pointing(view(later), 50, cmat), CkOutcome::Found);
    expectMatrixNear(cmat, turnedAboutZ(1.5), 1e-14);
    // The final boundary has no later interval, yet it still belongs to the last one.
    ASSERT_EQ(spice::ckType6Pointing(view(later), 100, cmat), CkOutcome::Found);
    expectMatrixNear(cmat, turnedAboutZ(1.5), 1e-14);
    EXPECT_EQ(spice::ckType6Pointing(view(later), 100.5, cmat), CkOutcome::NotCovered);

    const std::vector<double> earlier = type6Segment(turn, false);
    ASSERT_EQ(spice::ckType6Pointing(view(earlier), 50, cmat), CkOutcome::Found);
    expectMatrixNear(cmat, turnedAboutZ(turn.angleAt(50)), 1e-8);

    // Damaged words of the first mini-segment's trailer (subtype, packet count), its end
    // pointer and the interval count are refused, not followed.
    ASSERT_EQ(later.size(), 99u);
    for (std::size_t index : {64u, 66u, 95u, 98u}) {
        for (double bad : {-1.0, 1e9, std::nan("")}) {
            std::vector<double> damaged = later;
            damaged[index] = bad;
            // Only a successful result is ruled out, as the kind of refusal may differ with the
            // damaged word.
            EXPECT_NE(spice::ckType6Pointing(view(damaged), 25, cmat), CkOutcome::Found) << index << " " << bad;
        }
    }
}

TEST(CkTypePointing, ClockTimesAndRatesThatAreNotFiniteAreRefused)
{
    const double nan = std::nan("");
    const SampledTurn turn;
    Matrix3 cmat{};
    std::vector<double> type2;
    append(type2, quaternionAboutZ(0));
    append(type2, {0, 0, 0.01, 0.5});
    // An infinite stop makes tick 50 look covered, so the interval search alone would not reject
    // it.
    append(type2, {0, HUGE_VAL});  // interval start and stop
    EXPECT_EQ(spice::ckType2Pointing(view(type2), 50, cmat), CkOutcome::NonFinite);

    std::vector<double> type3;
    append(type3, quaternionAboutZ(0));
    append(type3, quaternionAboutZ(1));
    append(type3, quaternionAboutZ(2));
    // Comparisons with NaN are false, so a search by order cannot be relied on to notice this
    // time.
    append(type3, {0, nan, 200});  // record times
    append(type3, {0});            // one interval start
    append(type3, {1, 3});
    EXPECT_EQ(spice::ckType3Pointing(view(type3), false, 30, cmat), CkOutcome::NonFinite);

    const std::vector<double> type5 = type5Segment(turn, 0, 4, evenEpochs(0, 12, turn.step), {0});
    std::vector<double> nanRate = type5;
    // The fifth word from the end is the seconds per tick.
    nanRate[nanRate.size() - 5] = nan;
    EXPECT_EQ(spice::ckType5Pointing(view(nanRate), 45, cmat), CkOutcome::NonFinite);
    std::vector<double> nanEpoch = type5;
    nanEpoch[12 * 8 + 4] = nan;  // the fifth epoch, inside the window around tick 45
    EXPECT_EQ(spice::ckType5Pointing(view(nanEpoch), 45, cmat), CkOutcome::NonFinite);

    std::vector<double> type6 = type6Segment(turn, true);
    // Index 63 follows the 56 packet words and 7 epochs of the first mini-segment.
    type6[63] = HUGE_VAL;  // rate of the first mini-segment
    EXPECT_EQ(spice::ckType6Pointing(view(type6), 25, cmat), CkOutcome::NonFinite);
}

} // namespace
