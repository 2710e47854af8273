/*
 * Checks one parameter of an experiment and clears from its record the parts that fail. The steps
 * run from the action through type and default value, unit and limits to the resource; an unknown
 * action or a missing type ends the check early. A default value or pair of limits found invalid
 * is reported, freed and marked as absent, so later steps and readers of the record no longer meet
 * it. Raw and engineering limits share one routine, driven by a description of each side.
 */
#include "DRParameterChecks.h"

#include "ConfigReader.h"
#include "DRDataHandler.h"
#include "DRErrorHandler.h"
#include "DRRecordMemory.h"
#include "DRValueChecks.h"
#include "QUORStringUtils.h"

namespace {

// The Error followed by the parameter's context line.
void DRReportParameterError(const char *error, const char *experiment, const char *label)
{
    DRReportError(QUOR_ERROR, QUOR_TRACE_NONE, error);
    DRReportParameterContext(experiment, label);
}

// Clears pointer and flag together with the value, since the limit checks rely on hasDefault to
// decide whether defaultValue may be read.
void DRDropDefault(DRParameter_s *parameter)
{
    DRFreeParamValue(parameter->defaultValue);
    parameter->defaultValue = nullptr;
    parameter->hasDefault = 0;
}

// Limits are kept or dropped as a pair, even when only one of them is invalid. The double pointers
// let the record's own fields be cleared.
void DRDropLimits(DRParamValue_t **minimum, DRParamValue_t **maximum, int *hasLimits)
{
    DRFreeParamValue(*minimum);
    DRFreeParamValue(*maximum);
    *minimum = nullptr;
    *maximum = nullptr;
    *hasLimits = 0;
}

int DRIsStateParameter(const DRParameter_s *parameter)
{
    return parameter->stateParameter == DR_STATE_PARAM_YES;
}

// An action saves or loads the parameter as its state, or it is the experiment's dataflow
// state parameter.
int DRMayStayUntyped(const DRParameter_s *parameter, const char *experiment)
{
    const DRExperiment_t *record = DRGetExperimentL(experiment);
    if (record == nullptr) {
        return 0;
    }
    if (record->dataflowParameter != nullptr && QUORCompareLabels(record->dataflowParameter, parameter->label)) {
        return 1;
    }
    for (int i = 0; i < record->nrOfActions; i++) {
        const char *stateParameter = record->action[i]->stateParameter;
        // An empty label means that the action has no state parameter, so it is passed over before
        // the comparison.
        if (stateParameter[0] != '\0' && QUORCompareLabels(stateParameter, parameter->label)) {
            return 1;
        }
    }
    return 0;
}

// Gives an untyped parameter a string default for which no text is set here. The record owns the
// value, and DRDropDefault frees it if a later check rejects it.
void DRGiveEmptyDefault(DRParameter_s *parameter)
{
    DRParamValue_t *value = DRNewRecord<DRParamValue_t>();
    value->isString = 1;
    value->type = DR_VALUE_STRING;
    parameter->defaultValue = value;
    parameter->hasDefault = 1;
}

// The default must exist. An invalid one is dropped and the state parameter rules are skipped; a
// breach of those rules is only reported, and the default stays.
void DRCheckDefaultValue(DRParameter_s *parameter, const char *experiment, const char *label)
{
    if (!DRCheckParamValue(parameter->defaultValue, parameter, DR_VALUE_DEFAULT, 0, label, experiment, label, "",
                           "")) {
        DRDropDefault(parameter);
        return;
    }
    if (!DRIsStateParameter(parameter)) {
        return;
    }
    if (parameter->defaultValue->fixed) {
        DRReportParameterError("FIXED state param default value not allowed", experiment, label);
    }
    if (parameter->hasAction) {
        DRReportParameterError("Action not allowed on state parameter", experiment, label);
    }
}

// Answers 0 when nothing more of the parameter is checked.
int DRCheckTypeAndDefault(DRParameter_s *parameter, const char *experiment, const char *label)
{
    // One of the two types is enough. With a type given, a missing default is an error only for a
    // state parameter, and even then the answer is 1, so that unit and limits are still checked.
    if (parameter->rawType != DR_RAW_NOT_GIVEN || parameter->engType != DR_ENG_NOT_GIVEN) {
        if (!parameter->hasDefault) {
            if (DRIsStateParameter(parameter)) {
                DRReportParameterError("State parameter must have default value", experiment, label);
            }
            return 1;
        }
    } else {
        if (!DRMayStayUntyped(parameter, experiment)) {
            DRReportParameterError("No parameter type defined", experiment, label);
            return 0;
        }
        // An allowed untyped parameter becomes an engineering text from here on. The type is set
        // before the default is checked, because DRCheckDefaultValue passes the parameter along
        // with the value.
        parameter->engType = DR_ENG_TEXT;
        if (!parameter->hasDefault) {
            DRGiveEmptyDefault(parameter);
        }
    }
    DRCheckDefaultValue(parameter, experiment, label);
    return 1;
}

// Applies only to parameters without an engineering type that are not marked noCommandUse; the
// setting ALLOW_RAW_VAL_UNITS turns the check off altogether.
void DRCheckRawValueUnit(const DRParameter_s *parameter, const char *experiment, const char *label)
{
    if (!CRGetQUORBooleanSetting(ALLOW_RAW_VAL_UNITS) && parameter->hasUnit &&
        parameter->engType == DR_ENG_NOT_GIVEN && parameter->noCommandUse == 0) {
        DRReportParameterError("Unit not allowed on raw parameter value", experiment, label);
    }
}

// The limits of one side (raw or engineering) of a parameter.
struct DRLimitDefinition {
    int context;  // DR_VALUE_RAW_LIMIT or DR_VALUE_ENG_LIMIT
    // Points to the pointer in the parameter's record, so that DRDropLimits can clear it there.
    DRParamValue_t **minimum;
    DRParamValue_t **maximum;
    int *hasLimits;
    // Selects the number that DRValueNumber reads for comparisons. With DR_NUMBER_NONE neither the
    // order of the limits nor the default value is compared.
    DRNumberField_t field;
    int qualifier;  // the default value is compared when resolved so
    const char *notAllowed;  // the Error when the side has no type, else null
    const char *minAboveMax;
    const char *defaultOutside;
    const char *limitsInfo;
};

// Answers 0 after a finding and leaves the dropping to DRCheckLimitDefinition. A side without a
// suitable type is refused before its values are looked at.
int DRLimitsAreValid(DRParameter_s *parameter, const DRLimitDefinition *side, const char *experiment,
                     const char *label)
{
    if (side->notAllowed != nullptr) {
        DRReportParameterError(side->notAllowed, experiment, label);
        return 0;
    }
    // Both results are taken before either is tested, so a bad minimum does not hide a bad
    // maximum.
    const int minimumValid =
        DRCheckParamValue(*side->minimum, parameter, side->context, 0, label, experiment, label, "", "");
    const int maximumValid =
        DRCheckParamValue(*side->maximum, parameter, side->context, 0, label, experiment, label, "", "");
    if (!minimumValid || !maximumValid) {
        return 0;
    }
    // Equal limits are allowed: 5 and 5 pass, 6 and 5 are reported and dropped.
    if (side->field != DR_NUMBER_NONE &&
        DRValueNumber(*side->minimum, side->field) > DRValueNumber(*side->maximum, side->field)) {
        DRReportTwoParamValues(QUOR_ERROR, side->minAboveMax, *side->minimum, *side->maximum);
        DRReportParameterContext(experiment, label);
        return 0;
    }
    return 1;
}

void DRCheckLimitDefinition(DRParameter_s *parameter, const DRLimitDefinition *side, const char *experiment,
                            const char *label)
{
    // Comes before the type test, so notAllowed leads to an error only when limits were really
    // given.
    if (!*side->hasLimits) {
        return;
    }
    if (!DRLimitsAreValid(parameter, side, experiment, label)) {
        DRDropLimits(side->minimum, side->maximum, side->hasLimits);
        return;
    }
    const DRParamValue_t *value = parameter->defaultValue;
    // The default is compared on one side only, the one whose qualifier it carries; a raw default
    // is not held against engineering limits.
    if (!parameter->hasDefault || value->rawEng != side->qualifier || side->field == DR_NUMBER_NONE) {
        return;
    }
    const double number = DRValueNumber(value, side->field);
    // Both ends belong to the range. With limits 0 and 10 a default of 10 stays, while 11 is
    // reported and dropped; the limits themselves are kept.
    if (DRValueNumber(*side->minimum, side->field) <= number && number <= DRValueNumber(*side->maximum, side->field)) {
        return;
    }
    // The reports come before DRDropDefault, which frees the value they print.
    DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, side->defaultOutside, DRFormatParamValue(value));
    DRReportTwoParamValues(QUOR_INFO, side->limitsInfo, *side->minimum, *side->maximum);
    DRReportParameterContext(experiment, label);
    DRDropDefault(parameter);
}

// Null means that raw limits are allowed for the type; otherwise the text becomes the error of the
// raw side.
const char *DRRawLimitsRefusal(int rawType)
{
    switch (rawType) {
    case DR_RAW_NOT_GIVEN:
        return "Raw limits not allowed on engineering type";
    case DR_RAW_OCTET:
        return "Raw limits not allowed on raw OCTET type";
    case DR_RAW_STRING:
        return "Raw limits not allowed on raw STRING type";
    default:
        return nullptr;
    }
}

// Describes each side with pointers into the parameter's record and checks raw before engineering.
// The descriptions live only for this call. An untyped parameter has already been given its text
// type by DRCheckTypeAndDefault, so it counts as an engineering one here.
void DRCheckLimits(DRParameter_s *parameter, const char *experiment, const char *label)
{
    const DRLimitDefinition raw = {DR_VALUE_RAW_LIMIT,
                                   &parameter->rawMin,
                                   &parameter->rawMax,
                                   &parameter->hasRawLimits,
                                   DRRawNumberField(parameter->rawType),
                                   DR_QUALIFIER_RAW,
                                   DRRawLimitsRefusal(parameter->rawType),
                                   "Raw limit min %s greater than max %s",
                                   "Default raw value %s out of limits",
                                   "Raw limits minimum %s maximum %s"};
    DRCheckLimitDefinition(parameter, &raw, experiment, label);
    const DRLimitDefinition eng = {DR_VALUE_ENG_LIMIT,
                                   &parameter->engMin,
                                   &parameter->engMax,
                                   &parameter->hasEngLimits,
                                   DREngNumberField(parameter->engType),
                                   DR_QUALIFIER_ENG,
                                   parameter->engType == DR_ENG_NOT_GIVEN ? "Engineering limits not allowed on raw type"
                                                                          : nullptr,
                                   "Eng limit min %s greater than max %s",
                                   "Default engineering value %s out of limits",
                                   "Engineering limits minimum %s maximum %s"};
    DRCheckLimitDefinition(parameter, &eng, experiment, label);
}

}  // namespace

void DRReportParameterContext(const char *experiment, const char *label)
{
    DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "In parameter %s in exp %s", label, experiment);
}

// The parameter may be changed: its type filled in, its default added or dropped, its limits
// dropped. Type and default must come first, as the unit and limit checks read the type set there
// and the limit check reads the default that survived.
void DRCheckParameter(DRParameter_s *parameter, const char *experiment, const char *label)
{
    if (parameter->hasAction && DRGetActionL(experiment, parameter->action) == nullptr) {
        DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Invalid parameter action %s", parameter->action);
        DRReportParameterContext(experiment, label);
        return;
    }
    if (!DRCheckTypeAndDefault(parameter, experiment, label)) {
        return;
    }
    DRCheckRawValueUnit(parameter, experiment, label);
    DRCheckLimits(parameter, experiment, label);
    DRCheckParameterResource(parameter, experiment, label);
}
