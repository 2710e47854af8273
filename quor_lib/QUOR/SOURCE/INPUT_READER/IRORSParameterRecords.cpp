// The parameter records of an operation request: P (a value with its type, unit and radix),
// R (a long text value, possibly over several lines), E (the event reference of an earlier
// parameter) and Z (a point of the power or data-rate profile, or a source file).
#include <cctype>
#include <cstring>

#include "ConfigReader.h"
#include "DRKeywordProcessing.h"
#include "IRActionChecks.h"
#include "IRErrorHandler.h"
#include "IRPORAnalyser.h"
#include "IRRecordMemory.h"
#include "QUORStringUtils.h"

namespace {

// The longest R value, with the line feeds that it holds or that are put in.
const size_t IR_R_VALUE_LENGTH = 767;
// A line feed is put into an R value after this many characters without one.
const size_t IR_R_LINE_WIDTH = 64;

// Shared by the type, unit and radix columns of a P record, which have no meaning without a value
// to apply to.
const char IR_NO_VALUE_INFO[] = "No value has been defined for parameter";
const char IR_Z_IDENTIFIER_INFO[] = "Record identifier L, D or P expected";

// Either the configuration setting or the CRCheckStrictPORFormat flag is enough. The answer
// changes the default type of a P value and turns on the fixed digit layout of profile values.
int32_t IRIsStrictPORFormat(void)
{
    return CRGetQUORBooleanSetting(STRICT_POR_FORMAT) || CRCheckStrictPORFormat;
}

// A new parameter call appended to the request's action call.
DRParameterCall_t* IRAppendParameterCall(IRTimelineEntry_t* entry)
{
    IRActionCall_t* call = entry->actionDef->actionCall;
    DRParameterCall_t* parameter = IRNewRecord<DRParameterCall_t>();
    // The call joins the list before its record has been checked, so a refused P or R record still
    // leaves a call behind, possibly without name or value.
    IRAppendToList(&call->parameter, &call->nrOfParameters, parameter);
    return parameter;
}

// The parameter name of columns 1-8 into name (DR_LABEL_LENGTH bytes).
int32_t IRReadParameterName(const char* line, const char* missingText, char* name)
{
    const char* field = IRPORExtractField(line, 1, 8);
    if (field[0] == '\0') {
        return IRPORRefuse("%s", missingText);
    }
    if (!QUORCheckIfGlobalID(field)) {
        return IRPORRefuse("Parameter name %s is not a valid identifier", field);
    }
    QUORStringCopy(name, DR_LABEL_LENGTH, field);
    return 1;
}

// An optional one-letter field of a P record that qualifies its value: answers the position
// of the letter in letters counted from 1 (0 when empty), or -1 after reporting.
int32_t IRReadValueQualifier(const char* line, int32_t column, const DRParameterCall_t* parameter,
                             const char* letters, const char* invalidFormat, const char* lettersInfo,
                             const char* notAllowedFormat)
{
    const char* field = IRPORExtractField(line, column, 1);
    // The empty case must leave before strchr, which also finds the terminating zero of a string:
    // with the letters "RE" an empty field would otherwise be answered as position 3.
    if (field[0] == '\0') {
        return 0;
    }
    // The field is raised to upper case, so small letters are accepted, and the letters passed in
    // must be capitals. With "DHO", an "h" is found at offset 1 and answered as 2.
    const char* found = strchr(letters, toupper(static_cast<unsigned char>(field[0])));
    if (found == nullptr) {
        IRPORRefuseWithInfo(invalidFormat, field, lettersInfo);
        return -1;
    }
    if (!parameter->hasValue) {
        IRPORRefuseWithInfo(notAllowedFormat, field, IR_NO_VALUE_INFO);
        return -1;
    }
    return static_cast<int32_t>(found - letters) + 1;
}

// R is stored as 1 and E as 2, the positions in "RE". An empty column counts as 1, the same as R,
// unless the strict format is on, when 0 is stored to keep it undecided.
int32_t IRReadValueType(const char* line, DRParameterCall_t* parameter)
{
    const int32_t type = IRReadValueQualifier(line, 10, parameter, "RE", "Invalid value type %s",
                                              "Value type must be R or E", "Value type %s not allowed here");
    if (type < 0) {
        return 0;
    }
    if (parameter->hasValue) {
        parameter->value->rawEng = type != 0 ? type : (IRIsStrictPORFormat() ? 0 : 1);
    }
    return 1;
}

// The unit is optional. Its spelling is checked before the presence of a value, so a bad unit is
// reported as bad even where no unit would be allowed.
int32_t IRReadValueUnit(const char* line, DRParameterCall_t* parameter)
{
    const char* unit = IRPORExtractField(line, 12, 4);
    if (unit[0] == '\0') {
        return 1;
    }
    if (!QUORCheckIfGlobalUnit(unit)) {
        return IRPORRefuse("Value unit %s is not a valid unit text", unit);
    }
    if (!parameter->hasValue) {
        return IRPORRefuseWithInfo("Value unit %s not allowed here", unit, IR_NO_VALUE_INFO);
    }
    parameter->value->hasUnit = 1;
    QUORStringCopy(parameter->value->unit, sizeof(parameter->value->unit), unit);
    return 1;
}

int32_t IRReadValueRadix(const char* line, DRParameterCall_t* parameter)
{
    // The order must match the letters "DHO" below, with the first element for an empty column. An
    // H gives 2 and so picks DR_RADIX_HEX; an empty field stores 0, not decimal.
    static const int32_t IR_RADIX[] = {0, DR_RADIX_DECIMAL, DR_RADIX_HEX, DR_RADIX_OCTAL};
    const int32_t radix = IRReadValueQualifier(line, 17, parameter, "DHO", "Invalid value radix %s",
                                               "Value radix must be D, H or O", "Value radix %s not allowed here");
    if (radix < 0) {
        return 0;
    }
    if (parameter->hasValue) {
        parameter->value->radix = IR_RADIX[radix];
    }
    return 1;
}

// The R value from column 10 on, with a line feed put in after every 64 characters that follow
// the last one; answers 0 when it would pass 767 characters.
int32_t IRCopyRValue(const char* text, char* copy)
{
    size_t length = 0;
    size_t sinceLineFeed = 0;
    for (; *text != '\0'; text++) {
        // The line feed goes in only when another character follows, so a run of exactly 64 gets
        // none at its end. A run of 65 becomes 64 characters, a line feed and the last character.
        // If the text has its own line feed at that point, none is added.
        if (sinceLineFeed == IR_R_LINE_WIDTH && *text != '\n') {
            if (length == IR_R_VALUE_LENGTH) {
                return 0;
            }
            copy[length++] = '\n';
            sinceLineFeed = 0;
        }
        // Inserted line feeds count towards the limit as well. A text without line feeds may have
        // 756 characters, since 11 are put in and make 767; with 757 it is refused. On refusal the
        // copy has no terminator and must not be used.
        if (length == IR_R_VALUE_LENGTH) {
            return 0;
        }
        copy[length++] = *text;
        sinceLineFeed = *text == '\n' ? 0 : sinceLineFeed + 1;
    }
    copy[length] = '\0';
    return 1;
}

// The last parameter call of the name, or null.
DRParameterCall_t* IRFindERecordParameter(const IRActionCall_t* call, const char* name)
{
    // Searching from the end makes an E record refer to the nearest parameter before it when a
    // name occurs twice: after P X, P X, an E X belongs to the second one.
    for (int32_t i = call->nrOfParameters - 1; i >= 0; i--) {
        if (QUORCompareLabels(call->parameter[i]->name, name)) {
            return call->parameter[i];
        }
    }
    return nullptr;
}

// Reads the three mandatory fields: identifier in columns 10 to 13, count in 15 to 24 and delta in
// 26 to 42. The reference may be partly filled when 0 is answered, so the caller has to discard it
// then.
int32_t IRReadEventReference(const char* line, IRPOREventReference_t* reference)
{
    const char* field = IRPORRequireField(line, 10, 4, "No event ID has been defined in E");
    if (field == nullptr) {
        return 0;
    }
    if (!QUORCheckIfGlobalID(field)) {
        return IRPORRefuse("Event ID %s is not a valid identifier", field);
    }
    QUORStringCopy(reference->eventId, sizeof(reference->eventId), field);
    if (!IRCheckSpareColumn(line, 14)) {
        return 0;
    }
    field = IRPORRequireField(line, 15, 10, "No event count has been defined in E");
    if (field == nullptr ||
        !IRPORReadInteger(field, 1, "Invalid event count %s", "Event count must be greater than 0",
                          &reference->count) ||
        !IRCheckSpareColumn(line, 25)) {
        return 0;
    }
    field = IRPORRequireField(line, 26, 17, "No event delta time has been defined in E");
    return field != nullptr &&
           IRPORReadTime(field, QUOR_RELATIVE_TIME, "Invalid event delta time %s", "Delta time should be a relative time",
                         &reference->delta) &&
           IRCheckPORLineLength(line, 43, "E record length too long");
}

// The texts of the power (ZP) and data-rate (ZD) profile records.
struct IRProfileRecord_t {
    const char* missingDelta;
    // Used when the delta is out of order or negative. A delta that cannot be read as a time is
    // reported with a text common to both profiles.
    const char* invalidDelta;
    const char* missingValue;
    // Serves for a value that breaks the strict layout as well as for one that is no number. In
    // the first case the two strict texts below follow it, one after the other.
    const char* invalidValue;
    const char* strictFormatInfo;
    const char* strictZerosInfo;
    const char* lengthText;
};

// The texts are matched to the members by position alone, so a member added or moved in the struct
// must be followed here and in the data-rate record.
const IRProfileRecord_t IR_POWER_RECORD = {
    "Power profile delta time not defined in ZP", "Invalid power profile delta time %s",
    "Power profile value not defined", "Invalid power profile value %s", "Value shall be in the format xxx.yy",
    "with leading and trailing zeros", "ZP record length too long",
};

const IRProfileRecord_t IR_DATA_RATE_RECORD = {
    "Data rate delta time not defined in ZD", "Invalid data rate profile delta time %s",
    "Data rate profile value not defined", "Invalid data rate profile value %s",
    "Value shall be in the format dddddddd", "with leading zeros", "ZD record length too long",
};

// The profile point's delta from the request start: after the last point, and not before the
// start for the first one unless negative profile times are allowed.
int32_t IRReadProfileDelta(const char* line, const IRTimelineEntry_t* entry, const IRProfileRecord_t* record,
                           int32_t nrOfValues, DRProfileValue_t* const* values, double* delta)
{
    char text[IR_POR_FIELD_SIZE];
    const char* field = IRPORRequireField(line, 3, 17, record->missingDelta);
    if (field == nullptr) {
        return 0;
    }
    QUORStringCopy(text, sizeof(text), field);
    if (!IRPORReadTime(text, QUOR_RELATIVE_TIME, "Invalid profile value delta time %s",
                       "Delta time should be a relative time", delta)) {
        return 0;
    }
    // The record counts its delta from the event, while the profile is kept relative to the
    // request start. With an event delta of 60, a point given at 90 is stored as 30. The event's
    // delta must therefore be known before the first profile record is read.
    if (entry->timeType == IR_TIME_EVENT && entry->eventEntry->hasDelta) {
        *delta -= entry->eventEntry->delta;
    }
    // Points must lie at least 0.001 apart: after one at 10.0 the next may not come before 10.001.
    // This also refuses two points at the same time.
    if (nrOfValues > 0 && *delta < values[nrOfValues - 1]->deltaTime + 0.001) {
        return IRPORRefuseWithInfo(record->invalidDelta, text, "Delta time values should be increasing");
    }
    // The small margin keeps rounding in the subtraction above from refusing a first point at the
    // start itself: -0.0005 passes, while -5 needs PROF_ALLOW_NEG_TIME.
    if (nrOfValues == 0 && *delta < -0.001 && !CRGetQUORBooleanSetting(PROF_ALLOW_NEG_TIME)) {
        IRPORRefuseWithInfo(record->invalidDelta, text, "First time value should be non-negative");
        IRPORInfo("(with respect to the request start time)");
        return 0;
    }
    return 1;
}

// Under the strict format a power value is ddd.dd and a data rate dddddddd.
int32_t IRHasStrictProfileLayout(const char* text, int32_t isPower)
{
    const char* layout = isPower ? "ddd.dd" : "dddddddd";
    // Equal lengths are required first, so the loop can index both texts together. "012.50" fits
    // the power layout; "12.5" fails here, and "12.500" fails in the loop because its point stands
    // where a digit is due.
    if (strlen(text) != strlen(layout)) {
        return 0;
    }
    for (size_t i = 0; layout[i] != '\0'; i++) {
        if (layout[i] == 'd' ? !isdigit(static_cast<unsigned char>(text[i])) : text[i] != layout[i]) {
            return 0;
        }
    }
    return 1;
}

// The power value fills columns 23 to 28 and the data rate 21 to 28, so both records end at the
// same length. The strict layout is tested on the text, because leading and trailing zeros are
// lost once it is a number.
int32_t IRReadProfileValue(const char* line, int32_t isPower, const IRProfileRecord_t* record, double* value)
{
    const char* field = IRPORRequireField(line, isPower ? 23 : 21, isPower ? 6 : 8, record->missingValue);
    if (field == nullptr) {
        return 0;
    }
    if (IRIsStrictPORFormat() && !IRHasStrictProfileLayout(field, isPower)) {
        IRPORRefuseWithInfo(record->invalidValue, field, record->strictFormatInfo);
        IRPORInfo(record->strictZerosInfo);
        return 0;
    }
    uint32_t rate = 0;
    // A power value is read as a real straight into value. A data rate goes through an unsigned
    // integer first and is converted afterwards, so fractions are not part of its format.
    const int32_t read = isPower ? QUORReadDecimalReal(field, value) : QUORGetPORDecimal(field, &rate);
    if (!read) {
        return IRPORRefuse(record->invalidValue, field);
    }
    if (!isPower) {
        *value = static_cast<double>(rate);
    }
    return 1;
}

// A ZP or ZD record: one point of the request's power or data-rate profile.
int32_t IRReadProfilePoint(const char* line, IRTimelineEntry_t* entry, int32_t isPower)
{
    IRActionDef_t* action = entry->actionDef;
    const IRProfileRecord_t* record = isPower ? &IR_POWER_RECORD : &IR_DATA_RATE_RECORD;
    // Selecting the list and its counter by address lets one path serve both profiles. Each
    // profile has its own time order, as only its own last point is compared.
    DRProfileValue_t*** values = isPower ? &action->powerValues : &action->dataRateValues;
    int32_t* count = isPower ? &action->nrOfPowerValues : &action->nrOfDataRateValues;
    double delta = 0.0;
    double value = 0.0;
    if (!IRCheckSpareColumn(line, 2) || !IRReadProfileDelta(line, entry, record, *count, *values, &delta)) {
        return 0;
    }
    if (!(isPower ? IRCheckSpareField(line, 20, 22) : IRCheckSpareColumn(line, 20)) ||
        !IRReadProfileValue(line, isPower, record, &value) || !IRCheckPORLineLength(line, 29, record->lengthText)) {
        return 0;
    }
    // The point is created after all checks have passed. A refused record adds nothing, and the
    // next one is compared with the last accepted point.
    DRProfileValue_t* point = IRNewRecord<DRProfileValue_t>();
    point->deltaTime = delta;
    point->value = value;
    IRAppendToList(values, count, point);
    return 1;
}

}  // namespace

// Adds a parameter with an optional value. The value in columns 19 to 38 is read before the type,
// unit and radix to its left, because these are refused when hasValue is not set yet.
int32_t IRORSProcessP(const char* line, IRTimelineEntry_t* entry)
{
    DRParameterCall_t* parameter = IRAppendParameterCall(entry);
    if (!IRReadParameterName(line, "Parameter name not defined in P", parameter->name) ||
        !IRCheckSpareColumn(line, 18)) {
        return 0;
    }
    const char* text = IRPORExtractField(line, 19, 20);
    if (text[0] != '\0') {
        DRParamValue_t* value = IRNewRecord<DRParamValue_t>();
        QUORStringCopy(value->text, sizeof(value->text), text);
        value->isString = QUORContainsSpecial(value->text);
        parameter->hasValue = 1;
        parameter->value = value;
    }
    return IRCheckSpareColumn(line, 9) && IRReadValueType(line, parameter) && IRCheckSpareColumn(line, 11) &&
           IRReadValueUnit(line, parameter) && IRCheckSpareColumn(line, 16) && IRReadValueRadix(line, parameter) &&
           IRCheckSpareColumn(line, 39) && IRCheckPORLineLength(line, IR_POR_MAX_LINE, "P record length too long");
}

// Adds a parameter whose value is the rest of the line from column 10, taken character by
// character with its line feeds. The value is fixed as a string, so no type, unit or radix is
// read.
int32_t IRORSProcessR(const char* line, IRTimelineEntry_t* entry)
{
    DRParameterCall_t* parameter = IRAppendParameterCall(entry);
    if (!IRReadParameterName(line, "Parameter name not defined in R", parameter->name) ||
        !IRCheckSpareColumn(line, 9)) {
        return 0;
    }
    // A line that ends before column 10 is accepted and leaves a parameter without value, which
    // also keeps line + 10 inside the text.
    if (strlen(line) <= 10) {
        return 1;
    }
    char copy[IR_R_VALUE_LENGTH + 1];
    if (!IRCopyRValue(line + 10, copy)) {
        IRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "R record parameter value too long");
        return 0;
    }
    DRParamValue_t* value = IRNewRecord<DRParamValue_t>();
    value->isString = 1;
    value->rawEng = 1;
    value->radix = DR_RADIX_DECIMAL;
    value->hasLongText = 1;
    // The buffer is local to this call, so the record needs a duplicate that outlives it.
    value->longText = IRDuplicateText(copy);
    IRKeepShortText(value, copy);
    parameter->hasValue = 1;
    parameter->value = value;
    return 1;
}

// Attaches an event reference to an earlier parameter and adds no call, so it takes itself off the
// count from H2: with a count of 3 and the records P, P, E, 2 remain for the two calls. The count
// drops even if the record is refused.
int32_t IRORSProcessE(const char* line, IRFileLevel_t* level)
{
    level->nrOfParameters--;
    const IRActionCall_t* call = level->pendingEntry->actionDef->actionCall;
    char name[DR_LABEL_LENGTH];
    if (!IRReadParameterName(line, "Parameter name not defined in E", name)) {
        return 0;
    }
    DRParameterCall_t* parameter = IRFindERecordParameter(call, name);
    if (parameter == nullptr) {
        return IRPORRefuse("No matching parameter %s preceding E record", name);
    }
    // The flag is set by the first E record of a parameter, so a second one for the same call is
    // refused instead of replacing the reference.
    if (parameter->hasProfile) {
        return IRPORRefuse("E record for parameter %s already found", name);
    }
    IRPOREventReference_t reference = {};
    if (!IRCheckSpareColumn(line, 9) || !IRReadEventReference(line, &reference)) {
        return 0;
    }
    // The record is allocated only once the whole line has been accepted, so a refused E leaves
    // the parameter as it was and a corrected one could still follow.
    IRPOREventReference_t* kept = IRNewRecord<IRPOREventReference_t>();
    *kept = reference;
    parameter->hasProfile = 1;
    parameter->profile = kept;
    return 1;
}

// Like E, this record lowers the parameter count before anything is checked, as it adds no
// parameter call. The letter in column 1 then decides how the rest is read.
int32_t IRORSProcessZ(const char* line, IRFileLevel_t* level)
{
    level->nrOfParameters--;
    const char* identifier = IRPORExtractField(line, 1, 1);
    if (identifier[0] == '\0') {
        return IRPORRefuseWithInfo("%s", "Z record identifier not defined", IR_Z_IDENTIFIER_INFO);
    }
    // An L record is accepted as it stands: none of its further columns is read or checked here,
    // and nothing is stored.
    if (QUORCompareLabels(identifier, "L")) {
        return 1;
    }
    if (!QUORCompareLabels(identifier, "P") && !QUORCompareLabels(identifier, "D")) {
        return IRPORRefuseWithInfo("Invalid identifier %s in Z record", identifier, IR_Z_IDENTIFIER_INFO);
    }
    return IRReadProfilePoint(line, level->pendingEntry, QUORCompareLabels(identifier, "P"));
}
