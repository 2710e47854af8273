/*
 * Gives the parameters and variables of a starting action their values, then derives from these
 * the computed results, the matching value entries and the delay until the run start time.
 * TESetActionParamValues (or TEKeepActionParamValues) and TESetActionVariables come first, because
 * TEComputeActionParams reads its operands from current values and stops on an unset one.
 * TEMatchValueEntry and TEComputeRunStartDelay read the finished values, so they belong after any
 * computation that changes those. Results are written into the action itself; state parameters,
 * the current date and the experiment clocks are global state that is only read here.
 */
#include "TEActionValues.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "DRDataHandler.h"
#include "DRValueChecks.h"
#include "QUORStringUtils.h"
#include "QUORTimeUtils.h"
#include "QUORUnitUtils.h"
#include "TEErrorHandler.h"
#include "TERecordMemory.h"
#include "TEStateParameters.h"
#include "TimelineExecutor.h"

namespace {

// Start times are compared with this tolerance, seconds.
const double TE_START_TIME_TOLERANCE = 1e-6;

// The "%g" text of the number last formatted for a new value. A computed value takes the same
// number in start after start, and the text depends on the number alone, so the text is kept for
// the next value of that number.
struct TEGeneralTextMemo {
    // Needed because a zeroed memo has the same bits as 0.0 and would otherwise pass off its empty
    // text as the text of that number.
    int32_t valid;
    uint64_t bits;  // the number, compared bit for bit
    char text[QUOR_REAL_TEXT_LENGTH];
};
// Holds one number at a time, so two numbers that alternate are formatted again at each call.
TEGeneralTextMemo TELastGeneralText = {};

void TEFormatGeneral(DRParamValue_t* value, double r)
{
    // Comparing bits keeps 0.0 and -0.0 apart, which compare equal as doubles, and lets a NaN
    // match itself, which it would not do with ==.
    uint64_t bits = 0;
    memcpy(&bits, &r, sizeof(bits));
    if (!TELastGeneralText.valid || TELastGeneralText.bits != bits) {
        QUORFormatGeneralValue(TELastGeneralText.text, r);
        TELastGeneralText.bits = bits;
        TELastGeneralText.valid = 1;
    }
    QUORStringCopy(value->text, sizeof(value->text), TELastGeneralText.text);
}

// An operand of a computed parameter: the described number, else the current value read by its
// type; unsetCode and typeCode are the internal errors of a missing value and a bad type.
double TEComputedOperand(int32_t isNumber, double number, const int32_t* valueSet, const DRParamValue_t* value,
                         int32_t unsetCode, int32_t typeCode)
{
    if (isNumber) {
        return number;
    }
    // The flag is tested through its pointer, so it reflects the state at the moment of computing.
    // The lines below use value without another test and so rely on TEReportInternalError not
    // returning.
    if (valueSet == nullptr || !*valueSet || value == nullptr) {
        TEReportInternalError(unsetCode);
    }
    return TENumericParamValue(value, typeCode);
}

// Arithmetic is in double whatever the operand types, so 7 DIV 2 is 3.5 and any rounding waits
// until the result is stored. A power can yield NaN, as with -8 POW 0.5; the rounding functions
// turn that into 0, while a real result keeps it.
double TEApplyOperator(int32_t op, double first, double second)
{
    switch (op) {
    case 0:  // ADD
        return first + second;
    case 1:  // SUB
        return first - second;
    case 2:  // MUL
        return first * second;
    case 3:  // DIV
        // A zero divisor gives 0.0 instead of infinity or NaN, also for 0 DIV 0.
        return second == 0.0 ? 0.0 : first / second;
    case 4:  // POW
        return std::pow(first, second);
    default:
        return 0.0;
    }
}

// Replaces the number of a value that already has one; its text is left as it was.
void TEReplaceNumber(DRParamValue_t* value, double r, int32_t code)
{
    switch (value->type) {
    case DR_VALUE_BOOLEAN:
        // The cap keeps a boolean at 0 or 1: 0.4 gives 0, 0.5 gives 1, and 1.7 gives 1 where
        // rounding alone would give 2.
        value->unsignedValue = r > 1.0 ? 1u : TERoundToUnsigned(r);
        break;
    case DR_VALUE_ENUMERATION:
    case DR_VALUE_UNSIGNED:
        value->unsignedValue = TERoundToUnsigned(r);
        break;
    case DR_VALUE_INTEGER:
        value->intValue = TERoundToSigned(r);
        break;
    case DR_VALUE_REAL:
        value->realValue = r;
        break;
    // Date, time and text values end here: a result that already has a value must be of one of the
    // types above.
    default:
        TEReportInternalError(code);
    }
}

void TESetNewUnsigned(DRParamValue_t* value, DRValueType_t type, unsigned int number)
{
    value->type = type;
    value->unsignedValue = number;
    snprintf(value->text, sizeof(value->text), "%u", number);
}

void TESetNewSigned(DRParamValue_t* value, double r)
{
    value->type = DR_VALUE_INTEGER;
    value->intValue = TERoundToSigned(r);
    // The text is made from the stored integer, not from r, so 2.6 reads "3" in both places.
    snprintf(value->text, sizeof(value->text), "%d", value->intValue);
}

void TESetNewReal(DRParamValue_t* value, double r)
{
    value->type = DR_VALUE_REAL;
    value->realValue = r;
    TEFormatGeneral(value, r);
}

// A new value of the described parameter's raw type, else its engineering type.
void TECreateComputedValue(DRParamValue_t* value, const DRParameter_s* parameter, double r)
{
    // Must come before the zeroing below, which wipes the value's pointers, longText among them,
    // and with them the means to release what they refer to.
    TEFreeParamValueText(value);
    *value = DRParamValue_t{};
    // The raw type wins when a parameter has both. With a raw integer and an engineering real
    // type, 2.6 is stored as the integer 3 and marked raw.
    if (parameter->rawType != DR_RAW_NOT_GIVEN) {
        switch (parameter->rawType) {
        case DR_RAW_BOOL:
            TESetNewUnsigned(value, DR_VALUE_BOOLEAN, r > 1.0 ? 1u : TERoundToUnsigned(r));
            break;
        case DR_RAW_ENUM:
            TESetNewUnsigned(value, DR_VALUE_ENUMERATION, TERoundToUnsigned(r));
            break;
        case DR_RAW_UINT:
            TESetNewUnsigned(value, DR_VALUE_UNSIGNED, TERoundToUnsigned(r));
            break;
        case DR_RAW_INT:
            TESetNewSigned(value, r);
            break;
        case DR_RAW_REAL:
            TESetNewReal(value, r);
            break;
        default:
            TEReportInternalError(3028);
        }
        // TEFindValueEntry chooses between matching by number and matching by label on this
        // qualifier, so it has to agree with the type set above.
        value->rawEng = DR_QUALIFIER_RAW;
    } else {
        switch (parameter->engType) {
        case DR_ENG_UINT:
            TESetNewUnsigned(value, DR_VALUE_UNSIGNED, TERoundToUnsigned(r));
            break;
        case DR_ENG_INT:
            TESetNewSigned(value, r);
            break;
        case DR_ENG_REAL:
            TESetNewReal(value, r);
            break;
        // A computed number has no label to store, so a parameter with only a textual engineering
        // type cannot be a result.
        case DR_ENG_TEXT:
            TEReportInternalError(3029);
        default:
            TEReportInternalError(3030);
        }
        value->rawEng = DR_QUALIFIER_ENG;
    }
    if (parameter->hasUnit && parameter->unit != nullptr) {
        value->hasUnit = 1;
        QUORStringCopy(value->unit, sizeof(value->unit), parameter->unit);
    }
    // The zeroing left the factor at 0, so the neutral factor has to be set explicitly.
    value->conversionFactor = 1.0;
}

// The number of the value that an operator-word entry combines with (value types 1 to 5).
double TECombinedNumber(const DRParamValue_t* value)
{
    // The range test relies on the order of the type enumeration from boolean to real. Dates and
    // times are refused here, although TENumericParamValue accepts them as operands.
    if (value->type < DR_VALUE_BOOLEAN || value->type > DR_VALUE_REAL) {
        TEReportInternalError(3079);
    }
    return TEParamValueNumber(value);
}

// Computes one entry and either stores it as a result or folds it into an earlier one.
// lastWithResult carries the index of the latest entry with a result from call to call, so entries
// must be handled in ascending order.
void TEComputeOneParam(TEAction_t* action, int32_t index, int32_t* lastWithResult)
{
    const DRComputedParam_t* described = action->description->computedParam[index];
    TEComputedParam_t* computed = action->computedParams[index];
    const double first = TEComputedOperand(described->operand1IsNumber, described->operand1Value,
                                           computed->operand1Set, computed->operand1Value, 3023, 3024);
    const double second = TEComputedOperand(described->operand2IsNumber, described->operand2Value,
                                            computed->operand2Set, computed->operand2Value, 3025, 3026);
    const double r = TEApplyOperator(described->operator_, first, second);
    if (computed->resultValue == nullptr) {
        // An operator word: combined with the result of the nearest earlier entry that has one;
        // without such an entry there is nothing to combine with and the entry is skipped.
        if (*lastWithResult >= 0) {
            DRParamValue_t* target = action->computedParams[*lastWithResult]->resultValue;
            // The earlier result is the left operand: with 10 stored and r = 4, SUB gives 6. The
            // stored number is read back after any rounding, so an integer result loses its
            // fraction at each step.
            const double combined = TEApplyOperator(described->resultOperator, TECombinedNumber(target), r);
            TEReplaceNumber(target, combined, 3027);
        }
        // lastWithResult is left alone, so successive operator words work on the same result from
        // left to right without precedence: 10, then ADD 2, then MUL 3 gives 36.
        return;
    }
    *lastWithResult = index;
    // A result that already has a value keeps its type, unit and qualifier and has just its number
    // replaced; the type is chosen only on the first assignment.
    if (*computed->resultSet) {
        TEReplaceNumber(computed->resultValue, r, 3027);
    } else if (computed->resultIsVariable) {
        // A variable's new value is made real, without consulting a parameter description, so
        // fractions survive for later entries.
        TEFreeParamValueText(computed->resultValue);
        *computed->resultValue = DRParamValue_t{};
        TESetNewReal(computed->resultValue, r);
        computed->resultValue->conversionFactor = 1.0;
        *computed->resultSet = 1;
    } else {
        TECreateComputedValue(computed->resultValue, computed->result, r);
        *computed->resultSet = 1;
    }
}

// The first value entry whose engineering label is the text.
DRParamValueDef_t* TEFindEntryByText(const DRParameter_s* parameter, const char* text)
{
    for (int i = 0; i < parameter->nrOfValues; i++) {
        DRParamValueDef_t* entry = parameter->value[i];
        if (entry->hasText && entry->text != nullptr && QUORCompareLabels(entry->text, text)) {
            return entry;
        }
    }
    return nullptr;
}

// Matches a raw value by number and an engineering value by label, and returns null when no entry
// fits. A raw real or an engineering number is an internal error here.
DRParamValueDef_t* TEFindValueEntry(const TEActionParam_t* param)
{
    const DRParameter_s* parameter = param->description;
    const DRParamValue_t* value = &param->value;
    if (value->rawEng == DR_QUALIFIER_RAW) {
        // 64 bits hold the full unsigned range as well as negative numbers, so the unsigned value
        // 4294967295 cannot be mistaken for -1.
        int64_t number = 0;
        if (value->type >= DR_VALUE_BOOLEAN && value->type <= DR_VALUE_UNSIGNED) {
            number = value->unsignedValue;
        } else if (value->type == DR_VALUE_INTEGER) {
            number = value->intValue;
        } else {
            TEReportInternalError(3031);
        }
        for (int i = 0; i < parameter->nrOfValues; i++) {
            DRParamValueDef_t* entry = parameter->value[i];
            // An entry stores magnitude and sign apart: number 5 with isNegative set stands for
            // -5. The cast comes before the minus so that the negation is done in signed 64-bit
            // arithmetic.
            const int64_t raw = entry->isNegative ? -static_cast<int64_t>(entry->number) : entry->number;
            if (entry->hasNumber && raw == number) {
                return entry;
            }
        }
        return nullptr;
    }
    if (value->type != DR_VALUE_TEXT) {
        TEReportInternalError(3032);
    }
    return TEFindEntryByText(parameter, value->text);
}

// Grows the list by one element. The array may move, so pointers to its elements must not be kept
// across a call. The call pointer is stored as it is, without copying the call.
void TEAppendValueAction(TEAction_t* action, int32_t actionIndex, DRActionCall_t* call)
{
    // The count passed is the one before the new element; it is raised only after the element has
    // been filled in.
    action->valueActions = static_cast<TEValueAction_t*>(TEReallocateMemory(
        action->valueActions, action->nrOfValueActions, sizeof(TEValueAction_t), __FILE__, __LINE__));
    action->valueActions[action->nrOfValueActions].actionIndex = actionIndex;
    action->valueActions[action->nrOfValueActions].call = call;
    action->nrOfValueActions++;
}

// Reports a conflict as a pair: the error with both times, then an information line naming the
// parameter and action. The format must take exactly two strings, the given time first.
void TEReportStartTimeConflicts(const TEAction_t* action, const char* type, const char* format, const char* given,
                                const char* current)
{
    char text[QUOR_MAX_LINE_LENGTH];
    snprintf(text, sizeof(text), format, given, current);
    TEReportActionConflict(action, type, text, TE_CONFLICT_ERROR);
    snprintf(text, sizeof(text), "Defined using parameter %s in action %s",
             action->params[action->runStartParamIndex]->description->label, action->actionLabel);
    TEReportActionConflict(action, "START_TIME2", text, TE_CONFLICT_INFO);
}

// Turns an absolute date into a delay in seconds that is never negative. With the current time at
// 1000, a date of 1030 gives 30, and 990 reports a conflict and gives 0.
double TEDateStartDelay(const TEAction_t* action, double date)
{
    if (TECurrentDateTime - date > TE_START_TIME_TOLERANCE) {
        char given[QUOR_TIME_TEXT_SIZE];
        char current[QUOR_TIME_TEXT_SIZE];
        QUORFormatDateValue(QUOR_ITL_FORMAT, 0, 0, given, date);
        QUORFormatDateValue(QUOR_ITL_FORMAT, 0, 0, current, TECurrentDateTime);
        TEReportStartTimeConflicts(action, "START_TIME", "Run start time %s before current time %s", given, current);
        return 0.0;
    }
    // A date that is earlier by no more than the tolerance also arrives here; it counts as now,
    // without a conflict.
    return date > TECurrentDateTime ? date - TECurrentDateTime : 0.0;
}

// A start time on the experiment's internal clock, in seconds.
double TEClockStartTime(const TEActionParam_t* param)
{
    const DRParamValue_t* value = &param->value;
    switch (value->type) {
    // These types are taken as seconds as they stand; a unit is looked at only for a real value.
    case DR_VALUE_UNSIGNED:
    case DR_VALUE_INTEGER:
    case DR_VALUE_TIME:
        return TEParamValueNumber(value);
    case DR_VALUE_REAL: {
        const DRParameter_s* parameter = param->description;
        // Starts as the plain number, which is the answer when the parameter has no unit;
        // otherwise the conversion overwrites it.
        double seconds = value->realValue;
        if (parameter->hasUnit && parameter->unit != nullptr &&
            !QUORConvertValue(parameter->unit, "seconds", &seconds, value->realValue)) {
            TEReportInternalError(3056);
        }
        return seconds;
    }
    default:
        TEReportInternalError(3055);
    }
}

// The counterpart of TEDateStartDelay for a time on the experiment's own clock: with the clock at
// 100, a start of 120 gives 20. A start in the past is reported and gives 0.
double TEClockStartDelay(const TEAction_t* action, const TEActionParam_t* param)
{
    const TEExperiment_t* experiment = TEExperiment[action->experimentIndex];
    char text[QUOR_MAX_LINE_LENGTH];
    // Without a running clock there is nothing to measure the start against, so the conflict is
    // reported and the action gets no delay.
    if (experiment->clockState == TE_CLOCK_OFF) {
        TEReportActionConflict(action, "INTERNAL_CLOCK", "Internal experiment clock not running", TE_CONFLICT_ERROR);
        snprintf(text, sizeof(text), "Using start time param %s in action %s", param->description->label,
                 action->actionLabel);
        TEReportActionConflict(action, "INTERNAL_CLOCK2", text, TE_CONFLICT_INFO);
        return 0.0;
    }
    const double start = TEClockStartTime(param);
    if (experiment->internalClock - start > TE_START_TIME_TOLERANCE) {
        char given[QUOR_TIME_TEXT_SIZE];
        char clock[QUOR_TIME_TEXT_SIZE];
        QUORFormatTimeValue(QUOR_ITL_FORMAT, 0, 1, given, start);
        QUORFormatTimeValue(QUOR_ITL_FORMAT, 0, 1, clock, experiment->internalClock);
        TEReportStartTimeConflicts(action, "START_TIME3", "Run start time %s before clock time %s", given, clock);
        return 0.0;
    }
    return start > experiment->internalClock ? start - experiment->internalClock : 0.0;
}

// The parameter's current value: its state parameter's or given default, overridden by a set
// slot (null: none), else the described default; a parameter left without value must be computed.
void TESetActionParamValue(TEActionParam_t* param, const TECallValue_t* slot)
{
    // Cleared first so that the flag tells the later steps whether an earlier source has supplied
    // a value in this call.
    param->valueSet = 0;
    if (param->defaultGiven) {
        // A linked state parameter is read at this moment, so the action gets its present value
        // and not the one from when the action was defined.
        const DRParamValue_t* source = param->stateParamIndex != TE_NONE_DEFINED
                                           ? &TEStateParam[param->stateParamIndex]->value
                                           : &param->defaultValue;
        TECopyParamValue(&param->value, source);
        param->valueSet = 1;
    }
    if (slot != nullptr && slot->valueSet) {
        TECopyParamValue(&param->value, &slot->value);
        param->valueSet = 1;
    } else if (!param->valueSet && !param->passedToRunAction) {
        // Reached only when nothing has supplied a value. A parameter that is passed to a run
        // action skips this step and may stay unset without an error.
        const DRParameter_s* described = param->description;
        if (described->hasDefault && described->defaultValue != nullptr) {
            TECopyParamValue(&param->value, described->defaultValue);
            param->valueSet = 1;
        } else if (!param->computed) {
            TEReportInternalError(3022);
        }
    }
}

}  // namespace

// r + 0.5 truncated, 0 for a negative r, kept within the unsigned range.
unsigned int TERoundToUnsigned(double r)
{
    // Written as a negated test so that NaN, which fails every comparison, also gives 0.
    if (!(r >= 0.0)) {
        return 0;
    }
    const double rounded = r + 0.5;
    // The limit is tested before the cast because converting a double outside the unsigned range
    // is undefined. Within it, 2.4 gives 2 and 2.5 gives 3.
    return rounded >= 4294967295.0 ? 4294967295u : static_cast<unsigned int>(rounded);
}

// r rounded half away from zero, kept within the signed range.
int TERoundToSigned(double r)
{
    // NaN would pass both range tests below and reach lround, whose result for it is unspecified.
    if (std::isnan(r)) {
        return 0;
    }
    if (r >= 2147483647.0) {
        return 2147483647;
    }
    if (r <= -2147483648.0) {
        // Written as a subtraction because 2147483648 does not fit an int, so negating that
        // literal would not be an int expression.
        return -2147483647 - 1;
    }
    return static_cast<int>(std::lround(r));
}

double TENumericParamValue(const DRParamValue_t* value, int32_t typeCode)
{
    switch (value->type) {
    case DR_VALUE_BOOLEAN:
    case DR_VALUE_ENUMERATION:
    case DR_VALUE_UNSIGNED:
    case DR_VALUE_INTEGER:
    case DR_VALUE_REAL:
    case DR_VALUE_DATE:
    case DR_VALUE_TIME:
        return TEParamValueNumber(value);
    default:
        TEReportInternalError(typeCode);
    }
}

double TEParamValueNumber(const DRParamValue_t* value)
{
    switch (value->type) {
    case DR_VALUE_BOOLEAN:
    case DR_VALUE_ENUMERATION:
    case DR_VALUE_UNSIGNED:
        return value->unsignedValue;
    case DR_VALUE_INTEGER:
        return value->intValue;
    default:
        // Real, date and time values keep their number here. A text value would be read from this
        // field too, so callers that may meet one must check the type first, as
        // TENumericParamValue does.
        return value->realValue;
    }
}

// values runs parallel to the action's parameters: slot i belongs to parameter i, so a given array
// needs at least nrOfParams slots.
void TESetActionParamValues(TEAction_t* action, const TECallValue_t* values)
{
    for (int32_t i = 0; i < action->nrOfParams; i++) {
        TESetActionParamValue(action->params[i], values != nullptr ? &values[i] : nullptr);
    }
}

// Fills only the gaps, using the same sources as a start without call values. A computed result
// kept this way counts as set, so computing it again replaces its number but not its type.
void TEKeepActionParamValues(TEAction_t* action)
{
    for (int32_t i = 0; i < action->nrOfParams; i++) {
        TEActionParam_t* param = action->params[i];
        if (!param->valueSet) {
            TESetActionParamValue(param, nullptr);
        }
    }
}

void TESetActionVariables(TEAction_t* action)
{
    for (int32_t i = 0; i < action->nrOfVariables; i++) {
        const DRParameterCall_t* described = action->description->variable[i];
        TEVariable_t* variable = action->variables[i];
        // Set anew from the description, so a variable computed in an earlier start becomes unset
        // again unless it has a described value.
        variable->valueSet = described->hasValue && described->value != nullptr;
        if (variable->valueSet) {
            TECopyParamValue(&variable->value, described->value);
        }
    }
}

// Works in list order, which lets an entry use a result stored by an earlier one and defines which
// result an operator word refers to.
void TEComputeActionParams(TEAction_t* action)
{
    int32_t lastWithResult = -1;
    for (int32_t i = 0; i < action->nrOfComputedParams; i++) {
        TEComputeOneParam(action, i, &lastWithResult);
    }
}

void TEMatchValueEntry(TEAction_t* action, TEActionParam_t* param)
{
    if (!param->valueSet || param->description->nrOfValues == 0) {
        return;
    }
    DRParamValueDef_t* entry = TEFindValueEntry(param);
    // Stored even when null: a value outside the list is not an error, it just has no entry and
    // starts no action.
    param->valueEntry = entry;
    if (entry == nullptr || !entry->hasRun || entry->run == nullptr) {
        return;
    }
    const DRAction_t* called = DRGetActionAC(action->experimentLabel, entry->run);
    // When the lookup finds no action, the name written in the call itself is tried before the
    // index is judged missing.
    const int32_t index = TEGetActionID(action->experimentLabel, called != nullptr ? called->label : entry->run->action);
    if (index < 0) {
        TEReportInternalError(3033);
    }
    TEAppendValueAction(action, index, entry->run);
}

void TEComputeRunStartDelay(TEAction_t* action)
{
    const TEActionParam_t* param = action->params[action->runStartParamIndex];
    if (!param->valueSet) {
        TEReportInternalError(3054);
    }
    // The value's type selects the time base: a date is measured against the current date and
    // time, anything else against the experiment's internal clock.
    if (param->value.type == DR_VALUE_DATE) {
        action->runStartDelay = TEDateStartDelay(action, param->value.realValue);
    } else {
        action->runStartDelay = TEClockStartDelay(action, param);
    }
}
