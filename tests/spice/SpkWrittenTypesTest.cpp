// SPK files of the types no real kernel here uses (12, 14, 18, 20), written by the test with a
// known cubic motion and read back through spkezr_c; and the errors of malformed segments.
#include "DafFile.h"
#include "SpkSegment.h"
#include "SpkTestFiles.h"

#include "SpiceTestSupport.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace {

// Builds segments word by word from one cubic motion whose position, velocity and acceleration
// have closed forms, writes them to SPK files and compares what spkezr_c answers with those forms.
// The interpolation and Chebyshev types can represent a cubic exactly, so the tolerances stay
// close to rounding error. The later tests pass word arrays straight to evaluateSpkSegment:
// malformed ones, ones with numbers that are not finite, and valid ones damaged at random. They
// reuse the same data builders and change words counted from the end, so the order of the trailer
// words in the builders matters to them.
constexpr int kCentre = 1000;
constexpr double kStart = 1157.5 * 86400.0;  // JD 2452702.5 TDB
constexpr double kTimeUnit = 1000.0;  // the motion's polynomial variable is (t - kStart) / kTimeUnit

// Cubic motion: component k = a + b u + c u^2 + d u^3.
const double kCoefficients[3][4] = {{7000.0, 120.0, -3.5, 0.25}, {-1500.0, -40.0, 2.0, 0.5}, {300.0, 9.0, 0.75, -0.125}};

double position(int k, double t)
{
    const double u = (t - kStart) / kTimeUnit;
    const double *p = kCoefficients[k];
    return p[0] + u * (p[1] + u * (p[2] + u * p[3]));
}

// The derivative is taken in u, so the chain rule divides by kTimeUnit: component 0 at kStart
// moves at 120 / 1000 = 0.12 km/s.
double velocity(int k, double t)
{
    const double u = (t - kStart) / kTimeUnit;
    const double *p = kCoefficients[k];
    return (p[1] + u * (2 * p[2] + u * 3 * p[3])) / kTimeUnit;
}

double acceleration(int k, double t)
{
    const double u = (t - kStart) / kTimeUnit;
    const double *p = kCoefficients[k];
    return (2 * p[2] + 6 * p[3] * u) / (kTimeUnit * kTimeUnit);
}

// Coefficients in s of a cubic in u, where u = m + r s.
void cubicInS(const double p[4], double m, double r, double e[4])
{
    // Expands p(m + r s) in powers of s. For p = u^2, m = 1 and r = 2 the result is 1 + 4 s + 4
    // s^2.
    e[0] = p[0] + p[1] * m + p[2] * m * m + p[3] * m * m * m;
    e[1] = p[1] * r + 2 * p[2] * m * r + 3 * p[3] * m * m * r;
    e[2] = p[2] * r * r + 3 * p[3] * m * r * r;
    e[3] = p[3] * r * r * r;
}

// Chebyshev coefficients of e0 + e1 s + e2 s^2 + e3 s^3.
void chebyshevOfCubic(const double e[4], double c[4])
{
    // Follows from s^2 = (T0 + T2) / 2 and s^3 = (3 T1 + T3) / 4. For example, 4 s^3 gives c = {0,
    // 3, 0, 1}.
    c[0] = e[0] + e[2] / 2;
    c[1] = e[1] + 3 * e[3] / 4;
    c[2] = e[2] / 2;
    c[3] = e[3] / 4;
}

// Chebyshev coefficients over [mid - radius, mid + radius] of the position (derivative = false)
// or the velocity (derivative = true) of component k.
void chebyshevSeries(int k, double mid, double radius, bool derivative, double c[4])
{
    // Chebyshev series need s from -1 to 1 over the interval, so m and r are the midpoint and
    // radius in units of u. The interval from kStart + 500 to kStart + 1700 gives m = 1.1 and r =
    // 0.6.
    const double m = (mid - kStart) / kTimeUnit, r = radius / kTimeUnit;
    const double *p = kCoefficients[k];
    double polynomial[4] = {p[0], p[1], p[2], p[3]};
    if (derivative) {
        polynomial[0] = p[1] / kTimeUnit;
        polynomial[1] = 2 * p[2] / kTimeUnit;
        polynomial[2] = 3 * p[3] / kTimeUnit;
        // The derivative of a cubic is quadratic, so the fourth velocity coefficient is zero.
        // type20Data relies on this and writes only three.
        polynomial[3] = 0;
    }
    double e[4];
    cubicInS(polynomial, m, r, e);
    chebyshevOfCubic(e, c);
}

// Epochs of the written segments: unequal steps for the types that allow them.
std::vector<double> unequalEpochs(int count)
{
    std::vector<double> epochs;
    double t = kStart;
    for (int i = 0; i < count; ++i) {
        epochs.push_back(t);
        // The steps repeat as 60, 85 and 110 s, so the epochs after kStart are 60, 145, 255, 315
        // and so on.
        t += 60.0 + 25.0 * (i % 3);
    }
    return epochs;
}

std::vector<double> type12Data(int count, double step)
{
    std::vector<double> data;
    for (int i = 0; i < count; ++i) {
        const double t = kStart + i * step;
        for (int k = 0; k < 3; ++k) data.push_back(position(k, t));
        for (int k = 0; k < 3; ++k) data.push_back(velocity(k, t));
    }
    // Equal steps need no stored epochs, only the start and the step. Type 8 has the same layout
    // but takes the third trailer word as the polynomial degree, which is why this data can also
    // be passed as type 8.
    data.insert(data.end(), {kStart, step, 3.0 /* window size 4, minus one */, static_cast<double>(count)});
    return data;
}

// Unequal-step states (types 9 and 13) at the epochs, with window word 3.
std::vector<double> type13Data(const std::vector<double> &epochs)
{
    std::vector<double> data;
    for (double t : epochs) {
        for (int k = 0; k < 3; ++k) data.push_back(position(k, t));
        for (int k = 0; k < 3; ++k) data.push_back(velocity(k, t));
    }
    data.insert(data.end(), epochs.begin(), epochs.end());
    // Each hundredth epoch is repeated as a directory entry, unless it is the last: 100 epochs
    // give no entry, 101 give one and 230 give two. The list must not be empty, or size() - 1
    // would wrap round.
    for (std::size_t i = 100; i <= epochs.size() - 1; i += 100) {
        data.push_back(epochs[i - 1]);
    }
    data.insert(data.end(), {3.0, static_cast<double>(epochs.size())});
    return data;
}

// Packets of the cubic motion, moved by xOffset along x.
std::vector<double> type18Data(int subtype, const std::vector<double> &epochs, double window, double xOffset = 0)
{
    std::vector<double> data;
    for (double t : epochs) {
        for (int k = 0; k < 3; ++k) data.push_back(position(k, t) + (k == 0 ? xOffset : 0));
        for (int k = 0; k < 3; ++k) data.push_back(velocity(k, t));
        // Subtype 0 interpolates velocity separately from position, so its packets hold twelve
        // words: position with its rate, then velocity with its rate. Subtype 1 has only the first
        // six. A constant xOffset leaves the rates as they are.
        if (subtype == 0) {
            for (int k = 0; k < 3; ++k) data.push_back(velocity(k, t));
            for (int k = 0; k < 3; ++k) data.push_back(acceleration(k, t));
        }
    }
    data.insert(data.end(), epochs.begin(), epochs.end());
    const std::size_t n = epochs.size();
    for (std::size_t i = 100; i <= n - 1; i += 100) {
        data.push_back(epochs[i - 1]);
    }
    // The window is stored here as its full size, not less one as in type12Data. The subtype must
    // stay third from the end, where the test of malformed segments overwrites it.
    data.insert(data.end(), {static_cast<double>(subtype), window, static_cast<double>(n)});
    return data;
}

// Two mini-segments of subtypes 0 and 1 meeting at `boundary`; the second is moved 1000 km
// along x, so that the state at the boundary shows which one the flag selects. Each mini-segment
// has epochs beyond its interval, as padding.
std::vector<double> type19Data(double boundary, double end, bool preferLater)
{
    std::vector<double> first, second;
    for (double t = kStart; t <= boundary + 200; t += 50) first.push_back(t);
    // With end = boundary + 1500, as the callers have it, the 21st epoch falls exactly on end. An
    // end off this 85 s grid would leave the last part of the interval beyond the stored epochs.
    for (double t = boundary - 200; t <= end; t += 85) second.push_back(t);
    std::vector<double> data = type18Data(0, first, 4);
    // Mini-segment addresses count from 1. With the callers' epochs the first has 25 * 12 + 25 + 3
    // = 328 words, so the second begins at 329, and its 150 words put pastEnd at 479.
    const double secondBegins = static_cast<double>(data.size()) + 1;
    const std::vector<double> secondData = type18Data(1, second, 6, 1000.0);
    data.insert(data.end(), secondData.begin(), secondData.end());
    const double pastEnd = static_cast<double>(data.size()) + 1;
    data.insert(data.end(), {kStart, boundary, end, 1, secondBegins, pastEnd, preferLater ? 1.0 : 0.0, 2});
    return data;
}

// A generic segment: constants, packets, reference epochs, then the 17 meta data words.
std::vector<double> type14Data(const std::vector<double> &boundaries)
{
    const std::size_t packets = boundaries.size() - 1;
    const std::size_t packetSize = 2 + 6 * 4;
    std::vector<double> data = {3.0};  // Chebyshev degree
    for (std::size_t i = 0; i < packets; ++i) {
        const double mid = (boundaries[i] + boundaries[i + 1]) / 2, radius = (boundaries[i + 1] - boundaries[i]) / 2;
        data.push_back(mid);
        data.push_back(radius);
        for (bool derivative : {false, true}) {
            for (int k = 0; k < 3; ++k) {
                double c[4];
                chebyshevSeries(k, mid, radius, derivative, c);
                data.insert(data.end(), c, c + 4);
            }
        }
    }
    // The bases in the meta data count the words before a part. Four packets of 26 words after the
    // one constant give references = 105 and, after four reference epochs, end = 109.
    const double references = static_cast<double>(data.size());
    data.insert(data.end(), boundaries.begin(), boundaries.end() - 1);
    const double end = static_cast<double>(data.size());
    const double n = static_cast<double>(packets);
    // Parts without content, such as the directories, get the base end and a count of 0. The
    // packets have base 1 because the single constant comes before them.
    data.insert(data.end(), {0, 1, end, 0, 1, references, n, end, 0, 1, 1, n, end, 0,
                             static_cast<double>(packetSize), 0, 17});
    return data;
}

// Type 20: velocity series in AU/day, positions at the record midpoints in AU.
std::vector<double> type20Data(int records, double lengthDays)
{
    const double au = 1.495978707e8, day = 86400.0;
    std::vector<double> data;
    for (int i = 0; i < records; ++i) {
        const double radius = lengthDays * day / 2, mid = kStart + (2 * i + 1) * radius;
        for (int k = 0; k < 3; ++k) {
            double c[4];
            chebyshevSeries(k, mid, radius, true, c);
            // The factor day / au turns km/s into AU/day. Three coefficients and one position make
            // four words per component, hence the record size of 12 in the trailer.
            for (int j = 0; j < 3; ++j) {
                data.push_back(c[j] * day / au);
            }
            data.push_back(position(k, mid) / au);
        }
    }
    // The start epoch as a Julian date in two parts: 2451545 + 1157.5 days = kStart.
    data.insert(data.end(), {au, day, 2451545.0 + 1157.0, 0.5, lengthDays, 12.0, static_cast<double>(records)});
    return data;
}

class SpkWrittenTypesTest : public ToolkitTest {
protected:
    static void expectCubicMotion(int target, double from, double to)
    {
        for (int i = 0; i <= 40; ++i) {
            // Odd samples are shifted by 0.37 s to fall between stored epochs. Target 1012 is
            // sampled each 20 s over states 100 s apart, so i = 10 hits a stored state while i = 5
            // is asked at 100.37 s. The shift can pass the end only in ranges shorter than 14.8 s.
            const double et = from + (to - from) * i / 40.0 + (i % 2 == 1 ? 0.37 : 0.0);
            if (et > to) {
                continue;
            }
            double state[6], lt;
            spkezr_c(std::to_string(target).c_str(), et, "J2000", "NONE", std::to_string(kCentre).c_str(), state,
                     &lt);
            ASSERT_FALSE(failed_c()) << longMessage();
            for (int k = 0; k < 3; ++k) {
                const double expected = position(k, et);
                // The relative term matters for target 1020: after six days u is 518.4 and x about
                // 3.4e7 km, where doubles are 7.5e-9 apart, and the bound grows to about 4.4e-8.
                EXPECT_NEAR(state[k], expected, 1e-8 + 1e-15 * std::fabs(expected))
                    << "target " << target << " et " << et;
                EXPECT_NEAR(state[k + 3], velocity(k, et), 1e-11) << "target " << target << " et " << et;
            }
        }
    }
};

TEST_F(SpkWrittenTypesTest, WrittenSegmentsOfEveryUnusedTypeReproduceCubicMotion)
{
    const std::vector<double> epochs = unequalEpochs(230);
    const double last = epochs.back();
    const std::vector<double> boundaries = {kStart, kStart + 500, kStart + 1700, kStart + 2000, kStart + 4500};
    // The declared intervals must stay within the data: nine states 100 s apart span 800 s, and
    // three records of two days span six days. Targets 1018 and 1019 are both type 18, with
    // subtypes 0 and 1.
    const std::string path = writeSpkFile(
        "written_types.bsp",
        {{1012, kCentre, 1, 12, kStart, kStart + 8 * 100.0, type12Data(9, 100.0)},
         {1014, kCentre, 1, 14, kStart, boundaries.back(), type14Data(boundaries)},
         {1018, kCentre, 1, 18, kStart, last, type18Data(0, epochs, 4)},
         {1019, kCentre, 1, 18, kStart, last, type18Data(1, epochs, 6)},
         {1020, kCentre, 1, 20, kStart, kStart + 3 * 2 * 86400.0, type20Data(3, 2.0)}});
    furnsh_c(path.c_str());
    ASSERT_FALSE(failed_c()) << longMessage();
    expectCubicMotion(1012, kStart, kStart + 800);
    expectCubicMotion(1014, kStart, boundaries.back());
    expectCubicMotion(1018, kStart, last);
    expectCubicMotion(1019, kStart, last);
    expectCubicMotion(1020, kStart, kStart + 6 * 86400.0);
}

TEST_F(SpkWrittenTypesTest, Type19UsesTheMiniSegmentOfEachIntervalAndTheBoundaryFlag)
{
    const double boundary = kStart + 1000, end = kStart + 2500;
    const std::string path =
        writeSpkFile("type19.bsp", {{1191, kCentre, 1, 19, kStart, end, type19Data(boundary, end, true)},
                                    {1190, kCentre, 1, 19, kStart, end, type19Data(boundary, end, false)}});
    furnsh_c(path.c_str());
    // Answers the distance in x from the unshifted motion: 0 from the first mini-segment, 1000
    // from the second. At the boundary itself the flag decides, so 1191 gives 1000 there and 1190
    // gives 0.
    auto x = [](const char *target, double et) {
        double state[6] = {0}, lt;
        spkezr_c(target, et, "J2000", "NONE", "1000", state, &lt);
        return state[0] - position(0, et);
    };
    EXPECT_NEAR(x("1191", kStart + 500), 0, 1e-8);
    EXPECT_NEAR(x("1191", boundary - 0.5), 0, 1e-8);
    EXPECT_NEAR(x("1191", boundary), 1000, 1e-8);
    EXPECT_NEAR(x("1190", boundary), 0, 1e-8);
    EXPECT_NEAR(x("1190", boundary + 0.5), 1000, 1e-8);
    EXPECT_NEAR(x("1191", end), 1000, 1e-8);
    ASSERT_FALSE(failed_c()) << longMessage();
}

TEST_F(SpkWrittenTypesTest, SegmentsStoredInOtherInertialFramesAreRotatedToTheRequestedFrame)
{
    SpkTestSegment ecliptic = fixedBody(1002, kCentre, kStart, kStart + 100, 0, 1, 0);
    ecliptic.frame = 17;  // ECLIPJ2000
    SpkTestSegment chained = fixedBody(kCentre, 1003, kStart, kStart + 100, 5, 0, 0);
    furnsh_c(writeSpkFile("ecliptic.bsp", {ecliptic, chained}).c_str());
    // The ecliptic y axis is (0, cos, sin) of this angle, about 23.439 degrees, in J2000. The
    // chain from 1002 to 1003 passes through 1000, so the x of 5 from the second segment, already
    // in J2000, is added after the rotation.
    const double obliquity = 84381.448 / 3600.0 * M_PI / 180.0;
    double state[6], lt;
    spkezr_c("1002", kStart + 50, "J2000", "NONE", "1003", state, &lt);
    ASSERT_FALSE(failed_c()) << longMessage();
    EXPECT_NEAR(state[0], 5, 1e-15);
    EXPECT_NEAR(state[1], std::cos(obliquity), 1e-15);
    EXPECT_NEAR(state[2], std::sin(obliquity), 1e-15);
    spkezr_c("1002", kStart + 50, "ECLIPJ2000", "NONE", "1000", state, &lt);
    EXPECT_NEAR(state[0], 0, 1e-15);
    EXPECT_NEAR(state[1], 1, 1e-15);
    EXPECT_NEAR(state[2], 0, 1e-15);
}

TEST_F(SpkWrittenTypesTest, MalformedSegmentsGiveTheToolkitErrors)
{
    const std::vector<double> epochs = unequalEpochs(5);
    std::vector<double> badSubtype = type18Data(1, epochs, 4);
    badSubtype[badSubtype.size() - 3] = 2;  // subtype 2 exists for type 19 only
    std::vector<double> oddWindow = type18Data(1, epochs, 3);
    std::vector<double> onePacket = type18Data(1, {kStart}, 2);
    std::vector<double> overlong = type12Data(9, 100.0);
    overlong.back() = 90;  // more states than the segment holds
    struct Case {
        int type;
        std::vector<double> data;
        const char *shortMessage;
    };
    const Case cases[] = {
        {5, {1, 2, 3}, "SPICE(SPKTYPENOTSUPP)"},
        {18, badSubtype, "SPICE(NOTSUPPORTED)"},
        {18, oddWindow, "SPICE(INVALIDVALUE)"},
        {18, onePacket, "SPICE(TOOFEWSTATES)"},
        {12, overlong, "SPICE(BADSEGMENTDATA)"},
        {2, {0, 1}, "SPICE(BADSEGMENTDATA)"},
        {21, {0, 0, 0, 99, 1}, "SPICE(DIFFLINETOOLARGE)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shortMessage);
        // The toolkit keeps an error until it is reset, so without this a case would still show
        // the message of the one before.
        reset_c();
        double state[6];
        EXPECT_FALSE(spice::evaluateSpkSegment(c.type, spice::DafArrayView(c.data.data(), c.data.size()), kStart + 1,
                                               state));
        EXPECT_EQ(shortMessage(), c.shortMessage);
    }
}

TEST_F(SpkWrittenTypesTest, NonFiniteTrailerRealsAndWindowEpochsAreRefused)
{
    const double nan = std::nan("");
    // A copy of data with the word `fromEnd` places before its end replaced.
    auto replaced = [](std::vector<double> data, std::size_t fromEnd, double value) {
        data[data.size() - fromEnd] = value;
        return data;
    };
    // One record with one coefficient per component: midpoint, radius, the coefficients, then the
    // trailer of start epoch, interval length, record size and record count. Type 3 adds three
    // velocity coefficients, which makes its record 8 words instead of 5.
    const std::vector<double> type2 = {43200, 43200, 1000, 2000, 3000, 0, 86400, 5, 1};
    const std::vector<double> type3 = {43200, 43200, 1, 2, 3, 4, 5, 6, 0, 86400, 8, 1};
    std::vector<double> epochs = unequalEpochs(30);
    // Read before the entry is overwritten, so the evaluation is asked at kStart + 825, the very
    // place of the missing epoch, and the damaged word falls into the interpolation window.
    const double et = epochs[10];
    epochs[10] = nan;
    struct Case {
        int type;
        std::vector<double> data;
        double et;
    };
    // Counted from the end, words 4 and 3 are the start epoch and the interval length or step of
    // types 2, 3, 8 and 12. In type 20 words 7 and 6 are the units of length and time, and 5 and 4
    // the two parts of the start date.
    const Case cases[] = {
        {2, replaced(type2, 4, nan), 43200},
        {2, replaced(type2, 3, HUGE_VAL), 43200},
        {3, replaced(type3, 4, -HUGE_VAL), 43200},
        {20, replaced(type20Data(3, 2.0), 5, nan), kStart + 1},
        {20, replaced(type20Data(3, 2.0), 4, HUGE_VAL), kStart + 1},
        {20, replaced(type20Data(3, 2.0), 7, nan), kStart + 1},
        {20, replaced(type20Data(3, 2.0), 6, HUGE_VAL), kStart + 1},
        {8, replaced(type12Data(9, 100.0), 4, nan), kStart + 1},
        {12, replaced(type12Data(9, 100.0), 3, HUGE_VAL), kStart + 1},
        {9, type13Data(epochs), et},
        {13, type13Data(epochs), et},
        {18, type18Data(0, epochs, 4), et},
        {18, type18Data(1, epochs, 6), et},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        reset_c();
        double state[6];
        EXPECT_FALSE(spice::evaluateSpkSegment(c.type, spice::DafArrayView(c.data.data(), c.data.size()), c.et,
                                               state));
        EXPECT_EQ(shortMessage(), "SPICE(BADSEGMENTDATA)");
        // Other damage raises the same short message, so the long one is needed to show that the
        // finiteness check refused the segment.
        EXPECT_NE(longMessage().find("not a finite number"), std::string::npos) << longMessage();
    }
    // An epoch that is not a number never becomes an interval index.
    reset_c();
    double state[6];
    EXPECT_FALSE(spice::evaluateSpkSegment(2, spice::DafArrayView(type2.data(), type2.size()), nan, state));
    EXPECT_EQ(shortMessage(), "SPICE(INVALIDVALUE)");
}

// Valid segments of every type: written ones, and real ones when the kernels are present.
std::vector<std::pair<int, std::vector<double>>> validSegments()
{
    const std::vector<double> epochs = unequalEpochs(30);
    std::vector<std::pair<int, std::vector<double>>> segments = {
        {12, type12Data(9, 100.0)},
        {14, type14Data({kStart, kStart + 500, kStart + 1700})},
        {18, type18Data(0, epochs, 4)},
        {18, type18Data(1, epochs, 6)},
        {19, type19Data(kStart + 1000, kStart + 2500, true)},
        {20, type20Data(3, 2.0)},
    };
    const std::string kernels = QUOR_KERNELS_DIR;
    for (const char *name : {"mro_psp60.bsp", "Ryugu-21.bsp", "de430-2015-03-02.bsp", "jup310-2015-03-02.bsp",
                             "earthstns_itrf93_201023.bsp", "m2020_surf_rover_loc_0000_0089_v1.bsp",
                             "m2020_edl_v01.bsp", "em16_tgo_fsp_150_01_20200706_20201219_v02.bsp"}) {
        const auto file = spice::DafFile::open(kernels + "/" + name);
        // An absent kernel only makes the set smaller, as the six written segments remain. The
        // error of the failed open is cleared so that it does not reach later calls. The words are
        // copied out because the file closes at the end of each pass.
        if (file == nullptr) {
            reset_c();
            continue;
        }
        const spice::DafSegment &segment = file->segments().front();
        const spice::DafArrayView words = file->array(segment);
        std::vector<double> copy(words.size());
        for (std::size_t k = 0; k < words.size(); ++k) {
            copy[k] = words[k];
        }
        segments.push_back({segment.integers[3], copy});
    }
    return segments;
}

TEST_F(SpkWrittenTypesTest, DamagedSegmentsNeverReadOutsideTheirWords)
{
    // A few words of a valid segment replaced, mostly among its control words at the end, by
    // small numbers, scaled values or numbers that are not finite; the sanitizers report any
    // read outside the array.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> smallNumber(-3, 60);
    std::uniform_real_distribution<double> anyNumber(-1e9, 1e9);
    const double notFinite[] = {std::nan(""), HUGE_VAL, -HUGE_VAL};
    int evaluated = 0;
    for (const auto &segment : validSegments()) {
        const std::vector<double> &valid = segment.second;
        for (int trial = 0; trial < 200; ++trial) {
            std::vector<double> words = valid;
            for (int change = 0; change < 1 + trial % 3; ++change) {
                const std::size_t tail = std::min<std::size_t>(words.size(), 40);
                const std::size_t at = trial % 4 == 0 ? random() % words.size()
                                                      : words.size() - 1 - random() % tail;
                // Trials 5, 11, 17 and so on write a number that is not finite, even trials a
                // small integer, and the other odd ones scale the word by a whole factor from -2
                // to 61.
                words[at] = trial % 6 == 5   ? notFinite[random() % 3]
                            : trial % 2 == 0 ? smallNumber(random)
                                             : words[at] * (1 + smallNumber(random));
            }
            reset_c();
            double state[6];
            // The middle word is used as the epoch whatever it holds; in the 58 words of the type
            // 12 segment it is word 29, a velocity. Each fifth trial takes a random epoch instead.
            const double et = trial % 5 == 0 ? anyNumber(random) : valid[valid.size() / 2];
            evaluated += spice::evaluateSpkSegment(segment.first, spice::DafArrayView(words.data(), words.size()), et,
                                                   state);
        }
    }
    reset_c();
    // The results themselves are not checked, but at least one damaged segment must still
    // evaluate, or the trials would have tested nothing beyond the refusals.
    EXPECT_GT(evaluated, 0);
}

} // namespace
