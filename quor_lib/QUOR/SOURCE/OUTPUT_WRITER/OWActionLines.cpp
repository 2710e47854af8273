/*
 * Writes the actions of a time step as timeline text, carrying a running column position through
 * the writing functions so that cells line up. One pass over the action changes serves both output
 * files: a started action goes to the actions file, and also to the timeline file when the
 * timeline itself started it. A line holds time, experiment, mode and action, followed by any
 * parameters in brackets, which may run over continuation lines. OWTimeText must already hold the
 * time of the step.
 */
#include "OWActionLines.h"

#include <cstring>
#include <string>

#include "ConfigReader.h"
#include "OWColumns.h"
#include "OWParamValues.h"
#include "OWReportFiles.h"
#include "OutputWriter.h"

#define OW_REPORT_ALIGNMENT 1  // the alignment entry of report files
#define OW_LEVEL_INDENT 3
#define OW_MAX_INDENTED_LEVEL 3
#define OW_EVENT_COUNTED 1

// Writes text and moves the position by its length.
static void OWPut(FILE* stream, int32_t* position, const char* text)
{
    fputs(text, stream);
    *position += static_cast<int32_t>(strlen(text));
}

// Pads to column, or writes the minimum separation when the line is already there.
static void OWMoveTo(FILE* stream, int32_t* position, int32_t column, int32_t minimum)
{
    // From position 5 to column 12 with minimum 3 this gives 7 blanks; from position 10 it gives
    // 3, so the next text starts at 13.
    const int32_t blanks = column < *position + minimum ? minimum : column - *position;
    fprintf(stream, "%*s", blanks, "");
    *position += blanks;
}

// A text value of several lines, marked as quoted.
static int32_t OWIsSeveralLines(const DRParamValue_t* value)
{
    const int32_t textType = value->type == DR_VALUE_UNTYPED || value->type == DR_VALUE_OCTET_STRING;
    return textType && value->isString && strchr(OWValueText(value), '\n') != nullptr;
}

// "LABEL = \", then every line of the text quoted on its own continuation line at column.
static void OWWriteSeveralLines(FILE* stream, int32_t* position, int32_t column, const char* label,
                                const DRParamValue_t* value, const DRParameter_s* parameter)
{
    // The position is not advanced here, because each continuation line below sets it afresh.
    fprintf(stream, "%s =", label);
    const char* line = OWValueText(value);
    for (;;) {
        const char* end = strchr(line, '\n');
        // The last line has no newline and runs to the end of the text. A text that ends in a
        // newline gives a final empty pair of quotes.
        const int32_t length = static_cast<int32_t>(end != nullptr ? end - line : strlen(line));
        // The 2 added to the position below counts the quotes: 5 characters at column 20 end at
        // 27.
        fprintf(stream, " \\%s%*s\"%.*s\"", OWNewLine, column, "", length, line);
        *position = column + length + 2;
        if (end == nullptr) {
            break;
        }
        line = end + 1;
    }
    if (OWQualifierApplies(value, parameter)) {
        std::string qualifier;
        OWAddQualifier(&qualifier, value, OWHasRawAndEng(parameter));
        OWPut(stream, position, qualifier.c_str());
    }
}

// One parameter cell: "LABEL = VALUE [qualifier]", or the label alone without a value.
static void OWWriteParameter(FILE* stream, int32_t* position, int32_t column, const TECallValue_t* call,
                             const DRParameter_s* parameter)
{
    // A value without a parameter definition gets an empty label.
    const char* label = OWGetParameterLabel(parameter, parameter != nullptr ? parameter->label : "");
    if (!call->valueSet) {
        OWPut(stream, position, label);
        return;
    }
    if (OWIsSeveralLines(&call->value)) {
        OWWriteSeveralLines(stream, position, column + OW_LEVEL_INDENT, label, &call->value, parameter);
        return;
    }
    std::string cell;
    OWFormatParamValue(&cell, &call->value, OWTimeFormat);
    if (OWQualifierApplies(&call->value, parameter)) {
        OWAddQualifier(&cell, &call->value, OWHasRawAndEng(parameter));
    }
    cell = std::string(label) + " = " + cell;
    OWPut(stream, position, cell.c_str());
}

static void OWWriteParameters(FILE* stream, int32_t* position, int32_t column, const TEActionChange_t* change)
{
    OWPut(stream, position, " (");
    for (int32_t i = 0; i < change->nrOfValues; i++) {
        // With line breaking on, the text passed is only measured, not written. After a cell the
        // position is normally past column, so a later parameter moves to a continuation line of
        // its own, while the first stays on the action's line if there is room.
        OWAdvancePosition(stream, column, 1, position, i == 0 ? "" : " ");
        OWWriteParameter(stream, position, column, &change->values[i], change->parameters[i]);
    }
    fprintf(stream, ")%s", OWNewLine);
}

static void OWWriteResolvedEvent(FILE* stream, const TEActionChange_t* change)
{
    fprintf(stream, "# ^-- Resolved event %s ", change->eventLabel);
    if (change->eventCountKind == OW_EVENT_COUNTED) {
        fprintf(stream, "(COUNT = %d) ", change->eventCount);
    }
    if (change->eventInstanceGiven) {
        fprintf(stream, "(INSTANCE = %d) ", change->eventInstance);
    }
    char delta[QUOR_TIME_TEXT_SIZE];
    // An offset that was not given is written as zero.
    QUORFormatTimeValue(static_cast<QUORTimeFormat_t>(OWTimeFormat), 0, 1, delta,
                        change->eventOffsetGiven ? change->eventOffset : 0.0);
    fprintf(stream, "%s --^%s", delta, OWNewLine);
}

void OWWriteActionChange(FILE* stream, const char* timeText, const TEActionChange_t* change, int32_t timelineFile)
{
    const int32_t* columns = CROutputAlignment[OW_REPORT_ALIGNMENT].column;
    int32_t position = 0;
    OWPut(stream, &position, timeText);
    OWMoveTo(stream, &position, columns[0], 3);
    OWPut(stream, &position, change->experiment[0] != '\0' ? change->experiment : "UNKNOWN");
    OWMoveTo(stream, &position, columns[1], 1);
    OWPut(stream, &position, change->mode[0] != '\0' ? change->mode : "*");
    // Without an action the line ends after the mode, and no resolved-event comment follows.
    if (change->action[0] == '\0') {
        fputs(OWNewLine, stream);
        return;
    }
    // Levels 1 to 3 indent by 3, 6 and 9 columns; another level, such as 4, gets no indent.
    const int32_t level = change->callLevel >= 1 && change->callLevel <= OW_MAX_INDENTED_LEVEL ? change->callLevel : 0;
    const int32_t actionColumn = columns[2] + OW_LEVEL_INDENT * level;
    OWMoveTo(stream, &position, actionColumn, 1);
    OWPut(stream, &position, OWGetActionLabel(change->experiment, change->action));
    if (change->nrOfValues <= 0) {
        fputs(OWNewLine, stream);
    } else {
        // OWWriteParameters ends the line itself, so only the other branch writes a newline.
        OWWriteParameters(stream, &position, actionColumn + OW_LEVEL_INDENT, change);
    }
    if (timelineFile && change->eventResolved) {
        OWWriteResolvedEvent(stream, change);
    }
}

// An action the timeline itself started.
static int32_t OWIsTimelineAction(const TEActionChange_t* change)
{
    return change->state && !change->isRepeating && !change->isNested && !change->isBackground;
}

void OWWriteActionLines(void)
{
    // The counts start again at each call and stay 0 for a file that is not open.
    OWNrOfWrittenActions = 0;
    OWNrOfWrittenTLActions = 0;
    for (int32_t i = 0; i < TENrOfActionChanges; i++) {
        const TEActionChange_t* change = &TEActionChange[i];
        if (OWActionsFilePtr != nullptr && change->state) {
            OWWriteActionChange(OWActionsFilePtr, OWTimeText, change, 0);
            OWNrOfWrittenActions++;
        }
        // With both files open, an action the timeline started is written to both and counted in
        // both.
        if (OWTimelineFilePtr != nullptr && OWIsTimelineAction(change)) {
            OWWriteActionChange(OWTimelineFilePtr, OWTimeText, change, 1);
            OWNrOfWrittenTLActions++;
        }
    }
}
