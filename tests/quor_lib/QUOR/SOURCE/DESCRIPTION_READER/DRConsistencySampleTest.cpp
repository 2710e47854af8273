/*
 * Reads a whole sample description from disk through the reader's facade and compares the records
 * that result with the values expected. The fixture names the directory and file and sends error
 * output to a captured stream, but leaves the call of DescriptionReaderInitialise to the tests, so
 * that one of them can first switch the data check off. With the check on, the records carry
 * marks, types, sums and resolved references; with it off, the aliases alone are applied. The
 * reader and its settings are global, so TearDown has to undo what a test changed.
 */
#include "DRDataChecker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CapturedStream.h"
#include "DRCheckTestSupport.h"
#include "DRFileReader.h"
#include "DescriptionReader.h"

namespace {

#define DR_CONSISTENCY_DIR QUOR_TEST_DATA_DIR "/quor_lib/QUOR/SOURCE/DESCRIPTION_READER/data/consistency"

// The consistent sample read through the reader's facade, with its check.
class DRConsistencySampleTest : public DRCheckTest {
protected:
    void SetUp() override
    {
        DRCheckTest::SetUp();
        // Errors go to the captured stream, so a test can require that nothing was written and can
        // print the text when reading fails.
        DRSetErrorFile(published_.file());
        DescriptionReaderSetBaseDir(DR_CONSISTENCY_DIR);
        DescriptionReaderSetFileName("sample.edf");
    }

    void TearDown() override
    {
        DescriptionReaderCleanup();
        // DRDisableDataCheck acts on the whole process, so the flag is set again here; otherwise
        // tests that run later would read without the check.
        DRDoDataCheck = 1;
        DRCheckTest::TearDown();
    }

    static DRParameter_s *CameraParameter(const char *label)
    {
        return DRGetParameterL("CAMERA", label, nullptr);
    }

    // As a member the stream exists before SetUp hands its file to the reader and lasts until
    // TearDown is done.
    CapturedStream published_;
};

TEST_F(DRConsistencySampleTest, SampleReadsWithoutFindingsAndIsCompleted)
{
    // A result up to QUOR_WARNING passes, but the next line still requires that no text was
    // published.
    ASSERT_LE(DescriptionReaderInitialise(), QUOR_WARNING) << published_.text();
    EXPECT_EQ(published_.text(), "");
    EXPECT_EQ(DRGetNrOfLoadedFiles(), 2);

    const DRExperiment_t *ssmm = DRGetExperimentL("SSMM");
    EXPECT_EQ(ssmm->dataflowType, 6);
    EXPECT_EQ(ssmm->localMemory, 150.0);

    DRAction_t *sequence = DRGetActionL("CAMERA", "TAKE_IMG");
    EXPECT_EQ(sequence->isGlobal, 1);
    EXPECT_EQ(CameraParameter("EXPTIME")->isGlobal, 1);
    const DRParameter_s *commandParameter = CameraParameter("CMDTIME");
    EXPECT_EQ(commandParameter->isCommandParameter, 1);
    EXPECT_EQ(commandParameter->noCommandUse, 0);
    EXPECT_EQ(CameraParameter("HEATER")->noCommandUse, 1);

    const DRParamValue_t *heater = CameraParameter("HEATER")->defaultValue;
    EXPECT_EQ(heater->type, DR_VALUE_REAL);
    EXPECT_DOUBLE_EQ(heater->realValue, 1.5);
    EXPECT_STREQ(heater->unit, "W");

    const DRParamValue_t *count = sequence->variable[0]->value;
    EXPECT_EQ(count->type, DR_VALUE_UNSIGNED);
    EXPECT_EQ(count->unsignedValue, 15u);
    EXPECT_EQ(count->radix, 3);

    const DRParameter_s *valve = CameraParameter("VALVE");
    ASSERT_EQ(valve->nrOfValues, 1);
    EXPECT_STREQ(valve->value[0]->text, "OPEN");
    EXPECT_EQ(valve->value[0]->textFromAlias, 1);
    EXPECT_EQ(valve->engType, DR_ENG_TEXT);

    // The checked limit is in Watts, whereas the heater default above has the unit W.
    const DRParamValue_t *limit = DRGetConstraintL("CAMERA", "CAM_POWER")->resourceLimit;
    EXPECT_EQ(limit->type, DR_VALUE_REAL);
    EXPECT_DOUBLE_EQ(limit->realValue, 20.0);
    EXPECT_STREQ(limit->unit, "Watts");

    // The call of the command: its action and parameter found once, the command's entry
    // analysed, and the value resolved as the sequence's parameter.
    DRActionCall_t *run = sequence->runAction[0];
    DRAction_t *command = DRGetActionL("CAMERA", "SET_TIME");
    EXPECT_EQ(run->cachedAction, command);
    EXPECT_EQ(command->parameter[0]->cachedParameter, commandParameter);
    EXPECT_EQ(command->parameter[0]->callInfo[DR_CALL_INFO_ANALYSED], 1);
    const DRParamValue_t *assigned = run->parameter[0]->value;
    EXPECT_EQ(assigned->type, DR_VALUE_FROM_PARAMETER);
    EXPECT_EQ(assigned->isResolved, 1);
    EXPECT_EQ(assigned->hasParentState, 1);
    EXPECT_EQ(assigned->resolvedParameter, CameraParameter("EXPTIME"));
}

// Without the check the aliases still apply, but nothing is marked, typed or summed.
TEST_F(DRConsistencySampleTest, DisabledCheckLeavesOnlyTheAliases)
{
    DRDisableDataCheck();
    ASSERT_EQ(DescriptionReaderInitialise(), QUOR_OK) << published_.text();
    EXPECT_STREQ(CameraParameter("VALVE")->value[0]->text, "OPEN");
    EXPECT_EQ(DRGetActionL("CAMERA", "TAKE_IMG")->isGlobal, 0);
    // These stay at zero, where the checked sample gives 6 and 150.0.
    EXPECT_EQ(DRGetExperimentL("SSMM")->dataflowType, 0);
    EXPECT_EQ(DRGetExperimentL("SSMM")->localMemory, 0.0);
    EXPECT_EQ(CameraParameter("HEATER")->defaultValue->type, DR_VALUE_UNTYPED);
}

}  // namespace
