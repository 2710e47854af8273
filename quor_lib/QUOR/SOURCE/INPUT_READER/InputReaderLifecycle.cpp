// The facade of the input timeline reader: what is read and from where, the reading of the
// pointing file and the instrument timeline into the reader's lists, the resorts after the event
// handler resolved event times, and the release of everything.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ConfigReader.h"
#include "IRDataChecker.h"
#include "IRDataHandler.h"
#include "IRErrorHandler.h"
#include "IRFileLevel.h"
#include "IRFileReader.h"
#include "InputReader.h"
#include "QUORStringUtils.h"

namespace {

// Texts refused by a setter are shown cut to these lengths followed by "...".
const int32_t IR_TOO_LONG_NAME_KEPT = 636;
const int32_t IR_TOO_LONG_DIRECTORY_KEPT = 476;

// The mission identifier followed by these gives the default file names and the name of the
// environment variable of the timeline folder.
const char IR_TIMELINE_SUFFIX[] = ".itl";
const char IR_POINTING_SUFFIX[] = ".ptr";
const char IR_DATA_VARIABLE_SUFFIX[] = "_ITL_DATA";

// The input choices, kept across cleanups.
int32_t IRReadTimeline = 1;
int32_t IRAllowPointing = 1;
int32_t IRReadPointing = 0;
char IRTimelineName[QUOR_MAX_FILENAME_LENGTH] = "";
int32_t IRTimelineNameSet = 0;
char IRPointingName[QUOR_MAX_FILENAME_LENGTH] = "";
int32_t IRPointingNameSet = 0;
char IRRequestedBaseDirectory[QUOR_MAX_DIRECTORY_LENGTH] = "";
int32_t IRBaseDirectorySet = 0;
int32_t IRPTRInITLIgnored = 0;
int32_t IRPTRInITLDefined = 0;
int32_t IRResolvedToEvent = 0;

char IRTimelineNameAnswer[QUOR_MAX_FILENAME_LENGTH] = "";
char IRPointingNameAnswer[QUOR_MAX_FILENAME_LENGTH] = "";

// Publishes a refused setter argument at once, without trace, and empties the buffer.
void IRRefuseSetterText(const char* format, const char* text, int32_t kept)
{
    char shown[QUOR_MAX_FILENAME_LENGTH];
    snprintf(shown, sizeof(shown), "%.*s...", kept, text);
    IRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, format, shown);
    IRPublishErrorBuffer(QUOR_ERROR, QUOR_TRACE_NONE);
    IRResetErrorBuffer();
}

// Stores text into the setting unless it is size characters or longer.
void IRSetText(char* setting, size_t size, int32_t* isSet, const char* text, const char* format, int32_t kept)
{
    if (text == nullptr) {
        return;
    }
    if (strlen(text) >= size) {
        IRRefuseSetterText(format, text, kept);
        return;
    }
    QUORStringCopy(setting, size, text);
    *isSet = 1;
}

// The mission identifier in the given letter case followed by suffix.
void IRFormatMissionText(char* buffer, size_t size, const char* suffix, int32_t upperCase)
{
    char mission[QUOR_MAX_LABEL_LENGTH];
    QUORStringCopy(mission, sizeof(mission), CRMissionID);
    QUORChangeCharacterCase(mission, upperCase);
    snprintf(buffer, size, "%s%s", mission, suffix);
}

const char* IRAnswerName(char* answer, const char* name, int32_t isSet, int32_t useDefault, const char* suffix)
{
    if (isSet && !useDefault) {
        QUORStringCopy(answer, QUOR_MAX_FILENAME_LENGTH, name);
    } else {
        IRFormatMissionText(answer, QUOR_MAX_FILENAME_LENGTH, suffix, 0);
    }
    return answer;
}

// The requested directory, the configuration's timeline data path, the mission's environment
// variable, else "."; answers 0 after publishing a too long variable.
int32_t IRChooseBaseDirectory(void)
{
    if (IRBaseDirectorySet) {
        IRSetBaseDirectory(IRRequestedBaseDirectory);
        return 1;
    }
    const CRDataPathEntry_t* path = &CRDataPath[CR_DATA_PATH_ITL];
    if (path->defined) {
        IRSetBaseDirectory(path->directory);
        return 1;
    }
    char variable[QUOR_MAX_LABEL_LENGTH + sizeof(IR_DATA_VARIABLE_SUFFIX)];
    IRFormatMissionText(variable, sizeof(variable), IR_DATA_VARIABLE_SUFFIX, 1);
    const char* value = getenv(variable);
    if (value != nullptr && strlen(value) >= QUOR_MAX_DIRECTORY_LENGTH) {
        IRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Too long environment variable %s", variable);
        IRPublishErrorBuffer(QUOR_ERROR, QUOR_TRACE_NONE);
        return 0;
    }
    IRSetBaseDirectory(value != nullptr ? value : ".");
    return 1;
}

// A top-level file; only a pointing file where pointingOnly is set.
void IRReadTopLevelFile(const char* name, int32_t pointingOnly, int32_t allowPointing)
{
    char fileName[QUOR_MAX_FILENAME_LENGTH];
    QUORStringCopy(fileName, sizeof(fileName), name);
    IRFileReaderProcessFile(fileName, IR_INCLUDE_GLOBAL, nullptr, 0, "", pointingOnly, 0.0, allowPointing, 0, nullptr,
                            0, 0);
}

QUORErrorSeverity_t IRPublishSeverity(void)
{
    const QUORErrorSeverity_t severity = IRGetErrorSeverity();
    if (severity > QUOR_DEBUG) {
        IRPublishErrorBuffer(QUOR_INFO, QUOR_TRACE_HIERARCHY);
    }
    return severity;
}

QUORErrorSeverity_t IRResort(int32_t keepOrder, int32_t checkAllMerged)
{
    IRResetErrorBuffer();
    IRSortLists(keepOrder, checkAllMerged);
    return IRPublishSeverity();
}

}  // namespace

QUORErrorSeverity_t InputReaderInitialise(void)
{
    IRResetErrorBuffer();
    if (!IRAccumulateFiles) {
        IRReleaseLists();
        IRInitialiseSyntaxData();
        IRResetLoadedFiles();
    }
    IRResolvedToEvent = 0;
    if (!IRChooseBaseDirectory()) {
        return IRGetErrorSeverity();
    }
    if (IRReadPointing) {
        IRReadTopLevelFile(InputReaderGetPointingName(0), 1, 1);
    }
    if (IRReadTimeline) {
        IRReadTopLevelFile(InputReaderGetTimelineName(0), 0, IRAllowPointing);
    }
    IRCompleteSyntaxData();
    return IRPublishSeverity();
}

QUORErrorSeverity_t InputReaderReadFiles(void)
{
    // Accumulate mode lasts for this reading only, also when the reading is aborted: a reader
    // left in it would widen the next session's header times with this one's.
    IRAccumulateFiles = 1;
    QUORErrorSeverity_t severity = QUOR_OK;
    try {
        severity = InputReaderInitialise();
    } catch (...) {
        IRAccumulateFiles = 0;
        throw;
    }
    IRAccumulateFiles = 0;
    return severity;
}

QUORErrorSeverity_t InputReaderResortLists(int32_t checkAllMerged)
{
    return IRResort(1, checkAllMerged);
}

QUORErrorSeverity_t IRResortRecords(void)
{
    return IRResort(0, 0);
}

void InputReaderCheckLists(void)
{
    IRCheckLists();
}

void InputReaderCleanup(void)
{
    IRAccumulateFiles = 0;
    IRReleaseFileLevels();
    IRReleaseLists();
    IRResetErrorBuffer();
    IRResetLoadedFiles();
}

int32_t IRInitialiseRecords(void)
{
    return IRInitialiseSyntaxData();
}

void InputReaderSetInputType(int32_t readTimeline, int32_t allowPointing, int32_t readPointing)
{
    IRReadTimeline = readTimeline;
    IRAllowPointing = allowPointing;
    IRReadPointing = readPointing;
}

void InputReaderGetInputType(int32_t* readTimeline, int32_t* allowPointing, int32_t* readPointing)
{
    *readTimeline = IRReadTimeline;
    *allowPointing = IRAllowPointing;
    *readPointing = IRReadPointing;
}

void InputReaderSetTimelineName(const char* name)
{
    IRSetText(IRTimelineName, sizeof(IRTimelineName), &IRTimelineNameSet, name, "Too long input timeline filename %s",
              IR_TOO_LONG_NAME_KEPT);
}

void InputReaderSetPointingName(const char* name)
{
    IRSetText(IRPointingName, sizeof(IRPointingName), &IRPointingNameSet, name,
              "Too long pointing request filename %s", IR_TOO_LONG_NAME_KEPT);
}

void InputReaderSetBaseDir(const char* directory)
{
    IRSetText(IRRequestedBaseDirectory, sizeof(IRRequestedBaseDirectory), &IRBaseDirectorySet, directory,
              "Too long base directory pathname %s", IR_TOO_LONG_DIRECTORY_KEPT);
}

const char* InputReaderGetTimelineName(int32_t useDefault)
{
    return IRAnswerName(IRTimelineNameAnswer, IRTimelineName, IRTimelineNameSet, useDefault, IR_TIMELINE_SUFFIX);
}

const char* InputReaderGetPointingName(int32_t useDefault)
{
    return IRAnswerName(IRPointingNameAnswer, IRPointingName, IRPointingNameSet, useDefault, IR_POINTING_SUFFIX);
}

const char* InputReaderGetBaseDir(void)
{
    return IRGetBaseDirectory();
}

void InputReaderSetPTRInITL(int32_t ignored)
{
    IRPTRInITLIgnored = ignored;
    IRPTRInITLDefined = 1;
}

int32_t InputReaderGetPTRInITL(void)
{
    return IRPTRInITLDefined ? IRPTRInITLIgnored : CRGetQUORBooleanSetting(PTR_IN_ITL_IGNORED);
}

void IRResetInputChoices(void)
{
    InputReaderSetInputType(1, 1, 0);
    IRTimelineName[0] = '\0';
    IRTimelineNameSet = 0;
    IRPointingName[0] = '\0';
    IRPointingNameSet = 0;
    IRRequestedBaseDirectory[0] = '\0';
    IRBaseDirectorySet = 0;
    IRPTRInITLIgnored = 0;
    IRPTRInITLDefined = 0;
}

int32_t IRGetListsResolvedToEvent(void)
{
    return IRResolvedToEvent;
}

void IRSetListsResolvedToEvent(int32_t flag)
{
    IRResolvedToEvent = flag;
}
