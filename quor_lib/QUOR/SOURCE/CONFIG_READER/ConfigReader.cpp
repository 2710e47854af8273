/*
 * Starts, steps and cleans up the configuration reading, and answers the rest of the program's
 * questions about what was read. A caller may first choose a directory and file name;
 * ConfigReaderInitialise then sets the defaults and has the file reader process the file, and the
 * query functions search the resulting global lists by label. Those lists, the settings and the
 * caller's choices are shared static or global state, so queries reflect the last initialisation
 * until ConfigReaderCleanup. Other functions expand file name templates, resolve generation
 * options and choose printing rules, going from the specific entry to a general one and then to a
 * built-in default. Several text results live in static buffers that the next call of the same
 * function overwrites.
 */
#include "ConfigReader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CRDataHandler.h"
#include "CRErrorHandler.h"
#include "CRFileReader.h"
#include "CRPlanningPeriods.h"
#include "CRResources.h"
#include "DescriptionReader.h"
#include "QUORMemoryUtils.h"
#include "QUORStringUtils.h"

#define CR_DEFAULT_FILE_NAME "quor.cfg"
#define CR_DATA_ENVIRONMENT "QUOR_CFG_DATA"
#define CR_TOO_LONG_DIRECTORY_SHOWN 476
#define CR_TOO_LONG_FILE_NAME_SHOWN 636

// The caller's choices; the directory in use is the file reader's.
static char CRBaseDirectory[QUOR_MAX_DIRECTORY_LENGTH] = "";
// Kept apart from the text so that an empty directory passed by the caller still counts as a
// choice.
static int CRBaseDirectorySet = 0;
static char CRFileName[QUOR_MAX_FILENAME_LENGTH] = "";
static int CRFileNameSet = 0;

double CRCurrentDateTime = 0.0;

// ---------------------------------------------------------------------------------------------
// Facade
// ---------------------------------------------------------------------------------------------

// A refused argument is published at once, without trace, and then forgotten.
static void CRRefuseArgument(const char *format, const char *text, int shownLength)
{
    char shown[QUOR_MAX_FILENAME_LENGTH];
    // The precision cuts the text before the dots are added, so the message shows its beginning
    // followed by "...", and snprintf keeps the whole within the buffer.
    snprintf(shown, sizeof(shown), "%.*s...", shownLength, text);
    CRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, format, shown);
    CRPublishErrorBuffer(QUOR_ERROR, QUOR_TRACE_NONE);
    CRResetErrorBuffer();
}

void ConfigReaderSetBaseDir(const char *directory)
{
    // A length equal to the buffer size is refused too, because the terminating zero needs the
    // last byte. A refused directory leaves an earlier choice in force, since neither the text nor
    // the flag is touched.
    if (strlen(directory) >= sizeof(CRBaseDirectory)) {
        CRRefuseArgument("Too long base directory pathname %s", directory, CR_TOO_LONG_DIRECTORY_SHOWN);
        return;
    }
    QUORStringCopy(CRBaseDirectory, sizeof(CRBaseDirectory), directory);
    CRBaseDirectorySet = 1;
}

void ConfigReaderSetFileName(const char *fileName)
{
    // Same rule as for the directory: the name must leave room for its terminating zero, and a
    // refusal keeps the previous name and flag.
    if (strlen(fileName) >= sizeof(CRFileName)) {
        CRRefuseArgument("Too long configuration filename %s", fileName, CR_TOO_LONG_FILE_NAME_SHOWN);
        return;
    }
    QUORStringCopy(CRFileName, sizeof(CRFileName), fileName);
    CRFileNameSet = 1;
}

// The directory chosen by the caller, else the environment's, else "."; null after the Error
// of an over-long environment value.
static const char *CRChooseBaseDirectory(void)
{
    // The caller's choice wins without a look at the environment, so an over-long environment
    // value does no harm when a directory was set.
    if (CRBaseDirectorySet) {
        return CRBaseDirectory;
    }
    const char *environment = getenv(CR_DATA_ENVIRONMENT);
    if (environment == nullptr) {
        return ".";
    }
    if (strlen(environment) >= QUOR_MAX_DIRECTORY_LENGTH) {
        CRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Too long environment variable %s", CR_DATA_ENVIRONMENT);
        CRPublishErrorBuffer(QUOR_ERROR, QUOR_TRACE_NONE);
        return nullptr;
    }
    // This is the environment's own storage, not a copy, so the result is to be used at once, as
    // ConfigReaderInitialise does.
    return environment;
}

QUORErrorSeverity_t ConfigReaderInitialise(void)
{
    CRResetErrorBuffer();
    // The defaults go in before the file is read, so that settings the file does not mention still
    // have a value.
    CRInitialiseSyntaxData();
    CRResetLoadedFiles();
    const char *directory = CRChooseBaseDirectory();
    // The Error has already been published by CRChooseBaseDirectory. No file is read, but the
    // defaults set above are in place.
    if (directory == nullptr) {
        return CRGetErrorSeverity();
    }
    // The directory has to be set before the file is processed. It is handed over whatever its
    // source, so ConfigReaderGetBaseDir also reports one that came from the environment or the "."
    // fallback.
    CRSetBaseDirectory(directory);
    // A file that cannot be opened is the file reader's Warning; the defaults stay in force.
    CRFileReaderProcessFile(CRFileNameSet ? CRFileName : CR_DEFAULT_FILE_NAME, CR_MODE_CONFIG);
    if (CRGetErrorSeverity() >= QUOR_INFO) {
        CRPublishErrorBuffer(QUOR_INFO, QUOR_TRACE_HIERARCHY);
    }
    return CRGetErrorSeverity();
}

const char *ConfigReaderGetBaseDir(void)
{
    return CRGetBaseDirectory();
}

const char *ConfigReaderGetFileName(int useDefault)
{
    static char fileName[QUOR_MAX_FILENAME_LENGTH];
    // A nonzero useDefault gives the default name even when the caller has chosen another. The
    // result is a static copy that the next call overwrites.
    QUORStringCopy(fileName, sizeof(fileName), CRFileNameSet && !useDefault ? CRFileName : CR_DEFAULT_FILE_NAME);
    return fileName;
}

void ConfigReaderSetDefaults(void)
{
    CRInitialiseSyntaxData();
}

void ConfigReaderReset(void)
{
    CRResetResources();
}

int ConfigReaderTimeStep(void)
{
    // Cleared before the update so that a mark left by an earlier step does not survive into this
    // one.
    CRDataRateResUpdated = 0;
    return CRUpdateResources();
}

// Releases what the reading built and forgets the caller's choices; the settings keep their
// values until the next initialisation.
void ConfigReaderCleanup(void)
{
    CRReleaseKeywordData();
    CRFreeResources();
    ConfigReaderResetPeriods();
    ConfigReaderResetOrbits();
    CRResetErrorBuffer();
    CRResetLoadedFiles();
    CRConfigFileLoaded = 0;
    // With both texts and flags cleared, a later initialisation falls back to the environment or
    // "." for the directory and to the default file name, unless the setters are called again.
    CRBaseDirectory[0] = '\0';
    CRBaseDirectorySet = 0;
    CRFileName[0] = '\0';
    CRFileNameSet = 0;
}

// ---------------------------------------------------------------------------------------------
// Names of commands, sequences, procedures and telemetry checks
// ---------------------------------------------------------------------------------------------

// 1 when name holds key, letter case ignored, starting at position.
static int CRNameHoldsKey(const char *name, const char *key, int position)
{
    size_t keyLength = strlen(key);
    // An empty key matches nothing, otherwise a definition without a key would accept every name.
    // For a position of zero or more, the length test also keeps name + position inside the
    // string.
    if (keyLength == 0 || strlen(name) < static_cast<size_t>(position) + keyLength) {
        return 0;
    }
    char part[CR_LABEL_LENGTH];
    QUORStringCopy(part, sizeof(part), name + position);
    // Cuts the copy to the key's length so that whole labels can be compared. With name "ABCDEF",
    // key "CD" and position 2, the length test passes (6 against 4), the copy "CDEF" becomes "CD"
    // and matches. The index is limited to the last byte of the buffer.
    part[keyLength < sizeof(part) ? keyLength : sizeof(part) - 1] = '\0';
    return QUORCompareLabels(part, key);
}

static int CRNameIsListed(const char *name, const CRLabel_t *names, int count)
{
    for (int i = 0; i < count; i++) {
        if (QUORCompareLabels(name, names[i])) {
            return 1;
        }
    }
    return 0;
}

// A name belongs to a definition either through the key at its position or by being listed in
// full; one of the two is enough.
static int CRNameDefMatches(const CRNameDef_t *definition, const char *name)
{
    return CRNameHoldsKey(name, definition->nameKey, definition->keyPosition) ||
           CRNameIsListed(name, definition->name, definition->nrOfNames);
}

// Common search for commands and sequences. With an experiment, only its definitions are tried,
// and experimentKnown tells "no definition for this experiment" from "name not matched". With a
// null experiment all definitions are candidates, and the first match in list order decides which
// experiment is copied to experimentOut. Both output pointers may be null.
static int CRCheckNameDefs(CRNameDef_t *const *list, int count, const char *name, const char *experiment,
                           int *experimentKnown, char *experimentOut)
{
    int known = 0;
    int found = 0;
    for (int i = 0; i < count && !found; i++) {
        const CRNameDef_t *definition = list[i];
        if (experiment != nullptr && !QUORCompareLabels(definition->experiment, experiment)) {
            continue;
        }
        // Set before the name is tested, so it stays 1 when the experiment has definitions but
        // none fits.
        known = 1;
        if (CRNameDefMatches(definition, name)) {
            found = 1;
            // The experiment is written only when the caller did not name one; otherwise, and when
            // nothing is found, experimentOut keeps its content. It must have room for
            // CR_LABEL_LENGTH characters.
            if (experiment == nullptr && experimentOut != nullptr) {
                QUORStringCopy(experimentOut, CR_LABEL_LENGTH, definition->experiment);
            }
        }
    }
    if (experimentKnown != nullptr) {
        *experimentKnown = known;
    }
    return found;
}

int CRCheckIfCommand(const char *name, const char *experiment, int *experimentKnown, char *experimentOut)
{
    return CRCheckNameDefs(CRCommandDef, CRNrOfCommandDefs, name, experiment, experimentKnown, experimentOut);
}

int CRCheckIfSequence(const char *name, const char *experiment, int *experimentKnown, char *experimentOut)
{
    return CRCheckNameDefs(CRSequenceDef, CRNrOfSequenceDefs, name, experiment, experimentKnown, experimentOut);
}

int CRCheckIfOBCP(const char *name)
{
    for (int i = 0; i < CRNrOfOBCPDefs; i++) {
        const CROBCPNameDef_t *definition = CROBCPDef[i];
        if (CRNameHoldsKey(name, definition->nameKey, definition->keyPosition) ||
            CRNameIsListed(name, definition->name, definition->nrOfNames)) {
            return 1;
        }
    }
    return 0;
}

int CRCheckIfTMCheck(const char *name)
{
    // There is a single telemetry check definition, so its defined flag takes the place of a list
    // count and guards the use of the key.
    return CRTelemetryCheck.defined &&
           CRNameHoldsKey(name, CRTelemetryCheck.nameKey, CRTelemetryCheck.keyPosition);
}

// Derives two letters from the experiment's first sequence definition whose key has at least two
// characters. "XX" is the answer for a null experiment or one without such a key, and
// CRFormatMnemonicField relies on that marker.
const char *CRGetExperimentMnemonic(const char *experiment)
{
    static char mnemonic[3];
    QUORStringCopy(mnemonic, sizeof(mnemonic), "XX");
    for (int i = 0; i < CRNrOfSequenceDefs && experiment != nullptr; i++) {
        const CRNameDef_t *definition = CRSequenceDef[i];
        size_t keyLength = strlen(definition->nameKey);
        if (keyLength < 2 || !QUORCompareLabels(definition->experiment, experiment)) {
            continue;
        }
        // A key longer than two characters loses its first one and the three-byte buffer keeps the
        // next two: "APT" gives "PT", while "PT" is used as it stands.
        QUORStringCopy(mnemonic, sizeof(mnemonic), keyLength > 2 ? definition->nameKey + 1 : definition->nameKey);
        QUORChangeCharacterCase(mnemonic, 1);
        break;
    }
    return mnemonic;
}

// ---------------------------------------------------------------------------------------------
// Events, actions and labels
// ---------------------------------------------------------------------------------------------

int CRGetNrOfRelatedEvents(void)
{
    return CRNrOfRelatedEvents;
}

CRRelatedEventDef_t *CRGetRelatedEvent(int index)
{
    // An index outside the list answers null instead of reading beyond the array, and the same
    // holds for the derived and output events below.
    return index >= 0 && index < CRNrOfRelatedEvents ? CRRelatedEvent[index] : nullptr;
}

int CRGetNrOfDerivedEvents(void)
{
    return CRNrOfDerivedEvents;
}

CRDerivedEventDef_t *CRGetDerivedEvent(int index)
{
    return index >= 0 && index < CRNrOfDerivedEvents ? CRDerivedEvent[index] : nullptr;
}

int CRHasOutputEvents(void)
{
    return CRNrOfOutputEvents > 0;
}

int CRGetNrOfOutputEvents(void)
{
    return CRNrOfOutputEvents;
}

const char *CRGetOutputEvent(int index)
{
    return index >= 0 && index < CRNrOfOutputEvents ? CROutputEvent[index] : nullptr;
}

// The first record of the experiment is returned, or null when it has none; CRCheckIfExcludeAction
// accepts that null, so the two calls can be chained.
CRExcludeActionDef_t *CRGetExcludeAction(const char *experiment)
{
    for (int i = 0; i < CRNrOfExcludeActions; i++) {
        if (QUORCompareLabels(CRExcludeAction[i]->experiment, experiment)) {
            return CRExcludeAction[i];
        }
    }
    return nullptr;
}

int CRCheckIfExcludeAction(const CRExcludeActionDef_t *record, const char *action)
{
    return record != nullptr && CRNameIsListed(action, record->action, record->nrOfActions);
}

int CRIsExcludeAction(const char *experiment, const char *action)
{
    if (experiment != nullptr) {
        return CRCheckIfExcludeAction(CRGetExcludeAction(experiment), action);
    }
    // Without an experiment the question becomes whether the action is excluded for at least one
    // of them.
    for (int i = 0; i < CRNrOfExcludeActions; i++) {
        if (CRCheckIfExcludeAction(CRExcludeAction[i], action)) {
            return 1;
        }
    }
    return 0;
}

const char *CRGetSOCLabel(void)
{
    static char label[CR_LABEL_LENGTH];
    QUORStringCopy(label, sizeof(label), CRHasSpecificSOCLabel ? CRSpecificSOCLabel : "SOC");
    return label;
}

int CRIsSOCLabel(const char *label)
{
    // "SOC" is accepted even when a specific label is configured.
    if (QUORCompareLabels(label, "SOC")) {
        return 1;
    }
    // A specific label replaces the mission names below: once it is set, "PSOC" and "DTOC" are
    // recognised only if they equal it.
    if (CRHasSpecificSOCLabel) {
        return QUORCompareLabels(label, CRSpecificSOCLabel);
    }
    return (QUORCompareLabels(CRMissionID, "Plover") && QUORCompareLabels(label, "PSOC")) ||
           (QUORCompareLabels(CRMissionID, "Dunlin") && QUORCompareLabels(label, "DTOC"));
}

int CRGetQUORBooleanSetting(int index)
{
    // Starts as all zeros, so the answer is 0 if CRGetSetting leaves the value unwritten.
    CRSettingValue_t value = {};
    CRGetSetting(index, &value);
    return value.boolValue;
}

// ---------------------------------------------------------------------------------------------
// Generated files and profiles
// ---------------------------------------------------------------------------------------------

#define CR_GEN_OPTION_PORG 1
#define CR_GEN_OPTION_EXEC 3
#define CR_GEN_OPTION_EXE2 4
#define CR_FILE_TYPE_ITL 1
#define CR_FILE_TYPE_POR 2
#define CR_FILE_TYPE_XML 3
#define CR_STATE_COMPUTE 2
#define CR_STATE_REMOVE 8
#define CR_NR_OF_PROFILES 3

// Also serves as the range check that has to come before CRFileTemplate is indexed with type.
int CRFileTemplateDefined(int type)
{
    return type >= 0 && type < CR_NR_OF_TEMPLATES && CRFileTemplate[type].defined;
}

// The values a template may insert, and the fixed-size result being built.
struct CRFileNameFields_t {
    // CRGetFileNameString fills this structure by position, so the order of the members must stay
    // the same as in its initialiser. The letters are those of the template fields, and experiment
    // supplies "xx".
    int a, b, c, m, n;
    char p;
    int q, t;
    char u, v;
    const char *experiment;
    int y, z;
};

// The text is kept terminated after each character. The complete flag starts at 1 and drops to 0
// for good once a field cannot be filled or a character does not fit.
struct CRFileNameBuffer_t {
    char *text;
    size_t length;
    int complete;
};

static void CRAppendToFileName(CRFileNameBuffer_t *buffer, const char *text)
{
    for (const char *c = text; *c != '\0'; c++) {
        // One byte stays reserved for the terminating zero, so at most CR_TEMPLATE_LENGTH - 1
        // characters are written and the rest is dropped.
        if (buffer->length >= CR_TEMPLATE_LENGTH - 1) {
            buffer->complete = 0;
            return;
        }
        buffer->text[buffer->length++] = *c;
        buffer->text[buffer->length] = '\0';
    }
}

// Writes value with digits digits when it lies in 1 to maximum (0 to maximum when zeroAllowed).
static int CRFormatNumberField(char *text, size_t size, int value, int digits, int maximum, int zeroAllowed)
{
    // A value outside the range is refused rather than shortened, since "%0*d" sets a minimum
    // width and would let a larger number run wider than its field.
    if (value > maximum || value < (zeroAllowed ? 0 : 1)) {
        return 0;
    }
    // Pads with leading zeros: value 7 with 3 digits becomes "007".
    snprintf(text, size, "%0*d", digits, value);
    return 1;
}

static int CRFormatLetterField(char *text, char letter)
{
    if (!((letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z'))) {
        return 0;
    }
    // Clearing bit 0x20 turns an ASCII small letter into its capital and leaves a capital alone:
    // 'k' (0x6B) becomes 'K' (0x4B). The test above matters because other characters would be
    // altered too.
    text[0] = static_cast<char>(letter & ~0x20);
    text[1] = '\0';
    return 1;
}

// The three-to-five-letter fields of a, b and c: the width is the field's length.
static int CRFormatCounterField(char *text, size_t size, const char *name, int value)
{
    static const int maximum[] = {999, 9999, 99999};
    size_t length = strlen(name);
    // Keeps the index length - 3 inside the table. For "aaaa" the length 4 selects 9999, so 42 is
    // written as "0042" and 10000 is refused.
    if (length < 3 || length > 5) {
        return 0;
    }
    return CRFormatNumberField(text, size, value, static_cast<int>(length), maximum[length - 3], 0);
}

static int CRFormatMonthField(char *text, size_t size, int m, int twoDigits)
{
    // In the two-letter form -1 is a special value written as "LT". The one-letter form has no
    // such case and takes 1 to 9, so month 12 cannot be filled there.
    if (twoDigits && m == -1) {
        QUORStringCopy(text, size, "LT");
        return 1;
    }
    return twoDigits ? CRFormatNumberField(text, size, m, 2, 99, 0) : CRFormatNumberField(text, size, m, 1, 9, 0);
}

static int CRFormatMnemonicField(char *text, size_t size, const char *experiment)
{
    const char *mnemonic = CRGetExperimentMnemonic(experiment);
    if (strcmp(mnemonic, "XX") == 0) {
        return 0;
    }
    QUORStringCopy(text, size, mnemonic);
    return 1;
}

// The value of one field (name in lower case); 0 when the name is unknown or the value invalid.
static int CRFormatFileNameField(char *text, size_t size, const char *name, const CRFileNameFields_t *fields)
{
    // True when the name consists of nothing but this letter. An empty name passes as well and is
    // then refused by the length check in CRFormatCounterField.
    if (strspn(name, "a") == strlen(name)) {
        return CRFormatCounterField(text, size, name, fields->a);
    }
    if (strspn(name, "b") == strlen(name)) {
        return CRFormatCounterField(text, size, name, fields->b);
    }
    if (strspn(name, "c") == strlen(name)) {
        return CRFormatCounterField(text, size, name, fields->c);
    }
    if (strcmp(name, "m") == 0 || strcmp(name, "mm") == 0) {
        // For the name "m" the second character is the terminating zero, so this test also tells
        // the two widths apart.
        return CRFormatMonthField(text, size, fields->m, name[1] == 'm');
    }
    if (strcmp(name, "nnnnn") == 0) {
        return CRFormatNumberField(text, size, fields->n, 5, 99999, 0);
    }
    if (strcmp(name, "p") == 0) {
        char p = static_cast<char>(fields->p & ~0x20);
        return (p == 'M' || p == 'S') && CRFormatLetterField(text, p);
    }
    if (strcmp(name, "q") == 0) {
        // This is the one number field for which 0 is a valid value.
        return CRFormatNumberField(text, size, fields->q, 1, 9, 1);
    }
    if (strcmp(name, "tt") == 0) {
        return CRFormatNumberField(text, size, fields->t, 2, 99, 0);
    }
    if (strcmp(name, "u") == 0 || strcmp(name, "v") == 0) {
        return CRFormatLetterField(text, name[0] == 'u' ? fields->u : fields->v);
    }
    if (strcmp(name, "xx") == 0) {
        return CRFormatMnemonicField(text, size, fields->experiment);
    }
    if (strcmp(name, "yyy") == 0) {
        return CRFormatNumberField(text, size, fields->y, 3, 999, 0);
    }
    if (strcmp(name, "zzz") == 0 || strcmp(name, "zzzz") == 0) {
        // The fourth character is either 'z' or the terminating zero of "zzz", which selects four
        // or three digits.
        return name[3] == 'z' ? CRFormatNumberField(text, size, fields->z, 4, 9999, 0)
                              : CRFormatNumberField(text, size, fields->z, 3, 999, 0);
    }
    return 0;
}

// Replaces the field of length nameLength at name; a field that cannot be filled becomes one
// "?" per character of its name.
static void CRAppendFileNameField(CRFileNameBuffer_t *buffer, const char *name, size_t nameLength,
                                  const CRFileNameFields_t *fields)
{
    char lowerName[CR_LABEL_LENGTH] = "";
    char value[CR_LABEL_LENGTH] = "";
    int filled = 0;
    // A name too long for the buffer is no known field, so it skips the lookup and ends as
    // question marks. The copy is needed because the name in the template ends at a bracket, not
    // at a zero.
    if (nameLength < CR_LABEL_LENGTH) {
        memcpy(lowerName, name, nameLength);
        lowerName[nameLength] = '\0';
        QUORChangeCharacterCase(lowerName, 0);
        filled = CRFormatFileNameField(value, sizeof(value), lowerName, fields);
    }
    if (filled) {
        CRAppendToFileName(buffer, value);
        return;
    }
    buffer->complete = 0;
    for (size_t i = 0; i < nameLength; i++) {
        CRAppendToFileName(buffer, "?");
    }
}

static void CRExpandTemplate(const char *pattern, const CRFileNameFields_t *fields, CRFileNameBuffer_t *buffer)
{
    const char *c = pattern;
    while (*c != '\0') {
        // A "[" without a later "]" is not a field and is copied as an ordinary character, as is a
        // "]" outside a field.
        const char *close = *c == '[' ? strchr(c, ']') : nullptr;
        if (close == nullptr) {
            char single[2] = {*c, '\0'};
            CRAppendToFileName(buffer, single);
            c++;
            continue;
        }
        // The name lies between the brackets: for "[aaa]" close - c is 4, so the length passed is
        // 3.
        CRAppendFileNameField(buffer, c + 1, static_cast<size_t>(close - c - 1), fields);
        c = close + 1;
    }
}

// Builds a file name from the template of the given type. The buffer must hold CR_TEMPLATE_LENGTH
// characters. The answer is 1 when each field was filled and everything fitted; on 0 the buffer
// still holds "UNDEFINED" or the partial name with its question marks.
int CRGetFileNameString(int type, int a, int b, int c, int m, int n, char p, int q, int t, char u, char v,
                        const char *experiment, int y, int z, char *buffer)
{
    if (!CRFileTemplateDefined(type)) {
        QUORStringCopy(buffer, CR_TEMPLATE_LENGTH, "UNDEFINED");
        return 0;
    }
    const CRFileNameFields_t fields = {a, b, c, m, n, p, q, t, u, v, experiment, y, z};
    CRFileNameBuffer_t result = {buffer, 0, 1};
    buffer[0] = '\0';
    CRExpandTemplate(CRFileTemplate[type].text, &fields, &result);
    return result.complete;
}

int CRGetGenFormatFileType(int option, const char *experiment)
{
    // A general file type in the valid range 1 to 3 overrides the records and the option's
    // default.
    if (CRFormatFileType >= CR_FILE_TYPE_ITL && CRFormatFileType <= CR_FILE_TYPE_XML) {
        return CRFormatFileType;
    }
    int forExperiment = 0;
    int forAll = 0;
    // The loop runs to the end, so among records of equal rank the last one wins. The experiment's
    // own record beats one for "ALL", wherever each stands in the list.
    for (int i = 0; i < CRNrOfGenerateFormats; i++) {
        const CRGenerateFormatDef_t *format = CRGenerateFormat[i];
        if (format->formatOption != option) {
            continue;
        }
        if (experiment != nullptr && QUORCompareLabels(format->experiment, experiment)) {
            forExperiment = format->fileType;
        } else if (QUORCompareLabels(format->experiment, "ALL")) {
            forAll = format->fileType;
        }
    }
    if (forExperiment != 0) {
        return forExperiment;
    }
    if (forAll != 0) {
        return forAll;
    }
    // With no record, the PORG option defaults to a POR file and other options to an ITL file.
    return option == CR_GEN_OPTION_PORG ? CR_FILE_TYPE_POR : CR_FILE_TYPE_ITL;
}

int CRGetFileGenState(int option, int profile, const char *experiment)
{
    // The option is replaced, not supplemented: with this setting, records given for EXEC are no
    // longer consulted.
    if (option == CR_GEN_OPTION_EXEC && CRUseExe2ForProfiles == 1) {
        option = CR_GEN_OPTION_EXE2;
    }
    // Pointers are kept instead of states so that an experiment's own state of 0 still overrides
    // "ALL": with 0 for the experiment and 2 for "ALL" the answer is 0.
    const CRGenerateProfileDef_t *forExperiment = nullptr;
    const CRGenerateProfileDef_t *forAll = nullptr;
    for (int i = 0; i < CRNrOfGenerateProfiles; i++) {
        const CRGenerateProfileDef_t *definition = CRGenerateProfile[i];
        if (definition->generateOption != option || definition->profile != profile) {
            continue;
        }
        if (experiment != nullptr && QUORCompareLabels(definition->experiment, experiment)) {
            forExperiment = definition;
        } else if (QUORCompareLabels(definition->experiment, "ALL")) {
            forAll = definition;
        }
    }
    if (forExperiment != nullptr) {
        return forExperiment->generateState;
    }
    return forAll != nullptr ? forAll->generateState : 0;
}

int CRGenerateExpProfile(int option, int profile, const char *experiment)
{
    int state = CRGetFileGenState(option, profile, experiment);
    // States 2 to 8 count as generating. State 0, which also stands for "no record", and state 1
    // do not.
    return state >= CR_STATE_COMPUTE && state <= CR_STATE_REMOVE;
}

// With a null experiment, whether any experiment of the descriptions needs the execution.
int CRFileGenNeedsExec(int option, const char *experiment)
{
    // Calls itself with the label of each described experiment and stops at the first that needs
    // it, so the descriptions must have been read; with no experiments the answer is 0.
    if (experiment == nullptr) {
        for (int i = 0; i < DRGetNrOfExperiments(); i++) {
            if (CRFileGenNeedsExec(option, DRGetExperiment(i)->label)) {
                return 1;
            }
        }
        return 0;
    }
    for (int profile = 0; profile < CR_NR_OF_PROFILES; profile++) {
        if (CRGenerateExpProfile(option, profile, experiment)) {
            return 1;
        }
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Other lists
// ---------------------------------------------------------------------------------------------

int CRCheckIfNotExpanded(const char *experiment)
{
    return CRNameIsListed(experiment, CRDoNotExpandExpList, CRNrOfDoNotExpandExps);
}

int CRGetPTRMTLCommands(void)
{
    return CRPTRMTLCommands;
}

// Both outputs are written only when the name is found, so a caller should look at the answer
// before using them. The text needs room for CR_LABEL_LENGTH characters.
int ConfigReaderGetPORXMLConfigParam(const char *name, char *textOut, int *intOut)
{
    for (int i = 0; i < CRNrOfPorXmlConfigParams; i++) {
        const CRPORXMLConfigParam_t *parameter = CRPORXMLConfigParamList[i];
        if (QUORCompareLabels(parameter->name, name)) {
            QUORStringCopy(textOut, CR_LABEL_LENGTH, parameter->prefix);
            *intOut = parameter->totalWidth;
            return 1;
        }
    }
    return 0;
}

CRInertialiseEventDef_t *ConfigReaderGetObjectEventDef(const char *eventLabel)
{
    for (int i = 0; i < CRNrOfInertialiseEvents; i++) {
        // The label is compared with the record's object, and the first match in the list is
        // returned.
        if (QUORCompareLabels(CRInertialiseEventList[i]->object, eventLabel)) {
            return CRInertialiseEventList[i];
        }
    }
    return nullptr;
}

int CRCheckIfIncluded(const char *experiment)
{
    int listed = CRNameIsListed(experiment, CRInclExclList, CRNrOfInclExclExps);
    switch (CRInclExclExps) {
    case CR_INCLUDE_EXPERIMENTS:
        return listed;
    case CR_EXCLUDE_EXPERIMENTS:
        return !listed;
    // With no selection in force the mode is 0 and every experiment is included.
    default:
        return 1;
    }
}

// Always answers 0, so that CRGetInclExclExps can drop the selection and report failure in one
// return statement.
static int CRClearInclExcl(void)
{
    CRFreeMemory(CRInclExclList);
    CRInclExclList = nullptr;
    CRNrOfInclExclExps = 0;
    CRInclExclExps = 0;
    return 0;
}

// One word of a selection: "+" or no sign includes, "-" excludes; the first word sets the mode
// and every later one must agree with it.
static int CRAddInclExclWord(const char *word, size_t length)
{
    int mode = CR_INCLUDE_EXPERIMENTS;
    if (word[0] == '+' || word[0] == '-') {
        mode = word[0] == '+' ? CR_INCLUDE_EXPERIMENTS : CR_EXCLUDE_EXPERIMENTS;
        word++;
        length--;
    }
    // The sign has to be repeated for an exclusion: "-A -B" is accepted, but "-A B" is refused
    // because a bare B means inclusion. The length no longer counts the sign, and names of
    // CR_LABEL_LENGTH - 1 characters or more are refused.
    if ((CRInclExclExps != 0 && mode != CRInclExclExps) || length >= CR_LABEL_LENGTH - 1) {
        return 0;
    }
    CRInclExclExps = mode;
    // A sign standing alone fixes the mode without adding a name, so "+ A" works like "+A".
    if (length == 0) {
        return 1;
    }
    CRInclExclList = static_cast<CRLabel_t *>(
        CRReallocateMemory(CRInclExclList, CRNrOfInclExclExps, sizeof(CRLabel_t), __FILE__, __LINE__));
    // The word is not terminated in the source text, so exactly length characters are copied and
    // the zero is added afterwards, together with the step of the count.
    memcpy(CRInclExclList[CRNrOfInclExclExps], word, length);
    CRInclExclList[CRNrOfInclExclExps++][length] = '\0';
    return 1;
}

// Replaces the current selection with the one in text, names being separated by blanks, tabs or
// commas. A bad word or a text without names leaves no selection, so CRCheckIfIncluded then
// accepts every experiment; the answer is 1 only when at least one name was stored.
int CRGetInclExclExps(const char *text)
{
    CRClearInclExcl();
    const char *separators = " \t,";
    const char *word = text + strspn(text, separators);
    while (*word != '\0') {
        size_t length = strcspn(word, separators);
        if (!CRAddInclExclWord(word, length)) {
            return CRClearInclExcl();
        }
        word += length;
        word += strspn(word, separators);
    }
    if (CRNrOfInclExclExps == 0) {
        return CRClearInclExcl();
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Report files and printing rules
// ---------------------------------------------------------------------------------------------

int CRGetOutputFileWritten(int file)
{
    return file >= 0 && file < CR_NR_OF_OUTPUT_FILES ? CRWriteOutputFile[file] : 0;
}

static int CRRuleAnswers(const CROutputFormat_t *rule, int scope, const char *experiment, const char *dataBus)
{
    // A rule answers only for its own scope; the fallback to rules of scope CR_SCOPE_ALL is made
    // by the caller.
    if (rule->scope != scope) {
        return 0;
    }
    switch (scope) {
    case CR_SCOPE_EXPERIMENT:
        // A null experiment matches no rule, and the same goes for a null data bus below.
        return experiment != nullptr && QUORCompareLabels(rule->experiment, experiment);
    case CR_SCOPE_DATA_BUS:
        return dataBus != nullptr && QUORCompareLabels(rule->dataBus, dataBus);
    default:
        return 1;
    }
}

static const CROutputFormat_t *CRGetOutputFormatPriv(int outputType, int scope, const char *experiment,
                                                     const char *dataBus)
{
    if (outputType < 0 || outputType >= CR_NR_OF_OUTPUT_TYPES) {
        return nullptr;
    }
    // The first matching rule wins here, unlike the generation records above, where the last one
    // does.
    for (int i = 0; i < CRNrOfOutputFormats; i++) {
        const CROutputFormat_t *rule = CROutputFormat[i];
        if (rule->outputType == outputType && CRRuleAnswers(rule, scope, experiment, dataBus)) {
            return rule;
        }
    }
    // Second pass, reached when no rule answers for the requested scope: a general rule for the
    // output type applies before the built-in format.
    for (int i = 0; i < CRNrOfOutputFormats; i++) {
        if (CROutputFormat[i]->outputType == outputType && CROutputFormat[i]->scope == CR_SCOPE_ALL) {
            return CROutputFormat[i];
        }
    }
    // The range check at the top makes this index valid, so a null result means an unknown output
    // type and nothing else.
    return &CRDataOutputFormat[outputType];
}

const CROutputFormat_t *CRGetOutputFormat(int outputType, int scope, const char *experiment, const char *dataBus)
{
    return CRGetOutputFormatPriv(outputType, scope, experiment, dataBus);
}
