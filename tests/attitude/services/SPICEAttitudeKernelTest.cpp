// The attitude kernel writer on the project's toolkit: a kernel written from three profiles
// read back by the toolkit's own DAF reader and through frame transformations, and toolkit
// failures under the error action RETURN.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AttitudeProfileList.h"
#include "AttitudeSamples.h"
#include "AttitudeServices.h"
#include "MathUtils.h"
#include "RealKernels.h"
#include "SPICEAttitudeData.h"
#include "SPICEWrapper.h"
#include "SpiceUsr.h"
#include "TestFolder.h"
#include "TimeUtils.h"

#if __has_include("DafFile.h")
#include "DafFile.h"
#define QUOR_HAS_DAF_READER 1
#endif

using orvo::AttitudeProfile;
using orvo::AttitudeProfileList;
using orvo::AttitudeValue;
using orvo::MathUtils;
using orvo::SPICEAttitudeData;
using Segment = FakeSPICEWrapper::SegmentRecord;

namespace {

const std::vector<std::string> MISSION_KERNELS =
    realkernels::paths({"naif0012.tls", "em16_tgo_step_20220103.tsc", "em16_tgo_v24.tf"});
const std::string LEAPSECONDS = MISSION_KERNELS[0];
const int KERNEL_FRAME_ID = -143000;
const double SECONDS_PER_TICK = 1.0 / 65536.0;
const double STEP = 10.0;

// The toolkit bindings, also keeping the arguments of every segment written.
class SegmentRecordingSPICEWrapper : public orvo::SPICEWrapper {
public:
    std::vector<Segment> segments;

    void spice_ckw05(int64_t handle, SubtypesCK05_e subtype, int64_t degree, double beginTime, double endTime,
                     int64_t instrument, const char* referenceFrame, int64_t angularVelocityFlag,
                     const char* segmentId, int64_t nrOfPackets, const double* clockTimes, const void* packets,
                     double clockRate, int64_t nrOfIntervals, const double* intervalStarts) override
    {
        const int64_t packetSize = (subtype == CK05_SUBTYPE_3) ? 7 : 4;
        const double* packetValues = static_cast<const double*>(packets);
        Segment segment;
        segment.subtype = subtype;
        segment.beginTime = beginTime;
        segment.endTime = endTime;
        segment.clockTimes.assign(clockTimes, clockTimes + nrOfPackets);
        segment.packets.assign(packetValues, packetValues + nrOfPackets * packetSize);
        segment.intervalStarts.assign(intervalStarts, intervalStarts + nrOfIntervals);
        segments.push_back(segment);
        SPICEWrapper::spice_ckw05(handle, subtype, degree, beginTime, endTime, instrument, referenceFrame,
                                  angularVelocityFlag, segmentId, nrOfPackets, clockTimes, packets, clockRate,
                                  nrOfIntervals, intervalStarts);
    }
};

double startOfTest()
{
    double time = 0.0;
    orvo::TimeUtils::parseAbsoluteTime("2021-01-01T00:00:00", time, orvo::TimeUtils::NO_PARSE_MSECS,
                                       orvo::TimeUtils::NO_USE_MSECS, orvo::TimeUtils::NO_USE_ZULU);
    return time;
}

// A tumbling attitude, elapsed seconds after the start: a turn about z at 0.3 degrees per
// second after an accelerating turn about x.
AttitudeProfile::AttitudeSample_s tumbling(double time, double elapsed)
{
    const double xAxis[3] = {1.0, 0.0, 0.0};
    const double zAxis[3] = {0.0, 0.0, 1.0};
    const auto first = attitudetest::rotationSample(time, zAxis, 0.3 * elapsed);
    const auto second = attitudetest::rotationSample(time, xAxis, 20.0 + 0.1 * elapsed + 2e-4 * elapsed * elapsed);
    AttitudeProfile::AttitudeSample_s sample{time, {}};
    MathUtils::multiplyQQ(first.quaternion, second.quaternion, sample.quaternion);
    return sample;
}

// The tumbling attitude in three abutting profiles, each with its own table sampled every
// 5 s.
AttitudeProfileList threeProfiles(double start)
{
    const double bounds[4] = {0.0, 100.0, 250.0, 400.0};
    AttitudeProfileList list;
    for (int p = 0; p < 3; ++p) {
        std::vector<AttitudeProfile::AttitudeSample_s> samples;
        for (double elapsed = bounds[p]; elapsed <= bounds[p + 1]; elapsed += 5.0) {
            samples.push_back(tumbling(start + elapsed, elapsed));
        }
        auto entry = AttitudeProfileList::createProfileData(start + bounds[p], start + bounds[p + 1], false,
                                                            AttitudeProfileList::POINTING);
        entry.profile.setAttitudeProfile(start + bounds[p], start + bounds[p + 1], static_cast<int>(samples.size()),
                                         samples.data());
        EXPECT_TRUE(list.append(entry));
    }
    return list;
}

// The ephemeris time of a segment's sample, from its clock time.
double sampleEphemerisTime(const Segment& segment, std::size_t sample)
{
    double ephemeris = 0.0;
    sct2e_c(KERNEL_FRAME_ID / 1000, segment.clockTimes[sample], &ephemeris);
    return ephemeris;
}

// The rotation from J2000 into the spacecraft frame read back from the kernel.
void readBack(double ephemeris, double rotation[3][3])
{
    pxform_c("J2000", "TGO_SPACECRAFT", ephemeris, rotation);
}

class SPICEAttitudeKernelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        realkernels::quietToolkit();
        services.registry.registerUnit(&spice);
        writer = std::make_unique<SPICEAttitudeData>(&services.registry);
        kernel = testFolder() + "/attitude.bc";
    }

    void TearDown() override
    {
        realkernels::unload({kernel});
        realkernels::unload(MISSION_KERNELS);
    }

    AttitudeServices services;
    SegmentRecordingSPICEWrapper spice;
    std::unique_ptr<SPICEAttitudeData> writer;
    std::string kernel;
};

} // namespace

TEST_F(SPICEAttitudeKernelTest, ThreeProfilesReadBackAsWritten)
{
    LOAD_REAL_KERNELS_OR_SKIP(MISSION_KERNELS);
    const double start = startOfTest();
    AttitudeProfileList list = threeProfiles(start);
    ASSERT_TRUE(writer->setProfileList(list));
    SpiceInt handle = 0;
    ckopn_c(kernel.c_str(), "ROUND TRIP", 0, &handle);
    ASSERT_NE(handle, 0);
    ASSERT_TRUE(writer->writeToKernel(handle, KERNEL_FRAME_ID, SECONDS_PER_TICK, STEP, true, 0.0, 0.0))
        << services.dump();
    ckcls_c(handle);
    furnsh_c(kernel.c_str());
    ASSERT_FALSE(failed_c());
    ASSERT_EQ(spice.segments.size(), 3u);

#ifdef QUOR_HAS_DAF_READER
    // The file holds each segment's epochs and packets word for word.
    const std::unique_ptr<spice::DafFile> file = spice::DafFile::open(kernel);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->segments().size(), 3u);
    for (std::size_t s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        const spice::DafSegment& stored = file->segments()[s];
        const Segment& written = spice.segments[s];
        EXPECT_EQ(stored.doubles, (std::vector<double>{written.beginTime, written.endTime}));
        EXPECT_EQ(stored.integers[0], KERNEL_FRAME_ID);
        EXPECT_EQ(stored.integers[1], 1);
        EXPECT_EQ(stored.integers[2], 5);
        EXPECT_EQ(stored.integers[3], 1);
        EXPECT_EQ(stored.name, "");
        const spice::DafArrayView words = file->array(stored);
        const std::size_t n = written.clockTimes.size();
        ASSERT_EQ(words.size(), n * 7 + n + (n - 1) / 100 + 1 + 5);
        for (std::size_t k = 0; k < written.packets.size(); ++k) {
            ASSERT_EQ(words[k], written.packets[k]) << k;
        }
        for (std::size_t k = 0; k < n; ++k) {
            ASSERT_EQ(words[written.packets.size() + k], written.clockTimes[k]) << k;
        }
        const std::size_t controls = words.size() - 5;
        EXPECT_EQ(words[controls - 1], written.intervalStarts[0]);
        EXPECT_EQ(words[controls], SECONDS_PER_TICK);
        EXPECT_EQ(words[controls + 1], 3.0);
        EXPECT_EQ(words[controls + 2], 10.0);
        EXPECT_EQ(words[controls + 3], 1.0);
        EXPECT_EQ(words[controls + 4], static_cast<double>(n));
    }
#endif

    // At every sample the rotation read back is the transpose of the attitude matrix of the
    // profile's quaternion: the packets carry the quaternion as it stands. Samples lie STEP
    // apart from each profile's start.
    const double segmentStarts[3] = {0.0, 100.0, 250.0};
    for (std::size_t s = 0; s < 3; ++s) {
        const Segment& segment = spice.segments[s];
        for (std::size_t k = 0; k < segment.clockTimes.size(); ++k) {
            const double t = start + segmentStarts[s] + STEP * static_cast<double>(k);
            SCOPED_TRACE(t - start);
            const AttitudeValue value = list.getAttitudeValue(t, AttitudeProfile::ATTITUDE_ONLY);
            double attitude[3][3], rotation[3][3];
            MathUtils::qToMatrix(value.getQuaternion(), attitude);
            // The kernel's first and last samples are read a hundredth of a tick inside: read at
            // their own times, the rounding of the clock conversion can place them just outside.
            double inside = 0.0;
            if (s == 0 && k == 0) {
                inside = SECONDS_PER_TICK / 100.0;
            } else if (s == 2 && k + 1 == segment.clockTimes.size()) {
                inside = -SECONDS_PER_TICK / 100.0;
            }
            readBack(sampleEphemerisTime(segment, k) + inside, rotation);
            ASSERT_FALSE(failed_c());
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j) {
                    EXPECT_NEAR(rotation[i][j], attitude[j][i], 1e-9);
                }
            }
        }
    }

    // The angular velocities written are those of the frame read back, in J2000: with
    // C = the rotation, -C^T dC/dt is the cross-product matrix of the angular velocity.
    for (const Segment& segment : spice.segments) {
        for (std::size_t k = 1; k + 1 < segment.clockTimes.size(); ++k) {
            const double ephemeris = sampleEphemerisTime(segment, k);
            const double h = 0.5;
            double before[3][3], after[3][3], now[3][3], derivative[3][3], product[3][3];
            readBack(ephemeris - h, before);
            readBack(ephemeris + h, after);
            readBack(ephemeris, now);
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j) {
                    derivative[i][j] = (after[i][j] - before[i][j]) / (2.0 * h);
                }
            }
            MathUtils::multiplyMTM(now, derivative, product);
            const double angularVelocity[3] = {product[1][2], product[2][0], product[0][1]};
            for (int j = 0; j < 3; ++j) {
                EXPECT_NEAR(segment.packets[k * 7 + 4 + j], angularVelocity[j], 1e-7) << k << ", " << j;
            }
        }
    }
    EXPECT_FALSE(failed_c());
}

TEST_F(SPICEAttitudeKernelTest, ToolkitFailuresStopTheWritingAndStayPending)
{
    ASSERT_TRUE(writer->setProfileList(threeProfiles(startOfTest())));
    // No leap seconds loaded: the first time conversion fails.
    EXPECT_FALSE(writer->writeToKernel(-1, KERNEL_FRAME_ID, SECONDS_PER_TICK, STEP, false, 0.0, 0.0));
    std::vector<std::string> texts = services.texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "SPICEAttitudeData: Problem converting current time to SPICE ephemeris time");
    EXPECT_EQ(texts[1].rfind("SPICEAttitudeData: SPICE(", 0), 0u) << texts[1];
    EXPECT_TRUE(failed_c());

    // The error stays pending until the caller resets the toolkit.
    services.messages->resetMessageBuffer();
    EXPECT_FALSE(writer->writeToKernel(-1, KERNEL_FRAME_ID, SECONDS_PER_TICK, STEP, false, 0.0, 0.0));
    EXPECT_EQ(services.texts().front(), "SPICEAttitudeData: Invalid SPICE status requires to stop");
    reset_c();

    if (!realkernels::allExist(MISSION_KERNELS)) {
        GTEST_SKIP() << "real kernels not found in " << QUOR_KERNELS_DIR;
    }
    // Leap seconds but no spacecraft clock: the clock conversion fails.
    furnsh_c(LEAPSECONDS.c_str());
    services.messages->resetMessageBuffer();
    EXPECT_FALSE(writer->writeToKernel(-1, KERNEL_FRAME_ID, SECONDS_PER_TICK, STEP, false, 0.0, 0.0));
    texts = services.texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "SPICEAttitudeData: Problem converting ephemeris time to SPICE spacecraft clock time");
    EXPECT_TRUE(failed_c());
    EXPECT_TRUE(spice.segments.empty());
}
