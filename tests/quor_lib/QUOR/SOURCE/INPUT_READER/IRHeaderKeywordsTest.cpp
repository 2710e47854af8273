#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IRDescriptionTestSupport.h"
#include "IRKeywordProcessing.h"
#include "QUORTimeUtils.h"

namespace {

using Messages = std::vector<IRMessage>;

class IRHeaderKeywordsTest : public IRDescriptionTest {
protected:
    void TearDown() override
    {
        IRAccumulateFiles = 0;
        IRDescriptionTest::TearDown();
    }

    // Processes the lines; only the last may give messages, which are answered.
    static Messages MessagesOfLast(const std::vector<const char*>& lines)
    {
        for (size_t i = 0; i + 1 < lines.size(); i++) {
            Process(lines[i]);
            EXPECT_EQ(TakeMessages(), Messages{}) << lines[i];
        }
        Process(lines.back());
        return TakeMessages();
    }

    static void CloseFiles()
    {
        while (IRNrOfFileLevels > 0) {
            IRResetFileLevel(1);
        }
    }
};

TEST_F(IRHeaderKeywordsTest, VersionOncePerFileInRange)
{
    const struct {
        int32_t fileType;
        std::vector<const char*> lines;
        Messages messages;
        int32_t inError;
    } cases[] = {
        {IR_FILE_ITL, {"Version: 7"}, {}, 0},
        {IR_FILE_ITL, {"Version: 7", "version: 8"}, {IRError("Version already found in current file")}, 1},
        {IR_FILE_ITL, {"Version: 100000"}, {IRError("Version number 100000 out of range")}, 1},
        {IR_FILE_ITL, {"Version: 99999"}, {}, 0},
        {IR_FILE_PTR, {"Version: 1"}, {IRError("Keyword Version not allowed in PTR file")}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.back());
        IRInitialiseSyntaxData();
        IRFileLevel_t* level = OpenFile(c.fileType);
        EXPECT_EQ(MessagesOfLast(c.lines), c.messages);
        EXPECT_EQ(level->inError, c.inError);
    }
    // The first version found is kept; a later top-level file replaces it unless accumulating.
    IRInitialiseSyntaxData();
    OpenFile(IR_FILE_ITL);
    Process("Version: 1");
    IRSetNewFileLevel(IR_INCLUDE_GLOBAL, nullptr, 0, nullptr, IR_FILE_ITL, 1, 0.0, 0, nullptr, 0, 0, nullptr);
    Process("Version: 2");
    EXPECT_EQ(IRGetTimelineVersion(), 1);
    CloseFiles();
    OpenFile(IR_FILE_ITL, 1);
    Process("Version: 3");
    EXPECT_EQ(IRGetTimelineVersion(), 3);
    CloseFiles();
    IRAccumulateFiles = 1;
    OpenFile(IR_FILE_ITL, 1);
    Process("Version: 4");
    EXPECT_EQ(IRGetTimelineVersion(), 3);
}

TEST_F(IRHeaderKeywordsTest, TopLevelHeaderSetsTheTimelineAndPointingInputs)
{
    IRFileLevel_t* level = OpenFile(IR_FILE_ITL, 1);
    EXPECT_EQ(MessagesOfLast({"Ref_date: 1-Jan-2025", "Start_time: 1-Jan-2025_01:00:00", "End_time: +02:00:00"}),
              Messages{});
    const double day = IRTestTime("1-Jan-2025");
    EXPECT_DOUBLE_EQ(IRGetTimelineRefDate(), day);
    EXPECT_EQ(IRTimelineRefDateFound, 1);
    EXPECT_DOUBLE_EQ(IRGetTimelineStartTime(), 3600.0);
    EXPECT_DOUBLE_EQ(IRGetTimelineEndTime(), 7200.0);
    // The timeline allows pointing requests, so the pointing input takes the same header.
    EXPECT_DOUBLE_EQ(IRGetPointingRefDate(), day);
    EXPECT_EQ(IRPointingRefDateFound, 1);
    EXPECT_DOUBLE_EQ(IRGetPointingStartTime(), 3600.0);
    EXPECT_DOUBLE_EQ(IRGetPointingEndTime(), 7200.0);
    EXPECT_EQ(level->refDateGiven, 1);
    EXPECT_DOUBLE_EQ(level->startTime, 3600.0);

    EXPECT_EQ(MessagesOfLast({"Ref_date: 2-Jan-2025"}), Messages{IRError("Timeline reference date already found")});
    EXPECT_EQ(level->inError, 1);
}

TEST_F(IRHeaderKeywordsTest, StartTimeBeforeRefDateDefinesItImplicitly)
{
    IRFileLevel_t* level = OpenFile(IR_FILE_PTR, 1);
    Process("Start_time: 1-Jan-2025_01:00:00");
    EXPECT_DOUBLE_EQ(level->refDate, IRTestTime("1-Jan-2025_01:00:00"));
    EXPECT_EQ(level->refDateGiven, 0);
    EXPECT_DOUBLE_EQ(level->startTime, 0.0);
    EXPECT_EQ(IRPointingRefDateDefined, 1);
    EXPECT_EQ(IRPointingRefDateFound, 0);
    EXPECT_EQ(MessagesOfLast({"Ref_date: 1-Jan-2025"}),
              (Messages{IRError("Pointing reference date implicitly defined"),
                        IRInfo("Keyword Start_time found before keyword Ref_date")}));
    EXPECT_EQ(level->inError, 1);
    EXPECT_EQ(IRTimelineRefDateDefined, 0);
}

TEST_F(IRHeaderKeywordsTest, IncludedFilesGiveTheirDateBeforeTheirStart)
{
    const struct {
        std::vector<const char*> lines;
        Messages messages;
    } cases[] = {
        {{"Ref_date: 1-Jan-2025", "Start_time: +01:00:00"}, {}},
        {{"Start_time: 1-Jan-2025_01:00:00", "Ref_date: 1-Jan-2025"},
         {IRError("Start time defined before reference date")}},
        {{"Ref_date: 1-Jan-2025", "Ref_date: 1-Jan-2025"}, {IRError("Reference date already found in current file")}},
        {{"Start_time: +01:00:00"},
         {IRError("Relative time value +01:00:00 not allowed"), IRInfo("File reference date not defined")}},
        {{"Ref_date: 1-Jan-2025", "Start_time: +01:00:00", "Start_time: +01:00:00"},
         {IRError("Start time already found in current file")}},
        {{"Ref_date: 1-Jan-2025", "End_time: +01:00:00"}, {IRError("End time set but start time not found yet")}},
        {{"Ref_date: 1-Jan-2025", "Start_time: +02:00:00", "End_time: 1-Jan-2025_01:00:00"},
         {IRError("End time 0_01:00:00 before start time 0_02:00:00")}},
        {{"Ref_date: 1-Jan-2025", "Start_time: +02:00:00", "End_time: +03:00:00", "End_time: +04:00:00"},
         {IRError("End time already found in current file")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.back());
        IRInitialiseSyntaxData();
        IRFileLevel_t* level = OpenFile(IR_FILE_ITL);
        EXPECT_EQ(MessagesOfLast(c.lines), c.messages);
        EXPECT_EQ(level->inError, c.messages.empty() ? 0 : 1);
        // An included file sets no global header value.
        EXPECT_EQ(IRTimelineRefDateDefined + IRTimelineStartTimeFound + IRTimelineEndTimeFound, 0);
    }
}

TEST_F(IRHeaderKeywordsTest, AccumulatedInputWidensTheKnownRange)
{
    OpenFile(IR_FILE_ITL, 1);
    MessagesOfLast({"Ref_date: 1-Jan-2025", "Start_time: +01:00:00", "End_time: +02:00:00"});
    CloseFiles();
    IRAccumulateFiles = 1;
    IRFileLevel_t* level = OpenFile(IR_FILE_ITL, 1);
    EXPECT_EQ(MessagesOfLast({"Ref_date: 2-Jan-2025", "Start_time: +00:00:00", "End_time: +03:00:00"}), Messages{});
    EXPECT_DOUBLE_EQ(level->timeOffset, 86400.0);
    EXPECT_DOUBLE_EQ(IRGetTimelineRefDate(), IRTestTime("1-Jan-2025"));
    EXPECT_DOUBLE_EQ(IRGetTimelineStartTime(), 3600.0);
    EXPECT_DOUBLE_EQ(IRGetTimelineEndTime(), 86400.0 + 10800.0);
}

TEST_F(IRHeaderKeywordsTest, FlightDynamicsCoolingAndCommandPolicy)
{
    OpenFile(IR_FILE_PTR, 1);
    const struct {
        const char* line;
        Messages messages;
    } cases[] = {
        {"Ref_date: 1-Jan-2025", {}},
        {"ZEMBLA_FD_start_time: AOS_0", {IRError("Invalid event label and count number AOS_0"),
                                         IRInfo("Expected event format is <event>_<count>")}},
        {"ZEMBLA_FD_start_time: _3", {IRError("Invalid event label and count number _3"),
                                      IRInfo("Expected event format is <event>_<count>")}},
        {"ZEMBLA_FD_start_time: A_B_3 +00:01:00", {}},
        {"ZEMBLA_FD_start_time: 1-Jan-2025_01:00:00", {IRError("ZEMBLA FD start time already found")}},
        {"ZEMBLA_FD_end_time: +05:00:00 +00:00:10", {IRError("Delta time value not allowed on keyword ZEMBLA_FD_end_time")}},
        {"ZEMBLA_FD_end_time: 1-Jan-2025_05:00:00", {}},
        {"Cooling_end_time: +01:00:00", {}},
        {"Cooling_end_time: +02:00:00", {IRError("Cooling period end time already found")}},
        {"PTR_MTL_commands: SOMETIMES", {IRError("Invalid PTR MTL commands type SOMETIMES"),
                                         IRInfo("Expected MANDATORY, OPTIONAL, IGNORE or NEVER")}},
        {"PTR_MTL_commands: ignore", {}},
        {"PTR_MTL_commands: NEVER", {IRError("PTR MTL commands type already defined")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Process(c.line);
        EXPECT_EQ(TakeMessages(), c.messages);
    }
    EXPECT_EQ(IRZEMBLAFDStartHasEvent, 1);
    EXPECT_STREQ(IRZEMBLAFDStartEvent, "A_B");
    EXPECT_EQ(IRZEMBLAFDStartCount, 3);
    EXPECT_DOUBLE_EQ(IRZEMBLAFDStartDeltaTime, 60.0);
    EXPECT_EQ(IRZEMBLAFDStartIsResolved, 0);
    EXPECT_EQ(IRZEMBLAFDEndDefined, 1);
    EXPECT_EQ(IRZEMBLAFDEndHasEvent, 0);
    EXPECT_DOUBLE_EQ(IRZEMBLAFDEndTime, 18000.0);
    EXPECT_EQ(IRCoolingEndTimeDefined, 1);
    EXPECT_DOUBLE_EQ(IRCoolingEndDate, IRTestTime("1-Jan-2025_01:00:00"));
    EXPECT_EQ(IRGetPTRMTLCommands(), 3);
}

TEST_F(IRHeaderKeywordsTest, PointingKeywordsInOtherFiles)
{
    OpenFile(IR_FILE_ITL);
    for (const char* keyword : {"ZEMBLA_FD_start_time", "ZEMBLA_FD_end_time", "Cooling_end_time"}) {
        Process((std::string(keyword) + ": +00:01:00").c_str());
        EXPECT_EQ(TakeMessages(), Messages{IRError(std::string("Keyword ") + keyword + " only allowed in PTR file")});
    }
    IRInitialiseSyntaxData();
    OpenFile(IR_FILE_PTR);
    EXPECT_EQ(MessagesOfLast({"Cooling_end_time: +00:01:00"}),
              (Messages{IRError("Relative time value +00:01:00 not allowed"), IRInfo("File reference date not defined")}));
    EXPECT_EQ(IRCoolingEndTimeDefined, 0);
}

}  // namespace
