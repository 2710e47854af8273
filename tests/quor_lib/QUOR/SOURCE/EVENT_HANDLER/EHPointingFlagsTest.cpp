/*
 * Checks how event resolution sets the flags and inertialisation times of pointing requests. A
 * test reads configuration lines that tie a flag or an object to event labels, adds occurrences
 * and requests in memory, resolves, and compares the buffered messages and request fields.
 * Occurrences need Complete() before resolving, as it sorts them in; requests may be added before
 * or after it.
 */
#include <gtest/gtest.h>

#include "EHEventResolver.h"
#include "EHResolverTestSupport.h"
#include "PHParamTables.h"

namespace {

using ehtest::DateText;
using ehtest::kRefDate;
using ehtest::Lines;

class EHPointingFlagsTest : public ehtest::EHResolverTest {
protected:
    // An inertial pointing of the HGA to the Earth.
    static IRPTRRequest_t *EarthHGARequest(double time)
    {
        // AddRequest clears the pointing definition, so the flags start at 0 unless a test sets
        // them on the returned request, which lives inside the reader's list entry.
        IRPTRRequest_t *request = AddRequest(time, 10.0, PH_MODE_INERT);
        request->inertTarget = 2;
        QUORStringCopy(request->inertObject, sizeof(request->inertObject), "Earth");
        request->objectToBePointedDefined = 1;
        QUORStringCopy(request->objectToBePointed, sizeof(request->objectToBePointed), "HGA");
        return request;
    }

    // A tracking request of an object that asks to be inertialised at its event.
    static IRPTRRequest_t *TrackRequest(double time, double duration, const char *object)
    {
        IRPTRRequest_t *request = AddRequest(time, duration, PH_MODE_TRACK);
        request->trackTarget = 2;
        QUORStringCopy(request->trackObject, sizeof(request->trackObject), object);
        request->inertialiseOffsetDefined = 1;
        return request;
    }
};

TEST_F(EHPointingFlagsTest, CommsFlagOfTheOldFormatFollowsItsEvents)
{
    Configure("PTR_resolve: COMMS FLIP_ON FLIP_OFF\nSetting: USE_RUFF_PTR_FORMAT TRUE\n");
    CRPTRStricktZEMBLAOutput = 1;
    // FLIP is off until 50, so the request at 10 gets 2, the position of FLIP_OFF in the entry;
    // requests from 100 on see FLIP_ON and get 1.
    Occur("FLIP", 50.0, 1);
    Complete();
    // The requests lie apart, so the request merge keeps each of them.
    IRPTRRequest_t *before = EarthHGARequest(10.0);
    IRPTRRequest_t *earth = EarthHGARequest(100.0);
    // Even with strict output a nadir request without a flag stays at 0; the next one already has
    // a flag and is updated.
    IRPTRRequest_t *nadir = AddRequest(120.0, 10.0, PH_MODE_NADIR);
    IRPTRRequest_t *nadirWithFlag = AddRequest(140.0, 10.0, PH_MODE_NADIR);
    nadirWithFlag->flagComms = 2;
    IRPTRRequest_t *fixed = EarthHGARequest(160.0);
    fixed->flagComms = 2;
    // Shields the flag: FLIP is on at 160, yet the 2 stays.
    fixed->flagCommsFixed = 1;
    EXPECT_EQ(Resolve(), Lines{});
    EXPECT_EQ(before->flagComms, 2);
    EXPECT_EQ(earth->flagComms, 1);
    EXPECT_EQ(nadir->flagComms, 0);
    EXPECT_EQ(nadirWithFlag->flagComms, 1);
    EXPECT_EQ(fixed->flagComms, 2);
}

TEST_F(EHPointingFlagsTest, WithoutStrictOutputOnlyFlagsAlreadySetChange)
{
    // No occurrence is added, so FLIP stays off and resolving yields 2. The flags set beforehand
    // are 1, which tells a resolved flag from one left alone.
    Configure("PTR_resolve: HGA FLIP_ON FLIP_OFF\nPTR_resolve: NORTH_NADIR FLIP_ON FLIP_OFF\n");
    IRPTRRequest_t *unset = EarthHGARequest(100.0);
    IRPTRRequest_t *set = EarthHGARequest(120.0);
    set->hga = 1;
    IRPTRRequest_t *nadir = AddRequest(140.0, 10.0, PH_MODE_NADIR);
    nadir->north = 1;
    IRPTRRequest_t *inertial = EarthHGARequest(160.0);
    inertial->north = 1;
    Complete();
    EXPECT_EQ(Resolve(), Lines{});
    EXPECT_EQ(unset->hga, 0);
    EXPECT_EQ(set->hga, 2);
    EXPECT_EQ(nadir->north, 2);
    EXPECT_EQ(inertial->north, 1);  // NORTH_NADIR concerns NADIR requests only
}

TEST_F(EHPointingFlagsTest, EventsAtTheRequestStartAreAppliedAndTheLaterEntryWins)
{
    Configure("PTR_resolve: YAXIS FLIP_OFF FLIP_ON\nPTR_resolve: YAXIS AOS LOS\n");
    CRPTRStricktZEMBLAOutput = 1;
    Occur("FLIP", 100.0, 0);
    Occur("FLIP", 100.0, 1);
    Complete();
    IRPTRRequest_t *request = AddRequest(100.0, 10.0, PH_MODE_TRACK);
    EXPECT_EQ(Resolve(), Lines{});
    EXPECT_EQ(request->yDir, 2);  // LOS holds by default: the second entry's second label
}

TEST_F(EHPointingFlagsTest, FlagsOutsideTheInputEventsAreRefused)
{
    Configure("PTR_resolve: YAXIS FLIP_ON FLIP_OFF\n");
    CRPTRStricktZEMBLAOutput = 1;
    IRPTRRequest_t *request = AddRequest(100.0, 10.0, PH_MODE_TRACK);
    // Beyond the event end time of 50000 set by the fixture, so the flag step refuses to run and
    // yDir keeps its 0.
    IRPointingEndTime = 60000.0;
    EHResolvePTRFlags();
    EXPECT_EQ(ehtest::BufferedMessages(), (Lines{"Error: Could not resolve PTR flags", "Info: PTR end time after event end time"}));
    EXPECT_EQ(request->yDir, 0);
}

TEST_F(EHPointingFlagsTest, InertialiseEventsWithinTheirTolerance)
{
    struct Case {
        const char *tolerance;
        int resolved;
        Lines messages;
    };
    // The block runs from 100 to 200. NEAR at 205 lies 5 past its end, within a tolerance of 10
    // but not of 2, and gives 205 - 100 = 105 from the block start; NEAR at 20 is too early for
    // both.
    const Case cases[] = {
        {"10", 1, {}},
        {"2",
         0,
         {"Error: Could not resolve inertialise event", "Info: No valid NEAR event for object JUPITER found",
          "Info: For pointing block starting at " + DateText(kRefDate + 100.0)}},
    };
    for (const Case &c : cases) {
        Configure(std::string("PTR_inertialise_event: JUPITER NEAR ") + c.tolerance + "\n");
        Occur("NEAR", 20.0, 1);
        Occur("NEAR", 205.0, 1);
        Complete();
        IRPTRRequest_t *request = TrackRequest(100.0, 100.0, "JUPITER");
        EXPECT_EQ(Resolve(), c.messages) << c.tolerance;
        EXPECT_EQ(request->inertialiseResolved, c.resolved) << c.tolerance;
        EXPECT_EQ(request->inertialiseTime, c.resolved ? 105.0 : 0.0) << c.tolerance;
        // Clears requests, occurrences, states and configuration between cases, as TearDown() runs
        // only after the last; the loaded definitions stay in use.
        IRReleaseLists();
        EHReleaseInputEvents();
        EventHandlerResetStates();
        ConfigReaderCleanup();
        EHExecutionState = 0;
    }
}

TEST_F(EHPointingFlagsTest, InertialiseEventsNeedATrackedObjectWithEvents)
{
    Configure("PTR_inertialise_event: JUPITER NEAR 10\n");
    IRPTRRequest_t *inertial = AddRequest(100.0, 10.0, PH_MODE_INERT);
    inertial->inertialiseOffsetDefined = 1;
    TrackRequest(200.0, 10.0, "SATURN");
    TrackRequest(300.0, 0.0, "JUPITER");
    // Each request fails at a different check, and one failure does not keep the later requests
    // from being examined.
    EXPECT_EQ(Resolve(), (Lines{"Error: Could not resolve inertialise event",
                                "Info: PTR request not a track object pointing",
                                "Error: Could not resolve inertialise event",
                                "Info: Object SATURN event data not configured",
                                "Error: Could not resolve inertialise event",
                                "Info: No NEAR events for object JUPITER are loaded"}));
}

}  // namespace
