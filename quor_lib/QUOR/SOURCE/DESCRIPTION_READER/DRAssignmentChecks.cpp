/*
 * Decides whether a source parameter may be assigned to a target parameter, and by which factor
 * the source's numbers reach the target's unit. The tests run from cheap to detailed: the written
 * value, the identity of the two parameters, types, units, limits and finally value definitions.
 * The first refusal reports its error and ends the chain, so later tests can rely on the earlier
 * ones. The unit test must come before the limit test because it sets the factor by which the
 * source limits are scaled. The factor reaches the caller through the value, and only when the
 * assignment was not refused.
 */
#include "DRAssignmentChecks.h"

#include "ConfigReader.h"
#include "DRActionCallHelpers.h"
#include "DRDataHandler.h"
#include "DRErrorHandler.h"
#include "DRValueChecks.h"
#include "QUORStringUtils.h"
#include "QUORUnitUtils.h"

namespace {

const char DR_INCOMPATIBLE_UNITS[] = "Assignment has incompatible units";
const char DR_INCOMPATIBLE_VALUES[] = "Assignment has incompatible parameter values";

int DRSetting(int setting)
{
    return CRGetQUORBooleanSetting(setting);
}

// Returning 0 lets a check report and fail in one return statement. Details must be reported after
// this call, so that the Info follows the error it explains.
int DRRefuse(const char *error)
{
    DRReportError(QUOR_ERROR, QUOR_TRACE_NONE, error);
    return 0;
}

void DRReportInfoString(const char *format, const char *text)
{
    DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, format, text);
}

void DRReportInfoNumber(const char *format, unsigned int number)
{
    DRReportErrorInt(QUOR_INFO, QUOR_TRACE_NONE, format, static_cast<int32_t>(number));
}

// The value must be a bare label: no qualifier and no unit.
int DRCheckBareValue(const DRParamValue_t *value)
{
    if (value->rawEng == DR_QUALIFIER_RAW) {
        return DRRefuse("RAW not allowed in parameter assignment");
    }
    if (value->rawEng == DR_QUALIFIER_ENG) {
        return DRRefuse("ENG not allowed in parameter assignment");
    }
    if (value->hasUnit) {
        return DRRefuse("Unit not allowed in parameter assignment");
    }
    return 1;
}

// The types must be identical; there is no widening, so a DR_RAW_UINT source is refused for a
// DR_RAW_INT target. The enumeration only selects the names shown in the Info. Because the types
// are equal afterwards, the limit check can pick its number field from the target alone and use it
// for both sides.
int DRCheckSameType(int enumeration, int targetType, int sourceType, const char *error)
{
    if (targetType == sourceType) {
        return 1;
    }
    DRRefuse(error);
    DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "Assigning type %s to type %s",
                         DRGetEnumLabelPriv(enumeration, sourceType), DRGetEnumLabelPriv(enumeration, targetType));
    return 0;
}

// A set conversionRefused means that the units do convert but a setting or the kind of call
// forbids it; the extra Info tells this case from units that do not convert at all.
int DRRefuseUnits(const char *sourceUnit, const char *targetUnit, int conversionRefused)
{
    DRRefuse(DR_INCOMPATIBLE_UNITS);
    DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "Assigning unit %s to unit %s", sourceUnit, targetUnit);
    if (conversionRefused) {
        DRReportError(QUOR_INFO, QUOR_TRACE_NONE, "Unit conversion not allowed here");
    }
    return 0;
}

// Both parameters with a unit: the units must convert, and where asked without a factor or
// with equal texts.
int DRCheckConvertibleUnits(const char *sourceUnit, const char *targetUnit, const DRAction_t *callingAction,
                            int kind, int exact, double *factor)
{
    // Converting 1.0 yields the factor itself: if one source unit is 1000 target units, the factor
    // becomes 1000. Both tests below work on units already known to convert.
    if (!QUORConvertValue(sourceUnit, targetUnit, factor, 1.0)) {
        return DRRefuseUnits(sourceUnit, targetUnit, 0);
    }
    // The null test must stay ahead of the type test, since the calling action may be absent.
    const int sequenceRun = kind == DR_ASSIGN_RUN_ACTION && callingAction != nullptr &&
                            callingAction->type == DR_ACTION_TYPE_SEQUENCE;
    // Units with different texts still pass here when their factor is exactly 1.0; a factor such
    // as 1000 is refused.
    if (sequenceRun && DRSetting(CHECK_SEQ_UNIT_CONV) && *factor != 1.0) {
        return DRRefuseUnits(sourceUnit, targetUnit, 1);
    }
    // Stricter than the factor test: the unit texts themselves must match, even when the factor is
    // 1.0.
    if (exact && DRSetting(SEQ_CMD_EXACT_UNITS) && !QUORCompareLabels(sourceUnit, targetUnit)) {
        return DRRefuseUnits(sourceUnit, targetUnit, 1);
    }
    return 1;
}

// Treats the four combinations of present and absent units. The factor is written only when both
// sides have a unit; otherwise it keeps the value that the caller put there, so callers must
// initialise it.
int DRCheckAssignmentUnits(const DRParameter_s *target, const DRParameter_s *source, const DRAction_t *callingAction,
                           int kind, int exact, double *factor)
{
    const char *targetUnit = target->hasUnit ? target->unit : nullptr;
    const char *sourceUnit = source->hasUnit ? source->unit : nullptr;
    if (targetUnit != nullptr && sourceUnit != nullptr) {
        return DRCheckConvertibleUnits(sourceUnit, targetUnit, callingAction, kind, exact, factor);
    }
    // Only the target has a unit. This is accepted with an unchanged factor unless a setting
    // objects: an exact assignment is refused when exact units are demanded or when
    // ALLOW_CMD_SEQ_UNIT is off, and a run action when CHECK_UNITS_DEFINED is on.
    if (targetUnit != nullptr) {
        const int exactRefuses = exact && (DRSetting(SEQ_CMD_EXACT_UNITS) || !DRSetting(ALLOW_CMD_SEQ_UNIT));
        const int runRefuses = kind == DR_ASSIGN_RUN_ACTION && DRSetting(CHECK_UNITS_DEFINED);
        if (exactRefuses || runRefuses) {
            DRRefuse(DR_INCOMPATIBLE_UNITS);
            DRReportInfoString("Assigning parameter without unit to unit %s", targetUnit);
            return 0;
        }
        return 1;
    }
    // The opposite case is refused whatever the settings: a source unit has no counterpart in a
    // target without one.
    if (sourceUnit != nullptr) {
        DRRefuse(DR_INCOMPATIBLE_UNITS);
        DRReportInfoString("Assigning unit %s to parameter without unit", sourceUnit);
        return 0;
    }
    return 1;
}

// The limits of one side (raw or engineering) of an assignment, and how they compare.
struct DRLimitSide {
    int targetHas;
    const DRParamValue_t *targetMin;
    const DRParamValue_t *targetMax;
    int sourceHas;
    const DRParamValue_t *sourceMin;
    const DRParamValue_t *sourceMax;
    DRNumberField_t field;
    int scaled;  // the source's numbers are multiplied by the factor
    const char *error;
};

// The source range, once scaled, must lie inside the target range, with equal ends allowed. For
// target limits 0 to 100 and source limits 0 to 10, a factor of 10 gives 0 to 100 and passes,
// while a factor of 20 gives 0 to 200 and is refused.
int DRCheckLimitSide(const DRLimitSide *side, const DRParameter_s *source, double factor)
{
    // A target without limits accepts any source, limited or not.
    if (!side->targetHas) {
        return 1;
    }
    // A source without limits could deliver values beyond the target's range, so it is refused
    // before its limit pointers are used.
    if (!side->sourceHas) {
        DRRefuse(side->error);
        DRReportInfoString("No limits defined for parameter %s", source->label);
        return 0;
    }
    // Types without a number field have nothing to compare; it is enough that both sides have
    // limits.
    if (side->field == DR_NUMBER_NONE) {
        return 1;
    }
    const double scale = side->scaled ? factor : 1.0;
    const double minimum = DRValueNumber(side->sourceMin, side->field) * scale;
    const double maximum = DRValueNumber(side->sourceMax, side->field) * scale;
    if (DRValueNumber(side->targetMin, side->field) <= minimum && maximum <= DRValueNumber(side->targetMax, side->field)) {
        return 1;
    }
    DRRefuse(side->error);
    DRReportInfoString("Limits of parameter %s outside range", source->label);
    return 0;
}

// Raw limits are tested first, and a refusal there skips the engineering limits, so one error at
// most is reported.
int DRCheckAssignmentLimits(const DRParameter_s *target, const DRParameter_s *source, double factor)
{
    const int rawType = target->rawType;
    // The initialisers are positional and must follow the field order of DRLimitSide. Raw limits
    // are scaled for the three numeric raw types only; other raw types are compared as they stand.
    const DRLimitSide raw = {target->hasRawLimits, target->rawMin, target->rawMax,
                             source->hasRawLimits, source->rawMin, source->rawMax,
                             DRRawNumberField(rawType),
                             rawType == DR_RAW_UINT || rawType == DR_RAW_INT || rawType == DR_RAW_REAL,
                             "Assignment has incompatible raw limits"};
    const DRLimitSide eng = {target->hasEngLimits, target->engMin, target->engMax,
                             source->hasEngLimits, source->engMin, source->engMax,
                             DREngNumberField(target->engType), 1,
                             "Assignment has incompatible eng limits"};
    return DRCheckLimitSide(&raw, source, factor) && DRCheckLimitSide(&eng, source, factor);
}

int DRHasText(const DRParamValueDef_t *definition, const char *text)
{
    return definition->hasText && QUORCompareLabels(definition->text, text);
}

// Gives the first definition with the wanted number, or null when there is none or when the wanted
// definition has no number at all.
const DRParamValueDef_t *DRFindByNumber(const DRParameter_s *parameter, const DRParamValueDef_t *wanted)
{
    for (int i = 0; wanted->hasNumber && i < parameter->nrOfValues; i++) {
        if (parameter->value[i]->hasNumber && parameter->value[i]->number == wanted->number) {
            return parameter->value[i];
        }
    }
    return nullptr;
}

// The counterpart for texts: a wanted definition without a text matches nothing, not even another
// one without a text.
const DRParamValueDef_t *DRFindByText(const DRParameter_s *parameter, const DRParamValueDef_t *wanted)
{
    for (int i = 0; wanted->hasText && i < parameter->nrOfValues; i++) {
        if (DRHasText(parameter->value[i], wanted->text)) {
            return parameter->value[i];
        }
    }
    return nullptr;
}

// A source definition and the target definition of the same number: their texts agree.
int DRCheckTextsAgree(const DRParamValueDef_t *source, const DRParamValueDef_t *target)
{
    // With a source text the target must carry the same one; without a source text the target must
    // have none either. A source of 1 "ON" thus fails against a target of 1 "OFF" and against a
    // bare 1.
    if (source->hasText ? DRHasText(target, source->text) : !target->hasText) {
        return 1;
    }
    DRRefuse("Assignment has incompatible text par values");
    if (source->hasText && target->hasText) {
        DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "Assigning text value %s to text value %s", source->text,
                             target->text);
    } else if (target->hasText) {
        DRReportInfoString("Assigning no text value to text value %s", target->text);
    } else {
        DRReportInfoString("Assigning text value %s to no text value", source->text);
    }
    DRReportInfoNumber("In assignment of raw value %d", source->number);
    return 0;
}

// A source definition and the target definition of the same text: both or neither have a number.
int DRCheckNumbersAgree(const DRParamValueDef_t *source, const DRParamValueDef_t *target)
{
    // Only the presence of a number is compared. This is reached after the search by number
    // failed, so two numbers present here differ from each other.
    if (source->hasNumber == target->hasNumber) {
        return 1;
    }
    DRRefuse("Assignment has incompatible raw par values");
    if (target->hasNumber) {
        DRReportInfoNumber("Assigning no raw value to raw value %d", target->number);
    } else {
        DRReportInfoNumber("Assigning raw value %d to no raw value", source->number);
    }
    DRReportInfoString("In assignment of text value %s", source->text);
    return 0;
}

// Names the missing definition by its number if it has one, else by its text. Callers pass only
// definitions that have at least one of them.
int DRRefuseMissingValue(const DRParamValueDef_t *missing, const char *numberInfo, const char *textInfo)
{
    DRRefuse(DR_INCOMPATIBLE_VALUES);
    if (missing->hasNumber) {
        DRReportInfoNumber(numberInfo, missing->number);
    } else {
        DRReportInfoString(textInfo, missing->text);
    }
    return 0;
}

// Every value definition of the source has a partner in the target. Definitions with neither
// number nor text are reported by the parameter checks and are not matched here.
int DRCheckSourceValuesInTarget(const DRParameter_s *target, const DRParameter_s *source)
{
    for (int i = 0; i < source->nrOfValues; i++) {
        const DRParamValueDef_t *definition = source->value[i];
        const DRParamValueDef_t *byNumber = DRFindByNumber(target, definition);
        // The number takes precedence, and the text is searched only when no number matches. For a
        // source of 1 "ON" and a target with 1 "OFF" and 2 "ON", the partner is 1 "OFF" and the
        // assignment is refused, although "ON" exists elsewhere.
        const DRParamValueDef_t *byText = byNumber == nullptr ? DRFindByText(target, definition) : nullptr;
        int agrees = 1;
        if (byNumber != nullptr) {
            agrees = DRCheckTextsAgree(definition, byNumber);
        } else if (byText != nullptr) {
            agrees = DRCheckNumbersAgree(definition, byText);
        } else if (definition->hasNumber || definition->hasText) {
            agrees = DRRefuseMissingValue(definition, "Raw value %d not defined in assigned par",
                                          "Text value %s not defined in assigned par");
        }
        if (!agrees) {
            return 0;
        }
    }
    return 1;
}

// Every value definition of the target has a source definition of equal number or text.
int DRCheckTargetValuesInSource(const DRParameter_s *target, const DRParameter_s *source)
{
    for (int i = 0; i < target->nrOfValues; i++) {
        const DRParamValueDef_t *definition = target->value[i];
        // A match by number or by text is enough; whether the other half agrees is not compared in
        // this direction.
        const int missing = (definition->hasNumber || definition->hasText) && DRFindByNumber(source, definition) == nullptr &&
                            DRFindByText(source, definition) == nullptr;
        if (missing) {
            return DRRefuseMissingValue(definition, "Raw value %d not defined in value par",
                                        "Text value %s not defined in value par");
        }
    }
    return 1;
}

// A status text of a TEXT target that names the source hides the source: a Warning.
int DRHidesStatusText(const DRParameter_s *target, DRParameter_s *source, DRAction_t *callingAction,
                      const char *experiment)
{
    for (int i = 0; i < target->nrOfValues; i++) {
        const DRParamValueDef_t *definition = target->value[i];
        if (!definition->hasText) {
            continue;
        }
        // The text may equal the source's label, or it may be another name that resolves to the
        // same parameter when looked up for the calling action. The second test compares pointers,
        // so it needs the lookup to give the very object passed as source.
        if (QUORCompareLabels(definition->text, source->label) ||
            DRGetParameterL(experiment, definition->text, callingAction) == source) {
            DRReportErrorString(QUOR_WARNING, QUOR_TRACE_NONE, "Assignment hides parameter status text %s",
                                definition->text);
            return 1;
        }
    }
    return 0;
}

// Steps up to the value definitions; answers 0 after the refusal.
int DRCheckAssignmentFit(DRParamValue_t *value, DRParameter_s *target, DRParameter_s *source,
                         DRAction_t *callingAction, int kind, const char *experiment, int exact, double *factor)
{
    if (!DRCheckBareValue(value)) {
        return 0;
    }
    // Compares the objects, not the labels: two distinct parameters of equal name are not caught
    // here.
    if (source == target) {
        return DRRefuse("Parameter is assigned to itself");
    }
    // For a run action, a target that the lookup finds among the calling action's own parameter
    // calls cannot be assigned as well.
    if (kind == DR_ASSIGN_RUN_ACTION && DRFindActionParameterCall(experiment, callingAction, target) != nullptr) {
        DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Invalid assignment of parameter %s", target->label);
        DRReportError(QUOR_INFO, QUOR_TRACE_NONE, "Parameter is defined as action parameter");
        return 0;
    }
    // The order matters: && stops at the first failure, and the factor is read for the limits only
    // after the unit check has set it. The source's value definitions are compared only if
    // CHECK_PAR_ENUM_VALS is on.
    return DRCheckSameType(DR_ENUM_RAW_TYPE, target->rawType, source->rawType, "Assignment has incompatible raw types") &&
           DRCheckSameType(DR_ENUM_ENG_TYPE, target->engType, source->engType, "Assignment has incompatible eng types") &&
           DRCheckAssignmentUnits(target, source, callingAction, kind, exact, factor) &&
           DRCheckAssignmentLimits(target, source, *factor) &&
           (!DRSetting(CHECK_PAR_ENUM_VALS) || DRCheckSourceValuesInTarget(target, source));
}

}  // namespace

// Gives three verdicts, because a hidden status text is neither a refusal nor a plain success. The
// value's conversion factor is reset first, so a refused assignment leaves 1.0 there and no factor
// from an earlier call.
DRAssignmentVerdict_t DRJudgeParamAssignment(DRParamValue_t *value, DRParameter_s *target,
                                             DRParameter_s *source, DRAction_t *callingAction,
                                             int kind, const char *experiment, int exact)
{
    double factor = 1.0;
    value->conversionFactor = 1.0;
    if (!DRCheckAssignmentFit(value, target, source, callingAction, kind, experiment, exact, &factor)) {
        return DR_ASSIGNMENT_REFUSED;
    }
    const int matchValues = exact && DRSetting(MATCH_SEQ_CMD_VALS);
    // Without value definitions the target has nothing to match and no status text that could hide
    // the source, so the verdict is already known.
    if (matchValues && target->nrOfValues == 0) {
        value->conversionFactor = factor;
        return DR_ASSIGNMENT_ALLOWED;
    }
    if (matchValues && !DRCheckTargetValuesInSource(target, source)) {
        return DR_ASSIGNMENT_REFUSED;
    }
    // Stored before the status text test, so the value also carries its factor when the verdict is
    // DR_ASSIGNMENT_HIDES_STATUS_TEXT.
    value->conversionFactor = factor;
    if (target->engType == DR_ENG_TEXT && DRHidesStatusText(target, source, callingAction, experiment)) {
        return DR_ASSIGNMENT_HIDES_STATUS_TEXT;
    }
    return DR_ASSIGNMENT_ALLOWED;
}

// Reduces the verdict to 1 or 0. A hidden status text also gives 0, although only a Warning was
// reported; callers that must tell it from a refusal need DRJudgeParamAssignment.
int DRCheckParamAssignment(DRParamValue_t *value, DRParameter_s *target, DRParameter_s *source,
                           DRAction_t *callingAction, int kind, const char *experiment, int exact)
{
    return DRJudgeParamAssignment(value, target, source, callingAction, kind, experiment, exact) ==
           DR_ASSIGNMENT_ALLOWED;
}
