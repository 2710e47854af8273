// The keywords of timeline files that name other files or keep texts: custom and GSEP attitude
// files and include files (read at once, or kept unparsed), the Comment, Operator_request and
// Description lines waiting for the next entry, source files and plug-in parameters.
#include "ConfigReader.h"
#include "IREntryTimes.h"
#include "IRErrorHandler.h"
#include "IRFileLevel.h"
#include "IRFileReader.h"
#include "IRKeywordProcessing.h"
#include "IRKeywordTable.h"
#include "IRRecordMemory.h"
#include "QUORStringUtils.h"

namespace {

// How a file named by a keyword line is included: a file of an event-based file stays event
// based on the same origin, its offset added to the origin's delta; any other is GLOBAL with
// the offset.
struct IRIncludeContext {
    int32_t includeType;
    IREventEntry_t origin;
    double timeOffset;
};

IRIncludeContext IRIncludeContextOf(const IRFileLevel_t* level, double offset)
{
    IRIncludeContext context = {IR_INCLUDE_GLOBAL, {}, offset};
    if (level->includeType != IR_INCLUDE_EVENT) {
        return context;
    }
    context.includeType = IR_INCLUDE_EVENT;
    context.timeOffset = 0.0;
    context.origin = level->originEvent;
    context.origin.delta = (context.origin.hasDelta ? context.origin.delta : 0.0) + offset;
    context.origin.hasDelta = context.origin.hasDelta || offset != 0.0;
    if (context.origin.hasExecutionTime) {
        context.origin.executionTime += offset;
    }
    return context;
}

// Reads the file as a new include level; the level's pending info lines go with it.
void IRReadNamedFile(IRFileLevel_t* level, const char* fileName, const IRIncludeContext* context,
                     int32_t hasExperiment, const char* experiment, int32_t pointingOnly, int32_t allowPointing,
                     int32_t isCustom, int32_t isGSEP)
{
    const int32_t nrOfInfoMessages = level->nrOfInfoMessages;
    IRInfoMessage_t** infoMessages = level->infoMessage;
    level->nrOfInfoMessages = 0;
    level->infoMessage = nullptr;
    IRFileReaderProcessFile(fileName, context->includeType, &context->origin, hasExperiment, experiment,
                            pointingOnly, context->timeOffset, allowPointing, nrOfInfoMessages, infoMessages,
                            isCustom, isGSEP);
}

// ---- Attitude files ----

void IRProcessAttitudeFile(IRFileLevel_t* level, int32_t keyword, IRLineItem_t** items)
{
    const int32_t isCustom = keyword == IR_KEYWORD_CUSTOM_FILE;
    if (level->fileType != IR_FILE_PTR) {
        IRRefuseString("Keyword %s only allowed in PTR file", IRDataKeyword[keyword].name);
        return;
    }
    if (isCustom && IRCustomFileLoaded) {
        IRRefuseString("%s", "Custom attitude file already found");
        return;
    }
    const char* fileName = items[0]->text;
    const IRIncludeContext context = IRIncludeContextOf(level, 0.0);
    IRReadNamedFile(level, fileName, &context, level->hasExperiment, level->experiment, 1, 1, isCustom, !isCustom);
    if (isCustom) {
        QUORStringCopy(IRCustomFileName, sizeof(IRCustomFileName), fileName);
        IRCustomFileLoaded = 1;
    }
}

// ---- Includes ----

// The experiment that the include names must be the file's; without one the file's passes on.
int32_t IRTakeIncludeExperiment(const IRFileLevel_t* level, const char* given, int32_t* hasExperiment,
                                const char** experiment)
{
    *hasExperiment = level->hasExperiment;
    *experiment = level->experiment;
    if (given == nullptr) {
        return 1;
    }
    if (level->hasExperiment && !QUORCompareLabels(given, level->experiment)) {
        return IRRefuseString2("Invalid experiment %s, expected %s", given, level->experiment);
    }
    *hasExperiment = 1;
    *experiment = given;
    return 1;
}

// The include offset: a relative time as given, an absolute one less the file's reference date.
int32_t IRTakeIncludeOffset(const IRFileLevel_t* level, IRLineItem_t** items, int32_t index, double* offset)
{
    *offset = IRItemNumber(items, index, IR_ITEM_TIME, "");
    if (!IRIsAbsoluteTimeText(items[index]->text)) {
        return 1;
    }
    if (!level->hasRefDate) {
        IRRefuseString("Absolute time value %s not allowed", items[index]->text);
        IRReportError(QUOR_INFO, QUOR_TRACE_NONE, "File absolute start time not defined");
        return 0;
    }
    *offset -= level->refDate;
    return 1;
}

void IRKeepUnparsedInclude(int32_t hasExperiment, const char* experiment, const char* fileName, double offset)
{
    IRIncludeDef_t* include = IRNewRecord<IRIncludeDef_t>();
    if (hasExperiment) {
        include->hasExperiment = 1;
        include->experiment = IRNewText(experiment, IR_LABEL_LENGTH);
    }
    QUORStringCopy(include->fileName, sizeof(include->fileName), fileName);
    include->hasTimeOffset = offset != 0.0;
    include->timeOffset = offset;
    IRAppendToList(&IRTimelineInclude, &IRNrOfTimelineIncludes, include);
}

// Answers 1 when the include was refused or kept unparsed, so that it is not read now.
int32_t IRSkipInclude(int32_t hasExperiment, const char* experiment, const char* fileName, double offset,
                      int32_t pointingOnly, int32_t allowPointing)
{
    const int32_t notExpanded = IRGetDoNotExpandExps() && hasExperiment && CRCheckIfNotExpanded(experiment);
    if (!CRSkipIncludeFileParser && !notExpanded) {
        return 0;
    }
    int32_t kind = IR_FILE_ITL;
    if (!IRGetFileType(fileName, pointingOnly, allowPointing, &kind)) {
        return 1;
    }
    if (kind == IR_FILE_PTR) {
        return 0;
    }
    IRKeepUnparsedInclude(hasExperiment, experiment, fileName, offset);
    return 1;
}

// Include_file and Include: [experiment] file name [time].
void IRProcessInclude(IRFileLevel_t* level, int32_t nrOfItems, IRLineItem_t** items)
{
    if (level->fileType == IR_FILE_POR && level->hasEventRange) {
        IRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Include file not allowed");
        IRReportError(QUOR_INFO, QUOR_TRACE_NONE, "For POR with relative time range in header");
        IRCleanupInfoMessages(level);
        return;
    }
    const int32_t named = items[0]->isLabel;
    int32_t hasExperiment = 0;
    const char* experiment = nullptr;
    const char* fileName = items[named]->text;
    double offset = 0.0;
    if (!IRTakeIncludeExperiment(level, named ? items[0]->text : nullptr, &hasExperiment, &experiment) ||
        (named + 1 < nrOfItems && !IRTakeIncludeOffset(level, items, named + 1, &offset))) {
        IRCleanupInfoMessages(level);
        return;
    }
    const int32_t pointingOnly = level->fileType == IR_FILE_PTR;
    const int32_t allowPointing = pointingOnly || level->allowPointing;
    if (IRSkipInclude(hasExperiment, experiment, fileName, offset, pointingOnly, allowPointing)) {
        IRCleanupInfoMessages(level);
        return;
    }
    const IRIncludeContext context = IRIncludeContextOf(level, offset);
    IRReadNamedFile(level, fileName, &context, hasExperiment, experiment, pointingOnly, allowPointing, 0, 0);
}

// ---- Texts ----

// Comment, Operator_request and Description: [step number] text, kept for the next entry.
void IRProcessInfoLine(IRFileLevel_t* level, int32_t keyword, IRLineItem_t** items)
{
    IRInfoMessage_t* message = IRNewRecord<IRInfoMessage_t>();
    message->type = keyword - IR_KEYWORD_COMMENT;
    const int32_t stepped = items[0]->isLabel;
    if (stepped) {
        IRGetStepNumber(items[0]->text, &message->nrOfStepNumbers, &message->stepNumber);
    }
    QUORStringCopy(message->text, sizeof(message->text), items[stepped]->text);
    IRAppendToList(&level->infoMessage, &level->nrOfInfoMessages, message);
}

void IRProcessPluginParameter(IRLineItem_t** items)
{
    const IRLineItem_t* item = items[0];
    for (int32_t i = 0; i < IRNrOfPluginParameters; i++) {
        if (QUORCompareLabels(IRPluginParameters[i]->name, item->text)) {
            IRRefuseString("Duplicated plugin parameter %s", item->text);
            return;
        }
    }
    IRAddPluginParameter(item->text, item->hasLongValue ? item->longValue : item->value);
}

}  // namespace

void IRProcessFileKeyword(IRFileLevel_t* level, int32_t keyword, int32_t nrOfItems, IRLineItem_t** items)
{
    switch (keyword) {
    case IR_KEYWORD_CUSTOM_FILE:
    case IR_KEYWORD_GSEP_FILE:
        IRProcessAttitudeFile(level, keyword, items);
        break;
    case IR_KEYWORD_INCLUDE_FILE:
    case IR_KEYWORD_INCLUDE:
        IRProcessInclude(level, nrOfItems, items);
        break;
    case IR_KEYWORD_COMMENT:
    case IR_KEYWORD_OPERATOR_REQUEST:
    case IR_KEYWORD_DESCRIPTION:
        IRProcessInfoLine(level, keyword, items);
        break;
    case IR_KEYWORD_SOURCE_FILE:
        IRAddSourceFile(items[0]->text);
        break;
    case IR_KEYWORD_PLUGIN_PARAMETER:
        IRProcessPluginParameter(items);
        break;
    default:
        break;
    }
}
