/*
 * Holds the value definitions of one parameter against its raw and engineering type and corrects
 * the record in place. DRCheckParameterValues either drops the whole list, when neither type can
 * have values, or sends each definition through the checks of its number, its text and its
 * actions. Numbers and texts that pass are gathered in one DRValueLists handed down the calls, and
 * are tested for repeats after the loop, so a dropped one does not count as a repeat. A definition
 * that loses its number or text stays in the list.
 */
#include "DRParameterValueChecks.h"

#include <cstdio>

#include "DRActionCallHelpers.h"
#include "DRActionReferenceChecks.h"
#include "DRDataHandler.h"
#include "DRErrorHandler.h"
#include "DRLabelChecks.h"
#include "DRParameterChecks.h"
#include "DRRecordMemory.h"
#include "DRUpdateChecks.h"

namespace {

// Room for a 32-bit number printed in decimal.
enum { DR_NUMBER_TEXT_SIZE = 16 };

// The numbers and texts of the value definitions, for the repeat tests.
struct DRValueLists {
    // Numbers are kept as decimal text, so that they go through the same repeat test as the texts.
    char *numbers;
    int nrOfNumbers;
    char *texts;
    int nrOfTexts;
};

// Reports the error, then an explanation unless info is null, then the parameter it belongs to.
void DRReportValueFault(const char *error, const char *info, const char *experiment, const char *label)
{
    DRReportError(QUOR_ERROR, QUOR_TRACE_NONE, error);
    if (info != nullptr) {
        DRReportError(QUOR_INFO, QUOR_TRACE_NONE, info);
    }
    DRReportParameterContext(experiment, label);
}

// As DRReportValueFault, for a format with one %d.
void DRReportNumberFault(const char *format, int number, const char *info, const char *experiment,
                         const char *label)
{
    DRReportErrorInt(QUOR_ERROR, QUOR_TRACE_NONE, format, number);
    if (info != nullptr) {
        DRReportError(QUOR_INFO, QUOR_TRACE_NONE, info);
    }
    DRReportParameterContext(experiment, label);
}

// Decides both whether a parameter may have values at all and whether a single definition may have
// a number.
int DRHasValueRawType(const DRParameter_s *parameter)
{
    const int raw = parameter->rawType;
    return raw == DR_RAW_BOOL || raw == DR_RAW_ENUM || raw == DR_RAW_UINT || raw == DR_RAW_INT;
}

void DRPrintLimitNumber(char *text, size_t size, int isSigned, unsigned int number)
{
    // With %d the bit pattern prints as a signed number: 4294967295 becomes -1. The longest
    // result, -2147483648, has 11 characters and fits the 16 bytes.
    snprintf(text, size, isSigned ? "%d" : "%u", number);
}

// A number outside the raw limits is reported and kept.
void DRCheckNumberLimits(const DRParameter_s *parameter, const DRParamValueDef_t *definition, const char *label)
{
    // Only INT compares as signed, using the limits' intValue; the other types use unsignedValue.
    // For INT a stored 4294967291 is -5, which lies below a minimum of -3. A number equal to a
    // limit is accepted. Both limits must be present, which the caller ensures by testing
    // hasRawLimits.
    const int isSigned = parameter->rawType == DR_RAW_INT;
    const int below = isSigned ? static_cast<int>(definition->number) < parameter->rawMin->intValue
                               : definition->number < parameter->rawMin->unsignedValue;
    const int above = isSigned ? static_cast<int>(definition->number) > parameter->rawMax->intValue
                               : definition->number > parameter->rawMax->unsignedValue;
    if (!below && !above) {
        return;
    }
    char number[DR_NUMBER_TEXT_SIZE];
    char minimum[DR_NUMBER_TEXT_SIZE];
    char maximum[DR_NUMBER_TEXT_SIZE];
    DRPrintLimitNumber(number, sizeof(number), isSigned, definition->number);
    DRPrintLimitNumber(minimum, sizeof(minimum), isSigned,
                       isSigned ? static_cast<unsigned int>(parameter->rawMin->intValue) : parameter->rawMin->unsignedValue);
    DRPrintLimitNumber(maximum, sizeof(maximum), isSigned,
                       isSigned ? static_cast<unsigned int>(parameter->rawMax->intValue) : parameter->rawMax->unsignedValue);
    DRReportErrorString2(QUOR_ERROR, QUOR_TRACE_NONE, "Par raw value %s for par %s out of limits", number, label);
    DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "Raw limits minimum %s maximum %s", minimum, maximum);
}

// The number of a definition of a parameter with a BOOL, ENUM, UINT or INT raw type.
void DRCheckRawNumber(const DRParameter_s *parameter, DRParamValueDef_t *definition, const char *experiment,
                      const char *label, DRValueLists *lists)
{
    const int number = static_cast<int>(definition->number);
    // The unsigned comparison also catches negative numbers, as -1 is stored as 4294967295.
    if (parameter->rawType == DR_RAW_BOOL && definition->number > 1) {
        DRReportNumberFault("Invalid BOOL value %d, expected 0|1", number, nullptr, experiment, label);
        definition->hasNumber = 0;
        return;
    }
    // The flag is needed here: the stored bits of -1 are those of a valid large unsigned number.
    if ((parameter->rawType == DR_RAW_ENUM || parameter->rawType == DR_RAW_UINT) && definition->isNegative) {
        DRReportNumberFault("Invalid ENUM|UINT value %d, less than 0", number, nullptr, experiment, label);
        // Clearing the flag drops the number, and the return keeps it out of the repeat test.
        definition->hasNumber = 0;
        return;
    }
    if (parameter->hasRawLimits) {
        DRCheckNumberLimits(parameter, definition, label);
    }
    char text[DR_NUMBER_TEXT_SIZE];
    // Large unsigned numbers print as negative here, 4000000000 as -294967296. That does no harm
    // to the repeat test, since different 32-bit numbers still give different texts.
    snprintf(text, sizeof(text), "%d", number);
    DRAppendLabelEntry(&lists->numbers, &lists->nrOfNumbers, text);
}

void DRDropText(DRParamValueDef_t *definition)
{
    DRFreeText(&definition->text);
    definition->hasText = 0;
}

// Clears pointer and flag together, so that the record does not refer to the freed update.
void DRDropUpdate(DRUpdate_t **update, int *hasUpdate)
{
    DRFreeUpdate(*update);
    *update = nullptr;
    *hasUpdate = 0;
}

// The updates and the run action of a value; state parameters may have none of them.
void DRCheckValueActions(DRParameter_s *parameter, DRParamValueDef_t *definition, const char *experiment,
                         const char *label)
{
    // For a state parameter each action found is reported and removed; for others it is checked in
    // place.
    const int isState = parameter->stateParameter == DR_STATE_PARAM_YES;
    if (definition->hasUAS && isState) {
        DRReportValueFault("UAS change not allowed on state par value", nullptr, experiment, label);
        DRDropUpdate(&definition->uas, &definition->hasUAS);
    } else if (definition->hasUAS) {
        // The check takes a list of updates, so the single update is passed as a list of one.
        DRCheckUpdateChange(1, &definition->uas, nullptr, DR_UPDATES_OF_VALUE_AT_START, experiment, label);
    }
    if (definition->hasUWR && isState) {
        DRReportValueFault("UWR change not allowed on state par value", nullptr, experiment, label);
        DRDropUpdate(&definition->uwr, &definition->hasUWR);
    } else if (definition->hasUWR) {
        DRCheckUpdateChange(1, &definition->uwr, nullptr, DR_UPDATES_OF_VALUE_WHEN_READY, experiment, label);
    }
    if (definition->hasRun && isState) {
        DRReportValueFault("Run action not allowed on state par value", nullptr, experiment, label);
        DRFreeActionCall(definition->run);
        definition->run = nullptr;
        definition->hasRun = 0;
    } else if (definition->hasRun) {
        DRCheckActionCall(definition->run, DR_REFERENCE_PARAM_VALUE_RUN, experiment, label, "");
    }
}

void DRCheckValueDefinition(DRParameter_s *parameter, DRParamValueDef_t *definition, const char *experiment,
                            const char *label, DRValueLists *lists)
{
    // A TEXT parameter can get here with a raw type that allows no numbers; it then loses the
    // number but may keep the text.
    if (definition->hasNumber && !DRHasValueRawType(parameter)) {
        DRReportNumberFault("Parameter raw value %d not allowed", static_cast<int>(definition->number),
                            "Only allowed for BOOL|ENUM|UINT|INT types", experiment, label);
        definition->hasNumber = 0;
    } else if (definition->hasNumber) {
        DRCheckRawNumber(parameter, definition, experiment, label, lists);
    }
    if (definition->hasText && parameter->engType == DR_ENG_TEXT) {
        DRAppendLabelEntry(&lists->texts, &lists->nrOfTexts, definition->text);
    } else if (definition->hasText) {
        DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Parameter eng value %s not allowed", definition->text);
        DRReportError(QUOR_INFO, QUOR_TRACE_NONE, "Only allowed for engineering TEXT type");
        DRReportParameterContext(experiment, label);
        DRDropText(definition);
    }
    // Runs even when the number or text was dropped, so that faults in the actions are reported as
    // well.
    DRCheckValueActions(parameter, definition, experiment, label);
}

}  // namespace

void DRCheckParameterValues(DRParameter_s *parameter, const char *experiment, const char *label)
{
    if (parameter->nrOfValues == 0) {
        return;
    }
    if (!DRHasValueRawType(parameter) && parameter->engType != DR_ENG_TEXT) {
        DRReportValueFault("No parameter values allowed", "Only for BOOL|ENUM|UINT|INT and TEXT types", experiment,
                           label);
        // Neither a number nor a text could be used, so the definitions go as a whole, with their
        // updates and run calls.
        DRFreeList(&parameter->value, &parameter->nrOfValues, DRFreeParamValueDef);
        return;
    }
    DRValueLists lists = {nullptr, 0, nullptr, 0};
    for (int i = 0; i < parameter->nrOfValues; i++) {
        DRCheckValueDefinition(parameter, parameter->value[i], experiment, label, &lists);
    }
    // The repeat tests need the complete lists, so they wait until every definition has been
    // checked.
    DRCheckLabelReoccurance(lists.numbers, lists.nrOfNumbers, DR_LABELS_RAW_VALUES, experiment, label);
    DRCheckLabelReoccurance(lists.texts, lists.nrOfTexts, DR_LABELS_TEXT_VALUES, experiment, label);
    DRFreeLabelEntries(&lists.numbers, &lists.nrOfNumbers);
    DRFreeLabelEntries(&lists.texts, &lists.nrOfTexts);
}
