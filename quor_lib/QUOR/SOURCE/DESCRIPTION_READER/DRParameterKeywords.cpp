// Keyword processing of the sections Parameter and Parameter value: the parameter with its
// default, limits, unit and value aliases, and its parameter values with their updates and
// run calls. Values are stored as written; the parameter checks type them later.
#include <cstdint>
#include <cstring>

#include "ConfigReader.h"
#include "DRDataHandler.h"
#include "DRErrorHandler.h"
#include "DRFileReader.h"
#include "DRKeywordProcessing.h"
#include "DRRecordMemory.h"
#include "QUORStringUtils.h"

namespace {

// Reports a message about an item at the item's own line.
void DRReportItemMessage(const DRLineItem_t *item, int severity, const char *format)
{
    // The report call takes no line number, so the item's line has to be set just before it.
    DRSetExplicitLineNumber(item->lineNumber);
    DRReportErrorString(severity, QUOR_TRACE_HIERARCHY, format, item->text);
}

// The message depends on the settings: an error when either the radix check or the octal error
// setting is on, otherwise a warning when that is asked for, otherwise nothing. The number counts
// as octal in each case, so a message does not change what is stored.
int DRCheckOctalRadix(const DRLineItem_t *item)
{
    if (CRGetQUORBooleanSetting(CHECK_PAR_VAL_RADIX) || CRGetQUORBooleanSetting(ERROR_OCTAL_VALUES)) {
        DRReportItemMessage(item, QUOR_ERROR, "Octal value %s not allowed as raw value");
    } else if (CRGetQUORBooleanSetting(WARN_OCTAL_VALUES)) {
        DRReportItemMessage(item, QUOR_WARNING, "Octal value %s not allowed as raw value");
    }
    return DR_RADIX_OCTAL;
}

// Unlike a valid octal number, this one is not affected by CHECK_PAR_VAL_RADIX, and it is recorded
// as decimal.
int DRCheckInvalidOctalRadix(const DRLineItem_t *item)
{
    if (CRGetQUORBooleanSetting(ERROR_OCTAL_VALUES)) {
        DRReportItemMessage(item, QUOR_ERROR, "Invalid octal value %s used as raw value");
    } else if (CRGetQUORBooleanSetting(WARN_OCTAL_VALUES)) {
        DRReportItemMessage(item, QUOR_WARNING, "Invalid octal value %s used as raw value");
    }
    return DR_RADIX_DECIMAL;
}

// Hex numbers have one setting and no warning level; without it they pass silently.
int DRCheckHexRadix(const DRLineItem_t *item)
{
    if (CRGetQUORBooleanSetting(CHECK_PAR_VAL_RADIX)) {
        DRReportItemMessage(item, QUOR_ERROR, "Hex value %s not allowed as raw value");
    }
    return DR_RADIX_HEX;
}

// Takes the address of the field, so that the field reads null from the free until its next value
// is stored.
void DRFreeOwnedValue(DRParamValue_t **value)
{
    DRFreeParamValue(*value);
    *value = nullptr;
}

// Needs at least one item, the label; a missing description becomes an empty text. The new
// parameter becomes the current one, to which the later keywords of the section add their data.
void DRProcessParameter(int nrOfItems, DRLineItem_t **items)
{
    const char *description = nrOfItems > 1 ? items[1]->text : "";
    DRCurrentParameter =
        DRAddParameterToExperiment(DRCurrentExperiment, items[0]->text, description);
    // The previous parameter's last value must not stay current, or an update or run keyword could
    // still reach it.
    DRCurrentParameterValue = nullptr;
}

// The record owns a copy of the unit text. An earlier unit is freed first, so a repeated keyword
// replaces it.
void DRProcessUnit(DRParameter_s *parameter, const DRLineItem_t *item)
{
    DRFreeText(&parameter->unit);
    parameter->unit = DRDuplicateText(item->text);
    parameter->hasUnit = 1;
}

// A repeated keyword replaces the earlier default. The value is built from the item alone; the
// parameter's types are not consulted, as they may be given after it.
void DRProcessDefaultValue(DRParameter_s *parameter, const DRLineItem_t *item)
{
    DRFreeOwnedValue(&parameter->defaultValue);
    parameter->defaultValue = DRNewValueFromItem(item);
    parameter->hasDefault = 1;
}

// Serves raw and engineering limits alike, the caller choosing the fields. Needs two items,
// minimum first; the two are not compared here.
void DRProcessLimits(DRLineItem_t **items, DRParamValue_t **minimum, DRParamValue_t **maximum,
                     int *hasLimits)
{
    DRFreeOwnedValue(minimum);
    DRFreeOwnedValue(maximum);
    *minimum = DRNewValueFromItem(items[0]);
    *maximum = DRNewValueFromItem(items[1]);
    *hasLimits = 1;
}

// Pairs of a number and a text.
void DRProcessValueAliases(DRParameter_s *parameter, int nrOfItems, DRLineItem_t **items)
{
    // The keyword replaces the aliases given before it instead of adding to them.
    DRFreeList(&parameter->valueAlias, &parameter->nrOfValueAliases,
               DRFreePlainRecord<DRValueAlias_t>);
    // Stops at the last full pair: with 5 items it reads items 0 and 1, then 2 and 3, and leaves
    // item 4 out.
    for (int i = 0; i + 1 < nrOfItems; i += 2) {
        DRValueAlias_t *alias = DRNewRecord<DRValueAlias_t>();
        int32_t number = 0;
        int32_t isNegative = 0;
        QUORCheckIfUIntInt(items[i]->text, &number, &isNegative);
        // Only the 32-bit pattern is kept, so -1 becomes 4294967295. The isNegative flag stored
        // beside it tells the two apart.
        alias->number = static_cast<unsigned int>(number);
        alias->isNegative = isNegative;
        alias->radix = DRGetNumberRadix(items[i]);
        QUORStringCopy(alias->text, sizeof(alias->text), items[i + 1]->text);
        // The list owns the alias from here on; passing the free function covers the case that the
        // list can not grow.
        DRAppendToList(&parameter->valueAlias, &parameter->nrOfValueAliases, alias, DRFreePlainRecord<DRValueAlias_t>);
    }
}

// An optional number followed by an optional text; a text longer than a parameter text is
// not stored (the parameter checks report values without text or number).
void DRProcessParameterValue(int nrOfItems, DRLineItem_t **items)
{
    // The value joins the list and becomes current before its items are read, so the record owns
    // it whatever they hold, and the update and run keywords that follow attach to it.
    DRParamValueDef_t *value = DRNewRecord<DRParamValueDef_t>();
    DRAppendToList(&DRCurrentParameter->value, &DRCurrentParameter->nrOfValues, value, DRFreeParamValueDef);
    DRCurrentParameterValue = value;
    int textIndex = 0;
    int32_t number = 0;
    int32_t isNegative = 0;
    // A first item that reads as a number moves the text to the second item. "3 ON" gives number 3
    // and text ON; "ON" alone leaves textIndex at 0 and gives only a text; "3" alone leaves no
    // item for a text.
    if (nrOfItems > 0 && QUORCheckIfUIntInt(items[0]->text, &number, &isNegative)) {
        value->number = static_cast<unsigned int>(number);
        value->isNegative = isNegative;
        value->radix = DRGetNumberRadix(items[0]);
        value->hasNumber = 1;
        textIndex = 1;
    }
    // Just one item is tried as text: when the first is neither number nor parameter text, the
    // second is not looked at.
    if (textIndex < nrOfItems && QUORCheckIfParamText(items[textIndex]->text)) {
        value->text = DRDuplicateText(items[textIndex]->text);
        value->hasText = 1;
    }
}

// One label without value into field.
int DRReadSingleUpdateLabel(int keyword, int nrOfLabels, const DRLineItem_t *label,
                            const char *expects, char *field)
{
    // The size of field can not be seen through the pointer, so it must have room for
    // DR_LABEL_LENGTH characters. On answer 0 it is left as it was.
    if (nrOfLabels != 1) {
        DRReportKeywordError(keyword, expects);
        return 0;
    }
    if (!DRCheckIfHasValue(label, 1)) {
        return 0;
    }
    QUORStringCopy(field, DR_LABEL_LENGTH, label->text);
    return 1;
}

// A state parameter with a value, or without value and followed by its source parameter.
int DRReadStateParameterUpdate(int keyword, DRUpdate_t *update, int nrOfLabels,
                               DRLineItem_t **labels)
{
    // The parameter's name is stored before the labels are counted, so it stays in the update even
    // when the answer is 0.
    const DRLineItem_t *parameter = labels[0];
    QUORStringCopy(update->parameter, sizeof(update->parameter), parameter->text);
    // A value with the parameter makes it the only label allowed; without one, the second label
    // has to name the parameter that supplies the value.
    if (parameter->hasValue) {
        if (nrOfLabels != 1) {
            DRReportKeywordError(keyword, "Keyword %s type SP expects 1 label");
            return 0;
        }
        DRGetValueFromValue(parameter, &update->value);
        update->valueGiven = 1;
        return 1;
    }
    if (nrOfLabels != 2) {
        DRReportKeywordError(keyword, "Keyword %s type SP expects 2 labels");
        return 0;
    }
    QUORStringCopy(update->sourceParameter, sizeof(update->sourceParameter), labels[1]->text);
    return 1;
}

// Fills update from the items after the update type (items[1] on); answers 0 after a message.
int DRReadParameterUpdate(int keyword, DRUpdate_t *update, int nrOfItems, DRLineItem_t **items)
{
    // The update type in items[0] is not counted as a label. The first label is fetched before the
    // count is tested, so the keyword needs at least two items.
    int nrOfLabels = nrOfItems - 1;
    DRLineItem_t *first = items[1];
    switch (update->type) {
    case DR_UPDATE_MODE:
        return DRReadSingleUpdateLabel(keyword, nrOfLabels, first,
                                       "Keyword %s type MODE expects 1 label", update->mode);
    case DR_UPDATE_MP:
        return DRReadSingleUpdateLabel(keyword, nrOfLabels, first,
                                       "Keyword %s type MP expects 1 label", update->module);
    case DR_UPDATE_MSP:
        return DRReadSingleUpdateLabel(keyword, nrOfLabels, first,
                                       "Keyword %s type MSP expects 1 label", update->moduleState);
    case DR_UPDATE_MS:
        if (nrOfLabels != 2) {
            DRReportKeywordError(keyword, "Keyword %s type MS expects 2 labels");
            return 0;
        }
        if (!DRCheckIfHasValue(first, 1)) {
            return 0;
        }
        QUORStringCopy(update->module, sizeof(update->module), first->text);
        QUORStringCopy(update->moduleState, sizeof(update->moduleState), items[2]->text);
        return 1;
    // The count is tested first because items[2] exists only with two labels. The number and state
    // are read only when the first label passes its check.
    case DR_UPDATE_PID:
        if (nrOfLabels != 2) {
            DRReportKeywordError(keyword, "Keyword %s type PID expects 2 values");
            return 0;
        }
        return DRCheckIfHasValue(first, 1) && DRReadUpdatePID(update, first, items[2]);
    case DR_UPDATE_SP:
        return DRReadStateParameterUpdate(keyword, update, nrOfLabels, items + 1);
    // Other types answer 0 without a message from here.
    default:
        return 0;
    }
}

// Parameter_uas and Parameter_uwr: the update replaces an earlier one at once and keeps what
// was stored when the reading stops early.
void DRProcessParameterUpdate(int keyword, int nrOfItems, DRLineItem_t **items)
{
    // Needs a current parameter value, so a Parameter value must come before this keyword. The
    // keyword picks the pointer and its flag together; the rest is the same for both updates.
    DRParamValueDef_t *value = DRCurrentParameterValue;
    DRUpdate_t **slot = keyword == DR_KW_PARAMETER_UAS ? &value->uas : &value->uwr;
    int *hasUpdate = keyword == DR_KW_PARAMETER_UAS ? &value->hasUAS : &value->hasUWR;
    if (*slot != nullptr) {
        DRFreeUpdate(*slot);
    }
    DRUpdate_t *update = DRNewUpdate();
    *slot = update;
    *hasUpdate = 1;
    if (!DRCheckIfIsFixed(items[1], 1)) {
        return;
    }
    // The type must be known first, since it decides how the remaining items are read. The answer
    // of that reading is not needed: the update is already in the record.
    DRCheckEnumeration(items[0]->text, DR_ENUM_UPDATE_TYPE, &update->type);
    DRReadParameterUpdate(keyword, update, nrOfItems, items);
}

void DRProcessParameterRun(int nrOfItems, DRLineItem_t **items)
{
    (void)nrOfItems;
    // Also needs a current parameter value. A second run keyword for the same value frees the
    // first call and takes its place.
    DRParamValueDef_t *value = DRCurrentParameterValue;
    if (value->run != nullptr) {
        DRFreeActionCall(value->run);
    }
    value->run = DRNewRecord<DRActionCall_t>();
    DRGetActionCall(items, 0, value->run);
    value->hasRun = 1;
}

void DRProcessParameterMember(int keyword, int nrOfItems, DRLineItem_t **items)
{
    // Works on the current parameter and needs at least one item, as the first is fetched for
    // every keyword. A repeated keyword overwrites what the earlier one stored.
    DRParameter_s *parameter = DRCurrentParameter;
    const char *text = items[0]->text;
    switch (keyword) {
    case DR_KW_PARAMETER_ALIAS:
        QUORStringCopy(parameter->alias, sizeof(parameter->alias), text);
        break;
    case DR_KW_PARAMETER_ACTION:
        QUORStringCopy(parameter->action, sizeof(parameter->action), text);
        parameter->hasAction = 1;
        break;
    case DR_KW_STATE_PARAMETER:
        DRCheckEnumeration(text, DR_ENUM_STATE_PARAM, &parameter->stateParameter);
        break;
    case DR_KW_RAW_TYPE: {
        // DRCheckEnumeration writes an int, so the enum field is set through a local variable and
        // a cast, not through a pointer of another type.
        int rawType = 0;
        DRCheckEnumeration(text, DR_ENUM_RAW_TYPE, &rawType);
        parameter->rawType = static_cast<DRRawType_t>(rawType);
        break;
    }
    case DR_KW_ENG_TYPE: {
        int engType = 0;
        DRCheckEnumeration(text, DR_ENUM_ENG_TYPE, &engType);
        parameter->engType = static_cast<DREngType_t>(engType);
        break;
    }
    case DR_KW_RESOURCE:
        DRCheckEnumeration(text, DR_ENUM_RESOURCE, &parameter->resource);
        break;
    case DR_KW_UNIT:
        DRProcessUnit(parameter, items[0]);
        break;
    case DR_KW_DEFAULT_VALUE:
        DRProcessDefaultValue(parameter, items[0]);
        break;
    case DR_KW_RAW_LIMITS:
        DRProcessLimits(items, &parameter->rawMin, &parameter->rawMax, &parameter->hasRawLimits);
        break;
    case DR_KW_ENG_LIMITS:
        // Must run before the limits are built, because the values are made from the items as they
        // stand at that moment. Raw limits skip this step.
        DRCompleteUnits(nrOfItems, items);
        DRProcessLimits(items, &parameter->engMin, &parameter->engMax, &parameter->hasEngLimits);
        break;
    case DR_KW_VALUE_ALIAS:
        DRProcessValueAliases(parameter, nrOfItems, items);
        break;
    default:
        break;
    }
}

}  // namespace

// More than a query: it can report the number according to the settings, so a second call for the
// same item may repeat the message. The octal tests come before the hex test, and whatever matches
// none is decimal.
int DRGetNumberRadix(const DRLineItem_t *item)
{
    uint32_t unused = 0;
    if (QUORCheckIfOctal(item->text, &unused)) {
        return DRCheckOctalRadix(item);
    }
    if (QUORIsInvalidOctal(item->text)) {
        return DRCheckInvalidOctalRadix(item);
    }
    if (QUORCheckIfHex(item->text, &unused)) {
        return DRCheckHexRadix(item);
    }
    return DR_RADIX_DECIMAL;
}

// The format must hold one %s for the keyword's name, and keyword must be a valid index into
// DRDataKeyword.
void DRReportKeywordError(int keyword, const char *format)
{
    DRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, format, DRDataKeyword[keyword].name);
}

// DRGetValueFromValue reads the value part of an item, so the text is moved there in a local copy
// and the caller's item stays unchanged. The caller owns the returned record.
DRParamValue_t *DRNewValueFromItem(const DRLineItem_t *item)
{
    // The item's own text is read as if it were the value part of the item.
    DRLineItem_t asValue = *item;
    asValue.valueIsLabel = item->isLabel;
    // A long value that the item itself carries must not be taken for its text.
    asValue.hasLongValue = 0;
    asValue.longValue = nullptr;
    // The size includes the terminator: if value had 40 bytes, 39 characters would be copied and
    // 40 would take the long path. Labels are copied whatever their length.
    if (!item->isLabel && strlen(item->text) >= sizeof(asValue.value)) {
        asValue.hasLongValue = 1;
        // Borrows the text; nothing is allocated for it here.
        asValue.longValue = asValue.text;
    } else {
        QUORStringCopy(asValue.value, sizeof(asValue.value), item->text);
    }
    DRParamValue_t *value = DRNewRecord<DRParamValue_t>();
    DRGetValueFromValue(&asValue, value);
    return value;
}

// Answers 1 only when both number and state are stored. A faulty state leaves the number already
// set in the update.
int DRReadUpdatePID(DRUpdate_t *update, const DRLineItem_t *pidItem, const DRLineItem_t *stateItem)
{
    int32_t pid = 0;
    // Only tests that the text is an integer; the number that is kept comes from DRReadPIDNumber
    // below.
    if (!QUORCheckIfInt(pidItem->text, &pid)) {
        DRReportItemError(pidItem, "Invalid PID number %s", pidItem->text);
        return 0;
    }
    if (!DRReadPIDNumber(pidItem, "Invalid PID number %s", &update->pid)) {
        return 0;
    }
    if (!DRCheckIfEnumeration(stateItem, 1, DR_ENUM_PID_STATE)) {
        return 0;
    }
    DRCheckEnumeration(stateItem->text, DR_ENUM_PID_STATE, &update->pidState);
    return 1;
}

// Entry point for the keywords of both sections. Parameter has to come first, since the others
// work on the current parameter or its current value; anything without a case of its own is
// treated as a property of the parameter.
void DRProcessParameterKeyword(int keyword, int nrOfItems, DRLineItem_t **items)
{
    switch (keyword) {
    case DR_KW_PARAMETER:
        DRProcessParameter(nrOfItems, items);
        break;
    case DR_KW_PARAMETER_VALUE:
        DRProcessParameterValue(nrOfItems, items);
        break;
    case DR_KW_PARAMETER_UAS:
    case DR_KW_PARAMETER_UWR:
        DRProcessParameterUpdate(keyword, nrOfItems, items);
        break;
    case DR_KW_PARAMETER_RUN:
        DRProcessParameterRun(nrOfItems, items);
        break;
    default:
        DRProcessParameterMember(keyword, nrOfItems, items);
        break;
    }
}
