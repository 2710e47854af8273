#include "ModeMSChangesFile.h"

#include <algorithm>
#include <cctype>
#include <locale>

#include "ConfigReader.h"
#include "ExtAppMetaData.h"
#include "OWFileHeader.h"
#include "OutputWriterHelper.h"
#include "QUORTimeUtils.h"
#include "TimelineExecutor.h"

namespace quorng {

namespace {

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
    return m_out.is_open();
}

void ModeMSChangesFile::finish()
{
    closeFile();
}

void ModeMSChangesFile::cleanup()
{
    closeFile();
    m_firstStepDone = false;
    m_columns.clear();
}

std::string ModeMSChangesFile::getMissionName() const
{
    std::string mission = CRMissionID;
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
    if (OutputWriterHelper::openOutFileNoHeader(m_fileName, m_out, m_written)) {
        m_out.imbue(std::locale::classic());
    }
}

void ModeMSChangesFile::closeFile()
{
    if (m_out.is_open()) {
        OutputWriterHelper::closeOutFile(m_out, m_written);
    }
}

std::vector<const TEExperiment_t*> ModeMSChangesFile::getExperiments() const
{
    std::vector<const TEExperiment_t*> experiments;
    for (int i = 0; i < TENrOfExperiments; i++) {
        const TEExperiment_t* experiment = TEExperiment[i];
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
    m_out << "#\n";
    m_out << "# Output Filename: " << m_fileName << "\n";
    m_out << "# Generation Time: " << double2date(OWGetCurrentTime()) << " (UTC)\n";
    m_out << "# File Contents:   " << m_fileContents << "\n";
    m_out << "#\n";
    m_out << "# QUOR Version: " << OutputWriterHelper::getQUORVersion() << "\n";
    m_out << "#\n";
    m_out << "# Orbit Data File: " << metaData.orbitDataFile << "\n";
    m_out << "# Orbit Definition File: " << metaData.orbitDefinitionFile << "\n";
    m_out << "#\n";
    m_out << "# Simulation Start Time: " << double2date(metaData.simulationStartTime) << "\n";
    m_out << "# Simulation End Time:   " << double2date(metaData.simulationEndTime) << "\n";
    m_out << "# Simulation Timestep:   " << metaData.simulationTimeStep << " s\n";
    m_out << "#\n";
    m_out << "\n";
}

void ModeMSChangesFile::writeHeaderCsv()
{
    m_columns.clear();
    for (const TEExperiment_t* experiment : getExperiments()) {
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
    m_out << OutputWriterHelper::getDateTimeLabel();
    for (const Column& column : m_columns) {
        const char* label = TEExperiment[column.experiment]->label;
        m_out << "," << label;
        for (size_t m = 0; m < column.modules.size(); m++) {
            m_out << "," << label;
        }
    }
    m_out << "\n" << OutputWriterHelper::getDateTimePattern();
    for (const Column& column : m_columns) {
        m_out << ",";
        for (int module : column.modules) {
            m_out << "," << TEExperiment[column.experiment]->modules[module]->label;
        }
    }
    m_out << "\n";
}

void ModeMSChangesFile::writeEntry()
{
    m_out << OutputWriterHelper::getCurrentDateTime();
    for (const Column& column : m_columns) {
        const TEExperiment_t* experiment = TEExperiment[column.experiment];
        m_out << "," << (experiment->modeUndefined ? "UNDEFINED" : experiment->modeLabel);
        for (int index : column.modules) {
            const TEModule_t* module = experiment->modules[index];
            m_out << "," << (module->stateUndefined ? "UNDEFINED" : module->stateLabel);
        }
    }
    m_out << "\n";
}

void ModeMSChangesFile::writeDataCsv()
{
    if (areModesMSChanged()) {
        writeEntry();
    }
}

bool ModeMSChangesFile::writeStep()
{
    const bool first = !m_firstStepDone;
    if (first) {
        writeFileHeader();
        writeHeaderCsv();
        writeEntry();
        m_firstStepDone = true;
    } else {
        writeDataCsv();
    }
    m_out.flush();
    return first;
}

}  // namespace quorng
