/*
 * Checks how observations given by event labels become timed windows on the engine core's
 * timeline, and how observations in turn generate events. The fixture files two observation
 * definitions with the command-generation object. A typical test makes event occurrences, stores
 * start and end entries through that object, calls resolveEventBasedObs and then reads the global
 * timeline list and the buffered messages. The timeline, the occurrences, the messages and the
 * command-generation object are shared global state, so a test that loops over cases has to clear
 * what the previous case left.
 */
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "../../../QUOR/SOURCE/EVENT_HANDLER/EHResolverTestSupport.h"
#include "CGDefinitionTestSupport.h"
#include "EHEventResolver.h"
#include "QUORNGEventsChecker.h"
#include "Utils.h"

using quorng::InputReaderExt;

namespace {

using Windows = std::vector<std::pair<double, double>>;

// The event definitions of the resolver tests with the observations OBS and OBS2 of EXP; PASS
// gives starts (AOS) and ends (LOS).
class EventBasedObservationsTest : public ehtest::EHResolverTest {
protected:
    void SetUp() override
    {
        EHResolverTest::SetUp();
        reader_ = InputReaderExt::Instance();
        for (const char* label : {"OBS", "OBS2"}) {
            // The definition belongs to the command-generation object once it is filed, and is
            // deleted with that object in TearDown.
            auto* definition = new quorng::ObservationDefinition(label);
            definition->setExperiment("EXP");
            reader_->addObservationEntry(definition);
        }
    }

    void TearDown() override
    {
        // The definitions go before the base fixture takes down the resolver state, in the reverse
        // order of SetUp.
        CGResetDefinitions();
        EHResolverTest::TearDown();
    }

    // Stores an observation from the start label to the end label, on a module when one is given.
    static void AddEventObservation(const char* observation, const char* startLabel, const char* endLabel,
                                    const char* module = "", int startTimeType = IR_TIME_EVENT)
    {
        // The start is added before the end, so the pair takes the last two places of the list in
        // that order. SetWindows and the propagation delay test find the entries by that position.
        IRTimelineEntry_t* start = IRAddTimelineEntry(startTimeType, IR_REQUEST_OBSERVATION);
        IRTimelineEntry_t* end = IRAddTimelineEntry(IR_TIME_EVENT, IR_REQUEST_OBSERVATION);
        for (IRTimelineEntry_t* entry : {start, end}) {
            *entry->observationDef = IRObservationDef_t{};
            QUORStringCopy(entry->observationDef->experiment, IR_LABEL_LENGTH, "EXP");
            QUORStringCopy(entry->observationDef->obsId, IR_LABEL_LENGTH, observation);
            QUORStringCopy(entry->observationDef->module, IR_LABEL_LENGTH, module);
            // An empty module text counts as no module, so the default argument gives an
            // observation without one.
            entry->observationDef->hasModule = module[0] != '\0';
        }
        end->observationDef->isEnd = 1;
        // A start with a plain time has no event part, so its label is not used.
        if (start->eventEntry != nullptr) {
            *start->eventEntry = IREventEntry_t{};
            QUORStringCopy(start->eventEntry->eventLabel, IR_LABEL_LENGTH, startLabel);
        }
        *end->eventEntry = IREventEntry_t{};
        QUORStringCopy(end->eventEntry->eventLabel, IR_LABEL_LENGTH, endLabel);
        // Storing does not resolve anything yet, so a caller can still change the event parts of
        // the pair until resolveEventBasedObs is called.
        InputReaderExt::Instance()->storeEventBasedObs(start, end);
    }

    // Forgets the occurrences and the messages of the event handler.
    static void ClearOccurrences()
    {
        // Without this a case would also pair the passes of the case before it and find that
        // case's messages in the buffer.
        EHReleaseInputEvents();
        EventHandlerResetStates();
        EHResetErrorBuffer();
    }

    // PASS starts and ends (seconds after the reference date).
    static void Passes(const std::vector<double>& starts, const std::vector<double>& ends)
    {
        // The third argument of Occur tells a start (1) from an end (0). The starts are made
        // before the ends, so the input need not be in time order; Complete follows once, after
        // the last occurrence.
        for (double time : starts) {
            Occur("PASS", time, 1);
        }
        for (double time : ends) {
            Occur("PASS", time, 0);
        }
        Complete();
    }

    // The plain observation windows of the engine core's timeline, OBS_START entries only
    // (seconds after the reference date), checked against their OBS_END.
    static Windows InsertedWindows()
    {
        Windows windows;
        for (int32_t i = 0; i < IRNrOfTimelineEntries; i++) {
            const IRTimelineEntry_t* entry = IRTimelineEntry[i];
            // Null slots and entries still based on events are passed over, so a timeline that was
            // not resolved gives an empty list. The plain entries must be observations, as their
            // observationDef is read.
            if (entry == nullptr || entry->timeType != IR_TIME_PLAIN || entry->observationDef->isEnd) {
                continue;
            }
            const IRObservationDef_t* part = entry->observationDef;
            EXPECT_NE(part->endDef, nullptr);
            // The window's end is derived from the duration held by the start: a start at 10 with
            // duration 5 gives {10, 15}.
            windows.emplace_back(entry->timeEntry->time, entry->timeEntry->time + part->duration);
        }
        return windows;
    }

    // EARLIEST and LATEST of the start and the end of the observation stored last.
    static void SetWindows(double startEarliest, double startLatest, double endEarliest, double endLatest)
    {
        const double limits[2][2] = {{startEarliest, startLatest}, {endEarliest, endLatest}};
        for (int side = 0; side < 2; side++) {
            // With four entries in the list, side 0 gives index 2, the start, and side 1 gives
            // index 3, the end. The observation must have an event-based start, since a plain one
            // has no event part to set.
            IREventEntry_t* event = IRTimelineEntry[IRNrOfTimelineEntries - 2 + side]->eventEntry;
            event->resolveType = IR_RESOLVE_WINDOW;
            event->earliest = limits[side][0];
            event->latest = limits[side][1];
        }
    }

    // Turns seconds after the reference date into the date text that the expected messages
    // contain.
    static std::string Date(double time) { return quorng::Utils::dateStringITL(ehtest::kRefDate + time); }

    InputReaderExt* reader_ = nullptr;
};

// Starts pair with the first end not earlier; a start after the last end ends the pairing with a
// message, starts left once every end is used are dropped silently.
TEST_F(EventBasedObservationsTest, StartAndEndOccurrencesPairIntoWindows)
{
    struct Case {
        std::vector<double> starts;
        std::vector<double> ends;
        Windows windows;
        ehtest::Lines messages;
    };
    // In the first case 10 takes 15 and 20 takes 25, so 30 finds every end used and is dropped. In
    // the second, 25 is still unused when 30 looks for an end but lies before it, which gives the
    // error. In the third, the end at 5 precedes both starts and is skipped, 10 takes 30 and
    // nothing is left for 20.
    const std::vector<Case> cases = {
        {{10, 20, 30}, {15, 25}, {{10, 15}, {20, 25}}, {}},
        {{10, 30}, {15, 25}, {{10, 15}},
         {"Error: Resolving Observation Event : Could not resolve final OBS_END for Observation OBS and Event LOS"}},
        {{10, 20}, {5, 30}, {{10, 30}}, {}},
        {{10, 20}, {10, 20}, {{10, 10}, {20, 20}}, {}},
        // Windows that only touch do not overlap.
        {{10, 20}, {20, 30}, {{10, 20}, {20, 30}}, {}},
        // Occurrences just before the timeline start (5 s) are moved to it, earlier ones dropped.
        {{4.7}, {50}, {{5, 50}}, {}},
        {{4.4, 40}, {50}, {{40, 50}}, {}},
    };
    // The last two cases depend on this start: 4.7 is moved to 5, while 4.4 is dropped, so that
    // the end at 50 goes to the start at 40.
    IRTimelineStartTime = 5.0;
    for (const Case& test : cases) {
        SCOPED_TRACE(::testing::PrintToString(test.starts));
        // The timeline and the occurrences are emptied for each case, but the definitions from
        // SetUp stay filed, so OBS can be stored again.
        IRReleaseLists();
        ClearOccurrences();
        Passes(test.starts, test.ends);
        AddEventObservation("OBS", "AOS", "LOS");
        ASSERT_TRUE(reader_->resolveEventBasedObs());
        EXPECT_EQ(InsertedWindows(), test.windows);
        EXPECT_EQ(ehtest::BufferedMessages(), test.messages);
        // The event-based pair must have left the list: a slot is either null or holds an entry
        // with a plain time.
        for (int32_t i = 0; i < IRNrOfTimelineEntries; i++) {
            EXPECT_TRUE(IRTimelineEntry[i] == nullptr || IRTimelineEntry[i]->timeType == IR_TIME_PLAIN);
        }
    }
}

TEST_F(EventBasedObservationsTest, InsertedPairsCarryTheirEventReference)
{
    Passes({10, 20}, {15, 25});
    AddEventObservation("OBS", "AOS", "LOS");
    ASSERT_TRUE(reader_->resolveEventBasedObs());
    // A resolved timeline may contain null slots, so the list is compacted before its entries are
    // compared.
    EHCompactList(0);
    // The start and the end of one window carry the same number, 1 for the first pass and 2 for
    // the second.
    EXPECT_EQ(Entries(), (ehtest::Lines{"10 AOS #1", "15 LOS #1", "20 AOS #2", "25 LOS #2"}));
}

// An end given as UTC plus the propagation delay, counted: the end times and the reference's
// delta move by the delay.
TEST_F(EventBasedObservationsTest, ThePropagationDelayShiftsTheEventTimes)
{
    EHPropDelayDefined = 1;
    EHPropagationDelay = 3.0;
    Occur("PASS", 10, 1);
    // The 7 is the count of this end, and the counted end entry below selects it by that number.
    Occur("PASS", 15, 0, 7);
    Complete();
    AddEventObservation("OBS", "AOS", "LOS");
    IREventEntry_t* end = IRTimelineEntry[IRNrOfTimelineEntries - 1]->eventEntry;
    end->timeRef = IR_TIME_REF_UTC_PLUS_PD;
    end->resolveType = IR_RESOLVE_COUNTED;
    end->count = 7;
    ASSERT_TRUE(reader_->resolveEventBasedObs());
    EHCompactList(0);
    // The end moves from 15 to 15 + 3 = 18 and its reference holds the delta of 3. The start does
    // not ask for the delay and stays at 10.
    EXPECT_EQ(Entries(), (ehtest::Lines{"10 AOS #1", "18 LOS d3"}));
}

TEST_F(EventBasedObservationsTest, WindowsShorterThanTheMinimumOrOverlappingAreDropped)
{
    // The limit itself is allowed: 15 - 10 = 5 is kept, while 24 - 20 = 4 is dropped with a
    // warning.
    reader_->getExperiment("EXP")->getObservationDefinition("OBS")->setMinimumDuration(5.0);
    // OBS: 10-15 (the minimum), 20-24 too short, 30-50; 40-60 overlaps 30-50 internally.
    Passes({10, 20, 30, 40, 100}, {15, 24, 50, 60, 120});
    AddEventObservation("OBS", "AOS", "LOS");
    ASSERT_TRUE(reader_->resolveEventBasedObs());
    // A dropped window does not stop the pairing, as 100 to 120 is still inserted after two drops.
    EXPECT_EQ(InsertedWindows(), (Windows{{10, 15}, {30, 50}, {100, 120}}));
    EXPECT_EQ(ehtest::BufferedMessages(),
              (ehtest::Lines{"Warning: Minimum duration 5 violated: Exp EXP Obs OBS scheduled " + Date(20) + " to " +
                                 Date(24),
                             "Info: Observation not inserted into timeline",
                             "Error: Experiment EXP observation OBS scheduled " + Date(40) + " to " + Date(60) +
                                 " overlaps with internal period " + Date(30) + " to " + Date(50)}));
}

TEST_F(EventBasedObservationsTest, OverlapsWithinAnExperimentAndAcrossModulesAreReported)
{
    struct Case {
        const char* secondObservation;
        const char* firstModule;
        const char* secondModule;
        std::string message;
    };
    const std::string first = Date(10) + " to " + Date(20);
    const std::string second = Date(15) + " to " + Date(30);
    // The message names a module when both windows are on the same one. Different modules, or a
    // module against none, still count as an overlap but are reported without a module.
    const std::vector<Case> cases = {
        {"OBS2", "", "", "Experiment EXP observation OBS2 scheduled " + second + " overlaps with observation OBS from " + first},
        {"OBS", "M1", "M1",
         "Experiment EXP observation OBS on module M1 scheduled " + second + " overlaps with itself from " + first},
        {"OBS", "M1", "M2", "Experiment EXP observation OBS scheduled " + second + " overlaps with itself from " + first},
        {"OBS", "", "M2", "Experiment EXP observation OBS scheduled " + second + " overlaps with itself from " + first},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.message);
        IRReleaseLists();
        ClearOccurrences();
        Passes({10, 15}, {20, 30});
        // The first observation takes the first AOS and LOS, the second the second ones.
        AddEventObservation("OBS", "AOS", "LOS", test.firstModule);
        // Without limits each observation would take both passes. The range 0 to 12 admits the
        // start at 10 but not the one at 15, and 0 to 22 admits the end at 20 but not the one at
        // 30; the second call picks 15 and 30 in the same way.
        SetWindows(0, 12, 0, 22);
        AddEventObservation(test.secondObservation, "AOS", "LOS", test.secondModule);
        SetWindows(12, 100, 25, 100);
        ASSERT_TRUE(reader_->resolveEventBasedObs());
        EXPECT_EQ(InsertedWindows().front(), std::make_pair(10.0, 20.0));
        EXPECT_EQ(ehtest::BufferedMessages(), ehtest::Lines{"Error: " + test.message});
    }
}

// Every experiment and observation is looked up before the first window is inserted.
TEST_F(EventBasedObservationsTest, AFailedResolutionLeavesTheTimelineAsItWas)
{
    Passes({10}, {20});
    AddEventObservation("OBS", "AOS", "LOS");
    // OBS is stored first and could be resolved by itself, so a window inserted before the lookup
    // of UNKNOWN fails would show in the checks below.
    AddEventObservation("UNKNOWN", "AOS", "LOS", "M");
    const int32_t entries = IRNrOfTimelineEntries;
    EXPECT_FALSE(reader_->resolveEventBasedObs());
    EXPECT_EQ(IRNrOfTimelineEntries, entries);
    EXPECT_TRUE(InsertedWindows().empty());
    EXPECT_EQ(ehtest::BufferedMessages(),
              ehtest::Lines{"Error: Resolving Observation Event : Could not find observation UNKNOWN"});

    // The instances, the timeline and the messages are reset so that the second failure comes from
    // the mixed pair alone.
    reader_->resetInstances();
    IRReleaseLists();
    EHResetErrorBuffer();
    AddEventObservation("OBS", "", "LOS", "", IR_TIME_PLAIN);
    EXPECT_FALSE(reader_->resolveEventBasedObs());
    EXPECT_EQ(ehtest::BufferedMessages(),
              ehtest::Lines{"Error: Resolving Observation Event : Cannot mix absolute time observation start with "
                            "event observation end"});
}

// OBS is a multi-event of three sub-events of 1000 counts each.
TEST_F(EventBasedObservationsTest, ACountSelectsAMultiEventAndItsOccurrences)
{
    // The count holds the sub-event in its thousands and the occurrence's own count in the rest:
    // 1003 is count 3 of sub-event 1, and 2003 is count 3 of sub-event 2.
    Occur("OBS", 100, 1, 1003);
    Occur("OBS", 200, 1, 2003);
    Occur("OBS", 300, 1, 2004);
    Occur("OBS", 400, 1, 2003);
    Complete();
    struct Case {
        int resolveType;
        int count;
        bool found;
        std::vector<double> times;
        ehtest::Lines messages;
    };
    // 2003 finds the two occurrences with exactly that count, while 2000 has nothing after the
    // thousands and finds those of sub-event 2 whatever their count. 500 gives sub-event 0, below
    // the first, and 4001 gives sub-event 4, above the third. A plain resolution names no
    // sub-event and fails too.
    const std::vector<Case> cases = {
        {IR_RESOLVE_COUNTED, 2003, true, {200, 400}, {}},
        {IR_RESOLVE_COUNTED, 2000, true, {200, 300, 400}, {}},
        {IR_RESOLVE_COUNTED, 500, false, {},
         {"Error: Invalid event count 500 for multi-event OBS_ON", "Info: Event ID in count number shall be at least 1",
          "Info: When resolving timeline entry events"}},
        {IR_RESOLVE_COUNTED, 4001, false, {},
         {"Error: Invalid event count 4001 for multi-event OBS_ON", "Info: Event ID in count number has maximum 3",
          "Info: When resolving timeline entry events"}},
        {IR_RESOLVE_PLAIN, 0, false, {},
         {"Error: No count defined for multi-event OBS_ON", "Info: When resolving timeline entry events"}},
    };
    reader_->resolveEventBasedObs();  // sets the search window
    for (const Case& test : cases) {
        SCOPED_TRACE(test.count);
        EHResetErrorBuffer();
        IREventEntry_t event = {};
        QUORStringCopy(event.eventLabel, IR_LABEL_LENGTH, "OBS_ON");
        event.resolveType = test.resolveType;
        event.count = test.count;
        std::vector<double> times;
        EXPECT_EQ(reader_->getEventTimes(&event, times), test.found);
        // The times come back as absolute dates, while the expected ones count from the reference
        // date.
        for (double& time : times) {
            time -= ehtest::kRefDate;
        }
        EXPECT_EQ(times, test.times);
        EXPECT_EQ(ehtest::BufferedMessages(), test.messages);
    }
}

// Each observation of the expanded timeline gets a counted start and end occurrence.
TEST_F(EventBasedObservationsTest, ObservationsOfTheExpandedTimelineGenerateTheirEvents)
{
    quorng::ObservationDefinition* definition = reader_->getExperiment("EXP")->getObservationDefinition("OBS");
    // These labels tie the observation to the start and the end of PASS, the event that is
    // generated below.
    definition->setEventStartLabel("AOS");
    definition->setEventEndLabel("LOS");
    IRTimelineEntry_t* start = IRAddTimelineEntry(IR_TIME_PLAIN, IR_REQUEST_OBSERVATION);
    IRTimelineEntry_t* end = IRAddTimelineEntry(IR_TIME_PLAIN, IR_REQUEST_OBSERVATION);
    for (IRTimelineEntry_t* entry : {start, end}) {
        *entry->timeEntry = IRTimeEntry_t{};
        *entry->observationDef = IRObservationDef_t{};
        QUORStringCopy(entry->observationDef->experiment, IR_LABEL_LENGTH, "EXP");
        QUORStringCopy(entry->observationDef->obsId, IR_LABEL_LENGTH, "OBS");
    }
    start->timeEntry->time = 100.0;
    start->observationDef->duration = 50.0;
    // The two entries are made to agree: 100 + 50 = 150, and endDef links the start to its end
    // part.
    start->observationDef->endDef = end->observationDef;
    end->timeEntry->time = 150.0;
    end->observationDef->isEnd = 1;
    // Generation works on the expanded timeline, so the expansion has to come first.
    reader_->expand();
    reader_->setDefaultEventCount(4);
    // While generation is not allowed the call succeeds without making an event. It uses up no
    // count either: the later call still gives 4 + 1 = 5, shared by the start and the end.
    EXPECT_TRUE(reader_->generateObsEvents());
    EXPECT_EQ(EHNrOfInputEvents, 0);
    reader_->setAllowEventGeneration(true);
    EXPECT_TRUE(reader_->generateObsEvents());
    EXPECT_EQ(ehtest::InputEvents(), (ehtest::Lines{"100 PASS 1 5", "150 PASS 0 5"}));
}

TEST_F(EventBasedObservationsTest, RepeatedCountsOfACountedEventAreReported)
{
    // A count is reported when it directly follows the same count: 5, 5 gives one report, but 5,
    // 6, 5 gives none. A repeated 1 is not reported.
    const std::vector<std::pair<std::vector<int>, size_t>> cases = {{{5, 5}, 1}, {{5, 6, 5}, 0}, {{1, 1}, 0}};
    for (const auto& [counts, reports] : cases) {
        SCOPED_TRACE(::testing::PrintToString(counts));
        ClearOccurrences();
        double time = 10.0;
        for (int count : counts) {
            Occur("PASS", time, 1, count);
            time += 10.0;
        }
        Complete();
        // The printed lines accumulate over the cases, so new ones are counted against the number
        // before the check.
        const size_t printed = Printed().size();
        // The answer is 1 with or without a duplicate; the difference shows in the printed lines.
        EXPECT_EQ(quorng::QUORNGEventsChecker::checkAndReportOnEvents(), 1);
        const std::vector<std::string> lines = Printed();
        ASSERT_EQ(lines.size() - printed, reports);
        if (reports > 0) {
            // The report gives the time of the second of the two occurrences, 10 + 10 = 20.
            EXPECT_NE(lines.back().find("Duplicated counted event: AOS (5) at " +
                                        quorng::QUORNGEventsChecker::double2date(ehtest::kRefDate + 20.0)),
                      std::string::npos);
        }
    }
}

}  // namespace
