// The two header lines of a payload operation request file.
#include <cstring>
#include <strings.h>

#include "IRErrorHandler.h"
#include "IRPORAnalyser.h"
#include "QUORStringUtils.h"

namespace {

// The columns and messages of one of the two events of a header by events.
struct IRHeaderEventLayout_t {
    // Offsets count from eventColumn: label at +0, count at +5, delta at +16, time reference at
    // +34, with separators at +4, +15, +33 and +37. IRReadHeaderEvent has these offsets built in,
    // so a change of field width must be made there as well.
    int32_t eventColumn;  // 4 columns, then a blank, the count (10), a blank, the delta (17),
                          // a blank and the time reference (3)
    const char* missingEvent;
    const char* missingCount;
    const char* invalidCount;
    const char* missingDelta;
    const char* invalidDelta;
    const char* invalidTimeRef;
};

const IRHeaderEventLayout_t IR_START_EVENT_LAYOUT = {
    4,
    "File start event not defined in POR header",
    "File start count not defined in POR header",
    "Invalid start event count %s",
    "Start delta time not defined in POR header",
    "Invalid start event delta time %s",
    "Invalid start time reference %s",
};

// The end event starts at 42 because the start event begins at 4, covers 37 columns up to 40 and
// is followed by a separator at 41.
const IRHeaderEventLayout_t IR_END_EVENT_LAYOUT = {
    42,
    "File end event not defined in POR header",
    "File end count not defined in POR header",
    "Invalid end event count %s",
    "End delta time not defined in POR header",
    "Invalid end event delta time %s",
    "Invalid end time reference %s",
};

// Dates take 20 columns. An empty field fails in IRPORRequireField with missingText, and the time
// is then not read at all, so a date gives one kind of complaint only.
int32_t IRReadHeaderDate(const char* line, int32_t firstColumn, const char* missingText, const char* invalidFormat,
                         const char* wrongTypeInfo, double* value)
{
    const char* field = IRPORRequireField(line, firstColumn, 20, missingText);
    return field != nullptr && IRPORReadTime(field, QUOR_ABSOLUTE_TIME, invalidFormat, wrongTypeInfo, value);
}

int32_t IRReadRequestCount(const char* line, int32_t firstColumn, int32_t* requestCount)
{
    const char* field = IRPORRequireField(line, firstColumn, 4, "Request count not defined in POR header");
    return field != nullptr &&
           IRPORReadInteger(field, 0, "Invalid request count %s", "Request count must be positive", requestCount);
}

// Fills the event field by field as the columns pass their checks, so after an answer of 0 it may
// be partly filled and must not be used.
int32_t IRReadHeaderEvent(const char* line, const IRHeaderEventLayout_t* layout, IREventEntry_t* event)
{
    const int32_t column = layout->eventColumn;
    const char* field = IRPORRequireField(line, column, 4, layout->missingEvent);
    if (field == nullptr) {
        return 0;
    }
    // The label is stored before field is pointed at the count column below.
    QUORStringCopy(event->eventLabel, sizeof(event->eventLabel), field);
    if (!IRCheckSpareColumn(line, column + 4)) {
        return 0;
    }
    field = IRPORRequireField(line, column + 5, 10, layout->missingCount);
    if (field == nullptr ||
        !IRPORReadInteger(field, 1, layout->invalidCount, "Event count must be greater than 0", &event->count) ||
        !IRCheckSpareColumn(line, column + 15)) {
        return 0;
    }
    // Set only once the count has been accepted, since a counted event is identified by its label
    // together with that count.
    event->resolveType = IR_RESOLVE_COUNTED;
    field = IRPORRequireField(line, column + 16, 17, layout->missingDelta);
    double delta = 0.0;
    if (field == nullptr ||
        !IRPORReadTime(field, QUOR_RELATIVE_TIME, layout->invalidDelta, "Delta time should be a relative time",
                       &delta) ||
        !IRCheckSpareColumn(line, column + 33)) {
        return 0;
    }
    // A delta written as zero is kept as no delta: hasDelta becomes 0 and delta 0.0. Reading into
    // a local first leaves event->delta untouched when the field is refused.
    event->hasDelta = delta != 0.0;
    event->delta = delta;
    // The time reference is fetched with IRPORExtractField rather than IRPORRequireField, because
    // a blank here is no missing field; the Info tells the user so when the text is refused.
    if (!IRPORReadTimeRef(IRPORExtractField(line, column + 34, 3), layout->invalidTimeRef, &event->timeRef)) {
        IRPORInfo("Value is optional here and may be left blank");
        return 0;
    }
    // Column 41 after the start event and 79 after the end event, just before the request count at
    // 80.
    return IRCheckSpareColumn(line, column + 37);
}

int32_t IRReadRelativeHeader(const char* line, IREventEntry_t* startEvent, IREventEntry_t* endEvent,
                             int32_t* requestCount)
{
    // The checks run from left to right and stop at the first failure, so later fields are neither
    // read nor reported. The last field, the request count, fills columns 80 to 83, hence the
    // length of 84.
    return IRCheckSpareColumn(line, 3) && IRReadHeaderEvent(line, &IR_START_EVENT_LAYOUT, startEvent) &&
           IRReadHeaderEvent(line, &IR_END_EVENT_LAYOUT, endEvent) && IRReadRequestCount(line, 80, requestCount) &&
           IRCheckPORLineLength(line, 84, "POR secondary header length too long");
}

// b is 4 when the line begins with "HTA", else 0.
int32_t IRReadAbsoluteHeader(const char* line, int32_t b, double* start, double* end, int32_t* requestCount)
{
    // With b = 0 the start date fills columns 0 to 19, the end date 21 to 40 and the count 42 to
    // 45, giving length 46. With b = 4 everything moves right by 4, column 3 must be a separator
    // and the length is 50.
    return (b == 0 || IRCheckSpareColumn(line, 3)) &&
           IRReadHeaderDate(line, b, "File start time not defined in POR header", "Invalid file start time %s",
                            "File start time should be an absolute time", start) &&
           IRCheckSpareColumn(line, b + 20) &&
           IRReadHeaderDate(line, b + 21, "File end time not defined in POR header", "Invalid file end time %s",
                            "File end time should be an absolute time", end) &&
           IRCheckSpareColumn(line, b + 41) && IRReadRequestCount(line, b + 42, requestCount) &&
           IRCheckPORLineLength(line, b + 46, "POR secondary header length too long");
}

int32_t IRReadFileType(const char* line)
{
    const char* field = IRPORRequireField(line, 0, 4, "File type not defined in POR header");
    if (field == nullptr) {
        return 0;
    }
    // Both labels are accepted as file type, and the caller is not told which of them was found.
    if (!QUORCompareLabels(field, "POR_") && !QUORCompareLabels(field, "LOR_")) {
        return IRRefuseString2("Invalid file type %s, expected %s", field, "POR_");
    }
    return 1;
}

int32_t IRReadFileVersion(const char* line, int32_t* version)
{
    const char* field = IRPORRequireField(line, 5, 5, "File version not defined in POR header");
    return field != nullptr &&
           IRPORReadInteger(field, 0, "Invalid file version %s", "File version must be positive", version);
}

// The checks common to every line; *isHeader is 1 when the line is the header (not a comment
// or empty line). Answers 0 when the line is in error.
int32_t IRCheckHeaderLine(const char* line, int32_t* isHeader, int32_t nrOfPhysicalLines, const int32_t* lineNumbers,
                          const int32_t* startPositions)
{
    // The analyser needs a place to put the request type, but a header line has no use for it, so
    // it is dropped here.
    int32_t type = IR_ORS_NONE;
    return IRPORAnalyseLine(line, nullptr, isHeader, &type, nrOfPhysicalLines, lineNumbers, startPositions);
}

}  // namespace

// An answer of 1 does not mean that a header was read: for a comment or empty line *isHeader is 0
// and version is left as it was, so callers must look at *isHeader first.
int32_t IRPORAnalyseHeader1(const char* line, int32_t* isHeader, int32_t* version, int32_t nrOfPhysicalLines,
                            const int32_t* lineNumbers, const int32_t* startPositions)
{
    if (!IRCheckHeaderLine(line, isHeader, nrOfPhysicalLines, lineNumbers, startPositions)) {
        return 0;
    }
    if (!*isHeader) {
        return 1;
    }
    // The generation time is read only to check its form and type; the value is not passed on.
    double generationTime = 0.0;
    return IRReadFileType(line) && IRCheckSpareColumn(line, 4) && IRReadFileVersion(line, version) &&
           IRCheckSpareColumn(line, 10) &&
           IRReadHeaderDate(line, 11, "File time not defined in POR header", "Invalid file generation time %s",
                            "File time should be an absolute time", &generationTime) &&
           IRCheckPORLineLength(line, 31, "POR primary header length too long");
}

// Only one group of outputs is filled: the two events when *isRelative is 1, start and end when it
// is 0. *isRelative is cleared before any check, so it is defined on every return.
int32_t IRPORAnalyseHeader2(const char* line, int32_t* isHeader, double* start, double* end, int32_t* isRelative,
                            IREventEntry_t* startEvent, IREventEntry_t* endEvent, int32_t* requestCount,
                            int32_t nrOfPhysicalLines, const int32_t* lineNumbers, const int32_t* startPositions)
{
    *isRelative = 0;
    if (!IRCheckHeaderLine(line, isHeader, nrOfPhysicalLines, lineNumbers, startPositions)) {
        return 0;
    }
    if (!*isHeader) {
        return 1;
    }
    if (strncasecmp(line, "HTR", 3) == 0) {
        *isRelative = 1;
        return IRReadRelativeHeader(line, startEvent, endEvent, requestCount);
    }
    // A line with neither prefix is still read as an absolute header, with its first date at
    // column 0 instead of 4.
    const int32_t b = strncasecmp(line, "HTA", 3) == 0 ? 4 : 0;
    return IRReadAbsoluteHeader(line, b, start, end, requestCount);
}
