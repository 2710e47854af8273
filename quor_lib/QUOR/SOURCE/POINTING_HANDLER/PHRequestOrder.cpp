/*
 * Answers the questions the merge asks about one or two pointing requests, links event-timed START
 * and END requests, and reports refused ones. The entries passed in must have a pointing
 * definition, as it is read without a check. Only the pairing changes an entry. The refusals
 * report their message first and the requests concerned after it, and they answer 0, so that a
 * merge step can return the refusal as its own result.
 */
#include "PHRequestOrder.h"

#include <cstdio>

#include "ConfigReader.h"
#include "IRErrorHandler.h"
#include "PHParamTables.h"
#include "PointingHandler.h"
#include "QUORStringUtils.h"
#include "QUORTimeUtils.h"

namespace {

const IRPTRRequest_t* PHRequestOf(const IRTimelineEntry_t* entry)
{
    return &entry->pointingDef->body.ptrRequest;
}

// A request without an experiment counts as one of the SOC. Two requests that name none therefore
// agree, and so do one that names none and one that names the SOC label.
const char* PHExperimentOf(const IRTimelineEntry_t* entry)
{
    const IRPointingDef_t* pointing = entry->pointingDef;
    return pointing->hasExperiment ? pointing->experiment : CRGetSOCLabel();
}

void PHReportEntryInfo(const char* label, const IRTimelineEntry_t* entry)
{
    // An event-timed entry is passed on without a time, and the report then shows the time value
    // 0.
    PHReportRequestInfo(label, PHIsEventTimed(entry) ? nullptr : entry->timeEntry, entry->pointingDef);
}

// The Error and its Info lines (none when the caller reported them), then the two requests.
int32_t PHRefuse(int32_t traceKind, const char* const* lines, int32_t nrOfLines, const char* firstLabel,
                 const IRTimelineEntry_t* first, const char* secondLabel, const IRTimelineEntry_t* second)
{
    for (int32_t i = 0; i < nrOfLines; i++) {
        // Only the first line is an error and carries the trace kind; the rest are information.
        // Three lines give one error and two information messages. With a count of 0 the array is
        // not touched and may be null.
        IRReportError(i == 0 ? QUOR_ERROR : QUOR_INFO, i == 0 ? traceKind : QUOR_TRACE_NONE, lines[i]);
    }
    // An END at the start of the file has no partner to show.
    if (first != nullptr) {
        PHReportEntryInfo(firstLabel, first);
    }
    PHReportEntryInfo(secondLabel, second);
    return 0;
}

int32_t PHRefuseEnd(int32_t traceKind, const char* const* lines, int32_t nrOfLines, const IRTimelineEntry_t* start,
                    const IRTimelineEntry_t* end)
{
    return PHRefuse(traceKind, lines, nrOfLines, "START request", start, "END request", end);
}

}  // namespace

double PHRequestTime(const IRTimelineEntry_t* entry)
{
    // An entry without a time record counts as time 0, so the result alone does not tell whether a
    // time was set.
    return entry->timeEntry != nullptr ? entry->timeEntry->time : 0.0;
}

int32_t PHIsEventTimed(const IRTimelineEntry_t* entry)
{
    return entry->timeType == IR_TIME_EVENT;
}

int32_t PHIsEndRequest(const IRTimelineEntry_t* entry)
{
    return entry->pointingDef->isEndRequest;
}

int32_t PHHasDuration(const IRTimelineEntry_t* entry)
{
    return entry->pointingDef->hasDuration;
}

// The modes must agree in any case. If either request is an END, that is enough; two STARTs must
// also pass the full comparison of their parameters.
int32_t PHSameRequests(const IRTimelineEntry_t* current, const IRTimelineEntry_t* previous)
{
    const IRPTRRequest_t* a = PHRequestOf(current);
    const IRPTRRequest_t* b = PHRequestOf(previous);
    if (a->pointingMode != b->pointingMode) {
        return 0;
    }
    return PHIsEndRequest(current) || PHIsEndRequest(previous) || PHCheckIfSameRequest(a, b);
}

int32_t PHSameExperiment(const IRTimelineEntry_t* current, const IRTimelineEntry_t* previous)
{
    return QUORCompareLabels(PHExperimentOf(current), PHExperimentOf(previous));
}

// Wants the START first and the END second. For neighbours START, START, END, the first two fail
// because neither is an END, and the last two can pair. A request that already has a partner is
// turned down, so existing links are not overwritten.
int32_t PHCanPair(const IRTimelineEntry_t* start, const IRTimelineEntry_t* end)
{
    return PHIsEventTimed(start) && PHIsEventTimed(end) && PHIsEndRequest(end) && !PHIsEndRequest(start) &&
           PHRequestOf(start)->pointingMode == PHRequestOf(end)->pointingMode &&
           start->pointingDef->body.pairedPointing == nullptr && end->pointingDef->body.pairedPointing == nullptr;
}

// Links both ways, so that either request leads to the other's definition and event. It checks
// nothing itself; PHCanPair has to be asked first.
void PHPairRequests(IRTimelineEntry_t* start, IRTimelineEntry_t* end)
{
    start->pointingDef->body.pairedPointing = end->pointingDef;
    start->pointingDef->body.pairedEvent = end->eventEntry;
    end->pointingDef->body.pairedPointing = start->pointingDef;
    end->pointingDef->body.pairedEvent = start->eventEntry;
}

int32_t PHRefuseEndAtStart(int32_t traceKind, const IRTimelineEntry_t* end)
{
    static const char* const lines[] = {"Pointing END not allowed at start of file",
                                        "First pointing of file must be START request"};
    return PHRefuse(traceKind, lines, 2, nullptr, nullptr, "END request", end);
}

// The END refusals take the START before the END, while the two START refusals further down take
// the current request before the previous one. The types are the same, so the compiler does not
// notice swapped arguments.
int32_t PHRefuseEndOfOtherMode(int32_t traceKind, const IRTimelineEntry_t* start, const IRTimelineEntry_t* end)
{
    static const char* const lines[] = {"Pointing END incompatible with pointing START",
                                        "START of request has different pointing mode"};
    return PHRefuseEnd(traceKind, lines, 2, start, end);
}

int32_t PHRefuseExplicitEnd(int32_t traceKind, const IRTimelineEntry_t* start, const IRTimelineEntry_t* end)
{
    static const char* const lines[] = {"Explicit pointing END not allowed here",
                                        "Previous request has DURATION already defined",
                                        "or an explicit pointing request END specified"};
    return PHRefuseEnd(traceKind, lines, 3, start, end);
}

int32_t PHRefuseEndExperiment(int32_t traceKind, const IRTimelineEntry_t* start, const IRTimelineEntry_t* end)
{
    // The second line needs the two labels filled in, so the messages are reported here and
    // PHRefuseEnd gets no lines, only the requests to show.
    IRReportError(QUOR_ERROR, traceKind, "Pointing START/END experiments incompatible");
    IRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "START experiment %s END experiment %s", PHExperimentOf(start),
                         PHExperimentOf(end));
    return PHRefuseEnd(traceKind, nullptr, 0, start, end);
}

int32_t PHRefuseSameStart(int32_t traceKind, const IRTimelineEntry_t* current, const IRTimelineEntry_t* previous)
{
    static const char* const lines[] = {"Invalid pointing start time", "Start time of current pointing request same",
                                        "as start time of previous pointing request"};
    return PHRefuse(traceKind, lines, 3, "Current request", current, "Previous request", previous);
}

int32_t PHRefuseStartInside(int32_t traceKind, const IRTimelineEntry_t* current, const IRTimelineEntry_t* previous)
{
    static const char* const lines[] = {"Invalid pointing start time", "Start time of current pointing request inside",
                                        "execution window of previous pointing request"};
    return PHRefuse(traceKind, lines, 3, "Current request", current, "Previous request", previous);
}

void PHReportRequestInfo(const char* label, const IRTimeEntry_t* time, const IRPointingDef_t* pointing)
{
    char when[QUOR_TIME_TEXT_SIZE];
    QUORFormatTimeValue(QUOR_ITL_FORMAT, 0, 1, when, time != nullptr ? time->time : 0.0);
    char text[3 * IR_TEXT_LENGTH + QUOR_TIME_TEXT_SIZE + QUOR_REAL_TEXT_LENGTH];
    int length = snprintf(text, sizeof(text), "%s: %s at %s", label,
                          PHGetPointingModeLabel(pointing->body.ptrRequest.pointingMode), when);
    // snprintf returns the length the full text would have had. A length of at least sizeof(text)
    // means that the text was cut and no room is left, and a negative one means failure; in both
    // cases the duration is left out, as the offset below would be invalid.
    if (pointing->hasDuration && length > 0 && static_cast<size_t>(length) < sizeof(text)) {
        char duration[QUOR_REAL_TEXT_LENGTH];
        QUORFormatGeneralValue(duration, pointing->duration);
        // Writes over the terminating zero of the first part, with only the remaining space as its
        // limit.
        snprintf(text + length, sizeof(text) - static_cast<size_t>(length), " (duration %s [seconds])", duration);
    }
    IRReportError(QUOR_INFO, QUOR_TRACE_NONE, text);
}
