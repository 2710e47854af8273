// The computed parameters and the resource profiles of an observation instance, derived from its
// definition and the parameter values of the timeline.
#include <cmath>

#include "DescriptionReader.h"
#include "IRRecordMemory.h"
#include "ObservationDefinition.h"
#include "ObservationInstance.h"
#include "QUORStringUtils.h"

namespace quorng {

namespace {

enum ComputedOperator { OPERATOR_ADD = 0, OPERATOR_SUB = 1, OPERATOR_MUL = 2, OPERATOR_DIV = 3, OPERATOR_POW = 4 };

// Profile points at or below this delta count from the observation end (-1 is the end itself).
const double END_RELATIVE_DELTA = -0.999;

// left op right; division by 0 and unknown operators give 0.
double applyOperator(int op, double left, double right)
{
    switch (op) {
    case OPERATOR_ADD:
        return left + right;
    case OPERATOR_SUB:
        return left - right;
    case OPERATOR_MUL:
        return left * right;
    case OPERATOR_DIV:
        return right == 0.0 ? 0.0 : left / right;
    case OPERATOR_POW:
        return std::pow(left, right);
    default:
        return 0.0;
    }
}

// The first flow profile labelled flow (ignoring case); with average only those of that mark.
IRFlowProfile_t* findFlowProfile(IRFlowProfile_t* const* profiles, int count, const char* flow, const bool* average)
{
    for (int i = 0; i < count; i++) {
        if (QUORCompareLabels(profiles[i]->label, flow) &&
            (average == nullptr || (profiles[i]->isAverage != 0) == *average)) {
            return profiles[i];
        }
    }
    return nullptr;
}

// The first flow envelope for flow; with useAverages only those of that mark.
const ProfileDefinition* findFlowEnvelope(const std::vector<ProfileDefinition>& profiles, const char* flow,
                                          const bool* useAverages)
{
    for (const ProfileDefinition& profile : profiles) {
        if (profile.flow && QUORCompareLabels(profile.label.c_str(), flow) &&
            (useAverages == nullptr || profile.useAverages == *useAverages)) {
            return &profile;
        }
    }
    return nullptr;
}

}  // namespace

void ObservationInstance::updateComputedParameters()
{
    const ObservationDefinition* definition = getObservationDefinition();
    if (definition == nullptr) {
        return;
    }
    DRParameterCall_t* target = nullptr;
    for (const DRComputedParam_t& step : definition->getComputedParams()) {
        if (step.resultIsOperator == 0) {
            target = getInstanceParameter(step.result);
        }
        // A step without target was reported when the definition was checked.
        if (target == nullptr) {
            continue;
        }
        const double first = step.operand1IsNumber != 0 ? step.operand1Value : parameterNumber(step.operand1);
        const double second = step.operand2IsNumber != 0 ? step.operand2Value : parameterNumber(step.operand2);
        double result = applyOperator(step.operator_, first, second);
        if (step.resultIsOperator != 0) {
            const double current = parameterNumber(target->name);
            // The current value is the left operand: SUB and DIV take the step result from it.
            result = applyOperator(step.resultOperator, current, result);
        }
        writeComputedValue(target, result);
    }
}

void ObservationInstance::updateProfiles()
{
    ObservationDefinition* definition = getObservationDefinition();
    if (definition == nullptr) {
        return;
    }
    updateExperimentProfiles(definition);
    updateFlowProfiles(definition);
}

int ObservationInstance::findProfileDefIndex(const std::vector<ProfileDefinition>& profiles)
{
    for (size_t i = 0; i < profiles.size(); i++) {
        if (!profiles[i].flow) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool ObservationInstance::profileUseAverages(const std::vector<ProfileDefinition>& profiles, int index)
{
    return index >= 0 && index < static_cast<int>(profiles.size()) && profiles[index].useAverages;
}

void ObservationInstance::resetObsInstanceProfiles()
{
    IRObservationDef_t* part = getObsInstanceDefinition();
    resetProfilesValues(part->powerValues, part->nrOfPowerValues);
    resetProfilesValues(part->dataRateValues, part->nrOfDataRateValues);
    resetProfilesValues(part->dataVolumeValues, part->nrOfDataVolumes);
    resetFlowProfiles(part->flowDataRate, part->nrOfFlowDataRates);
    resetFlowProfiles(part->flowDataVolume, part->nrOfFlowDataVolumes);
    part->powerValues = part->dataRateValues = part->dataVolumeValues = nullptr;
    part->nrOfPowerValues = part->nrOfDataRateValues = part->nrOfDataVolumes = 0;
    part->flowDataRate = part->flowDataVolume = nullptr;
    part->nrOfFlowDataRates = part->nrOfFlowDataVolumes = 0;
}

void ObservationInstance::resetProfilesValues(DRProfileValue_t** values, int count)
{
    int32_t remaining = count;
    IRFreeList(&values, &remaining, IRFreePlainRecord<DRProfileValue_t>);
}

void ObservationInstance::resetFlowProfiles(IRFlowProfile_t** profiles, int count)
{
    for (int i = 0; i < count; i++) {
        resetProfilesValues(profiles[i]->values, profiles[i]->nrOfValues);
        IRFreePlainRecord(profiles[i]);
    }
    IRFreeSafeMemory(&profiles);
}

// The number in the value text of the instance parameter of that label; 0 for a parameter the
// instance lacks or one without value.
double ObservationInstance::parameterNumber(const char* label)
{
    const DRParameterCall_t* parameter = getInstanceParameter(label);
    if (parameter == nullptr || !parameter->hasValue || parameter->value == nullptr) {
        return 0.0;
    }
    return textNumber(parameter->value->text);
}

void ObservationInstance::writeComputedValue(DRParameterCall_t* target, double number)
{
    if (target->value == nullptr) {
        target->value = IRNewRecord<DRParamValue_t>();
    }
    target->hasValue = 1;
    IRFreeSafeMemory(&target->value->longText);
    target->value->hasLongText = 0;
    QUORStringCopy(target->value->text, sizeof(target->value->text), numberText(number).c_str());
    target->callInfo[DR_CALL_INFO_COMPUTED] = 1;
}

void ObservationInstance::updateExperimentProfiles(ObservationDefinition* definition)
{
    IRObservationDef_t* part = getObsInstanceDefinition();
    const std::vector<ProfileDefinition>& power = definition->getPowerProfileDefList();
    if (part->nrOfPowerValues == 0) {
        if (!power.empty()) {
            buildPoints(power.front(), &part->powerValues, &part->nrOfPowerValues);
        }
    } else {
        fixPoints(part->powerValues, part->nrOfPowerValues);
    }

    const std::vector<ProfileDefinition>& dataRate = definition->getDataRateProfileDefList();
    const int rateIndex = findProfileDefIndex(dataRate);
    if (part->nrOfDataRateValues == 0) {
        if (rateIndex >= 0 && (part->nrOfDataVolumes == 0 || part->dvUseAverage == 0)) {
            buildPoints(dataRate[rateIndex], &part->dataRateValues, &part->nrOfDataRateValues);
        }
    } else {
        fixPoints(part->dataRateValues, part->nrOfDataRateValues);
    }

    const std::vector<ProfileDefinition>& dataVolume = definition->getDataVolumeProfileDefList();
    const int volumeIndex = findProfileDefIndex(dataVolume);
    const bool useAverages = profileUseAverages(dataVolume, volumeIndex);
    const bool given = part->nrOfDataVolumes > 0 || (useAverages && part->nrOfDataRateValues > 0);
    if (given) {
        fixPoints(part->dataVolumeValues, part->nrOfDataVolumes);
    } else if (volumeIndex >= 0) {
        buildPoints(dataVolume[volumeIndex], &part->dataVolumeValues, &part->nrOfDataVolumes);
        part->dvUseAverage = useAverages ? 1 : 0;
    }
}

void ObservationInstance::updateFlowProfiles(ObservationDefinition* definition)
{
    const DRExperiment_t* experiment = DRGetExperimentL(getExperimentLabel());
    if (experiment == nullptr) {
        return;
    }
    for (int i = 0; i < experiment->nrOfFlowDefinitions; i++) {
        updateFlowProfiles(definition, experiment->flowDefinition[i]->label);
    }
}

// The flow data-rate and data-volume profiles of one data flow: given ones are fixed, missing
// ones built from the definition's flow envelopes; a given rate or averaged volume keeps the
// averaged volume envelope out.
void ObservationInstance::updateFlowProfiles(ObservationDefinition* definition, const char* flow)
{
    static const bool WITH_AVERAGES = true;
    static const bool WITHOUT_AVERAGES = false;
    IRObservationDef_t* part = getObsInstanceDefinition();
    IRFlowProfile_t* rate = findFlowProfile(part->flowDataRate, part->nrOfFlowDataRates, flow, nullptr);
    bool rateGiven = rate != nullptr;
    if (rateGiven) {
        fixPoints(rate->values, rate->nrOfValues);
    }
    IRFlowProfile_t* averaged = findFlowProfile(part->flowDataVolume, part->nrOfFlowDataVolumes, flow, &WITH_AVERAGES);
    if (averaged != nullptr) {
        fixPoints(averaged->values, averaged->nrOfValues);
        rateGiven = true;
    } else if (!rateGiven) {
        addFlowProfile(findFlowEnvelope(definition->getDataRateProfileDefList(), flow, nullptr), flow, false,
                       &part->flowDataRate, &part->nrOfFlowDataRates);
    }
    if (!rateGiven) {
        addFlowProfile(findFlowEnvelope(definition->getDataVolumeProfileDefList(), flow, &WITH_AVERAGES), flow, true,
                       &part->flowDataVolume, &part->nrOfFlowDataVolumes);
    }
    IRFlowProfile_t* volume =
        findFlowProfile(part->flowDataVolume, part->nrOfFlowDataVolumes, flow, &WITHOUT_AVERAGES);
    if (volume != nullptr) {
        fixPoints(volume->values, volume->nrOfValues);
    } else {
        addFlowProfile(findFlowEnvelope(definition->getDataVolumeProfileDefList(), flow, &WITHOUT_AVERAGES), flow,
                       false, &part->flowDataVolume, &part->nrOfFlowDataVolumes);
    }
}

// Appends to the list a profile of the flow built from the envelope; nothing without envelope.
void ObservationInstance::addFlowProfile(const ProfileDefinition* envelope, const char* flow, bool average,
                                         IRFlowProfile_t*** profiles, int32_t* count)
{
    if (envelope == nullptr) {
        return;
    }
    IRFlowProfile_t* profile = IRCreateDataFlowProfile(flow);
    profile->isAverage = average ? 1 : 0;
    buildPoints(*envelope, &profile->values, &profile->nrOfValues);
    IRAppendToList(profiles, count, profile);
}

// Moves points given relative to the observation end (-1 the end, -2 a second before it) onto
// the observation.
void ObservationInstance::fixPoints(DRProfileValue_t** values, int count) const
{
    const double duration = getDuration();
    for (int i = 0; i < count; i++) {
        if (values[i]->deltaTime <= END_RELATIVE_DELTA) {
            values[i]->deltaTime = duration + 1.0 + values[i]->deltaTime;
        }
    }
}

// Appends a point per envelope point: its time (plus the duration when it counts from the end)
// and its number or the named parameter's, times its factor.
void ObservationInstance::buildPoints(const ProfileDefinition& profile, DRProfileValue_t*** values, int32_t* count)
{
    const double duration = getDuration();
    for (const ProfilePair& point : profile.points) {
        const double time = point.time + (point.fromEnd ? duration : 0.0);
        const double value = point.literal ? textNumber(point.valueText.c_str()) : parameterNumber(point.valueText.c_str());
        IRAppendToList(values, count, IRCreateDataVolumeProfileValue(time, value * point.factor));
    }
}

}  // namespace quorng
