/*
 * Turns the resource consumers of each experiment into a text file and gives the caller a record
 * of every file written. writeBaselineFile has the resources generated before it walks the
 * experiments, and writeExperimentFile gathers the entries of the window in a string stream. The
 * file is written only when that text is complete, and its record is appended only after the write
 * succeeded, so the list names no file whose write failed. Times in the entries are relative to
 * the reference date on the file's first line.
 */
#include "ResourceBaselineGenerator.h"

#include <cstring>
#include <locale>

#include "ConfigReader.h"
#include "ExperimentResources.h"
#include "InputReader.h"
#include "InputReaderExt.h"
#include "MHErrorHandler.h"
#include "QUORMemoryUtils.h"
#include "QUORStringUtils.h"
#include "QUORTimeUtils.h"
#include "ResourceBaselineReader.h"

namespace quorng {

namespace {

const int RBF_TEMPLATE = 13;

// A text of the mission-database reader's memory with a bounded copy of text.
char* newText(int32_t size, const std::string& text)
{
    char* copy = static_cast<char*>(MHAllocateMemory(size, __FILE__, __LINE__));
    QUORStringCopy(copy, static_cast<size_t>(size), text.c_str());
    return copy;
}

}  // namespace

int ResourceBaselineGenerator::writeBaselineFile(char* directory, char* subDirectory, int yyy, int zzz, int aaa,
                                                 int bbb, double windowStart, double windowEnd, int m, char V, char P,
                                                 int q, int tt, char U, char* experiment, void* files,
                                                 int* nrOfFiles)
{
    if (CRGenerateModelling == 0) {
        return 1;
    }
    InputReaderExt::Instance()->generateResources();
    const GeneratedFile::NameValues nameValues = {yyy, zzz, aaa, bbb, m, V, P, q, tt, U};
    for (const std::unique_ptr<ExperimentResources>& resources :
         ResourceBaselineReader::Instance()->getExperimentResources()) {
        // The label must match exactly, including case.
        if ((experiment != nullptr && resources->getExperimentLabel() != experiment) ||
            resources->getConsumers().empty()) {
            continue;
        }
        if (!writeExperimentFile(*resources, directory, subDirectory, nameValues, windowStart, windowEnd, files,
                                 nrOfFiles)) {
            // Files written before the failure stay, and so do their records in the caller's list.
            return 0;
        }
    }
    return 1;
}

bool ResourceBaselineGenerator::writeExperimentFile(const ExperimentResources& resources, const char* directory,
                                                    const char* subDirectory,
                                                    const GeneratedFile::NameValues& nameValues,
                                                    double windowStart, double windowEnd, void* files,
                                                    int* nrOfFiles)
{
    const std::string& label = resources.getExperimentLabel();
    std::string fileName;
    // The name is built before any observation is looked at, so a name that cannot be built ends
    // the run even when the window holds nothing.
    if (!GeneratedFile::buildName(RBF_TEMPLATE, nameValues, label.c_str(), fileName)) {
        return false;
    }
    std::stringstream text;
    // Set before anything is streamed: numbers then get a decimal point and no digit grouping,
    // whatever the global locale is.
    text.imbue(std::locale::classic());
    char dateText[QUOR_TIME_TEXT_SIZE];
    QUORFormatDateValue(QUOR_ITL_FORMAT, 1, 1, dateText, IRGetTimelineRefDate());
    text << "Ref_date: " << dateText << '\n';
    int written = 0;
    for (const std::unique_ptr<ObservationResources>& observation : resources.getConsumers()) {
        // An observation must lie wholly inside the window, limits included. For a window from 100
        // to 200, one from 100 to 200 is taken and one from 150 to 201 is left out.
        if (label == observation->getExperimentLabel() && observation->getStartTime() >= windowStart &&
            observation->getEndTime() <= windowEnd) {
            written += writeResourceEntry(text, observation.get());
        }
    }
    // The reference date alone makes no file; an experiment without entries counts as done and
    // gets no record.
    if (written == 0) {
        return true;
    }
    // The record keeps this name without the first directory, which only the path for writing has
    // in front.
    const std::string relativeName = GeneratedFile::directoryPrefix(subDirectory) + fileName;
    const std::string path = GeneratedFile::directoryPrefix(directory) + relativeName;
    if (!GeneratedFile::write(path, text.str())) {
        return false;
    }
    appendFileRecord(label, relativeName, files, nrOfFiles);
    return true;
}

void ResourceBaselineGenerator::appendFileRecord(const std::string& experiment, const std::string& fileName,
                                                 void* files, int* nrOfFiles)
{
    // The address of the caller's array pointer arrives untyped. Reallocation may move the array,
    // so the new pointer has to be stored back through it.
    ResourceBaselineFile_t*** list = static_cast<ResourceBaselineFile_t***>(files);
    *list = static_cast<ResourceBaselineFile_t**>(
        MHReallocateMemory(*list, *nrOfFiles, sizeof(ResourceBaselineFile_t*), __FILE__, __LINE__));
    ResourceBaselineFile_t* record =
        static_cast<ResourceBaselineFile_t*>(MHAllocateMemory(sizeof(ResourceBaselineFile_t), __FILE__, __LINE__));
    record->flag = 1;
    record->experiment = newText(QUOR_MAX_LABEL_LENGTH, experiment);
    record->fileName = newText(CR_TEMPLATE_LENGTH, fileName);
    record->number = 0;
    (*list)[*nrOfFiles] = record;
    (*nrOfFiles)++;
}

// The 1 returned is what writeExperimentFile sums up to learn whether the file has any content.
int ResourceBaselineGenerator::writeResourceEntry(std::stringstream& text, ObservationResources* observation)
{
    text << "Observation_Name: " << observation->getObservationName() << '\n';
    text << "Observation_Experiment: " << observation->getExperimentLabel() << '\n';
    writeRelativeTime(text, "Observation_Start: ", observation->getStartTime());
    // The table fixes the order of the envelope lines: data rate, data volume, power. Its pointers
    // are borrowed from the observation.
    const struct {
        const char* keyword;
        ResourceEnvelope* envelope;
    } envelopes[] = {{"Observation_DataRate: ", observation->getDataRateEnvelope()},
                     {"Observation_DataVolume: ", observation->getDataVolumeEnvelope()},
                     {"Observation_Power: ", observation->getPowerEnvelope()}};
    for (const auto& item : envelopes) {
        // A missing envelope drops its whole line, keyword included.
        if (item.envelope != nullptr) {
            text << item.keyword;
            item.envelope->writeToFile(text);
            text << '\n';
        }
    }
    writeRelativeTime(text, "Observation_End: ", observation->getEndTime());
    text << '\n';
    return 1;
}

// keyword and the date-time relative to the timeline reference date, as an ITL time.
void ResourceBaselineGenerator::writeRelativeTime(std::stringstream& text, const char* keyword, double dateTime)
{
    char timeText[QUOR_TIME_TEXT_SIZE];
    // With a reference date of 1000 and a date-time of 4600, the value formatted is 3600.
    QUORFormatTimeValue(QUOR_ITL_FORMAT, 1, 1, timeText, dateTime - IRGetTimelineRefDate());
    text << keyword << timeText << '\n';
}

}  // namespace quorng
