/*
 * Writes the combined change file and drives one further writer per experiment, which it owns.
 * init() creates those writers from the experiments listed at that moment, and timeStep() handles
 * its own file before passing the step on. finish() closes the files but keeps the writers;
 * cleanup() destroys them.
 */
#include "ModeMSChangesWriter.h"

#include "ExpModeMSChangesWriter.h"
#include "QUORReleaseSteps.h"
#include "TEModeHandler.h"

namespace quorng {

ModeMSChangesWriter::ModeMSChangesWriter()
    : ModeMSChangesFile("mode_ms_changes.out", "Combined modes and module states changes")
{
}

void ModeMSChangesWriter::init()
{
    m_experimentWriters.clear();
    if (!isOwnMission()) {
        return;
    }
    if (isWanted()) {
        openFile();
    }
    // Runs even if the combined file is not wanted; each writer then asks isWanted() itself and
    // stays closed.
    for (const TEExperiment_t* experiment : getExperiments()) {
        m_experimentWriters.push_back(std::make_unique<ExpModeMSChangesWriter>(experiment->label));
        m_experimentWriters.back()->init();
    }
}

void ModeMSChangesWriter::timeStep()
{
    if (writeStep()) {
        return;  // the per-experiment files start at the next step
    }
    for (const std::unique_ptr<IOutputWriter>& writer : m_experimentWriters) {
        if (writer->isInitialised()) {
            writer->timeStep();
        }
    }
}

void ModeMSChangesWriter::finish()
{
    ModeMSChangesFile::finish();
    for (const std::unique_ptr<IOutputWriter>& writer : m_experimentWriters) {
        writer->finish();
    }
}

void ModeMSChangesWriter::cleanup()
{
    QUORReleaseSteps release;
    release.run([this] { ModeMSChangesFile::cleanup(); });
    for (const std::unique_ptr<IOutputWriter>& writer : m_experimentWriters) {
        release.run([&writer] { writer->cleanup(); });
    }
    // Clearing comes after the loop because the release steps refer to the writers that it
    // destroys.
    m_experimentWriters.clear();
    release.finish();
}

bool ModeMSChangesWriter::areModesChanged() const
{
    return TENrOfModeChanges > 0;
}

bool ModeMSChangesWriter::areMSChanged() const
{
    return TENrOfModuleStateChanges > 0;
}

bool ModeMSChangesWriter::isOwnExperiment(const TEExperiment_t*) const
{
    return true;
}

}  // namespace quorng
