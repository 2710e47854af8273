/*
 * Exercises the description reader through its whole life, from choosing a folder and a file,
 * through reading and lookups by label, to the cleanup. The fixture resets process-wide state
 * around each test and collects the published messages in a CapturedStream, so a test can compare
 * the returned severity as well as the exact text. Tests that read more than once call
 * DescriptionReaderCleanup in between. The reader's directory and file name outlive a test, which
 * makes the order of the tests matter. The data check is on unless a test switches it off, and
 * sample.edf is read both ways to show what the check adds.
 */
#include "DescriptionReader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "CRDataHandler.h"
#include "CapturedStream.h"
#include "DRDataChecker.h"
#include "DRFileReader.h"
#include "DRKeywordTestSupport.h"
#include "QUORStringUtils.h"

namespace {

// Adjacent string literals are joined at compile time, so QUOR_TEST_DATA_DIR has to expand to a
// literal. The expected messages further down splice these folders into their text in the same
// way.
#define DR_DATA_DIR QUOR_TEST_DATA_DIR "/quor_lib/QUOR/SOURCE/DESCRIPTION_READER/data"
#define DR_LIFECYCLE_DIR DR_DATA_DIR "/lifecycle"
#define DR_CONSISTENCY_DIR DR_DATA_DIR "/consistency"

// The reader keeps a file name and a base directory once they were set, so the test of the
// directory chain comes first and later tests set both. The keyword fixtures (mission.edf,
// rover.edf) hold deliberate faults of consistency: their tests read them without the check.
class DescriptionReaderLifecycleTest : public DRKeywordTest {
protected:
    // Every test starts with the mission and the other syntax data at their initial values and
    // with messages going to published_. A test that wants a separate record of a later step
    // redirects them to a local stream with DRSetErrorFile.
    void SetUp() override
    {
        DRKeywordTest::SetUp();
        CRInitialiseSyntaxData();
        DRSetErrorFile(published_.file());
    }

    // gtest builds a new fixture object for each test, but the experiment selection, the mission,
    // the environment variable and the check switch are global to the process and have to be put
    // back here. The reader's file name and base directory are not reset.
    void TearDown() override
    {
        DescriptionReaderCleanup();
        DRKeywordTest::TearDown();
        CRGetInclExclExps("");
        CRInitialiseSyntaxData();
        unsetenv("ROVER_EDF_DATA");
        // Undoes DRDisableDataCheck. Without it a test that expects findings or completed data
        // from the check would depend on which tests ran before it.
        DRDoDataCheck = 1;
    }

    // The mission drives two defaults: "Rover" leads to the file name rover.edf and to the
    // environment variable ROVER_EDF_DATA.
    static void SetMission(const char *mission)
    {
        QUORStringCopy(CRMissionID, sizeof(CRMissionID), mission);
    }

    // Reads a file of the given folder.
    QUORErrorSeverity_t Read(const char *directory, const char *fileName)
    {
        // Both settings are written on each call because the reader would otherwise go on with
        // those of an earlier test. The setters only store them; the file is read by
        // DescriptionReaderInitialise, whose severity is handed back.
        DescriptionReaderSetBaseDir(directory);
        DescriptionReaderSetFileName(fileName);
        return DescriptionReaderInitialise();
    }

    // Made anew with each fixture object, so its text starts empty and holds the messages of one
    // test only.
    CapturedStream published_;
};

// Walks up the order of precedence, adding a stronger source at each step while the weaker ones
// stay in place: the current directory, then ROVER_EDF_DATA, then the EDF entry of CRDataPath,
// then DescriptionReaderSetBaseDir. It relies on no earlier test having set a file name or a base
// directory.
TEST_F(DescriptionReaderLifecycleTest, MissionFileComesFromTheFirstDirectoryGiven)
{
    DRDisableDataCheck();
    SetMission("Rover");
    // With no directory given the reader falls back to "." and looks there for rover.edf, the name
    // made from the mission. The test therefore needs a working directory without such a file.
    EXPECT_EQ(DescriptionReaderInitialise(), QUOR_ERROR);
    EXPECT_STREQ(DescriptionReaderGetBaseDir(), ".");
    EXPECT_EQ(published_.lines().at(0), "DescriptionReader: Error: Can not open description file rover.edf");
    DescriptionReaderCleanup();

    // A text of exactly QUOR_MAX_DIRECTORY_LENGTH characters is the shortest one that is refused,
    // as the limit includes the terminating zero.
    const std::string tooLong(QUOR_MAX_DIRECTORY_LENGTH, 'd');
    setenv("ROVER_EDF_DATA", tooLong.c_str(), 1);
    // A new stream keeps the message about the missing file out of the comparison below, which is
    // on the whole text. That text has no second message about opening a file, so a variable that
    // is too long ends the attempt instead of falling back to the current directory.
    CapturedStream variableMessages;
    DRSetErrorFile(variableMessages.file());
    EXPECT_EQ(DescriptionReaderInitialise(), QUOR_ERROR);
    EXPECT_EQ(variableMessages.text(),
              "DescriptionReader: Error: Too long environment variable ROVER_EDF_DATA\n");
    EXPECT_EQ(DRGetNrOfLoadedFiles(), 0);
    DescriptionReaderCleanup();

    setenv("ROVER_EDF_DATA", DR_LIFECYCLE_DIR, 1);
    EXPECT_EQ(DescriptionReaderInitialise(), QUOR_OK);
    EXPECT_STREQ(DescriptionReaderGetBaseDir(), DR_LIFECYCLE_DIR);
    EXPECT_NE(DRGetExperimentL("SPECTRO"), nullptr);
    DescriptionReaderCleanup();

    // ROVER_EDF_DATA still names a good folder here, so the failure shows that the path entry
    // wins, and that a folder without the file is not skipped in favour of the next source.
    CRDataPathEntry_t *path = &CRDataPath[CR_DATA_PATH_EDF];
    path->defined = 1;
    QUORStringCopy(path->directory, sizeof(path->directory), "/no/such/folder");
    EXPECT_EQ(DescriptionReaderInitialise(), QUOR_ERROR);
    EXPECT_STREQ(DescriptionReaderGetBaseDir(), "/no/such/folder");
    DescriptionReaderCleanup();

    // The path entry still points to the missing folder, so success proves that the directory set
    // by the call comes before it.
    DescriptionReaderSetBaseDir(DR_LIFECYCLE_DIR);
    EXPECT_EQ(DescriptionReaderInitialise(), QUOR_OK);
    EXPECT_STREQ(DescriptionReaderGetBaseDir(), DR_LIFECYCLE_DIR);
    EXPECT_EQ(DRGetNrOfExperiments(), 3);
}

// A refused text must leave the stored one untouched, not cut it short or clear it. Each setter is
// tried with a text one character over its limit, after a valid one was stored.
TEST_F(DescriptionReaderLifecycleTest, SettersRefuseTooLongTextsAndKeepThePreviousOne)
{
    DescriptionReaderSetFileName("first.edf");
    const std::string tooLong(QUOR_MAX_FILENAME_LENGTH, 'n');
    DescriptionReaderSetFileName(tooLong.c_str());
    EXPECT_STREQ(DescriptionReaderGetFileName(0), "first.edf");
    // The message quotes only the first 636 characters of the refused name and marks the cut with
    // "...".
    EXPECT_EQ(published_.text(), "DescriptionReader: Error: Too long description filename " +
                                     std::string(636, 'n') + "...\n");
    EXPECT_EQ(DRNrOfErrorMessages, 0) << "the buffer is emptied after publishing";

    // One character less than the limit leaves room for the terminating zero, so this name is
    // accepted and comes back whole.
    const std::string longest(QUOR_MAX_FILENAME_LENGTH - 1, 'm');
    DescriptionReaderSetFileName(longest.c_str());
    EXPECT_EQ(DescriptionReaderGetFileName(0), longest);

    CapturedStream directoryMessages;
    DRSetErrorFile(directoryMessages.file());
    DescriptionReaderSetBaseDir("kept");
    DescriptionReaderSetBaseDir(std::string(QUOR_MAX_DIRECTORY_LENGTH, 'd').c_str());
    EXPECT_EQ(directoryMessages.text(), "DescriptionReader: Error: Too long base directory pathname " +
                                            std::string(476, 'd') + "...\n");
    // The directory is read back after an initialise, as the other tests do. The severity is
    // ignored because only the directory in use matters here.
    DescriptionReaderInitialise();
    EXPECT_STREQ(DescriptionReaderGetBaseDir(), "kept");
}

// Argument 0 asks for the name in use and argument 1 for the default, which is worked out from the
// current mission even while another name is set. Once the syntax data are initialised again the
// default becomes mission.edf, so it follows the mission at the time of the call.
TEST_F(DescriptionReaderLifecycleTest, DefaultFileNameIsTheMissionInLowerCase)
{
    SetMission("Rover");
    DescriptionReaderSetFileName("chosen.edf");
    EXPECT_STREQ(DescriptionReaderGetFileName(0), "chosen.edf");
    EXPECT_STREQ(DescriptionReaderGetFileName(1), "rover.edf");
    CRInitialiseSyntaxData();
    EXPECT_STREQ(DescriptionReaderGetFileName(1), "mission.edf");
}

// Reads a sample that touches many keywords and follows the values into the structures. The read
// answers an Error because of two alias labels, yet the data are complete enough for all lookups
// below.
TEST_F(DescriptionReaderLifecycleTest, SampleDescriptionReadsIntoSortedExperiments)
{
    DRDisableDataCheck();
    // The value aliases are applied also without the check: those of CAM_MODE repeat the texts
    // of its values.
    ASSERT_EQ(Read(DR_DATA_DIR, "mission.edf"), QUOR_ERROR);
    // The whole list is compared, so a further message, or the two aliases in another order, fails
    // the test.
    EXPECT_EQ(published_.lines(), (std::vector<std::string>{"DescriptionReader: Error: Can not define alias label OFF",
                                                            "   Info: Eng value OFF already defined for value 0",
                                                            "   Info: In parameter CAM_MODE in exp CAMERA",
                                                            "DescriptionReader: Error: Can not define alias label ON",
                                                            "   Info: Eng value ON already defined for value 1",
                                                            "   Info: In parameter CAM_MODE in exp CAMERA"}));
    EXPECT_EQ(DRGetNrOfLoadedFiles(), 2);
    ASSERT_EQ(DRGetNrOfExperiments(), 3);
    EXPECT_STREQ(DRGetExperiment(0)->label, "CAMERA");
    EXPECT_STREQ(DRGetExperiment(1)->label, "DOWNLINK");
    EXPECT_STREQ(DRGetExperiment(2)->label, "SSMM");

    // Parameters sorted by label, found by label, by alias and for their bound action.
    DRExperiment_t *camera = DRGetExperimentL("CAMERA");
    // The assertions on counts and pointers stop the test at once, which keeps the indexing and
    // dereferencing after them from running on missing data.
    ASSERT_EQ(DRGetNrOfParameters(camera), 2);
    DRParameter_s *gain = DRGetParameter(camera, 0);
    EXPECT_STREQ(gain->label, "CAM_GAIN");
    // The parameter sits at place 0 of the sorted list but has index 1, so index is not its place
    // in that list.
    EXPECT_EQ(gain->index, 1);
    EXPECT_EQ(DRGetParameterL("CAMERA", "GAIN", nullptr), gain);
    EXPECT_STREQ(gain->description, "detector gain");
    EXPECT_EQ(gain->rawType, DR_RAW_UINT);
    EXPECT_EQ(gain->engType, DR_ENG_REAL);
    EXPECT_STREQ(gain->unit, "dB");
    EXPECT_STREQ(gain->defaultValue->text, "2");
    EXPECT_STREQ(gain->rawMax->text, "8");
    EXPECT_STREQ(gain->engMin->unit, "dB");
    EXPECT_EQ(gain->resource, 1);
    DRAction_t *switchOn = DRGetActionL("CAMERA", "CAM_SWITCH_ON");
    ASSERT_NE(switchOn, nullptr);
    // CAM_MODE is bound to an action: it is found when that action is passed and not with nullptr,
    // whereas CAM_GAIN above is found with nullptr. Code looking for a bound parameter has to pass
    // its action.
    DRParameter_s *mode = DRGetParameterL("CAMERA", "CAM_MODE", switchOn);
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(DRGetParameterL("CAMERA", "CAM_MODE", nullptr), nullptr);
    EXPECT_EQ(mode->stateParameter, 1);
    // The two aliases refused in the messages above are still counted.
    EXPECT_EQ(mode->nrOfValueAliases, 2);
    ASSERT_EQ(mode->nrOfValues, 2);
    EXPECT_STREQ(mode->value[0]->uas->mode, "STANDBY");
    EXPECT_STREQ(mode->value[1]->uwr->moduleState, "ON");
    EXPECT_STREQ(mode->value[1]->run->parameter[0]->name, "CAM_GAIN");

    // Actions sorted by label and found by alias.
    ASSERT_EQ(DRGetNrOfActions(camera), 2);
    EXPECT_STREQ(DRGetAction(camera, 0)->label, "CAM_SWITCH_OFF");
    // The alias leads to the same object as the label, so the pointers can be compared directly.
    EXPECT_EQ(DRGetActionL("CAMERA", "CAM_ON"), switchOn);
    EXPECT_STREQ(switchOn->description, "switch the camera on");
    EXPECT_EQ(switchOn->level, 0);
    EXPECT_EQ(switchOn->type, 2);
    EXPECT_STREQ(switchOn->subsystem, "PAYLOAD");
    EXPECT_EQ(switchOn->nrOfParameters, 2);
    EXPECT_EQ(switchOn->nrOfVariables, 1);
    EXPECT_EQ(switchOn->nrOfComputedParams, 1);
    EXPECT_DOUBLE_EQ(switchOn->duration, 600.0);
    EXPECT_DOUBLE_EQ(switchOn->minimumDuration, 30.0);
    EXPECT_DOUBLE_EQ(switchOn->compression, 2.0);
    EXPECT_DOUBLE_EQ(switchOn->separation, 60.0);
    EXPECT_EQ(switchOn->dataflowType, 1);
    EXPECT_STREQ(switchOn->dataflowTarget, "SSMM");
    EXPECT_STREQ(switchOn->dataBus, "SPW");
    EXPECT_EQ(switchOn->pid, 1201);
    EXPECT_DOUBLE_EQ(switchOn->powerIncrease[1], 3.0);
    EXPECT_EQ(switchOn->nrOfPowerProfile, 2);
    EXPECT_DOUBLE_EQ(switchOn->dataRateProfile[0]->value, 1000.0);
    EXPECT_EQ(switchOn->writeToZRecord, 1);
    EXPECT_EQ(switchOn->powerCheck, 1);
    EXPECT_EQ(switchOn->dataRateCheck, 2);
    EXPECT_STREQ(switchOn->obsId[0], "OBS_1");
    EXPECT_EQ(switchOn->updateAtStart[0]->hasCondition, 1);
    EXPECT_EQ(switchOn->updateWhenReady[0]->valueGiven, 1);
    EXPECT_STREQ(switchOn->constraint[0], "CAM_POWER");
    EXPECT_EQ(switchOn->runType, 0);
    EXPECT_STREQ(switchOn->runStartTime, "CAM_GAIN");
    EXPECT_DOUBLE_EQ(switchOn->runAction[0]->deltaTime, 10.0);
    EXPECT_DOUBLE_EQ(switchOn->dataRateIncrease[0]->value[0], 1000.0);
    EXPECT_EQ(DRGetActionL("CAMERA", "CAM_SWITCH_OFF")->stateOperation, 4);

    // Constraints sorted by label.
    ASSERT_EQ(DRGetNrOfConstraints(camera), 2);
    DRConstraint_t *memory = DRGetConstraint(camera, 0);
    EXPECT_STREQ(memory->label, "CAM_MEMORY");
    EXPECT_STREQ(memory->conditionExperiment, "SSMM");
    EXPECT_STREQ(memory->massMemory, "SSMM");
    EXPECT_STREQ(memory->dataStore, "DS_CAM");
    EXPECT_STREQ(memory->constraintParameter, "CAM_GAIN");
    // The member has a trailing underscore because operator is a keyword in C++.
    EXPECT_EQ(memory->expression->operator_, 1);
    EXPECT_STREQ(memory->condition[0]->moduleState, "ON");
    DRConstraint_t *power = DRGetConstraintL("CAMERA", "CAM_POWER");
    EXPECT_EQ(power->type, 3);
    EXPECT_EQ(power->severity, 2);
    EXPECT_STREQ(power->group, "POWER");
    EXPECT_EQ(power->resourceType, 1);
    ASSERT_EQ(power->nrOfConditions, 2);
    EXPECT_STREQ(power->condition[1]->event2, "E2");
}

// Leaving out CAMERA must also remove what other experiments say about it, or they would point to
// an experiment that was never read. A removed dataflow shows as type 0 with null pointers, while
// entries that do not concern the camera keep their values.
TEST_F(DescriptionReaderLifecycleTest, ExcludedExperimentsLoseEveryReference)
{
    DRDisableDataCheck();
    // The answer is 1 for this single name and also for the two and three names in the next test,
    // so it is not the number of experiments selected.
    ASSERT_EQ(CRGetInclExclExps("-CAMERA"), 1);
    ASSERT_EQ(Read(DR_LIFECYCLE_DIR, "rover.edf"), QUOR_OK) << published_.text();
    EXPECT_EQ(DRGetExperimentL("CAMERA"), nullptr) << "an excluded experiment is not read";

    DRExperiment_t *spectro = DRGetExperimentL("SPECTRO");
    ASSERT_NE(spectro, nullptr);
    EXPECT_EQ(spectro->dataflowType, 0);
    EXPECT_EQ(spectro->dataflowTarget, nullptr);
    EXPECT_EQ(spectro->hasDataBus, 0);
    EXPECT_EQ(spectro->dataBus, nullptr);
    ASSERT_EQ(spectro->nrOfDataStores, 1);
    EXPECT_STREQ(spectro->dataStore[0]->label, "OWN_STORE");
    ASSERT_EQ(spectro->nrOfFlowDefinitions, 3) << "rejected definitions stay in the list";
    // Entries 0 and 2 are cleared in place instead of being taken out, so entry 1 keeps its index.
    // With all experiments selected, the next test finds types 3 and 2 in these same two entries.
    for (int i : {0, 2}) {
        const DRFlowDefinition_t *rejected = spectro->flowDefinition[i];
        EXPECT_EQ(rejected->type, 0);
        EXPECT_EQ(rejected->experiment, nullptr);
        EXPECT_EQ(rejected->dataStore, nullptr);
        EXPECT_EQ(rejected->hasIdentifier, 0);
        EXPECT_EQ(rejected->identifier, nullptr);
    }
    EXPECT_EQ(spectro->flowDefinition[1]->type, 1);
    EXPECT_STREQ(spectro->flowDefinition[1]->identifier, "ID2");
    EXPECT_EQ(spectro->module[0]->dataflowType, 0);
    EXPECT_EQ(spectro->module[0]->dataflowTarget, nullptr);
    EXPECT_EQ(DRGetActionL("SPECTRO", "SEND_TO_CAMERA")->dataflowType, 0);
    // The dataflow of this action goes to an experiment that is still present, so it stays and
    // shows that the removal is selective.
    EXPECT_EQ(DRGetActionL("SPECTRO", "SEND_TO_SSMM")->dataflowType, 3);
    const DRAction_t *storeInSSMM = DRGetActionL("SPECTRO", "STORE_IN_SSMM");
    EXPECT_EQ(storeInSSMM->dataflowType, 0) << "its data store is named after the camera";
    EXPECT_EQ(storeInSSMM->dataflowStore, nullptr);
    EXPECT_EQ(storeInSSMM->dataBus, nullptr);
    // The list of constraints does shrink, unlike the flow definitions: it holds two entries when
    // CAMERA is included and one here.
    ASSERT_EQ(spectro->nrOfConstraints, 1);
    EXPECT_STREQ(spectro->constraint[0]->label, "POWER_LIMIT");

    DRExperiment_t *ssmm = DRGetExperimentL("SSMM");
    EXPECT_EQ(ssmm->nrOfDataStores, 0);
    EXPECT_EQ(ssmm->dataStore, nullptr) << "an emptied list is released";
}

// Under an include selection the stores of the included experiments stay, whatever their
// names; the references to the experiment left out go as under an exclude selection.
TEST_F(DescriptionReaderLifecycleTest, IncludeSelectionKeepsOwnStores)
{
    DRDisableDataCheck();
    ASSERT_EQ(CRGetInclExclExps("+SPECTRO +SSMM"), 1);
    ASSERT_EQ(Read(DR_LIFECYCLE_DIR, "rover.edf"), QUOR_OK) << published_.text();
    DRExperiment_t *spectro = DRGetExperimentL("SPECTRO");
    EXPECT_EQ(spectro->dataflowType, 0);
    ASSERT_EQ(spectro->nrOfDataStores, 1);
    EXPECT_STREQ(spectro->dataStore[0]->label, "OWN_STORE");
    // This is where the two kinds of selection differ: under "-CAMERA" the same store of SSMM was
    // dropped, leaving a count of 0.
    EXPECT_EQ(DRGetExperimentL("SSMM")->nrOfDataStores, 1);
    EXPECT_EQ(spectro->nrOfConstraints, 1);

    DescriptionReaderCleanup();
    // The selection takes effect while reading, so a changed one needs a cleanup and a new read.
    // No file or folder is given again because the reader kept both.
    ASSERT_EQ(CRGetInclExclExps("+SPECTRO +SSMM +CAMERA"), 1);
    ASSERT_EQ(DescriptionReaderInitialise(), QUOR_OK);
    // The earlier pointer belongs to the description that was cleaned up and must be looked up
    // again. The values that follow are the unreduced ones, against which the reduced counts and
    // types can be judged.
    spectro = DRGetExperimentL("SPECTRO");
    EXPECT_EQ(spectro->dataflowType, 1);
    EXPECT_EQ(spectro->nrOfDataStores, 2);
    EXPECT_EQ(spectro->flowDefinition[0]->type, 3);
    EXPECT_EQ(spectro->flowDefinition[2]->type, 2);
    EXPECT_EQ(spectro->nrOfConstraints, 2);
}

// Each case: a description and the severity reading it answers, with the messages published.
TEST_F(DescriptionReaderLifecycleTest, InitialiseAnswersTheHighestSeverity)
{
    const struct {
        const char *fileName;
        QUORErrorSeverity_t severity;
        std::vector<std::string> published;
    } cases[] = {
        {"warning.edf", QUOR_WARNING,
         {"DescriptionReader: Warning: Counter value set to 0, no instances",
          "   In file warning.edf at line 3", "   (Base directory: " DR_LIFECYCLE_DIR ")"}},
        {"faulty.edf", QUOR_ERROR,
         {"DescriptionReader: Error: Separation time 00:00:00 shall be a positive value",
          "   In file faulty.edf at line 5", "   (Base directory: " DR_LIFECYCLE_DIR ")"}},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.fileName);
        // Each case gets its own stream, so the messages of the first file cannot show up in the
        // comparison for the second.
        CapturedStream published;
        DRSetErrorFile(published.file());
        EXPECT_EQ(Read(DR_LIFECYCLE_DIR, testCase.fileName), testCase.severity);
        EXPECT_EQ(published.lines(), testCase.published);
        EXPECT_EQ(DRGetNrOfActionsL("SPECTRO"), 1) << "what was read stays available";
        DescriptionReaderCleanup();
    }
}

// Separates what a cleanup drops, which is the data, the sorted flag, the aliases and the buffered
// messages, from what it keeps, which is the file name and the directory.
TEST_F(DescriptionReaderLifecycleTest, CleanupEmptiesTheReaderAndKeepsItsSettings)
{
    ASSERT_EQ(Read(DR_LIFECYCLE_DIR, "faulty.edf"), QUOR_ERROR);
    DescriptionReaderCleanup();
    EXPECT_EQ(DRGetNrOfExperiments(), 0);
    EXPECT_EQ(DRExperiment, nullptr);
    EXPECT_EQ(DRNrOfAliasExps, 0);
    EXPECT_EQ(DRDataSorted, 0);
    EXPECT_EQ(DRNrOfErrorMessages, 0);
    EXPECT_EQ(DRGetNrOfLoadedFiles(), 0);
    EXPECT_STREQ(DescriptionReaderGetFileName(0), "faulty.edf");
    EXPECT_EQ(DescriptionReaderInitialise(), QUOR_ERROR) << "the kept name is read again";
    // A missing file would answer an Error too. The one action found shows that the file really
    // was read again from the kept directory.
    EXPECT_EQ(DRGetNrOfActionsL("SPECTRO"), 1);
}

// Reads a consistent sample with the check on and verifies what the check fills in.
// DisabledCheckLeavesOnlyTheAliases reads the same file and finds several of these members still
// at their initial values.
TEST_F(DescriptionReaderLifecycleTest, SampleReadsWithoutFindingsAndIsCompleted)
{
    // The comparison relies on the severities being ordered, with an Error above QUOR_WARNING.
    ASSERT_LE(Read(DR_CONSISTENCY_DIR, "sample.edf"), QUOR_WARNING) << published_.text();
    EXPECT_EQ(published_.text(), "");
    EXPECT_EQ(DRGetNrOfLoadedFiles(), 2);

    const DRExperiment_t *ssmm = DRGetExperimentL("SSMM");
    // Both values are the work of the check: without it the dataflow type and the local memory of
    // SSMM stay 0.
    EXPECT_EQ(ssmm->dataflowType, 6);
    EXPECT_EQ(ssmm->localMemory, 150.0);

    DRAction_t *sequence = DRGetActionL("CAMERA", "TAKE_IMG");
    EXPECT_EQ(sequence->isGlobal, 1);
    EXPECT_EQ(DRGetParameterL("CAMERA", "EXPTIME", nullptr)->isGlobal, 1);
    const DRParameter_s *commandParameter = DRGetParameterL("CAMERA", "CMDTIME", nullptr);
    EXPECT_EQ(commandParameter->isCommandParameter, 1);
    EXPECT_EQ(commandParameter->noCommandUse, 0);
    EXPECT_EQ(DRGetParameterL("CAMERA", "HEATER", nullptr)->noCommandUse, 1);

    // Before the check this default is DR_VALUE_UNTYPED. The check sorts the text into a type, a
    // number and a unit, here 1.5 and "W".
    const DRParamValue_t *heater = DRGetParameterL("CAMERA", "HEATER", nullptr)->defaultValue;
    EXPECT_EQ(heater->type, DR_VALUE_REAL);
    EXPECT_DOUBLE_EQ(heater->realValue, 1.5);
    EXPECT_STREQ(heater->unit, "W");

    const DRParamValue_t *count = sequence->variable[0]->value;
    EXPECT_EQ(count->type, DR_VALUE_UNSIGNED);
    EXPECT_EQ(count->unsignedValue, 15u);
    EXPECT_EQ(count->radix, 3);

    const DRParameter_s *valve = DRGetParameterL("CAMERA", "VALVE", nullptr);
    ASSERT_EQ(valve->nrOfValues, 1);
    // The text OPEN comes from an alias, as textFromAlias records, and it is there without the
    // check as well.
    EXPECT_STREQ(valve->value[0]->text, "OPEN");
    EXPECT_EQ(valve->value[0]->textFromAlias, 1);
    EXPECT_EQ(valve->engType, DR_ENG_TEXT);

    const DRParamValue_t *limit = DRGetConstraintL("CAMERA", "CAM_POWER")->resourceLimit;
    EXPECT_EQ(limit->type, DR_VALUE_REAL);
    EXPECT_DOUBLE_EQ(limit->realValue, 20.0);
    EXPECT_STREQ(limit->unit, "Watts");

    // The call of the command: its action and parameter found once, the command's entry
    // analysed, and the value resolved as the sequence's parameter.
    DRActionCall_t *run = sequence->runAction[0];
    DRAction_t *command = DRGetActionL("CAMERA", "SET_TIME");
    // Comparing pointers proves that the cached links lead to the very objects the lookup by label
    // returns, not to copies.
    EXPECT_EQ(run->cachedAction, command);
    EXPECT_EQ(command->parameter[0]->cachedParameter, commandParameter);
    EXPECT_EQ(command->parameter[0]->callInfo[DR_CALL_INFO_ANALYSED], 1);
    const DRParamValue_t *assigned = run->parameter[0]->value;
    EXPECT_EQ(assigned->type, DR_VALUE_FROM_PARAMETER);
    EXPECT_EQ(assigned->isResolved, 1);
    EXPECT_EQ(assigned->hasParentState, 1);
    // The value passed in the call of SET_TIME is not a constant but refers to a parameter, and
    // the reference ends at EXPTIME.
    EXPECT_EQ(assigned->resolvedParameter, DRGetParameterL("CAMERA", "EXPTIME", nullptr));
}

// The check runs on a description read with Warnings at most, and what it finds makes the
// result an Error; after an Error of reading it does not run.
TEST_F(DescriptionReaderLifecycleTest, CheckRunsOnlyAfterReadingWithoutError)
{
    // Reading alone would give a Warning for this file. The result rises to an Error through the
    // last message, which comes from the check and, unlike the one from reading, names no file or
    // line.
    EXPECT_EQ(Read(DR_CONSISTENCY_DIR, "checked_after_warning.edf"), QUOR_ERROR);
    EXPECT_EQ(published_.lines(),
              (std::vector<std::string>{"DescriptionReader: Warning: Counter value set to 0, no instances",
                                        "   In file checked_after_warning.edf at line 4",
                                        "   (Base directory: " DR_CONSISTENCY_DIR ")",
                                        "DescriptionReader: Error: Experiment hk matching a reserved name"}));
    DescriptionReaderCleanup();

    CapturedStream published;
    DRSetErrorFile(published.file());
    // The result is an Error either way, so the proof lies in the messages: the full list holds
    // only the one from reading, and any finding of the check would make the comparison fail.
    EXPECT_EQ(Read(DR_CONSISTENCY_DIR, "not_checked_after_error.edf"), QUOR_ERROR);
    EXPECT_EQ(published.lines(),
              (std::vector<std::string>{"DescriptionReader: Error: Separation time 00:00:00 shall be a positive value",
                                        "   In file not_checked_after_error.edf at line 6",
                                        "   (Base directory: " DR_CONSISTENCY_DIR ")"}));
}

// Without the check the aliases still apply, but nothing is marked, typed or summed.
TEST_F(DescriptionReaderLifecycleTest, DisabledCheckLeavesOnlyTheAliases)
{
    DRDisableDataCheck();
    ASSERT_EQ(Read(DR_CONSISTENCY_DIR, "sample.edf"), QUOR_OK) << published_.text();
    // Aliases are applied as part of reading, so the text is in place although the check is off.
    EXPECT_STREQ(DRGetParameterL("CAMERA", "VALVE", nullptr)->value[0]->text, "OPEN");
    EXPECT_EQ(DRGetActionL("CAMERA", "TAKE_IMG")->isGlobal, 0);
    EXPECT_EQ(DRGetExperimentL("SSMM")->dataflowType, 0);
    EXPECT_EQ(DRGetExperimentL("SSMM")->localMemory, 0.0);
    // The default value is still plain text here, so code that uses realValue or unit depends on
    // the check having run.
    EXPECT_EQ(DRGetParameterL("CAMERA", "HEATER", nullptr)->defaultValue->type, DR_VALUE_UNTYPED);
}

}  // namespace
