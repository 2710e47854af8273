#include "ResourceBaselineReader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "DescriptionReader.h"
#include "IRDataChecker.h"
#include "IRFileReader.h"
#include "IRRecordMemory.h"
#include "InputReader.h"
#include "QUORStringUtils.h"
#include "QUORTimeUtils.h"
#include "TEStateHandler.h"
#include "Utils.h"

namespace quorng {

namespace {

const char* const BLANKS = " \t";
const char* const BLANKS_AND_LINE_ENDS = " \t\n\r";

// The keywords of a resource baseline file, in the order in which a piece is searched for them.
enum BaselineKeyword {
    KEYWORD_START,
    KEYWORD_REF_DATE,
    KEYWORD_END,
    KEYWORD_NAME,
    KEYWORD_EXPERIMENT,
    KEYWORD_MODULE,
    KEYWORD_DATA_VOLUME,
    KEYWORD_DATA_RATE,
    KEYWORD_POWER,
    KEYWORD_NONE
};

const char* const KEYWORD_TEXT[] = {"Observation_Start",      "Ref_date",           "Observation_End",
                                    "Observation_Name",       "Observation_Experiment", "Observation_Module",
                                    "Observation_DataVolume", "Observation_DataRate", "Observation_Power"};

// The first keyword that the piece contains.
BaselineKeyword findKeyword(const std::string& piece)
{
    for (int keyword = KEYWORD_START; keyword < KEYWORD_NONE; keyword++) {
        if (piece.find(KEYWORD_TEXT[keyword]) != std::string::npos) {
            return static_cast<BaselineKeyword>(keyword);
        }
    }
    return KEYWORD_NONE;
}

// The bytes from the stream's position to the end of the file as its size tells it now; no bound
// (SIZE_MAX) for a stream without a size, such as a pipe.
size_t restBySize(FILE* file)
{
    struct stat status;
    const long position = ftell(file);
    if (position < 0 || fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) {
        return SIZE_MAX;
    }
    return status.st_size > position ? static_cast<size_t>(status.st_size - position) : 0;
}

// The whole rest of the stream, up to the end that the file had when the reading started: a
// file that another process goes on appending to meanwhile is not followed for ever. A read
// that fails is the reader's Error, and what was read before it is answered.
std::string readRest(FILE* file)
{
    std::string text;
    char buffer[QUOR_MAX_LINE_LENGTH];
    size_t left = restBySize(file);
    size_t read = 0;
    while (left > 0 && (read = fread(buffer, 1, std::min(sizeof(buffer), left), file)) > 0) {
        text.append(buffer, read);
        left -= read;
    }
    if (ferror(file)) {
        IRReportReadError();
    }
    return text;
}

}  // namespace

ResourceBaselineReader* ResourceBaselineReader::_instance = nullptr;

ResourceBaselineReader::ResourceBaselineReader()
{
    installHooks();
}

// The hooks call the static operations, which reach the reader through Instance(): after the
// reader was deleted they meet a fresh one.
void ResourceBaselineReader::installHooks()
{
    quorngReadResourceBaseline = readResourceBaselineHook;
    quorngUpdateResourceBaseline = updateResourceBaseline;
    quorngGetExpPowerResource = getExperimentPowerResource;
    quorngGetExpDataRateResource = getExperimentDataRateResource;
    quorngGetExpDataVolumeResource = getExperimentDataVolumeResource;
    quorngCheckExpResourceBaseline = checkExperimentResourceBaseline;
    quorngCheckModuleResourceBaseline = checkModuleResourceBaseline;
}

ResourceBaselineReader::~ResourceBaselineReader()
{
    if (_instance == this) {
        _instance = nullptr;
    }
}

ResourceBaselineReader* ResourceBaselineReader::Instance()
{
    if (_instance == nullptr) {
        _instance = new ResourceBaselineReader();
    }
    return _instance;
}

void ResourceBaselineReader::deleteInstance()
{
    delete _instance;
}

// ---- The executor's questions ----

int ResourceBaselineReader::updateResourceBaseline()
{
    ResourceBaselineReader* reader = Instance();
    reader->updateActiveList();
    reader->updateInactiveList();
    if (reader->experimentMap.empty()) {
        reader->buildExperimentMap();
    }
    return 1;
}

// Built once, when experiment resources first exist; experiments without a run-time record
// are not mapped.
void ResourceBaselineReader::buildExperimentMap()
{
    experimentMap.assign(experimentResources.size(), 0);
    for (size_t i = 0; i < experimentResources.size(); i++) {
        const int runtimeIndex = TEGetExperimentID(experimentResources[i]->getExperimentLabel().c_str());
        if (runtimeIndex >= 0 && static_cast<size_t>(runtimeIndex) < experimentMap.size()) {
            experimentMap[runtimeIndex] = static_cast<int>(i);
        }
    }
}

ExperimentResources* ResourceBaselineReader::mappedExperiment(int experiment) const
{
    if (experiment < 0 || static_cast<size_t>(experiment) >= experimentMap.size()) {
        return nullptr;
    }
    return experimentResources[experimentMap[experiment]].get();
}

int ResourceBaselineReader::getExperimentPowerResource(int experiment, double* power)
{
    ExperimentResources* resources = Instance()->mappedExperiment(experiment);
    return resources != nullptr && resources->getPowerProfileValue(power) ? 1 : 0;
}

int ResourceBaselineReader::getExperimentDataRateResource(int experiment, double* rate, int flow)
{
    ExperimentResources* resources = Instance()->mappedExperiment(experiment);
    return resources != nullptr && resources->getDataRateProfileValue(rate, flow) ? 1 : 0;
}

int ResourceBaselineReader::getExperimentDataVolumeResource(int experiment, double* volume, int flow,
                                                            QUORBool_t* pointReached, double* pointValue)
{
    ExperimentResources* resources = Instance()->mappedExperiment(experiment);
    return resources != nullptr && resources->getDataVolumeProfileValue(volume, flow, pointReached, pointValue)
               ? 1
               : 0;
}

void ResourceBaselineReader::checkExperimentResourceBaseline(int, double, double) {}

void ResourceBaselineReader::checkModuleResourceBaseline(int, int, double, double) {}

// ---- The observations ----

int ResourceBaselineReader::addConsumer(ObservationResources* observation)
{
    std::unique_ptr<ObservationResources> owned(observation);
    if (experimentResources.empty()) {
        experimentResources = describedExperiments();
    }
    for (const std::unique_ptr<ExperimentResources>& resources : experimentResources) {
        if (QUORStrCmpLabels(resources->getExperimentLabel().c_str(), observation->getExperimentLabel()) == 0) {
            return resources->addConsumer(owned.release());
        }
    }
    return 0;
}

// Made whole before the reader takes them: memory that runs out on the way leaves the reader
// without experiments, as before the first observation, not with a part of them.
std::vector<std::unique_ptr<ExperimentResources>> ResourceBaselineReader::describedExperiments()
{
    std::vector<std::unique_ptr<ExperimentResources>> experiments;
    for (int i = 0; i < DRGetNrOfExperiments(); i++) {
        experiments.push_back(std::make_unique<ExperimentResources>(DRExperiment[i]->label));
    }
    return experiments;
}

void ResourceBaselineReader::forEachExperiment(void (ExperimentResources::*operation)())
{
    for (const std::unique_ptr<ExperimentResources>& resources : experimentResources) {
        (resources.get()->*operation)();
    }
}

void ResourceBaselineReader::sortLists()
{
    forEachExperiment(&ExperimentResources::sortLists);
}

void ResourceBaselineReader::reset()
{
    forEachExperiment(&ExperimentResources::resetResources);
}

void ResourceBaselineReader::updateActiveList()
{
    forEachExperiment(&ExperimentResources::updateActiveList);
}

void ResourceBaselineReader::updateInactiveList()
{
    forEachExperiment(&ExperimentResources::updateInactiveList);
}

const std::vector<std::unique_ptr<ExperimentResources>>& ResourceBaselineReader::getExperimentResources() const
{
    return experimentResources;
}

// ---- Timeline entries ----

IRTimelineEntry_t* ResourceBaselineReader::createTimelineEntryWithObs()
{
    IRTimelineEntry_t* entry = IRNewRecord<IRTimelineEntry_t>();
    entry->timeType = IR_TIME_PLAIN;
    entry->requestType = IR_REQUEST_OBSERVATION;
    entry->timeEntry = IRNewRecord<IRTimeEntry_t>();
    entry->observationDef = IRCreateNewObsDefinition();
    entry->observationDef->expanded = 1;
    return entry;
}

// The observation part's expanded mark, the word after the duration, is the baseline's flag.
void ResourceBaselineReader::addToTimeline(ObservationResources* observation)
{
    const double referenceDate = IRGetTimelineRefDate();
    for (const bool isEnd : {false, true}) {
        IRTimelineEntry_t* entry = createTimelineEntryWithObs();
        IRObservationDef_t* part = entry->observationDef;
        QUORStringCopy(part->experiment, sizeof(part->experiment), observation->getExperimentLabel());
        QUORStringCopy(part->obsId, sizeof(part->obsId), observation->getObservationName());
        part->isEnd = isEnd ? 1 : 0;
        if (isEnd) {
            entry->timeEntry->time = observation->getEndTime() - referenceDate;
        } else {
            entry->timeEntry->time = observation->getStartTime() - referenceDate;
            part->duration = observation->getEndTime() - observation->getStartTime();
        }
        IRAddExistingTimelineEntry(entry);
    }
}

// ---- Resource baseline files ----

void ResourceBaselineReader::readResourceBaselineHook(FILE* file, int32_t)
{
    readResourceBaselineFile(file);
}

// The text is cut into pieces at every colon and line end; a piece holding a keyword reads its
// value from the text after it. Texts that do not read give 0 or no point, without a message.
int ResourceBaselineReader::readResourceBaselineFile(FILE* file)
{
    ResourceBaselineReader* reader = Instance();
    std::istringstream text(readRest(file));
    double referenceDate = 0.0;
    std::unique_ptr<ObservationResources> current;
    reader->lineNumber = 0;
    std::string piece;
    while (Utils::safeGetline(text, piece, ':')) {
        reader->countLine();
        if (!Utils::lineIsComment(piece, BLANKS)) {
            reader->readKeywordPiece(text, piece, referenceDate, current);
        }
    }
    reader->closeObservation(current);
    IRSortLists(1, 0);
    reader->sortLists();
    return 1;
}

void ResourceBaselineReader::countLine()
{
    IRSetTraceStackLineNumber(++lineNumber);
}

void ResourceBaselineReader::readKeywordPiece(std::istream& text, const std::string& piece, double& referenceDate,
                                              std::unique_ptr<ObservationResources>& current)
{
    const BaselineKeyword keyword = findKeyword(piece);
    if (keyword == KEYWORD_NONE) {
        return;
    }
    if (keyword == KEYWORD_REF_DATE) {
        referenceDate = readTime(readValueWord(text));
        return;
    }
    if (keyword == KEYWORD_NAME) {
        const std::string name = readValueWord(text);
        closeObservation(current);
        current.reset(new ObservationResources(name.c_str()));
        return;
    }
    if (current == nullptr) {
        return;  // the value is left to be read as ordinary text
    }
    switch (keyword) {
    case KEYWORD_START:
        current->setStartTime(referenceDate + readTime(readValueWord(text)));
        break;
    case KEYWORD_END:
        current->setEndTime(referenceDate + readTime(readValueWord(text)));
        break;
    case KEYWORD_EXPERIMENT:
        current->setExperimentLabel(readValueWord(text).c_str());
        break;
    case KEYWORD_MODULE:
        current->setModuleLabel(readValueWord(text).c_str());
        break;
    case KEYWORD_DATA_VOLUME:
        current->addDataVolumeEnvelope(parseResourceEnvelope(text));
        break;
    case KEYWORD_DATA_RATE:
        current->addDataRateEnvelope(parseResourceEnvelope(text));
        break;
    default:
        current->addPowerEnvelope(parseResourceEnvelope(text));
        break;
    }
}

// The observation's entries join the timeline, and the observation its experiment, now that its
// experiment label is known.
void ResourceBaselineReader::closeObservation(std::unique_ptr<ObservationResources>& current)
{
    if (current != nullptr) {
        addToTimeline(current.get());
        addConsumer(current.release());
    }
}

// One point a line; a line holding a backslash (its last character) is continued by the next.
std::unique_ptr<ResourceEnvelope> ResourceBaselineReader::parseResourceEnvelope(std::istream& text)
{
    std::unique_ptr<ResourceEnvelope> envelope(new ResourceEnvelope(-1));
    bool continued = true;
    while (continued) {
        std::string line;
        Utils::safeGetline(text, line);
        line = Utils::trim(line, BLANKS_AND_LINE_ENDS);
        continued = line.find('\\') != std::string::npos;
        if (continued) {
            line.pop_back();
            countLine();
        }
        addEnvelopePoint(line, *envelope);
    }
    return envelope;
}

// The first two words: a time text and a value; a time that does not read adds no point.
void ResourceBaselineReader::addEnvelopePoint(const std::string& line, ResourceEnvelope& envelope)
{
    std::vector<std::string> words;
    Utils::splitString(line, words, BLANKS);
    QUORTimeType_t type;
    QUORTimeFormat_t format;
    double time = 0.0;
    if (words.empty() || !QUORCheckIfDateTime(words[0].c_str(), &type, &format, &time)) {
        return;
    }
    envelope.addPoint(time, words.size() > 1 ? std::strtod(words[1].c_str(), nullptr) : 0.0);
}

// The next word, past blanks, tabs and line ends.
std::string ResourceBaselineReader::readValueWord(std::istream& text)
{
    std::string word;
    text >> word;
    return word;
}

// Seconds of a date or relative time text; 0 for a text that does not read.
double ResourceBaselineReader::readTime(const std::string& text)
{
    QUORTimeType_t type;
    QUORTimeFormat_t format;
    double seconds = 0.0;
    QUORCheckIfDateTime(text.c_str(), &type, &format, &seconds);
    return seconds;
}

}  // namespace quorng
