/*
 * Builds timeline entries part by part and releases them with IRFreeTimelineEntry or
 * IRCleanupEntry, checking which parts each release takes along. Parts hang on an entry by
 * pointer, while timeType and requestType name the ones in use; the two releases differ in how far
 * they follow these kinds. A leak or double release may pass the assertions and show only under
 * the sanitizers. Some tests attach records that the entry does not own, to show that a release
 * leaves them alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "DescriptionReader.h"
#include "IRTestEntries.h"
#include "IRTestSupport.h"

namespace {

using IRTimelineEntryTest = IRTest;

TEST_F(IRTimelineEntryTest, NewObservationPartIsUndefinedWithDefaultSnippet)
{
    IRObservationDef_t* observation = IRCreateNewObsDefinition();
    EXPECT_STREQ(observation->experiment, "UNDEFINED");
    EXPECT_STREQ(observation->obsId, "UNDEFINED");
    EXPECT_STREQ(observation->module, "UNDEFINED");
    EXPECT_STREQ(observation->ptrSnippetId, "DEFAULT");
    EXPECT_EQ(observation->hasModule, 0);
    EXPECT_EQ(observation->nrOfParameters, 0);
    EXPECT_EQ(observation->endDef, nullptr);
    EXPECT_EQ(observation->duration, 0.0);
    // The entry serves as a carrier, so that the ordinary release frees what the builder made.
    IRTimelineEntry_t* entry = IRNewRecord<IRTimelineEntry_t>();
    entry->requestType = IR_REQUEST_OBSERVATION;
    entry->observationDef = observation;
    IRFreeTimelineEntry(entry);
}

TEST_F(IRTimelineEntryTest, FlowProfileAndProfilePointBuilders)
{
    const std::string longLabel(60, 'F');
    IRFlowProfile_t* profile = IRCreateDataFlowProfile(longLabel.c_str());
    // Of the 60 characters only the first 39 are kept, without failure.
    EXPECT_EQ(std::string(profile->label), longLabel.substr(0, 39));
    EXPECT_EQ(profile->nrOfValues, 0);
    EXPECT_EQ(profile->reset, 0);
    EXPECT_EQ(profile->isAverage, 0);
    DRProfileValue_t* point = IRCreateDataVolumeProfileValue(-61.0, 3.0);
    EXPECT_EQ(point->deltaTime, -61.0);
    EXPECT_EQ(point->value, 3.0);
    // Ownership runs from the entry to the observation, the profile and its point, so the single
    // release at the end frees the whole chain.
    IRAppendToList(&profile->values, &profile->nrOfValues, point);
    IRObservationDef_t* observation = IRCreateNewObsDefinition();
    IRAppendToList(&observation->flowDataVolume, &observation->nrOfFlowDataVolumes, profile);
    IRTimelineEntry_t* entry = IRNewRecord<IRTimelineEntry_t>();
    entry->requestType = IR_REQUEST_OBSERVATION;
    entry->observationDef = observation;
    IRFreeTimelineEntry(entry);
}

// Every kind of entry, filled with everything it can own, is freed without a leak by both
// releases (the sanitizers check).
TEST_F(IRTimelineEntryTest, EveryFilledEntryIsReleasedWhole)
{
    // The kinds are walked as integers, so only values between the two named ends are covered.
    for (int32_t requestType = IR_REQUEST_ACTION; requestType <= IR_REQUEST_ACTIVITY; requestType++) {
        for (int32_t timeType = IR_TIME_PLAIN; timeType <= IR_TIME_TAGGED; timeType++) {
            IRFreeTimelineEntry(IRTestFullEntry(timeType, requestType));
            IRCleanupEntry(IRTestFullEntry(timeType, requestType));
        }
    }
}

// An entry that holds parts its kinds do not name (as the grammar may leave one when it gives
// up on a line) loses all of them in IRFreeTimelineEntry, but only the selected ones in
// IRCleanupEntry.
TEST_F(IRTimelineEntryTest, ReleasesDifferOnPartsTheKindsDoNotSelect)
{
    IRFreeTimelineEntry(IRTestEntryWithStrayParts(IR_TIME_PLAIN, IR_REQUEST_ACTION, IR_TIME_EVENT, IR_REQUEST_COMMENT));

    IRTimelineEntry_t* entry =
        IRTestEntryWithStrayParts(IR_TIME_PLAIN, IR_REQUEST_ACTION, IR_TIME_EVENT, IR_REQUEST_COMMENT);
    // The pointers are saved now because the entry itself is gone after the cleanup.
    IREventEntry_t* strayEvent = entry->eventEntry;
    IRCommentDef_t* strayComment = entry->commentDef;
    IRCleanupEntry(entry);
    EXPECT_STREQ(strayEvent->experiment, "EXP");
    EXPECT_STREQ(strayComment->comment[0], "a comment");
    // The surviving parts move to an entry whose kinds do name them, so that this cleanup frees
    // them; otherwise they would leak.
    IRTimelineEntry_t* holder = IRNewRecord<IRTimelineEntry_t>();
    holder->timeType = IR_TIME_EVENT;
    holder->eventEntry = strayEvent;
    holder->requestType = IR_REQUEST_COMMENT;
    holder->commentDef = strayComment;
    IRCleanupEntry(holder);
}

TEST_F(IRTimelineEntryTest, EventPartWithoutExpItemOwnsNoLabels)
{
    IRTimelineEntry_t* entry = IRNewRecord<IRTimelineEntry_t>();
    entry->timeType = IR_TIME_EVENT;
    entry->eventEntry = IRNewRecord<IREventEntry_t>();
    // A stack array must not reach the heap release, so freeing this label would be an error in
    // itself.
    char borrowed[IR_LABEL_LENGTH] = "NOT_OWNED";
    entry->eventEntry->experiment = borrowed;
    entry->requestType = IR_REQUEST_COMMENT;
    entry->commentDef = IRNewRecord<IRCommentDef_t>();
    IRFreeTimelineEntry(entry);
    EXPECT_STREQ(borrowed, "NOT_OWNED");
}

TEST_F(IRTimelineEntryTest, ClosedObservationStartLeavesItsEndAndTheDescribedActionAlone)
{
    IRTimelineEntry_t* start = IRTestFullEntry(IR_TIME_PLAIN, IR_REQUEST_OBSERVATION);
    IRTimelineEntry_t* end = IRTestFullEntry(IR_TIME_PLAIN, IR_REQUEST_OBSERVATION);
    end->observationDef->isEnd = 1;
    // endDef refers to the observation owned by the other entry. If releasing the start freed it
    // too, the checks below would read freed memory and the last cleanup would free it again.
    start->observationDef->endDef = end->observationDef;
    IRFreeTimelineEntry(start);
    EXPECT_EQ(end->observationDef->isEnd, 1);
    EXPECT_EQ(end->observationDef->nrOfParameters, 1);

    DRAction_t described = {};
    IRTimelineEntry_t* action = IRTestFullEntry(IR_TIME_PLAIN, IR_REQUEST_ACTION);
    // cachedAction only borrows the description's record, here a local variable that cannot be
    // freed.
    action->actionDef->actionCall->cachedAction = &described;
    IRFreeTimelineEntry(action);
    IRCleanupEntry(end);
}

// The action call is the description reader's call record, so its cached lookup takes it.
TEST_F(IRTimelineEntryTest, ActionCallIsADescriptionCall)
{
    IRActionCall_t* call = IRNewRecord<IRActionCall_t>();
    DRAction_t described = {};
    call->cachedAction = &described;
    // This test loads no description for EXP, so getting the address of the local record back
    // shows that the cached pointer was used.
    EXPECT_EQ(DRGetActionAC("EXP", call), &described);
    EXPECT_EQ(call->hasDeltaTime, 0);
    EXPECT_EQ(call->hasParamReplace, 0);
    IRFreePlainRecord(call);
}

}  // namespace
