// The resource envelopes of an expanded observation instance: its total data-rate, power and
// data-volume profiles (an averaged data-volume profile as a data rate), then its flow profiles.
#include "InputReader.h"
#include "ObservationInstance.h"
#include "ObservationResources.h"

namespace quorng {

namespace {

// Shorter intervals get no averaged rate.
const double MINIMUM_AVERAGE_INTERVAL = 0.001;

}  // namespace

// The label goes through the name constructor first, so the body only fills in what the instance
// adds. The instance is dereferenced at once and must not be null.
ObservationResources::ObservationResources(ObservationInstance* instance) : ObservationResources(instance->getInstanceLabel())
{
    setExperimentLabel(instance->getExperimentLabel());
    if (instance->getHasModule()) {
        setModuleLabel(instance->getModuleName().c_str());
    }
    startTime = instance->getExecutionTime();
    // Needs startTime from the line above, as the end is derived from it and the instance's
    // duration.
    endTime = startTime + instance->getDuration();
    addInstanceEnvelopes(instance);
    addFlowEnvelopes(instance);
}

// Totals carry the flow index -1, which cannot collide with the indices from 0 up that
// addFlowEnvelopes passes. A profile without values adds no envelope at all.
void ObservationResources::addInstanceEnvelopes(ObservationInstance* instance)
{
    if (instance->getNrOfDataRateValues() > 0) {
        addDataRateEnvelope(envelopeOf(instance->getDataRateValues(), instance->getNrOfDataRateValues(), -1));
    }
    if (instance->getNrOfPowerValues() > 0) {
        addPowerEnvelope(envelopeOf(instance->getPowerValues(), instance->getNrOfPowerValues(), -1));
    }
    if (instance->getNrOfDataVolumes() > 0) {
        // One flag of the instance decides for the whole total volume profile, whereas flow
        // volumes carry a mark each.
        if (instance->getDVUseAverageValues()) {
            addDataRateEnvelope(averagedEnvelopeOf(instance->getDataVolumeValues(), instance->getNrOfDataVolumes(), -1,
                                                   instance->getDuration()));
        } else {
            addDataVolumeEnvelope(envelopeOf(instance->getDataVolumeValues(), instance->getNrOfDataVolumes(), -1));
        }
    }
}

// Profiles of flows that the experiment does not describe are dropped.
void ObservationResources::addFlowEnvelopes(ObservationInstance* instance)
{
    IRFlowProfile_t** rates = instance->getFlowDataRateList();
    for (int i = 0; i < instance->getNrOfFlowDataRates(); i++) {
        // The index found by label ties the envelope to its flow; a negative one means that the
        // label is unknown.
        const int flow = getDataFlowIndex(rates[i]->label);
        if (flow >= 0) {
            addDataRateEnvelope(envelopeOf(rates[i]->values, rates[i]->nrOfValues, flow));
        }
    }
    IRFlowProfile_t** volumes = instance->getFlowDataVolumeList();
    for (int i = 0; i < instance->getNrOfFlowDataVolumes(); i++) {
        const int flow = getDataFlowIndex(volumes[i]->label);
        if (flow < 0) {
            continue;
        }
        if (volumes[i]->isAverage) {
            addDataRateEnvelope(
                averagedEnvelopeOf(volumes[i]->values, volumes[i]->nrOfValues, flow, instance->getDuration()));
        } else {
            addDataVolumeEnvelope(envelopeOf(volumes[i]->values, volumes[i]->nrOfValues, flow));
        }
    }
}

// Point times stay relative to the observation start, as startTime is not added here. The caller
// receives ownership of the new envelope.
std::unique_ptr<ResourceEnvelope> ObservationResources::envelopeOf(DRProfileValue_t** points, int count, int flow)
{
    std::unique_ptr<ResourceEnvelope> envelope(new ResourceEnvelope(flow));
    for (int i = 0; i < count; i++) {
        envelope->addPoint(points[i]->deltaTime, points[i]->value);
    }
    return envelope;
}

// Volumes are bytes and rates bits per second.
std::unique_ptr<ResourceEnvelope> ObservationResources::averagedEnvelopeOf(DRProfileValue_t** points, int count,
                                                                           int flow, double duration)
{
    std::unique_ptr<ResourceEnvelope> envelope(new ResourceEnvelope(flow));
    for (int i = 0; i < count; i++) {
        const double time = points[i]->deltaTime;
        // A point's volume is spread until the next point, and the last one's until the
        // observation end. With 1000 bytes at 0 s, 500 bytes at 10 s and a duration of 20 s, the
        // rates are 800 and 400 bits per second.
        const double interval = (i + 1 < count ? points[i + 1]->deltaTime : duration) - time;
        // Also keeps the division away from zero: a last point lying exactly at the duration has
        // interval 0 and adds nothing, and so does a point later than its successor.
        if (interval > MINIMUM_AVERAGE_INTERVAL) {
            envelope->addPoint(time, 8.0 * points[i]->value / interval);
        }
    }
    return envelope;
}

}  // namespace quorng
