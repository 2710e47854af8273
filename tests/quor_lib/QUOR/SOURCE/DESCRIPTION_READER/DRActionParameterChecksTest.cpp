/*
 * Feeds small text descriptions to DRCheckActionParameters and compares the messages it leaves
 * with an exact list, so severity, wording and order are all pinned. Cases pass through CheckAct,
 * which rebuilds the description from nothing, adds a stock of parameters that a case can use by
 * name, runs the check and hands back the messages. Two tests cover faults in single entries and
 * in combinations of resources; the last covers parameters that a SEQUENCE passes on to the
 * command it runs. Settings are changed before CheckAct is called and must survive the reset made
 * there.
 */
#include "DRActionParameterChecks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DRConsistencyTestSupport.h"
#include "DRVirtualChannelCommands.h"

namespace {

// Parameters named after the resource they carry (and a second one with "2" appended), typed as
// the resource needs.
std::vector<std::string> DRResourceParameters()
{
    const struct {
        const char *resource;
        const char *type;
    } resources[] = {
        {"PID_NUMBER", "Raw_type: UINT"},        {"PID_MODULE", "Raw_type: STRING"},
        {"PID_ACTION", "Raw_type: STRING"},      {"PID_DEF", "Raw_type: UINT"},
        {"PID_ENABLE_FLAG", "Raw_type: BOOL"},   {"PID_DATA_STORE", "Raw_type: UINT"},
        {"FTS_DATA_STORE", "Raw_type: UINT"},    {"FTS_INDEX", "Raw_type: UINT"},
        {"FTS_UPDATE_FLAG", "Raw_type: BOOL"},   {"FTS_ENABLE_FLAG", "Raw_type: BOOL"},
        {"FTS_DATA_VOLUME", "Eng_type: REAL"},   {"SOURCE_STORE", "Raw_type: UINT"},
        {"TARGET_STORE", "Raw_type: UINT"},      {"DELETE_DATA_STORE", "Raw_type: UINT"},
        {"START_TIME", "Raw_type: TIME"},        {"END_TIME", "Raw_type: TIME"},
        {"DELTA_TIME", "Raw_type: TIME"},        {"TRANSFER_VOLUME", "Eng_type: REAL"},
        {"DELETE_VOLUME", "Eng_type: REAL"},     {"VIRTUAL_CHANNEL_ID", "Raw_type: STRING"},
        {"VC_PRIORITY", "Raw_type: UINT"},       {"VC_ENABLE_FLAG", "Raw_type: BOOL"},
        {"VC_STORE_ID", "Raw_type: STRING"},     {"VC_STORE_PRIORITY", "Raw_type: UINT"},
        {"VC_DATA_VOLUME", "Eng_type: REAL"},    {"VC_ENTRY_UPDATE_FLAG", "Raw_type: BOOL"},
    };
    std::vector<std::string> lines;
    // PID_NUMBER, for example, gives the parameters PID_NUMBER and PID_NUMBER2, both with resource
    // PID_NUMBER. The second label lets a case duplicate a resource without repeating a parameter,
    // which would be refused earlier as a reoccurrence.
    for (const auto &entry : resources) {
        for (const char *suffix : {"", "2"}) {
            lines.insert(lines.end(), {"Parameter: " + std::string(entry.resource) + suffix, entry.type,
                                       "Resource: " + std::string(entry.resource)});
        }
    }
    return lines;
}

// Supplies the description that the cases share. A case gives only the lines of its action, and
// the expected messages name ACT and EXP because these labels are fixed here.
class DRActionParameterChecksTest : public DRConsistencyTest {
protected:
    // Checks the parameters of action ACT of experiment EXP, which has two file-transfer stores.
    std::vector<DRMessage> CheckAct(const std::vector<std::string> &lines)
    {
        // Several descriptions are checked within one test, so the records of the previous one
        // must go before EXP and ACT are described again.
        DRFreeDescriptionRecords();
        DRInitialiseSyntaxData();
        // P and Q are plain parameters without a default value, S is a state parameter, and E has
        // an engineering type but no raw type. Cases depend on exactly these properties, so
        // changing one here changes which faults they produce.
        std::vector<std::string> described = {"Experiment: EXP", "FTS: 1 ENABLE 1 [Mbytes]", "FTS: 2 ENABLE 1 [Mbytes]",
                                              "Parameter: P", "Raw_type: UINT", "Parameter: Q", "Raw_type: UINT",
                                              "Parameter: S", "State_parameter: YES", "Raw_type: UINT",
                                              "Default_value: 0", "Parameter: E", "Eng_type: REAL"};
        Append(&described, DRResourceParameters());
        // The case's lines come last, so a property line at their end belongs to the action they
        // opened.
        Append(&described, lines);
        Describe(described);
        DRCheckActionParameters(DRGetActionL("EXP", "ACT"), "EXP", "ACT");
        // The command list is global to the reader; entries left in it would be carried into the
        // check of the next action.
        EXPECT_EQ(DRNrOfVirtualChannelCommands, 0) << "the command list is emptied again";
        // A case that expects no messages can follow one that fails, so taking the messages must
        // also clear them.
        return TakeMessages();
    }

    std::vector<DRMessage> CheckResources(const std::string &parameters)
    {
        return CheckAct({"Action: ACT", "Action_parameters: " + parameters});
    }

    // Builds the usual form of a refusal: the error, one line of detail, and the place. Faults
    // with fewer or more lines are written out in the tables instead.
    static std::vector<DRMessage> Refused(const char *error, const char *info)
    {
        return {Error(error), Info(info), Info("In action ACT in exp EXP")};
    }
};

TEST_F(DRActionParameterChecksTest, EntriesEndTheCheckAtTheirFirstFault)
{
    // PID_MODULE NOPE reports just the unknown name, although PID_MODULE alone is an incomplete
    // resource set: a faulty entry ends the check before the sets are looked at. P Q P is refused
    // for an action without a type but accepted for a COMMAND, where a repeated name makes a
    // multi-parameter. Such a parameter may not carry a resource, as the PID_NUMBER case shows.
    const struct {
        std::vector<std::string> lines;
        std::vector<DRMessage> messages;
    } cases[] = {
        {{"Action: ACT", "Action_parameters: PID_MODULE NOPE"},
         {Error("Invalid action parameter NOPE"), Info("In action ACT in exp EXP")}},
        {{"Action: ACT", "Action_parameters: S"}, Refused("Invalid action parameter S", "State parameter not allowed here")},
        {{"Action: ACT", "Action_type: COMMAND", "Action_parameters: PID_NUMBER PID_NUMBER"},
         Refused("Resource not allowed for parameter PID_NUMBER", "Multi-params can not have a resource")},
        {{"Action: ACT", "Action_parameters: P[FIXED]"},
         Refused("Action parameter P has no default value", "In FIXED parameter without value")},
        {{"Action: ACT", "Action_parameters: P=x"},
         {Error("Invalid UINT value x for parameter P"), Info("In value of parameter P"), Info("In action ACT in exp EXP")}},
        {{"Action: ACT", "Action_parameters: P Q P"},
         {Error("Reoccurrance of parameter P"), Info("In parameters of action ACT in exp EXP")}},
        {{"Action: ACT", "Action_type: COMMAND", "Action_parameters: P Q P"}, {}},
        {{"Action: ACT", "Action_type: SEQUENCE", "Action_parameters: E"}, {}},
    };
    for (const auto &testCase : cases) {
        EXPECT_EQ(CheckAct(testCase.lines), testCase.messages) << testCase.lines.back();
    }
    // The same SEQUENCE with parameter E passed in the table above, so this setting alone turns
    // the missing raw type into an error.
    SetSetting(FORCE_PAR_RAW_TYPE, 1);
    EXPECT_EQ(CheckAct({"Action: ACT", "Action_type: SEQUENCE", "Action_parameters: E"}),
              (std::vector<DRMessage>{Error("No RAW type defined for action parameter E"),
                                      Info("In action ACT in exp EXP")}));
}

// The resource sets are tested in a fixed order; the first fault is reported.
TEST_F(DRActionParameterChecksTest, ResourceParametersFormCompleteSets)
{
    const char *pidNumber = "For PID number resource parameters";
    const char *pidDefinition = "For PID definition resource parameters";
    const char *fts = "For FTS configuration resource parameters";
    const char *vc = "For Virtual Channel resource parameters";
    const char *transfer = "For data transfer resource parameters";
    const char *invalid = "Invalid combination of resource parameters";
    const char *duplication = "Duplication of resource parameters";
    // The order shows where two sets are faulty. PID_ENABLE_FLAG with two DELETE_DATA_STORE
    // resources is reported as an invalid PID definition, not as a duplication, because that set
    // is tested earlier. A lone DELETE_DATA_STORE is reported under data transfer, while together
    // with DELETE_VOLUME its duplication is reported under DELETE DATA STORE.
    const struct {
        const char *parameters;
        std::vector<DRMessage> messages;
    } cases[] = {
        {"PID_NUMBER PID_MODULE", {}},
        {"PID_MODULE", Refused(invalid, pidNumber)},
        {"PID_NUMBER PID_MODULE PID_ACTION", Refused(invalid, pidNumber)},
        {"PID_NUMBER PID_NUMBER2", Refused(duplication, pidNumber)},
        {"PID_DEF PID_DATA_STORE", {}},
        {"PID_DEF PID_ENABLE_FLAG PID_DEF2", Refused(duplication, pidDefinition)},
        {"PID_ENABLE_FLAG DELETE_DATA_STORE DELETE_DATA_STORE2", Refused(invalid, pidDefinition)},
        {"DELETE_DATA_STORE DELETE_VOLUME DELETE_DATA_STORE2",
         Refused(duplication, "For DELETE DATA STORE definition resource parameters")},
        {"FTS_DATA_STORE FTS_ENABLE_FLAG FTS_INDEX FTS_DATA_VOLUME", {}},
        {"FTS_DATA_STORE FTS_ENABLE_FLAG FTS_INDEX FTS_DATA_VOLUME FTS_DATA_STORE2 VIRTUAL_CHANNEL_ID",
         Refused("Too many resource parameter sets found", fts)},
        {"VC_PRIORITY", {Error("Action ACT has no virtual channel ID"), Info(vc)}},
        {"VIRTUAL_CHANNEL_ID VC_STORE_ID VC_ENTRY_UPDATE_FLAG VC_DATA_VOLUME", {}},
        {"VIRTUAL_CHANNEL_ID VC_STORE_ID VC_DATA_VOLUME FTS_UPDATE_FLAG", Refused(invalid, vc)},
        {"FTS_UPDATE_FLAG FTS_DATA_STORE SOURCE_STORE", Refused(invalid, fts)},
        {"FTS_INDEX FTS_ENABLE_FLAG FTS_ENABLE_FLAG2 SOURCE_STORE", Refused(duplication, fts)},
        {"SOURCE_STORE TARGET_STORE DELTA_TIME", {}},
        {"SOURCE_STORE TARGET_STORE END_TIME DELTA_TIME", Refused(invalid, transfer)},
        {"DELETE_DATA_STORE", Refused(invalid, transfer)},
        {"SOURCE_STORE TARGET_STORE DELTA_TIME SOURCE_STORE2", Refused(duplication, transfer)},
    };
    for (const auto &testCase : cases) {
        EXPECT_EQ(CheckResources(testCase.parameters), testCase.messages) << testCase.parameters;
    }
    // Without file-transfer stores in the experiment no set is allowed.
    DRFreeDescriptionRecords();
    DRInitialiseSyntaxData();
    // CheckAct cannot be used here because it puts two FTS lines into each description. The
    // parameters are the same, so the absent stores are what makes the set unacceptable.
    std::vector<std::string> lines = {"Experiment: EXP"};
    Append(&lines, DRResourceParameters());
    Append(&lines, {"Action: ACT", "Action_parameters: FTS_INDEX FTS_ENABLE_FLAG"});
    Describe(lines);
    DRCheckActionParameters(DRGetActionL("EXP", "ACT"), "EXP", "ACT");
    EXPECT_EQ(TakeMessages(), Refused("No resource parameter sets allowed", fts));
}

TEST_F(DRActionParameterChecksTest, SequenceParametersPassedToCommands)
{
    const std::vector<std::string> command = {"Parameter: X", "Raw_type: UINT", "Parameter: Y", "Raw_type: UINT",
                                              "Action: CMD", "Action_type: COMMAND", "Action_parameters: P Q",
                                              "Action: ACT", "Action_type: SEQUENCE", "Action_parameters: X Y"};
    // ACT is the last action in the list, so the appended Run_actions line belongs to it and not
    // to CMD.
    const auto withRuns = [&command](const std::string &runs) {
        std::vector<std::string> lines = command;
        lines.push_back("Run_actions: " + runs);
        return lines;
    };
    // With the settings untouched, the order of the call is free and passing both X and Y is
    // enough.
    EXPECT_EQ(CheckAct(withRuns("CMD(Q=Y P=X)")), std::vector<DRMessage>{});

    SetSetting(CHECK_SEQ_PARS_USED, 1);
    EXPECT_EQ(CheckAct(withRuns("CMD(P=X)")),
              Refused("Sequence param Y not passed to commands", "Sequence params must be used at least once"));
    // Must be off again for the next block, where CMD(P=Y) leaves X unused and is still expected
    // to pass.
    SetSetting(CHECK_SEQ_PARS_USED, 0);

    // The list order is X Y. P=Y Q=X uses Y first and is refused, whereas P=Y alone passes because
    // X is never used after it.
    SetSetting(CHECK_SEQ_PAR_ORDER, 1);
    EXPECT_EQ(CheckAct(withRuns("CMD(P=Y Q=X)")),
              Refused("Sequence param Y used before param X", "Sequence params must be used in list order"));
    EXPECT_EQ(CheckAct(withRuns("CMD(P=Y)")), std::vector<DRMessage>{});
    SetSetting(CHECK_SEQ_PAR_ORDER, 0);

    // Now the order of CMD's own list, P Q, counts. Q=Y P=X also uses Y before X, but only the
    // command parameters are reported since the sequence order setting is off again.
    SetSetting(CHECK_CMD_PAR_ORDER, 1);
    EXPECT_EQ(CheckAct(withRuns("CMD(Q=Y P=X)")),
              Refused("Command param P used before param Q", "Command params must be used in list order"));
    EXPECT_EQ(CheckAct(withRuns("CMD(P=X Q=Y)")), std::vector<DRMessage>{});
}

}  // namespace
