/*
 * Drives the attitude kernel writer against a fake SPICE toolkit, which records the calls and
 * segments it is handed and fails on request. A test passes a list of rotating profiles to
 * setProfileList, calls write, and compares the recorded segments or the buffered messages with
 * values worked out here. The order matters: without an accepted list the writing is refused.
 * Refusals are checked for their order as well as their texts: wrapper, pending toolkit error,
 * then the arguments. The last test counts heap allocations and makes each one fail in turn.
 */
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "AttitudeProfileList.h"
#include "AttitudeSamples.h"
#include "AttitudeServices.h"
#include "MathUtils.h"
#include "NonFiniteValues.h"
#include "SPICEAttitudeData.h"

using orvo::AttitudeProfile;
using orvo::AttitudeProfileList;
using orvo::AttitudeValue;
using orvo::SPICEAttitudeData;
using Segment = FakeSPICEWrapper::SegmentRecord;

namespace {

// Binary fractions, so that sample times come back exactly from the clock times.
const double DELTA = 69.25;
// With the offset of 69.25 s, time 1000 becomes the clock time (1000 + 69.25) * 2 = 2138.5 without
// rounding.
const double TICKS_PER_SECOND = 2.0;
const int64_t HANDLE = -7;
// Divided by 1000 and cut toward zero this gives -28, the clock expected of spice_sce2t. Rounding
// down would give -29, so the last digits tell the two apart.
const int DATA_FRAME_ID = -28500;
// Seconds per tick, the inverse of TICKS_PER_SECOND; it must reach the segment unchanged.
const double CLOCK_RATE = 0.5;
using attitudetest::TILTED_AXIS;

// The fake toolkit, also recording the clock identifiers asked of spice_sce2t.
class ClockRecordingSpice : public FakeSPICEWrapper {
public:
    std::vector<int64_t> clockIds;

    // The identifier is stored before the call goes on to the fake, so it is kept even when the
    // conversion is made to fail.
    void spice_sce2t(int64_t clockId, double ephemerisTime, double* encodedClock) override
    {
        clockIds.push_back(clockId);
        FakeSPICEWrapper::spice_sce2t(clockId, ephemerisTime, encodedClock);
    }
};

// A rotation about a tilted axis sampled every 5 s over the span.
AttitudeProfile rotatingProfile(double start, double end)
{
    // Counts both ends: 1000 to 1095 gives 95 / 5 + 1 = 20 samples. The cast cuts off a remainder,
    // so a span that is no multiple of 5 s would leave the last sample short of the end.
    const int n = static_cast<int>((end - start) / 5.0) + 1;
    // The quadratic term makes the rate vary as 0.2 + 2e-4 * t, so that a rate taken at the wrong
    // sample shows.
    const auto samples = attitudetest::rotationSamples(n, start, 5.0, TILTED_AXIS, [](double t) {
        return 0.2 * t + 1e-4 * t * t;
    });
    return AttitudeProfile(start, end, n, samples.data());
}

// Builds one entry for each span, in the order given. Gaps and spans without length pass through
// here, as the list takes them; refusing them is left to setProfileList.
AttitudeProfileList rotatingListOf(const std::vector<std::pair<double, double>>& spans)
{
    AttitudeProfileList list;
    for (const auto& span : spans) {
        auto entry = AttitudeProfileList::createProfileData(span.first, span.second, false, AttitudeProfileList::POINTING);
        entry.profile = rotatingProfile(span.first, span.second);
        // EXPECT rather than ASSERT, because the fatal kind returns void and cannot stand in a
        // function that returns a list.
        EXPECT_TRUE(list.append(entry));
    }
    return list;
}

// The clock time the fake toolkit should deliver: offset first, ticks second. sampleTimes undoes
// the two steps in reverse order.
double clockOf(double time) { return (time + DELTA) * TICKS_PER_SECOND; }

// GoogleTest makes a new fixture for each test, so settings, records and messages do not pass from
// one test to the next. Within a test they pile up and have to be cleared by hand.
class SPICEAttitudeDataTest : public ::testing::Test {
protected:
    SPICEAttitudeDataTest()
    {
        spice.deltaValue = DELTA;
        spice.clockTicksPerSecond = TICKS_PER_SECOND;
        // Registered before the writer is made, since the writer is given the registry and no
        // wrapper of its own.
        services.registry.registerUnit(&spice);
        writer = std::make_unique<SPICEAttitudeData>(&services.registry);
    }

    // Fills in a valid handle, frame and clock rate. A start or end of 0.0 stands for the limit of
    // the profile list, so two zeros cover the whole list.
    bool write(double step, bool withRates, double start, double end)
    {
        return writer->writeToKernel(HANDLE, DATA_FRAME_ID, CLOCK_RATE, step, withRates, start, end);
    }

    // The sample times of a segment, back from its clock times.
    static std::vector<double> sampleTimes(const Segment& segment)
    {
        std::vector<double> times;
        for (double clock : segment.clockTimes) {
            // 2138.5 / 2 - 69.25 gives back 1000 exactly, which lets the tests compare times for
            // equality.
            times.push_back(clock / TICKS_PER_SECOND - DELTA);
        }
        return times;
    }

    // Members are destroyed in reverse order: the writer goes first, then the wrapper, and the
    // registry they were tied to goes last.
    AttitudeServices services;
    ClockRecordingSpice spice;
    std::unique_ptr<SPICEAttitudeData> writer;
};

} // namespace

// Three lists are refused: one without entries, one whose start equals its end, and one with
// nothing between 10 and 15. A refusal also drops the list held until then, so the writer does not
// go on with old data.
TEST_F(SPICEAttitudeDataTest, AcceptsOnlyListsWithASpanAndWithoutGaps)
{
    struct Case {
        std::vector<std::pair<double, double>> spans;
        const char* message;
    };
    const Case cases[] = {
        {{}, "SPICEAttitudeData: Invalid attitude profile list time range"},
        {{{5.0, 5.0}}, "SPICEAttitudeData: Invalid attitude profile list time range"},
        {{{0.0, 10.0}, {15.0, 20.0}}, "SPICEAttitudeData: Invalid attitude profile list with gaps"},
    };
    // A good list goes in first, so that the first refusal has something to drop.
    ASSERT_TRUE(writer->setProfileList(rotatingListOf({{0.0, 10.0}})));
    for (const Case& c : cases) {
        services.messages->resetMessageBuffer();
        EXPECT_FALSE(writer->setProfileList(rotatingListOf(c.spans)));
        EXPECT_EQ(services.texts(), std::vector<std::string>{c.message});
        // The list accepted before is gone.
        services.messages->resetMessageBuffer();
        // The arguments are valid, which leaves the missing list as the one thing to complain
        // about.
        EXPECT_FALSE(write(1.0, false, 0.0, 0.0));
        EXPECT_EQ(services.texts(), std::vector<std::string>{"SPICEAttitudeData: Invalid attitude profile list"});
    }
    EXPECT_TRUE(spice.segments.empty());
}

// The arguments are checked in a fixed order: handle, frame, clock rate, step, time span, sample
// count. The first fault ends the call, so a row with several faults expects the texts of the
// earliest.
TEST_F(SPICEAttitudeDataTest, RefusedArgumentsAreReportedBeforeAnyConversion)
{
    ASSERT_TRUE(writer->setProfileList(rotatingListOf({{1000.0, 1100.0}})));
    struct Case {
        const char* name;
        int handle;
        int frameId;
        double clockRate;
        double step;
        double start;
        double end;
        std::vector<std::string> messages;
    };
    const std::vector<std::string> handle = {"SPICEAttitudeData: Invalid SPICE kernel handle identifier",
                                             "SPICEAttitudeData: SPICE kernel handle identifiers must not be zero"};
    const std::vector<std::string> frame = {"SPICEAttitudeData: Invalid SPICE spacecraft frame identifier",
                                            "SPICEAttitudeData: NAIF spacecraft frame identifiers must be negative "
                                            "numbers"};
    const std::vector<std::string> rate = {"SPICEAttitudeData: Invalid nominal spacecraft clock rate",
                                           "SPICEAttitudeData: SCLK rate must be a positive number"};
    const std::vector<std::string> step = {"SPICEAttitudeData: Invalid attitude sampling time",
                                           "SPICEAttitudeData: Sampling time must be a positive number"};
    const std::vector<std::string> span = {"SPICEAttitudeData: Invalid time span for kernel generation",
                                           "SPICEAttitudeData: Available attitude data does not cover the requested "
                                           "period"};
    const std::vector<std::string> tooMany = {"SPICEAttitudeData: Invalid attitude sampling time",
                                              "SPICEAttitudeData: Sampling time too small for the time span"};
    // The list covers 1000 to 1100, so 1.0 and 2000.0 lie outside on either side. A step of 100 /
    // 3e9 asks for about 3e9 samples, above the 2147483647 of a 32-bit int. 5e-324 is the smallest
    // positive double, and 100 divided by it overflows to infinity. Comparisons with a NaN are
    // false, so a plain test for values up to zero would let one pass.
    const Case cases[] = {
        {"handle 0, every argument wrong", 0, 0, 0.0, 0.0, 1.0, 2000.0, handle},
        {"frame 0", -1, 0, 0.0, 0.0, 1.0, 2000.0, frame},
        {"positive frame", 5, 5, 1.0, 1.0, 0.0, 0.0, frame},
        {"clock rate 0", -1, -1, 0.0, 0.0, 1.0, 2000.0, rate},
        {"clock rate not a number", -1, -1, NOT_A_NUMBER, 1.0, 0.0, 0.0, rate},
        {"step 0", -1, -1, 1.0, 0.0, 1.0, 2000.0, step},
        {"negative step", -1, -1, 1.0, -10.0, 0.0, 0.0, step},
        {"step not a number", -1, -1, 1.0, NOT_A_NUMBER, 0.0, 0.0, step},
        {"infinite step", -1, -1, 1.0, INFINITE, 0.0, 0.0, step},
        {"start before the list", -1, -1, 1.0, 1.0, 999.0, 0.0, span},
        {"end after the list", -1, -1, 1.0, 1.0, 0.0, 1100.5, span},
        {"start not a number", -1, -1, 1.0, 1.0, NOT_A_NUMBER, 0.0, span},
        {"infinite end", -1, -1, 1.0, 1.0, 0.0, INFINITE, span},
        {"more samples than a count holds", -1, -1, 1.0, 100.0 / 3e9, 0.0, 0.0, tooMany},
        {"tiniest step", -1, -1, 1.0, 5e-324, 0.0, 0.0, tooMany},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        services.messages->resetMessageBuffer();
        spice.calls.clear();
        EXPECT_FALSE(writer->writeToKernel(c.handle, c.frameId, c.clockRate, c.step, false, c.start, c.end));
        EXPECT_EQ(services.texts(), c.messages);
        // The one toolkit call is the status query, so no time was converted.
        EXPECT_EQ(spice.calls, std::vector<std::string>{"spice_return"});
    }
    EXPECT_TRUE(spice.segments.empty());
}

// Both obstacles are met before the arguments are looked at: the calls pass faulty arguments as
// well, yet just the obstacle is reported.
TEST_F(SPICEAttitudeDataTest, AMissingWrapperOrAPendingToolkitErrorStopsFirst)
{
    // This registry holds the message unit but no SPICE wrapper.
    orvo::ModuleRegistry registry;
    registry.registerUnit(services.messages.get());
    SPICEAttitudeData unwired(&registry);
    ASSERT_TRUE(unwired.setProfileList(rotatingListOf({{0.0, 10.0}})));
    EXPECT_FALSE(unwired.writeToKernel(0, 0, 0.0, 0.0, false, 0.0, 0.0));
    EXPECT_EQ(services.texts(),
              std::vector<std::string>{"SPICEAttitudeData: SPICE wrapper interface implementation missing"});

    services.messages->resetMessageBuffer();
    // Makes spice_return answer that an error is pending, as the toolkit does under its RETURN
    // action.
    spice.returnAtOnce = true;
    spice.setMessages("SPICE(BADTIME)", "Earlier failure.");
    EXPECT_FALSE(write(0.0, false, 0.0, 0.0));
    EXPECT_EQ(services.texts(), (std::vector<std::string>{"SPICEAttitudeData: Invalid SPICE status requires to stop",
                                                          "SPICEAttitudeData: SPICE(BADTIME): Earlier failure."}));
    EXPECT_EQ(services.messages->getBufferedMessage(1)->severity, orvo::MessageDefinitions::MS_DEBUG);
}

// Writes the same span without and with rates. The rates change the subtype and the packet size,
// but neither the sample times nor the angular velocity flag.
TEST_F(SPICEAttitudeDataTest, SegmentsCarryTheToolkitArgumentsOfTheirSamples)
{
    ASSERT_TRUE(writer->setProfileList(rotatingListOf({{1000.0, 1095.0}})));
    for (bool withRates : {false, true}) {
        SCOPED_TRACE(withRates);
        // The fake appends to its records, so those of the first round would spoil the counts of
        // the second.
        spice.segments.clear();
        spice.clockIds.clear();
        ASSERT_TRUE(write(10.0, withRates, 0.0, 0.0)) << services.dump();
        ASSERT_EQ(spice.segments.size(), 1u);
        const Segment& segment = spice.segments[0];
        EXPECT_EQ(segment.handle, HANDLE);
        EXPECT_EQ(segment.subtype, withRates ? FakeSPICEWrapper::CK05_SUBTYPE_3 : FakeSPICEWrapper::CK05_SUBTYPE_1);
        EXPECT_EQ(segment.degree, 9);
        EXPECT_EQ(segment.instrument, DATA_FRAME_ID);
        EXPECT_EQ(segment.referenceFrame, "J2000");
        EXPECT_EQ(segment.angularVelocityFlag, 1);
        EXPECT_EQ(segment.segmentId, " ");
        EXPECT_EQ(segment.clockRate, CLOCK_RATE);
        // 95 s at 10 s: 11 samples, the last on the end.
        const std::vector<double> times = {1000, 1010, 1020, 1030, 1040, 1050, 1060, 1070, 1080, 1090, 1095};
        ASSERT_EQ(segment.clockTimes.size(), times.size());
        for (std::size_t k = 0; k < times.size(); ++k) {
            EXPECT_EQ(segment.clockTimes[k], clockOf(times[k]));
        }
        EXPECT_EQ(segment.beginTime, clockOf(1000.0));
        EXPECT_EQ(segment.endTime, clockOf(1095.0));
        EXPECT_EQ(segment.intervalStarts, std::vector<double>{clockOf(1000.0)});
        // One conversion per sample, 11 in all: the limits of the segment reuse converted times
        // rather than asking again.
        EXPECT_EQ(spice.clockIds, std::vector<int64_t>(times.size(), -28));

        // Four quaternion components, with rates followed by three of angular velocity.
        const std::size_t packetSize = withRates ? 7 : 4;
        ASSERT_EQ(segment.packets.size(), times.size() * packetSize);
        AttitudeProfile profile = rotatingProfile(1000.0, 1095.0);
        for (std::size_t k = 0; k < times.size(); ++k) {
            const AttitudeValue value = profile.getAttitudeValue(times[k], AttitudeProfile::ATTITUDE_AND_RATE);
            const double* q = value.getQuaternion();
            const double* packet = &segment.packets[k * packetSize];
            // The profile keeps the scalar part last and SPICE wants it first: (0, 0, 0, 1) is
            // written as (1, 0, 0, 0).
            EXPECT_EQ(packet[0], q[3]);
            EXPECT_EQ(packet[1], q[0]);
            EXPECT_EQ(packet[2], q[1]);
            EXPECT_EQ(packet[3], q[2]);
            if (withRates) {
                double matrix[3][3], angularVelocity[3];
                orvo::MathUtils::qToMatrix(q, matrix);
                // The body rate is in degrees per second along the body axes. The attitude matrix
                // turns it into the reference frame, and pi / 180 makes it radians: 90 degrees per
                // second become about 1.5708.
                orvo::MathUtils::multiplyMV(matrix, value.getBodyRate(), angularVelocity);
                for (int j = 0; j < 3; ++j) {
                    // Near instead of equal, as scaling before or after the matrix product can
                    // round differently.
                    EXPECT_NEAR(packet[4 + j], angularVelocity[j] * M_PI / 180.0, 1e-15);
                }
            }
        }
    }
    EXPECT_TRUE(services.texts().empty());
}

// Samples go from the start in full steps, and a shorter last step lands on the end. From 100 to
// 195 nine steps reach 190 and the last covers 5 s. From 100 to 200 ten steps fit, and the end is
// not doubled.
TEST_F(SPICEAttitudeDataTest, SampleCountsEndOnTheFinish)
{
    ASSERT_TRUE(writer->setProfileList(rotatingListOf({{0.0, 200.0}})));
    struct Case {
        double start;
        double end;
        std::vector<double> times;
    };
    const Case cases[] = {
        {100.0, 195.0, {100, 110, 120, 130, 140, 150, 160, 170, 180, 190, 195}},
        {100.0, 200.0, {100, 110, 120, 130, 140, 150, 160, 170, 180, 190, 200}},
        {100.0, 105.0, {100, 105}},
        // A start of 0.0 is the list's start, which here is the time 0 too.
        {0.0, 20.0, {0, 10, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        spice.segments.clear();
        ASSERT_TRUE(write(10.0, false, c.start, c.end));
        ASSERT_EQ(spice.segments.size(), 1u);
        EXPECT_EQ(sampleTimes(spice.segments[0]), c.times);
    }
}

// Each profile reached by the span gets its own segment, and the stepping begins anew at its
// start: after 1005, 1009, 1010 comes 1014, not 1013. The boundary time is stored in both
// neighbours, so the segments leave no gap.
TEST_F(SPICEAttitudeDataTest, OneSegmentPerProfileSharingTheSpan)
{
    ASSERT_TRUE(writer->setProfileList(rotatingListOf({{1000.0, 1010.0}, {1010.0, 1020.0}, {1020.0, 1030.0}})));
    ASSERT_TRUE(write(4.0, true, 1005.0, 1025.0));
    ASSERT_EQ(spice.segments.size(), 3u);
    EXPECT_EQ(sampleTimes(spice.segments[0]), (std::vector<double>{1005, 1009, 1010}));
    EXPECT_EQ(sampleTimes(spice.segments[1]), (std::vector<double>{1010, 1014, 1018, 1020}));
    EXPECT_EQ(sampleTimes(spice.segments[2]), (std::vector<double>{1020, 1024, 1025}));

    // A span ending on a boundary reaches the next profile with nothing to write.
    spice.segments.clear();
    ASSERT_TRUE(write(4.0, false, 1000.0, 1020.0));
    ASSERT_EQ(spice.segments.size(), 2u);
    EXPECT_EQ(sampleTimes(spice.segments[1]).back(), 1020.0);

    // The whole list, by zeros; a start after the end writes nothing.
    spice.segments.clear();
    // The step is longer than any of the profiles, which leaves each segment just its start and
    // end.
    ASSERT_TRUE(write(100.0, false, 0.0, 0.0));
    ASSERT_EQ(spice.segments.size(), 3u);
    EXPECT_EQ(sampleTimes(spice.segments[0]).front(), 1000.0);
    EXPECT_EQ(sampleTimes(spice.segments[2]).back(), 1030.0);
    spice.segments.clear();
    // Both times lie inside the list, so this counts as success.
    EXPECT_TRUE(write(1.0, false, 1025.0, 1005.0));
    EXPECT_TRUE(spice.segments.empty());
}

// Three toolkit operations fail in turn. The writer has to stop at the failure, report it with the
// toolkit's text behind it, and leave the error status for the caller to reset.
TEST_F(SPICEAttitudeDataTest, ToolkitFailuresAreReportedWithTheToolkitsMessages)
{
    ASSERT_TRUE(writer->setProfileList(rotatingListOf({{1000.0, 1030.0}})));
    spice.setMessages("SPICE(FAKE)", "Made to fail.");
    struct Case {
        const char* operation;
        const char* message;
        // A failed conversion belongs to a sample and carries its time; a failed segment does not.
        bool withTime;
    };
    const Case cases[] = {
        {"spice_deltet", "SPICEAttitudeData: Problem converting current time to SPICE ephemeris time", true},
        {"spice_sce2t", "SPICEAttitudeData: Problem converting ephemeris time to SPICE spacecraft clock time", true},
        {"spice_ckw05", "SPICEAttitudeData: Problem writing attitude segment to SPICE kernel", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        services.messages->resetMessageBuffer();
        spice.failingOperations = {c.operation};
        // Lowered by hand, because the writer leaves the flag raised, as checked below.
        spice.failed = false;
        spice.calls.clear();
        EXPECT_FALSE(write(10.0, false, 0.0, 0.0));
        EXPECT_EQ(services.texts(), (std::vector<std::string>{c.message, "SPICEAttitudeData: SPICE(FAKE): Made to fail."}));
        EXPECT_EQ(services.messages->getBufferedMessage(0)->hasTime, c.withTime);
        // The span holds four samples, so a single conversion call shows that the first failure
        // ended the work.
        EXPECT_EQ(spice.callCount(c.operation), 1);
        EXPECT_EQ(spice.callCount("spice_reset"), 0);
        EXPECT_TRUE(spice.failed);
    }
}

TEST_F(SPICEAttitudeDataTest, AnEntryWithoutAttitudeStopsTheWriting)
{
    // The last sample of the second segment falls on the boundary, which the third entry
    // answers, without attitude.
    AttitudeProfileList list = rotatingListOf({{1000.0, 1010.0}, {1010.0, 1020.0}});
    // The entry has a time range but no profile, so the list is without a gap and setProfileList
    // accepts it.
    list.append(AttitudeProfileList::createProfileData(1020.0, 1030.0, false, AttitudeProfileList::POINTING));
    ASSERT_TRUE(writer->setProfileList(list));
    // The second segment has samples at 1010, 1015 and 1020. The last one fails, so nothing of
    // this segment is written.
    EXPECT_FALSE(write(5.0, false, 0.0, 0.0));
    EXPECT_EQ(services.texts(), std::vector<std::string>{"SPICEAttitudeData: Cannot get attitude value for current time"});
    EXPECT_EQ(services.messages->getBufferedMessage(0)->time, 1020.0);
    // The first segment stays written.
    EXPECT_EQ(spice.segments.size(), 1u);

    // Another call on the same list with another span succeeds.
    services.messages->resetMessageBuffer();
    spice.segments.clear();
    // The last sample now lies at 1018, short of the boundary, so the third entry is not needed.
    EXPECT_TRUE(write(5.0, false, 1000.0, 1018.0));
    EXPECT_EQ(spice.segments.size(), 2u);
}

// Memory that runs out anywhere in the writing of a kernel, the arrays of a segment's samples
// among it, leaves the writer as std::bad_alloc, which the operation answers as "Out of memory",
// instead of being told as a wrong sampling time.
TEST_F(SPICEAttitudeDataTest, MemoryThatRunsOutInTheWritingLeavesItAsSuch)
{
    ASSERT_TRUE(writer->setProfileList(rotatingListOf({{1000.0, 1050.0}, {1050.0, 1100.0}})));
    // What the fake toolkit records is emptied first, so that each writing makes the same
    // allocations; a first writing makes what the writer keeps.
    const auto writeAfresh = [this] {
        spice.segments.clear();
        spice.calls.clear();
        spice.clockIds.clear();
        services.messages->resetMessageBuffer();
        return write(10.0, true, 0.0, 0.0);
    };
    ASSERT_TRUE(writeAfresh());
    const long before = heapAllocations();
    ASSERT_TRUE(writeAfresh());
    const long allocations = heapAllocations() - before;
    ASSERT_GT(allocations, 0);
    // Round n fails the n-th allocation, so each point where the writing asks for memory is met
    // once.
    for (long n = 1; n <= allocations; n++) {
        bool ranOut = false;
        failHeapAllocation(n);
        try {
            writeAfresh();
        } catch (const std::bad_alloc&) {
            ranOut = true;
        }
        // Switched off before the checks, which allocate memory themselves.
        failHeapAllocation(0);
        EXPECT_TRUE(ranOut) << "allocation " << n;
        EXPECT_EQ(services.texts(), std::vector<std::string>{}) << "allocation " << n;
    }
}
