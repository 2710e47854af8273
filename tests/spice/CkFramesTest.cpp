// CK-based frames on real attitude kernels: the pointing at record epochs equals the
// quaternions read straight from the files' arrays, interpolation between records follows
// the constant-axis rotation, and both byte orders read alike.
#include "FrameTestSupport.h"

#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Minimal reader of the first summary record of a DAF file of either byte order.
class RawDaf {
public:
    // Loads the whole file and walks its first summary record. The byte order has to be settled
    // before any number is read, since both number readers depend on it.
    explicit RawDaf(const std::string &path)
    {
        std::ifstream in(path, std::ios::binary);
        bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        big_ = std::string(bytes_.data() + 88, 8) == "BIG-IEEE";
        const int forward = integer(76);
        // Records are 1024 bytes long and numbered from 1, so record 4 starts at byte 3072. The
        // record opens with three doubles, the third being the number of summaries, which is why
        // the summaries begin at byte 24.
        const long record = static_cast<long>(forward - 1) * 1024;
        const int count = static_cast<int>(doubleAt(record + 16));
        for (int k = 0; k < count; ++k) {
            // The 40 bytes are the summary size of a CK: two doubles (16 bytes) and six 4-byte
            // integers (24 bytes). A DAF with other summary counts would be misread.
            const long summary = record + 24 + k * 40;
            Summary s;
            s.start = doubleAt(summary);
            s.stop = doubleAt(summary + 8);
            for (int i = 0; i < 6; ++i) {
                s.integers[i] = integer(summary + 16 + 4 * i);
            }
            summaries_.push_back(s);
        }
    }

    // One segment: start and stop are in clock ticks. Of the integers, the tests use index 2 as
    // the data type, 3 as the flag for angular rates, and 4 and 5 as the first and last word
    // address of the data.
    struct Summary {
        double start = 0, stop = 0;
        std::array<int, 6> integers{};
    };

    const std::vector<Summary> &summaries() const { return summaries_; }

    // Words of the array of a summary.
    std::vector<double> array(const Summary &s) const
    {
        std::vector<double> words;
        // Addresses count 8-byte words from 1 and the last one is included: address 1 is byte 0,
        // and address 385 is byte 3072.
        for (int address = s.integers[4]; address <= s.integers[5]; ++address) {
            words.push_back(doubleAt(static_cast<long>(address - 1) * 8));
        }
        return words;
    }

private:
    // Bytes are reversed for big-endian files only, so the result is always little-endian and the
    // readers below rely on a host of that order.
    void copyOrdered(long offset, unsigned char *out, int size) const
    {
        std::memcpy(out, bytes_.data() + offset, static_cast<size_t>(size));
        if (big_) {
            for (int i = 0; i < size / 2; ++i) {
                std::swap(out[i], out[size - 1 - i]);
            }
        }
    }
    int integer(long offset) const
    {
        unsigned char raw[4];
        copyOrdered(offset, raw, 4);
        int value;
        std::memcpy(&value, raw, 4);
        return value;
    }
    double doubleAt(long offset) const
    {
        unsigned char raw[8];
        copyOrdered(offset, raw, 8);
        double value;
        std::memcpy(&value, raw, 8);
        return value;
    }

    std::vector<char> bytes_;
    bool big_ = false;
    std::vector<Summary> summaries_;
};

using Quaternion = std::array<double, 4>;

// Matrix of the quaternion scaled to unit length (stored quaternions are unit only to a few
// parts in 1e9).
void quaternionMatrix(const Quaternion &stored, double m[3][3])
{
    const double length = std::sqrt(stored[0] * stored[0] + stored[1] * stored[1] + stored[2] * stored[2] +
                                    stored[3] * stored[3]);
    // The scalar part comes first. For a frame turned by 90 degrees about z the quaternion is
    // (0.7071, 0, 0, -0.7071), which gives m[0][1] = 1 and m[1][0] = -1.
    const double q0 = stored[0] / length, q1 = stored[1] / length, q2 = stored[2] / length, q3 = stored[3] / length;
    const double rows[3][3] = {{1 - 2 * (q2 * q2 + q3 * q3), 2 * (q1 * q2 - q0 * q3), 2 * (q1 * q3 + q0 * q2)},
                               {2 * (q1 * q2 + q0 * q3), 1 - 2 * (q1 * q1 + q3 * q3), 2 * (q2 * q3 - q0 * q1)},
                               {2 * (q1 * q3 - q0 * q2), 2 * (q2 * q3 + q0 * q1), 1 - 2 * (q1 * q1 + q2 * q2)}};
    // The size must be taken from rows, because m is a pointer inside the function.
    std::memcpy(m, rows, sizeof rows);
}

// Works on its own copy, so the stored quaternion stays as read. The length must not be zero.
Quaternion unit(Quaternion q)
{
    const double length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    for (double &c : q) c /= length;
    return q;
}

// Spherical linear interpolation on the short arc.
Quaternion slerp(Quaternion a, Quaternion b, double f)
{
    // With both at unit length, the dot product is the cosine of the angle between them.
    a = unit(a);
    b = unit(b);
    double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
    // A quaternion and its negative stand for the same rotation. Flipping one when the product is
    // negative, say -0.9 to 0.9, picks the shorter way round.
    if (dot < 0) {
        for (double &c : b) c = -c;
        dot = -dot;
    }
    // Rounding can lift the product just above 1, where acos would return NaN.
    const double angle = std::acos(std::fmin(1.0, dot));
    Quaternion q{};
    for (int k = 0; k < 4; ++k) {
        // Equal quaternions give a zero angle, and the general formula would then divide zero by
        // zero.
        q[k] = angle == 0 ? a[k] : (std::sin((1 - f) * angle) * a[k] + std::sin(f * angle) * b[k]) / std::sin(angle);
    }
    return q;
}

// Type 3 records of a segment: quaternions and clock times.
struct Records {
    // The two lists run in parallel: quaternion i holds at tick i.
    std::vector<Quaternion> quaternions;
    std::vector<double> ticks;
};

// The last word of the segment is the record count. All pointing packets come first, then all
// ticks. A packet has 4 words, or 7 with the angular velocity, which is skipped here. With 100
// records of 7 words, the tick of record 2 is word 702.
Records type3Records(const std::vector<double> &words, bool withRates)
{
    const std::size_t count = static_cast<std::size_t>(words.back());
    const std::size_t size = withRates ? 7 : 4;
    Records records;
    for (std::size_t i = 0; i < count; ++i) {
        records.quaternions.push_back({words[i * size], words[i * size + 1], words[i * size + 2], words[i * size + 3]});
        records.ticks.push_back(words[count * size + i]);
    }
    return records;
}

// The tests share one pattern: the expected matrix is built from quaternions read by RawDaf, the
// actual one comes from pxform_c, and the two are compared at the same clock tick.
class CkFrames : public FrameTest {
protected:
    // Segments are timed in ticks but pxform_c takes ET. The conversion needs the spacecraft's
    // clock kernel to be loaded already.
    static double etOfTick(int clock, double tick)
    {
        double et = 0;
        sct2e_c(clock, tick, &et);
        return et;
    }
};

TEST_F(CkFrames, TgoAttitudeEqualsItsQuaternionsAndInterpolatesBetweenThem)
{
    const char *ck = "em16_tgo_sc_ssm_20200101_20210101_s20210113_v03.bc";
    SKIP_WITHOUT_KERNELS("naif0012.tls", "em16_tgo_step_20220103.tsc", "em16_tgo_v24.tf", ck);
    const RawDaf daf(kernel(ck));
    ASSERT_EQ(daf.summaries().size(), 1u);
    const RawDaf::Summary &segment = daf.summaries()[0];
    // The record reader only understands the type 3 layout, so any other type has to stop the test
    // here.
    ASSERT_EQ(segment.integers[2], 3);
    const Records records = type3Records(daf.array(segment), segment.integers[3] == 1);
    ASSERT_EQ(records.ticks.size(), 957u);

    // The loop body also reads record i + 1, so with 957 records the highest usable index is 955.
    for (std::size_t i : {1, 100, 478, 955}) {
        double actual[3][3], expected[3][3];
        pxform_c("J2000", "TGO_SPACECRAFT", etOfTick(-143, records.ticks[i]), actual);
        ASSERT_FALSE(failed_c()) << longMessage();
        quaternionMatrix(records.quaternions[i], expected);
        SCOPED_TRACE("record " + std::to_string(i));
        expectMatrixNear(actual, expected, 1e-9);
        expectRotation(actual);

        for (double f : {0.25, 0.5}) {
            // The fraction is applied to ticks and to the rotation alike: f = 0.25 means a quarter
            // of the tick gap and a quarter of the turn between the two records.
            const double tick = records.ticks[i] + f * (records.ticks[i + 1] - records.ticks[i]);
            pxform_c("J2000", "TGO_SPACECRAFT", etOfTick(-143, tick), actual);
            quaternionMatrix(slerp(records.quaternions[i], records.quaternions[i + 1], f), expected);
            expectMatrixNear(actual, expected, 1e-9);
            expectRotation(actual);
        }
    }
}

TEST_F(CkFrames, TgoInstrumentFramesChainThroughTheAttitude)
{
    SKIP_WITHOUT_KERNELS("naif0012.tls", "em16_tgo_step_20220103.tsc", "em16_tgo_v24.tf",
                         "em16_tgo_sc_ssm_20200101_20210101_s20210113_v03.bc");
    double et = 0;
    utc2et_c("2020-12-08T20:30:00", &et);
    double inertialToCraft[3][3], craftToStar[3][3], direct[3][3];
    pxform_c("J2000", "TGO_SPACECRAFT", et, inertialToCraft);
    pxform_c("TGO_SPACECRAFT", "TGO_STR-1", et, craftToStar);
    pxform_c("J2000", "TGO_STR-1", et, direct);
    ASSERT_FALSE(failed_c()) << longMessage();
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // The rotation applied first stands on the right: J2000 to spacecraft, then spacecraft
            // to star tracker.
            const double product = craftToStar[i][0] * inertialToCraft[0][j] + craftToStar[i][1] * inertialToCraft[1][j] +
                                   craftToStar[i][2] * inertialToCraft[2][j];
            EXPECT_NEAR(direct[i][j], product, 1e-14);
        }
    }
    expectRotation(direct, 1e-7);

    // A day earlier there is no attitude: the CK frame cannot be connected to J2000, but
    // the instrument frames still connect to the spacecraft frame.
    pxform_c("J2000", "TGO_STR-1", et - 86400, direct);
    EXPECT_EQ(shortMessage(), "SPICE(NOFRAMECONNECT)");
    reset_c();
    pxform_c("TGO_SPACECRAFT", "TGO_STR-1", et - 86400, direct);
    EXPECT_FALSE(failed_c()) << longMessage();
    // The offset between the two frames is fixed, so a day's difference must not change a single
    // bit.
    expectMatrixNear(direct, craftToStar, 0);
}

TEST_F(CkFrames, AttitudeNeedsItsClockAndGoesWithItsKernel)
{
    const char *ck = "em16_tgo_sc_ssm_20200101_20210101_s20210113_v03.bc";
    SKIP_WITHOUT_KERNELS("naif0012.tls", "em16_tgo_v24.tf", ck);
    const double et = 660732000.0;
    double m[3][3];
    // Attitude coverage is kept in ticks, so without the clock kernel the epoch cannot be
    // converted. The lookup reports the absent clock data, not a missing connection.
    pxform_c("J2000", "TGO_SPACECRAFT", et, m);
    EXPECT_EQ(shortMessage(), "SPICE(KERNELVARNOTFOUND)") << "no clock kernel";
    reset_c();
    // The macro also loads the kernels it names, which is why the same call succeeds next.
    SKIP_WITHOUT_KERNELS("em16_tgo_step_20220103.tsc");
    pxform_c("J2000", "TGO_SPACECRAFT", et, m);
    ASSERT_FALSE(failed_c()) << longMessage();
    unload_c(kernel(ck).c_str());
    pxform_c("J2000", "TGO_SPACECRAFT", et, m);
    EXPECT_EQ(shortMessage(), "SPICE(NOFRAMECONNECT)") << "attitude kernel unloaded";
}

TEST_F(CkFrames, MroAttitudeReadsAlikeInBothByteOrders)
{
    const char *little = "mro_sc_psp_210706_210712.bc";
    const char *big = "mro_sc_psp_210706_210712.big.bc";
    SKIP_WITHOUT_KERNELS("naif0012.tls", "mro_sclkscet_00100_65536.tsc");
    furnsh_c(fixture("frames_ck_missions.tf").c_str());
    const RawDaf daf(kernel(big));
    ASSERT_EQ(daf.summaries().size(), 2u);
    // The flag is fixed to true: both segments are read as 7-word packets with rates.
    const Records first = type3Records(daf.array(daf.summaries()[0]), true);
    const Records second = type3Records(daf.array(daf.summaries()[1]), true);

    // Record epochs of both segments, their shared end point (where the later segment
    // wins) and points between records.
    const double ticks[] = {first.ticks[10], first.ticks[2000] + 0.3 * (first.ticks[2001] - first.ticks[2000]),
                            daf.summaries()[1].start, second.ticks[1234]};
    // Entry k belongs to ticks[k]. At the shared end point the expected value is the first record
    // of the second segment, and the assertion below makes sure that this record lies exactly
    // there.
    const Quaternion expectedQuaternions[] = {first.quaternions[10],
                                              slerp(first.quaternions[2000], first.quaternions[2001], 0.3),
                                              second.quaternions[0], second.quaternions[1234]};
    ASSERT_EQ(second.ticks[0], daf.summaries()[1].start);
    double fromBig[4][3][3], fromLittle[4][3][3];
    SKIP_WITHOUT_KERNELS(big);
    for (int k = 0; k < 4; ++k) {
        pxform_c("J2000", "MRO_SPACECRAFT", etOfTick(-74, ticks[k]), fromBig[k]);
        SCOPED_TRACE("case " + std::to_string(k));
        double expected[3][3];
        quaternionMatrix(expectedQuaternions[k], expected);
        expectMatrixNear(fromBig[k], expected, 1e-9);
        expectRotation(fromBig[k]);
    }
    // The big-endian file has to go before the little-endian one is loaded, otherwise it could
    // still supply the answers.
    unload_c(kernel(big).c_str());
    SKIP_WITHOUT_KERNELS(little);
    for (int k = 0; k < 4; ++k) {
        pxform_c("J2000", "MRO_SPACECRAFT", etOfTick(-74, ticks[k]), fromLittle[k]);
        // Both files must yield the same doubles, so no tolerance is allowed.
        expectMatrixNear(fromLittle[k], fromBig[k], 0);
    }
    ASSERT_FALSE(failed_c()) << longMessage();
}

TEST_F(CkFrames, MgsHingeConstantRateIntervalsOnTheSpacecraftFrame)
{
    SKIP_WITHOUT_KERNELS("naif0012.tls", "mgs_sclkscet_00061.tsc", "mgs_hga_hinge_v2.bc");
    furnsh_c(fixture("frames_ck_missions.tf").c_str());
    const RawDaf daf(kernel("mgs_hga_hinge_v2.bc"));
    const std::vector<double> words = daf.array(daf.summaries()[0]);
    ASSERT_EQ(words.size(), 20u);  // two records of 8 words, 2 starts, 2 stops
    // A record is a quaternion (4 words), an angular velocity (3) and a clock rate (1), so the
    // second quaternion starts at word 8. The starts follow at words 16 and 17, the stops at 18
    // and 19.
    const Quaternion q1 = {words[0], words[1], words[2], words[3]};
    const Quaternion q2 = {words[8], words[9], words[10], words[11]};
    const double secondStart = words[17];
    ASSERT_EQ(words[4] * words[4] + words[5] * words[5] + words[6] * words[6], 0.0) << "the hinge holds still";

    // The first pointing holds up to one tick before the second interval starts, and the second
    // applies from that very tick.
    const struct {
        double tick;
        const Quaternion *q;
    } cases[] = {{1.0e9, &q1}, {secondStart - 1, &q1}, {secondStart, &q2}, {1.0e11, &q2}};
    for (const auto &c : cases) {
        double actual[3][3], expected[3][3];
        // The spacecraft frame itself has no attitude data: the chains meet at it.
        pxform_c("MGS_SPACECRAFT", "MGS_HGA_HINGE", etOfTick(-94, c.tick), actual);
        ASSERT_FALSE(failed_c()) << longMessage();
        quaternionMatrix(*c.q, expected);
        expectMatrixNear(actual, expected, 1e-15);
        expectRotation(actual);
    }
    double m[3][3];
    // This tick lies before the first interval, so no pointing exists and the two frames cannot be
    // connected.
    pxform_c("MGS_SPACECRAFT", "MGS_HGA_HINGE", etOfTick(-94, 1.0e6), m);
    EXPECT_EQ(shortMessage(), "SPICE(NOFRAMECONNECT)");
}

}
