// One observation of the resource baseline: its time window (absolute seconds) and its power,
// data-rate and data-volume envelopes, built from an expanded observation instance or read from
// a resource baseline file. It answers the value of each envelope at the executor's current
// time while the observation is active.
#ifndef QUORNG_OBSERVATION_RESOURCES_H
#define QUORNG_OBSERVATION_RESOURCES_H

#include <memory>
#include <vector>

#include "QUORGlobal.h"
#include "ResourceEnvelope.h"

struct DRProfileValue_t;

namespace quorng {

class ObservationInstance;

class ObservationResources {
public:
    // No module, experiment and module "UNDEFINED", window 0 to 0, no envelope.
    explicit ObservationResources(const char* name);
    // The labels, window and envelopes of an expanded observation instance.
    explicit ObservationResources(ObservationInstance* instance);

    ObservationResources(const ObservationResources&) = delete;
    ObservationResources& operator=(const ObservationResources&) = delete;

    // Labels longer than 39 characters are cut.
    void setExperimentLabel(const char* label);
    void setModuleLabel(const char* label);
    void setStartTime(double time);
    // Also clears the ended flag.
    void setEndTime(double time);
    double getStartTime() const;
    double getEndTime() const;
    void getTimeWindow(double& start, double& end) const;

    const char* getObservationName() const;
    const char* getExperimentLabel() const;
    const char* getModuleLabel() const;
    bool getHasModule() const;
    // Set while the observation ends exactly at the current step.
    bool getEnded() const;
    void setEnded(bool ended);

    // Index of the flow among the data-flow definitions of the described experiment of the
    // experiment label; -1 when the experiment or the flow is unknown.
    int getDataFlowIndex(const char* flow) const;

    // The envelopes are appended in order and owned from then on.
    void addPowerEnvelope(std::unique_ptr<ResourceEnvelope> envelope);
    void addDataRateEnvelope(std::unique_ptr<ResourceEnvelope> envelope);
    void addDataVolumeEnvelope(std::unique_ptr<ResourceEnvelope> envelope);

    // The value of the first power envelope at the current time; false once ended or without one.
    bool getPowerResource(double* value) const;
    // The same for the first data-rate envelope of that flow (-1: the experiment's total).
    bool getDataRateResource(double* value, int flow) const;
    // The same for data volumes, also while ended; sets pointReached and pointValue (the sum of
    // the points) when points of the envelope fall in the current step.
    bool getDataVolumeResource(double* value, int flow, QUORBool_t* pointReached, double* pointValue) const;

    // The first power envelope, and the first data-rate and data-volume envelopes of the whole
    // experiment; null when there is none.
    ResourceEnvelope* getPowerEnvelope() const;
    ResourceEnvelope* getDataRateEnvelope() const;
    ResourceEnvelope* getDataVolumeEnvelope() const;

private:
    typedef std::vector<std::unique_ptr<ResourceEnvelope>> EnvelopeList;

    static ResourceEnvelope* findEnvelope(const EnvelopeList& envelopes, int flow);
    static ResourceEnvelope* findTotalEnvelope(const EnvelopeList& envelopes);
    double elapsedTime() const;
    static std::unique_ptr<ResourceEnvelope> envelopeOf(DRProfileValue_t** points, int count, int flow);
    // Rates of 8 x volume over the interval to the next point (to the duration for the last one);
    // intervals of 0.001 s or less are left out.
    static std::unique_ptr<ResourceEnvelope> averagedEnvelopeOf(DRProfileValue_t** points, int count, int flow,
                                                                double duration);
    void addInstanceEnvelopes(ObservationInstance* instance);
    void addFlowEnvelopes(ObservationInstance* instance);

    bool hasModule = false;
    char moduleLabel[QUOR_MAX_LABEL_LENGTH];
    char experimentLabel[QUOR_MAX_LABEL_LENGTH];
    char observationName[QUOR_MAX_LABEL_LENGTH];
    double startTime = 0.0;
    double endTime = 0.0;
    bool ended = false;
    EnvelopeList dataRateEnvelopes;
    EnvelopeList powerEnvelopes;
    EnvelopeList dataVolumeEnvelopes;
};

}  // namespace quorng

#endif
