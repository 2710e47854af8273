/*
 * Checks the pass that compares the event references held in the reader's lists with the known
 * event definitions. The fixture registers one event of each of four kinds and an experiment CAM
 * with the item NAC, then builds the state list. The tests put entries directly into the reader's
 * lists, without parsing any text, and run the check. A refused reference gives an error followed
 * by an info line that tells where the reference stands.
 */
#include <gtest/gtest.h>

#include <vector>

#include "DRDataHandler.h"
#include "DescriptionReader.h"
#include "EHEventDefs.h"
#include "EHStateHandler.h"
#include "EventHandler.h"
#include "IRCustomAttitude.h"
#include "IREventChecker.h"
#include "IRRecordMemory.h"
#include "IRTestSupport.h"
#include "QUORStringUtils.h"

namespace {

using Messages = std::vector<IRMessage>;

// Builds the error expected for a refused reference; its second field is 0, unlike the 1 that
// errors about a line being read carry.
IRMessage Refused(const std::string& text)
{
    return {QUOR_ERROR, 0, text};
}

class IREventCheckerTest : public IRTest {
protected:
    void SetUp() override
    {
        IRTest::SetUp();
        Define(100, "ORBIT", "PERI", EH_EVENT_FIXED);
        Define(101, "PASS", "AOS", EH_EVENT_GLOBAL);
        Define(102, "SLEW", "SLEW_ON", EH_EVENT_PTB);
        DRAddFOV(DRAddExperiment("CAM"), "NAC");
        DRResortRecords();
        Define(EH_FOV_EVENT_ID, "FOV_VIEW", "FOV_IN", EH_EVENT_QUOR);
        // Comes after the last Define, so that the active labels used by the references are known
        // as event states.
        EHInitStateList();
    }

    void TearDown() override
    {
        EventHandlerCleanup();
        DRFreeDescriptionRecords();
        // These flags switch on the checks of the header range and the ZEMBLA FD start. Left set,
        // they would add messages to later tests.
        IRHasRelativeTimeRange = 0;
        IRZEMBLAFDStartDefined = 0;
        IRZEMBLAFDStartHasEvent = 0;
        IRTest::TearDown();
    }

    // References name the active label, not the event name: PERI is found, and ORBIT only
    // identifies the definition.
    static void Define(int id, const char* name, const char* activeLabel, int eventType)
    {
        EHEventDef_t* definition = EHCreateEventDef();
        definition->eventId = id;
        QUORStringCopy(definition->eventName, EH_LABEL_LENGTH, name);
        QUORStringCopy(definition->activeLabel, EH_LABEL_LENGTH, activeLabel);
        definition->eventType = eventType;
        EHInsertEventDef(definition);
    }

    // Fills an event part of the label, with EXP and ITEM when experiment is given.
    static void Fill(IREventEntry_t* event, const char* label, const char* experiment, const char* item)
    {
        QUORStringCopy(event->eventLabel, sizeof(event->eventLabel), label);
        // An experiment must come with an item, because item is passed on without a null test.
        if (experiment != nullptr) {
            event->hasExpItem = 1;
            event->experiment = IRNewText(experiment, IR_LABEL_LENGTH);
            event->item = IRNewText(item, IR_LABEL_LENGTH);
        }
    }

    static void AddEventEntry(const char* label, const char* experiment = nullptr, const char* item = nullptr)
    {
        Fill(IRGetEventEntry(IRAddTimelineEntry(IR_TIME_EVENT, IR_REQUEST_COMMENT)), label, experiment, item);
    }
};

TEST_F(IREventCheckerTest, NothingToCheckAnswersZero)
{
    // An entry with a plain time holds no event reference, so the pass has nothing to compare.
    IRAddTimelineEntry(IR_TIME_PLAIN, IR_REQUEST_COMMENT);
    EXPECT_EQ(InputReaderCheckEvents(), QUOR_OK);
    EXPECT_EQ(IRNrOfErrorMessages, 0);
}

// Only the QUOR event takes an item, and it requires one; the fixed, global and PTB events refuse
// it. The experiment is looked up before the item, so MAG with NAC gives one error, about the
// experiment.
TEST_F(IREventCheckerTest, ReferencesAgainstTheKindOfTheirEvent)
{
    const struct {
        const char* label;
        const char* experiment;
        const char* item;
        Messages expected;
    } cases[] = {
        {"PERI", nullptr, nullptr, {}},
        {"AOS", nullptr, nullptr, {}},
        {"FOV_IN", "CAM", "NAC", {}},
        {"NONE", nullptr, nullptr, {Refused("Unknown event state NONE"), IRInfo("In timeline entry")}},
        {"PERI", "CAM", "NAC", {Refused("No item allowed for fixed event PERI"), IRInfo("In timeline entry")}},
        {"AOS", "CAM", "NAC", {Refused("No item allowed for global event AOS"), IRInfo("In timeline entry")}},
        {"SLEW_ON", "CAM", "NAC", {Refused("No item allowed for PTB event SLEW_ON"), IRInfo("In timeline entry")}},
        {"FOV_IN", nullptr, nullptr,
         {Refused("QUOR event FOV_IN needs an experiment item"), IRInfo("In timeline entry")}},
        {"FOV_IN", "MAG", "NAC",
         {Refused("Invalid experiment MAG for QUOR event FOV_IN"), IRInfo("In timeline entry")}},
        {"FOV_IN", "CAM", "WAC", {Refused("Invalid item WAC for QUOR event FOV_IN"), IRInfo("In timeline entry")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        AddEventEntry(c.label, c.experiment, c.item);
        const QUORErrorSeverity_t severity = InputReaderCheckEvents();
        EXPECT_EQ(IRBufferedMessages(), c.expected);
        EXPECT_EQ(severity, c.expected.empty() ? QUOR_OK : QUOR_ERROR);
        // Entries would otherwise pile up, and each row would repeat the refusals of the rows
        // before it.
        IRReleaseLists();
        IRResetErrorBuffer();
    }
}

// Each place that can hold a reference gets its own unknown label, E1 to E5, so the message order
// reveals the order of the groups: timeline entries, header range, pointing requests, ZEMBLA FD
// start, custom records.
TEST_F(IREventCheckerTest, GroupsAreCheckedInOrderWithTheirContexts)
{
    AddEventEntry("E1");
    IRHasRelativeTimeRange = 1;
    QUORStringCopy(IRStartEventLabel, sizeof(IRStartEventLabel), "E2");
    // A known label for the end, so that the header range contributes just the one error about E2.
    QUORStringCopy(IREndEventLabel, sizeof(IREndEventLabel), "AOS");
    Fill(IRGetEventEntry(IRAddPointingRequest(IR_TIME_EVENT, IR_REQUEST_COMMENT)), "E3", nullptr, nullptr);
    IRZEMBLAFDStartDefined = 1;
    IRZEMBLAFDStartHasEvent = 1;
    QUORStringCopy(IRZEMBLAFDStartEvent, sizeof(IRZEMBLAFDStartEvent), "E4");
    IRCustomRecord_t* record = IRNewRecord<IRCustomRecord_t>();
    record->timeType = IR_TIME_EVENT;
    // The event part is a separate record that the custom record points to, so it has to exist
    // before Fill writes into it.
    record->eventEntry = IRNewRecord<IREventEntry_t>();
    Fill(record->eventEntry, "E5", nullptr, nullptr);
    IRCustomBlock_t* block = IRAddCustomBlock();
    IRAppendToList(&block->record, &block->nrOfRecords, record);
    IRCheckEvents();
    EXPECT_EQ(IRBufferedMessages(),
              (Messages{Refused("Unknown event state E1"), IRInfo("In timeline entry"), Refused("Unknown event state E2"),
                        IRInfo("In relative POR header start time"), Refused("Unknown event state E3"),
                        IRInfo("In pointing request"), Refused("Unknown event state E4"),
                        IRInfo("In ZEMBLA FD pointing start time"), Refused("Unknown event state E5"),
                        IRInfo("In custom pointing record")}));
    EXPECT_EQ(IRNrOfTimelineEntries, 1);  // nothing changes
    EXPECT_EQ(IRNrOfCustomBlocks, 1);
}

}  // namespace
