/*
 * Checks that the copy helpers for parameter calls, timeline entries and their action and activity
 * parts make deep copies. Each test builds a source with nested allocations, copies it, compares
 * pointers to prove separation and contents to prove equality, and then frees the copy apart from
 * its source. Memory shared by mistake would therefore be released twice or change on both sides.
 * The described parameter is the exception: it is borrowed, and copies point to the same one.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "../../../QUOR/SOURCE/INPUT_READER/IRTestSupport.h"
#include "IRRecordMemory.h"
#include "Utils.h"

using quorng::Utils;

namespace {

using UtilsCopyTest = IRTest;

// A call with a long text value, an event-reference profile and a described parameter.
DRParameterCall_t* NewCall(const char* name, DRParameter_s* described)
{
    // Fills each optional part, so a copy that misses one of them can be noticed. The caller owns
    // the result, while described is stored as a bare pointer and stays with whoever supplied it.
    DRParameterCall_t* call = IRNewRecord<DRParameterCall_t>();
    strcpy(call->name, name);
    call->hasValue = 1;
    call->value = IRNewRecord<DRParamValue_t>();
    strcpy(call->value->text, "short");
    call->value->hasLongText = 1;
    call->value->longText = IRDuplicateText("a text longer than the thirty-nine characters of a label");
    call->hasProfile = 1;
    IRPOREventReference_t* reference = IRNewRecord<IRPOREventReference_t>();
    strcpy(reference->eventId, "AOS");
    reference->count = 2;
    // The profile pointer is untyped, so whoever reads it must know that it holds an event
    // reference, as the cast in the test below does.
    call->profile = reference;
    call->cachedParameter = described;
    return call;
}

TEST_F(UtilsCopyTest, ACallCopyOwnsItsValueAndProfileAndSharesTheDescribedParameter)
{
    // Only the address of the described parameter matters here.
    static char describedParameter;
    DRParameter_s* described = reinterpret_cast<DRParameter_s*>(&describedParameter);
    DRParameterCall_t* calls[1] = {NewCall("P1", described)};
    DRParameterCall_t* copy = Utils::copyParameterCall(calls[0]);

    // These checks abort the test on failure, because going on with shared memory would free it
    // twice in the cleanup below.
    ASSERT_NE(copy->value, calls[0]->value);
    ASSERT_NE(copy->value->longText, calls[0]->value->longText);
    EXPECT_STREQ(copy->value->longText, calls[0]->value->longText);
    ASSERT_NE(copy->profile, calls[0]->profile);
    EXPECT_STREQ(static_cast<IRPOREventReference_t*>(copy->profile)->eventId, "AOS");
    EXPECT_EQ(copy->cachedParameter, described);

    DRParameterCall_t** list = nullptr;
    int32_t count = 0;
    IRAppendToList(&list, &count, copy);
    IRAppendToList(&list, &count, NewCall("P2", nullptr));
    // Releases the list as well as its calls, so it needs a list from the allocator. The copy goes
    // first; the original must still be intact when it is cleaned up after it.
    Utils::cleanupParameterCall(list, count);
    // The local array calls cannot be passed to the cleanup because it is not heap memory, so its
    // single pointer moves to an allocated list.
    DRParameterCall_t** original = static_cast<DRParameterCall_t**>(IRAllocateMemory(sizeof(calls), __FILE__, __LINE__));
    original[0] = calls[0];
    Utils::cleanupParameterCall(original, 1);
}

TEST_F(UtilsCopyTest, AnEntryCopyOwnsItsInfoMessagesAndParts)
{
    IRTimelineEntry_t* entry = IRAddTimelineEntry(IR_TIME_PLAIN, IR_REQUEST_ACTIVITY);
    entry->timeEntry->time = 42.0;
    strcpy(entry->activityDef->activity, "ACT");
    IRAppendToList(&entry->activityDef->parameter, &entry->activityDef->nrOfParameters, NewCall("P1", nullptr));
    for (int i = 0; i < 3; i++) {
        IRInfoMessage_t* message = IRNewRecord<IRInfoMessage_t>();
        message->type = IR_INFO_DESCRIPTION;
        snprintf(message->text, sizeof(message->text), "message %d", i);
        // The second step equals the message's index, so a copy that mixed up the messages would
        // be caught.
        const int32_t steps[] = {1, i};
        IRCopyStepNumbers(steps, 2, &message->stepNumber, &message->nrOfStepNumbers);
        IRAppendToList(&entry->infoMessage, &entry->nrOfInfoMessages, message);
    }

    IRTimelineEntry_t* copy = Utils::copyTimelineEntry(entry);
    ASSERT_EQ(copy->nrOfInfoMessages, 3);
    for (int i = 0; i < 3; i++) {
        ASSERT_NE(copy->infoMessage[i], entry->infoMessage[i]);
        ASSERT_NE(copy->infoMessage[i]->stepNumber, entry->infoMessage[i]->stepNumber);
        EXPECT_STREQ(copy->infoMessage[i]->text, entry->infoMessage[i]->text);
        EXPECT_EQ(copy->infoMessage[i]->stepNumber[1], i);
    }
    // Each of these four writes hits a different level of the copy: message text, step list, time
    // part and a parameter's long text. The checks below then look for the old values in the
    // source.
    strcpy(copy->infoMessage[1]->text, "changed");
    copy->infoMessage[2]->stepNumber[0] = 7;
    copy->timeEntry->time = 1.0;
    copy->activityDef->parameter[0]->value->longText[0] = 'X';
    EXPECT_STREQ(entry->infoMessage[1]->text, "message 1");
    EXPECT_EQ(entry->infoMessage[2]->stepNumber[0], 1);
    EXPECT_EQ(entry->timeEntry->time, 42.0);
    // The long text set in NewCall begins with "a", so an X here would mean that both calls share
    // one buffer.
    EXPECT_EQ(entry->activityDef->parameter[0]->value->longText[0], 'a');
    EXPECT_STREQ(copy->activityDef->activity, "ACT");

    // Appending beyond the copied list must stay inside its allocation.
    for (int i = 0; i < 40; i++) {
        // Grows the copied list from 3 to 43 messages, so its allocation must have the size that
        // the append function assumes for a count of 3.
        IRAppendToList(&copy->infoMessage, &copy->nrOfInfoMessages, IRNewRecord<IRInfoMessage_t>());
    }
    // Only the copy is freed here; the source was added to the core's array and stays there.
    IRFreeTimelineEntry(copy);
}

TEST_F(UtilsCopyTest, ActionAndActivityPartCopiesOwnTheirCallsAndLabels)
{
    IRTimelineEntry_t* action = IRAddTimelineEntry(IR_TIME_PLAIN, IR_REQUEST_ACTION);
    IRActionDef_t* actionDef = action->actionDef;
    actionDef->hasMode = 1;
    actionDef->mode = IRNewText("MODE_A", IR_LABEL_LENGTH);
    actionDef->hasActionCall = 1;
    actionDef->actionCall = IRNewRecord<IRActionCall_t>();
    IRAppendToList(&actionDef->actionCall->parameter, &actionDef->actionCall->nrOfParameters, NewCall("P1", nullptr));
    IRAppendToList(&actionDef->obsId, &actionDef->nrOfObsIds, IRNewText("OBS_1", IR_LABEL_LENGTH));

    // Copies the action part by itself, without an entry around it. The mode text, the action call
    // with its parameter and the observation label are separate allocations, so each is checked
    // for its own address.
    IRActionDef_t* copy = Utils::copyActionDef(actionDef);
    ASSERT_NE(copy->mode, actionDef->mode);
    EXPECT_STREQ(copy->mode, "MODE_A");
    ASSERT_NE(copy->actionCall, actionDef->actionCall);
    ASSERT_NE(copy->actionCall->parameter[0], actionDef->actionCall->parameter[0]);
    ASSERT_NE(copy->obsId[0], actionDef->obsId[0]);
    EXPECT_STREQ(copy->obsId[0], "OBS_1");

    IRTimelineEntry_t* activity = IRAddTimelineEntry(IR_TIME_PLAIN, IR_REQUEST_ACTIVITY);
    IRAppendToList(&activity->activityDef->parameter, &activity->activityDef->nrOfParameters, NewCall("P1", nullptr));
    IRActivityDef_t* activityCopy = Utils::copyActivityDef(activity->activityDef);
    ASSERT_NE(activityCopy->parameter[0], activity->activityDef->parameter[0]);

    // The copies are freed as parts of entries of their own.
    IRTimelineEntry_t* holder = IRNewRecord<IRTimelineEntry_t>();
    holder->requestType = IR_REQUEST_ACTION;
    holder->actionDef = copy;
    holder->activityDef = activityCopy;
    // The sources remain in the core's array, so anything still shared with the copies would be
    // left dangling there.
    IRFreeTimelineEntry(holder);
}

}  // namespace
