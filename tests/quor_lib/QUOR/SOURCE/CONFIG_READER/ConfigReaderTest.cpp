/*
 * Exercises the configuration reader from finding and loading its file to answering queries about
 * the loaded data. The first tests choose a directory or file name, run ConfigReaderInitialise and
 * check the returned severity, the published text and the global state. Later ones load a complete
 * fixture, or a few lines of text, and ask about commands, sequences, profiles, file names and
 * experiment selections. All of this state is global to the process, so the fixture resets the
 * reader, the environment variable and the earlier choices both before and after each test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "CRDataHandler.h"
#include "CRTestSupport.h"
#include "ConfigReader.h"
#include "DRDataHandler.h"
#include "DescriptionReader.h"

namespace {

using crtest::Messages;
using Lines = std::vector<std::string>;

// Captures what the configuration reader publishes.
class PublishedText {
public:
    // The member order matters: previous_ is declared first and reads the current stream before
    // the body replaces it. Create the object inside the test body, because ResetReader in SetUp
    // also sets the error file and would redirect the messages.
    PublishedText() : previous_(CRErrorFilePtr), stream_(std::tmpfile()) { CRSetErrorFile(stream_); }
    ~PublishedText()
    {
        // The old stream goes back before the temporary one is closed, so the reader is not left
        // with a closed file. Closing a tmpfile also deletes it.
        CRSetErrorFile(previous_);
        std::fclose(stream_);
    }
    std::string Text()
    {
        // Flushing and rewinding make everything written so far readable from the start. Reading
        // on to the end leaves the position there, so later messages are appended and a second
        // call returns the whole text again.
        std::fflush(stream_);
        std::rewind(stream_);
        std::string text;
        char buffer[512];
        size_t count = 0;
        while ((count = std::fread(buffer, 1, sizeof(buffer), stream_)) > 0) {
            text.append(buffer, count);
        }
        return text;
    }

private:
    FILE *previous_;
    FILE *stream_;
};

class ConfigReaderTest : public ::testing::Test {
protected:
    // ConfigReaderCleanup drops choices left from before, such as a file name or an experiment
    // selection. The variable is unset so that a value from the user's shell can not steer the
    // tests.
    void SetUp() override
    {
        crtest::ResetReader();
        unsetenv("QUOR_CFG_DATA");
        ConfigReaderCleanup();
    }
    // Cleanup keeps the settings, as a test below shows, so ResetReader runs as well to stop them
    // from reaching the next test.
    void TearDown() override
    {
        unsetenv("QUOR_CFG_DATA");
        ConfigReaderCleanup();
        crtest::ResetReader();
    }

    // A directory of the test's folder holding quor.cfg with the given text.
    static std::string ConfigDir(const std::string &name, const std::string &text)
    {
        std::string dir = testFolder() + "/" + name;
        // Creates missing parents too and accepts a directory that already exists.
        std::filesystem::create_directories(dir);
        crtest::WriteFile(dir + "/quor.cfg", text);
        return dir;
    }
};

TEST_F(ConfigReaderTest, WithoutChoicesTheFileIsLookedForInTheCurrentDirectory)
{
    const std::string dir = ConfigDir("current", "Mission: Dunlin\n");
    const std::filesystem::path previous = std::filesystem::current_path();
    // The current directory belongs to the whole process. It is put back before the first
    // expectation, and the severity is kept in a variable until then.
    std::filesystem::current_path(dir);
    QUORErrorSeverity_t severity = ConfigReaderInitialise();
    std::filesystem::current_path(previous);
    EXPECT_EQ(severity, QUOR_OK);
    EXPECT_STREQ(ConfigReaderGetBaseDir(), ".");
    EXPECT_STREQ(CRMissionID, "Dunlin");
    EXPECT_EQ(CRConfigFileLoaded, 1);
    EXPECT_EQ(CRGetNrOfLoadedFiles(), 1);
}

TEST_F(ConfigReaderTest, EnvironmentDirectoriesAreSearchedInOrder)
{
    ConfigDir("first", "Mission: First\n");
    const std::string second = ConfigDir("second", "Mission: Second\n");
    const std::string missing = testFolder() + "/missing";
    // Directories are separated by a semicolon. The missing one is passed over without lowering
    // the result below QUOR_OK, and the directory named first is not in the list, so its file
    // plays no part.
    setenv("QUOR_CFG_DATA", (missing + ";" + second).c_str(), 1);
    EXPECT_EQ(ConfigReaderInitialise(), QUOR_OK);
    EXPECT_STREQ(CRMissionID, "Second");
}

TEST_F(ConfigReaderTest, ChosenDirectoryWinsOverTheEnvironment)
{
    const std::string first = ConfigDir("first", "Mission: First\n");
    const std::string second = ConfigDir("second", "Mission: Second\n");
    // Both directories hold a valid file, so the mission name tells which of them was read.
    setenv("QUOR_CFG_DATA", second.c_str(), 1);
    ConfigReaderSetBaseDir(first.c_str());
    EXPECT_EQ(ConfigReaderInitialise(), QUOR_OK);
    EXPECT_STREQ(CRMissionID, "First");
}

TEST_F(ConfigReaderTest, OverlongEnvironmentValueStopsTheInitialisation)
{
    PublishedText published;
    // A value of 480 characters is refused as a whole: no file is loaded, and the error is
    // published by the initialisation itself.
    setenv("QUOR_CFG_DATA", std::string(480, 'd').c_str(), 1);
    EXPECT_EQ(ConfigReaderInitialise(), QUOR_ERROR);
    EXPECT_EQ(CRConfigFileLoaded, 0);
    EXPECT_EQ(published.Text(), "ConfigReader: Error: Too long environment variable QUOR_CFG_DATA\n");
}

TEST_F(ConfigReaderTest, OverlongChoicesArePublishedAndLeaveThePreviousChoice)
{
    const std::string good = ConfigDir("good", "Mission: Good\n");
    ConfigReaderSetBaseDir(good.c_str());
    ConfigReaderSetFileName("quor.cfg");
    PublishedText published;
    // Both texts are one character too long for their limit and are shortened in the message: 476
    // characters and three dots make 479, 636 and three dots make 639.
    ConfigReaderSetBaseDir(std::string(480, 'b').c_str());
    ConfigReaderSetFileName(std::string(640, 'f').c_str());
    // These errors are published at once and do not raise the buffered severity, so the later
    // initialisation can still answer QUOR_OK using the directory chosen before.
    EXPECT_EQ(CRGetErrorSeverity(), QUOR_OK);
    EXPECT_EQ(published.Text(), "ConfigReader: Error: Too long base directory pathname " + std::string(476, 'b') +
                                    "...\nConfigReader: Error: Too long configuration filename " +
                                    std::string(636, 'f') + "...\n");
    EXPECT_EQ(ConfigReaderInitialise(), QUOR_OK);
    EXPECT_STREQ(CRMissionID, "Good");
}

TEST_F(ConfigReaderTest, FileNameAnswersTheDefaultOnRequest)
{
    EXPECT_STREQ(ConfigReaderGetFileName(0), "quor.cfg");
    ConfigReaderSetFileName("other.cfg");
    EXPECT_STREQ(ConfigReaderGetFileName(0), "other.cfg");
    // A nonzero argument asks for the default name even while another one is chosen.
    EXPECT_STREQ(ConfigReaderGetFileName(1), "quor.cfg");
}

TEST_F(ConfigReaderTest, MissingFileIsAWarningAndTheDefaultsStay)
{
    ConfigReaderSetBaseDir(testFolder().c_str());
    ConfigReaderSetFileName("absent.cfg");
    PublishedText published;
    EXPECT_EQ(ConfigReaderInitialise(), QUOR_WARNING);
    // The messages can still be read from the buffer after they were published. In the published
    // text the first line carries the reader's name, and the second is indented by three blanks
    // instead.
    EXPECT_EQ(Messages(), (Lines{"Warning: Can not open configuration file absent.cfg", "Info: Default configuration used"}));
    const std::string text = published.Text();
    EXPECT_NE(text.find("ConfigReader: Warning: Can not open configuration file absent.cfg\n"), std::string::npos);
    EXPECT_NE(text.find("   Info: Default configuration used\n"), std::string::npos);
    EXPECT_STREQ(CRMissionID, "Mission");
    EXPECT_EQ(CRGetOutputFileWritten(CONFLICTS), 1);
}

TEST_F(ConfigReaderTest, ErrorsInTheFileAreAnsweredAsError)
{
    // The repeated 15 breaks the rule for alignment values. The mission line before it still takes
    // effect, so an error does not undo what was already read.
    ConfigReaderSetBaseDir(ConfigDir("faulty", "Mission: Plover\nOutput_alignment: OUT 15 15 39\n").c_str());
    PublishedText published;
    EXPECT_EQ(ConfigReaderInitialise(), QUOR_ERROR);
    EXPECT_NE(published.Text().find("Alignment values must be consecutive"), std::string::npos);
    EXPECT_STREQ(CRMissionID, "Plover");
}

TEST_F(ConfigReaderTest, SecondInitialisationStartsFromTheDefaults)
{
    ConfigReaderSetBaseDir(ConfigDir("again", "Command_name_def: MAG ABC\nTelemetry_check: TM\n").c_str());
    ASSERT_EQ(ConfigReaderInitialise(), QUOR_OK);
    // Without a reset at the start of the second run the command definition and the loaded file
    // would both be counted twice.
    ASSERT_EQ(ConfigReaderInitialise(), QUOR_OK);
    EXPECT_EQ(CRNrOfCommandDefs, 1);
    EXPECT_EQ(CRGetNrOfLoadedFiles(), 1);
}

TEST_F(ConfigReaderTest, CleanupReleasesTheListsAndKeepsTheSettings)
{
    ConfigReaderSetBaseDir(crtest::DataDir().c_str());
    ConfigReaderSetFileName("complete.cfg");
    ASSERT_EQ(ConfigReaderInitialise(), QUOR_OK);
    // Read on top of the complete configuration, to have a setting that can be recognised after
    // the cleanup.
    crtest::ReadText("Setting: COMPUTE_PASSES ON\n");
    ConfigReaderCleanup();
    // Counts are not negative, so a sum of zero proves that all four lists are empty.
    EXPECT_EQ(CRNrOfCommandDefs + CRNrOfOutputFormats + CRNrOfResourcesReportDef + CRCmdLineNrOfArgs, 0);
    EXPECT_EQ(CRCommandDef, nullptr);
    EXPECT_EQ(CRGetNrOfLoadedFiles(), 0);
    EXPECT_EQ(CRConfigFileLoaded, 0);
    EXPECT_EQ(CRNrOfErrorMessages, 0);
    // The setting survives, whereas the chosen file name complete.cfg is forgotten and the default
    // returns.
    EXPECT_EQ(crtest::Setting(COMPUTE_PASSES).boolValue, 1);
    EXPECT_STREQ(ConfigReaderGetFileName(0), "quor.cfg");
}

TEST_F(ConfigReaderTest, TimeStepClearsTheDataRateFlag)
{
    EXPECT_EQ(CRDataRateResUpdated, 1);
    // The flag is set after a reset, cleared by one time step and raised again when the defaults
    // are set.
    EXPECT_EQ(ConfigReaderTimeStep(), 0);
    EXPECT_EQ(CRDataRateResUpdated, 0);
    ConfigReaderSetDefaults();
    EXPECT_EQ(CRDataRateResUpdated, 1);
}

// ---------------------------------------------------------------------------------------------
// Queries over the complete configuration
// ---------------------------------------------------------------------------------------------

class ConfigQueryTest : public ConfigReaderTest {
protected:
    // The base SetUp has to come first, since its reset would wipe the fixture data. A failed
    // ASSERT in SetUp makes GoogleTest skip the test body, so queries do not run on a
    // configuration that was read with messages.
    void SetUp() override
    {
        ConfigReaderTest::SetUp();
        crtest::ReadFixture("complete.cfg");
        ASSERT_EQ(Messages(), Lines{});
    }
};

TEST_F(ConfigQueryTest, CommandNamesMatchByKeyPositionOrExplicitName)
{
    // Starts at -1 to show that the call writes it. It tells whether the experiment has command
    // definitions at all, apart from whether this name matches: MAG gives 1 even for the rejected
    // ABC123, OTHER gives 0.
    int known = -1;
    char experiment[CR_LABEL_LENGTH] = "";
    // The key ABC has to stand after two leading characters: XXABC123 matches, ABC123 and the too
    // short XXAB do not. Upper and lower case are equal, and magcmd2 matches as a name given in
    // full.
    EXPECT_EQ(CRCheckIfCommand("XXABC123", "MAG", &known, experiment), 1);
    EXPECT_EQ(known, 1);
    EXPECT_EQ(CRCheckIfCommand("xxabc", "mag", &known, experiment), 1);
    EXPECT_EQ(CRCheckIfCommand("ABC123", "MAG", &known, experiment), 0);
    EXPECT_EQ(known, 1);
    EXPECT_EQ(CRCheckIfCommand("magcmd2", "MAG", &known, experiment), 1);
    EXPECT_EQ(CRCheckIfCommand("XXAB", "MAG", &known, experiment), 0);
    EXPECT_STREQ(experiment, "");
    EXPECT_EQ(CRCheckIfCommand("XXABC1", "OTHER", &known, experiment), 0);
    EXPECT_EQ(known, 0);

    // Without an experiment the definitions of all experiments are searched, and the one that
    // matches is written to the buffer. When an experiment is given, the buffer stays untouched.
    EXPECT_EQ(CRCheckIfCommand("RC_ON", nullptr, &known, experiment), 1);
    EXPECT_STREQ(experiment, "RAD");
    EXPECT_EQ(CRCheckIfCommand("QQABC", nullptr, &known, experiment), 1);
    EXPECT_STREQ(experiment, "MAG");
}

TEST_F(ConfigQueryTest, SequencesProceduresAndTelemetryChecks)
{
    int known = 0;
    char experiment[CR_LABEL_LENGTH] = "";
    EXPECT_EQ(CRCheckIfSequence("AMAG0001", "MAG", &known, experiment), 1);
    EXPECT_EQ(CRCheckIfSequence("SR_SPECIAL", nullptr, &known, experiment), 1);
    EXPECT_STREQ(experiment, "RAD");
    // This key counts from the first character, so a leading X spoils the match. For the
    // procedures below it is the reverse: XOBC12 matches and OBC12 does not.
    EXPECT_EQ(CRCheckIfSequence("XSR", "RAD", &known, experiment), 0);

    EXPECT_EQ(CRCheckIfOBCP("XOBC12"), 1);
    EXPECT_EQ(CRCheckIfOBCP("OBC12"), 0);
    EXPECT_EQ(CRCheckIfOBCP("obcp_a"), 1);
    EXPECT_EQ(CRCheckIfOBCP("PRC7"), 1);

    EXPECT_EQ(CRCheckIfTMCheck("ABCTMC01"), 1);
    EXPECT_EQ(CRCheckIfTMCheck("TMC01"), 0);
    // With the definitions gone, the name that matched before is answered 0.
    crtest::ResetReader();
    EXPECT_EQ(CRCheckIfTMCheck("ABCTMC01"), 0);
}

TEST_F(ConfigQueryTest, ExperimentMnemonics)
{
    EXPECT_STREQ(CRGetExperimentMnemonic("MAG"), "MA");
    EXPECT_STREQ(CRGetExperimentMnemonic("rad"), "SR");
    // XX stands in for an experiment without a mnemonic.
    EXPECT_STREQ(CRGetExperimentMnemonic("OTHER"), "XX");
    // With the keys x and ab the answer is AB: it is put in upper case and does not come from the
    // one-character key, although that is defined first.
    crtest::ReadText("Sequence_name_def: LOW x\nSequence_name_def: LOW ab\n");
    EXPECT_STREQ(CRGetExperimentMnemonic("LOW"), "AB");
}

TEST_F(ConfigQueryTest, ExcludedActions)
{
    EXPECT_EQ(CRIsExcludeAction("MAG", "act_b"), 1);
    EXPECT_EQ(CRIsExcludeAction("RAD", "ACT_A"), 0);
    // A null experiment asks whether the action is excluded for any experiment. ACT_C is found
    // this way through the list of RAD.
    EXPECT_EQ(CRIsExcludeAction(nullptr, "ACT_C"), 1);
    EXPECT_EQ(CRIsExcludeAction(nullptr, "ACT_D"), 0);
    EXPECT_EQ(CRIsExcludeAction("OTHER", "ACT_A"), 0);
    // An experiment without a list gives null. Otherwise the result can be handed to
    // CRCheckIfExcludeAction, which spares a second search by name.
    EXPECT_EQ(CRGetExcludeAction("OTHER"), nullptr);
    EXPECT_EQ(CRCheckIfExcludeAction(CRGetExcludeAction("rad"), "ACT_C"), 1);
}

TEST_F(ConfigQueryTest, OperationsCentreLabels)
{
    EXPECT_STREQ(CRGetSOCLabel(), "PLOC");
    // The configured label PLOC does not replace the general SOC; both are accepted, in either
    // case.
    EXPECT_EQ(CRIsSOCLabel("soc"), 1);
    EXPECT_EQ(CRIsSOCLabel("ploc"), 1);
    EXPECT_EQ(CRIsSOCLabel("PSOC"), 0);

    struct Case {
        const char *mission;
        const char *label;
        int answer;
    };
    // With no label configured, the mission name decides which extra label is accepted: PSOC for
    // Plover, DTOC for Dunlin. The reset in each turn drops the previous mission, and
    // CRGetSOCLabel keeps answering SOC throughout.
    for (const Case &c : {Case{"Plover", "PSOC", 1}, Case{"Plover", "DTOC", 0}, Case{"Dunlin", "dtoc", 1},
                          Case{"Dunlin", "Soc", 1}, Case{"Other", "PSOC", 0}}) {
        crtest::ResetReader();
        crtest::ReadText(std::string("Mission: ") + c.mission + "\n");
        EXPECT_EQ(CRIsSOCLabel(c.label), c.answer) << c.mission << " " << c.label;
        EXPECT_STREQ(CRGetSOCLabel(), "SOC");
    }
}

TEST_F(ConfigQueryTest, GenerationFormatsAndProfiles)
{
    EXPECT_EQ(CRGetGenFormatFileType(0, "MAG"), 3);
    EXPECT_EQ(CRGetGenFormatFileType(1, "mag"), 1);
    EXPECT_EQ(CRGetGenFormatFileType(1, "RAD"), 2);
    // A nonzero CRFormatFileType overrides the configured type, here 2 instead of 3. It is a
    // global, so it is set back to 0 before the defaults are checked.
    CRFormatFileType = 2;
    EXPECT_EQ(CRGetGenFormatFileType(0, "MAG"), 2);
    CRFormatFileType = 0;
    crtest::ResetReader();
    EXPECT_EQ(CRGetGenFormatFileType(0, "MAG"), 1);
    EXPECT_EQ(CRGetGenFormatFileType(1, "MAG"), 2);
}

TEST_F(ConfigQueryTest, GenerationStatesPreferTheExperimentOverAll)
{
    EXPECT_EQ(CRGetFileGenState(1, 0, "MAG"), 1);
    EXPECT_EQ(CRGetFileGenState(1, 0, "RAD"), 3);
    EXPECT_EQ(CRGetFileGenState(1, 1, "RAD"), 0);
    // The profile answer follows from the state: RAD with state 3 gives 1, MAG with state 1 gives
    // 0, and state 9 further down gives 0 as well.
    EXPECT_EQ(CRGenerateExpProfile(1, 0, "RAD"), 1);
    EXPECT_EQ(CRGenerateExpProfile(1, 0, "MAG"), 0);
    EXPECT_EQ(CRGetFileGenState(3, 1, "RAD"), 9);
    EXPECT_EQ(CRGenerateExpProfile(3, 1, "RAD"), 0);
    EXPECT_EQ(CRFileGenNeedsExec(1, "RAD"), 1);
    EXPECT_EQ(CRFileGenNeedsExec(1, "MAG"), 0);
    // With a null experiment the question goes to the experiments in the description records. MAG
    // alone needs no execution; once RAD is added the answer turns to 1.
    DRInitialiseRecords();
    DRAddExperiment("MAG");
    DRResortRecords();
    EXPECT_EQ(CRFileGenNeedsExec(1, nullptr), 0);
    DRAddExperiment("RAD");
    DRResortRecords();
    EXPECT_EQ(CRFileGenNeedsExec(1, nullptr), 1);
    DRFreeDescriptionRecords();
    // This switch turns state 9 into 0. It is a global too and is cleared again by hand.
    CRUseExe2ForProfiles = 1;
    EXPECT_EQ(CRGetFileGenState(3, 1, "RAD"), 0);
    CRUseExe2ForProfiles = 0;

    // Read on top of the fixture: RAD moves from state 3 to 5 through the ALL line, while MAG
    // takes 7 from its own line.
    crtest::ReadText("Generate_profile: PORG POWER ALL RECOMPUTE\nGenerate_profile: PORG POWER MAG CHECK\n");
    EXPECT_EQ(CRGetFileGenState(1, 0, "RAD"), 5);
    EXPECT_EQ(CRGetFileGenState(1, 0, "MAG"), 7);
}

TEST_F(ConfigQueryTest, OtherLists)
{
    EXPECT_EQ(CRCheckIfNotExpanded("rad"), 1);
    EXPECT_EQ(CRCheckIfNotExpanded("OTHER"), 0);
    EXPECT_EQ(CRGetQUORBooleanSetting(CHECK_GLOBAL_ACTION), 1);
    EXPECT_EQ(CRGetQUORBooleanSetting(CR_NR_OF_SETTINGS), 0);
    EXPECT_STREQ(CRGetEnumerationLabel(13, 0), "NONE");
}

// ---------------------------------------------------------------------------------------------
// File names from templates
// ---------------------------------------------------------------------------------------------

struct FileNameCase {
    const char *pattern;
    int a, b, c, m, n;
    char p;
    int q, t;
    char u, v;
    const char *experiment;
    int y, z;
    std::string expected;
    // 1 when the whole template could be filled, 0 as soon as one placeholder ends up as question
    // marks.
    int answer;
};

class CRFileNameTest : public ConfigReaderTest, public ::testing::WithParamInterface<FileNameCase> {};

TEST_P(CRFileNameTest, FillsTheTemplate)
{
    const FileNameCase &c = GetParam();
    // The sequence definition is what gives MAG a mnemonic for [XX]; RAD has none here and gets
    // question marks. The CP_EXP_ITL template is the one queried as number 7.
    crtest::ReadText("Sequence_name_def: MAG AMAG\nFile_template: CP_EXP_ITL \"" + std::string(c.pattern) + "\"\n");
    ASSERT_EQ(Messages(), Lines{});
    char buffer[CR_TEMPLATE_LENGTH];
    EXPECT_EQ(CRGetFileNameString(7, c.a, c.b, c.c, c.m, c.n, c.p, c.q, c.t, c.u, c.v, c.experiment, c.y, c.z, buffer),
              c.answer);
    EXPECT_EQ(std::string(buffer), c.expected);
}

// A placeholder is a letter in either case, repeated for the width: 5 in [aaa] gives 005. A value
// that does not fit, such as 1000 in [ccc], or an unknown name like [foo] gives one question mark
// per letter and answer 0, and the rest of the name is still built. For [MM] the value -1 gives
// LT, but the single [m] has no room for it. A [ without its closing bracket is copied as it
// stands.
INSTANTIATE_TEST_SUITE_P(
    Templates, CRFileNameTest,
    ::testing::Values(
        FileNameCase{"ITL_[aaa]_x.itl", 5, 0, 0, 0, 0, 'M', 0, 0, 'A', 'A', "MAG", 0, 0, "ITL_005_x.itl", 1},
        FileNameCase{"ITL_[aaa]_x.itl", 0, 0, 0, 0, 0, 'M', 0, 0, 'A', 'A', "MAG", 0, 0, "ITL_???_x.itl", 0},
        FileNameCase{"[AAAA][bbbbb][ccc]", 12, 3, 999, 0, 0, 'M', 0, 0, 'A', 'A', "MAG", 0, 0, "001200003999", 1},
        FileNameCase{"[ccc]", 0, 0, 1000, 0, 0, 'M', 0, 0, 'A', 'A', "MAG", 0, 0, "???", 0},
        FileNameCase{"[m]-[mm]", 0, 0, 0, 7, 0, 'M', 0, 0, 'A', 'A', "MAG", 0, 0, "7-07", 1},
        FileNameCase{"[m]-[MM]", 0, 0, 0, -1, 0, 'M', 0, 0, 'A', 'A', "MAG", 0, 0, "?-LT", 0},
        FileNameCase{"[mm]", 0, 0, 0, 100, 0, 'M', 0, 0, 'A', 'A', "MAG", 0, 0, "??", 0},
        FileNameCase{"[nnnnn][P][q][tt][U][v]", 0, 0, 0, 0, 42, 's', 0, 5, 'x', 'Y', "MAG", 0, 0, "00042S005XY", 1},
        FileNameCase{"[P][q][U]", 0, 0, 0, 0, 0, 'X', 10, 0, '1', 'A', "MAG", 0, 0, "???", 0},
        FileNameCase{"[XX]_[yyy]_[zzz]_[zzzz]", 0, 0, 0, 0, 0, 'M', 0, 0, 'A', 'A', "mag", 7, 12, "MA_007_012_0012", 1},
        FileNameCase{"[XX]", 0, 0, 0, 0, 0, 'M', 0, 0, 'A', 'A', "RAD", 0, 0, "??", 0},
        FileNameCase{"[XX]", 0, 0, 0, 0, 0, 'M', 0, 0, 'A', 'A', nullptr, 0, 0, "??", 0},
        FileNameCase{"a[foo]b[", 0, 0, 0, 0, 0, 'M', 0, 0, 'A', 'A', "MAG", 0, 0, "a???b[", 0},
        FileNameCase{"", 0, 0, 0, 0, 0, 'M', 0, 0, 'A', 'A', "MAG", 0, 0, "", 1},
        FileNameCase{"[aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa]", 5, 0, 0, 0, 0, 'M', 0, 0, 'A', 'A', "MAG", 0, 0,
                     std::string(40, '?'), 0}));

TEST_F(ConfigReaderTest, UndefinedTemplatesGiveUndefined)
{
    crtest::ReadText("File_template: ORB_ITL \"orbit.itl\"\n");
    char buffer[CR_TEMPLATE_LENGTH];
    // The buffer is filled even on failure, so a caller has to test the answer and not the text.
    EXPECT_EQ(CRGetFileNameString(21, 5, 0, 0, 0, 0, 'M', 0, 0, 'A', 'A', "MAG", 0, 0, buffer), 0);
    EXPECT_STREQ(buffer, "UNDEFINED");
    EXPECT_EQ(CRFileTemplateDefined(20), 1);
    EXPECT_EQ(CRFileTemplateDefined(21), 0);
    EXPECT_EQ(CRFileTemplateDefined(26), 0);
}

// ---------------------------------------------------------------------------------------------
// Include or exclude selection of experiments
// ---------------------------------------------------------------------------------------------

struct SelectionCase {
    std::string text;
    int answer;
    // Expected CRInclExclExps: 0 without a selection, 1 when the named experiments are the ones
    // included, 2 when they are the ones excluded.
    int mode;
    std::vector<std::string> included;
    std::vector<std::string> notIncluded;
};

class CRSelectionTest : public ConfigReaderTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(CRSelectionTest, SetsTheModeAndTheList)
{
    const SelectionCase &c = GetParam();
    EXPECT_EQ(CRGetInclExclExps(c.text.c_str()), c.answer);
    EXPECT_EQ(CRInclExclExps, c.mode);
    for (const std::string &experiment : c.included) {
        EXPECT_EQ(CRCheckIfIncluded(experiment.c_str()), 1) << experiment;
    }
    for (const std::string &experiment : c.notIncluded) {
        EXPECT_EQ(CRCheckIfIncluded(experiment.c_str()), 0) << experiment;
    }
}

const std::string LABEL_39(39, 'L');

// A name without sign counts as included, so "MAG, +RAD" is valid and "-MAG RAD" mixes both kinds.
// A refused text leaves mode 0, in which every experiment passes. The last entry shows that
// nothing is kept of a partly good text: the sign and 39 letters make 40 characters, and OTHER
// stays included although +MAG was read first.
INSTANTIATE_TEST_SUITE_P(
    Selections, CRSelectionTest,
    ::testing::Values(SelectionCase{"+MAG +RAD", 1, 1, {"mag", "RAD"}, {"OTHER"}},
                      SelectionCase{"MAG, +RAD", 1, 1, {"MAG", "RAD"}, {"OTHER"}},
                      SelectionCase{"-MAG -RAD", 1, 2, {"OTHER"}, {"MAG", "rad"}},
                      SelectionCase{"+MAG -RAD", 0, 0, {"MAG", "RAD", "OTHER"}, {}},
                      SelectionCase{"-MAG RAD", 0, 0, {"MAG", "RAD"}, {}},
                      SelectionCase{"+", 0, 0, {"MAG"}, {}},
                      SelectionCase{"", 0, 0, {"MAG"}, {}},
                      SelectionCase{"+MAG +" + LABEL_39, 0, 0, {"MAG", "OTHER"}, {}}));

TEST_F(ConfigReaderTest, EveryExperimentIsIncludedWithoutASelection)
{
    EXPECT_EQ(CRCheckIfIncluded("ANY"), 1);
    ASSERT_EQ(CRGetInclExclExps("+MAG"), 1);
    EXPECT_EQ(CRCheckIfIncluded("ANY"), 0);
    // The selection outlives the call that made it and holds until the cleanup removes it.
    ConfigReaderCleanup();
    EXPECT_EQ(CRCheckIfIncluded("ANY"), 1);
}

}  // namespace
