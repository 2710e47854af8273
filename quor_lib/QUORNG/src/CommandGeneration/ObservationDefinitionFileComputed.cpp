// The computed parameters of observation definitions: groups of four items (result, operator,
// first and second operand) after "ComputedParameters:", on one line or on lines continued by a
// trailing backslash.
#include <algorithm>
#include <vector>

#include "DRDataHandler.h"
#include "ObservationDefinitionFile.h"
#include "QUORStringUtils.h"
#include "Utils.h"

namespace quorng {

namespace {

const size_t ITEMS_PER_GROUP = 4;

// The operator value of an operator name (letter case ignored), else -1.
int operatorOf(const std::string& item, int& isOperator)
{
    int value = -1;
    isOperator = DRCheckEnumeration(item.c_str(), DR_ENUM_OPERATOR, &value);
    return value;
}

void setOperand(const std::string& item, char* label, size_t size, int& isNumber, double& value)
{
    QUORStringCopy(label, size, item.c_str());
    double number = 0.0;
    // An operand that reads as a number gets its value here; any other is kept as a parameter name
    // with the value 0.0, and checkComputedParams later looks for that parameter.
    isNumber = QUORCheckIfReal(item.c_str(), &number) ? 1 : 0;
    value = isNumber ? number : 0.0;
}

// Expects four items, each shorter than DR_LABEL_LENGTH; storeComputedParameters sees to both. A
// result that is itself an operator name is only flagged here and reported by checkComputedParams
// when the observation is finalised.
DRComputedParam_t computedParameterOf(const std::string* items)
{
    DRComputedParam_t parameter = {};
    QUORStringCopy(parameter.result, sizeof(parameter.result), items[0].c_str());
    parameter.resultOperator = operatorOf(items[0], parameter.resultIsOperator);
    int isOperator = 0;
    parameter.operator_ = operatorOf(items[1], isOperator);
    setOperand(items[2], parameter.operand1, sizeof(parameter.operand1), parameter.operand1IsNumber,
               parameter.operand1Value);
    setOperand(items[3], parameter.operand2, sizeof(parameter.operand2), parameter.operand2IsNumber,
               parameter.operand2Value);
    return parameter;
}

void countMessage(std::ostringstream& message, size_t remaining)
{
    // A count of 0 stands for no items at all, since a full multiple of four is not reported: an
    // empty text gives "Found 0 items", six items give "Found 2 remaining items".
    message << "Error during parsing of ComputeParameters: expected 4 items per computed parameter" << "\n"
            << "Found " << remaining << (remaining == 0 ? " items" : " remaining items");
}

}  // namespace

// Every line is cut at "#" and trimmed, the keyword line too. An empty keyword line ends the
// keyword at once; inside a continued block empty lines are skipped.
void ObservationDefinitionFile::processComputedParamsKeyword()
{
    if (!checkHasObservation("ComputedParameters:")) {
        return;
    }
    std::string line;
    if (!Utils::safeGetline(inputStream, line)) {
        std::ostringstream message;
        countMessage(message, 0);
        reportError(message);
        markEndOfBlock();
        return;
    }
    std::string gathered;
    bool continued = false;
    for (;;) {
        line = withoutComment(Utils::trim(line, WHITE_SPACE));
        if (!line.empty()) {
            if (!endsWithBackslash(line)) {
                gathered += line;
                break;
            }
            // The blank stands in for the backslash and line break, so the last item of this line
            // and the first of the next stay two items.
            gathered += line.substr(0, line.size() - 1) + " ";
        } else if (!continued) {
            break;
        }
        // When no further block line can be read, what was gathered so far is still stored below.
        if (!readBlockLine(line)) {
            break;
        }
        continued = true;
    }
    markEndOfBlock();
    storeComputedParameters(gathered);
}

void ObservationDefinitionFile::storeComputedParameters(const std::string& text)
{
    std::vector<std::string> items;
    Utils::splitString(text, items, " \t\n\r\v\f");
    // The error does not stop the storing: of six items the first four still form a computed
    // parameter and the last two are left out.
    if (items.empty() || items.size() % ITEMS_PER_GROUP != 0) {
        std::ostringstream message;
        countMessage(message, items.size() % ITEMS_PER_GROUP);
        reportError(message);
    }
    for (size_t group = 0; group + ITEMS_PER_GROUP <= items.size(); group += ITEMS_PER_GROUP) {
        const std::string* groupItems = &items[group];
        // An item must stay below the limit to leave room for the terminating zero in the fixed
        // label arrays. An overlong one costs only its own group; the groups after it are still
        // stored.
        const std::string* tooLong = std::find_if(groupItems, groupItems + ITEMS_PER_GROUP, [](const std::string& item) {
            return item.size() >= DR_LABEL_LENGTH;
        });
        if (tooLong != groupItems + ITEMS_PER_GROUP) {
            std::ostringstream message;
            message << "Computed parameter item longer than 39 characters: " << *tooLong;
            reportError(message);
            continue;
        }
        observation->addComputedParameter(computedParameterOf(groupItems));
    }
}

}  // namespace quorng
