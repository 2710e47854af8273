/*
 * Small observation files, each ending in one ComputedParameters entry, go through the definition
 * reader, and the messages and parsed steps are compared with a table. Every case clears the
 * definitions, writes its own file behind a common header and reads it. The steps of the filed
 * observation are then turned into text, so that a whole list can be compared at once.
 */
#include "DefinitionFileTestSupport.h"
#include "ObservationDefinitionFile.h"

using quorng::ObservationDefinition;

namespace {

typedef std::vector<std::string> Texts;

// result(isOperator,operator) operator operand1(isNumber,value) operand2(isNumber,value)
std::string ParameterText(const DRComputedParam_t& parameter)
{
    // The two flags stream as 0 or 1 and the values in default number format, so the operand 1.5e3
    // appears as 1500.
    std::ostringstream text;
    text << parameter.result << "(" << parameter.resultIsOperator << "," << parameter.resultOperator << ") "
         << parameter.operator_ << " " << parameter.operand1 << "(" << parameter.operand1IsNumber << ","
         << parameter.operand1Value << ") " << parameter.operand2 << "(" << parameter.operand2IsNumber << ","
         << parameter.operand2Value << ")";
    return text.str();
}

const std::string COUNT_ERROR = "Error during parsing of ComputeParameters: expected 4 items per computed parameter\n";

class ObservationComputedParametersTest : public DefinitionFileTest {
};

TEST_F(ObservationComputedParametersTest, GroupsOfFourItems)
{
    // The -1 shows that the result item is no operator. "add" gives operator 0 and "MUL" gives 2,
    // so both spellings of case are accepted.
    const std::string first = "A(0,-1) 0 B(0,0) 1.5e3(1,1500)";
    const std::string second = "C(0,-1) 2 D(0,0) E(0,0)";
    struct Case {
        std::string lines;
        Texts messages;
        Texts parameters;
    };
    // Items are taken in groups of four. "A add B 1.5e3 C MUL" has six, so the first step is kept
    // and 2 remaining items are reported. A trailing backslash continues the entry across blank
    // and comment lines.
    const std::vector<Case> cases = {
        {"ComputedParameters: A add B 1.5e3 C MUL D E\n", {}, {first, second}},
        {"ComputedParameters: A add B 1.5e3 \\  \n\n  # comment only\n   C MUL D E # the end\nVersion: 1\n", {},
         {first, second}},
        {"ComputedParameters:\nA add B 1.5e3\n", {COUNT_ERROR + "Found 0 items", "Invalid keyword found"}, {}},
        {"ComputedParameters: A add B 1.5e3 C MUL\n", {COUNT_ERROR + "Found 2 remaining items"}, {first}},
        {"ComputedParameters: A add B 1.5e3 # C MUL D E\n", {}, {first}},
        // Item 1 an operator, item 2 none: the operator field stays -1.
        {"ComputedParameters: sub X 2 Y\n",
         {"Observation OBS: First item of the first computed parameter may not be an operator"},
         {"sub(1,1) -1 2(1,2) Y(0,0)"}},
        {"ComputedParameters: " + std::string(40, 'L') + " ADD B C A add B 1.5e3\n",
         {"Computed parameter item longer than 39 characters: " + std::string(40, 'L')}, {first}},
        {"ComputedParameters: A add B 1.5e3 \\\n", {}, {first}},
        {"ComputedParameters:", {COUNT_ERROR + "Found 0 items"}, {}},
    };
    int number = 0;
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.lines);
        // A second OBS in EXP would be refused as a duplicate, so the definitions of the previous
        // case have to go first.
        CGResetDefinitions();
        const std::string name = "computed" + std::to_string(number++) + ".def";
        // The parameters that the operands name: the observation's check at hand-over finds them.
        Texts messages = ReadText(name, ObservationFile("ObservationName: OBS\nExperiment: EXP\n"
                                                        "Parameters: A = 0 \\\n B = 0 \\\n C = 0 \\\n D = 0 \\\n"
                                                        " E = 0 \\\n Y = 0\n" +
                                                        entry.lines));
        // Without ": A add" in a message, find gives npos and substr keeps the whole text.
        for (std::string& message : messages) {
            message = message.substr(0, message.find(": A add"));  // the invalid line and its keyword list
        }
        EXPECT_EQ(messages, entry.messages);
        ObservationDefinition* observation = Observation("EXP", "OBS");
        // The observation is filed even when its computed parameters were refused.
        ASSERT_NE(observation, nullptr);
        Texts parameters;
        for (const DRComputedParam_t& parameter : observation->getComputedParams()) {
            parameters.push_back(ParameterText(parameter));
        }
        EXPECT_EQ(parameters, entry.parameters);
    }
}

}  // namespace
