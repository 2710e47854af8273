#ifndef QUORNG_QUOR_INPUT_H
#define QUORNG_QUOR_INPUT_H

#include "EventHandler.h"
#include "IPluginApi.h"
#include "QUORValueImpl.h"
#include "TEActionHandler.h"

namespace quorng {

// A value that the owning trigger fills from the engine core's run-time state just before the
// plug-in's trigger function runs (InputParmType_t tells from what). Reading it is refused
// unless it was filled in the current firing.
class QUORInput : public QUORValueImpl {
public:
    // A constraint input must be DT_BOOL, an event input DT_BOOL or DT_STRING, an environment
    // input DT_DOUBLE. Labels are cut to 39 characters.
    QUORInput(DataType_t type, unsigned size, InputParmType_t kind, const char* experiment, const char* item);
    ~QUORInput() override;

    void setEventPtr(EHStateItem_s* state) { m_eventState = state; }
    void setElementID(int id) { m_elementID = id; }
    void setEnvPtr(IEnv* environment) { m_environment = environment; }

    // Fills the value; the action record is the one the trigger fired with. Any failure is
    // printed after " buffer: " on standard output and thrown on as "Object <item> : <text>".
    void update(void* record);

    unsigned getUInt(unsigned index) const override;
    int getInt(unsigned index) const override;
    double getDouble(unsigned index) const override;
    bool getBool(unsigned index) const override;
    const char* getString() const override;

private:
    void updateFromEngine(void* record);
    void updateActionParameter(TEAction_t* action);
    void updateStateParameter();
    // Stores a value into element 0 by its value type; a state parameter's boolean is stored as
    // an unsigned number. Dates, times and untyped values store nothing.
    void storeValue(const DRParamValue_t& value, bool booleanAsUnsigned);
    void updateEvent();
    void updateEnvironment();
    void updateConstraint();
    void updateActionStatus();
    void updateCommandCount();
    void refuseUnlessUpdated(const char* text) const;

    char m_experiment[TE_LABEL_LENGTH];
    char m_item[TE_LABEL_LENGTH];
    InputParmType_t m_kind;
    int m_elementID;
    EHStateItem_s* m_eventState;
    TEAction_t* m_action;
    IEnv* m_environment;
};

}  // namespace quorng

#endif
