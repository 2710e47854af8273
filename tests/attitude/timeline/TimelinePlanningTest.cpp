/*
 * Checks how planning periods (MTPs), their sub-periods (VSTPs) and position error offsets are
 * validated and then tied to timeline entries. The first test feeds metadata straight to the rule
 * check and compares the complete message list. The mapping tests append entries, pass the periods
 * to updatePlanningMetadata and read back which entries open or close them. Offsets must be set
 * before that update, because it is the step that hands them to the entries.
 */
#include "TimelineRig.h"

using orvo::TimelineDefinitions::MTPMetadata_s;
using orvo::TimelineDefinitions::PositionError_s;
using orvo::TimelineDefinitions::VSTPMetadata_s;

namespace {

class TimelinePlanningTest : public TimelineRig {
protected:
    static MTPMetadata_s mtp(int number, double start, double end, std::vector<VSTPMetadata_s> vstps)
    {
        // Fields not assigned here keep their defaults, so the VSTP list is checked unless a case
        // clears hasVstpMetadata.
        MTPMetadata_s period;
        period.number = number;
        period.startTime = start;
        period.endTime = end;
        period.vstps = std::move(vstps);
        return period;
    }

    static PositionError_s offset(double epoch, double along, double cross = 0.0, double radial = 0.0)
    {
        // The members are filled by position, so the order epoch, along, cross, radial has to
        // match the structure.
        return PositionError_s{epoch, along, cross, radial};
    }

    // Epochs of the offsets held by one entry, in stored order. A slew or an index beyond the
    // timeline gives an empty list.
    std::vector<double> epochsOf(int entry) const
    {
        std::vector<double> epochs;
        for (const auto& error : handler->getBlockPositionError(entry)) {
            epochs.push_back(error.epochTime);
        }
        return epochs;
    }
};

TEST_F(TimelinePlanningTest, MetadataRules)
{
    // One row of the table: the metadata to set, the expected verdict and the exact messages in
    // order. A row can pass and still expect messages, as the differing duplicate does with its
    // warning.
    struct Case {
        const char* name;
        std::vector<MTPMetadata_s> mtps;
        std::vector<PositionError_s> offsets;
        bool passes;
        Texts messages;
    };
    const auto one = [](int number, double start, double end) { return VSTPMetadata_s{number, start, end}; };
    // This info line follows each error about a single VSTP's number or times, so it appears twice
    // when one VSTP breaks two rules.
    const Texts inMtp1 = {tag('I', "Invalid VSTP is part of MTP number 1")};
    // MTP numbers must follow one another, so 5 after 3 fails, while VSTP numbers need only
    // increase, so 12 after 10 passes. Times as small as 1e-6 count as undefined for an MTP, and a
    // gap of 0.001 s between VSTPs is already an error. Two offsets may share an epoch, the second
    // overriding the first if they differ; a third at that epoch fails.
    const Case cases[] = {
        {"empty outside strict mode", {}, {}, true, {}},
        {"numbers 10 and 12 accepted", {mtp(1, 100.0, 300.0, {one(10, 100.0, 200.0), one(12, 200.0, 300.0)})}, {},
         true, {}},
        {"non-consecutive MTPs",
         {mtp(3, 100.0, 200.0, {one(1, 100.0, 200.0)}), mtp(5, 200.0, 300.0, {one(2, 200.0, 300.0)})},
         {},
         false,
         {tag('E', "Invalid non-consecutive MTP number 5, expected number 4")}},
        {"undefined MTP",
         {mtp(0, 0.0, 1e-6, {one(1, 0.5, 1e-6)})},
         {},
         false,
         {tag('E', "Invalid MTP number 0 lower than 1"), tag('E', "Invalid undefined start time for MTP number 0"),
          tag('E', "Invalid undefined end time for MTP number 0"), tag('E', "Invalid VSTP start time in MTP number 0"),
          tag('I', "First VSTP shall start at MTP start time")}},
        {"no VSTP", {mtp(1, 100.0, 200.0, {})}, {}, false, {tag('E', "Invalid number of VSTPs in MTP number 1 lower than 1")}},
        {"VSTP list not checked without VSTP metadata",
         {[&] {
             // The same empty VSTP list fails in the row above; clearing the flag is what makes it
             // acceptable here.
             auto period = mtp(1, 100.0, 200.0, {});
             period.hasVstpMetadata = false;
             return period;
         }()},
         {},
         true,
         {}},
        {"repeated VSTP number and a gap",
         {mtp(1, 100.0, 300.0, {one(12, 100.0, 200.0), one(12, 200.001, 300.0)})},
         {},
         false,
         {tag('E', "Invalid VSTP number 12. VSTP number should increase"), inMtp1[0],
          tag('E', "Invalid start time for VSTP number 12 different than previous VSTP end time"), inMtp1[0]}},
        {"undefined VSTP",
         {mtp(1, 100.0, 200.0, {one(0, 100.0, 0.0)})},
         {},
         false,
         {tag('E', "Invalid VSTP end time in MTP number 1"), tag('I', "Last VSTP shall end at MTP end time"),
          tag('E', "Invalid VSTP number 0 lower than 1"), inMtp1[0],
          tag('E', "Invalid undefined end time for VSTP number 0"), inMtp1[0]}},
        {"equal duplicate accepted", {}, {offset(100.0, 1.0), offset(100.0, 1.0)}, true, {}},
        {"differing duplicate warns",
         {},
         {offset(100.0, 1.0), offset(100.0, 2.0)},
         true,
         {tag('W', "Inconsistent data for duplicated position error offset number 2 (index = 1)"),
          tag('I', "New offset values will override the ones from previous offset")}},
        {"third offset at one epoch",
         {},
         {offset(100.0, 1.0), offset(100.0, 1.0), offset(100.0, 1.0)},
         false,
         {tag('E', "Invalid epoch time for position error offset number 3 (index = 2)"),
          tag('I', "Only two consecutive offsets can be defined at the same epoch time")}},
        {"earlier and undefined epochs",
         {},
         {offset(100.0, 1.0), offset(50.0, 1.0), offset(0.0, 1.0)},
         false,
         {tag('E', "Invalid epoch time for position error offset number 2 (index = 1)"),
          tag('I', "Epoch time shall be defined after the previous one"),
          tag('E', "Invalid undefined epoch time in position error offset number 3 (index = 2)")}},
        {"negative offsets",
         {},
         {offset(100.0, -1.0, -0.5, -2.0)},
         false,
         {tag('E', "Along track offset value -1 (m) out of range  in position error offset number 1 (index = 0)"),
          tag('I', "Value shall not be negative"),
          tag('E', "Cross track offset value -0.5 (m) out of range  in position error offset number 1 (index = 0)"),
          tag('I', "Value shall not be negative"),
          tag('E', "Radial offset value -2 (m) out of range  in position error offset number 1 (index = 0)"),
          tag('I', "Value shall not be negative")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both kinds of metadata are replaced for every row, even with empty lists, so nothing
        // carries over from the row before. Messages are drained afterwards so that the comparison
        // sees only those of the check.
        handler->setPlanningMetadata(c.mtps);
        handler->setPositionMetadata(c.offsets);
        takeMessages();
        EXPECT_EQ(handler->checkTimelineMetadata(), c.passes);
        EXPECT_EQ(takeMessages(), c.messages);
    }
}

TEST_F(TimelinePlanningTest, MappingFailsOnMissingMtpsAndOnVstpsThatDoNotIncrease)
{
    appendEntries({{100.0, 150.0}, {250.0, 300.0}});
    // The two entries fall in periods numbered 3 and 5, so number 4 has no blocks. The failure
    // leaves the timeline unchecked and without a mapping.
    EXPECT_FALSE(handler->updatePlanningMetadata(
        {mtp(3, 100.0, 200.0, {{1, 100.0, 200.0}}), mtp(5, 200.0, 400.0, {{2, 200.0, 400.0}})}));
    EXPECT_EQ(takeMessages(), (Texts{tag('E', "Missing pointing blocks for MTPs between numbers 3 and 5")}));
    EXPECT_FALSE(handler->getTimelineChecked());
    EXPECT_FALSE(handler->isMtpMappingAvailable());

    // The MTP numbers are now consecutive, but number 7 is used for both VSTPs of the second
    // period. The mapping stops there, with only the first period, index 0, in the list.
    EXPECT_FALSE(handler->updatePlanningMetadata(
        {mtp(3, 100.0, 200.0, {{1, 100.0, 200.0}}), mtp(4, 200.0, 400.0, {{7, 200.0, 300.0}, {7, 300.0, 400.0}})}));
    EXPECT_EQ(takeMessages(), (Texts{tag('E', "Pointing blocks for VSTPs between number 7 and 7 are not increasing")}));
    EXPECT_EQ(handler->getMtpIndexList(), std::vector<int>{0});

    // A failed mapping does not make the constraint check fail when it is called with false.
    EXPECT_TRUE(handler->checkMetadataConstraints(false));
    takeMessages();
}

TEST_F(TimelinePlanningTest, MappingNamesFirstAndLastEntriesAndVstpOpeners)
{
    // The 0.0, 0.0 pairs are slews, which carry no times of their own. Pointing blocks therefore
    // sit at the even indices 0, 2, 4 and 6.
    appendEntries({{100.0, 150.0}, {0.0, 0.0}, {160.0, 220.0}, {0.0, 0.0}, {230.0, 260.0}, {0.0, 0.0}, {450.0, 500.0}});
    const std::vector<MTPMetadata_s> mtps = {mtp(1, 100.0, 300.0, {{10, 100.0, 200.0}, {11, 200.0, 300.0}}),
                                             mtp(2, 300.0, 400.0, {{1, 300.0, 400.0}}),
                                             mtp(3, 400.0, 600.0, {{1, 400.0, 600.0}})};
    EXPECT_TRUE(handler->updatePlanningMetadata(mtps));
    EXPECT_TRUE(takeMessages().empty());
    EXPECT_TRUE(handler->getTimelineChecked());
    // No entry lies in the second period (300 to 400), so index 1 is left out. The three lists run
    // in parallel: period 0 spans entries 0 to 4, and period 2 both starts and ends at entry 6.
    EXPECT_EQ(handler->getMtpIndexList(), (std::vector<int>{0, 2}));
    EXPECT_EQ(handler->getMtpStartBlockList(), (std::vector<int>{0, 6}));
    EXPECT_EQ(handler->getMtpEndBlockList(), (std::vector<int>{4, 6}));
    // The entry at 160 lies in VSTP 10 without opening it; slews open none.
    const std::vector<int> expected = {10, -1, -1, -1, 11, -1, 1, -1};
    // The eighth expected value is for index 7, one past the last entry, which must give -1 rather
    // than fail.
    for (int i = 0; i < static_cast<int>(expected.size()); i++) {
        EXPECT_EQ(handler->getVstpNumber(i), expected[static_cast<std::size_t>(i)]) << i;
    }
    // The block starting at 450 makes the first range true; no block lies between 300 and 400.
    EXPECT_TRUE(handler->hasVstpBlocks(0, 450.0, 460.0));
    EXPECT_FALSE(handler->hasVstpBlocks(0, 300.0, 400.0));
}

TEST_F(TimelinePlanningTest, PositionErrorsGoToTheVstpsTheyFallIn)
{
    appendEntries({{100.0, 150.0}, {0.0, 0.0}, {200.0, 250.0}, {0.0, 0.0}, {300.0, 350.0}, {0.0, 0.0}, {500.0, 550.0}});
    // The same VSTP number in two MTPs: each opener still gets its own offsets.
    const std::vector<MTPMetadata_s> mtps = {mtp(1, 100.0, 300.0, {{1, 100.0, 200.0}, {2, 200.0, 300.0}}),
                                             mtp(2, 300.0, 400.0, {{1, 300.0, 400.0}}),
                                             mtp(3, 400.0, 600.0, {{1, 400.0, 600.0}})};
    // The epochs probe the borders. The one at 50 precedes every period and reaches none of the
    // entries read below, while 200 is both the end of one VSTP and the start of the next. The
    // pair at 300 gives each neighbouring VSTP its own value.
    handler->setPositionMetadata({offset(50.0, 1.0), offset(120.0, 1.0), offset(200.0, 1.0), offset(300.0, 1.0),
                                  offset(300.0, 2.0), offset(450.0, 1.0), offset(600.0, 1.0)});
    EXPECT_TRUE(handler->updatePlanningMetadata(mtps));
    takeMessages();
    EXPECT_EQ(epochsOf(0), (std::vector<double>{120.0}));
    // The offset at 200 goes to the VSTP starting there and not to the one ending there. Of the
    // pair at 300, the first closes this VSTP and the second, with 2.0 along track, opens the
    // next.
    EXPECT_EQ(epochsOf(2), (std::vector<double>{200.0, 300.0}));
    EXPECT_EQ(epochsOf(4), (std::vector<double>{300.0}));
    EXPECT_EQ(handler->getBlockPositionError(4)[0].alongTrack, 2.0);
    // An epoch equal to the end of the last VSTP, 600, still belongs to it.
    EXPECT_EQ(epochsOf(6), (std::vector<double>{450.0, 600.0}));
    EXPECT_TRUE(epochsOf(1).empty());
    EXPECT_TRUE(epochsOf(99).empty());
}

TEST_F(TimelinePlanningTest, HelpersTestTheirRules)
{
    // An MTP start counts as undefined by its distance from zero, so 1e-5 is refused while -2e-5
    // passes in spite of its sign. The VSTP test is finer and accepts 1e-9.
    EXPECT_FALSE(orvo::TimelineHandler::checkMtpValidStartDate(mtp(1, 1e-5, 10.0, {})));
    EXPECT_TRUE(orvo::TimelineHandler::checkMtpValidStartDate(mtp(1, -2e-5, 10.0, {})));
    EXPECT_TRUE(orvo::TimelineHandler::checkVstpValidStartDate({1, 1e-9, 10.0}));
    // The border comparisons allow a small tolerance: a difference of 0.000009 s still matches,
    // one of 0.00002 s does not.
    EXPECT_TRUE(orvo::TimelineHandler::checkIfFirstVSTPAtMTPStart({1, 100.000009, 200.0}, 100.0));
    EXPECT_FALSE(orvo::TimelineHandler::checkIfLastVSTPAtMTPEnd({1, 100.0, 200.00002}, 200.0));
    // With nothing to compare, an empty period list and a null block both pass, whereas a search
    // in an empty timeline returns -1.
    EXPECT_TRUE(orvo::TimelineHandler::isMTPrangeInsideTimeline({}));
    EXPECT_TRUE(orvo::TimelineHandler::isFirstBlockInVSTPaligned(nullptr, 0.0, 0));
    EXPECT_EQ(handler->findFirstBlockInMTP(mtp(1, 0.0, 1.0, {})), -1);
}

} // namespace
