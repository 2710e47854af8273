/*
 * Checks that a cloned timeline entry is a deep copy: edits to the copy do not reach the source,
 * links into other entries are dropped, and only the parts selected by the time and request types
 * are carried over. Most tests build a filled entry, clone it without adding it to a list, and
 * compare addresses and values on both sides. Such a copy belongs to the test, which releases it
 * along with the source. A copy that was appended to a list is left to the teardown, which
 * releases the lists.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "IRTestEntries.h"
#include "InputReader.h"
#include "PointingHandler.h"

namespace {

class PHEntryCloneTest : public ::testing::Test {
protected:
    void TearDown() override { IRReleaseLists(); }
};

IRTimelineEntry_t* Clone(IRTimelineEntry_t* entry)
{
    IRTimelineEntry_t* copy = nullptr;
    // The last argument 0 keeps the copy out of the lists, so the caller has to release it. A
    // failed clone is only recorded here and does not stop the test, and the pointer stays null
    // unless the call has set it.
    EXPECT_EQ(PointingHandlerCloneEntry(entry, &copy, 0), 1);
    return copy;
}

// Overwrites every owned text and value of an action part, as a later edit of the copy would.
void ScribbleOver(IRActionDef_t* action)
{
    // The writes go into the existing buffers instead of replacing pointers, so a buffer shared
    // with the source would show the change there. Each new text must fit its buffer: "changed"
    // has 7 characters and takes the place of "first long text" with 15.
    strcpy(action->mode, "OTHER");
    DRParameterCall_t* parameter = action->actionCall->parameter[0];
    strcpy(parameter->value->longText, "changed");
    memset(parameter->profile, 0, DR_CALL_PROFILE_SIZE);
    action->powerValues[0]->value = -1.0;
    action->modulePower[0]->values[0]->value = -1.0;
    action->pidDataRate[0]->values[0]->value = -1.0;
    strcpy(action->obsId[0], "X");
    strcpy(action->porText, "X");
    strcpy(action->porLabel, "X");
    strcpy(action->userName, "X");
}

TEST_F(PHEntryCloneTest, CopyOfAnActionEntrySharesNothingButTheDescribedAction)
{
    IRTimelineEntry_t* source = IRTestFullEntry(IR_TIME_PLAIN, IR_REQUEST_ACTION);
    DRAction_t described = {};
    // The described action is a local variable that both entries merely point to, so it has to
    // outlive them and releasing an entry must leave it alone.
    source->actionDef->actionCall->cachedAction = &described;
    IRTimelineEntry_t* copy = Clone(source);
    // The copy starts without info messages, while the read order is taken over from the source.
    EXPECT_EQ(copy->nrOfInfoMessages, 0);
    EXPECT_EQ(copy->readOrder, 7);
    EXPECT_EQ(copy->timeEntry->time, 100.0);
    EXPECT_NE(copy->timeEntry, source->timeEntry);
    IRActionDef_t* action = copy->actionDef;
    EXPECT_EQ(action->actionCall->cachedAction, &described);
    ASSERT_EQ(action->actionCall->nrOfParameters, 2);
    EXPECT_STREQ(action->actionCall->parameter[1]->value->longText, "second long text");
    EXPECT_EQ(action->nrOfDataRateValues, 3);
    EXPECT_EQ(action->pidDataRate[0]->pid, 42);
    EXPECT_EQ(action->source, IR_SOURCE_POR);
    ScribbleOver(action);

    // The source is read only after the copy was overwritten. A part that was still shared would
    // now show the new value, for example -1.0 instead of 5.0 or a profile byte of 0 instead of 7.
    const IRActionDef_t* original = source->actionDef;
    EXPECT_STREQ(original->mode, "MODE_A");
    EXPECT_STREQ(original->actionCall->parameter[0]->value->longText, "first long text");
    EXPECT_EQ(static_cast<unsigned char*>(original->actionCall->parameter[0]->profile)[0], 7);
    EXPECT_EQ(original->powerValues[0]->value, 5.0);
    EXPECT_EQ(original->modulePower[0]->values[0]->value, 5.0);
    EXPECT_EQ(original->pidDataRate[0]->values[0]->value, 5.0);
    EXPECT_STREQ(original->obsId[0], "OBS_1");
    EXPECT_STREQ(original->porText, "request text");
    EXPECT_STREQ(original->porLabel, "LABEL");
    EXPECT_STREQ(original->userName, "user");
    // Releasing both entries is part of the check as well, since a part owned by both would be
    // released twice.
    IRFreeTimelineEntry(source);
    IRFreeTimelineEntry(copy);
}

TEST_F(PHEntryCloneTest, CopyOfAPairedEventRequestHasItsOwnEventPartAndNoPair)
{
    IRTimelineEntry_t* source = IRTestFullEntry(IR_TIME_EVENT, IR_REQUEST_POINTING);
    IRTimelineEntry_t* partner = IRTestFullEntry(IR_TIME_EVENT, IR_REQUEST_POINTING);
    // Both links lead into the partner, which owns those parts and is released on its own. The
    // copy must therefore come out with null links, while the GSEP version set below is a plain
    // value and is kept.
    source->pointingDef->body.pairedPointing = partner->pointingDef;
    source->pointingDef->body.pairedEvent = partner->eventEntry;
    source->pointingDef->body.ptrRequest.gsepVersionDefined = 1;
    source->pointingDef->body.ptrRequest.gsepVersion = 3;
    IRTimelineEntry_t* copy = Clone(source);
    // An entry timed by an event has no time part, so the clone leaves this pointer null and fills
    // the event part instead.
    EXPECT_EQ(copy->timeEntry, nullptr);
    copy->eventEntry->delta = 5.0;
    strcpy(copy->eventEntry->experiment, "X");
    EXPECT_EQ(source->eventEntry->delta, 60.0);
    EXPECT_STREQ(source->eventEntry->experiment, "EXP");
    EXPECT_STREQ(copy->eventEntry->item, "ITEM");
    IRPointingDef_t* pointing = copy->pointingDef;
    EXPECT_EQ(pointing->body.pairedPointing, nullptr);
    EXPECT_EQ(pointing->body.pairedEvent, nullptr);
    EXPECT_EQ(pointing->body.ptrRequest.gsepVersion, 3);
    EXPECT_EQ(pointing->duration, 300.0);
    // Equal text alone would also hold for a shared pointer, so the address is compared first and
    // the content after it.
    EXPECT_NE(pointing->experiment, source->pointingDef->experiment);
    EXPECT_STREQ(pointing->experiment, "EXP");
    ASSERT_EQ(pointing->body.nrOfTexts, 1);
    EXPECT_NE(pointing->body.text[0], source->pointingDef->body.text[0]);
    EXPECT_STREQ(pointing->body.text[0], "a pointing text");
    ASSERT_EQ(pointing->body.ptrRequest.nrOfExtraRecords, 1);
    EXPECT_NE(pointing->body.ptrRequest.extraRecords[0], source->pointingDef->body.ptrRequest.extraRecords[0]);
    IRFreeTimelineEntry(source);
    IRFreeTimelineEntry(partner);
    IRFreeTimelineEntry(copy);
}

TEST_F(PHEntryCloneTest, CopyOfAnObservationStartIsNotClosed)
{
    IRTimelineEntry_t* start = IRTestFullEntry(IR_TIME_TAGGED, IR_REQUEST_OBSERVATION);
    IRTimelineEntry_t* end = IRTestFullEntry(IR_TIME_PLAIN, IR_REQUEST_OBSERVATION);
    start->tag = IR_TAG_END;
    // The end definition belongs to the other entry. A copy that kept the link would count as
    // closed by an end it was never paired with, so the clone clears it but keeps the tag.
    start->observationDef->endDef = end->observationDef;
    IRTimelineEntry_t* copy = Clone(start);
    EXPECT_EQ(copy->timeType, IR_TIME_TAGGED);
    EXPECT_EQ(copy->tag, IR_TAG_END);
    // A tagged entry keeps its time in the time part, just as a plain one does.
    EXPECT_NE(copy->timeEntry, nullptr);
    EXPECT_EQ(copy->observationDef->endDef, nullptr);
    EXPECT_STREQ(copy->observationDef->ptrSnippetId, "DEFAULT");
    EXPECT_EQ(copy->observationDef->nrOfFlowDataVolumes, 1);
    EXPECT_NE(copy->observationDef->parameter[0], start->observationDef->parameter[0]);
    IRFreeTimelineEntry(start);
    IRFreeTimelineEntry(end);
    IRFreeTimelineEntry(copy);
}

// Only the time and kind parts that the kinds select are copied, so that the copy is released
// whole by the list cleanup.
TEST_F(PHEntryCloneTest, CopyHoldsOnlyTheSelectedParts)
{
    // The first two types are the ones the entry declares, and the last two add an event part and
    // an activity part that do not match them. The clone follows the declared types, so the stray
    // parts are null in the copy.
    IRTimelineEntry_t* source =
        IRTestEntryWithStrayParts(IR_TIME_PLAIN, IR_REQUEST_INCLUDE, IR_TIME_EVENT, IR_REQUEST_ACTIVITY);
    // The offset is set only to show that it is not taken over: the copy has the flag at 0 and the
    // offset at 0.0, although its file name and experiment are kept.
    source->includeDef->hasTimeOffset = 1;
    source->includeDef->timeOffset = 5.0;
    IRTimelineEntry_t* copy = Clone(source);
    EXPECT_EQ(copy->eventEntry, nullptr);
    EXPECT_EQ(copy->activityDef, nullptr);
    EXPECT_STREQ(copy->includeDef->fileName, "sub.itl");
    EXPECT_STREQ(copy->includeDef->experiment, "EXP");
    EXPECT_EQ(copy->includeDef->hasTimeOffset, 0);
    EXPECT_EQ(copy->includeDef->timeOffset, 0.0);
    IRFreeTimelineEntry(source);
    IRCleanupEntry(copy);
}

// A value without a unit keeps no unit text in its copy; the copy owns its long text and profile.
TEST_F(PHEntryCloneTest, CopyOfAParameterCall)
{
    DRParameterCall_t* call = IRTestParameterCall("P", "long");
    // Fills the unit text without setting the flag, so the empty unit in the copy shows that the
    // flag decides and not the text.
    strcpy(call->value->unit, "stale");
    DRParameterCall_t* copy = PHCopyParameterCall(call);
    EXPECT_STREQ(copy->name, "P");
    EXPECT_STREQ(copy->value->text, "VALUE");
    EXPECT_STREQ(copy->value->unit, "");
    EXPECT_NE(copy->value->longText, call->value->longText);
    EXPECT_STREQ(copy->value->longText, "long");
    EXPECT_NE(copy->profile, call->profile);
    // With the flag set, a second copy of the same call does carry the unit.
    call->value->hasUnit = 1;
    strcpy(call->value->unit, "W");
    DRParameterCall_t* withUnit = PHCopyParameterCall(call);
    EXPECT_STREQ(withUnit->value->unit, "W");
    // The long text, the value and the profile are reached through the call, so the call itself
    // goes last. The loop variable is a copy of each pointer, so the three named pointers keep
    // their old addresses and must not be used afterwards.
    for (DRParameterCall_t* parameter : {call, copy, withUnit}) {
        IRFreeSafeMemory(&parameter->value->longText);
        IRFreeSafeMemory(&parameter->value);
        IRFreeSafeMemory(&parameter->profile);
        IRFreeSafeMemory(&parameter);
    }
}

TEST_F(PHEntryCloneTest, AppendedCopiesGoToTheListOfTheirKind)
{
    struct Case {
        int32_t requestType;
        int32_t inTimeline;
    };
    // Actions and comments belong in the timeline list, and the other four kinds in the list of
    // pointing requests.
    const Case cases[] = {{IR_REQUEST_ACTION, 1},      {IR_REQUEST_COMMENT, 1},     {IR_REQUEST_POINTING, 0},
                          {IR_REQUEST_INCLUDE, 0},     {IR_REQUEST_OBSERVATION, 0}, {IR_REQUEST_ACTIVITY, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requestType);
        IRTimelineEntry_t* source = IRTestFullEntry(IR_TIME_EVENT, c.requestType);
        // The count before the clone is also the index at which the appended copy lands. The lists
        // keep growing from row to row, so the counts are taken anew each time.
        const int32_t timelineBefore = IRGetNrOfTimelineEntries();
        const int32_t pointingBefore = IRGetNrOfPointingRequests();
        IRTimelineEntry_t* copy = nullptr;
        EXPECT_EQ(PointingHandlerCloneEntry(source, &copy, 1), 1);
        if (c.inTimeline) {
            EXPECT_EQ(IRGetTimelineEntry(timelineBefore), copy);
            // The unchanged count of the other list shows that the copy was not added to both.
            EXPECT_EQ(IRGetNrOfPointingRequests(), pointingBefore);
        } else {
            EXPECT_EQ(IRGetPointingRequest(pointingBefore), copy);
            EXPECT_EQ(IRGetNrOfTimelineEntries(), timelineBefore);
        }
        // Only the source is released here. The copy now belongs to its list, and releasing it as
        // well would leave the list with a dangling pointer for the teardown.
        IRFreeTimelineEntry(source);
    }
}

}  // namespace
