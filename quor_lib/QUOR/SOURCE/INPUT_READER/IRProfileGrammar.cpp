#include "IRProfileGrammar.h"

#include <cmath>
#include <cstdio>

#include "IRDataHandler.h"
#include "IRErrorHandler.h"
#include "IRFileReader.h"
#include "IRRecordMemory.h"
#include "QUORStringUtils.h"
#include "QUORTimeUtils.h"
#include "QUORUnitUtils.h"

const IRProfileKind_t IRPowerProfile = {"power", "Watts"};
const IRProfileKind_t IRDataRateProfile = {"data rate", "bits/sec"};
const IRProfileKind_t IRDataVolumeProfile = {"data volume", "bytes"};

namespace {

// End-relative deltas are stored with this subtracted, so that they lie at -0.999 or below.
const double IR_END_RELATIVE_SHIFT = 1.0;

// What one item did to the profile.
enum IRItemResult_t {
    IR_ITEM_REFUSED,   // an Error was reported
    IR_ITEM_ENDS,      // the profile ends before the item
    IR_ITEM_TAKEN,     // the item belongs to the profile
    IR_ITEM_REREAD     // the item is read again as the value of an implicit time
};

// The state of a profile being read.
struct IRProfileState {
    IRProfileRead_t* read;
    DRProfileValue_t*** values;
    int32_t* count;
    int32_t valueDue;  // a time was read and waits for its value
    double time;       // that time, as it is stored
    int32_t endTagPending;
    int32_t hasStartTime;
    double lastStartTime;
    int32_t hasEndTime;
    double lastEndTime;
};

// A message of the profile's kind: pattern holds "%s" for the kind's name.
void IRKindText(char* buffer, size_t size, const char* pattern, const IRProfileKind_t* kind)
{
    snprintf(buffer, size, pattern, kind->name);
}

void IRReportOptionalInfo(const char* info)
{
    if (info != nullptr) {
        IRReportError(QUOR_INFO, QUOR_TRACE_NONE, info);
    }
}

// The Error "Invalid <kind> profile delta time <text>" at the item, with its Info.
int32_t IRRefuseDeltaTime(const IRProfileState* state, const IRLineItem_t* item, const char* text, const char* info)
{
    char format[QUOR_MAX_LINE_LENGTH];
    IRKindText(format, sizeof(format), "Invalid %s profile delta time %%s", state->read->kind);
    IRRefuseItem(item, format, text);
    IRReportOptionalInfo(info);
    return 0;
}

// An Error of fixed text (pattern filled with the kind's name) at the item, with up to two Infos.
int32_t IRRefuseAtItem(const IRProfileState* state, const IRLineItem_t* item, const char* pattern, const char* info1,
                       const char* info2)
{
    char text[QUOR_MAX_LINE_LENGTH];
    IRKindText(text, sizeof(text), pattern, state->read->kind);
    IRRefuseItem(item, "%s", text);
    IRReportOptionalInfo(info1);
    IRReportOptionalInfo(info2);
    return 0;
}

int32_t IRRefuseUnpaired(const IRProfileState* state, const IRLineItem_t* item)
{
    return IRRefuseAtItem(state, item, "Incomplete %s profile resource value", "A resource profile shall consist of pairs",
                          "of delta time values and real values");
}

int32_t IRIsPlain(const IRLineItem_t* item)
{
    return item->isLabel && IRCheckIfValueList(item, 0);
}

int32_t IRIsPlainTime(const IRLineItem_t* item, double* time)
{
    QUORTimeType_t type = QUOR_ABSOLUTE_TIME;
    QUORTimeFormat_t format = QUOR_ITL_FORMAT;
    return IRIsPlain(item) && QUORCheckIfDateTime(item->text, &type, &format, time) && type == QUOR_RELATIVE_TIME;
}

// A real number with an optional unit.
int32_t IRIsValueItem(const IRLineItem_t* item, double* value)
{
    return item->isLabel && !item->hasValue && item->rawEng == 0 && !item->fixed && item->nrOfParameters == 0 &&
           QUORCheckIfReal(item->text, value);
}

int32_t IRReadAverage(const IRProfileState* state, const IRLineItem_t* item)
{
    IRProfileRead_t* read = state->read;
    if (read->averageSeen) {
        return IRRefuseItem(item, "%s", "Average data volume tag already found");
    }
    if (read->averageRefused) {
        IRRefuseItem(item, "%s", "Average data volume profile not allowed");
        IRReportOptionalInfo("Data rate profile already available");
        return 0;
    }
    read->averageSeen = 1;
    return 1;
}

// A time after END: relative to the end, never after it, each later than the one before.
int32_t IRTakeEndRelativeTime(IRProfileState* state, const IRLineItem_t* item, const char* text, double time)
{
    if (time > IR_PROFILE_TIME_TOLERANCE) {
        return IRRefuseDeltaTime(state, item, text, "Delta time values should not be after end");
    }
    if (state->hasEndTime && time <= state->lastEndTime + IR_PROFILE_TIME_TOLERANCE) {
        return IRRefuseDeltaTime(state, item, text, "Delta time values should be increasing");
    }
    state->hasEndTime = 1;
    state->lastEndTime = time;
    state->endTagPending = 0;
    state->time = time - IR_END_RELATIVE_SHIFT;
    return 1;
}

int32_t IRTakeStartRelativeTime(IRProfileState* state, const IRLineItem_t* item, const char* text, double time)
{
    if (state->hasEndTime) {
        return IRRefuseItem(item, "%s", "Expected another end time based delta time");
    }
    if (!state->hasStartTime && time < -IR_PROFILE_TIME_TOLERANCE && !state->read->allowEarlyStart) {
        return IRRefuseDeltaTime(state, item, text, "First time value should be non-negative");
    }
    if (state->hasStartTime && time <= state->lastStartTime + IR_PROFILE_TIME_TOLERANCE) {
        return IRRefuseDeltaTime(state, item, text, "Delta time values should be increasing");
    }
    state->hasStartTime = 1;
    state->lastStartTime = time;
    state->time = time;
    return 1;
}

int32_t IRTakeTime(IRProfileState* state, const IRLineItem_t* item, const char* text, double time)
{
    const int32_t accepted = state->endTagPending ? IRTakeEndRelativeTime(state, item, text, time)
                                                  : IRTakeStartRelativeTime(state, item, text, time);
    state->valueDue = accepted;
    return accepted;
}

// END followed directly by a value: the point lies at the end itself, after every earlier
// end-relative point.
int32_t IRTakeEndItself(IRProfileState* state, const IRLineItem_t* item)
{
    if (state->hasEndTime && state->lastEndTime >= -IR_PROFILE_TIME_TOLERANCE) {
        return IRRefuseAtItem(state, item, "Invalid %s profile zero delta time", nullptr, nullptr);
    }
    state->hasEndTime = 1;
    state->lastEndTime = 0.0;
    state->endTagPending = 0;
    state->time = -IR_END_RELATIVE_SHIFT;
    state->valueDue = 1;
    return 1;
}

IRItemResult_t IRResult(int32_t accepted, IRItemResult_t onSuccess)
{
    return accepted ? onSuccess : IR_ITEM_REFUSED;
}

// An item where a time (or a tag) is due.
IRItemResult_t IRReadTimeItem(IRProfileState* state, const IRLineItem_t* item)
{
    const IRProfileRead_t* read = state->read;
    double number = 0.0;
    if (read->endTags && IRIsPlainLabel(item, "END")) {
        if (state->endTagPending) {
            return IRResult(IRRefuseItem(item, "%s", "End time reference tag already found"), IR_ITEM_TAKEN);
        }
        state->endTagPending = 1;
        return IR_ITEM_TAKEN;
    }
    if (read->averageTag && IRIsPlainLabel(item, "AVERAGE")) {
        return IRResult(IRReadAverage(state, item), IR_ITEM_TAKEN);
    }
    if (IRIsPlainTime(item, &number)) {
        return IRResult(IRTakeTime(state, item, item->text, number), IR_ITEM_TAKEN);
    }
    if (state->endTagPending && IRIsValueItem(item, &number)) {
        return IRResult(IRTakeEndItself(state, item), IR_ITEM_REREAD);
    }
    return IR_ITEM_ENDS;
}

// An item where the value of the pending time is due.
IRItemResult_t IRReadValueItem(IRProfileState* state, const IRLineItem_t* item)
{
    const IRProfileKind_t* kind = state->read->kind;
    double value = 0.0;
    if (!IRIsValueItem(item, &value)) {
        return IRResult(IRRefuseUnpaired(state, item), IR_ITEM_TAKEN);
    }
    if (item->hasUnit && !QUORConvertValue(item->unit, kind->unit, &value, value)) {
        IRRefuseItem(item, "Invalid or incompatible unit %s", item->unit);
        IRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "On resource profile value %s", item->text);
        return IR_ITEM_REFUSED;
    }
    if (value < 0.0 && !state->read->allowNegative) {
        char format[QUOR_MAX_LINE_LENGTH];
        IRKindText(format, sizeof(format), "Negative %s value %%s not allowed", kind);
        return IRResult(IRRefuseItem(item, format, item->text), IR_ITEM_TAKEN);
    }
    IRAppendToList(state->values, state->count, IRCreateDataVolumeProfileValue(state->time, value));
    state->valueDue = 0;
    return IR_ITEM_TAKEN;
}

// The time written as the parameter's value: a relative time, or a tag.
int32_t IRReadFirstTime(IRProfileState* state)
{
    const IRProfileRead_t* read = state->read;
    const IRLineItem_t* item = read->firstTimeItem;
    const char* text = read->firstTime;
    if (read->endTags && QUORCompareLabels(text, "END")) {
        state->endTagPending = 1;
        return 1;
    }
    if (read->averageTag && QUORCompareLabels(text, "AVERAGE")) {
        return IRReadAverage(state, item);
    }
    double time = 0.0;
    return IRReadRelativeTimeValue(item, text, &time) && IRTakeTime(state, item, text, time);
}

// An AVERAGE data-volume profile empties at the end: its point at the end holds 0.
int32_t IRCheckAverageEnd(const IRProfileState* state, const IRLineItem_t* item)
{
    for (int32_t i = 0; i < *state->count; i++) {
        const DRProfileValue_t* point = (*state->values)[i];
        if (fabs(point->deltaTime + IR_END_RELATIVE_SHIFT) <= IR_PROFILE_TIME_TOLERANCE && point->value != 0.0) {
            IRRefuseItem(item, "%s", "Non-zero data volume not allowed at end time");
            IRReportOptionalInfo("In average data volume converted to data rate");
            return 0;
        }
    }
    return 1;
}

int32_t IRCompleteProfile(const IRProfileState* state, const IRLineItem_t* last)
{
    if (state->valueDue) {
        return IRRefuseUnpaired(state, last);
    }
    if (state->endTagPending) {
        return IRRefuseAtItem(state, last, "Incomplete %s profile resource value",
                              "No delta time found after the end time tag", nullptr);
    }
    return !state->read->averageSeen || IRCheckAverageEnd(state, last);
}

}  // namespace

int32_t IRReadProfile(IRProfileRead_t* read, DRProfileValue_t*** values, int32_t* count)
{
    IRProfileState state = {read, values, count, 0, 0.0, 0, 0, 0.0, 0, 0.0};
    const IRLineItem_t* last = read->firstTimeItem != nullptr ? read->firstTimeItem : read->items[read->position - 1];
    if (read->firstTime != nullptr && !IRReadFirstTime(&state)) {
        return 0;
    }
    while (read->position < read->end) {
        const IRLineItem_t* item = read->items[read->position];
        const IRItemResult_t result = state.valueDue ? IRReadValueItem(&state, item) : IRReadTimeItem(&state, item);
        if (result == IR_ITEM_REFUSED) {
            return 0;
        }
        if (result == IR_ITEM_ENDS) {
            break;
        }
        if (result == IR_ITEM_TAKEN) {
            read->position++;
            last = item;
        }
    }
    return IRCompleteProfile(&state, last);
}

int32_t IRIsPlainLabel(const IRLineItem_t* item, const char* label)
{
    return IRIsPlain(item) && QUORCompareLabels(item->text, label);
}

int32_t IRReadRelativeTimeValue(const IRLineItem_t* item, const char* text, double* time)
{
    QUORTimeType_t type = QUOR_ABSOLUTE_TIME;
    QUORTimeFormat_t format = QUOR_ITL_FORMAT;
    if (!QUORCheckIfDateTime(text, &type, &format, time)) {
        return IRRefuseItem(item, "Invalid time value %s", text);
    }
    if (type != QUOR_RELATIVE_TIME) {
        return IRRefuseItem(item, "Invalid relative time %s", text);
    }
    return 1;
}
