// Writes the resource baseline of the expanded command-generation timeline as resource baseline
// files, one per experiment, named by the configuration's file-name template CP_EXP_RBF: the
// observations of a time window with their start, end and total envelopes, in the format that
// the resource baseline reader reads.
#ifndef QUORNG_RESOURCE_BASELINE_GENERATOR_H
#define QUORNG_RESOURCE_BASELINE_GENERATOR_H

#include <sstream>
#include <string>

#include "GeneratedFile.h"

namespace quorng {

class ExperimentResources;
class ObservationResources;

// One written file in the caller's list; the record and its texts come from the mission-database
// reader's allocator and belong to the caller.
typedef struct {
    int flag;          // 1
    char* experiment;  // the experiment label (QUOR_MAX_LABEL_LENGTH bytes)
    char* fileName;    // the second directory, "/" and the file name (CR_TEMPLATE_LENGTH bytes)
    int number;        // 0
} ResourceBaselineFile_t;

class ResourceBaselineGenerator {
public:
    // While modelling output is on, writes the file of each experiment (of the one labelled
    // experiment when it is not null) that has observations inside [windowStart, windowEnd]
    // into directory/subDirectory, and appends its record to the caller's list: files is the
    // address of a ResourceBaselineFile_t** array and nrOfFiles of its count. The numbers and
    // letters fill the file-name template's fields. Answers 1 when done, also with nothing to
    // write, and 0 after an Error, which leaves the experiments after it without a file.
    static int writeBaselineFile(char* directory, char* subDirectory, int yyy, int zzz, int aaa, int bbb,
                                 double windowStart, double windowEnd, int m, char V, char P, int q, int tt, char U,
                                 char* experiment, void* files, int* nrOfFiles);
    // Appends the observation's record to text; answers 1.
    static int writeResourceEntry(std::stringstream& text, ObservationResources* observation);

private:
    static bool writeExperimentFile(const ExperimentResources& resources, const char* directory,
                                    const char* subDirectory, const GeneratedFile::NameValues& nameValues,
                                    double windowStart, double windowEnd, void* files, int* nrOfFiles);
    static void writeRelativeTime(std::stringstream& text, const char* keyword, double dateTime);
    static void appendFileRecord(const std::string& experiment, const std::string& fileName, void* files,
                                 int* nrOfFiles);
};

}  // namespace quorng

#endif
