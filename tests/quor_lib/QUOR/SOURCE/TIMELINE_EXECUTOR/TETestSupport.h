// Shared set-up of the timeline executor tests: the configuration's default settings, an empty
// description to which a test adds its records (completed with Describe), the executor's messages
// captured in a stream, and every hook, level and driver global back at its load value after each
// test.
#ifndef TE_TEST_SUPPORT_H
#define TE_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CRDataHandler.h"
#include "CapturedStream.h"
#include "ConfigReader.h"
#include "DRDataHandler.h"
#include "DRRecordMemory.h"
#include "DescriptionReader.h"
#include "EventHandler.h"
#include "InputReader.h"
#include "QUORGlobal.h"
#include "QUORStringUtils.h"
#include "QUORUnitUtils.h"
#include "TEErrorHandler.h"
#include "TEInternalError.h"
#include "TEStateHandler.h"
#include "TETotalResourceCheck.h"
#include "TimelineExecutor.h"

class TEExecutorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CRInitialiseSyntaxData();
        DRInitialiseRecords();
        stream_ = std::make_unique<CapturedStream>();
        TESetErrorFile(stream_->file());
    }

    void TearDown() override
    {
        TimelineExecutorCleanup();
        TEResetConflictSeverity();
        quorngFunctionPtr = nullptr;
        quorng_PowerModel_init = nullptr;
        TEReportingLevel = QUOR_INFO;
        TEExecutionLevel = QUOR_ERROR;
        TESurpressConflicts = 0;
        TESetUseObservationProfiles(0);
        EHExecutionState = EH_STATE_UNDEFINED;
        DRFreeDescriptionRecords();
        IRReleaseLists();
        ConfigReaderCleanup();
        CRInitialiseSyntaxData();
        QUORUnitUtilsCleanup();
    }

    // Numbers and sorts the added records, as the description reader does once it has read them.
    static void Describe() { DRResortRecords(); }

    // The lines written to the executor's message stream since the set-up.
    std::vector<std::string> Lines() const { return stream_->lines(); }

    // Expects the call to stop at the internal error of the code: the run aborted, the error's
    // lines printed on the test's stream (set again, as a cleanup forgets it) and its exception
    // thrown.
    template <typename Call>
    void ExpectInternalError(int32_t code, Call call) const
    {
        TESetErrorFile(stream_->file());
        try {
            call();
            ADD_FAILURE() << "no internal error " << code;
        } catch (const TEInternalError& error) {
            EXPECT_EQ(error.code(), code);
        }
        EXPECT_EQ(TEExecutionState, TE_STATE_ABORTED);
        const std::vector<std::string> lines = Lines();
        const std::string first = "TimelineExecutor: Error: An internal error [code " + std::to_string(code) + "] has occurred";
        EXPECT_NE(std::find(lines.begin(), lines.end(), first), lines.end()) << first;
        EXPECT_EQ(lines.empty() ? std::string() : lines.back(), "TimelineExecutor: Error: Internal error found");
    }

    std::unique_ptr<CapturedStream> stream_;
};

// The conflicts of the step, written as "TYPE text".
inline std::vector<std::string> TEConflictTexts()
{
    std::vector<std::string> conflicts;
    for (int i = 0; i < TENrOfConflicts; i++) {
        conflicts.push_back(std::string(TEConflict[i].type) + " " + TEConflict[i].text);
    }
    return conflicts;
}

// Appends a timeline entry of the kind at the time (seconds after the timeline reference date).
inline IRTimelineEntry_t* TEAddTimelineEntry(int32_t requestType, double time)
{
    IRTimelineEntry_t* entry = IRAddTimelineEntry(IR_TIME_PLAIN, requestType);
    entry->timeEntry->time = time;
    return entry;
}

// Appends a data store of an experiment's description.
inline DRDataStore_t* TEDescribeDataStore(DRExperiment_t* experiment, const char* label, int hasId = 0, int id = 0)
{
    DRDataStore_t* store = DRNewRecord<DRDataStore_t>();
    QUORStringCopy(store->label, sizeof(store->label), label);
    store->hasId = hasId;
    store->id = id;
    DRAppendToList(&experiment->dataStore, &experiment->nrOfDataStores, store);
    return store;
}

// Appends a file-transfer volume of an experiment's description.
inline DRFTS_t* TEDescribeFTS(DRExperiment_t* experiment, int dataStoreId, double volume, int enabled = 1)
{
    DRFTS_t* fts = DRNewRecord<DRFTS_t>();
    fts->dataStoreId = dataStoreId;
    fts->dataVolume = volume;
    fts->state = enabled;
    DRAppendToList(&experiment->fts, &experiment->nrOfFTSs, fts);
    return fts;
}

// Appends a PID definition of an experiment's description.
inline DRPID_t* TEDescribePID(DRExperiment_t* experiment, int number, int state = 1, int dataStoreId = 0)
{
    DRPID_t* pid = DRNewRecord<DRPID_t>();
    pid->number = number;
    pid->state = state;
    pid->dataStoreId = dataStoreId;
    DRAppendToList(&experiment->pidDefinition, &experiment->nrOfPIDs, pid);
    return pid;
}

#endif
