// The resource envelopes of observation definitions. Each data flow of an observation, and its
// default flow, carries at most one rate profile (a data-rate profile or an averaged data-volume
// profile) and at most one plain data-volume profile; an observation has one power profile.
#include <algorithm>

#include "DescriptionReader.h"
#include "ObservationDefinitionFile.h"
#include "QUORStringUtils.h"

namespace quorng {

namespace {

// Both profiles belong to the same data flow (letter case ignored), or both to the default one.
bool sameFlow(const ProfileDefinition& a, const ProfileDefinition& b)
{
    return a.flow == b.flow && (!a.flow || QUORCompareLabels(a.label.c_str(), b.label.c_str()));
}

enum Averaging { ANY_PROFILE, AVERAGED_ONLY, PLAIN_ONLY };

bool anyOfFlow(const std::vector<ProfileDefinition>& profiles, const ProfileDefinition& profile, Averaging averaging)
{
    return std::any_of(profiles.begin(), profiles.end(), [&](const ProfileDefinition& held) {
        return sameFlow(held, profile) && (averaging == ANY_PROFILE || held.useAverages == (averaging == AVERAGED_ONLY));
    });
}

}  // namespace

bool ObservationDefinitionFile::readEnvelope(const char* unit, bool average, bool flow)
{
    profileUnit = unit;
    averageAllowed = average;
    flowAllowed = flow;
    return processProfile();
}

bool ObservationDefinitionFile::hasRateProfile(const ProfileDefinition& profile)
{
    return anyOfFlow(observation->getDataRateProfileDefList(), profile, ANY_PROFILE) ||
           anyOfFlow(observation->getDataVolumeProfileDefList(), profile, AVERAGED_ONLY);
}

bool ObservationDefinitionFile::hasPlainVolumeProfile(const ProfileDefinition& profile)
{
    return anyOfFlow(observation->getDataVolumeProfileDefList(), profile, PLAIN_ONLY);
}

bool ObservationDefinitionFile::checkProfileFlow(const ProfileDefinition& profile)
{
    if (!profile.flow) {
        return true;
    }
    const std::string experiment = observation->getExperiment();
    std::ostringstream message;
    if (experiment.empty()) {
        message << "No observation experiment defined - required when using data flows";
    } else if (DRGetExperimentL(experiment.c_str()) == nullptr) {
        message << "Invalid observation experiment " << experiment;
    } else if (DRGetDataFlowDefIndex(experiment.c_str(), profile.label.c_str()) < 0) {
        message << "Invalid data flow " << profile.label << " for experiment " << experiment;
    } else {
        return true;
    }
    reportError(message);
    return false;
}

void ObservationDefinitionFile::reportProfileClash(const char* kind, const ProfileDefinition& profile)
{
    std::ostringstream message;
    message << "Data " << kind << " profile already found for "
            << (profile.flow ? "data flow " + profile.label : std::string("default data flow"));
    reportError(message);
}

// A second power envelope is not read: its lines go to the reader's loop.
void ObservationDefinitionFile::processPowerEnvelopeKeyword()
{
    if (!checkHasObservation("PowerEnvelope:")) {
        return;
    }
    if (!observation->getPowerProfileDefList().empty()) {
        std::ostringstream message;
        message << "Observation " << observation->getLabel() << " already has a power envelope";
        reportError(message);
        return;
    }
    if (readEnvelope("Watts", false, false)) {
        observation->addPowerProfileDefinition(profile);
    }
}

void ObservationDefinitionFile::processDataRateEnvelopeKeyword()
{
    if (!checkHasObservation("DataRateEnvelope:") || !readEnvelope("bits/sec", false, true) ||
        !checkProfileFlow(profile)) {
        return;
    }
    if (hasRateProfile(profile)) {
        reportProfileClash("rate", profile);
        return;
    }
    observation->addDataRateProfileDefinition(profile);
}

// An averaged volume is a rate profile of its flow; a plain one is the flow's volume profile.
void ObservationDefinitionFile::processDataVolumeEnvelopeKeyword()
{
    if (!checkHasObservation("DataVolumeEnvelope:") || !readEnvelope("bytes", true, true) ||
        !checkProfileFlow(profile)) {
        return;
    }
    if (profile.useAverages ? hasRateProfile(profile) : hasPlainVolumeProfile(profile)) {
        reportProfileClash("volume", profile);
        return;
    }
    observation->addDataVolumeProfileDefinition(profile);
}

}  // namespace quorng
