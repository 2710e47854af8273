/*
 * Compares written values and whole parameter definitions, answering 1 for the same and 0 for
 * different. A value comparison matches the types first, so that the content can be compared by
 * the type of the first value alone, and then the remaining marks and the unit. A definition
 * comparison looks up both parameters and sends their defaults and limits through the value
 * comparison. The two experiment names travel along on the whole path, because a value may name a
 * parameter that has to be found in its own experiment.
 */
#include "DRSameValueChecks.h"

#include <string>

#include "QUORStringUtils.h"

namespace {

// The whole text of a value: a long string is kept whole apart from its cut text.
const char *DRWholeText(const DRParamValue_t *value)
{
    // Both the mark and the pointer are tested, so a value marked as long but without a long text
    // falls back to its cut text.
    return value->hasLongText && value->longText != nullptr ? value->longText : value->text;
}

// Drops spaces only; tabs and other characters stay. "0A 1B" and "0A1B" both become "0A1B", so the
// grouping of an octet string does not matter.
std::string DRWithoutBlanks(const char *text)
{
    std::string kept;
    for (const char *c = text; *c != '\0'; c++) {
        if (*c != ' ') {
            kept += *c;
        }
    }
    return kept;
}

// The label of the parameter a value names, or the value's text when it names none.
const char *DRNamedParameterLabel(const DRParamValue_t *value, const char *experiment)
{
    const DRParameter_s *parameter = DRGetParameterL(experiment, value->text, nullptr);
    return parameter != nullptr ? parameter->label : value->text;
}

int DRSameContent(const DRParamValue_t *value1, const DRParamValue_t *value2, const char *experiment1,
                  const char *experiment2)
{
    // Looks at the type of the first value only, so the caller must have made sure that both types
    // are equal.
    switch (value1->type) {
    case DR_VALUE_BOOLEAN:
    case DR_VALUE_ENUMERATION:
    case DR_VALUE_UNSIGNED:
        return value1->unsignedValue == value2->unsignedValue;
    case DR_VALUE_INTEGER:
        return value1->intValue == value2->intValue;
    case DR_VALUE_REAL:
    case DR_VALUE_DATE:
    case DR_VALUE_TIME:
        // The comparison is exact, without a tolerance.
        return value1->realValue == value2->realValue;
    case DR_VALUE_OCTET_STRING:
        // The temporary strings live until the whole call is done, so the pointers from c_str()
        // stay valid during the comparison.
        return QUORCompareLabels(DRWithoutBlanks(DRWholeText(value1)).c_str(),
                                 DRWithoutBlanks(DRWholeText(value2)).c_str());
    case DR_VALUE_FROM_PARAMETER:
        // Compares the labels of the named parameters, not their definitions: two experiments may
        // define the same label differently and the values still count as the same.
        return QUORCompareLabels(DRNamedParameterLabel(value1, experiment1), DRNamedParameterLabel(value2, experiment2));
    default:
        return QUORCompareLabels(DRWholeText(value1), DRWholeText(value2));
    }
}

// Both or neither are given, and two given values are the same.
int DRSameOptionalValue(const DRParamValue_t *value1, const DRParamValue_t *value2, const char *experiment1,
                        const char *experiment2)
{
    if (value1 == nullptr || value2 == nullptr) {
        // At least one pointer is null here, so they are equal only when both are null.
        return value1 == value2;
    }
    return DRCheckIfSameValue(value1, value2, experiment1, experiment2);
}

int DRSameLimits(int has1, const DRParamValue_t *minimum1, const DRParamValue_t *maximum1, int has2,
                 const DRParamValue_t *minimum2, const DRParamValue_t *maximum2, const char *experiment1,
                 const char *experiment2)
{
    // When either side has no limits, its minimum and maximum are not looked at. When both have
    // them, a missing minimum on one side alone still makes a difference.
    if (!has1 || !has2) {
        return has1 == has2;
    }
    return DRSameOptionalValue(minimum1, minimum2, experiment1, experiment2) &&
           DRSameOptionalValue(maximum1, maximum2, experiment1, experiment2);
}

int DRSameValueDefinition(const DRParamValueDef_t *definition1, const DRParamValueDef_t *definition2)
{
    // Once the marks are known to be equal, the tests below need to ask only the first definition.
    if (definition1->hasNumber != definition2->hasNumber || definition1->hasText != definition2->hasText) {
        return 0;
    }
    // The sign is held apart from the number, so equal numbers with different signs are different
    // values.
    if (definition1->hasNumber &&
        (definition1->number != definition2->number || definition1->isNegative != definition2->isNegative)) {
        return 0;
    }
    return !definition1->hasText || QUORCompareLabels(definition1->text, definition2->text);
}

int DRSameValueDefinitions(const DRParameter_s *parameter1, const DRParameter_s *parameter2)
{
    if (parameter1->nrOfValues != parameter2->nrOfValues) {
        return 0;
    }
    // Definitions are compared position by position: the same ones in another order count as
    // different. The equal counts tested above keep the index valid for both lists.
    for (int i = 0; i < parameter1->nrOfValues; i++) {
        if (!DRSameValueDefinition(parameter1->value[i], parameter2->value[i])) {
            return 0;
        }
    }
    return 1;
}

int DRSameUnit(const DRParameter_s *parameter1, const DRParameter_s *parameter2)
{
    if (!parameter1->hasUnit || !parameter2->hasUnit) {
        return parameter1->hasUnit == parameter2->hasUnit;
    }
    return QUORCompareLabels(parameter1->unit, parameter2->unit);
}

}  // namespace

// Units are compared as labels and not converted, so 60 seconds and 1 minute are different values.
// Neither value may be null; DRSameOptionalValue handles null before it calls this.
int DRCheckIfSameValue(const DRParamValue_t *value1, const DRParamValue_t *value2, const char *experiment1,
                       const char *experiment2)
{
    if (value1->type != value2->type || !DRSameContent(value1, value2, experiment1, experiment2)) {
        return 0;
    }
    if (value1->rawEng != value2->rawEng || value1->hasUnit != value2->hasUnit || value1->fixed != value2->fixed) {
        return 0;
    }
    return !value1->hasUnit || QUORCompareLabels(value1->unit, value2->unit);
}

int DRIsSameParameterDefinition(const char *experiment1, const char *parameter1, const char *experiment2,
                                const char *parameter2)
{
    const DRParameter_s *first = DRGetParameterL(experiment1, parameter1, nullptr);
    const DRParameter_s *second = DRGetParameterL(experiment2, parameter2, nullptr);
    // A parameter that is not found is the same as nothing, not even as another missing one.
    if (first == nullptr || second == nullptr) {
        return 0;
    }
    if (first->rawType != second->rawType || first->engType != second->engType || !DRSameUnit(first, second)) {
        return 0;
    }
    // The default values are compared only when both parameters have one; two marked defaults that
    // are both null count as the same.
    if (first->hasDefault != second->hasDefault ||
        (first->hasDefault && !DRSameOptionalValue(first->defaultValue, second->defaultValue, experiment1, experiment2))) {
        return 0;
    }
    return DRSameLimits(first->hasRawLimits, first->rawMin, first->rawMax, second->hasRawLimits, second->rawMin,
                        second->rawMax, experiment1, experiment2) &&
           DRSameLimits(first->hasEngLimits, first->engMin, first->engMax, second->hasEngLimits, second->engMin,
                        second->engMax, experiment1, experiment2) &&
           DRSameValueDefinitions(first, second);
}
