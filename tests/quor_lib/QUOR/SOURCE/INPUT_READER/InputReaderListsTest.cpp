/*
 * Checks the global lists of the input reader: adding records, reading them by index, selecting an
 * entry's part by its kind, and releasing everything. A record is created first and then appended
 * through the addresses of an array and its count, after which the list holds it until
 * IRReleaseLists. Index getters answer null outside the range, so a caller can test the pointer.
 * The tests share these arrays and counts, and the expected indices assume that a test begins with
 * empty lists.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "IRTestEntries.h"
#include "IRTestSupport.h"

namespace {

using InputReaderListsTest = IRTest;

// One of each element, in every list that the reader's cleanup releases.
void FillEveryList()
{
    IRAddTimelineEntry(IR_TIME_PLAIN, IR_REQUEST_ACTION);
    IRAppendToList(&IRPointingRequest, &IRNrOfPointingRequests, IRTestFullEntry(IR_TIME_EVENT, IR_REQUEST_POINTING));
    IRIncludeDef_t* include = IRNewRecord<IRIncludeDef_t>();
    include->hasExperiment = 1;
    include->experiment = IRNewText("EXP", IR_LABEL_LENGTH);
    IRAppendToList(&IRTimelineInclude, &IRNrOfTimelineIncludes, include);
    IRAppendToList(&IRInitMode, &IRNrOfInitModes, IRNewRecord<IRInitMode_t>());
    IRAppendToList(&IRInitMS, &IRNrOfInitMSs, IRNewRecord<IRInitMS_t>());
    IRInitSP_t* stateParameter = IRNewRecord<IRInitSP_t>();
    stateParameter->value = IRTestParameterCall("SP", "long value");
    IRAppendToList(&IRInitSP, &IRNrOfInitSP, stateParameter);
    IRAppendToList(&IRInitMemory, &IRNrOfInitMemories, IRNewRecord<IRInitMemory_t>());
    IRAppendToList(&IRInitPowerModelParams, &IRNrOfInitPowerModelParams, IRNewRecord<IRInitPowerModelParam_t>());
    IRAppendToList(&IRInitDataStore, &IRNrOfInitDataStores, IRNewRecord<IRInitDataStore_t>());
    IRAppendToList(&IRInitDSPriorities, &IRNrOfInitDSpriorities, IRNewRecord<IRInitDSPriority_t>());
    IRAppendToList(&IRInitFTSdatavolumes, &IRNrOfInitFTSdatavolumes, IRNewRecord<IRInitFTSDataVolume_t>());
    IRInitPIDDataflows_t* dataflows = &IRinitPIDdataflows;
    IRAppendToList(&dataflows->expPID, &dataflows->nrOfExpPIDs, IRNewRecord<IRInitPID_t>());
    IRAppendToList(&dataflows->modulePID, &dataflows->nrOfModulePIDs, IRNewRecord<IRInitPID_t>());
    IRAppendToList(&dataflows->actionPID, &dataflows->nrOfActionPIDs, IRNewRecord<IRInitPID_t>());
    IRAppendToList(&dataflows->pidRouting, &dataflows->nrOfPIDRoutings, IRNewRecord<IRInitPIDRouting_t>());
    // The element is the address of a member inside the pointing request added above, not a record
    // of its own. That request owns the memory, so releasing the merged list must not free it.
    IRAppendToList(&IRPTRRequest, &IRNrOfPTRRequests, &IRPointingRequest[0]->pointingDef->body.ptrRequest);
    // Slews lie in one array of structures rather than behind pointers to records, so the array is
    // grown by hand and the count set separately.
    IRPTRSlews = static_cast<IRPTRSlew_t*>(IRReallocateMemory(IRPTRSlews, 0, sizeof(IRPTRSlew_t), __FILE__, __LINE__));
    IRPTRSlews[0] = {100.0, 200.0, 1};
    IRNrOfPTRSlews = 1;
    IRCustomBlock_t* block = IRNewRecord<IRCustomBlock_t>();
    // The block gets one record with a time entry and one with an event entry, so the release has
    // to deal with both kinds of nested memory.
    IRCustomRecord_t* timed = IRNewRecord<IRCustomRecord_t>();
    timed->timeEntry = IRNewRecord<IRTimeEntry_t>();
    IRAppendToList(&block->record, &block->nrOfRecords, timed);
    IRCustomRecord_t* eventBased = IRNewRecord<IRCustomRecord_t>();
    eventBased->timeType = IR_TIME_EVENT;
    eventBased->eventEntry = IRNewRecord<IREventEntry_t>();
    eventBased->eventEntry->hasExpItem = 1;
    eventBased->eventEntry->experiment = IRNewText("EXP", IR_LABEL_LENGTH);
    eventBased->eventEntry->item = IRNewText("ITEM", IR_LABEL_LENGTH);
    IRAppendToList(&block->record, &block->nrOfRecords, eventBased);
    IRAppendToList(&IRCustomBlock, &IRNrOfCustomBlocks, block);
    IRGSEPFile_t* gsepFile = IRNewRecord<IRGSEPFile_t>();
    IRCustomBlock_t* gsepBlock = IRNewRecord<IRCustomBlock_t>();
    IRCustomRecord_t* gsepRecord = IRNewRecord<IRCustomRecord_t>();
    gsepRecord->timeEntry = IRNewRecord<IRTimeEntry_t>();
    IRAppendToList(&gsepBlock->record, &gsepBlock->nrOfRecords, gsepRecord);
    IRAppendToList(&gsepFile->block, &gsepFile->nrOfBlocks, gsepBlock);
    IRAppendToList(&IRGSEPFile, &IRNrOfGSEPFiles, gsepFile);
    IRAddSourceFile("source.txt");
    IRAddPluginParameter("name", "value");
}

// std::function lets getters with different record types share one table, as their pointers
// convert to const void*. The list name goes into the trace of a failing check.
struct ListGetters {
    const char* list;
    std::function<int32_t()> count;
    std::function<const void*(int32_t)> element;
};

// Leaves out the custom blocks and GSEP files, whose counts the test reads directly. The table is
// static because the caller gets a reference to it.
const std::vector<ListGetters>& EveryListGetter()
{
    static const std::vector<ListGetters> getters = {
        {"timeline entries", IRGetNrOfTimelineEntries, IRGetTimelineEntry},
        {"pointing requests", IRGetNrOfPointingRequests, IRGetPointingRequest},
        {"timeline includes", IRGetNrOfTimelineIncludes, IRGetTimelineInclude},
        {"initial modes", IRGetNrOfInitModes, IRGetInitMode},
        {"initial module states", IRGetNrOfInitMSs, IRGetInitMS},
        {"initial state parameters", IRGetNrOfInitSP, IRGetInitSP},
        {"initial memories", IRGetNrOfInitMemories, IRGetInitMemory},
        {"initial power-model parameters", IRGetNrOfInitPowerModelParams, IRGetInitPowerModelParam},
        {"initial data stores", IRGetNrOfInitDataStores, IRGetInitDataStore},
        {"initial priorities", IRGetNrOfInitDSpriorities, IRGetInitDSpriority},
        {"initial FTS volumes", IRGetNrOfInitFTSdatavolumes, IRGetInitFTSdatavolume},
        {"experiment PIDs", IRGetNrOfInitExpPID, IRGetInitExpPID},
        {"module PIDs", IRGetNrOfInitModulePID, IRGetInitModulePID},
        {"action PIDs", IRGetNrOfInitActionPID, IRGetInitActionPID},
        {"PID routings", IRGetNrOfInitPIDrouting, IRGetInitPIDrouting},
        {"merged pointing requests", IRGetNrOfPTRRequests, IRGetPTRRequest},
        {"slews", IRGetNrOfPTRSlews, IRGetPTRSlew},
        {"source files", IRGetNrOfSourceFiles, IRGetSourceFile},
        {"plug-in parameters", IRGetNrOfPluginParameters, IRGetPluginParameter},
    };
    return getters;
}

TEST_F(InputReaderListsTest, EveryListAnswersItsElementsAndNullOutsideThemUntilReleased)
{
    FillEveryList();
    for (const ListGetters& getters : EveryListGetter()) {
        SCOPED_TRACE(getters.list);
        // A wrong count ends the test here, since the index checks below, 0 inside and -1 and 1
        // just outside, hold for exactly one element.
        ASSERT_EQ(getters.count(), 1);
        EXPECT_NE(getters.element(0), nullptr);
        EXPECT_EQ(getters.element(-1), nullptr);
        EXPECT_EQ(getters.element(1), nullptr);
    }
    // The slew getter answers the array slot itself, so its pointer may become invalid when the
    // array is grown or released.
    EXPECT_EQ(IRGetPTRSlew(0), &IRPTRSlews[0]);
    EXPECT_EQ(IRGetPTRSlew(0)->nextStart, 200.0);
    EXPECT_EQ(IRGetNrOfPointingIncludes(), 0);
    EXPECT_EQ(IRGetPointingInclude(0), nullptr);
    IRReleaseLists();
    // The counts must fall to zero with the release; otherwise index 0 would lead into freed
    // memory.
    for (const ListGetters& getters : EveryListGetter()) {
        SCOPED_TRACE(getters.list);
        EXPECT_EQ(getters.count(), 0);
        EXPECT_EQ(getters.element(0), nullptr);
    }
    EXPECT_EQ(IRNrOfCustomBlocks, 0);
    EXPECT_EQ(IRNrOfGSEPFiles, 0);
}

// Emptied slots (null) are skipped by the release.
TEST_F(InputReaderListsTest, ReleaseSkipsEmptiedSlots)
{
    IRAddTimelineEntry(IR_TIME_PLAIN, IR_REQUEST_ACTION);
    IRAddTimelineEntry(IR_TIME_EVENT, IR_REQUEST_COMMENT);
    IRCleanupEntry(IRTimelineEntry[0]);
    // Without the null the release would free this entry a second time.
    IRTimelineEntry[0] = nullptr;
    IRReleaseLists();
    EXPECT_EQ(IRGetNrOfTimelineEntries(), 0);
}

TEST_F(InputReaderListsTest, AddersGiveEachKindItsClearedParts)
{
    for (int32_t timeType = IR_TIME_PLAIN; timeType <= IR_TIME_TAGGED; timeType++) {
        // Runs one past the last kind: such an entry is still added, with none of the six parts.
        for (int32_t requestType = IR_REQUEST_ACTION; requestType <= IR_REQUEST_ACTIVITY + 1; requestType++) {
            SCOPED_TRACE(std::to_string(timeType) + " " + std::to_string(requestType));
            // Even kinds go to the timeline and odd ones to the pointing requests. Kinds 0 to 6
            // with three time types make 4 x 3 = 12 and 3 x 3 = 9 entries, as counted after the
            // loops.
            IRTimelineEntry_t* entry = requestType % 2 == 0 ? IRAddTimelineEntry(timeType, requestType)
                                                            : IRAddPointingRequest(timeType, requestType);
            EXPECT_EQ(entry->timeType, timeType);
            EXPECT_EQ(entry->requestType, requestType);
            EXPECT_EQ(entry->nrOfInfoMessages, 0);
            EXPECT_EQ(entry->timeEntry != nullptr, timeType == IR_TIME_PLAIN);
            EXPECT_EQ(entry->eventEntry != nullptr, timeType == IR_TIME_EVENT);
            // The order must match the numbers of the request kinds, because the position in this
            // array is compared with requestType.
            const void* parts[] = {entry->actionDef,  entry->pointingDef,    entry->includeDef,
                                   entry->commentDef, entry->observationDef, entry->activityDef};
            for (int32_t kind = 0; kind < 6; kind++) {
                EXPECT_EQ(parts[kind] != nullptr, kind == requestType) << kind;
            }
        }
    }
    EXPECT_EQ(IRGetNrOfTimelineEntries(), 12);
    EXPECT_EQ(IRGetNrOfPointingRequests(), 9);
    // Parts come cleared, with null pointers and zero counts and times. Timeline entry 0 is a
    // plain action and pointing request 0 a plain pointing, the first of each made by the loops.
    EXPECT_EQ(IRGetTimelineEntry(0)->timeEntry->time, 0.0);
    EXPECT_EQ(IRGetTimelineEntry(0)->actionDef->actionCall, nullptr);
    EXPECT_EQ(IRGetPointingRequest(0)->pointingDef->body.nrOfTexts, 0);
    EXPECT_EQ(IRGetPointingRequest(0)->pointingDef->body.pairedPointing, nullptr);

    IRTimelineEntry_t* built = IRTestFullEntry(IR_TIME_PLAIN, IR_REQUEST_ACTION);
    IRAddExistingTimelineEntry(built);
    // The entry itself is appended, not a copy, at index 12 after the twelve from the loops.
    EXPECT_EQ(IRGetTimelineEntry(12), built);
}

TEST_F(InputReaderListsTest, PartAccessorsAnswerOnlyThePartTheKindsSelect)
{
    for (int32_t timeType = IR_TIME_PLAIN; timeType <= IR_TIME_TAGGED; timeType++) {
        for (int32_t requestType = IR_REQUEST_ACTION; requestType <= IR_REQUEST_ACTIVITY; requestType++) {
            SCOPED_TRACE(std::to_string(timeType) + " " + std::to_string(requestType));
            IRTimelineEntry_t* entry = IRTestFullEntry(timeType, requestType);
            IRAddExistingTimelineEntry(entry);
            // The answer must be the entry's own part where the kind matches and null for the
            // other kinds, so a caller can test the pointer instead of the kind.
            EXPECT_EQ(IRGetTimeEntry(entry), timeType == IR_TIME_PLAIN ? entry->timeEntry : nullptr);
            EXPECT_EQ(IRGetEventEntry(entry), timeType == IR_TIME_EVENT ? entry->eventEntry : nullptr);
            EXPECT_EQ(IRGetActionDef(entry), requestType == IR_REQUEST_ACTION ? entry->actionDef : nullptr);
            EXPECT_EQ(IRGetPointingDef(entry), requestType == IR_REQUEST_POINTING ? entry->pointingDef : nullptr);
            EXPECT_EQ(IRGetIncludeFile(entry), requestType == IR_REQUEST_INCLUDE ? entry->includeDef : nullptr);
            EXPECT_EQ(IRGetCommentDef(entry), requestType == IR_REQUEST_COMMENT ? entry->commentDef : nullptr);
        }
    }
    // Rules out that the comparisons above merely matched null with null: entry 0 is a plain
    // action and has a time entry.
    EXPECT_NE(IRGetTimeEntry(IRGetTimelineEntry(0)), nullptr);
}

TEST_F(InputReaderListsTest, UnresolvedRequestsAreEventBasedOrUnresolvedInertialisations)
{
    // Plain and tagged times do not wait for an event, so neither counts as unresolved.
    IRAddTimelineEntry(IR_TIME_PLAIN, IR_REQUEST_ACTION);
    IRAddPointingRequest(IR_TIME_TAGGED, IR_REQUEST_POINTING);
    EXPECT_EQ(IRHasUnresolvedTimelineRequest(), 0);
    EXPECT_EQ(IRHasUnresolvedPointingRequest(), 0);
    EXPECT_EQ(IRHasUnresolvedInertialisePointingEvents(), 0);

    IRAddTimelineEntry(IR_TIME_EVENT, IR_REQUEST_ACTION);
    EXPECT_EQ(IRHasUnresolvedTimelineRequest(), 1);
    EXPECT_EQ(IRHasUnresolvedPointingRequest(), 0);
    IRAddPointingRequest(IR_TIME_EVENT, IR_REQUEST_INCLUDE);
    EXPECT_EQ(IRHasUnresolvedPointingRequest(), 1);

    // Request 0 has a tagged time, so its unresolved state comes from the offset alone: defined
    // and not yet resolved. The second request is an include without a pointing definition, which
    // the query must pass over to answer 0 at the end.
    IRPTRRequest_t* request = &IRGetPointingRequest(0)->pointingDef->body.ptrRequest;
    request->inertialiseOffsetDefined = 1;
    EXPECT_EQ(IRHasUnresolvedInertialisePointingEvents(), 1);
    request->inertialiseResolved = 1;
    EXPECT_EQ(IRHasUnresolvedInertialisePointingEvents(), 0);
}

TEST_F(InputReaderListsTest, PluginParametersNeedBothTextsAndAreCut)
{
    EXPECT_EQ(IRAddPluginParameter("name", nullptr), 0);
    EXPECT_EQ(IRAddPluginParameter(nullptr, "value"), 0);
    EXPECT_EQ(IRGetNrOfPluginParameters(), 0);
    const std::string name(300, 'n');
    const std::string value(256, 'v');
    EXPECT_EQ(IRAddPluginParameter(name.c_str(), value.c_str()), 1);
    EXPECT_EQ(IRAddPluginParameter("", ""), 1);
    ASSERT_EQ(IRGetNrOfPluginParameters(), 2);
    // Both texts are cut to 255 characters, so the name loses 45 and the value 1, and the call
    // still reports success.
    EXPECT_EQ(std::string(IRGetPluginParameter(0)->name), name.substr(0, 255));
    EXPECT_EQ(std::string(IRGetPluginParameter(0)->value), value.substr(0, 255));
    EXPECT_STREQ(IRGetPluginParameter(1)->name, "");
}

TEST_F(InputReaderListsTest, SourceFilesAreListedOnceByExactName)
{
    IRAddSourceFile("orbit.por");
    IRAddSourceFile("orbit.por");
    IRAddSourceFile("ORBIT.por");
    // Has 124 characters and is stored as the first 99, so the ending is lost. The second add must
    // still recognise it, which a comparison of the full name with the stored one would not do.
    const std::string longName = std::string(120, 'a') + ".por";
    IRAddSourceFile(longName.c_str());
    IRAddSourceFile(longName.c_str());
    ASSERT_EQ(IRGetNrOfSourceFiles(), 3);
    EXPECT_STREQ(IRGetSourceFile(0), "orbit.por");
    EXPECT_STREQ(IRGetSourceFile(1), "ORBIT.por");
    EXPECT_EQ(std::string(IRGetSourceFile(2)), longName.substr(0, 99));
}

TEST_F(InputReaderListsTest, PowerModelParameterIsFoundByItsIdentifier)
{
    for (int32_t paramId : {3, 1, 1}) {
        IRInitPowerModelParam_t* parameter = IRNewRecord<IRInitPowerModelParam_t>();
        parameter->paramId = paramId;
        // Takes the count before the append, so the values are 0, 1 and 2 and tell records with
        // equal identifiers apart.
        parameter->value = IRNrOfInitPowerModelParams;
        IRAppendToList(&IRInitPowerModelParams, &IRNrOfInitPowerModelParams, parameter);
    }
    // Of the two records with identifier 1 the first, at index 1, is answered; an unknown
    // identifier gives null.
    EXPECT_EQ(IRGetInitPowerModelParamByParamId(1), IRGetInitPowerModelParam(1));
    EXPECT_EQ(IRGetInitPowerModelParamByParamId(2), nullptr);
}

TEST_F(InputReaderListsTest, HeaderGettersAnswerTheHeaderValues)
{
    // The eight values all differ, so a getter that answers another variable would be noticed.
    IRTimelineVersion = 3;
    IRTimelineRefDate = 1000.0;
    IRTimelineStartTime = 10.0;
    IRTimelineEndTime = 20.0;
    IRPointingRefDate = 2000.0;
    IRPointingStartTime = 30.0;
    IRPointingEndTime = 40.0;
    IRPTRMTLCommands = 2;
    EXPECT_EQ(IRGetTimelineVersion(), 3);
    EXPECT_EQ(IRGetTimelineRefDate(), 1000.0);
    EXPECT_EQ(IRGetTimelineStartTime(), 10.0);
    EXPECT_EQ(IRGetTimelineEndTime(), 20.0);
    EXPECT_EQ(IRGetPointingRefDate(), 2000.0);
    EXPECT_EQ(IRGetPointingStartTime(), 30.0);
    EXPECT_EQ(IRGetPointingEndTime(), 40.0);
    EXPECT_EQ(IRGetPTRMTLCommands(), 2);
}

}  // namespace
