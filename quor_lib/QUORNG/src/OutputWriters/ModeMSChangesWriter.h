#ifndef QUORNG_MODE_MS_CHANGES_WRITER_H
#define QUORNG_MODE_MS_CHANGES_WRITER_H

#include <memory>
#include <vector>

#include "ModeMSChangesFile.h"

namespace quorng {

// The current mode of every experiment and the current state of every module at each step in
// which a mode or a module state changed, in "mode_ms_changes.out" (report file 4, mission
// "KIWI" only), with one ExpModeMSChangesWriter per experiment beside it.
class ModeMSChangesWriter : public ModeMSChangesFile {
public:
    ModeMSChangesWriter();

    void init() override;
    void timeStep() override;
    void finish() override;
    void cleanup() override;
    // Any mode-change (module-state change) record in the step.
    bool areModesChanged() const override;
    bool areMSChanged() const override;

protected:
    bool isOwnExperiment(const TEExperiment_t* experiment) const override;

private:
    std::vector<std::unique_ptr<IOutputWriter>> m_experimentWriters;
};

}  // namespace quorng

#endif
