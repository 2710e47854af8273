// The units table: loading "units.def" and converting values between units of one set.
#include "QUORUnitUtils.h"

#include "QUORAbortedCall.h"
#include "QUORFileUtils.h"
#include "QUORMemoryUtils.h"
#include "QUORMessageBuffer.h"
#include "QUORMessageOutput.h"
#include "QUORStringUtils.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

// Entries are allocated one by one and the array holds pointers to them, so growing the array
// moves the pointers but not the entries. An entry handed out by QUORGetUnitInSet therefore stays
// valid until QUORUnitUtilsCleanup.
QUORUnitDef_t** QUORUnitDef = nullptr;
int32_t QUORNrOfUnitDefs = 0;
char QUORBaseDirectory[QUOR_MAX_DIRECTORY_LENGTH] = "";
// A flag beside the text, because an empty directory given by the caller also counts as set and
// then keeps the environment from being asked.
int32_t QUORBaseDirectorySet = 0;
int32_t QUORUnitsErrorFound = 0;

namespace {

const char UNITS_DIRECTORY_VARIABLE[] = "QUOR_DATA";
const char DEFAULT_DIRECTORY[] = ".";

// The shown part, "..." and the terminator take 476 + 3 + 1 = 480 bytes.
const size_t LONGEST_SHOWN_DIRECTORY = 476;
const int WORDS_PER_LINE = 3;

// Null until QUORUnitsSetErrorFile is called. Until then failures show only in the return values
// and the error flag.
FILE* errorStream = nullptr;

const char UNITS_MODULE_NAME[] = "QUORUnitUtils";

// A message of the units table, its text the format filled with the argument (a word or a path of
// a line, a name: far below the buffer's size).
void reportMessage(int32_t severity, const char* format, const char* argument)
{
    if (errorStream == nullptr) {
        return;
    }
    char text[2 * QUOR_MAX_LINE_LENGTH];
    std::snprintf(text, sizeof(text), format, argument);
    const QUORMessage_t message = {UNITS_MODULE_NAME, severity, QUOR_SEVERITY_TEXT[severity], text, 0, nullptr, nullptr,
                                   nullptr};
    QUORWriteMessage(errorStream, &message);
}

void reportError(const char* format, const char* argument)
{
    reportMessage(QUOR_ERROR, format, argument);
}

void reportInfo(const char* format, const char* argument)
{
    reportMessage(QUOR_INFO, format, argument);
}

// The number is turned into text first, because reportMessage fills its format with one string
// argument.
void reportLine(int lineNumber)
{
    char line[32];
    std::snprintf(line, sizeof(line), "%d", lineNumber);
    reportMessage(QUOR_INFO, "In file " QUOR_UNITS_FILE_NAME " at line %s", line);
}

// The directory list to search: the caller's, else the environment's, else "."; null when the
// environment's value is too long.
const char* unitsDirectory()
{
    if (QUORBaseDirectorySet) {
        return QUORBaseDirectory;
    }
    const char* fromEnvironment = std::getenv(UNITS_DIRECTORY_VARIABLE);
    if (fromEnvironment == nullptr) {
        return DEFAULT_DIRECTORY;
    }
    // The same bound as in QUORUnitsSetBaseDir. It also keeps the directory within the path buffer
    // that loadStream sizes by this constant.
    if (std::strlen(fromEnvironment) >= QUOR_MAX_DIRECTORY_LENGTH) {
        reportError("Too long environment variable %s", UNITS_DIRECTORY_VARIABLE);
        return nullptr;
    }
    // The text belongs to the environment and is not copied, so it is meant for use during the
    // load and not for keeping.
    return fromEnvironment;
}

// A fixed set of characters, so the outcome does not depend on the locale and a negative char
// needs no cast, as it would with isspace.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Cuts the line at its first "#" and removes its trailing white space.
void stripCommentAndTrailingSpace(char* line)
{
    // The cut is made wherever the "#" stands, also inside a word: "km#x" leaves "km". A unit text
    // can therefore not contain that character.
    char* comment = std::strchr(line, '#');
    if (comment != nullptr) {
        *comment = '\0';
    }
    // The newline that fgets keeps goes too, so a blank or comment-only line ends up empty and
    // loadStream passes over it.
    size_t length = std::strlen(line);
    while (length > 0 && isBlank(line[length - 1])) {
        line[--length] = '\0';
    }
}

// Splits line in place into at most maxWords words; answers the number found.
int splitWords(char* line, char** words, int maxWords)
{
    int count = 0;
    char* position = line;
    while (count < maxWords) {
        while (isBlank(*position)) {
            ++position;
        }
        if (*position == '\0') {
            break;
        }
        // The words point into the line itself, so they live no longer than the caller's buffer.
        words[count++] = position;
        while (*position != '\0' && !isBlank(*position)) {
            ++position;
        }
        // The blank after the word becomes its terminator. At the end of the line there is nothing
        // to replace, and stepping on would leave the text.
        if (*position != '\0') {
            *position++ = '\0';
        }
    }
    return count;
}

// Makes the entry first and then room for its pointer; the globals change only once both have
// succeeded, so after a failure the count still matches the entries in the table.
bool appendUnit(const char* unit, const char* unitSet, double factor)
{
    QUORUnitDef_t* entry = static_cast<QUORUnitDef_t*>(QUORAllocateMemory(QUOR_MEMORY_USER_QUOR, sizeof(QUORUnitDef_t)));
    if (entry == nullptr) {
        return false;
    }
    // The array grows by one pointer for each entry: with 3 entries and pointers of 8 bytes, 32
    // bytes are asked for.
    const int newSize = static_cast<int>(sizeof(QUORUnitDef_t*)) * (QUORNrOfUnitDefs + 1);
    QUORUnitDef_t** grown = static_cast<QUORUnitDef_t**>(
        QUORUnitDef == nullptr ? QUORAllocateMemory(QUOR_MEMORY_USER_QUOR, newSize)
                               : QUORReallocateMemory(QUORUnitDef, newSize));
    if (grown == nullptr) {
        QUORFreeMemory(entry);
        return false;
    }
    QUORStringCopy(entry->unit, sizeof entry->unit, unit);
    QUORStringCopy(entry->unitSet, sizeof entry->unitSet, unitSet);
    entry->factor = factor;
    QUORUnitDef = grown;
    QUORUnitDef[QUORNrOfUnitDefs++] = entry;
    return true;
}

// Reads one content line into the table; answers false after reporting a faulty line.
bool loadLine(char* line, int lineNumber)
{
    char* words[WORDS_PER_LINE + 1];
    // One word more than needed is asked for, so that a surplus is noticed: "km length 1000 x"
    // gives 4 and is refused, while a limit of 3 would accept it and drop the "x".
    if (splitWords(line, words, WORDS_PER_LINE + 1) != WORDS_PER_LINE) {
        reportError("%s", "Invalid number of components");
        reportInfo("Format: %s", "<unit text> <unit set> <factor>");
        reportLine(lineNumber);
        return false;
    }
    double factor = 0.0;
    // A factor is a plain decimal number: "060" is sixty, not an octal forty-eight.
    if (!QUORReadDecimalReal(words[2], &factor)) {
        reportError("Invalid conversion factor %s", words[2]);
        reportLine(lineNumber);
        return false;
    }
    if (!appendUnit(words[0], words[1], factor)) {
        // A table cut short would convert some values and not others: the call is aborted.
        reportError("%s", QUOR_OUT_OF_MEMORY);
        QUORFatalExit(QUOR_MEMORY_USER_QUOR, QUOR_OUT_OF_MEMORY);
    }
    return true;
}

// Reads to the end of the file or to the first faulty line. The directory serves only to name the
// file when reading fails.
bool loadStream(FILE* stream, const char* directory)
{
    char line[QUOR_MAX_LINE_LENGTH];
    int lineNumber = 0;
    while (std::fgets(line, sizeof line, stream) != nullptr) {
        // Blank and comment lines count too, so the reported number is the line's place in the
        // file.
        ++lineNumber;
        // A full buffer means that the line may go on, and its rest would be read as a line of its
        // own. With a buffer of N bytes, a line of N - 1 characters, newline included, is already
        // refused.
        if (std::strlen(line) >= sizeof line - 1) {
            reportError("%s", "Input line too long");
            reportLine(lineNumber);
            return false;
        }
        stripCommentAndTrailingSpace(line);
        if (line[0] != '\0' && !loadLine(line, lineNumber)) {
            return false;
        }
    }
    // A read that failed would leave the table cut short, converting some values and not others:
    // the call is aborted, naming the file by its path.
    if (std::ferror(stream)) {
        // Saved at once, since the calls that follow may change errno.
        const int error = errno;
        char path[QUOR_MAX_DIRECTORY_LENGTH + sizeof QUOR_UNITS_FILE_NAME + 1];
        QUORGetFilePath(directory, QUOR_UNITS_FILE_NAME, path, sizeof path);
        char reason[QUOR_MAX_LINE_LENGTH];
        std::snprintf(reason, sizeof reason, "%s: %s", path, std::strerror(error));
        reportError("Cannot read file %s", reason);
        QUORAbortUnreadableFile(path, error, 0);
    }
    return true;
}

// A linear search in file order: when a unit is listed twice, the first entry answers and the
// later one is not reached by its name.
const QUORUnitDef_t* findUnit(const char* unit)
{
    for (int i = 0; i < QUORNrOfUnitDefs; ++i) {
        if (QUORCompareLabels(QUORUnitDef[i]->unit, unit)) {
            return QUORUnitDef[i];
        }
    }
    return nullptr;
}

bool isEmptyText(const char* text)
{
    return text == nullptr || text[0] == '\0';
}

} // namespace

// A null directory leaves the setting as it is. The new directory takes effect at the next load
// into an empty table; a table already filled is not read again.
void QUORUnitsSetBaseDir(const char* directory)
{
    if (directory == nullptr) {
        return;
    }
    if (std::strlen(directory) >= QUOR_MAX_DIRECTORY_LENGTH) {
        char shown[LONGEST_SHOWN_DIRECTORY + 4];
        // The directory is known to reach the limit here, so copying this many characters stays
        // within it. The copy has no terminator until the dots are added.
        std::memcpy(shown, directory, LONGEST_SHOWN_DIRECTORY);
        std::strcpy(shown + LONGEST_SHOWN_DIRECTORY, "...");
        reportError("Too long base directory pathname %s", shown);
        return;
    }
    QUORStringCopy(QUORBaseDirectory, sizeof QUORBaseDirectory, directory);
    QUORBaseDirectorySet = 1;
}

// The flag is cleared before the load, so it speaks of this call and not of an earlier one.
int32_t QUORUnitUtilsInitialise(void)
{
    QUORUnitsErrorFound = 0;
    if (!QUORLoadUnitsTable()) {
        QUORUnitsErrorFound = 1;
        return 0;
    }
    return 1;
}

int32_t QUORUnitUtilsHasError(void)
{
    return QUORUnitsErrorFound;
}

// The stream stays the caller's: the module writes to it but does not close it, so it must stay
// open until another is set or the module is cleaned up.
void QUORUnitsSetErrorFile(FILE* stream)
{
    errorStream = stream;
}

// The entries go before the array that holds their pointers. The directory and the message stream
// are forgotten as well, so a caller must set them again before the next load.
void QUORUnitUtilsCleanup(void)
{
    for (int i = 0; i < QUORNrOfUnitDefs; ++i) {
        QUORFreeMemory(QUORUnitDef[i]);
    }
    if (QUORUnitDef != nullptr) {
        QUORFreeMemory(QUORUnitDef);
    }
    QUORUnitDef = nullptr;
    QUORNrOfUnitDefs = 0;
    QUORBaseDirectory[0] = '\0';
    QUORBaseDirectorySet = 0;
    QUORUnitsErrorFound = 0;
    errorStream = nullptr;
}

int32_t QUORLoadUnitsTable(void)
{
    if (QUORNrOfUnitDefs > 0) {
        return 1;
    }
    const char* directory = unitsDirectory();
    if (directory == nullptr) {
        return 0;
    }
    FILE* stream = QUORFileOpen(directory, QUOR_UNITS_FILE_NAME, QUOR_FILE_READ);
    if (stream == nullptr) {
        reportError("Can not open units definition file %s", QUOR_UNITS_FILE_NAME);
        reportInfo("In base directory %s", directory);
        reportInfo("Check if environment variable %s defined", UNITS_DIRECTORY_VARIABLE);
        return 0;
    }
    // Closes the stream when the function returns, whether loadStream accepts the file or stops at
    // a faulty line.
    const QUOROwned closer(stream, QUORFileClose);
    return loadStream(stream, directory) ? 1 : 0;
}

int32_t QUORConvertValue(const char* fromUnit, const char* toUnit, double* result, double value)
{
    if (isEmptyText(fromUnit)) {
        *result = value;
        return 1;
    }
    if (isEmptyText(toUnit)) {
        return 0;
    }
    const QUORUnitDef_t* from = findUnit(fromUnit);
    const QUORUnitDef_t* to = findUnit(toUnit);
    // Only the ratio of the factors matters: with factor 1000 for "km" and 1 for "m", 2 km give 2
    // * 1000 / 1 = 2000 m.
    if (from != nullptr && to != nullptr) {
        // A zero factor has no ratio: converting into it would give an infinite value.
        if (!QUORCompareLabels(from->unitSet, to->unitSet) || to->factor == 0.0) {
            return 0;
        }
        *result = value * from->factor / to->factor;
        return 1;
    }
    // Reached when at least one unit is unknown. A known unit against an unknown one fails, since
    // nothing relates them.
    if (from == nullptr && to == nullptr && QUORCompareLabels(fromUnit, toUnit)) {
        *result = value;
        return 1;
    }
    return 0;
}

// The unit itself is counted, so a known unit gives at least 1. The result is the upper bound,
// itself excluded, for the index of QUORGetUnitInSet.
int32_t QUORGetNrOfUnitsInSet(const char* unit)
{
    const QUORUnitDef_t* entry = isEmptyText(unit) ? nullptr : findUnit(unit);
    if (entry == nullptr) {
        return 0;
    }
    int count = 0;
    for (int i = 0; i < QUORNrOfUnitDefs; ++i) {
        if (QUORCompareLabels(QUORUnitDef[i]->unitSet, entry->unitSet)) {
            ++count;
        }
    }
    return count;
}

QUORUnitDef_t* QUORGetUnitInSet(const char* unit, int32_t index)
{
    const QUORUnitDef_t* entry = isEmptyText(unit) ? nullptr : findUnit(unit);
    if (entry == nullptr || index < 0) {
        return nullptr;
    }
    int position = 0;
    for (int i = 0; i < QUORNrOfUnitDefs; ++i) {
        // The set is compared first, so the position advances only at entries of the set. With
        // entries of sets A, B, A and a unit of A, index 1 gives the third entry.
        if (QUORCompareLabels(QUORUnitDef[i]->unitSet, entry->unitSet) && position++ == index) {
            return QUORUnitDef[i];
        }
    }
    return nullptr;
}
