#include "ObservationResources.h"

#include <utility>

#include "DescriptionReader.h"
#include "QUORStringUtils.h"
#include "TimelineExecutor.h"

namespace quorng {

namespace {

const char* const UNDEFINED_LABEL = "UNDEFINED";

}  // namespace

ObservationResources::ObservationResources(const char* name)
{
    QUORStringCopy(moduleLabel, sizeof(moduleLabel), UNDEFINED_LABEL);
    QUORStringCopy(experimentLabel, sizeof(experimentLabel), UNDEFINED_LABEL);
    QUORStringCopy(observationName, sizeof(observationName), name);
}

void ObservationResources::setExperimentLabel(const char* label)
{
    QUORStringCopy(experimentLabel, sizeof(experimentLabel), label);
}

void ObservationResources::setModuleLabel(const char* label)
{
    hasModule = true;
    QUORStringCopy(moduleLabel, sizeof(moduleLabel), label);
}

void ObservationResources::setStartTime(double time)
{
    startTime = time;
}

void ObservationResources::setEndTime(double time)
{
    endTime = time;
    ended = false;
}

double ObservationResources::getStartTime() const
{
    return startTime;
}

double ObservationResources::getEndTime() const
{
    return endTime;
}

void ObservationResources::getTimeWindow(double& start, double& end) const
{
    start = startTime;
    end = endTime;
}

const char* ObservationResources::getObservationName() const
{
    return observationName;
}

const char* ObservationResources::getExperimentLabel() const
{
    return experimentLabel;
}

const char* ObservationResources::getModuleLabel() const
{
    return moduleLabel;
}

bool ObservationResources::getHasModule() const
{
    return hasModule;
}

bool ObservationResources::getEnded() const
{
    return ended;
}

void ObservationResources::setEnded(bool value)
{
    ended = value;
}

int ObservationResources::getDataFlowIndex(const char* flow) const
{
    return DRGetDataFlowDefIndex(experimentLabel, flow);
}

void ObservationResources::addPowerEnvelope(std::unique_ptr<ResourceEnvelope> envelope)
{
    powerEnvelopes.push_back(std::move(envelope));
}

void ObservationResources::addDataRateEnvelope(std::unique_ptr<ResourceEnvelope> envelope)
{
    dataRateEnvelopes.push_back(std::move(envelope));
}

void ObservationResources::addDataVolumeEnvelope(std::unique_ptr<ResourceEnvelope> envelope)
{
    dataVolumeEnvelopes.push_back(std::move(envelope));
}

double ObservationResources::elapsedTime() const
{
    return TECurrentDateTime - startTime;
}

ResourceEnvelope* ObservationResources::findEnvelope(const EnvelopeList& envelopes, int flow)
{
    for (const std::unique_ptr<ResourceEnvelope>& envelope : envelopes) {
        if (envelope->getDataFlowIndex() == flow) {
            return envelope.get();
        }
    }
    return nullptr;
}

bool ObservationResources::getPowerResource(double* value) const
{
    if (ended || powerEnvelopes.empty()) {
        return false;
    }
    *value = powerEnvelopes.front()->getValueAt(elapsedTime());
    return true;
}

bool ObservationResources::getDataRateResource(double* value, int flow) const
{
    const ResourceEnvelope* envelope = ended ? nullptr : findEnvelope(dataRateEnvelopes, flow);
    if (envelope == nullptr) {
        return false;
    }
    *value = envelope->getValueAt(elapsedTime());
    return true;
}

bool ObservationResources::getDataVolumeResource(double* value, int flow, QUORBool_t* pointReached,
                                                 double* pointValue) const
{
    const ResourceEnvelope* envelope = findEnvelope(dataVolumeEnvelopes, flow);
    if (envelope == nullptr) {
        return false;
    }
    const double elapsed = elapsedTime();
    *value = envelope->getValueAt(elapsed);
    if (envelope->getPointsReached(elapsed, TEDeltaTime, pointValue)) {
        *pointReached = 1;
    }
    return true;
}

ResourceEnvelope* ObservationResources::getPowerEnvelope() const
{
    return powerEnvelopes.empty() ? nullptr : powerEnvelopes.front().get();
}

ResourceEnvelope* ObservationResources::getDataRateEnvelope() const
{
    return findTotalEnvelope(dataRateEnvelopes);
}

ResourceEnvelope* ObservationResources::getDataVolumeEnvelope() const
{
    return findTotalEnvelope(dataVolumeEnvelopes);
}

// The first of the whole experiment: a negative data-flow index.
ResourceEnvelope* ObservationResources::findTotalEnvelope(const EnvelopeList& envelopes)
{
    for (const std::unique_ptr<ResourceEnvelope>& envelope : envelopes) {
        if (envelope->getDataFlowIndex() < 0) {
            return envelope.get();
        }
    }
    return nullptr;
}

}  // namespace quorng
