/*
 * Decides whether an observation or activity that has been read may be kept, first against the
 * reader's own experiment and module data and then through the quorng hooks. Both cross-check
 * functions answer 1 at once while IRDoCrossChecking is off. Each hook is a pointer tested for
 * null before the call, so without a hook its question is skipped and does not count as a refusal.
 * The experiment is settled before a hook sees it, and the parameter loops run on after a refusal
 * so that one pass reports every bad parameter.
 */
#include "IRObservationChecks.h"

#include "ConfigReader.h"
#include "IRCrossChecks.h"
#include "IRErrorHandler.h"

namespace {

// The experiment and module of an observation that is not generic; a generic one has no module.
int32_t IRCheckObservationOwner(const IRObservationDef_t* observation)
{
    if (observation->isSOC) {
        return observation->hasModule ? IRRefuseString("Invalid module on generic observation %s", observation->obsId) : 1;
    }
    // The inclusion test comes before the lookup, so an experiment that is left out ends here with
    // 0 and does not get the invalid experiment message below.
    if (!CRCheckIfIncluded(observation->experiment)) {
        return 0;
    }
    if (DRGetExperimentL(observation->experiment) == nullptr) {
        return IRRefuseString2("Invalid experiment %s for observation %s", observation->experiment, observation->obsId);
    }
    if (observation->hasModule && DRGetModuleL(observation->experiment, observation->module) == nullptr) {
        return IRRefuseString2("Invalid module %s for observation %s", observation->module, observation->obsId);
    }
    return 1;
}

// Every parameter is offered to the activity definition; answers 0 when any was refused.
int32_t IRCheckActivityParameters(IRActivityDef_t* activity)
{
    // Starts at 1 and can only fall to 0: with the first and third of three parameters unknown,
    // both are reported and the answer is 0.
    int32_t accepted = 1;
    for (int32_t i = 0; i < activity->nrOfParameters; i++) {
        DRParameterCall_t* parameter = activity->parameter[i];
        if (quorngGetActivityParameter(activity->experiment, activity->activity, parameter) == nullptr) {
            accepted = IRRefuseString2("Invalid parameter %s for activity %s", parameter->name, activity->activity);
        } else if (parameter->hasValue && quorngCheckObservationParameter != nullptr &&
                   quorngCheckObservationParameter(parameter->value->text)) {
            // One matching value is enough, and the flag is not cleared by later parameters that
            // do not match.
            activity->hasParamReplace = 1;
        }
    }
    return accepted;
}

}  // namespace

int32_t IRCrossCheckObservation(IRObservationDef_t* observation)
{
    if (!IRDoCrossChecking) {
        return 1;
    }
    if (!IRCheckObservationOwner(observation)) {
        return 0;
    }
    if (quorngCrossCheckObservation == nullptr) {
        return 1;
    }
    // A null parameter asks about the observation itself; the loop below asks the same hook about
    // one parameter at a time, which makes sense only once the observation is known.
    if (!quorngCrossCheckObservation(observation->experiment, observation->obsId, nullptr)) {
        return IRRefuseString2("Undefined observation %s in experiment %s", observation->obsId, observation->experiment);
    }
    int32_t accepted = 1;
    for (int32_t i = 0; i < observation->nrOfParameters; i++) {
        DRParameterCall_t* parameter = observation->parameter[i];
        if (!quorngCrossCheckObservation(observation->experiment, observation->obsId, parameter)) {
            accepted = IRRefuseString2("Invalid parameter %s for observation %s", parameter->name, observation->obsId);
        }
    }
    return accepted;
}

int32_t IRCrossCheckActivity(IRActivityDef_t* activity)
{
    if (!IRDoCrossChecking) {
        return 1;
    }
    if (!CRCheckIfIncluded(activity->experiment)) {
        return 0;
    }
    if (DRGetExperimentL(activity->experiment) == nullptr) {
        return IRRefuseString2("Invalid experiment %s for activity %s", activity->experiment, activity->activity);
    }
    if (quorngCrossCheckActivity != nullptr && !quorngCrossCheckActivity(activity->experiment, activity->activity)) {
        return IRRefuseString2("Undefined activity %s in experiment %s", activity->activity, activity->experiment);
    }
    // Without the hook the parameters pass unchecked and hasParamReplace is left as it was.
    return quorngGetActivityParameter == nullptr || IRCheckActivityParameters(activity);
}

int32_t IRCheckParameterReplace(const DRParamValue_t* value)
{
    int32_t replaced = 0;
    if (IRCompareWithActivity) {
        replaced = quorngCheckActivityParameter != nullptr && quorngCheckActivityParameter(value->text);
    }
    // Both compare flags may be set; this test can only raise the result to 1, so a match found
    // among the activity parameters is not lost.
    if (IRCompareWithObservation && quorngCheckObservationParameter != nullptr &&
        quorngCheckObservationParameter(value->text)) {
        replaced = 1;
    }
    return replaced;
}
