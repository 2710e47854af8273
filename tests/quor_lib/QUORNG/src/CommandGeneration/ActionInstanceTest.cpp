/*
 * Checks action instances made by name from a small described experiment: how a parameter value is
 * found, how changed values reach the entry written back, and what a clone shares. The fixture
 * describes the action and types its values by hand, and a helper attaches parameter calls to an
 * instance's own entry once init has run. Tests ask getParameter for value objects, set some of
 * them, and read the result from the copy that getUpdatedInstance returns, while the instance's
 * entry keeps its texts. Those copies belong to the test, which frees them; the value objects are
 * not freed here. Description and message buffer are global state.
 */
#include "ActionInstance.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "../../../QUOR/SOURCE/INPUT_READER/IRDescriptionTestSupport.h"
#include "CGDefinitionTestSupport.h"
#include "DRDataHandler.h"
#include "QUORValueImpl.h"
#include "Utils.h"

namespace {

using quorng::ActionInstance;
using quorng::QUORValue;
using quorng::QUORValueImpl;
using quorng::Utils;

// Gives one NAME=text string per call in list order, with a dash for a call that has no value, as
// in DEF=9 and RAWP=-.
std::vector<std::string> ActionParameterTexts(IRTimelineEntry_t* entry)
{
    return CGCallTexts(entry->actionDef->actionCall->parameter, entry->actionDef->actionCall->nrOfParameters);
}

// EXP describes the global action ACT of 120 s with parameters GIVEN (valued 7 in the
// description), RAWP (raw UINT), DEF (raw UINT, default 3) and ENGP (engineering REAL in W).
class ActionInstanceTest : public IRDescriptionTest {
protected:
    void SetUp() override
    {
        IRDescriptionTest::SetUp();
        Describe({"Experiment: EXP", "Parameter: GIVEN", "Raw_type: UINT", "Parameter: RAWP", "Raw_type: UINT",
                  "Parameter: DEF", "Raw_type: UINT", "Default_value: 3", "Parameter: ENGP", "Eng_type: REAL",
                  "Unit: W", "Action: ACT", "Duration: 120", "Action_parameters: GIVEN=7 RAWP DEF ENGP"});
        MarkGlobal("EXP", {"ACT"});
        // The described parameters and the types of the described values, as the description's
        // consistency checks leave them.
        DRAction_t* action = DRGetActionL("EXP", "ACT");
        // A value given in the action's own call wins over the parameter's default: GIVEN yields 7
        // and DEF yields 3. RAWP and ENGP have neither, so value stays null and they are skipped.
        for (int i = 0; i < action->nrOfParameters; i++) {
            DRParameter_s* parameter = DRGetParameterAC("EXP", action->parameter[i], action);
            DRParamValue_t* value = action->parameter[i]->hasValue ? action->parameter[i]->value
                                                                   : (parameter->hasDefault ? parameter->defaultValue : nullptr);
            if (value != nullptr) {
                // Every value found is typed as unsigned, whatever its parameter's type, and
                // std::stoul throws on text that does not start with a number. A non-numeric value
                // added to the description above would need its own branch here.
                value->type = DR_VALUE_UNSIGNED;
                value->unsignedValue = static_cast<unsigned>(std::stoul(value->text));
            }
        }
    }

    void TearDown() override
    {
        CGResetDefinitions();
        IRDescriptionTest::TearDown();
    }

    // ACT made by name, with the entry's own parameters.
    static std::unique_ptr<ActionInstance> MakeAction(const std::vector<DRParameterCall_t*>& parameters = {})
    {
        // The parameters are appended after init, directly to the entry's list. The list and its
        // count go in by address because appending changes both. The tests do not free the calls
        // they pass in.
        auto instance = std::make_unique<ActionInstance>("EXP", "ACT");
        instance->init();
        for (DRParameterCall_t* parameter : parameters) {
            IRAppendToList(&instance->getInstanceParameters(), &instance->getNrOfInstanceParameters(), parameter);
        }
        return instance;
    }

    // A valued call of an unsigned value.
    static DRParameterCall_t* UnsignedCall(const char* name, unsigned value)
    {
        // The text and the typed number are set from the same argument, so a call made with 9
        // shows as DEF=9 in text comparisons and also holds 9 in unsignedValue.
        DRParameterCall_t* call = CGNewCall(name, std::to_string(value).c_str());
        call->value->type = DR_VALUE_UNSIGNED;
        call->value->unsignedValue = value;
        return call;
    }
};

TEST_F(ActionInstanceTest, AnActionMadeByName)
{
    std::unique_ptr<ActionInstance> instance = MakeAction();
    const IRTimelineEntry_t* entry = instance->getTimelineInstance();
    EXPECT_EQ(entry->requestType, IR_REQUEST_ACTION);
    EXPECT_EQ(entry->actionDef->source, IR_SOURCE_TIMELINE);
    // This compares pointers: the call must refer to the description's own record, not to a copy
    // of it.
    EXPECT_EQ(entry->actionDef->actionCall->cachedAction, DRGetActionL("EXP", "ACT"));
    EXPECT_STREQ(instance->getExperimentLabel(), "EXP");
    EXPECT_STREQ(instance->getInstanceLabel(), "ACT");
    EXPECT_EQ(instance->getDuration(), 120.0);
    ASSERT_NE(instance->getDefinition(), nullptr);
    EXPECT_EQ(instance->getDefinition()->getLabel(), "ACT");
    EXPECT_EQ(instance->getDefinition()->getExperiment(), "EXP");

    // The error must quote all 40 characters, so a name cut to fit a label field would fail the
    // comparison.
    const std::string tooLong(40, 'A');
    for (const std::string& action : {std::string("NOPE"), tooLong}) {
        ActionInstance unknown("EXP", action);
        try {
            unknown.init();
            ADD_FAILURE() << action;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), "Error creating new action, action could not be found : " + action);
        }
    }
}

TEST_F(ActionInstanceTest, ParameterValuesComeFromTheEntryTheDescriptionOrTheType)
{
    // A null text makes a call that has a name but no value.
    DRParameterCall_t* withoutValue = CGNewCall("RAWP", nullptr);
    std::unique_ptr<ActionInstance> instance = MakeAction({UnsignedCall("DEF", 9), withoutValue});
    // With no parameters of its own, this instance has to fall back on the description, so the
    // same name can answer differently: DEF gives 9 from the first instance and 3 from this one.
    std::unique_ptr<ActionInstance> plain = MakeAction();
    struct Case {
        ActionInstance* instance;
        const char* name;
        quorng::DataType_t type;
        unsigned expected;  // for the unsigned ones
    };
    const std::vector<Case> cases = {
        {instance.get(), "def", quorng::DT_UINT, 9},   // the entry's own value
        {plain.get(), "DEF", quorng::DT_UINT, 3},      // the parameter's default
        {plain.get(), "GIVEN", quorng::DT_UINT, 7},    // the described call's value
        {instance.get(), "RAWP", quorng::DT_UINT, 0},  // valueless in the entry: of its raw type
        {plain.get(), "ENGP", quorng::DT_DOUBLE, 0},   // of its engineering type
    };
    // The expected number is compared for unsigned cases only; the 0 listed for ENGP is a filler
    // that is not read.
    for (const Case& testCase : cases) {
        QUORValue* value = testCase.instance->getParameter(testCase.name);
        ASSERT_NE(value, nullptr) << testCase.name;
        EXPECT_EQ(value->getType(), testCase.type) << testCase.name;
        if (testCase.type == quorng::DT_UINT) {
            EXPECT_EQ(value->getUInt(0), testCase.expected) << testCase.name;
        }
        // Asking again in lower case must return the same object, not an equal one. A value set
        // through one spelling is therefore seen through the other.
        EXPECT_EQ(testCase.instance->getParameter(Utils::toLower(testCase.name).c_str()), value) << testCase.name;
    }
    EXPECT_EQ(plain->getParameter("NONE"), nullptr);
}

// A value of type 11 (text without a described type) is never handed to plug-ins, nor is a
// text whose value has no type at all.
TEST_F(ActionInstanceTest, UntypedTextGivesNoValue)
{
    // CGNewCall leaves the value without a usable type, so DEF is given one explicitly, while RAWP
    // below keeps what CGNewCall left. That covers both ways of being untyped.
    DRParameterCall_t* untyped = CGNewCall("DEF", "SOME_TEXT");
    untyped->value->type = DR_VALUE_FROM_PARAMETER;
    std::unique_ptr<ActionInstance> instance = MakeAction({untyped, CGNewCall("RAWP", "ABC")});
    EXPECT_EQ(instance->getParameter("DEF"), nullptr);
    // The repeated call shows that the first refusal leaves nothing behind for a later lookup to
    // hand out.
    EXPECT_EQ(instance->getParameter("DEF"), nullptr);
    EXPECT_EQ(instance->getParameter("RAWP"), nullptr);
    IRTimelineEntry_t* copy = instance->getUpdatedInstance();
    // The refused lookups neither drop nor rewrite the calls: both texts reach the copy as they
    // were.
    EXPECT_EQ(ActionParameterTexts(copy), (std::vector<std::string>{"DEF=SOME_TEXT", "RAWP=ABC"}));
    IRFreeTimelineEntry(copy);
}

TEST_F(ActionInstanceTest, WrittenBackCopiesCarryTheValuesPluginsSet)
{
    std::unique_ptr<ActionInstance> instance = MakeAction({UnsignedCall("DEF", 9), CGNewCall("RAWP", nullptr)});
    instance->getParameter("GIVEN");  // handed out, never set
    // Reading GIVEN does not count as a change, so the copy still has two parameters and no GIVEN.
    IRTimelineEntry_t* untouched = instance->getUpdatedInstance();
    EXPECT_EQ(ActionParameterTexts(untouched), (std::vector<std::string>{"DEF=9", "RAWP=-"}));

    instance->getParameter("def")->setUInt(11, 0);
    instance->getParameter("RAWP")->setUInt(5, 0);
    instance->getParameter("ENGP")->setDouble(2.5, 0);
    // Two copies are taken from the same set values. The second must again have four parameters,
    // not six, which holds only if appending touches the copy and not the instance's entry.
    IRTimelineEntry_t* first = instance->getUpdatedInstance();
    IRTimelineEntry_t* second = instance->getUpdatedInstance();
    for (IRTimelineEntry_t* copy : {first, second}) {
        // The entry brings DEF and RAWP, and two calls are appended. DEF had a value, so 11
        // replaces 9 in place at index 0. RAWP had none, so its call stays at index 1 and a new
        // RAWP with 5 follows at index 2. ENGP was not in the entry and lands at index 3.
        ASSERT_EQ(copy->actionDef->actionCall->nrOfParameters, 4);
        DRParameterCall_t** calls = copy->actionDef->actionCall->parameter;
        EXPECT_EQ(CGCallTexts(calls, 2)[1], "RAWP=-");
        EXPECT_EQ(calls[0]->value->unsignedValue, 11u);
        EXPECT_STREQ(calls[2]->name, "RAWP");
        EXPECT_EQ(calls[2]->value->unsignedValue, 5u);
        EXPECT_STREQ(calls[3]->name, "ENGP");
        EXPECT_EQ(calls[3]->value->realValue, 2.5);
    }
    const DRParameterCall_t* raw = first->actionDef->actionCall->parameter[2];
    const DRParameterCall_t* eng = first->actionDef->actionCall->parameter[3];
    // An appended call says which representation it carries: rawEng is 1 for RAWP, described by a
    // raw type, and 2 for ENGP, described by an engineering type. ENGP also takes over its
    // described unit.
    EXPECT_EQ(raw->value->rawEng, 1);
    EXPECT_EQ(raw->value->type, DR_VALUE_UNSIGNED);
    EXPECT_EQ(eng->value->rawEng, 2);
    EXPECT_EQ(eng->value->hasUnit, 1);
    EXPECT_STREQ(eng->value->unit, "W");
    // Each copy has its own call objects, which lets both be freed separately below.
    EXPECT_NE(first->actionDef->actionCall->parameter[0], second->actionDef->actionCall->parameter[0]);
    // The instance's own entry is unchanged.
    EXPECT_EQ(ActionParameterTexts(instance->getTimelineInstance()), (std::vector<std::string>{"DEF=9", "RAWP=-"}));
    IRFreeTimelineEntry(untouched);
    IRFreeTimelineEntry(first);
    IRFreeTimelineEntry(second);
}

// A copy whose call already fills a whole chunk of parameters grows before the new one is
// appended; the copy is checked against the description, which only reports.
TEST_F(ActionInstanceTest, AppendingToAFullChunkAndTheActionCheck)
{
    std::vector<DRParameterCall_t*> parameters;
    // The calls X0 to X31 take the indexes 0 to 31. DEF is not among them, so setting it forces an
    // append at index 32, the 33rd parameter.
    for (int i = 0; i < 32; i++) {
        parameters.push_back(UnsignedCall(("X" + std::to_string(i)).c_str(), 1));
    }
    std::unique_ptr<ActionInstance> instance = MakeAction(parameters);
    instance->getParameter("DEF")->setUInt(4, 0);
    // Clearing the buffer here ties the messages checked below to getUpdatedInstance alone.
    IRResetErrorBuffer();
    IRTimelineEntry_t* copy = instance->getUpdatedInstance();
    ASSERT_EQ(copy->actionDef->actionCall->nrOfParameters, 33);
    EXPECT_STREQ(copy->actionDef->actionCall->parameter[32]->name, "DEF");
    EXPECT_EQ(copy->actionDef->actionCall->parameter[32]->value->unsignedValue, 4u);
    // Messages were written, yet the copy came back complete: the check does not hold back the
    // result.
    EXPECT_FALSE(IRBufferedMessages().empty());
    IRFreeTimelineEntry(copy);
}

TEST_F(ActionInstanceTest, ClonesHaveTheirOwnEntryDefinitionAndValues)
{
    std::unique_ptr<ActionInstance> instance = MakeAction({UnsignedCall("DEF", 9)});
    QUORValue* value = instance->getParameter("DEF");
    // The 2 is set on the value object only and the entry still says 9. The clone starts from the
    // entry, so it answers 9, and values set but not written back are lost to it.
    value->setUInt(2, 0);
    std::unique_ptr<quorng::TimelineEntryInstance> clone(instance->clone());
    EXPECT_NE(clone->getTimelineInstance(), instance->getTimelineInstance());
    EXPECT_NE(clone->getDefinition(), instance->getDefinition());
    EXPECT_EQ(clone->getDefinition()->getLabel(), "ACT");
    QUORValue* cloneValue = clone->getParameter("DEF");
    EXPECT_NE(cloneValue, value);
    EXPECT_EQ(cloneValue->getUInt(0), 9u);
}

}  // namespace
