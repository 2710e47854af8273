#ifndef QUORNG_QUOR_OUTPUT_ITEM_H
#define QUORNG_QUOR_OUTPUT_ITEM_H

#include "IPluginApi.h"
#include "QUORValueImpl.h"
#include "TEActionHandler.h"

namespace quorng {

// A change that a plug-in asks for (OutputUpdate_t tells which), applied to the engine core by
// the owning trigger after the plug-in's trigger function when the plug-in wrote it.
class QUOROutputItem : public QUORValueImpl {
public:
    // A mode or module-state item holds a text of 40 blanks; a state-parameter item the type of
    // the described state parameter; the others one element. Labels are cut to 39 characters.
    QUOROutputItem(OutputUpdate_t kind, const char* experiment, const char* item);
    ~QUOROutputItem() override;

    // The action record is the one the trigger fired with.
    void update(void* record);
    // Ends the forcing of a constraint item's constraint; refused for other kinds.
    void deactivateConstraint();

private:
    void createStateParameterStorage();
    void updateStateParameter();

    OutputUpdate_t m_kind;
    char m_experiment[TE_LABEL_LENGTH];
    char m_item[TE_LABEL_LENGTH];
    int m_constraintIndex;
};

}  // namespace quorng

#endif
