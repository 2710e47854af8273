/*
 * Produces the change report that the combined and the per-experiment writers have in common. A
 * derived class opens the stream with openFile() and then calls writeStep() once per step, which
 * asks the derived class's change tests whether a row is due. writeHeaderCsv() fills m_columns and
 * writeEntry() follows it, so the column headers must be written before any row. finish(),
 * cleanup() and the destructor all close through closeFile(), and cleanup() also resets the state
 * for another run.
 */
#include "ModeMSChangesFile.h"

#include <algorithm>
#include <cctype>

#include "ConfigReader.h"
#include "ExtAppMetaData.h"
#include "OWFileHeader.h"
#include "OWReportFiles.h"
#include "OutputWriter.h"
#include "OutputWriterHelper.h"
#include "QUORStringUtils.h"
#include "QUORTimeUtils.h"
#include "TimelineExecutor.h"

namespace quorng {

namespace {

// Must stay in upper case, because isOwnMission() compares it with the name that getMissionName()
// has converted.
const char* const kMission = "KIWI";
const int kMassMemoryFlow = 6;

}  // namespace

ModeMSChangesFile::ModeMSChangesFile(const std::string& fileName, const std::string& fileContents)
    : m_fileName(fileName), m_fileContents(fileContents)
{
}

ModeMSChangesFile::~ModeMSChangesFile()
{
    closeFile();
}

bool ModeMSChangesFile::isInitialised() const
{
    return m_file != nullptr;
}

void ModeMSChangesFile::finish()
{
    closeFile();
}

void ModeMSChangesFile::cleanup()
{
    closeFile();
    // finish() leaves this flag set; without the reset here, a file opened by a later init() would
    // get rows but no headers.
    m_firstStepDone = false;
    m_columns.clear();
}

std::string ModeMSChangesFile::getMissionName() const
{
    std::string mission = CRMissionID;
    // The parameter is unsigned char because toupper() is undefined for negative values, which a
    // plain char above 127 can give.
    std::transform(mission.begin(), mission.end(), mission.begin(),
                   [](unsigned char c) { return static_cast<char>(toupper(c)); });
    return mission;
}

bool ModeMSChangesFile::isOwnMission() const
{
    return getMissionName() == kMission;
}

bool ModeMSChangesFile::isWanted() const
{
    return isOwnMission() && OutputWriterHelper::shouldOpenOutFile(MODE_MS_CHANGES);
}

void ModeMSChangesFile::openFile()
{
    // Without an output directory the stream stays null, and isInitialised() then answers false.
    const char* directory = OutputWriterDirectoryName();
    if (directory != nullptr) {
        m_directory = directory;
        m_file = OWCreateReportFile(directory, m_fileName.c_str());
    }
}

void ModeMSChangesFile::closeFile()
{
    // The member is cleared before the close, so a second call, such as cleanup() after finish()
    // or the destructor after both, finds null and does nothing.
    FILE* file = m_file;
    m_file = nullptr;
    if (file != nullptr) {
        OWCloseReportFile(file, m_directory.c_str(), m_fileName.c_str());
    }
}

void ModeMSChangesFile::put(const std::string& text)
{
    // The text goes out by its length and not as a format, so a percent sign in a label is
    // harmless. The stream must be open.
    fwrite(text.data(), 1, text.size(), m_file);
}

std::vector<const TEExperiment_t*> ModeMSChangesFile::getExperiments() const
{
    std::vector<const TEExperiment_t*> experiments;
    for (int i = 0; i < TENrOfExperiments; i++) {
        const TEExperiment_t* experiment = TEExperiment[i];
        // An experiment without a description record counts as flow type 0 and therefore stays
        // listed.
        const int flowType = experiment->drExperiment != nullptr ? experiment->drExperiment->dataflowType : 0;
        if (!experiment->modeUndefined && flowType != kMassMemoryFlow && isOwnExperiment(experiment)) {
            experiments.push_back(experiment);
        }
    }
    return experiments;
}

std::vector<const TEModule_t*> ModeMSChangesFile::getExpModules(const TEExperiment_t* experiment) const
{
    std::vector<const TEModule_t*> modules;
    for (int m = 0; m < experiment->nrOfModules; m++) {
        if (!experiment->modules[m]->stateUndefined) {
            modules.push_back(experiment->modules[m]);
        }
    }
    return modules;
}

bool ModeMSChangesFile::areModesMSChanged() const
{
    return areModesChanged() || areMSChanged();
}

std::string ModeMSChangesFile::double2date(double dateTime)
{
    char text[QUOR_TIME_TEXT_SIZE];
    QUORFormatDateValue(QUOR_ITL_FORMAT, 0, 1, text, dateTime);
    return text;
}

void ModeMSChangesFile::writeFileHeader()
{
    const ExtAppMetaData& metaData = ExtAppMetaData::instance();
    char timeStep[QUOR_REAL_TEXT_LENGTH];
    QUORFormatGeneralValue(timeStep, metaData.simulationTimeStep);
    put("#\n"
        "# Output Filename: " + m_fileName + "\n"
        "# Generation Time: " + double2date(OWGetCurrentTime()) + " (UTC)\n"
        "# File Contents:   " + m_fileContents + "\n"
        "#\n"
        "# QUOR Version: " + OutputWriterHelper::getQUORVersion() + "\n"
        "#\n"
        "# Orbit Data File: " + metaData.orbitDataFile + "\n"
        "# Orbit Definition File: " + metaData.orbitDefinitionFile + "\n"
        "#\n"
        "# Simulation Start Time: " + double2date(metaData.simulationStartTime) + "\n"
        "# Simulation End Time:   " + double2date(metaData.simulationEndTime) + "\n"
        "# Simulation Timestep:   " + timeStep + " s\n"
        "#\n"
        "\n");
}

void ModeMSChangesFile::writeHeaderCsv()
{
    m_columns.clear();
    for (const TEExperiment_t* experiment : getExperiments()) {
        // Positions are stored, not pointers: if modules 0 and 2 of an experiment have defined
        // states, its column holds {0, 2}, and writeEntry() looks both up again at each row.
        Column column{static_cast<int>(std::find(TEExperiment, TEExperiment + TENrOfExperiments, experiment) -
                                       TEExperiment),
                      {}};
        for (const TEModule_t* module : getExpModules(experiment)) {
            column.modules.push_back(
                static_cast<int>(std::find(experiment->modules, experiment->modules + experiment->nrOfModules, module) -
                                 experiment->modules));
        }
        m_columns.push_back(column);
    }
    std::string text = OutputWriterHelper::getDateTimeLabel();
    for (const Column& column : m_columns) {
        // The label heads the mode column and each module column of the experiment.
        const std::string label = std::string(",") + TEExperiment[column.experiment]->label;
        // The bound is inclusive to cover the mode column as well: label "A" with two modules
        // gives ",A,A,A".
        for (size_t m = 0; m <= column.modules.size(); m++) {
            text += label;
        }
    }
    text += "\n" + OutputWriterHelper::getDateTimePattern();
    for (const Column& column : m_columns) {
        // The mode column has no name in the second line, so "A" with modules "M1" and "M2" gives
        // ",,M1,M2" and stays aligned with the line above.
        text += ",";
        for (int module : column.modules) {
            text += std::string(",") + TEExperiment[column.experiment]->modules[module]->label;
        }
    }
    put(text + "\n");
}

void ModeMSChangesFile::writeEntry()
{
    std::string text = OutputWriterHelper::getCurrentDateTime();
    for (const Column& column : m_columns) {
        const TEExperiment_t* experiment = TEExperiment[column.experiment];
        // The cell is filled even without a mode, since leaving it out would shift the later
        // columns of the row.
        text += std::string(",") + (experiment->modeUndefined ? "UNDEFINED" : experiment->modeLabel);
        for (int index : column.modules) {
            const TEModule_t* module = experiment->modules[index];
            text += std::string(",") + (module->stateUndefined ? "UNDEFINED" : module->stateLabel);
        }
    }
    put(text + "\n");
}

void ModeMSChangesFile::writeDataCsv()
{
    if (areModesMSChanged()) {
        writeEntry();
    }
}

bool ModeMSChangesFile::writeStep()
{
    // The first row is written without asking for changes, so that later rows have a starting
    // point; a change in that same step adds no second row.
    const bool first = !m_firstStepDone;
    if (first) {
        writeFileHeader();
        writeHeaderCsv();
        writeEntry();
        m_firstStepDone = true;
    } else {
        writeDataCsv();
    }
    fflush(m_file);
    return first;
}

}  // namespace quorng
