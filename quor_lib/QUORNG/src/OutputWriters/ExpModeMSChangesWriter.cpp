/*
 * Narrows the step's shared change records to one experiment. init() opens the file when it is
 * wanted, and timeStep() leaves the choice of a row to writeStep() in the base class. After the
 * first row, that choice comes back to the two change tests below.
 */
#include "ExpModeMSChangesWriter.h"

#include <cstring>

#include "TEModeHandler.h"

namespace quorng {

// The base is built before m_experimentLabel, so the file name must come from the parameter.
ExpModeMSChangesWriter::ExpModeMSChangesWriter(const std::string& experimentLabel)
    : ModeMSChangesFile("mode_ms_changes_" + experimentLabel + ".out",
                        "Combined modes and module states changes for " + experimentLabel),
      m_experimentLabel(experimentLabel)
{
}

void ExpModeMSChangesWriter::init()
{
    if (isWanted()) {
        openFile();
    }
}

void ExpModeMSChangesWriter::timeStep()
{
    writeStep();
}

bool ExpModeMSChangesWriter::isOwnExperiment(const TEExperiment_t* experiment) const
{
    return m_experimentLabel == experiment->label;
}

bool ExpModeMSChangesWriter::areModesChanged() const
{
    for (int i = 0; i < TENrOfModeChanges; i++) {
        const TEModeChange_t& change = TEModeChange[i];
        // A record from "ON" to "ON" is passed over here, although the combined file counts it.
        if (m_experimentLabel == change.experiment && strcmp(change.previousMode, change.newMode) != 0) {
            return true;
        }
    }
    return false;
}

bool ExpModeMSChangesWriter::areMSChanged() const
{
    for (int i = 0; i < TENrOfModuleStateChanges; i++) {
        const TEModuleStateChange_t& change = TEModuleStateChange[i];
        if (m_experimentLabel == change.experiment && strcmp(change.previousState, change.newState) != 0) {
            return true;
        }
    }
    return false;
}

}  // namespace quorng
