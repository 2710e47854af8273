#ifndef QUORNG_QUOR_OUTPUT_H
#define QUORNG_QUOR_OUTPUT_H

#include "IPluginApi.h"
#include "QUORValueImpl.h"
#include "TEActionHandler.h"

namespace quorng {

// A power, data-rate or data-volume figure (element 0) that a plug-in writes and that the owning
// trigger hands to the plug-in figures of the experiment's current mode, of one of its modules
// or of the action the trigger fired with, optionally for one data flow; once after the trigger
// function, or point by point along a time profile.
class QUOROutput : public QUORValueImpl {
public:
    // A module-level output needs a described module; a data flow must be one of the
    // experiment's run-time data flows. Labels are cut to 39 characters.
    QUOROutput(DataType_t type, unsigned size, ResourceType_t resource, ResourceLevel_t level, const char* experiment,
               const char* module, const char* dataFlow);
    ~QUOROutput() override;

    void setModePtr(DRMode_t* mode) { m_mode = mode; }
    void setModuleStatePtr(TEModule_t* module) { m_module = module; }
    void setActionPtr(TEAction_t* action) { m_action = action; }

    // Binds the output to the record of its level for this firing.
    void updatePointers(void* record);
    // Writes element 0 into the bound record while it still holds; otherwise the profile ends.
    void update();
    // Applies the next profile point when it is due at now (absolute seconds); always true.
    bool processProfile(const double& now);

private:
    bool targetStillHolds(TEExperiment_t* experiment) const;
    void writeFigure(double value);
    void appendFlowValue(double value);

    ResourceType_t m_resource;
    ResourceLevel_t m_level;
    TEAction_t* m_action;
    DRMode_t* m_mode;
    TEModule_t* m_module;
    char m_experiment[TE_LABEL_LENGTH];
    char m_moduleLabel[TE_LABEL_LENGTH];
    char m_dataFlow[TE_LABEL_LENGTH];
    bool m_hasDataFlow;
};

}  // namespace quorng

#endif
