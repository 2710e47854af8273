/*
 * Drives the rig's timeline_ over the event handler's global list of input events. A test defines
 * its events, adds occurrences at times relative to REF_DATE and calls initialise(), which turns
 * the accepted occurrences into instances sorted by time. The instances are then looked up by
 * event name or state label, paired into windows, created or exported. The definitions and the
 * input list are global state, so a test that needs a second set empties the timeline, cleans up
 * the module and sets up the list and definitions again, in that order.
 */
#include <gtest/gtest.h>

#include "EventTimelineRig.h"
#include "OWEventFileWriter.h"

using eventrig::LIST_END;
using eventrig::LIST_START;
using eventrig::REF_DATE;
using quorng::EventInstance;
using quorng::IEventInstance;
using WindowSpans = std::vector<std::pair<double, double>>;

namespace {

class EventTimelineTest : public eventrig::EventTimelineRig {};

TEST_F(EventTimelineTest, OnlyOccurrencesOfAcceptedStatesAreOfferedUnderTheirEventName)
{
    DefineEvents();
    // The occurrences are added out of time order, so the sorted times expected below come from
    // the timeline and not from the order of adding.
    Add("WIN", 20.0, 0);
    Add("PULSE", 5.0, 1);
    Add("PULSE", 6.0, 0);  // a momentary event has no end occurrence to offer
    Add("WIN", 10.0, 1);
    Add("POR", 7.0, 1);
    timeline_.initialise();

    auto& map = timeline_.getEventMap();
    // Four names come back for three events that occurred, because KEYED is listed with no
    // instances. The size is checked before the subscripts, as operator[] of a standard map would
    // itself add a missing name.
    ASSERT_EQ(map.size(), 4u);
    EXPECT_EQ(map["WIN"].size(), 2u);
    EXPECT_EQ(map["PULSE"].size(), 1u);
    ASSERT_EQ(map["POR"].size(), 1u);
    EXPECT_STREQ(map["POR"].front()->getEventStateString(), "PO1");
    EXPECT_TRUE(map["KEYED"].empty());
    // Four of the five occurrences remain, since the state 0 of PULSE at 6 s was dropped. Times
    // gives seconds after REF_DATE, as Add takes them.
    EXPECT_EQ(Times(timeline_.getInstances()), (std::vector<double>{5.0, 7.0, 10.0, 20.0}));

    // A rebuild keeps nothing of the earlier one.
    timeline_.initialise();
    EXPECT_EQ(timeline_.getInstances().size(), 4u);
}

TEST_F(EventTimelineTest, InstancesOfANameOrStateLabelAreSortedAndStable)
{
    DefineEvents();
    // Two occurrences share the time 30, the active one added first, which lets the test tell a
    // stable sort from an unstable one.
    Add("WIN", 30.0, 1);
    Add("WIN", 20.0, 0);
    Add("WIN", 30.0, 0);
    Add("WIN", 10.0, 1);
    timeline_.initialise();

    EXPECT_EQ(Times(timeline_.getInstances("WIN")), (std::vector<double>{10.0, 20.0, 30.0, 30.0}));
    const auto all = timeline_.getInstances("WIN");
    EXPECT_TRUE((*std::next(all.begin(), 2))->getEventStateBool());  // equal times keep their order
    EXPECT_FALSE(all.back()->getEventStateBool());
    // A state label narrows the result to the occurrences in that state, whereas the event name
    // above gives both states.
    EXPECT_EQ(Times(timeline_.getInstances("WIN_OFF")), (std::vector<double>{20.0, 30.0}));
    EXPECT_EQ(Times(timeline_.getInstances("WIN_ON")), (std::vector<double>{10.0, 30.0}));
    // The second argument picks the state and overrides the one a label stands for: WIN_OFF with
    // true gives the active occurrences at 10 and 30.
    EXPECT_EQ(Times(timeline_.getInstances("WIN", false)), (std::vector<double>{20.0, 30.0}));
    EXPECT_EQ(Times(timeline_.getInstances("WIN_OFF", true)), (std::vector<double>{10.0, 30.0}));
    // The last label has 50 characters, so it covers a lookup with more text than a label can
    // hold. An unknown label gives an empty list, with or without the state argument.
    for (const char* unknown : {"NOTHING", "", "A_LABEL_FAR_LONGER_THAN_THE_THIRTY_NINE_CHARACTERS"}) {
        EXPECT_TRUE(timeline_.getInstances(unknown).empty()) << unknown;
        EXPECT_TRUE(timeline_.getInstances(unknown, true).empty()) << unknown;
    }
    EXPECT_TRUE(timeline_.getInstances(nullptr).empty());
}

TEST_F(EventTimelineTest, CreatingAnInstanceAddsAnOccurrenceToTheEventHandler)
{
    DefineEvents();
    timeline_.initialise();

    // createInstance takes an absolute date, while the occurrence it adds holds the time relative
    // to the reference date: REF_DATE + 40 is stored as 40.
    EventInstance* byName = timeline_.createInstance("WIN", true, REF_DATE + 40.0);
    ASSERT_NE(byName, nullptr);
    EXPECT_STREQ(byName->getEventStateString(), "WIN_ON");
    EXPECT_EQ(byName->getExecutionTime(), REF_DATE + 40.0);
    // The list must hold an occurrence before its first element is read, hence the fatal check.
    ASSERT_EQ(EHNrOfInputEvents, 1);
    const EHEventItem_t* occurrence = EHInputEventList[0];
    EXPECT_EQ(occurrence->time, 40.0);
    EXPECT_EQ(occurrence->state, 1);
    EXPECT_EQ(occurrence->isTimed, 1);
    EXPECT_EQ(occurrence->hasCount, 0);

    // With a state label, the flag has to agree with the state that the label names; WIN_OFF with
    // true is refused further down.
    EventInstance* byState = timeline_.createInstance("WIN_OFF", false, REF_DATE + 50.0);
    ASSERT_NE(byState, nullptr);
    EXPECT_FALSE(byState->getEventStateBool());
    EXPECT_EQ(timeline_.getInstances("WIN").size(), 2u);

    // Each refusal returns null and leaves the input list alone: a flag that contradicts its
    // label, the end of a momentary event, an unknown name and a null name. The count therefore
    // stays at the two occurrences created above.
    EXPECT_EQ(timeline_.createInstance("WIN_OFF", true, REF_DATE), nullptr);
    EXPECT_EQ(timeline_.createInstance("PULSE", false, REF_DATE), nullptr);
    EXPECT_EQ(timeline_.createInstance("NOTHING", true, REF_DATE), nullptr);
    EXPECT_EQ(timeline_.createInstance(nullptr, true, REF_DATE), nullptr);
    EXPECT_EQ(EHNrOfInputEvents, 2);
}

TEST_F(EventTimelineTest, AStateLabelOfAnUninitialisedTimelineCreatesNothing)
{
    DefineEvents();
    // State labels are resolved through the index that initialise() builds. Without that call
    // WIN_ON is unknown although its definition exists, and no occurrence is added.
    EXPECT_EQ(timeline_.createInstance("WIN_ON", true, REF_DATE), nullptr);
    EXPECT_EQ(EHNrOfInputEvents, 0);
}

// Labels known only as POR labels are indexed for definitions read from the definition file;
// definitions added at run time (as the rig's are) have their engine labels indexed only, so
// there a POR label names no state and nothing can be created for it.
TEST_F(EventTimelineTest, AnEventOfPORLabelsOnlyIsCreatedByNameAndByPORLabel)
{
    ehtest::WriteFile(testFolder() + "/events.por.def",
                      "31 POR - - PO1 PO0 FALSE - 0 FIXED CONTINUOUS INACTIVE\n");
    EHSetDefDirectory(testFolder().c_str());
    EHSetDefFile("events.por.def");
    EHInitialiseEventDefs();
    ASSERT_EQ(EHGetNrOfEventDefs(), 1);
    // The state list is initialised from the definitions just read, and initialise() comes last
    // because the timeline indexes its labels from them.
    EHInitStateList();
    timeline_.initialise();

    EventInstance* byName = timeline_.createInstance("POR", true, REF_DATE + 10.0);
    ASSERT_NE(byName, nullptr);
    EXPECT_STREQ(byName->getEventStateString(), "PO1");
    EventInstance* byLabel = timeline_.createInstance("PO0", false, REF_DATE + 20.0);
    ASSERT_NE(byLabel, nullptr);
    EXPECT_STREQ(byLabel->getEventStateString(), "PO0");
    // PO0 names the inactive state, so asking for it as active is refused, just as for an ordinary
    // state label.
    EXPECT_EQ(timeline_.createInstance("PO0", true, REF_DATE), nullptr);
    EXPECT_EQ(Times(timeline_.getInstances("POR")), (std::vector<double>{10.0, 20.0}));
    EXPECT_EQ(Times(timeline_.getInstances("PO1")), (std::vector<double>{10.0}));

    // The timeline drops its instances before the module's data is cleaned up. The list and the
    // rig's own definitions are then set anew, so that the same POR event is now one defined at
    // run time.
    timeline_.clearEventInstances();
    CleanupModule();
    SetEventList();
    DefineEvents();
    timeline_.initialise();
    EXPECT_EQ(timeline_.createInstance("POR", true, REF_DATE), nullptr);
    EXPECT_EQ(timeline_.createInstance("PO1", true, REF_DATE), nullptr);
    // The two refused creations left no occurrence behind in the fresh list.
    EXPECT_EQ(EHNrOfInputEvents, 0);
}

// Occurrences (event, time, state, count) and the windows that pairing them gives.
struct PairingCase {
    const char* name;
    std::vector<std::tuple<const char*, double, int, int>> occurrences;
    // Start and end of each window as absolute dates, with LIST_START or LIST_END standing in
    // where an occurrence has no partner.
    WindowSpans windows;
};

TEST_F(EventTimelineTest, StartAndEndOccurrencesPairIntoWindows)
{
    // In the plain case the start at 30 has no end and runs to LIST_END. In the counted case the
    // counts decide: count 1 joins 10 to 25 and count 2 joins 15 to 20, which nests the second
    // window in the first. A momentary event gives a window of zero length for each occurrence.
    const PairingCase cases[] = {
        {"plain", {{"WIN", 10, 1, 0}, {"WIN", 20, 0, 0}, {"WIN", 30, 1, 0}},
         {{REF_DATE + 10, REF_DATE + 20}, {REF_DATE + 30, LIST_END}}},
        {"unmatched ends", {{"WIN", 5, 0, 0}, {"WIN", 10, 1, 0}, {"WIN", 20, 0, 0}},
         {{LIST_START, REF_DATE + 5}, {REF_DATE + 10, LIST_END}, {LIST_START, REF_DATE + 20}}},
        {"counted", {{"WIN", 10, 1, 1}, {"WIN", 15, 1, 2}, {"WIN", 20, 0, 2}, {"WIN", 25, 0, 1}},
         {{REF_DATE + 10, REF_DATE + 25}, {REF_DATE + 15, REF_DATE + 20}}},
        {"momentary", {{"PULSE", 10, 1, 0}, {"PULSE", 20, 1, 0}},
         {{REF_DATE + 10, REF_DATE + 10}, {REF_DATE + 20, REF_DATE + 20}}},
    };
    for (const PairingCase& c : cases) {
        DefineEvents();
        for (const auto& [event, time, state, count] : c.occurrences) {
            Add(event, time, state, count);
        }
        timeline_.initialise();
        // The event is taken from the first occurrence, so a case must keep to a single event.
        auto list = timeline_.getInstances(std::get<0>(c.occurrences.front()));
        EXPECT_EQ(Spans(timeline_.getTimeWindowVector(list)), c.windows) << c.name;
        // Every case starts from an empty input list; without this cleaning, the occurrences of
        // one case would be paired with those of the next.
        timeline_.clearEventInstances();
        CleanupModule();
        SetEventList();
    }
}

TEST_F(EventTimelineTest, AnEventWhoseFirstPropertyAppliesToBothStatesPairsByItsValue)
{
    DefineEvents();
    // The values are crossed on purpose: NORTH spans 10 to 25 and SOUTH 15 to 20. Pairing each end
    // with the earliest open start would give 10 to 20 instead.
    SetProperty(Add("KEYED", 10, 1), "STATION", 0, "NORTH");
    SetProperty(Add("KEYED", 15, 1), "STATION", 0, "SOUTH");
    SetProperty(Add("KEYED", 20, 0), "STATION", 0, "SOUTH");
    SetProperty(Add("KEYED", 25, 0), "STATION", 0, "NORTH");
    timeline_.initialise();
    auto list = timeline_.getInstances("KEYED");
    // The instance carries the name of its pairing property under "propertyKey", which is how the
    // pairing knows to compare STATION.
    EXPECT_STREQ(list.front()->getProperty("propertyKey")->getString(), "STATION");
    EXPECT_EQ(Spans(timeline_.getTimeWindowVector(list)),
              (WindowSpans{{REF_DATE + 10, REF_DATE + 25}, {REF_DATE + 15, REF_DATE + 20}}));
}

TEST_F(EventTimelineTest, PairingStopsAtAnEndWithoutTheKeyAndClosesTheOpenWindows)
{
    DefineEvents();
    Add("WIN", 10, 1);
    Add("WIN", 20, 0);
    Add("WIN", 30, 1);
    timeline_.initialise();
    auto list = timeline_.getInstances("WIN");
    // A plug-in names a pairing property that the event cannot have.
    (*std::next(list.begin()))->getProperty("propertyKey")->setString("MISSING");
    // The key is changed on the end at 20, so pairing stops there: the window opened at 10 runs to
    // LIST_END, and the start at 30, which comes after the stop, gives no window.
    EXPECT_EQ(Spans(timeline_.getTimeWindowVector(list)), (WindowSpans{{REF_DATE + 10, LIST_END}}));
    EXPECT_EQ(ehtest::BufferedMessages(),
              (ehtest::Lines{"Error: Cannot create event property MISSING in event WIN: Property is not defined in the event"}));
}

// What the registered XML writer saw of the event handler when it was called.
struct ExportSeen {
    std::string fileName;
    // Starts at -1 so that a writer that was not called differs from one that saw no events.
    int nrOfEvents = -1;
    double refDate = 0.0;
    // Sum of the four event target settings, taken together because the test needs to know just
    // how many are on.
    int targets = 0;
};
// The writer is registered as a plain function and cannot carry a test object, so it leaves its
// record here.
ExportSeen gSeen;

int RecordExport(const OWEVFSettings_t*, FILE*, const char* fileName, double)
{
    // The globals are copied during the call, because the export puts them back before it returns
    // and the test could not see them afterwards.
    gSeen = {fileName, EHNrOfOutputEvents, EHOutputRefDate,
             EHGlobalEventTarget + EHFixedEventTarget + EHPTBEventTarget + EHQUOREventTarget};
    return 0;
}

TEST_F(EventTimelineTest, ExportingWritesTheInputEventsAndRestoresEveryChangedSetting)
{
    DefineEvents();
    Add("WIN", 10, 1);
    Add("WIN", 20, 0);
    EventHandlerSetBaseDir(testFolder().c_str());
    EventHandlerSetOutFileName("kept.evf");
    OWRegisterEVFXMLWriter(RecordExport);
    // The reference date and the one target are given values that differ from those the export
    // uses, so that a setting left unrestored shows up.
    EHOutputRefDate = 7.0;
    EHPTBEventTarget = 1;
    gSeen = {};

    timeline_.exportInputEventsToFile("exported.evf");
    // The registration is global, so it is withdrawn as soon as the export is done.
    OWDeregisterEVFXMLWriter();

    // Looks for the name within the path, since a directory may stand before it.
    EXPECT_NE(gSeen.fileName.find("exported.evf"), std::string::npos) << gSeen.fileName;
    EXPECT_EQ(gSeen.nrOfEvents, 2);
    EXPECT_EQ(gSeen.refDate, REF_DATE);
    // All four targets are on while the writer runs; after the export the sum is back to 1, the
    // single target set above.
    EXPECT_EQ(gSeen.targets, 4);
    // The input events stood in the output list only for the length of the export, which leaves
    // that list empty again.
    EXPECT_EQ(EHNrOfOutputEvents, 0);
    EXPECT_EQ(EHOutputRefDate, 7.0);
    EXPECT_EQ(OWEVFUseXMLFormat, 0);
    EXPECT_EQ(EHPTBEventTarget + EHGlobalEventTarget + EHFixedEventTarget + EHQUOREventTarget, 1);
    EXPECT_STREQ(EventHandlerGetOutFileName(0), "kept.evf");
    OWResetEVFSettings();
}

}  // namespace
