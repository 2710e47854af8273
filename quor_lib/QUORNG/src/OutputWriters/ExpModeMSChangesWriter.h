#ifndef QUORNG_EXP_MODE_MS_CHANGES_WRITER_H
#define QUORNG_EXP_MODE_MS_CHANGES_WRITER_H

#include <string>

#include "ModeMSChangesFile.h"

namespace quorng {

// The modes and module states of one experiment, "mode_ms_changes_" + label + ".out": a row at
// its first step and then on every real change of its own mode or module states.
class ExpModeMSChangesWriter : public ModeMSChangesFile {
public:
    explicit ExpModeMSChangesWriter(const std::string& experimentLabel);

    void init() override;
    void timeStep() override;
    // A change record of the step names the experiment and its previous and new labels differ.
    bool areModesChanged() const override;
    bool areMSChanged() const override;

protected:
    bool isOwnExperiment(const TEExperiment_t* experiment) const override;

private:
    std::string m_experimentLabel;
};

}  // namespace quorng

#endif
