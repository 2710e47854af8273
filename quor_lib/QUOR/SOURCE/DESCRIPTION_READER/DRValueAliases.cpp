// The completion of parameter values from the value aliases of their parameters: an alias
// gives its text to the value definition of its number, which makes the parameter an
// engineering TEXT parameter.
#include <cstdio>

#include "DRDataChecker.h"
#include "DRDataHandler.h"
#include "DRErrorHandler.h"
#include "DRKeywordProcessing.h"
#include "DRParameterChecks.h"
#include "DRValueChecks.h"
#include "QUORStringUtils.h"

namespace {

// Room for a 32-bit number in any radix.
enum { DR_ALIAS_NUMBER_TEXT_SIZE = 16 };

// The alias's number as it was written: negative in decimal, else in its radix.
void DRFormatAliasNumber(const DRValueAlias_t *alias, char *text, size_t size)
{
    // The number is kept as an unsigned 32-bit pattern, so the cast brings back the sign:
    // 0xFFFFFFFF with isNegative set prints as -1. A negative number ignores its radix.
    if (alias->isNegative) {
        snprintf(text, size, "%d", static_cast<int>(alias->number));
    } else if (alias->radix == DR_RADIX_OCTAL) {
        snprintf(text, size, "0%o", alias->number);
    } else if (alias->radix == DR_RADIX_HEX) {
        snprintf(text, size, "0x%x", alias->number);
    } else {
        snprintf(text, size, "%u", alias->number);
    }
}

// Number and sign must both agree, because -1 and 4294967295 share one bit pattern and differ only
// in isNegative. The first match is returned as the parameter's own definition, which DRApplyAlias
// then changes in place; nullptr means no definition has this number.
DRParamValueDef_t *DRFindNumberedValue(const DRParameter_s *parameter, const DRValueAlias_t *alias)
{
    for (int i = 0; i < parameter->nrOfValues; i++) {
        DRParamValueDef_t *definition = parameter->value[i];
        if (definition->hasNumber && definition->number == alias->number &&
            definition->isNegative == alias->isNegative) {
            return definition;
        }
    }
    return nullptr;
}

void DRApplyAlias(DRParameter_s *parameter, const DRValueAlias_t *alias, const char *experiment)
{
    char number[DR_ALIAS_NUMBER_TEXT_SIZE];
    DRFormatAliasNumber(alias, number, sizeof(number));
    DRParamValueDef_t *definition = DRFindNumberedValue(parameter, alias);
    if (definition == nullptr) {
        DRReportErrorString2(QUOR_ERROR, QUOR_TRACE_NONE, "Undefined raw value %s for alias label %s", number,
                             alias->text);
        DRReportParameterContext(experiment, parameter->label);
        return;
    }
    // The text that is already there wins, whether it was written with the definition or came from
    // an earlier alias of the same number. The later alias changes nothing.
    if (definition->hasText) {
        DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Can not define alias label %s", alias->text);
        DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "Eng value %s already defined for value %s", definition->text,
                             number);
        DRReportParameterContext(experiment, parameter->label);
        return;
    }
    definition->text = DRDuplicateText(alias->text);
    definition->hasText = 1;
    definition->textFromAlias = 1;
    // An engineering type that was given is kept, even when it is not TEXT.
    if (parameter->engType == DR_ENG_NOT_GIVEN) {
        parameter->engType = DR_ENG_TEXT;
    }
    // With both a raw and an engineering type, DRDecideRawEng refuses a default that has neither
    // qualifier nor unit. Marking it RAW keeps such a default readable after the alias has added
    // the TEXT type.
    if (parameter->hasDefault && parameter->defaultValue->rawEng == DR_QUALIFIER_NONE) {
        parameter->defaultValue->rawEng = DR_QUALIFIER_RAW;
    }
}

}  // namespace

// Has to run before the values of these parameters are checked: DRDecideRawEng reads the
// engineering type and the default's qualifier that are set here.
void DRCheckParamValueAliases(void)
{
    for (int e = 0; e < DRNrOfExperiments; e++) {
        const DRExperiment_t *experiment = DRExperiment[e];
        for (int p = 0; p < experiment->nrOfParameters; p++) {
            DRParameter_s *parameter = experiment->parameter[p];
            for (int a = 0; a < parameter->nrOfValueAliases; a++) {
                DRApplyAlias(parameter, parameter->valueAlias[a], experiment->label);
            }
        }
    }
}
