// Reading a pointing request in the engine's own syntax: the mode item with its optional
// _START or _END suffix, then each parameter item checked against its row of the parameter
// table and read by the row's value type, with the mosaic state of the file carried along.
#include <cstdint>
#include <cstring>

#include "IRErrorHandler.h"
#include "IRFileLevel.h"
#include "IRFileReader.h"
#include "IRSyntaxAnalyser.h"
#include "PHRequest.h"
#include "PointingHandler.h"
#include "QUORKeywordItems.h"
#include "QUORStringUtils.h"
#include "QUORUnitUtils.h"

namespace {

// The input reader's items and messages for the shared item checks.
struct PHRequestItems {
    // The shared item checks are templates over this struct: they take their item type from here
    // and report through the two functions below, which pass on to the input reader.
    typedef IRLineItem_t Item;

    static void setExplicitLineNumber(int line)
    {
        IRSetExplicitLineNumber(line);
    }
    static void reportString(int severity, int traceKind, const char* format, const char* text)
    {
        IRReportErrorString(severity, traceKind, format, text);
    }
};

int32_t PHItemFail(const IRLineItem_t* item, const char* format, const char* text)
{
    return QUORItemFail<PHRequestItems>(item, 1, format, text);
}

// The item's line number is set before the report so that the message refers to that item. The
// constant 0 lets a check refuse in a single return statement.
int32_t PHItemFail2(const IRLineItem_t* item, const char* format, const char* text1, const char* text2)
{
    IRSetExplicitLineNumber(item->lineNumber);
    IRReportErrorString2(QUOR_ERROR, QUOR_TRACE_HIERARCHY, format, text1, text2);
    return 0;
}

// Removes suffix (letter case ignored) from the end of label into out; 1 when it was there.
int32_t PHRemoveSuffix(const char* label, const char* suffix, size_t minimumLength, char* out, size_t outSize)
{
    const size_t length = strlen(label);
    const size_t suffixLength = strlen(suffix);
    // The whole label is copied first, so out is usable when the suffix is missing. For
    // "NADIR_START" and "_START" the lengths are 11 and 6, and the cut at index 5 leaves "NADIR".
    QUORStringCopy(out, outSize, label);
    // The length test against the suffix must stay before the comparison, which would otherwise
    // start ahead of the label's first character.
    if (length < minimumLength || length < suffixLength || !QUORCompareLabels(label + length - suffixLength, suffix)) {
        return 0;
    }
    out[length - suffixLength] = '\0';
    return 1;
}

const char* PHItemValue(const IRLineItem_t* item)
{
    return item->hasLongValue ? item->longValue : item->value;
}

// ---- Values by type ----

int32_t PHFindParameter(const char* name)
{
    // The row found here indexes both PHParamDef and the value array of the request, so the two
    // must keep the same order.
    for (int32_t row = 0; row < PH_NR_OF_PARAMS; row++) {
        if (QUORCompareLabels(name, PHParamDef[row].name)) {
            return row;
        }
    }
    return -1;
}

// The labels of an enumeration joined by "|", empty labels left out.
void PHJoinEnumLabels(const PHEnumDef_t* enumeration, char* text, size_t size)
{
    QUORStringCopy(text, size, enumeration->items[0].label);
    for (int32_t i = 1; i < enumeration->count; i++) {
        const char* label = enumeration->items[i].label;
        if (label[0] == '\0') {
            continue;
        }
        const size_t length = strlen(text);
        // The bar is written only after earlier text, so an empty first label leaves no leading
        // bar: "", "A", "B" gives "A|B".
        if (length > 0) {
            QUORStringCopy(text + length, size - length, "|");
        }
        const size_t joined = strlen(text);
        QUORStringCopy(text + joined, size - joined, label);
    }
}

int32_t PHReadEnumeration(const IRLineItem_t* item, const PHParamDef_t* row, PHParamValue_t* value)
{
    const PHEnumDef_t* enumeration = &PHEnumData[row->enumIndex];
    for (int32_t i = 0; i < enumeration->count; i++) {
        const PHEnumItem_t* label = &enumeration->items[i];
        // Empty labels are skipped so that an empty value cannot match one. The stored result is
        // the label's own value, which need not be its position i in the list.
        if (label->label[0] != '\0' && QUORCompareLabels(item->value, label->label)) {
            value->enumValue = label->value;
            return 1;
        }
    }
    char labels[PH_MAX_ENUM_ITEMS * PH_LABEL_LENGTH];
    PHJoinEnumLabels(enumeration, labels, sizeof(labels));
    PHItemFail2(item, "%s not a valid %s", item->value, enumeration->name);
    IRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "Parameter %s should be of %s", item->text, labels);
    return 0;
}

int32_t PHReadReal(const IRLineItem_t* item, const PHParamDef_t* row, PHParamValue_t* value)
{
    double number = 0.0;
    if (!QUORCheckIfReal(item->value, &number)) {
        return PHItemFail2(item, "Value %s of parameter %s not a number", item->value, item->text);
    }
    const char* unit = item->hasUnit ? item->unit : "";
    // A row without a unit of its own accepts the unit as written and keeps its text beside the
    // unconverted number. With a unit in the row, the number is converted in place, so what is
    // stored below is in the row's unit.
    if (row->type == PH_TYPE_REAL_UNIT && row->unit[0] == '\0') {
        QUORStringCopy(value->unit, sizeof(value->unit), unit);
    } else if (row->type == PH_TYPE_REAL_UNIT && !QUORConvertValue(unit, row->unit, &number, number)) {
        return PHItemFail2(item, "Incompatible unit %s for parameter %s", unit, item->text);
    }
    value->realValue = number;
    return 1;
}

int32_t PHReadInteger(const IRLineItem_t* item, const PHParamDef_t* row, PHParamValue_t* value)
{
    // DEFAULT is stored as -1, which is why the GSEP version range in PHCheckRowValue begins at
    // -1.
    if (row->type == PH_TYPE_INT_OR_DEFAULT && QUORCompareLabels(item->value, "DEFAULT")) {
        value->intValue = -1;
        return 1;
    }
    if (!QUORCheckIfInt(item->value, &value->intValue)) {
        return PHItemFail2(item, "Value %s of parameter %s not an integer", item->value, item->text);
    }
    if (row->type == PH_TYPE_POSITIVE_INT && value->intValue < 1) {
        return PHItemFail2(item, "Value %s of parameter %s must be > 0", item->value, item->text);
    }
    return 1;
}

int32_t PHReadValue(const IRLineItem_t* item, const PHParamDef_t* row, PHParamValue_t* value)
{
    switch (row->type) {
    case PH_TYPE_IDENTIFIER:
        if (!QUORCheckIfID(item->value)) {
            return PHItemFail2(item, "Value %s of parameter %s not an identifier", item->value, item->text);
        }
        QUORStringCopy(value->text, sizeof(value->text), item->value);
        return 1;
    case PH_TYPE_ENUMERATION:
        return PHReadEnumeration(item, row, value);
    case PH_TYPE_REAL:
    case PH_TYPE_REAL_UNIT:
        return PHReadReal(item, row, value);
    case PH_TYPE_STRING:
        // A string row needs a true string that fits the short value; a bare label and a long or
        // multi-part string are refused, not shortened.
        if (item->valueIsLabel) {
            return PHItemFail(item, "Invalid (non-string) value %s", PHItemValue(item));
        }
        if (item->hasLongValue) {
            return PHItemFail(item, "Invalid (multi-string or long) value %s", PHItemValue(item));
        }
        QUORStringCopy(value->text, sizeof(value->text), item->value);
        return 1;
    default:
        // The integer types end here, and PHReadInteger tells them apart by the row type.
        return PHReadInteger(item, row, value);
    }
}

// ---- Checks by row ----

int32_t PHCheckRange(const IRLineItem_t* item, int32_t value, int32_t minimum, int32_t maximum)
{
    // Both limits belong to the range: for 0 to 99, the values 0 and 99 pass and 100 is refused.
    return value >= minimum && value <= maximum
               ? 1
               : PHItemFail2(item, "Value %s of parameter %s out of range", item->value, item->text);
}

int32_t PHIsPositiveRow(int32_t row)
{
    // Rows listed here must be strictly above 0. A new parameter with that rule has to be entered
    // here, as PHCheckRowValue lets unlisted rows through its default case unchecked.
    static const int32_t PH_POSITIVE_ROWS[] = {PH_PAR_SLEW_RATE,       PH_PAR_SLEW_ACC,       PH_PAR_RADIUS,
                                               PH_PAR_RASTER_SLEW_TIME, PH_PAR_RASTER_JUMP_TIME, PH_PAR_SPIRAL_RADIUS,
                                               PH_PAR_SPIRAL_SPACING,  PH_PAR_SPIRAL_SLEW_RATE, PH_PAR_DER_TREF_1};
    for (int32_t positive : PH_POSITIVE_ROWS) {
        if (row == positive) {
            return 1;
        }
    }
    return 0;
}

// A mosaic refusal leaves the rest of the broken mosaic to be read without mosaic checks.
int32_t PHRefuseMosaic(IRFileLevel_t* level, const IRLineItem_t* item, int32_t type, int32_t previous)
{
    const char* label = PHGetEnumLabel(PH_ENUM_MOSAIC_TYPE, type);
    if (previous == 0) {
        PHItemFail(item, "Inconsistent mosaic type %s", label);
    } else {
        PHItemFail2(item, "Inconsistent mosaic type %s (previous %s)", label,
                    PHGetEnumLabel(PH_ENUM_MOSAIC_TYPE, previous));
    }
    // The two fields work together: state 0 forgets the broken mosaic, and the skip flag lets its
    // remaining INTER and END points pass without a further Error each, until a START or SINGLE
    // opens a new one.
    level->mosaicState = 0;
    level->mosaicSkip = 1;
    return 0;
}

// Follows the mosaic of a file from one request to the next. START, INTER, END moves the state
// through these three types and the count through 1, 2, 3; the next START sets the count back to
// 1.
int32_t PHUpdateMosaicState(IRFileLevel_t* level, const IRLineItem_t* item, int32_t type)
{
    const int32_t previous = level->mosaicState;
    const int32_t opens = type == PH_MOSAIC_START || type == PH_MOSAIC_SINGLE;
    // While skipping, state and count stay untouched, so the points of a refused mosaic are not
    // numbered.
    if (level->mosaicSkip && !opens) {
        return 1;
    }
    level->mosaicSkip = 0;
    if (opens) {
        // A mosaic may open only when none is open: at the beginning, or after END or SINGLE.
        // START directly after START or INTER is refused, because the earlier mosaic was not
        // closed.
        if (previous != 0 && previous != PH_MOSAIC_END && previous != PH_MOSAIC_SINGLE) {
            return PHRefuseMosaic(level, item, type, previous);
        }
        level->mosaicCount = 1;
    } else {
        // INTER and END need an open mosaic, so either one directly after END or SINGLE is
        // refused.
        if (previous != PH_MOSAIC_START && previous != PH_MOSAIC_INTER) {
            return PHRefuseMosaic(level, item, type, previous);
        }
        level->mosaicCount++;
    }
    level->mosaicState = type;
    return 1;
}

int32_t PHCheckRowValue(PHRequest_t* request, const IRLineItem_t* item, int32_t row)
{
    const PHParamValue_t* value = &request->value[row];
    switch (row) {
    case PH_PAR_GROUP_TAG:
        // The tag is compared without regard to letter case, so "none" is refused as well.
        return !QUORCompareLabels(value->text, "NONE")
                   ? 1
                   : PHItemFail2(item, "Value %s of parameter %s is reserved", item->value, item->text);
    case PH_PAR_SCIENCE_CASE:
        return PHCheckRange(item, value->intValue, 0, 99);
    case PH_PAR_GSEP_VERSION:
        return PHCheckRange(item, value->intValue, -1, 99999);
    case PH_PAR_NR_OF_MTL_COMMANDS:
        return PHCheckRange(item, value->intValue, 0, 999);
    case PH_PAR_MOSAIC_TYPE:
        return PHUpdateMosaicState(request->level, item, value->enumValue);
    case PH_PAR_DURATION:
    case PH_PAR_OFFSET_ANGLE:
    case PH_PAR_DER_TREF_0:
        // These rows accept 0, unlike the rows of PHIsPositiveRow: a duration of 0 passes, a slew
        // rate of 0 does not.
        return value->realValue >= 0.0 ? 1 : PHItemFail(item, "Value of parameter %s must be >= 0.0", item->text);
    default:
        return !PHIsPositiveRow(row) || value->realValue > 0.0
                   ? 1
                   : PHItemFail(item, "Value of parameter %s must be > 0.0", item->text);
    }
}

// ---- One parameter ----

// The row of a parameter item that may be given here, or -1 after an Error.
int32_t PHCheckParameterName(const PHRequest_t* request, const IRLineItem_t* item)
{
    if (!QUORCheckLabelItem<PHRequestItems>(item, 1) || !QUORCheckIdentifierItem<PHRequestItems>(item, 1)) {
        return -1;
    }
    const int32_t row = PHFindParameter(item->text);
    // The unknown name must be ruled out first, since -1 would index outside the tables in the
    // tests that follow. The column stands for the pointing mode, so the same parameter can be
    // allowed for one mode and refused for another.
    if (row < 0) {
        PHItemFail2(item, "Unknown parameter %s for pointing %s", item->text, request->modeLabel);
    } else if (request->value[row].defined) {
        PHItemFail(item, "Parameter %s multiple defined", item->text);
    } else if (!PHParamDef[row].allowed[request->column]) {
        PHItemFail2(item, "Parameter %s not allowed for pointing %s", item->text, request->modeLabel);
    } else {
        return row;
    }
    return -1;
}

// The value, unit and qualifiers that the row allows.
int32_t PHCheckParameterForm(const IRLineItem_t* item, int32_t row)
{
    const int32_t type = PHParamDef[row].type;
    if (!item->hasValue) {
        return PHItemFail(item, "Parameter %s has no value defined", item->text);
    }
    // Only string rows may carry a non-label value; numbers, identifiers and enumeration values
    // must all be written as bare labels.
    if (type != PH_TYPE_STRING && !item->valueIsLabel) {
        return PHItemFail(item, "Invalid (non-label) value %s", PHItemValue(item));
    }
    if (item->hasUnit && type != PH_TYPE_REAL_UNIT) {
        return PHItemFail2(item, "Unit %s not allowed for parameter %s", item->unit, item->text);
    }
    if (!QUORCheckNoRawEng<PHRequestItems>(item, 1)) {
        return 0;
    }
    // Only the rows from NORTH to YDIR may be marked as fixed, and the mark is then kept with the
    // value. The test relies on these rows being adjacent in the parameter numbering, so a row
    // inserted between them would accept the mark too.
    return row >= PH_PAR_NORTH && row <= PH_PAR_YDIR ? 1 : QUORCheckNotFixed<PHRequestItems>(item, 1);
}

int32_t PHReadParameter(PHRequest_t* request, const IRLineItem_t* item)
{
    const int32_t row = PHCheckParameterName(request, item);
    if (row < 0 || !PHCheckParameterForm(item, row)) {
        return 0;
    }
    PHParamValue_t* value = &request->value[row];
    if (!PHReadValue(item, &PHParamDef[row], value)) {
        return 0;
    }
    // The value is marked as defined only after it was read, which is what makes a second item of
    // that name fail in PHCheckParameterName. The row check comes last because it takes the value
    // from the request.
    value->defined = 1;
    value->fixed = item->fixed;
    return PHCheckRowValue(request, item, row);
}

}  // namespace

// Every field of the request at its value before parsing; the extra-record list of the
// reader stays.
void PHResetRequest(IRPTRRequest_t* request)
{
    // The list and its count are saved around the memset, which would otherwise lose the reader's
    // pointer.
    const int32_t nrOfExtraRecords = request->nrOfExtraRecords;
    PHRadioScienceBlock_t** extraRecords = request->extraRecords;
    memset(static_cast<void*>(request), 0, sizeof(*request));
    request->nrOfExtraRecords = nrOfExtraRecords;
    request->extraRecords = extraRecords;
    // Only the fields whose reset value is not zero follow. The three derived axes start as the
    // unit vectors X, Y and Z.
    request->slewPolicy = PH_SLEW_BEFORE_NEXT;
    request->derAxis1[0] = 1.0;
    request->derAxis2[1] = 1.0;
    request->derAxis3[2] = 1.0;
    request->pointingEstimator = 1;
    request->slewEstimator = 1;
}

int32_t PHReadParameters(PHRequest_t* request, IRLineItem_t** items, int32_t nrOfItems)
{
    // Reading stops at the first refused item, so the parameters after it are neither read nor
    // reported.
    for (int32_t i = 0; i < nrOfItems; i++) {
        if (!PHReadParameter(request, items[i])) {
            return 0;
        }
    }
    return 1;
}

int32_t PHAnyDefined(const PHRequest_t* request, int32_t first, int32_t last)
{
    // Both ends belong to the range, so first equal to last tests a single row.
    for (int32_t row = first; row <= last; row++) {
        if (request->value[row].defined) {
            return 1;
        }
    }
    return 0;
}

int32_t PHCheckPointing(const IRLineItem_t* item, int32_t* mode, int32_t* isEnd)
{
    // The checks run from left to right and stop at the first failure, so the suffixes are
    // examined only on a plain identifier.
    if (!QUORCheckLabelItem<PHRequestItems>(item, 1) || !QUORCheckIdentifierItem<PHRequestItems>(item, 1) ||
        !QUORCheckNoValue<PHRequestItems>(item, 1) || !QUORCheckNoUnit<PHRequestItems>(item, 1) ||
        !QUORCheckNoRawEng<PHRequestItems>(item, 1) || !QUORCheckNotFixed<PHRequestItems>(item, 1)) {
        return 0;
    }
    // When "_START" is removed the second call is skipped and label keeps the bare mode. Otherwise
    // the second call fills label again: "NADIR_END" gives "NADIR" with *isEnd 1, and plain
    // "NADIR" stays whole with *isEnd 0.
    char label[IR_TEXT_LENGTH];
    *isEnd = !PHRemoveSuffix(item->text, "_START", 0, label, sizeof(label)) &&
             PHRemoveSuffix(item->text, "_END", 4, label, sizeof(label));
    *mode = PHFindPointingMode(label);
    return *mode != 0 ? 1 : PHItemFail(item, "Invalid pointing mode %s", label);
}

int32_t PointingHandlerGetRequest(int32_t index, IRLineItem_t** items, IRTimelineEntry_t* entry, int32_t* expanded)
{
    *expanded = 0;
    // Outside a file the request works on this empty level, which lasts for one call. No mosaic
    // can then continue from an earlier request: START and SINGLE pass, INTER and END are refused.
    IRFileLevel_t noFile = {};
    PHRequest_t request = {};
    request.entry = entry;
    request.pointing = entry->pointingDef;
    request.request = &request.pointing->body.ptrRequest;
    request.level = IRGetCurrentFileLevel() != nullptr ? IRGetCurrentFileLevel() : &noFile;
    // The reset has to come before the mode and the parameters are stored, since it clears the
    // whole record.
    PHResetRequest(request.request);
    const IRLineItem_t* modeItem = items[index];
    int32_t isEnd = 0;
    if (!PHCheckPointing(modeItem, &request.mode, &isEnd)) {
        return 0;
    }
    request.pointing->isEndRequest = isEnd;
    request.request->pointingMode = request.mode;
    request.column = PHGetModeColumn(request.mode);
    // Only "_START" is taken off for the messages, so an END request is still named in full, such
    // as "NADIR_END".
    PHRemoveSuffix(modeItem->text, "_START", 0, request.modeLabel, sizeof(request.modeLabel));
    if (isEnd) {
        return modeItem->nrOfParameters == 0
                   ? 1
                   : PHItemFail(modeItem, "No parameters allowed for pointing %s", request.modeLabel);
    }
    // The parameters follow their mode item directly. The checks between parameters run only once
    // each item has been read, and the request is filled only after both steps succeeded.
    if (!PHReadParameters(&request, items + index + 1, modeItem->nrOfParameters) || !PHCheckParameters(&request)) {
        return 0;
    }
    PHFillRequest(&request);
    // A raster is replaced by its points and skips the pitch and yaw step below; *expanded tells
    // the caller to drop this entry.
    if (PHIsDefined(&request, PH_PAR_RASTER_WIDTH_POINTS)) {
        PHExpandRaster(&request);
        *expanded = 1;
    } else if (PHConvertsPitchYaw(&request) && (request.request->pitch != 0.0 || request.request->yaw != 0.0)) {
        // Converting turns the axis into a USER axis, so it is left out when both angles are 0.
        // The axis then stays as given, which matters to PHCheckIfSameRequest, where the axis code
        // counts.
        PHConvertPitchYaw(request.request);
    }
    return 1;
}
