/*
 * Decodes the flags and version held in a GSEP file name and lists the file unless the name is
 * malformed or an equivalent file is listed already. Registration first fills a local record: the
 * length is checked, then the fixed characters, then the three flags and the version, stopping at
 * the first failure. The result is compared with the shared list IRGSEPFile, and a new entry is
 * appended only when no listed one matches. The outcome is left in the level's gsepFileError,
 * while the details go to the error handler.
 */
#include "IRGSEPFileName.h"

#include <cstring>

#include "IRErrorHandler.h"
#include "IRRecordMemory.h"
#include "QUORStringUtils.h"

namespace {

// The length check against this value comes first, so the fixed positions read afterwards lie
// inside the name.
const size_t IR_GSEP_NAME_LENGTH = 37;
const int IR_GSEP_VERSION_POSITION = 28;
const int IR_GSEP_VERSION_DIGITS = 5;

void IRReportGSEPNameError(const char* format, const char* text, const char* fileName)
{
    IRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, format, text);
    IRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "In GSEP filename %s", fileName);
}

// The flag character at position: first gives 1, the character after it 2.
int32_t IRDecodeGSEPFlag(const char* fileName, int position, char first, const char* format, int32_t* flag)
{
    const char character = fileName[position];
    // For ecliptic and north, '0' gives 1 and '1' gives 2; for HGA, '1' gives 1 and '2' gives 2. A
    // decoded flag is therefore never 0.
    if (character == first || character == first + 1) {
        *flag = character - first + 1;
        return 1;
    }
    const char text[2] = {character, '\0'};
    IRReportGSEPNameError(format, text, fileName);
    return 0;
}

int32_t IRDecodeGSEPVersion(const char* fileName, int32_t* version)
{
    char digits[IR_GSEP_VERSION_DIGITS + 1];
    memcpy(digits, fileName + IR_GSEP_VERSION_POSITION, IR_GSEP_VERSION_DIGITS);
    digits[IR_GSEP_VERSION_DIGITS] = '\0';
    int32_t value = 0;
    // Leading zeros are required and harmless: "00042" runs through 0, 0, 0, 4 and 42. Five digits
    // reach at most 99999, well inside int32_t.
    for (int i = 0; i < IR_GSEP_VERSION_DIGITS; i++) {
        if (digits[i] < '0' || digits[i] > '9') {
            IRReportGSEPNameError("Invalid version %s expected [00000-99999]", digits, fileName);
            return 0;
        }
        value = value * 10 + (digits[i] - '0');
    }
    *version = value;
    return 1;
}

int32_t IRDecodeGSEPFileName(const char* fileName, IRGSEPFile_t* file)
{
    if (strlen(fileName) != IR_GSEP_NAME_LENGTH) {
        IRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Invalid length of GSEP filename %s", fileName);
        return 0;
    }
    if (fileName[4] != '_' || fileName[11] != '_' || fileName[20] != '_' || fileName[27] != '_' ||
        fileName[33] != '.') {
        IRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Invalid naming convention for GSEP file %s",
                            fileName);
        return 0;
    }
    // Letters at 14, 16 and 18 announce the flag characters at 15, 17 and 19.
    if (fileName[14] != 'P' || fileName[16] != 'N' || fileName[18] != 'H') {
        IRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Invalid flags definition for GSEP file %s",
                            fileName);
        return 0;
    }
    // The chain stops at the first bad part, so one name yields one error report.
    return IRDecodeGSEPFlag(fileName, 15, '0', "Invalid ecliptic flag %s expected [0|1]", &file->eclipticFlag) &&
           IRDecodeGSEPFlag(fileName, 17, '0', "Invalid north flag %s expected [0|1]", &file->northFlag) &&
           IRDecodeGSEPFlag(fileName, 19, '1', "Invalid HGA flag %s expected [1|2]", &file->hgaFlag) &&
           IRDecodeGSEPVersion(fileName, &file->version);
}

// Equivalence looks at flags and version only; names that differ elsewhere still match.
int32_t IRIsGSEPFileListed(const IRGSEPFile_t* file)
{
    for (int32_t i = 0; i < IRNrOfGSEPFiles; i++) {
        const IRGSEPFile_t* listed = IRGSEPFile[i];
        if (listed->eclipticFlag == file->eclipticFlag && listed->northFlag == file->northFlag &&
            listed->hgaFlag == file->hgaFlag && listed->version == file->version) {
            return 1;
        }
    }
    return 0;
}

}  // namespace

void IRRegisterGSEPFile(IRFileLevel_t* level, const char* fileName)
{
    level->gsepFileError = 0;
    IRGSEPFile_t decoded = {};
    if (!IRDecodeGSEPFileName(fileName, &decoded)) {
        level->gsepFileError = 1;
    } else if (IRIsGSEPFileListed(&decoded)) {
        IRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Duplicated flags found for GSEP file %s", fileName);
        IRReportError(QUOR_INFO, QUOR_TRACE_NONE, "An equivalent GSEP file already exists");
        level->gsepFileError = 1;
    } else {
        // A list record is created only for an accepted name, so the refusals above have nothing
        // to release. The decoder leaves fileName unset, hence the separate copy.
        IRGSEPFile_t* file = IRNewRecord<IRGSEPFile_t>();
        *file = decoded;
        QUORStringCopy(file->fileName, sizeof(file->fileName), fileName);
        IRAppendToList(&IRGSEPFile, &IRNrOfGSEPFiles, file);
    }
    level->gsepHeaderFound = 0;
}
