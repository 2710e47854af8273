/*
 * Turns the logical lines of a request file into action entries on the timeline. IRHandlePORLine
 * picks the reader by the level's fileState: primary header, secondary header, then the records.
 * In the body, IRPORAnalyseLine filters and types a line, IRProcessRecord hands it to the reader
 * of its type, and orsState moves to the type expected next. The request being built waits in
 * level->pendingEntry until IRCheckORSCompleted checks it and passes it on or frees it. A refused
 * body line drops that request, whereas a header that fails its analysis sets inError, after which
 * further lines are ignored.
 */
#include "IRPORAnalyser.h"

#include <cctype>
#include <cstring>

#include "ConfigReader.h"
#include "IRActionChecks.h"
#include "IRErrorHandler.h"
#include "IREntryGrammar.h"
#include "IRFileLevel.h"
#include "IRRecordMemory.h"
#include "IRSyntaxAnalyser.h"
#include "QUOROwned.h"
#include "QUORMemoryUtils.h"
#include "QUORStringUtils.h"

// Indexed by the IR_ORS codes, so the order must match them: index 7 is "S2". The empty labels at
// both ends belong to codes that are states and not record types.
const char* const IRORSTypeLabel[IR_ORS_SKIP + 1] = {"",  "H1", "H2", "H3", "H4", "H5", "S1",
                                                     "S2", "P", "R",  "E",  "Z",  ""};

namespace {

// The longest Z record read between requests.
const int32_t IR_MAX_SOURCE_RECORD = 100;

int32_t IRIsLetter(char character, char upper)
{
    // The cast is needed because a plain char may be negative, while toupper is defined only for
    // unsigned char values and EOF. The argument upper must be a capital.
    return toupper(static_cast<unsigned char>(character)) == upper;
}

// ---- Common checks ----

int32_t IRCheckLineSize(const char* line)
{
    const size_t length = strlen(line);
    // R records are tested first because they alone may be continued: their joined text, line
    // feeds counted, may reach 777 characters. Other lines, comments included, stop at 254 and may
    // hold no line feed.
    if (IRIsLetter(line[0], 'R')) {
        if (length > IR_POR_MAX_R_LINE) {
            IRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "POR total R-record line too long");
            return 0;
        }
        return 1;
    }
    if (length > IR_POR_MAX_LINE) {
        IRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "POR input line too long");
        return 0;
    }
    if (strchr(line, '\n') != nullptr) {
        IRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Continued line only allowed on R-records");
        return 0;
    }
    return 1;
}

// The caller has already matched the leading C. The tests run in column order, so a line of just
// "C" fails at its terminator and line[2] is not read. "CE " with nothing after it counts as a
// plain comment.
int32_t IRIsCELine(const char* line)
{
    return IRIsLetter(line[1], 'E') && (line[2] == ' ' || line[2] == '\t') && strlen(line) > 3;
}

// The timeline line of a CE line goes to the line syntax, its line starts moved by the "CE ".
void IRAnalyseCELine(const char* line, int32_t nrOfPhysicalLines, const int32_t* lineNumbers,
                     const int32_t* startPositions)
{
    // With no physical lines given, one element is still allocated and the loop sets it to 0.
    const int32_t count = nrOfPhysicalLines > 0 ? nrOfPhysicalLines : 1;
    const QUOROwned<int32_t> starts(static_cast<int32_t*>(IRAllocateMemory(
                                        count * static_cast<int32_t>(sizeof(int32_t)), __FILE__, __LINE__)),
                                    IRFreePlainRecord<int32_t>);
    for (int32_t i = 0; i < count; i++) {
        const int32_t start = i < nrOfPhysicalLines ? startPositions[i] : 0;
        // Positions must count from the text after the three-character prefix: 45 becomes 42,
        // while the first line's 0 stays 0 instead of going negative.
        starts[i] = start > 3 ? start - 3 : 0;
    }
    IRComponentList_t components = {};
    IRKeywordLine_t keywordLine = {};
    IRSyntaxAnalyserProcessLine(line + 3, &components, &keywordLine, nrOfPhysicalLines, lineNumbers, starts.get(),
                                IR_FILE_POR, 0);
}

// Shared with the Z record checks below; the constant 0 lets a caller report and refuse in one
// return statement.
int32_t IRRefuseCELine(const char* error, const char* info)
{
    IRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, error);
    IRPORInfo(info);
    return 0;
}

// A CE line is read between requests only; it completes a request that stands at its
// parameters.
int32_t IRHandleCELine(const char* line, IRFileLevel_t* level, int32_t nrOfPhysicalLines,
                       const int32_t* lineNumbers, const int32_t* startPositions)
{
    // A null level, as header lines have, is treated like a level whose header has not been read
    // yet.
    const int32_t state = level != nullptr ? level->orsState : IR_ORS_NONE;
    if (state == IR_ORS_NONE) {
        return IRRefuseCELine("CE <itl keyword> not allowed here", "POR header must be defined first");
    }
    // Completion sets level->orsState back to IR_ORS_H1, but the local state still says P, which
    // is why the next test must let IR_ORS_P through. If the request fails its checks, the CE line
    // is not analysed.
    if (state == IR_ORS_P && !IRCheckORSCompleted(level)) {
        return 0;
    }
    if (state != IR_ORS_H1 && state != IR_ORS_SKIP && state != IR_ORS_P) {
        return IRRefuseCELine("CE <itl keyword> not allowed within ORS", "ORS must be completed first");
    }
    IRAnalyseCELine(line, nrOfPhysicalLines, lineNumbers, startPositions);
    return 1;
}

// A Z record between requests names a source file of the requests (ZL); ZD and ZP are ignored.
int32_t IRHandleSourceFileRecord(const char* line)
{
    if (strlen(line) > static_cast<size_t>(IR_MAX_SOURCE_RECORD)) {
        IRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Source file length too long in Z");
        return 1;
    }
    const char* identifier = IRPORExtractField(line, 1, 1);
    if (identifier[0] == '\0') {
        return IRRefuseCELine("Z record identifier not defined", "Record identifier L, D or P expected");
    }
    if (QUORCompareLabels(identifier, "D") || QUORCompareLabels(identifier, "P")) {
        return 1;
    }
    if (!QUORCompareLabels(identifier, "L")) {
        return IRPORRefuseWithInfo("Invalid identifier %s in Z record", identifier,
                                   "A file reference shall start with ZL");
    }
    if (!IRCheckSpareColumn(line, 2)) {
        return 0;
    }
    // The name takes columns 3 to 39, after the Z, the identifier and the spare column; hence the
    // limit of 40 characters checked below.
    const char* fileName = IRPORExtractField(line, 3, 37);
    if (fileName[0] == '\0') {
        return IRRefuseCELine("No file reference found in ZL record", "A file reference is mandatory for ZL");
    }
    char name[IR_TEXT_LENGTH];
    // The field lives in the shared buffer of IRPORExtractField, so it is copied out before
    // anything else can extract a field.
    QUORStringCopy(name, sizeof(name), fileName);
    if (!IRCheckPORLineLength(line, 40, "ZL record length too long")) {
        return 0;
    }
    IRAddSourceFile(name);
    return 1;
}

// The record type of a line: its first letter for P, R, E and Z, else its first two
// characters; -1 (with *text set) when the table has no such type.
int32_t IRGetRecordType(const char* line, char* text)
{
    const size_t length = IRIsLetter(line[0], 'P') || IRIsLetter(line[0], 'R') || IRIsLetter(line[0], 'E') ||
                                  IRIsLetter(line[0], 'Z')
                              ? 1
                              : 2;
    // The size passed includes the terminator, so text must have room for three bytes. "P12" gives
    // "P" and "H2X" gives "H2".
    QUORStringCopy(text, length + 1, line);
    for (int32_t type = IR_ORS_H1; type <= IR_ORS_Z; type++) {
        if (QUORCompareLabels(text, IRORSTypeLabel[type])) {
            return type;
        }
    }
    return -1;
}

// While the request stands at its parameters an H1, R, E or Z record may follow too.
int32_t IRIsExpectedType(int32_t state, int32_t type)
{
    // Comparing with P is enough for parameter records, because IRPORAnalyseORSRecord returns the
    // state to P after an R, E or Z as well.
    return type == state ||
           (state == IR_ORS_P && (type == IR_ORS_H1 || type == IR_ORS_R || type == IR_ORS_E || type == IR_ORS_Z));
}

int32_t IRCheckRecordType(const char* line, const IRFileLevel_t* level, int32_t* isRecord, int32_t* recordType)
{
    char text[3];
    const int32_t type = IRGetRecordType(line, text);
    if (type < 0) {
        return IRPORRefuse("Unknown ORS record type %s", text);
    }
    // After an error, known records other than H1 are accepted with isRecord 0, so the rest of a
    // lost request raises no further type errors. An unknown type is refused above even while
    // skipping.
    if (level->orsState == IR_ORS_SKIP) {
        *isRecord = type == IR_ORS_H1;
    } else if (!IRIsExpectedType(level->orsState, type)) {
        return IRRefuseString2("Invalid ORS record type %s, expected %s", IRORSTypeLabel[type],
                               IRORSTypeLabel[level->orsState]);
    } else {
        *isRecord = 1;
    }
    *recordType = type;
    return 1;
}

// ---- Headers ----

void IRReadPrimaryHeader(const char* line, IRFileLevel_t* level, int32_t nrOfPhysicalLines,
                         const int32_t* lineNumbers, const int32_t* startPositions)
{
    level->orsState = IR_ORS_NONE;
    int32_t isHeader = 0;
    int32_t version = 0;
    // A comment or empty line leaves fileState alone, so the next line is tried as the primary
    // header again.
    if (!IRPORAnalyseHeader1(line, &isHeader, &version, nrOfPhysicalLines, lineNumbers, startPositions)) {
        level->inError = 1;
    } else if (isHeader) {
        IRSetFileVersion(version);
        level->fileState = IR_STATE_INCLUDES;
    }
}

// A range by dates defines or widens the pointing reference date, start and end as it does the
// timeline's.
void IRApplyPointingDateRange(double startDate, double endDate)
{
    if (!IRPointingRefDateDefined) {
        IRPointingRefDate = startDate;
        IRPointingRefDateDefined = 1;
    }
    // Start and end are kept as offsets from the reference date. With reference 100, start 0 and
    // end 3 in force, a range of 98 to 105 gives -2 and 5; these replace the old values when
    // IRAccumulateFiles is set, otherwise 0 and 3 stay.
    const double start = startDate - IRPointingRefDate;
    const double end = endDate - IRPointingRefDate;
    if (!IRPointingStartTimeFound || (IRAccumulateFiles && start < IRPointingStartTime)) {
        IRPointingStartTime = start;
        IRPointingStartTimeFound = 1;
    }
    if (!IRPointingEndTimeFound || (IRAccumulateFiles && end > IRPointingEndTime)) {
        IRPointingEndTime = end;
        IRPointingEndTimeFound = 1;
    }
}

// A range by events sets the pointing reference date, start and end to 0 when none was in
// force, else a missing start or end.
void IRApplyPointingEventRange(void)
{
    if (!IRPointingRefDateDefined) {
        IRPointingRefDate = 0.0;
        IRPointingRefDateDefined = 1;
        IRPointingRefDateFound = 1;
        IRPointingStartTime = 0.0;
        IRPointingEndTime = 0.0;
        IRPointingStartTimeFound = 1;
        IRPointingEndTimeFound = 1;
        IRNoPointingHeader = 1;
        return;
    }
    // A reference date is already in force here and is kept, so a 0 filled in below means an
    // offset that falls on that date.
    if (!IRPointingStartTimeFound) {
        IRPointingStartTime = 0.0;
        IRPointingStartTimeFound = 1;
    }
    if (!IRPointingEndTimeFound) {
        IRPointingEndTime = 0.0;
        IRPointingEndTimeFound = 1;
    }
}

void IRReadSecondaryHeader(const char* line, IRFileLevel_t* level, int32_t nrOfPhysicalLines,
                           const int32_t* lineNumbers, const int32_t* startPositions)
{
    int32_t isHeader = 0;
    double start = 0.0;
    double end = 0.0;
    int32_t isRelative = 0;
    IREventEntry_t startEvent = {};
    IREventEntry_t endEvent = {};
    int32_t requestCount = 0;
    if (!IRPORAnalyseHeader2(line, &isHeader, &start, &end, &isRelative, &startEvent, &endEvent, &requestCount,
                             nrOfPhysicalLines, lineNumbers, startPositions)) {
        level->inError = 1;
        return;
    }
    // Until a header line is accepted together with its time range, fileState stays at
    // IR_STATE_INCLUDES and the next line comes here again.
    if (!isHeader || !IRSetFileTimeRange(isRelative, &startEvent, &endEvent, start, end)) {
        return;
    }
    // Only the top-level file touches the pointing range. A range by events does so whatever
    // allowPointing says; a range by dates needs it set.
    if (IRIsToplevelFile() && isRelative) {
        IRApplyPointingEventRange();
    } else if (IRIsToplevelFile() && level->allowPointing) {
        IRApplyPointingDateRange(start, end);
    }
    // These fields must be ready before the first record: the cleared pendingEntry keeps
    // IRDropPendingORS from freeing a leftover pointer, and IR_ORS_H1 makes that record start a
    // request.
    level->nrOfRequests = requestCount;
    level->nrOfRequestsFound = 0;
    level->pendingEntry = nullptr;
    level->orsState = IR_ORS_H1;
    level->fileState = IR_STATE_BODY;
}

// ---- Requests ----

// The request being read is lost: records are skipped until the next H1.
void IRDropPendingORS(IRFileLevel_t* level)
{
    level->orsState = IR_ORS_SKIP;
    IRCleanupInfoMessages(level);
    // The entry may be gone already, since IRCheckORSCompleted takes it out of the level before
    // checking it. Clearing the pointer here likewise prevents a second release.
    if (level->pendingEntry != nullptr) {
        IRFreeTimelineEntry(level->pendingEntry);
        level->pendingEntry = nullptr;
    }
}

int32_t IRProcessRecord(const char* line, IRFileLevel_t* level, int32_t type)
{
    IRTimelineEntry_t* entry = level->pendingEntry;
    switch (type) {
        case IR_ORS_H1:
            return IRORSProcessH1(line, level);
        case IR_ORS_H2:
            return IRORSProcessH2(line, level);
        case IR_ORS_H3:
            return IRORSProcessH3(line, level);
        case IR_ORS_H4:
            return IRORSProcessH4(line, level);
        case IR_ORS_H5:
            return IRORSProcessH5(line, entry);
        case IR_ORS_S1:
            return IRORSProcessS1(line, level);
        case IR_ORS_S2:
            return IRORSProcessS2(line, entry);
        case IR_ORS_P:
            return IRORSProcessP(line, entry);
        case IR_ORS_R:
            return IRORSProcessR(line, entry);
        case IR_ORS_E:
            return IRORSProcessE(line, level);
        // Only IR_ORS_Z gets here: IRGetRecordType yields codes 1 to 11, and its -1 has been
        // refused before.
        default:
            return IRORSProcessZ(line, level);
    }
}

int32_t IRRefuseParameterCount(const char* format, const IRActionDef_t* action, int32_t found, int32_t expected)
{
    IRRefuseString(format, action->actionCall->action);
    IRReportErrorInt2(QUOR_INFO, QUOR_TRACE_NONE, "Found %d parameters, expected %d", found, expected);
    return 0;
}

// The parameter count, then the checks against the descriptions; a telemetry check is left out.
int32_t IRAcceptORS(IRTimelineEntry_t* entry, int32_t expected)
{
    // The answer decides who owns entry. With 0 the caller must still free it; with 1 it has been
    // added to the timeline or freed here, and the caller must leave it alone.
    IRActionDef_t* action = entry->actionDef;
    const int32_t found = action->actionCall->nrOfParameters;
    // The count is settled first, so the cross check below sees an action with exactly the
    // expected number of parameters.
    if (found < expected) {
        return IRRefuseParameterCount("Not enough parameters found for action %s", action, found, expected);
    }
    if (found > expected) {
        return IRRefuseParameterCount("Too many parameters found for action %s", action, found, expected);
    }
    action->source = IR_SOURCE_POR;
    // Answering 1 makes the request count as found although it leaves no timeline entry.
    if (CRCheckIfTMCheck(action->actionCall->action)) {
        IRFreeTimelineEntry(entry);
        return 1;
    }
    if (!IRCrossCheckAction(action->experiment, "", action->actionCall, action->nrOfPowerValues,
                            action->nrOfDataRateValues, action->nrOfObsIds, IR_SOURCE_POR)) {
        return 0;
    }
    IRAddExistingTimelineEntry(entry);
    IRCheckRepeatAction(entry);
    return 1;
}

}  // namespace

void IRHandlePORLine(const char* line, int32_t nrOfPhysicalLines, const int32_t* lineNumbers,
                     const int32_t* startPositions)
{
    IRFileLevel_t* level = IRGetCurrentFileLevel();
    // An error in a header is final for the file: inError is tested before fileState, so later
    // lines are not even classified.
    if (level == nullptr || level->inError) {
        return;
    }
    if (level->fileState == IR_STATE_HEADER) {
        IRReadPrimaryHeader(line, level, nrOfPhysicalLines, lineNumbers, startPositions);
    } else if (level->fileState == IR_STATE_INCLUDES) {
        IRReadSecondaryHeader(line, level, nrOfPhysicalLines, lineNumbers, startPositions);
    } else {
        IRPORAnalyseORSRecord(line, level, nrOfPhysicalLines, lineNumbers, startPositions);
    }
}

int32_t IRPORAnalyseLine(const char* line, IRFileLevel_t* level, int32_t* isRecord, int32_t* recordType,
                         int32_t nrOfPhysicalLines, const int32_t* lineNumbers, const int32_t* startPositions)
{
    *isRecord = 0;
    *recordType = IR_ORS_NONE;
    // The outputs preset above mean "no record", so an early return with 1 leaves the caller's
    // orsState as it stands.
    if (line[0] == '\0') {
        return 1;
    }
    if (!IRCheckLineSize(line)) {
        return 0;
    }
    // This must come before the tab test, because a CE line may have a tab after its keyword and
    // comments may hold tabs too.
    if (IRIsLetter(line[0], 'C')) {
        return IRIsCELine(line) ? IRHandleCELine(line, level, nrOfPhysicalLines, lineNumbers, startPositions) : 1;
    }
    if (strchr(line, '\t') != nullptr) {
        IRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Tab character(s) found in input line");
        return 0;
    }
    if (strspn(line, " ") == strlen(line)) {
        return 1;
    }
    // Header lines have no record type to check, so whatever is left after the filters goes to the
    // header analysis.
    if (level == nullptr) {
        *isRecord = 1;
        return 1;
    }
    // While a request stands at its parameters, a Z line is taken as its parameter record instead.
    // A ZL line is therefore read as a source file only before the first request or once a CE line
    // has completed the previous one.
    if (level->orsState == IR_ORS_H1 && IRIsLetter(line[0], 'Z')) {
        return IRHandleSourceFileRecord(line);
    }
    return IRCheckRecordType(line, level, isRecord, recordType);
}

void IRPORAnalyseORSRecord(const char* line, IRFileLevel_t* level, int32_t nrOfPhysicalLines,
                           const int32_t* lineNumbers, const int32_t* startPositions)
{
    int32_t isRecord = 0;
    int32_t type = IR_ORS_NONE;
    int32_t accepted = IRPORAnalyseLine(line, level, &isRecord, &type, nrOfPhysicalLines, lineNumbers,
                                        startPositions);
    if (accepted && isRecord) {
        accepted = IRProcessRecord(line, level, type);
    }
    // A refusal while classifying and one while processing end the same way, with the pending
    // request lost.
    if (!accepted) {
        IRDropPendingORS(level);
    } else if (isRecord) {
        // The next state follows from the record just read, not from the old state, since an H1
        // may arrive while at P or skipping. H3 (3) leads to H4 (4); S2 (7) and the parameter
        // records lead to P (8).
        level->orsState = type < IR_ORS_S2 ? type + 1 : IR_ORS_P;
    }
}

int32_t IRCheckORSCompleted(IRFileLevel_t* level)
{
    // The entry leaves the level before the checks, so a later IRDropPendingORS cannot free it
    // again.
    IRTimelineEntry_t* entry = level->pendingEntry;
    level->pendingEntry = nullptr;
    if (entry == nullptr) {
        return 0;
    }
    if (!IRAcceptORS(entry, level->nrOfParameters)) {
        IRFreeTimelineEntry(entry);
        return 0;
    }
    // Reached for accepted requests only. On failure orsState is left unchanged, and for a CE line
    // IRPORAnalyseORSRecord then switches it to skipping.
    level->nrOfRequestsFound++;
    level->orsState = IR_ORS_H1;
    return 1;
}

void IRPORFileCompleted(IRFileLevel_t* level)
{
    const int32_t state = level->orsState;
    // At P a request has its fixed records and may simply end. The states H2 to S2 mean that a
    // fixed record is still due, while skipping stays silent because the error was reported
    // earlier.
    if (state == IR_ORS_P) {
        IRCheckORSCompleted(level);
    } else if (state != IR_ORS_NONE && state != IR_ORS_H1 && state != IR_ORS_SKIP) {
        IRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Incomplete ORS found at end of POR file");
    }
}
