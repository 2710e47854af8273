/*
 * Holds the settings of the output event file and writes the file from the event handler's list of
 * occurrences. OWWriteEVFFile first fixes the generation time, then either passes the stream to
 * the registered XML writer or writes the text sections one after another. The sections share
 * file-level state: the line end and the time text are prepared before the header, and the
 * reference date section sets the offsets that OWFormatEVFTime adds to later times. A changed
 * setting takes effect at the next write.
 */
#include "OWEventFileWriter.h"

#include "CRFileReader.h"
#include "ConfigReader.h"
#include "EventHandler.h"
#include "OWFileHeader.h"
#include "QUORStringUtils.h"

// These initial values are repeated in OWResetEVFSettings, so a change must be made in both
// places.
int32_t OWEVFTimeType = QUOR_RELATIVE_TIME;
int32_t OWEVFTimeFormat = QUOR_ITL_FORMAT;
int32_t OWEVFAlignDate = 1;
int32_t OWEVFNewLineDOS = 0;
int32_t OWEVFUseXMLFormat = 0;
int32_t OWEVFHasFixedDate = 0;
double OWEVFFixedDate = 0.0;
OWEVFXMLWriter_t OWWriteXMLEVFFunction = nullptr;

// Working state, not settings: a text write sets these five again, so OWResetEVFSettings leaves
// them alone.
double OWEVFCurrentTime = 0.0;
char OWEVFCurrentTimeText[OW_TEXT_LENGTH] = "";
char OWEVFNewLine[OW_TEXT_LENGTH] = "";
double OWEVFReferenceDate = 0.0;
double OWEVFReferenceTime = 0.0;

void OWSetEVFTimeType(int32_t timeType)
{
    OWEVFTimeType = timeType;
}

void OWSetEVFTimeFormat(int32_t timeFormat)
{
    OWEVFTimeFormat = timeFormat;
}

void OWSetEVFAlignDate(int32_t alignDate)
{
    OWEVFAlignDate = alignDate;
}

void OWSetEVFNewLineDOS(int32_t newLineDOS)
{
    OWEVFNewLineDOS = newLineDOS;
}

// With a nonzero value and no registered writer, OWWriteEVFFile writes nothing and answers 0.
void OWSetEVFFileFormat(int32_t useXML)
{
    OWEVFUseXMLFormat = useXML;
}

// Sets the flag as well as the date, so that a date of 0.0 also counts as fixed.
void OWSetEVFCreationDate(double date)
{
    OWEVFFixedDate = date;
    OWEVFHasFixedDate = 1;
}

// Only the flag is cleared; the stored date stays but the next write does not use it.
void OWResetEVFCreationDate(void)
{
    OWEVFHasFixedDate = 0;
}

void OWRegisterEVFXMLWriter(OWEVFXMLWriter_t function)
{
    OWWriteXMLEVFFunction = function;
}

void OWDeregisterEVFXMLWriter(void)
{
    OWWriteXMLEVFFunction = nullptr;
}

int32_t OWEVFXMLWriterRegistered(void)
{
    return OWWriteXMLEVFFunction != nullptr;
}

// Also drops the registered XML writer, so a host that still wants it must register it again.
void OWResetEVFSettings(void)
{
    OWEVFTimeType = QUOR_RELATIVE_TIME;
    OWEVFTimeFormat = QUOR_ITL_FORMAT;
    OWEVFAlignDate = 1;
    OWEVFNewLineDOS = 0;
    OWEVFUseXMLFormat = 0;
    OWEVFHasFixedDate = 0;
    OWEVFFixedDate = 0.0;
    OWWriteXMLEVFFunction = nullptr;
}

// ---- Text layout ----

static QUORTimeFormat_t OWEVFFormat(void)
{
    return static_cast<QUORTimeFormat_t>(OWEVFTimeFormat);
}

// Needs OWEVFNewLine and OWEVFCurrentTimeText filled beforehand.
static void OWWriteEVFHeader(FILE* stream, const char* fileName)
{
    const char* newLine = OWEVFNewLine;
    fprintf(stream, "#%s", newLine);
    fprintf(stream, "# EVF Filename:    %s%s", fileName, newLine);
    fprintf(stream, "# Generation Time: %s (UTC)%s", OWEVFCurrentTimeText, newLine);
    fprintf(stream, "#%s", newLine);
    OWWriteVersionLines(stream, newLine);
    // The input event file is named only when at least one of these sources is on; the flags are
    // compared with exactly 1.
    if (EHFixedEventSource == 1 || EHGlobalEventSource == 1 || EHPTBEventSource == 1 || EHQUOREventSource == 1) {
        OWWriteInputFileLine(stream, "# Input EVF:       %s (%s)%s", "# Input EVF:       %s%s",
                             EventHandlerGetInFileName(0), EventHandlerGetBaseDir(), OW_READER_EVENTS, newLine);
    }
    if (CRConfigFileLoaded) {
        OWWriteInputFileLine(stream, "# Input CFG:       %s (%s)%s", "# Input CFG:       %s%s",
                             ConfigReaderGetFileName(0), ConfigReaderGetBaseDir(), OW_READER_CONFIG, newLine);
    }
    fprintf(stream, "#%s%s", newLine, newLine);
}

// Fixes the reference of the written times and, for relative times, writes the reference date.
static void OWWriteEVFReferenceDate(FILE* stream)
{
    // For absolute times the whole date is the reference and the time part stays zero, so the sum
    // in OWFormatEVFTime gives the full date.
    OWEVFReferenceDate = EHOutputRefDate;
    OWEVFReferenceTime = 0.0;
    if (OWEVFTimeType != QUOR_RELATIVE_TIME) {
        return;
    }
    // Moves the time of day out of the date and into OWEVFReferenceTime. A reference at 06:00 is
    // written as the start of that day, and an event ten minutes after it then reads 6 hours 10
    // minutes. Without the split the event reads 10 minutes and the reference keeps its 06:00.
    if (OWEVFAlignDate) {
        QUORSplitDateTime(&OWEVFReferenceDate, &OWEVFReferenceTime, EHOutputRefDate);
    }
    char date[QUOR_TIME_TEXT_SIZE];
    QUORFormatDateValue(OWEVFFormat(), 0, 1, date, OWEVFReferenceDate);
    fprintf(stream, "# Reference Date%s", OWEVFNewLine);
    fprintf(stream, "# (mandatory when using relative times)%s", OWEVFNewLine);
    fprintf(stream, "Ref_date: %s%s%s", date, OWEVFNewLine, OWEVFNewLine);
}

// A time of the output event data in the written kind; padded asks for the fixed width.
static void OWFormatEVFTime(char* text, int32_t padded, double time)
{
    const int32_t shortForm = padded ? 0 : 1;
    // Relies on OWWriteEVFReferenceDate having run earlier in the same write.
    if (OWEVFTimeType == QUOR_RELATIVE_TIME) {
        QUORFormatTimeValue(OWEVFFormat(), padded, shortForm, text, time + OWEVFReferenceTime);
    } else {
        QUORFormatDateValue(OWEVFFormat(), padded, shortForm, text, time + OWEVFReferenceDate + OWEVFReferenceTime);
    }
}

static void OWWriteEVFTimeWindow(FILE* stream)
{
    char start[QUOR_TIME_TEXT_SIZE];
    char end[QUOR_TIME_TEXT_SIZE];
    OWFormatEVFTime(start, 0, EHOutputStartTime);
    OWFormatEVFTime(end, 0, EHOutputEndTime);
    fprintf(stream, "# Time Window%s", OWEVFNewLine);
    fprintf(stream, "# (mandatory at top level)%s", OWEVFNewLine);
    fprintf(stream, "Start_time: %s%s", start, OWEVFNewLine);
    fprintf(stream, "End_time: %s%s%s", end, OWEVFNewLine, OWEVFNewLine);
}

static void OWWriteEVFPropagationDelay(FILE* stream)
{
    if (!EHPropDelayDefined) {
        return;
    }
    char delay[QUOR_REAL_TEXT_LENGTH];
    QUORFormatGeneralValue(delay, EHPropagationDelay);
    fprintf(stream, "# Propagation Delay%s", OWEVFNewLine);
    fprintf(stream, "# (mandatory when using UTC +/- PD)%s", OWEVFNewLine);
    fprintf(stream, "Propagation_delay: %s [%s]%s%s", delay, "seconds", OWEVFNewLine, OWEVFNewLine);
}

// The state label of an occurrence, its count and, for engine events, its experiment and item.
static void OWWriteEVFState(FILE* stream, const EHEventItem_t* occurrence)
{
    const EHStateItem_s* state = occurrence->stateItem;
    const EHEventDef_t* definition = state->eventDef;
    // A state of exactly 1 is active and any other value is inactive. An empty label falls back to
    // the definition's second pair, and if that is empty too the line says UNKNOWN.
    const char* label = occurrence->state == 1 ? definition->activeLabel : definition->inactiveLabel;
    if (label[0] == '\0') {
        label = occurrence->state == 1 ? definition->porActiveLabel : definition->porInactiveLabel;
    }
    fputs(label[0] != '\0' ? label : "UNKNOWN", stream);
    const int32_t engineEvent = definition->eventType == EH_EVENT_QUOR;
    // An ordinary event without a count ends here, before the opening bracket is written.
    if (!occurrence->hasCount && !engineEvent) {
        return;
    }
    fputs(" (", stream);
    if (occurrence->hasCount) {
        fprintf(stream, "%s = %d", "COUNT", occurrence->count);
    }
    if (engineEvent) {
        // The blank is needed only after a count. With both parts the text is " (COUNT = 3 EXP = A
        // ITEM = B)", for an engine event without a count " (EXP = A ITEM = B)".
        fprintf(stream, "%s%s = %s %s = %s", occurrence->hasCount ? " " : "", "EXP", state->experimentLabel, "ITEM",
                state->itemLabel);
    }
    fputs(")", stream);
}

static void OWWriteEVFInitialValues(FILE* stream)
{
    // Counted in a first pass because the number is printed above the lines. With none, the whole
    // section is left out.
    int32_t count = 0;
    for (int i = 0; i < EHNrOfOutputEvents; i++) {
        count += !EHOutputEventList[i]->isTimed;
    }
    if (count == 0) {
        return;
    }
    fprintf(stream, "# Initial Event Values%s", OWEVFNewLine);
    fprintf(stream, "# (%d initial event values)%s", count, OWEVFNewLine);
    for (int i = 0; i < EHNrOfOutputEvents; i++) {
        if (!EHOutputEventList[i]->isTimed) {
            fputs("Init_value: ", stream);
            OWWriteEVFState(stream, EHOutputEventList[i]);
            fputs(OWEVFNewLine, stream);
        }
    }
    fputs(OWEVFNewLine, stream);
}

// Unlike the initial values, this section gets its heading even for zero items. Occurrences keep
// the order of EHOutputEventList.
static void OWWriteEVFEventList(FILE* stream)
{
    int32_t count = 0;
    for (int i = 0; i < EHNrOfOutputEvents; i++) {
        // The flag is added as it stands, so the printed number relies on isTimed being 0 or 1.
        count += EHOutputEventList[i]->isTimed;
    }
    fprintf(stream, "# Event List Start%s", OWEVFNewLine);
    fprintf(stream, "# (%d event list items)%s%s", count, OWEVFNewLine, OWEVFNewLine);
    char time[QUOR_TIME_TEXT_SIZE];
    for (int i = 0; i < EHNrOfOutputEvents; i++) {
        const EHEventItem_t* occurrence = EHOutputEventList[i];
        if (!occurrence->isTimed) {
            continue;
        }
        // The padded time keeps the state labels in one column.
        OWFormatEVFTime(time, 1, occurrence->time);
        fprintf(stream, "%s   ", time);
        OWWriteEVFState(stream, occurrence);
        fputs(OWEVFNewLine, stream);
    }
}

int OWWriteEVFFile(FILE* stream, const char* fileName)
{
    // Set before the branch, because both layouts need it.
    OWEVFCurrentTime = OWEVFHasFixedDate ? OWEVFFixedDate : OWGetCurrentTime();
    if (OWEVFUseXMLFormat) {
        if (OWWriteXMLEVFFunction == nullptr) {
            return 0;
        }
        // The generation time goes to the XML writer twice, in the settings and as the last
        // argument.
        const OWEVFSettings_t settings = {OWEVFTimeFormat, OWEVFAlignDate, OWEVFNewLineDOS, OWEVFCurrentTime};
        return OWWriteXMLEVFFunction(&settings, stream, fileName, OWEVFCurrentTime);
    }
    OWFormatGenerationTime(OWEVFCurrentTimeText, OWEVFFormat(), OWEVFCurrentTime);
    OWMakeNewLine(OWEVFNewLine, OWEVFNewLineDOS);
    OWWriteEVFHeader(stream, fileName);
    OWWriteEVFReferenceDate(stream);
    OWWriteEVFTimeWindow(stream);
    OWWriteEVFPropagationDelay(stream);
    OWWriteEVFInitialValues(stream);
    OWWriteEVFEventList(stream);
    // The error mark of a stream stays set once a write fails, so one test at the end covers the
    // sections above.
    return ferror(stream) ? -1 : 0;
}
