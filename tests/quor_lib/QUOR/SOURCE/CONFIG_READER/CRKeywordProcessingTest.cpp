/*
 * Runs keyword lines through the configuration reader and checks the global records, lookups and
 * messages they leave. One group reads a complete fixture file once per test and inspects what was
 * stored; parameterised groups feed short texts and compare messages or stored values; the rest
 * look at what a refused line leaves behind and at lookup fallbacks. All results live in globals,
 * so each test starts from a reset and ends with a cleanup. A few tests call the keyword
 * processing directly with hand-made items.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "CRDataHandler.h"
#include "CRTestSupport.h"
#include "ConfigReader.h"

namespace {

using crtest::Messages;
using Lines = std::vector<std::string>;

class CRKeywordProcessingTest : public ::testing::Test {
protected:
    void SetUp() override { crtest::ResetReader(); }
    // The records are global lists, so they have to be released here or the next test would start
    // with them.
    void TearDown() override { ConfigReaderCleanup(); }
};

std::vector<std::string> Labels(const CRLabel_t *list, int count)
{
    // Turns the first count entries into strings, so that a whole list is compared at once and a
    // failure prints both sides. A count of zero gives an empty list.
    return std::vector<std::string>(list, list + count);
}

// Reads the fixture through the public entry points instead of the text helper, so base directory,
// file name and initialisation are exercised too. The cleanup is inherited from the base fixture.
class CRCompleteConfigurationTest : public CRKeywordProcessingTest {
protected:
    void SetUp() override
    {
        // An override replaces the base version, so the reset has to be called explicitly, before
        // the configuration is read.
        CRKeywordProcessingTest::SetUp();
        ConfigReaderSetBaseDir(crtest::DataDir().c_str());
        ConfigReaderSetFileName("complete.cfg");
        // A fatal failure in SetUp keeps the test body from running, so the tests below can rely
        // on a configuration that was read without error. The collected messages are printed to
        // show the cause.
        ASSERT_EQ(ConfigReaderInitialise(), QUOR_OK) << ::testing::PrintToString(Messages());
    }
};

TEST_F(CRCompleteConfigurationTest, MissionPathsAndCommandLine)
{
    EXPECT_STREQ(CRMissionID, "Plover");
    EXPECT_EQ(CRHasSpecificSOCLabel, 1);
    EXPECT_STREQ(CRSpecificSOCLabel, "PLOC");
    // The count is asserted first because the next check indexes four arguments.
    ASSERT_EQ(CRCmdLineNrOfArgs, 4);
    EXPECT_EQ((Lines{CRCmdLineArg[0], CRCmdLineArg[1], CRCmdLineArg[2], CRCmdLineArg[3]}),
              (Lines{"-v", "--steps", "10", "-q"}));
    EXPECT_STREQ(CRDataPath[0].directory, "edf;edf_more");
    EXPECT_STREQ(CRDataPath[1].directory, "itl");
    EXPECT_STREQ(CRDataPath[2].directory, "evf");
    // Goes over the whole array, so an entry added to it must also be given in the fixture.
    for (const CRDataPathEntry_t &entry : CRDataPath) {
        EXPECT_EQ(entry.defined, 1);
    }
}

TEST_F(CRCompleteConfigurationTest, NameDefinitions)
{
    ASSERT_EQ(CRNrOfCommandDefs, 2);
    EXPECT_STREQ(CRCommandDef[0]->experiment, "MAG");
    EXPECT_STREQ(CRCommandDef[0]->nameKey, "ABC");
    EXPECT_EQ(CRCommandDef[0]->keyPosition, 2);
    EXPECT_EQ(Labels(CRCommandDef[0]->name, CRCommandDef[0]->nrOfNames), (Lines{"MAGCMD1", "MAGCMD2"}));
    // Position and names are optional: this definition has neither, which reads as position 0 and
    // an empty name list.
    EXPECT_EQ(CRCommandDef[1]->keyPosition, 0);
    EXPECT_EQ(CRCommandDef[1]->nrOfNames, 0);
    ASSERT_EQ(CRNrOfSequenceDefs, 2);
    EXPECT_STREQ(CRSequenceDef[0]->nameKey, "AMAG");
    EXPECT_EQ(CRSequenceDef[1]->keyPosition, 0);
    EXPECT_EQ(Labels(CRSequenceDef[1]->name, CRSequenceDef[1]->nrOfNames), (Lines{"SR_SPECIAL"}));
    ASSERT_EQ(CRNrOfOBCPDefs, 2);
    EXPECT_EQ(CROBCPDef[0]->keyPosition, 1);
    EXPECT_EQ(Labels(CROBCPDef[0]->name, CROBCPDef[0]->nrOfNames), (Lines{"OBCP_A"}));
    EXPECT_STREQ(CROBCPDef[1]->nameKey, "PRC");
    EXPECT_EQ(CRTelemetryCheck.defined, 1);
    EXPECT_STREQ(CRTelemetryCheck.nameKey, "TMC");
    EXPECT_EQ(CRTelemetryCheck.keyPosition, 3);
}

TEST_F(CRCompleteConfigurationTest, Events)
{
    ASSERT_EQ(CRGetNrOfRelatedEvents(), 1);
    EXPECT_STREQ(CRGetRelatedEvent(0)->event, "ECLIPSE");
    EXPECT_EQ(Labels(CRGetRelatedEvent(0)->relatedEvent, CRGetRelatedEvent(0)->nrOfEvents),
              (Lines{"UMBRA", "PENUMBRA"}));
    // The getters return null for an index equal to the count, so callers may loop until null.
    EXPECT_EQ(CRGetRelatedEvent(1), nullptr);
    EXPECT_STREQ(CRPointingEventLabel, "SLEW_EVENT");
    EXPECT_STREQ(CRResolveToEventLabel, "RESOLVE_EVENT");
    // Adding the flags tests them together: the sum is 2 only when both are set.
    EXPECT_EQ(CRPointingEventDefined + CRResolveToEventDefined, 2);

    ASSERT_EQ(CRGetNrOfDerivedEvents(), 3);
    const CRDerivedEventDef_t *first = CRGetDerivedEvent(0);
    // The first derived event gives a relation and an ID range, the third gives neither. The two
    // flags tell these cases apart, so relation, firstId and lastId are meaningful only when their
    // flag is 1.
    EXPECT_EQ(first->relationGiven, 1);
    EXPECT_EQ(first->relation, 1);
    EXPECT_STREQ(first->leftEvent, "ECLIPSE");
    EXPECT_EQ(first->expression, 0);
    EXPECT_STREQ(first->rightEvent, "PASS");
    EXPECT_EQ(first->idRangeGiven, 1);
    EXPECT_EQ(first->firstId, 1);
    EXPECT_EQ(first->lastId, 4);
    // The second range begins at 5, directly after the last ID 4 of the first one.
    EXPECT_EQ(CRGetDerivedEvent(1)->firstId, 5);
    const CRDerivedEventDef_t *plain = CRGetDerivedEvent(2);
    EXPECT_EQ(plain->relationGiven, 0);
    EXPECT_STREQ(plain->leftEvent, "ECLIPSE");
    EXPECT_EQ(plain->expression, 1);
    EXPECT_STREQ(plain->rightEvent, "UMBRA");
    EXPECT_EQ(plain->idRangeGiven, 0);
    // The index is checked at the lower end as well, so a negative one gives null.
    EXPECT_EQ(CRGetDerivedEvent(-1), nullptr);

    EXPECT_EQ(CRHasOutputEvents(), 1);
    ASSERT_EQ(CRGetNrOfOutputEvents(), 2);
    EXPECT_STREQ(CRGetOutputEvent(1), "PASS");
    EXPECT_EQ(CRGetOutputEvent(2), nullptr);
    EXPECT_EQ(Labels(CRDoNotExpandExpList, CRNrOfDoNotExpandExps), (Lines{"MAG", "RAD"}));
    EXPECT_STREQ(CRLatencyEoPEventLabel, "LAT_EOP");
    EXPECT_EQ(CRLatencyMethod, 1);
    EXPECT_STREQ(CRPassSoPEventLabel, "PASS_START");
    EXPECT_STREQ(CRPassEoPEventLabel, "PASS_END");
    EXPECT_EQ(CRLatencyEoPEventDefined + CRPassSoPEventDefined + CRPassEoPEventDefined, 3);
}

TEST_F(CRCompleteConfigurationTest, FileProductionAndPointingOptions)
{
    EXPECT_STREQ(CRFileTemplate[0].text, "ITL_[XX]_[aaa]_[mm].itl");
    // Templates are stored under their template number and not in the order of the lines, so
    // entries 0 and 25 can be defined while entry 1 is not.
    EXPECT_EQ(CRFileTemplate[25].defined, 1);
    EXPECT_EQ(CRFileTemplate[1].defined, 0);
    EXPECT_EQ(CRReferenceFile[0].defined, 0);
    EXPECT_STREQ(CRReferenceFile[1].fileName, "events.ref");
    EXPECT_STREQ(CRReferenceFile[2].fileName, "tmss.ref");
    ASSERT_EQ(CRNrOfGenerateFormats, 2);
    EXPECT_EQ(CRGenerateFormat[0]->fileType, 3);
    EXPECT_EQ(CRGenerateFormat[1]->formatOption, 1);
    EXPECT_STREQ(CRGenerateFormat[1]->experiment, "MAG");
    ASSERT_EQ(CRNrOfGenerateProfiles, 3);
    EXPECT_EQ(CRGenerateProfile[2]->generateOption, 3);
    EXPECT_EQ(CRGenerateProfile[2]->profile, 1);
    EXPECT_EQ(CRGenerateProfile[2]->generateState, 9);
    ASSERT_EQ(CRNrOfPTRResolves, 2);
    EXPECT_EQ(CRPTRResolve[1]->flag, 4);
    EXPECT_STREQ(CRPTRResolve[1]->firstEvent, "HGA_ON");
    EXPECT_STREQ(CRPTRResolve[1]->secondEvent, "HGA_OFF");
    // Without a configuration this is 1, so the 2 shows that the line was taken.
    EXPECT_EQ(CRGetPTRMTLCommands(), 2);
    EXPECT_EQ(CRPTRSrcDstDefined, 1);
    // The label has six characters, the only length the keyword accepts.
    EXPECT_STREQ(CRPTRSrcDstLabel, "PLVSOC");
    EXPECT_EQ(CRPORWriteSourceFiles, 2);
}

TEST_F(CRCompleteConfigurationTest, XmlWriters)
{
    EXPECT_STREQ(CRXMLSchemaFileName, "schema_v2.xsd");
    EXPECT_STREQ(CRXMLCRFFileAuthor, "Planning Team");
    EXPECT_STREQ(CRXMLCRFSource, "PS");
    EXPECT_STREQ(CRXMLCRFDestination, "PD");
    EXPECT_STREQ(CRXMLEVFSpacecraft, "PLOVER");
    EXPECT_STREQ(CRXMLEVFICDVersion, "2.1");
    EXPECT_STREQ(CRXMLEVFFormatVersion, "3");
    EXPECT_STREQ(CRXMLPowerMnemonic, "PWR");
    EXPECT_STREQ(CRXMLDataRateUnit, "kbits/sec");
    EXPECT_STREQ(CRXMLDataVolumeMnemonic, "VOL");
    EXPECT_DOUBLE_EQ(CRXMLPowerFactor, 0.001);
    // The factors lead from the internal unit to the named one. One bit per second is 1/1024
    // kbits/sec, and one Mbyte is 1024 * 1024 = 1048576 bytes.
    EXPECT_DOUBLE_EQ(CRXMLDataRateFactor, 1.0 / 1024.0);
    EXPECT_DOUBLE_EQ(CRXMLDataVolumeFactor, 1048576.0);

    char prefix[CR_LABEL_LENGTH] = "";
    // Starts at a value that no result below has, so both the 8 and the 0 must have been written
    // by the lookup.
    int width = -1;
    EXPECT_EQ(ConfigReaderGetPORXMLConfigParam("seq_id", prefix, &width), 1);
    EXPECT_STREQ(prefix, "ZP");
    EXPECT_EQ(width, 8);
    EXPECT_EQ(ConfigReaderGetPORXMLConfigParam("UNIQUE_ID", prefix, &width), 1);
    EXPECT_STREQ(prefix, " ");
    EXPECT_EQ(width, 0);
    EXPECT_EQ(ConfigReaderGetPORXMLConfigParam("OTHER", prefix, &width), 0);

    const CRInertialiseEventDef_t *comet = ConfigReaderGetObjectEventDef("comet");
    ASSERT_NE(comet, nullptr);
    EXPECT_STREQ(comet->event, "COMET_VISIBLE");
    EXPECT_DOUBLE_EQ(comet->timeMargin, 120.0);
    // The event state is optional and stays null when the line gives none.
    EXPECT_EQ(comet->eventState, nullptr);
    EXPECT_DOUBLE_EQ(ConfigReaderGetObjectEventDef("MOON")->timeMargin, 0.0);
    EXPECT_EQ(ConfigReaderGetObjectEventDef("SUN"), nullptr);
}

TEST_F(CRCompleteConfigurationTest, PowerModelAndResourcesReport)
{
    EXPECT_EQ(CRPowerAlgorithm, 2);
    // The values stand in the order of the parameter numbers used by the power model cases further
    // down: 1500 is the battery capacity at 0, 30 and 60 are the soft and hard discharge limits at
    // 1 and 2, and 2 at index 9 is the overdraw conflict level. A new parameter must keep this
    // order.
    const std::vector<double> expected = {1500, 30, 60, 0.9, 5, 0.95, 6, 300, 400, 2, 12.5, 0.003, 0.28, 7, 2000};
    EXPECT_EQ(std::vector<double>(CRPowerModelParamerList, CRPowerModelParamerList + CR_NR_OF_POWER_MODEL_PARAMS),
              expected);
    ASSERT_EQ(CRNrOfResourcesReportDef, 2);
    EXPECT_EQ(CRResourceReportList[0]->parameter, 0);
    EXPECT_STREQ(CRResourceReportList[0]->columnName, "Available");
    // A column may have an empty experiment group, which leaves a count of 0.
    EXPECT_EQ(CRResourceReportList[0]->nrOfExperiments, 0);
    EXPECT_EQ(CRResourceReportList[1]->parameter, 1);
    EXPECT_EQ(Labels(CRResourceReportList[1]->experiment, CRResourceReportList[1]->nrOfExperiments),
              (Lines{"MAG", "RAD"}));
}

TEST_F(CRCompleteConfigurationTest, OutputFilesFormatsAndAlignment)
{
    for (int file = 0; file < CR_NR_OF_OUTPUT_FILES; file++) {
        // Files that are not listed must be off, including those that are on without a
        // configuration, such as TIMELINE.
        const bool listed = file == CONFLICTS || file == POWER_REPORT || file == DATA_RATE_PID_OPT;
        EXPECT_EQ(CRGetOutputFileWritten(file), listed ? 1 : 0) << file;
    }
    ASSERT_EQ(CRNrOfOutputFormats, 4);
    // The total has no entry of its own here, so the lookup answers with the entry for ALL, as the
    // scope on the next line shows.
    const CROutputFormat_t *power = CRGetOutputFormat(0, CR_SCOPE_TOTAL, nullptr, nullptr);
    EXPECT_EQ(power->scope, CR_SCOPE_ALL);
    EXPECT_STREQ(power->unit, "mW");
    // A value in Watts is multiplied by the factor to get the printed unit: 1 W is 1000 mW, and
    // for the kW entry below 0.001 kW.
    EXPECT_DOUBLE_EQ(power->factor, 1000.0);
    EXPECT_EQ(power->formatType, CR_FORMAT_FP);
    EXPECT_EQ(power->fieldWidth, 12);
    EXPECT_EQ(power->accuracy, 2);
    const CROutputFormat_t *mag = CRGetOutputFormat(0, CR_SCOPE_EXPERIMENT, "mag", nullptr);
    EXPECT_STREQ(mag->unit, "kW");
    EXPECT_DOUBLE_EQ(mag->factor, 0.001);
    EXPECT_EQ(mag->formatType, CR_FORMAT_AUTO);
    EXPECT_EQ(mag->fieldWidth, 7);
    EXPECT_EQ(mag->accuracy, 6);
    const CROutputFormat_t *rate = CRGetOutputFormat(1, CR_SCOPE_TOTAL, nullptr, nullptr);
    EXPECT_EQ(rate->formatType, CR_FORMAT_EXP_CAP);
    EXPECT_EQ(rate->fieldWidth, 9);
    EXPECT_EQ(rate->accuracy, 6);
    const CROutputFormat_t *bus = CRGetOutputFormat(3, CR_SCOPE_DATA_BUS, nullptr, "bus_a");
    EXPECT_EQ(bus->scope, CR_SCOPE_DATA_BUS);
    EXPECT_DOUBLE_EQ(bus->factor, 1.0 / 1024.0);
    EXPECT_EQ(bus->accuracy, 19);
    EXPECT_EQ(CROutputAlignment[0].defined, 1);
    EXPECT_EQ(CROutputAlignment[0].column[2], 60);
    EXPECT_EQ(CROutputAlignment[1].column[0], 10);
}

TEST_F(CRKeywordProcessingTest, ResetStateWithoutAConfiguration)
{
    EXPECT_STREQ(CRMissionID, "Mission");
    EXPECT_STREQ(CRGetSOCLabel(), "SOC");
    // The reset gives each entry its own number even though nothing is defined yet, so the number
    // alone does not mean that a path was given.
    EXPECT_EQ(CRDataPath[2].item, 2);
    EXPECT_EQ(CRDataPath[2].defined, 0);
    EXPECT_EQ(CRFileTemplate[13].templateNumber, 13);
    EXPECT_EQ(CRGetPTRMTLCommands(), 1);
    EXPECT_EQ(CRLatencyMethod, 2);
    EXPECT_EQ(CRDataRateResUpdated, 1);
    EXPECT_STREQ(CRXMLSchemaFileName, "missionPlanningData.xsd");
    EXPECT_STREQ(CRXMLDataRateUnit, "Kbits/sec");
    EXPECT_DOUBLE_EQ(CRXMLPowerFactor, 1.0);
    EXPECT_DOUBLE_EQ(CRXMLDataRateFactor, 1.0 / 1024.0);
    // The default unit is Kbits and the internal one Mbytes: 1 Mbyte is 1048576 bytes or 8388608
    // bits, and divided by 1024 that is 8192 Kbits.
    EXPECT_DOUBLE_EQ(CRXMLDataVolumeFactor, 8192.0);
    for (double parameter : CRPowerModelParamerList) {
        // -1 stands for "not given". Zero could not serve, because it is an accepted value for
        // these parameters.
        EXPECT_EQ(parameter, -1.0);
    }
    // These nine files are written when no Output_files line is read; the loop checks that all
    // others are off.
    const std::vector<int> defaultFiles = {POWER_AVG, DATA_RATE_AVG, DATA_FLOWS, CONFLICTS, MODES,
                                           MODULE_STATES, ACTIONS, STATE_PARAMS, TIMELINE};
    for (int file = 0; file < CR_NR_OF_OUTPUT_FILES; file++) {
        const bool on = std::find(defaultFiles.begin(), defaultFiles.end(), file) != defaultFiles.end();
        EXPECT_EQ(CRGetOutputFileWritten(file), on ? 1 : 0) << file;
    }
    EXPECT_EQ(CRGetOutputFileWritten(37), 0);
    EXPECT_EQ(CROutputAlignment[1].column[1], 27);
}

TEST_F(CRKeywordProcessingTest, ProfileFactorsFallBackWithWarningsWhenUnitsDoNotConvert)
{
    // Without the unit tables no conversion succeeds, so the reset that follows has to report the
    // failure and use its fallback factors. Each failed conversion gives a warning and an info
    // line naming the two units.
    QUORUnitUtilsCleanup();
    CRInitialiseSyntaxData();
    EXPECT_EQ(Messages(), (Lines{"Warning: Can not compute data rate profile factor",
                                 "Info: When converting unit Kbits/sec to internal unit bits/sec",
                                 "Warning: Can not compute data volume profile factor",
                                 "Info: When converting unit Kbits to internal unit Mbytes"}));
    EXPECT_DOUBLE_EQ(CRXMLPowerFactor, 1.0);
    EXPECT_DOUBLE_EQ(CRXMLDataRateFactor, 1024.0);
    EXPECT_DOUBLE_EQ(CRXMLDataVolumeFactor, 8192.0);
}

TEST_F(CRKeywordProcessingTest, ResetReleasesTheListsOfAnEarlierConfiguration)
{
    crtest::ReadFixture("complete.cfg");
    // Makes sure there is something to release; otherwise the checks after the reset would pass on
    // lists that were empty all along.
    ASSERT_GT(CRNrOfCommandDefs, 0);
    // A second reset must release the lists and set both count and pointer back. If a count
    // survived, lookups would go on to read records of the earlier configuration.
    CRInitialiseSyntaxData();
    EXPECT_EQ(CRNrOfCommandDefs, 0);
    EXPECT_EQ(CRCommandDef, nullptr);
    EXPECT_EQ(CRNrOfOutputFormats, 0);
    EXPECT_EQ(CRCmdLineNrOfArgs, 0);
    EXPECT_EQ(CRTelemetryCheck.defined, 0);
    EXPECT_EQ(CROutputAlignment[0].defined, 0);
}

// ---------------------------------------------------------------------------------------------
// Faulty lines: what each reports, with what the earlier lines of the text stored.
// ---------------------------------------------------------------------------------------------

struct FaultyLine {
    // May hold several lines, since a duplicate can only be shown after a first definition.
    const char *text;
    // The complete expected output in order, info lines included; an empty list means that the
    // text is accepted.
    Lines messages;
};

// The base fixture is already a gtest test class, so only the parameter interface is added to it.
class CRFaultyLineTest : public CRKeywordProcessingTest, public ::testing::WithParamInterface<FaultyLine> {};

TEST_P(CRFaultyLineTest, ReportsItsMessages)
{
    crtest::ReadText(GetParam().text);
    EXPECT_EQ(Messages(), GetParam().messages);
}

// Several rows mark where a rule begins. Name keys clash only at the same offset, ignoring case:
// abc at 2 repeats ABC at 2, while ABC at 3 passes, and a missing offset counts as 0. Messages
// quote the text as typed, as with e1 against E1. With a field width of 30 an accuracy of 29 is
// accepted and 30 is refused. Alignment columns must strictly increase, so 15 15 39 fails, as do 0
// and 1280.
INSTANTIATE_TEST_SUITE_P(
    Lines, CRFaultyLineTest,
    ::testing::Values(
        FaultyLine{"Data_path: EDF_DATA \"a\"\nData_path: edf_data \"b\"\nData_path: ITL_DATA \"c\"\n",
                   {"Error: Data path item EDF_DATA already found"}},
        FaultyLine{"Command_name_def: MAG ABC 40\n", {"Error: Offset value 40 out of range"}},
        FaultyLine{"Command_name_def: MAG ABC -1\n", {"Error: Offset value -1 out of range"}},
        FaultyLine{"Command_name_def: MAG ABC 2\nCommand_name_def: RAD abc 2\nCommand_name_def: RAD ABC 3\n",
                   {"Error: Name key abc (offset 2) already defined"}},
        FaultyLine{"Sequence_name_def: MAG AB\nSequence_name_def: RAD AB 0\n",
                   {"Error: Name key AB (offset 0) already defined"}},
        FaultyLine{"OBCP_name_def: OB 41\n", {"Error: Offset value 41 out of range"}},
        FaultyLine{"Telemetry_check: TM 40\n", {"Error: Offset value 40 out of range"}},
        FaultyLine{"Related_events: E1 E2 e1 E3\n", {"Error: Contained event e1 same as base event E1"}},
        FaultyLine{"Related_events: E1 E2 E3 E2\n", {"Error: Contained event E2 same as event E2"}},
        FaultyLine{"Derived_event: D1 E1 AND E2\nDerived_event: D1 E1 OR E2 1 2\n",
                   {"Error: Derived event D1 already defined"}},
        FaultyLine{"Derived_event: D1 E1 AND E2 0 3\n", {"Error: Invalid first ID 0 for derived event D1"}},
        FaultyLine{"Derived_event: D1 E1 AND E2 2\n", {"Error: Last ID not defined for derived event D1"}},
        FaultyLine{"Derived_event: D1 IS E1 AND E2 2 -4\n", {"Error: Invalid last ID -4 for derived event D1"}},
        FaultyLine{"Derived_event: D1 E1 AND E2 5 3\n", {"Error: Invalid ID range for derived event D1"}},
        FaultyLine{"Output_events: E1 E2 E1 E3\n", {"Error: Output event E1 same as event E1"}},
        FaultyLine{"Exclude_actions: MAG A1\nExclude_actions: mag A2\n", {"Error: Exclude experiment mag already found"}},
        FaultyLine{"Exclude_actions: MAG A1 A2 a1\n", {"Error: Exclude action a1 same as action A1"}},
        FaultyLine{"Do_not_expand_exps: MAG RAD MAG\n", {"Error: Do not expand experiment MAG already found"}},
        FaultyLine{"File_template: CP_SUB_DIR \"a\"\nFile_template: cp_sub_dir \"b\"\n",
                   {"Error: Template string for type CP_SUB_DIR already found"}},
        FaultyLine{"Reference_file: ORBIT \"a\"\nReference_file: ORBIT \"b\"\n",
                   {"Error: Reference file item ORBIT already found"}},
        FaultyLine{"Generate_profile: PIOR MODES ALL PARTIAL\n", {"Error: Generate MODES does not allow PARTIAL"}},
        FaultyLine{"Generate_profile: PIOR POWER ALL PID\n", {"Error: Generate PID only allowed on DATA_RATE"}},
        FaultyLine{"PTR_resolve: HGA A B\nPTR_resolve: HGA C D\n", {"Error: PTR resolve flag HGA already found"}},
        FaultyLine{"PTR_source_destination: ABCDE\n",
                   {"Error: Invalid PTR source and destination length", "Info: Label shall be exactly 6 characters long"}},
        FaultyLine{"XML_EVF_writer_config: \"SC\" \"1234567890123456789012345678901234567890\" \"3\"\n",
                   {"Error: XML EVF writer config string 1234567890123456789012345678901234567890 too long"}},
        FaultyLine{"PORXML_config_param: \"P1\"\nPORXML_config_param: \"p1\" 4\n",
                   {"Error: XML config parameter p1 is duplicated within the configuration file"}},
        FaultyLine{"PORXML_config_param: \"P1234567890123456789012345678901234567890\"\n",
                   {"Error: XML config parameter name P1234567890123456789012345678901234567890 too long"}},
        FaultyLine{"PTR_inertialise_event: COMET E1\nPTR_inertialise_event: comet E2\n",
                   {"Error: Inertialise event object comet already found"}},
        FaultyLine{"PTR_inertialise_event: COMET E1 TRUE\n", {"Error: Invalid PTR time margin value TRUE"}},
        FaultyLine{"PTR_inertialise_event: COMET E1 2 [Watts]\n", {"Error: Invalid PTR time margin unit Watts"}},
        FaultyLine{"Power_model: SA_AREA\n", {"Error: Missing power model value for SA_AREA"}},
        FaultyLine{"Power_model: SA_AREA ON\n", {"Error: Invalid power model value ON"}},
        FaultyLine{"Resources_report: POWER_TOTAL \"Total\" (MAG)\nResources_report: POWER_AVAILABLE \"total\" ()\n",
                   {"Error: Resources report column total already defined"}},
        FaultyLine{"Resources_report: POWER_TOTAL \"1234567890123456789012345678901234567890\" ()\n",
                   {"Error: Resources report column name 1234567890123456789012345678901234567890 too long"}},
        FaultyLine{"Resources_report: POWER_TOTAL \"Total\" (MAG \"1234567890123456789012345678901234567890\")\n",
                   {"Error: Resources report experiment 1234567890123456789012345678901234567890 too long"}},
        FaultyLine{"Resources_report: POWER_TOTAL \"Total\" MAG\n", {"Error: Invalid (non-group) item MAG"}},
        FaultyLine{"Output_files: CONFLICTS NONE\n", {"Error: NONE can only be used as single option"}},
        FaultyLine{"Output_files: ALL MODES\n", {"Error: ALL can only be used as single option"}},
        FaultyLine{"Output_files: MODES CONFLICTS modes\n", {"Error: Output file MODES defined multiple times"}},
        FaultyLine{"Output_format: DATA_RATE TOTAL kbits/sec\nOutput_format: DATA_RATE total bits/sec\n",
                   {"Error: Output type DATA_RATE item TOTAL already found"}},
        FaultyLine{"Output_format: POWER MAG W\nOutput_format: POWER mag kW\n",
                   {"Error: Output type POWER item mag already found"}},
        FaultyLine{"Output_format: POWER ALL Mbytes\n",
                   {"Error: Invalid format unit text Mbytes", "Info: Unit incompatible with base unit Watts"}},
        FaultyLine{"Output_format: POWER ALL W -3\n", {"Error: Invalid negative field width value -3"}},
        FaultyLine{"Output_format: POWER ALL W FP 6\n", {"Error: Field width 6 less than minimum 7"}},
        FaultyLine{"Output_format: POWER ALL W 31\n", {"Error: Field width 31 greater than maximum 30"}},
        FaultyLine{"Output_format: POWER ALL W 10 -1\n", {"Error: Invalid negative accuracy value -1"}},
        FaultyLine{"Output_format: POWER ALL W 30 30\n", {"Error: Accuracy 30 not less than field width 30"}},
        FaultyLine{"Output_format: POWER ALL W 30 29\n", {}},
        FaultyLine{"Output_alignment: OUT 15 27 39\nOutput_alignment: OUT 16 28 40\n",
                   {"Error: Alignment item OUT already found"}},
        FaultyLine{"Output_alignment: OUT 0 27 39\n", {"Error: Alignment values must be positive"}},
        FaultyLine{"Output_alignment: OUT 15 27 1280\n", {"Error: One or more alignment values too large"}},
        FaultyLine{"Output_alignment: OUT 15 15 39\n", {"Error: Alignment values must be consecutive"}}));

struct PowerModelCase {
    const char *text;
    // Index into the parameter list, in the same order as the values of the complete
    // configuration.
    int parameter;
    // The value expected after the whole text, which for a refused input is a bound, a substitute
    // or still -1.
    double stored;
    Lines messages;
};

class CRPowerModelTest : public CRKeywordProcessingTest, public ::testing::WithParamInterface<PowerModelCase> {};

TEST_P(CRPowerModelTest, ChecksAndStores)
{
    crtest::ReadText(GetParam().text);
    EXPECT_EQ(Messages(), GetParam().messages);
    // Checked for faulty values too, because most errors here still store something.
    EXPECT_DOUBLE_EQ(CRPowerModelParamerList[GetParam().parameter], GetParam().stored);
}

// A value outside its range is reported and replaced by the nearest bound: 120 becomes 100, and an
// efficiency of 1.5 becomes 1. The overdraw level is different, as 7 becomes 3 and not the highest
// level 4. The two discharge limits are checked against whichever came first, and the soft one
// must lie below the hard one: after hard 70, soft 80 and soft 70 are dropped and leave -1, while
// 20 is stored. A repeated parameter simply overwrites, so 10 then 20 gives 20.
INSTANTIATE_TEST_SUITE_P(
    Values, CRPowerModelTest,
    ::testing::Values(
        PowerModelCase{"Power_model: BATTERY_CAPACITY -1\n", 0, 0.0,
                       {"Error: Invalid battery capacity -1, minimum value allowed is 0"}},
        PowerModelCase{"Power_model: BATTERY_DOD_SOFT_LIMIT 120\n", 1, 100.0,
                       {"Error: Invalid battery DOD soft limit 120, maximum value allowed is 100"}},
        PowerModelCase{"Power_model: BATTERY_DOD_HARD_LIMIT -5\n", 2, 0.0,
                       {"Error: Invalid battery DOD hard limit -5, minimum value allowed is 0"}},
        PowerModelCase{"Power_model: BATTERY_DOD_SOFT_LIMIT 80\nPower_model: BATTERY_DOD_HARD_LIMIT 70\n", 2, -1.0,
                       {"Error: Invalid battery DOD hard limit 70, it cannot be above soft limit"}},
        PowerModelCase{"Power_model: BATTERY_DOD_HARD_LIMIT 70\nPower_model: BATTERY_DOD_SOFT_LIMIT 80\n", 1, -1.0,
                       {"Error: Invalid battery DOD soft limit 80, it cannot be below hard limit"}},
        PowerModelCase{"Power_model: BATTERY_DOD_HARD_LIMIT 70\nPower_model: BATTERY_DOD_SOFT_LIMIT 70\n", 1, -1.0,
                       {"Error: Invalid battery DOD soft limit 70, it cannot be below hard limit"}},
        PowerModelCase{"Power_model: BATTERY_DOD_HARD_LIMIT 70\nPower_model: BATTERY_DOD_SOFT_LIMIT 20\n", 1, 20.0, {}},
        PowerModelCase{"Power_model: BATTERY_CHARGE_EFF 1.5\n", 3, 1.0,
                       {"Error: Invalid battery charge efficiency 1.5, maximum value allowed is 1"}},
        PowerModelCase{"Power_model: BATTERY_CHARGE_AUXLOSSES -2\n", 4, 0.0,
                       {"Error: Invalid battery charge auxiliary losses -2, minimum value allowed is 0"}},
        PowerModelCase{"Power_model: BATTERY_DISCHARGE_EFF -0.5\n", 5, 0.0,
                       {"Error: Invalid battery discharge efficiency -0.5, minimum value allowed is 0"}},
        PowerModelCase{"Power_model: BATTERY_DISCHARGE_EFF 2\n", 5, 1.0,
                       {"Error: Invalid battery discharge efficiency 2, maximum value allowed is 1"}},
        PowerModelCase{"Power_model: BATTERY_DISCHARGE_AUXLOSSES -1\n", 6, 0.0,
                       {"Error: Invalid battery discharge auxiliary losses -1, minimum value allowed is 0"}},
        PowerModelCase{"Power_model: BATTERY_MAX_CHARGE_POWER -1\n", 7, 0.0,
                       {"Error: Invalid battery max charging power -1, minimum value allowed is 0"}},
        PowerModelCase{"Power_model: BATTERY_MAX_DISCHARGE_POWER -1\n", 8, 0.0,
                       {"Error: Invalid battery max discharging power -1, minimum value allowed is 0"}},
        PowerModelCase{"Power_model: BATTERY_PW_OVERDRAW_CONFLICT_LEVEL 7\n", 9, 3.0,
                       {"Error: Invalid power from battery overdraw conflict error level 7, value shall be one of "
                        "{ 0=NONE, 1=INFO, 2=WARNING, 3=ERROR, 4=FATAL }"}},
        PowerModelCase{"Power_model: BATTERY_PW_OVERDRAW_CONFLICT_LEVEL 4\n", 9, 4.0, {}},
        PowerModelCase{"Power_model: SA_AREA -1\n", 10, 0.0,
                       {"Error: Invalid solar array area -1, minimum value allowed is 0"}},
        PowerModelCase{"Power_model: SA_CELL_AREA -1\n", 11, 0.0,
                       {"Error: Invalid solar array cell area -1, minimum value allowed is 0"}},
        PowerModelCase{"Power_model: SA_EFFICIENCY 1.2\n", 12, 1.0,
                       {"Error: Invalid solar array efficiency 1.2, maximum value allowed is 1"}},
        PowerModelCase{"Power_model: SA_EFFICIENCY -0.1\n", 12, 0.0,
                       {"Error: Invalid solar array efficiency -0.1, minimum value allowed is 0"}},
        PowerModelCase{"Power_model: SA_AUXLOSSES -1\n", 13, 0.0,
                       {"Error: Invalid solar array auxiliary losses -1, minimum value allowed is 0"}},
        PowerModelCase{"Power_model: SA_MAXPOWER -1\n", 14, 0.0,
                       {"Error: Invalid solar array max power -1, minimum value allowed is 0"}},
        PowerModelCase{"Power_model: SA_MAXPOWER 10\nPower_model: SA_MAXPOWER 20\n", 14, 20.0, {}}));

// ---------------------------------------------------------------------------------------------
// What a refused or partly processed line leaves behind
// ---------------------------------------------------------------------------------------------

TEST_F(CRKeywordProcessingTest, NameDefinitionsWithOtherPositionsOrExperimentsAreKept)
{
    // The second line differs in position and is kept; the third repeats key ABC at position 2 and
    // is refused even though it adds a name. That leaves two command definitions.
    crtest::ReadText("Command_name_def: MAG ABC 2\nCommand_name_def: RAD ABC 3\nCommand_name_def: MAG ABC 2 X\n"
                     "Sequence_name_def: MAG AMAG NAME1 NAME2\n");
    EXPECT_EQ(CRNrOfCommandDefs, 2);
    ASSERT_EQ(CRNrOfSequenceDefs, 1);
    // The item after the key is NAME1 and not a number, so the position falls back to 0 and the
    // item counts as the first name.
    EXPECT_EQ(CRSequenceDef[0]->keyPosition, 0);
    EXPECT_EQ(Labels(CRSequenceDef[0]->name, CRSequenceDef[0]->nrOfNames), (Lines{"NAME1", "NAME2"}));
}

TEST_F(CRKeywordProcessingTest, LinesStoppedPartWayKeepWhatCameBefore)
{
    // Each list line is read from left to right and stops at its first repeated item. In the first
    // one the second E2 ends the line, so E2 and E3 stay stored and E4 is never reached.
    crtest::ReadText("Related_events: E1 E2 E3 E2 E4\nOutput_events: A B A C\nExclude_actions: MAG X Y X Z\n"
                     "Do_not_expand_exps: P Q P R\nTelemetry_check: TM 45\n");
    ASSERT_EQ(CRNrOfRelatedEvents, 1);
    EXPECT_EQ(Labels(CRRelatedEvent[0]->relatedEvent, CRRelatedEvent[0]->nrOfEvents), (Lines{"E2", "E3"}));
    EXPECT_EQ(Labels(CROutputEvent, CRNrOfOutputEvents), (Lines{"A", "B"}));
    EXPECT_EQ(Labels(CRExcludeAction[0]->action, CRExcludeAction[0]->nrOfActions), (Lines{"X", "Y"}));
    EXPECT_EQ(Labels(CRDoNotExpandExpList, CRNrOfDoNotExpandExps), (Lines{"P", "Q"}));
    // Here nothing is kept: the offset 45 is out of range, and the check stays undefined.
    EXPECT_EQ(CRTelemetryCheck.defined, 0);
}

TEST_F(CRKeywordProcessingTest, DerivedEventsWithRangesMayRepeat)
{
    // The first two lines give one event the ranges 1 to 2 and 3 to 4, which is allowed. D1
    // without a range is reported as a repetition, and 4 1 is refused because the first ID is
    // above the last. Three records remain after the four lines.
    crtest::ReadText("Derived_event: D1 E1 AND E2 1 2\nDerived_event: D1 E1 AND E2 3 4\n"
                     "Derived_event: D1 E1 AND E2\nDerived_event: D2 E1 OR E2 4 1\n");
    EXPECT_EQ(Messages(), (Lines{"Error: Derived event D1 already defined", "Error: Invalid ID range for derived event D2"}));
    ASSERT_EQ(CRNrOfDerivedEvents, 3);
    EXPECT_EQ(CRDerivedEvent[1]->lastId, 4);
    EXPECT_EQ(CRDerivedEvent[2]->idRangeGiven, 0);
}

TEST_F(CRKeywordProcessingTest, RefusedTemplatesAndReferencesKeepTheFirstText)
{
    // 99 characters is the longest text accepted; the y and z appended below make 100 and are
    // refused.
    const std::string text99(99, 'x');
    crtest::ReadText("File_template: CP_SUB_DIR \"" + text99 + "\"\nFile_template: CP_SUB_DIR \"b\"\n"
                     "File_template: CP_EXP_MOD \"" + text99 + "y\"\nReference_file: ORBIT \"" + text99 + "z\"\n");
    EXPECT_EQ(Messages(), (Lines{"Error: Template string for type CP_SUB_DIR already found",
                                 "Error: Template string too long", "Error: Reference file string too long"}));
    // Entry 4 still has the text of the first line, so a repeated template never replaces the
    // earlier one.
    EXPECT_EQ(CRFileTemplate[4].text, text99);
    EXPECT_EQ(CRFileTemplate[5].defined, 0);
    EXPECT_EQ(CRReferenceFile[0].defined, 0);
}

TEST_F(CRKeywordProcessingTest, RefusedGenerationAndResolveRecordsStayInTheirLists)
{
    // Both errors are found after the record has been added to its list, so the record stays. The
    // second HGA line leaves one whose event names are empty, and code that walks this list must
    // be able to cope with that.
    crtest::ReadText("Generate_profile: PIOR MODES ALL PARTIAL\nPTR_resolve: HGA A B\nPTR_resolve: HGA C D\n");
    ASSERT_EQ(CRNrOfGenerateProfiles, 1);
    EXPECT_EQ(CRGenerateProfile[0]->generateState, 4);
    ASSERT_EQ(CRNrOfPTRResolves, 2);
    EXPECT_STREQ(CRPTRResolve[1]->firstEvent, "");
    EXPECT_STREQ(CRPTRResolve[1]->secondEvent, "");
}

TEST_F(CRKeywordProcessingTest, XmlWriterTextsAreStoredUntilTheFirstRefusal)
{
    const std::string long100(100, 'a');
    // The four texts are stored one by one. The schema name is taken, the author with its 100
    // characters is refused, and the line ends there, so the source keeps its default P.
    crtest::ReadText("XML_writer_config: \"s.xsd\" \"" + long100 + "\" SRC DST\n");
    EXPECT_EQ(Messages(), (Lines{"Error: CRF author string too long"}));
    EXPECT_STREQ(CRXMLSchemaFileName, "s.xsd");
    EXPECT_STREQ(CRXMLCRFFileAuthor, "Mission SGS");
    EXPECT_STREQ(CRXMLCRFSource, "P");

    crtest::ResetReader();
    crtest::ReadText("XML_writer_config: \"" + long100 + "\" \"A\" SRC DST\n");
    EXPECT_EQ(Messages(), (Lines{"Error: XML schema filename string too long"}));
    // Now the first text is refused, so the author that follows is not stored although "A" would
    // fit.
    EXPECT_STREQ(CRXMLCRFFileAuthor, "Mission SGS");
}

TEST_F(CRKeywordProcessingTest, ProfileUnitOfAnotherSetStopsTheLineWithFactorZero)
{
    // A data rate unit cannot be converted to Watts, so the line stops at its first pair. The unit
    // text has been stored by then and the factor is left at 0, which makes every scaled value 0.
    crtest::ReadText("XML_profile_config: PWR bits/sec DRT kbits/sec VOL bytes\n");
    EXPECT_EQ(Messages(), (Lines{"Error: Can not compute power profile factor",
                                 "Info: When converting unit bits/sec to internal unit Watts"}));
    EXPECT_EQ(CRXMLPowerFactor, 0.0);
    EXPECT_STREQ(CRXMLPowerUnit, "bits/sec");
    // The capital K is that of the default; the line itself says kbits/sec, so the spelling proves
    // that the second pair was not read.
    EXPECT_STREQ(CRXMLDataRateUnit, "Kbits/sec");
    EXPECT_DOUBLE_EQ(CRXMLDataRateFactor, 1.0 / 1024.0);

    crtest::ResetReader();
    // This time the third pair fails, after the first two have been processed.
    crtest::ReadText("XML_profile_config: PWR W DRT kbits/sec VOL Watts\n");
    EXPECT_EQ(Messages(), (Lines{"Error: Can not compute data volume profile factor",
                                 "Info: When converting unit Watts to internal unit Mbytes"}));
    EXPECT_EQ(CRXMLDataVolumeFactor, 0.0);
    EXPECT_DOUBLE_EQ(CRXMLDataRateFactor, 1.0 / 1024.0);
}

// An analysed item for calling the keyword processing directly with orders that the item
// checks of the file would not let through.
CRLineItem_t *Item(std::deque<CRLineItem_t> &store, int kind, const char *text)
{
    // Zeroes the fields that are not set below, so the processing never reads leftover stack
    // contents.
    CRLineItem_t item = {};
    item.kind = kind;
    snprintf(item.text, sizeof(item.text), "%s", text);
    // Adding at the end of a deque leaves its elements where they are, so pointers returned
    // earlier stay valid. A vector could move its items when it grows and leave those pointers
    // dangling.
    store.push_back(item);
    return &store.back();
}

TEST_F(CRKeywordProcessingTest, PorXmlParameterTakesPrefixAndWidthInEitherOrder)
{
    std::deque<CRLineItem_t> store;
    // After the parameter name the kind of an item decides its role: a string is the prefix and a
    // label the width. This is why the two may come in either order.
    CRLineItem_t *widthFirst[] = {Item(store, CR_ITEM_KIND_STRING, "P1"), Item(store, CR_ITEM_KIND_LABEL, "5"),
                                  Item(store, CR_ITEM_KIND_STRING, "pre")};
    CRProcessKeywordItems(CR_KW_PORXML_CONFIG_PARAM, 3, widthFirst);
    CRLineItem_t *twoWidths[] = {Item(store, CR_ITEM_KIND_STRING, "P2"), Item(store, CR_ITEM_KIND_LABEL, "5"),
                                 Item(store, CR_ITEM_KIND_LABEL, "6")};
    CRProcessKeywordItems(CR_KW_PORXML_CONFIG_PARAM, 3, twoWidths);
    // Holds the parameter name and a single prefix, so it adds no message; the real case of two
    // prefixes follows with P4.
    CRLineItem_t *twoPrefixes[] = {Item(store, CR_ITEM_KIND_STRING, "P3"), Item(store, CR_ITEM_KIND_STRING, "a")};
    CRProcessKeywordItems(CR_KW_PORXML_CONFIG_PARAM, 2, twoPrefixes);
    EXPECT_EQ(Messages(), (Lines{"Error: XML config parameter P2 has multiple definitions for total width"}));

    char prefix[CR_LABEL_LENGTH];
    int width = 0;
    ASSERT_EQ(ConfigReaderGetPORXMLConfigParam("P1", prefix, &width), 1);
    EXPECT_STREQ(prefix, "pre");
    EXPECT_EQ(width, 5);
    ASSERT_EQ(ConfigReaderGetPORXMLConfigParam("P2", prefix, &width), 1);
    // The second width is reported and ignored, so the first value 5 stays.
    EXPECT_EQ(width, 5);

    CRLineItem_t *secondPrefix[] = {Item(store, CR_ITEM_KIND_STRING, "P4"), Item(store, CR_ITEM_KIND_STRING, "a"),
                                    Item(store, CR_ITEM_KIND_STRING, "b")};
    CRProcessKeywordItems(CR_KW_PORXML_CONFIG_PARAM, 3, secondPrefix);
    // Messages pile up over the calls, so only the last one belongs to P4.
    EXPECT_EQ(Messages().back(), "Error: XML config parameter P4 has multiple definitions for prefix");
    ASSERT_EQ(ConfigReaderGetPORXMLConfigParam("P4", prefix, &width), 1);
    EXPECT_STREQ(prefix, "a");
}

TEST_F(CRKeywordProcessingTest, ReportDefinitionsAreKeptInOrderBeyondOneChunk)
{
    std::string text;
    for (int i = 0; i < 17; i++) {
        // Every column gets its own name, because a repeated one would be refused as already
        // defined.
        text += "Resources_report: POWER_TOTAL \"Column" + std::to_string(i) + "\" (E" + std::to_string(i) + ")\n";
    }
    crtest::ReadText(text);
    EXPECT_EQ(Messages(), Lines{});
    ASSERT_EQ(CRNrOfResourcesReportDef, 17);
    // Index 16 is the seventeenth line, which shows that records keep the order of the text while
    // the list grows.
    EXPECT_STREQ(CRResourceReportList[16]->columnName, "Column16");
    EXPECT_STREQ(CRResourceReportList[16]->experiment[0], "E16");
}

TEST_F(CRKeywordProcessingTest, OutputFilesSwitches)
{
    // Naming one file switches off all others, also those that are on by default.
    crtest::ReadText("Output_files: CONFLICTS\n");
    for (int file = 0; file < CR_NR_OF_OUTPUT_FILES; file++) {
        EXPECT_EQ(CRGetOutputFileWritten(file), file == CONFLICTS ? 1 : 0) << file;
    }
    crtest::ResetReader();
    crtest::ReadText("Output_files: ALL\n");
    // This file is off by default, so the 1 can only come from ALL.
    EXPECT_EQ(CRGetOutputFileWritten(DATA_RATE_PID_OPT), 1);
    crtest::ResetReader();
    crtest::ReadText("Output_files: NONE\n");
    // TIMELINE is on by default, so the 0 shows the effect of NONE.
    EXPECT_EQ(CRGetOutputFileWritten(TIMELINE), 0);
    crtest::ResetReader();
    // ALL should stand alone, which a faulty line above reports. The first item decides about the
    // files not named: after ALL a name switches its file off, while in the reverse order below
    // PASSES is on and the rest stay off.
    crtest::ReadText("Output_files: ALL PASSES\n");
    EXPECT_EQ(CRGetOutputFileWritten(TIMELINE), 1);
    EXPECT_EQ(CRGetOutputFileWritten(PASSES), 0);
    crtest::ResetReader();
    crtest::ReadText("Output_files: PASSES ALL\n");
    EXPECT_EQ(CRGetOutputFileWritten(TIMELINE), 0);
    EXPECT_EQ(CRGetOutputFileWritten(PASSES), 1);
}

TEST_F(CRKeywordProcessingTest, OutputFormatLookupFallsBackToAllThenToTheBuiltInRule)
{
    // The lookup takes the entry for the bus or experiment itself, then the one for ALL, then the
    // built-in rule. No ALL entry exists yet, so BUS_C goes straight to the built-in rule.
    crtest::ReadText("Output_format: BUS_RATE BUS_A kbits/sec\nOutput_format: BUS_RATE BUS_B Kbits/sec\n"
                     "Output_format: POWER MAG mW\n");
    EXPECT_EQ(Messages(), Lines{});
    EXPECT_STREQ(CRGetOutputFormat(3, CR_SCOPE_DATA_BUS, nullptr, "BUS_A")->unit, "kbits/sec");
    EXPECT_STREQ(CRGetOutputFormat(3, CR_SCOPE_DATA_BUS, nullptr, "bus_b")->unit, "Kbits/sec");
    const CROutputFormat_t *other = CRGetOutputFormat(3, CR_SCOPE_DATA_BUS, nullptr, "BUS_C");
    // Compares addresses: the result is the element of the built-in table itself, not a copy of
    // it.
    EXPECT_EQ(other, &CRDataOutputFormat[3]);
    EXPECT_STREQ(other->unit, "bits/second");
    EXPECT_EQ(other->fieldWidth, 7);
    EXPECT_EQ(CRGetOutputFormat(0, CR_SCOPE_TOTAL, nullptr, nullptr), &CRDataOutputFormat[0]);
    // The entry for MAG must not be used for another experiment.
    EXPECT_EQ(CRGetOutputFormat(0, CR_SCOPE_EXPERIMENT, "RAD", nullptr), &CRDataOutputFormat[0]);
    // The types are numbered 0 to 4, so 5 has no built-in rule to fall back on and gives null.
    EXPECT_EQ(CRGetOutputFormat(5, CR_SCOPE_TOTAL, nullptr, nullptr), nullptr);

    // There is no reset before this text, so the ALL entry joins the earlier ones. BUS_C now finds
    // it, while BUS_A keeps its own.
    crtest::ReadText("Output_format: BUS_RATE ALL bits/sec\n");
    EXPECT_STREQ(CRGetOutputFormat(3, CR_SCOPE_DATA_BUS, nullptr, "BUS_C")->unit, "bits/sec");
    EXPECT_STREQ(CRGetOutputFormat(3, CR_SCOPE_DATA_BUS, nullptr, "BUS_A")->unit, "kbits/sec");
}

TEST_F(CRKeywordProcessingTest, BuiltInPrintingRules)
{
    // The three lists are indexed by output type and need one entry for each; a new type without
    // one would make the loop read past their ends.
    const Lines units = {"Watts", "bits/second", "Mbytes", "bits/second", "bits/second"};
    const std::vector<int> widths = {10, 7, 7, 7, 15};
    const std::vector<int> accuracies = {3, 0, 2, 0, 0};
    for (int type = 0; type < CR_NR_OF_OUTPUT_TYPES; type++) {
        const CROutputFormat_t *rule = CRGetOutputFormat(type, CR_SCOPE_TOTAL, nullptr, nullptr);
        EXPECT_EQ(rule->unit, units[type]);
        // The built-in rules print in the internal units, so nothing is scaled.
        EXPECT_EQ(rule->factor, 1.0);
        EXPECT_EQ(rule->formatType, CR_FORMAT_FP);
        EXPECT_EQ(rule->fieldWidth, widths[type]);
        EXPECT_EQ(rule->accuracy, accuracies[type]);
    }
}

TEST_F(CRKeywordProcessingTest, KeywordNumbersOutsideTheTableDoNothing)
{
    std::deque<CRLineItem_t> store;
    CRLineItem_t *items[] = {Item(store, CR_ITEM_KIND_LABEL, "X")};
    // The keyword count is the first number past the table and -1 the last one before it, so both
    // ends of the range check are covered.
    CRProcessKeywordItems(CR_NR_OF_KEYWORDS, 1, items);
    CRProcessKeywordItems(-1, 1, items);
    EXPECT_EQ(Messages(), Lines{});
}

}  // namespace
