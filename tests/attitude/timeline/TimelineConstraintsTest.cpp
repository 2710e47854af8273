/*
 * Checks the constraints on timelines whose times are already set: slew and block durations,
 * composite parameters, the pointing around a composite, and flips. A violation is reported in
 * either mode, and the argument of the check only decides whether it also makes the call fail;
 * undefined times and inconsistent profile rows fail regardless. Where the marking matters, a test
 * appends its items, lays profiles by hand with one row per entry, runs the check and reads the
 * statuses back. Settings have to be loaded into the handler before the check that depends on
 * them.
 */
#include "TimelineCheckRig.h"

using orvo::AttitudeProfileList;
using orvo::TimelineHandlerTestAccess;

namespace {

// Short names for the rows of hand-laid profiles. The sub-kind decides which profiles a finding
// marks, so the rows mix kinds that must be marked with kinds that must be left alone.
constexpr AttitudeProfileList::ProfileSubType_e SLEW = AttitudeProfileList::SLEW_BETWEEN_ENTRIES;
constexpr AttitudeProfileList::ProfileSubType_e PART = AttitudeProfileList::POINTING;
constexpr AttitudeProfileList::ProfileSubType_e MANOEUVRE = AttitudeProfileList::POINTING_MANOEUVRE;
constexpr AttitudeProfileList::ProfileSubType_e BORDER = AttitudeProfileList::COMPOSITE_BORDER_POINTING;
constexpr AttitudeProfileList::ProfileSubType_e INTERNAL = AttitudeProfileList::INTERNAL_SLEW;

class TimelineConstraintsTest : public TimelineCheckRig {
protected:
    // Runs before SetUp, which loads the settings into the handler, so these values need no
    // separate load. The block kinds added here all contain a part shorter than the 10 s composite
    // minimum.
    TimelineConstraintsTest()
    {
        using namespace orvo::ConfigDefinitions;
        setDouble(PID_AC_SLEWDURATIONMIN, 60.0);
        setDouble(PID_AC_GSEPSLEWDURATIONMIN, 90.0);
        setDouble(PID_AC_COMPOSITEDURATIONMIN, 10.0);
        // Scans of 8 s (by their time) and 5 s (10 degrees at 2 deg/s), slews of 12 s.
        define('T', [this](Block& b) {
            return offsetAxis(b) && b.setScanOffsetAngles(0.0, 1, 2, 0.0, 0.0, 10.0, 1.0, 8.0, 0.0, 12.0, 12.0, 12.0,
                                                          Block::X_AXIS, false, false);
        });
        define('V', [this](Block& b) {
            // The angle is negative here, so the 5 s scan time has to come from its size: 10
            // degrees at 2 deg/s.
            return offsetAxis(b) && b.setScanOffsetAngles(0.0, 1, 2, 0.0, 0.0, -10.0, 1.0, 0.0, 2.0, 12.0, 12.0, 12.0,
                                                          Block::X_AXIS, false, false);
        });
        // Custom intervals of 1 s (the first, never tested), 5 s and 20 s.
        define('U', [this](Block& b) {
            // With the 10 s minimum only the middle interval is reported, as number 1, since
            // counting starts at 0. The 20 s interval is long enough.
            const double deltas[3] = {1.0, 5.0, 20.0};
            const double zeros[3] = {0.0, 0.0, 0.0};
            return offsetAxis(b) && b.setCustomOffsetAngles(0.0, 3, deltas, zeros, zeros, zeros, zeros);
        });
    }

    // Comes first in each definition, as in the rig's own raster block; the && then skips the
    // offset angles if the axis is refused.
    bool offsetAxis(Block& b) const
    {
        return b.setOffsetRefAxis(cartesian(1.0, 0.0, 0.0, AnalyticEnvironment::SC_FRAME), false);
    }

    // Changes a setting after SetUp has already loaded them, so it loads them again. The value
    // stays for the rest of the test, since cleaning up the timeline is not followed by a reset of
    // the settings.
    void setSettings(orvo::ConfigDefinitions::ParameterID_e id, double value)
    {
        setDouble(id, value);
        ASSERT_TRUE(handler->loadSettings());
    }

    // Gives the statuses in list order, with the rows of the entries joined into one sequence:
    // rows of 1, 1 and 2 profiles give four values.
    std::vector<AttitudeProfileList::CheckingStatus_e> statuses() const
    {
        std::vector<AttitudeProfileList::CheckingStatus_e> list;
        const AttitudeProfileList& profiles = handler->getAttitudeProfiles();
        for (int k = 0; k < profiles.getNrOfProfiles(); k++) {
            list.push_back(profiles.getProfileCheckingStatus(k));
        }
        return list;
    }

    static constexpr AttitudeProfileList::CheckingStatus_e NOT = AttitudeProfileList::NOT_CHECKED;
    static constexpr AttitudeProfileList::CheckingStatus_e BROKEN = AttitudeProfileList::VIOLATED;
};

// The slew is measured from the end of one block to the start of the next, but only where a slew
// entry stands between them; a gap of 10 s without one passes. No profiles are laid, so the
// findings rest on the entries alone.
TEST_F(TimelineConstraintsTest, SlewsAndDurations)
{
    struct Case {
        const char* name;
        std::vector<Item> items;
        bool passes;
        Texts messages;
    };
    const Texts slewOf60 = {tag('E', "Invalid slew duration before current pointing block"),
                            tag('I', "Slew duration should be at least 60 seconds")};
    const Texts slewOf90 = {tag('E', "Invalid slew duration before current pointing block"),
                            tag('I', "Slew duration should be at least 90 seconds")};
    // A GSEP block on either side raises the minimum from 60 to 90 s, which turns a 70 s slew into
    // a violation. It affects only the slew next to it: with a plain block in between, the same 70
    // s pass. A slew at the very start has no block before it and uses its own start, 1030 - 1000
    // = 30 s.
    const Case cases[] = {
        {"50 s slew", {{'O', 1000, 1200}, {'S', 0, 0}, {'O', 1250, 1450}}, false, slewOf60},
        {"70 s slew", {{'O', 1000, 1200}, {'S', 0, 0}, {'O', 1270, 1470}}, true, {}},
        {"70 s slew into a GSEP block", {{'O', 1000, 1200}, {'S', 0, 0}, {'G', 1270, 1470}}, false, slewOf90},
        {"70 s slew out of a GSEP block", {{'G', 1000, 1200}, {'S', 0, 0}, {'O', 1270, 1470}}, false, slewOf90},
        {"a block between ends the GSEP minimum",
         {{'G', 1000, 1200}, {'O', 1200, 1400}, {'S', 0, 0}, {'O', 1470, 1670}},
         true,
         {}},
        {"no slew entry, no slew test", {{'O', 1000, 1200}, {'O', 1210, 1400}}, true, {}},
        {"first slew from the timeline start", {{'S', 1000, 1030}, {'O', 1030, 1230}}, false, slewOf60},
        {"short block",
         {{'O', 1000, 1100}},
         false,
         {tag('E', "Invalid pointing block duration"), tag('I', "Pointing block duration should be at least 120 seconds")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        handler->cleanup(false, false);
        appendItems(c.items);
        EXPECT_EQ(handler->checkBlockConstraints(true), c.passes);
        EXPECT_EQ(takeMessages(), c.messages);
        // The same violations must not fail this call. It may report them again, so its messages
        // are dropped before the next row.
        EXPECT_TRUE(handler->checkBlockConstraints(false));
        takeMessages();
    }
    // An empty timeline has nothing to violate and passes.
    handler->cleanup(false, false);
    EXPECT_TRUE(handler->checkBlockConstraints(true));
}

// Without an end or a reference time the durations cannot be worked out, so the call fails in both
// modes.
TEST_F(TimelineConstraintsTest, UndefinedTimesFailWhateverTheArgument)
{
    appendItems({{'O', 1000, 1200}, {'S', 0, 0}, {'O', 1300, 0}});
    for (const bool violationsFail : {true, false}) {
        EXPECT_FALSE(handler->checkBlockConstraints(violationsFail));
        EXPECT_EQ(takeMessages(), (Texts{tag('F', "Invalid block due to undefined end time"),
                                         tag('I', "Block timing must be defined to check block constraints")}));
    }
    // The open block has to go first, or its finding would be expected again in place of the one
    // for the composite.
    handler->cleanup(false, false);
    appendItems({{'C', 1000, 1400}});
    EXPECT_FALSE(handler->checkBlockConstraints(false));
    EXPECT_EQ(takeMessages(), (Texts{tag('F', "Invalid composite block due to undefined reference time"),
                                     tag('I', "Block timing must be defined to check block constraints")}));
}

// Each kind of composite has its own parameter below the 10 s minimum, and the finding marks the
// composite part of the row but not the border pointings around it.
TEST_F(TimelineConstraintsTest, CompositeParameters)
{
    struct Case {
        const char* name;
        Item item;
        Texts messages;
    };
    // The raster is reported for its 5 s point slews only: its dwell time of 10 s equals the
    // minimum and passes.
    const Case cases[] = {
        {"raster",
         {'C', 1000, 1400, 1150},
         {tag('E', "Invalid raster parameter point slew time"), tag('I', "Point slew time should be at least 10 seconds")}},
        {"scan by its time",
         {'T', 1000, 1400, 1150},
         {tag('E', "Invalid scan duration value"), tag('I', "Scan duration should be at least 10 seconds")}},
        {"scan by its speed",
         {'V', 1000, 1400, 1150},
         {tag('E', "Invalid scan duration value"), tag('I', "Scan duration should be at least 10 seconds")}},
        {"custom from the second interval",
         {'U', 1000, 1400, 1150},
         {tag('E', "Invalid custom interval 1 duration"), tag('I', "Interval duration should be at least 10 seconds")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        handler->cleanup(false, false);
        appendItems({c.item});
        // Laid after the items are appended, as the row belongs to an entry. The borders at both
        // ends show that the marking stops at the composite part.
        TimelineHandlerTestAccess::layProfiles(*handler, {{BORDER, PART, MANOEUVRE, PART, BORDER}});
        EXPECT_TRUE(handler->checkBlockConstraints(false));
        EXPECT_EQ(takeMessages(), c.messages);
        EXPECT_EQ(statuses(), (std::vector<AttitudeProfileList::CheckingStatus_e>{NOT, BROKEN, BROKEN, BROKEN, NOT}));
    }
    // All rows of the kind are tested.
    setSettings(orvo::ConfigDefinitions::PID_AC_COMPOSITEDURATIONMIN, 15.0);
    handler->cleanup(false, false);
    appendItems({{'C', 1000, 1400, 1150}});
    // With 15 s the 10 s dwell time falls short too, while the 20 s line slew still passes. Both
    // findings appear, so the check does not stop at the first one.
    EXPECT_FALSE(handler->checkBlockConstraints(true));
    EXPECT_EQ(takeMessages(), (Texts{tag('E', "Invalid raster parameter point slew time"),
                                     tag('I', "Point slew time should be at least 15 seconds"),
                                     tag('E', "Invalid raster parameter dwell time"),
                                     tag('I', "Dwell time should be at least 15 seconds")}));
}

// The reference time is 1150 and the raster ends at 1250, leaving 150 s on each side of the block
// from 1000 to 1400.
TEST_F(TimelineConstraintsTest, PointingAroundTheCompositePart)
{
    // The raster runs 100 s from its reference time: 150 s of pointing before it, 150 s after.
    setSettings(orvo::ConfigDefinitions::PID_AC_COMPOSITEDURATIONMIN, 1.0);
    setSettings(orvo::ConfigDefinitions::PID_AC_COMPOSITETIMEBEFORE, 200.0);
    setSettings(orvo::ConfigDefinitions::PID_AC_COMPOSITETIMEAFTER, 200.0);
    appendItems({{'C', 1000, 1400, 1150}});
    // Each finding marks its own side only: the border and slew before the composite part, and the
    // internal slew and border after it.
    TimelineHandlerTestAccess::layProfiles(*handler, {{BORDER, SLEW, PART, MANOEUVRE, PART, INTERNAL, BORDER}});
    EXPECT_FALSE(handler->checkBlockConstraints(true));
    EXPECT_EQ(takeMessages(), (Texts{tag('E', "Invalid pointing duration before composite start"),
                                     tag('I', "Pointing duration should be at least 200 seconds"),
                                     tag('E', "Invalid pointing duration after composite end"),
                                     tag('I', "Pointing duration should be at least 200 seconds")}));
    EXPECT_EQ(statuses(),
              (std::vector<AttitudeProfileList::CheckingStatus_e>{BROKEN, BROKEN, NOT, NOT, NOT, BROKEN, BROKEN}));

    // Exactly 150 s is enough, so the limit itself is allowed.
    setSettings(orvo::ConfigDefinitions::PID_AC_COMPOSITETIMEBEFORE, 150.0);
    setSettings(orvo::ConfigDefinitions::PID_AC_COMPOSITETIMEAFTER, 150.0);
    EXPECT_TRUE(handler->checkBlockConstraints(true));
    EXPECT_TRUE(takeMessages().empty());
}

// The flips last 50 s each and leave slots of 100, 10 and 90 s. With a minimum of 30 s only the 10
// s slot is too short.
TEST_F(TimelineConstraintsTest, FlipSlotsAndManoeuvres)
{
    // Flips 100 to 150 s and 160 to 210 s after the start of a 300 s block.
    setSettings(orvo::ConfigDefinitions::PID_AG_DURATIONMIN, 30.0);
    appendItems({{'F', 1000, 1300}});
    TimelineHandlerTestAccess::layProfiles(*handler, {{PART, MANOEUVRE, PART, MANOEUVRE, PART, INTERNAL}});
    EXPECT_TRUE(handler->checkBlockConstraints(false));
    EXPECT_EQ(takeMessages(), (Texts{tag('E', "Invalid duration for slot after flip manoeuvre 1"),
                                     tag('I', "Duration should be at least 30 seconds")}));
    // One short slot marks every pointing and manoeuvre profile of the block, not just those
    // beside it; the internal slew stays unmarked.
    EXPECT_EQ(statuses(),
              (std::vector<AttitudeProfileList::CheckingStatus_e>{BROKEN, BROKEN, BROKEN, BROKEN, BROKEN, NOT}));

    // Now the 50 s flips and the 90 s last slot fall short as well, while the first slot of 100 s
    // still passes. Findings on the flips come before those on the slots.
    setSettings(orvo::ConfigDefinitions::PID_AG_DURATIONMIN, 95.0);
    EXPECT_FALSE(handler->checkBlockConstraints(true));
    EXPECT_EQ(takeMessages(), (Texts{tag('E', "Invalid duration for flip manoeuvre 1"),
                                     tag('I', "Flip duration should be at least 95 seconds"),
                                     tag('E', "Invalid duration for flip manoeuvre 2"),
                                     tag('I', "Flip duration should be at least 95 seconds"),
                                     tag('E', "Invalid duration for slot after flip manoeuvre 1"),
                                     tag('I', "Duration should be at least 95 seconds"),
                                     tag('E', "Invalid duration for slot after last flip manoeuvre"),
                                     tag('I', "Duration should be at least 95 seconds")}));
}

TEST_F(TimelineConstraintsTest, MarkingsFollowTheProfileRows)
{
    // A short block marks all its profiles, a short slew its own profile; with false the
    // call still passes.
    appendItems({{'O', 1000, 1200}, {'S', 0, 0}, {'O', 1250, 1350}});
    // The rows match the three entries in order. The 50 s slew and the 100 s block each give two
    // texts, and the first block, at 200 s, keeps its profile unmarked.
    TimelineHandlerTestAccess::layProfiles(*handler, {{PART}, {SLEW}, {BORDER, PART}});
    EXPECT_TRUE(handler->checkBlockConstraints(false));
    EXPECT_EQ(takeMessages().size(), 4u);
    EXPECT_EQ(statuses(), (std::vector<AttitudeProfileList::CheckingStatus_e>{NOT, BROKEN, BROKEN, BROKEN}));

    // A row that claims profiles the list does not hold.
    setSettings(orvo::ConfigDefinitions::PID_AG_DURATIONMIN, 30.0);
    handler->cleanup(false, false);
    appendItems({{'F', 1000, 1300}});
    TimelineHandlerTestAccess::layProfiles(*handler, {{PART, MANOEUVRE}});
    // The row now claims three profiles while the list holds two, so marking the short slot runs
    // past the end of the list.
    TimelineHandlerTestAccess::overstateProfiles(*handler, 0, 3);
    EXPECT_FALSE(handler->checkBlockConstraints(false));
    EXPECT_EQ(takeMessages(), (Texts{tag('E', "Invalid duration for slot after flip manoeuvre 1"),
                                     tag('I', "Duration should be at least 30 seconds"),
                                     tag('F', "Inconsistent attitude profile indices"),
                                     tag('I', "When checking composite block constraints")}));
    // The two profiles that exist were marked before the missing third was noticed, so a failed
    // call can leave markings behind.
    EXPECT_EQ(statuses(), (std::vector<AttitudeProfileList::CheckingStatus_e>{BROKEN, BROKEN}));
}

} // namespace
