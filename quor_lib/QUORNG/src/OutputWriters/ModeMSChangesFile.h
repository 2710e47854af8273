#ifndef QUORNG_MODE_MS_CHANGES_FILE_H
#define QUORNG_MODE_MS_CHANGES_FILE_H

#include <cstdio>
#include <string>
#include <vector>

#include "IOutputWriter.h"
#include "TEStateHandler.h"

namespace quorng {

// What the combined and the per-experiment mode and module-state change writers share: a
// comma-separated file with a header of its own, two column-header lines and one row of the
// current modes and module states per step with a change.
//
// The columns are fixed when the column headers are written: an experiment whose mode becomes
// defined later gets no unheaded columns, and a listed mode or module state that becomes
// undefined prints "UNDEFINED". Rows are buffered and flushed once per step and at the finish.
// The file is a report file of the engine core's (OWCreateReportFile), written through its stream
// that keeps the reason of a write that failed, which the Error of a file cut short names.
class ModeMSChangesFile : public IOutputWriter {
public:
    ModeMSChangesFile(const std::string& fileName, const std::string& fileContents);
    ~ModeMSChangesFile() override;

    bool isInitialised() const override;
    void finish() override;
    void cleanup() override;

    // The mission identifier in upper case.
    std::string getMissionName() const;
    // The experiments listed: a defined mode and no mass memory (and, per experiment, its own).
    std::vector<const TEExperiment_t*> getExperiments() const;
    // The modules of an experiment whose state is defined.
    std::vector<const TEModule_t*> getExpModules(const TEExperiment_t* experiment) const;
    virtual bool areModesChanged() const = 0;
    virtual bool areMSChanged() const = 0;
    bool areModesMSChanged() const;
    // A date in the day, month name, year and time-of-day layout, short form.
    static std::string double2date(double dateTime);
    void writeFileHeader();
    void writeHeaderCsv();
    void writeEntry();
    void writeDataCsv();

protected:
    // Whether the run's mission is the one these files are written for.
    bool isOwnMission() const;
    // Whether the run's mission and configuration ask for the file.
    bool isWanted() const;
    // Creates the file empty in the run's output directory and keeps its stream open.
    void openFile();
    // Closes the stream when it is open; a file that could not be written whole is reported.
    void closeFile();
    // First call: the header, the column headers and a row; later calls: a row on a change.
    // Answers whether this was the first call.
    bool writeStep();
    // Whether an experiment is one of the writer's own (all, or the one of its label).
    virtual bool isOwnExperiment(const TEExperiment_t* experiment) const = 0;

private:
    // One listed experiment and its listed modules, as indices into the run-time records.
    struct Column {
        int experiment;
        std::vector<int> modules;
    };

    // Writes the text to the stream, which keeps it until the step's flush.
    void put(const std::string& text);

    // The stream of the file, null while it is not open.
    FILE* m_file = nullptr;
    bool m_firstStepDone = false;
    std::string m_fileName;
    // The folder that the file was created in, kept from the opening so that a close made for
    // want of memory (the release after an abort) makes no text.
    std::string m_directory;
    std::string m_fileContents;
    std::vector<Column> m_columns;
};

}  // namespace quorng

#endif
