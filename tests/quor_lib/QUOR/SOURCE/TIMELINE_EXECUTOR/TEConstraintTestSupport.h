// Fixture of the constraint tests: described constraints of the experiment "EXP" with their
// conditions, expressions and limits, the experiment's lists that make them apply, the plug-in
// trigger calls they make, and the sun inputs back at their load values after each test.
#ifndef TE_CONSTRAINT_TEST_SUPPORT_H
#define TE_CONSTRAINT_TEST_SUPPORT_H

#include <string>
#include <vector>

#include "TEConstraintHandler.h"
#include "TEFOVTestSupport.h"

namespace constrainttest {

// Plug-in trigger calls in the order received, written as "fire 7" or "deactivate 9".
inline std::vector<std::string>& TriggerCalls()
{
    // One list for the whole test program, created on first use. It outlives the single test,
    // which is why SetUp() clears it.
    static std::vector<std::string> calls;
    return calls;
}

// The signature has to match the plug-in entry point it is assigned to in InstallTriggers(); the
// second argument is not recorded.
inline int RecordFire(unsigned int id, void*)
{
    TriggerCalls().push_back("fire " + std::to_string(id));
    return 0;
}

inline int RecordDeactivation(unsigned int id, void*)
{
    TriggerCalls().push_back("deactivate " + std::to_string(id));
    return 0;
}

}  // namespace constrainttest

// Tests describe their constraints with the Add and Set helpers, then start the run, and only then
// use Constraint() and Evaluate(), which need the run-time records.
class TEConstraintFixture : public TEFOVFixture {
protected:
    void SetUp() override
    {
        TEFOVFixture::SetUp();
        constrainttest::TriggerCalls().clear();
    }

    void TearDown() override
    {
        // These globals would otherwise carry over: an eclipse left on, for example, would make
        // the sun checks of the next test give 0. The base class is torn down last.
        TESunDirAvailable = 0;
        TESatInEclipse = 0;
        TESunRadius = 0.0;
        TEProcessDualPass = 0;
        for (double& component : TESunDirection) {
            component = 0.0;
        }
        QUORNG_DeactivationPtr = nullptr;
        TEFOVFixture::TearDown();
    }

    // A constraint of the experiment; global (applies at every step) unless told otherwise.
    DRConstraint_t* AddConstraint(const char* label, bool global = true, DRExperiment_t* experiment = nullptr)
    {
        DRExperiment_t* owner = experiment != nullptr ? experiment : experiment_;
        DRConstraint_t* constraint = DRAddConstraint(owner, label);
        // This text reappears in the conflict, so a constraint IN_OBS reports "IN_OBS is
        // violated".
        snprintf(constraint->description, sizeof(constraint->description), "%s is violated", label);
        if (global) {
            // The list gets its own copy of the label. A constraint that is not global applies
            // only where another list, such as that of a mode, names it.
            DRAppendToList(&owner->globalConstraint, &owner->nrOfGlobalConstraints, DRDuplicateText(label));
        }
        return constraint;
    }

public:
    // Public and static so that the parameter lambdas outside the class can call it. The returned
    // record lets the caller set further fields, such as the time, before the run starts.
    static DRCondition_t* AddCondition(DRConstraint_t* constraint, int type, int relation = 0,
                                       const char* first = "", const char* second = "")
    {
        DRCondition_t* condition = DRNewRecord<DRCondition_t>();
        condition->type = type;
        condition->relation = relation;
        switch (type) {
        case DR_CONDITION_MODE:
            QUORStringCopy(condition->mode, sizeof(condition->mode), first);
            break;
        case DR_CONDITION_MS:
            QUORStringCopy(condition->module, sizeof(condition->module), first);
            QUORStringCopy(condition->moduleState, sizeof(condition->moduleState), second);
            break;
        case DR_CONDITION_ACTION:
            QUORStringCopy(condition->action, sizeof(condition->action), first);
            break;
        case DR_CONDITION_POINTING:
            QUORStringCopy(condition->pointing, sizeof(condition->pointing), first);
            break;
        case DR_CONDITION_SUN_AREA:
            QUORStringCopy(condition->area, sizeof(condition->area), first);
            break;
        // Event and sun-in-view conditions both come here. The label is written to both fields,
        // and the condition type decides which one counts.
        default:
            QUORStringCopy(condition->event, sizeof(condition->event), first);
            QUORStringCopy(condition->fov, sizeof(condition->fov), first);
            break;
        }
        DRAppendToList(&constraint->condition, &constraint->nrOfConditions, condition);
        return condition;
    }

    // Operands are stored by label only and looked up when the run begins, so a constraint may
    // name one that is added later or, to provoke an error, one that never is.
    static void SetExpression(DRConstraint_t* constraint, const char* first, int operator_, const char* second,
                              bool negated = false)
    {
        constraint->hasExpression = 1;
        constraint->expression = DRNewRecord<DRExpression_t>();
        constraint->expression->hasRelation = negated;
        constraint->expression->relation = negated ? 1 : 0;
        constraint->expression->operator_ = operator_;
        QUORStringCopy(constraint->expression->first, DR_LABEL_LENGTH, first);
        QUORStringCopy(constraint->expression->second, DR_LABEL_LENGTH, second);
    }

protected:
    // The label must exist and the run must have started: an unknown label gives the ID -1, which
    // is no valid index.
    static TEConstraint_t* Constraint(const char* label) { return TEConstraint[TEGetConstraintID("EXP", label)]; }

    // The constraint evaluated afresh, as in a new pass.
    static int32_t Evaluate(const char* label)
    {
        // The flags of all constraints are cleared, not just this one's, because an expression
        // would otherwise reuse operand results from an earlier call.
        for (int32_t i = 0; i < TENrOfConstraints; i++) {
            TEConstraint[i]->evaluated = 0;
        }
        TEConstraint_t* constraint = Constraint(label);
        TECheckIfViolated(constraint, constraint->description);
        // This is the fresh result of the evaluation; tests that run a whole pass read the
        // violated field instead.
        return constraint->newViolated;
    }

    static void InstallTriggers()
    {
        QUORNG_PluginAPI = constrainttest::RecordFire;
        QUORNG_DeactivationPtr = constrainttest::RecordDeactivation;
    }
};

#endif
