// Set-up of the pointing request tests: the units of the test data folder, one pointing file
// open on the include stack (its mosaic state spans the requests of a test), and request lines
// analysed by the reader's line syntax and read by the request parser into fresh entries.
#ifndef PH_TEST_SUPPORT_H
#define PH_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../INPUT_READER/IRTestSupport.h"
#include "CRDataHandler.h"
#include "ConfigReader.h"
#include "IRRecordMemory.h"
#include "PointingHandler.h"
#include "QUORStringUtils.h"
#include "QUORUnitUtils.h"

using Messages = std::vector<IRMessage>;

inline IRMessage PHError(const std::string& text)
{
    return {QUOR_ERROR, 1, text};
}

inline IRMessage PHInfo(const std::string& text)
{
    return {QUOR_INFO, 0, text};
}

class PHRequestTest : public IRTest {
protected:
    void SetUp() override
    {
        IRTest::SetUp();
        QUORUnitsSetBaseDir(QUOR_TEST_DATA_DIR "/quor_lib/QUOR/SOURCE/POINTING_HANDLER/data");
        ASSERT_EQ(QUORUnitUtilsInitialise(), 1);
        IRSetNewFileLevel(IR_INCLUDE_GLOBAL, nullptr, 0, nullptr, IR_FILE_PTR, 1, 0.0, 0, nullptr, 0, 0, nullptr);
    }

    void TearDown() override
    {
        for (IRTimelineEntry_t* entry : entries_) {
            IRFreeTimelineEntry(entry);
        }
        for (int setting : {USE_RUFF_PTR_FORMAT, USE_SKUA_PTR_FORMAT, PITCH_YAW_POW_OPT}) {
            CRSetting[setting].value.boolValue = 0;
        }
        QUORUnitUtilsCleanup();
        IRTest::TearDown();
    }

    // A pointing request entry at 100 s as the reader creates it, freed after the test.
    IRTimelineEntry_t* NewEntry(const char* experiment = nullptr)
    {
        IRTimelineEntry_t* entry = IRNewRecord<IRTimelineEntry_t>();
        entry->timeType = IR_TIME_PLAIN;
        entry->timeEntry = IRNewRecord<IRTimeEntry_t>();
        entry->timeEntry->time = 100.0;
        entry->requestType = IR_REQUEST_POINTING;
        entry->pointingDef = IRNewRecord<IRPointingDef_t>();
        if (experiment != nullptr) {
            entry->pointingDef->hasExperiment = 1;
            entry->pointingDef->experiment = IRNewText(experiment, IR_LABEL_LENGTH);
        }
        entries_.push_back(entry);
        return entry;
    }

    // Reads the request line into entry with the messages buffer emptied first; answers the
    // parser's answer.
    int32_t Parse(const std::string& line, IRTimelineEntry_t* entry, int32_t* expanded = nullptr)
    {
        IRResetErrorBuffer();
        AnalysedLine analysed(line);
        EXPECT_EQ(analysed.accepted(), 1) << line;
        int32_t rasterExpanded = -1;
        const int32_t answer = PointingHandlerGetRequest(0, analysed.items(), entry, &rasterExpanded);
        if (expanded != nullptr) {
            *expanded = rasterExpanded;
        }
        return answer;
    }

    // The request of a line that must be accepted.
    IRPTRRequest_t* Accepted(const std::string& line, const char* experiment = nullptr)
    {
        IRTimelineEntry_t* entry = NewEntry(experiment);
        EXPECT_EQ(Parse(line, entry), 1) << line;
        EXPECT_EQ(IRBufferedMessages(), Messages{}) << line;
        return &entry->pointingDef->body.ptrRequest;
    }

    // The messages of a line that must be refused.
    Messages Refused(const std::string& line)
    {
        EXPECT_EQ(Parse(line, NewEntry()), 0) << line;
        return IRBufferedMessages();
    }

    static void SetSetting(int setting, int on)
    {
        CRSetting[setting].value.boolValue = on;
    }

private:
    std::vector<IRTimelineEntry_t*> entries_;
};

#endif
