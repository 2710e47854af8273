// The instance of one observation of the command-generation timeline (instance type 1): an
// OBS_START entry with its OBS_END folded in, or an observation made by name. It fills in its
// definition's defaults, computes the computed parameters and the resource profiles, keeps the
// parameters as typed values, checks its duration and expands the definition's own timeline.
#ifndef QUORNG_OBSERVATION_INSTANCE_H
#define QUORNG_OBSERVATION_INSTANCE_H

#include <map>
#include <string>
#include <vector>

#include "ObsPTRSnippet.h"
#include "ProfileDefinition.h"
#include "TimelineEntryInstance.h"

namespace quorng {

class ObservationDefinition;

class ObservationInstance : public TimelineEntryInstance {
public:
    explicit ObservationInstance(IRTimelineEntry_t* entry);
    // No entry yet: init() builds it from the labels.
    ObservationInstance(const std::string& experiment, const std::string& observation, const std::string& module);
    // Copies the entry and rebuilds the parameter values, computed parameters and profiles.
    ObservationInstance(const ObservationInstance& other);
    ObservationInstance& operator=(const ObservationInstance& other);
    ~ObservationInstance() override;

    // The value of that label (exact match), or null.
    QUORValue* getParameter(char const* name) const override;
    // A copy of the map; the values stay owned by the instance.
    std::map<std::string, QUORValue*> getParameters() const override;
    double getDuration() const override;
    void setDuration(const double& duration) override;
    const char* getExperimentLabel() const override;
    const char* getInstanceLabel() const override;
    void setObservationPrime(bool prime) override;
    TimelineEntryInstance* clone() const override;
    // A copy of the entry whose parameter records hold the current values.
    IRTimelineEntry_t* getUpdatedInstance() override;
    int init() override;
    // Checks the duration against the definition; from level 1 up expands once.
    void expand(ITimeline* timeline, const CGExpLevel_t& level) override;
    DRParameterCall_t**& getInstanceParameters() override;
    int& getNrOfInstanceParameters() override;
    // Definition defaults, computed parameters, parameter values, then profiles.
    int updateParameters() override;
    // Places a part tagged to the observation end relative to its generated end event when
    // events are generated.
    void modifyEndTaggedEntry(IRTimeEntry_t* timeEntry) override;

    IRObservationDef_t* getObsInstanceDefinition() const;
    std::string getPTRSnippetId() const;
    std::string getModuleName() const;
    bool getHasModule() const;
    bool getIsPrime() const;
    bool getIsRider() const;

    int getNrOfPowerValues() const;
    DRProfileValue_t** getPowerValues() const;
    int getNrOfDataRateValues() const;
    DRProfileValue_t** getDataRateValues() const;
    int getNrOfDataVolumes() const;
    DRProfileValue_t** getDataVolumeValues() const;
    bool getDVUseAverageValues() const;
    int getNrOfFlowDataRates() const;
    IRFlowProfile_t** getFlowDataRateList() const;
    int getNrOfFlowDataVolumes() const;
    IRFlowProfile_t** getFlowDataVolumeList() const;
    // Frees every profile point and flow profile of the observation part.
    void resetObsInstanceProfiles();
    static void resetProfilesValues(DRProfileValue_t** values, int count);
    static void resetFlowProfiles(IRFlowProfile_t** profiles, int count);

    // The pointing request text: from the experiment plug-in when the definition names one,
    // else the value of the definition's snippet with the observation's snippet id.
    std::string getPTRText() const;
    double getStartTime() const;
    double getEndTime() const;
    double getTime(const ObsPTRSnippet::DeltaPtrTime& delta, bool atStart) const;

    // Writes the computed parameters into the instance parameters.
    void updateComputedParameters();
    // Builds or fixes the power, data-rate, data-volume and flow profiles.
    void updateProfiles();
    // Index of the first profile definition without the flow mark, or -1.
    static int findProfileDefIndex(const std::vector<ProfileDefinition>& profiles);
    static bool profileUseAverages(const std::vector<ProfileDefinition>& profiles, int index);

protected:
    // Builds the entry of an observation made by name; throws when no definition describes it.
    void createTimelineInstance(const std::string& experiment, const std::string& observation,
                                const std::string& module);
    void setTimelineDefinition();
    void updateInstanceParameters();

private:
    // A number as a default output stream writes it (six significant digits), and the number at
    // the start of a text as a stream reads it (0 when there is none).
    static std::string numberText(double number);
    static double textNumber(const char* text);

    ObservationDefinition* getObservationDefinition() const;
    const ObsPTRSnippet* findSnippet() const;
    void clearParameterValues();
    void reportDurationCheck(const std::string& text) const;
    double parameterNumber(const char* label);
    void updateExperimentProfiles(ObservationDefinition* definition);
    void updateFlowProfiles(ObservationDefinition* definition);
    void fixPoints(DRProfileValue_t** values, int count) const;
    void buildPoints(const ProfileDefinition& profile, DRProfileValue_t*** values, int32_t* count);
    void updateFlowProfiles(ObservationDefinition* definition, const char* flow);
    void addFlowProfile(const ProfileDefinition* envelope, const char* flow, bool average,
                        IRFlowProfile_t*** profiles, int32_t* count);
    void writeComputedValue(DRParameterCall_t* target, double number);

    std::map<std::string, QUORValue*> m_parameterValues;
    std::string m_experiment;
    std::string m_observation;
    std::string m_module;
};

}  // namespace quorng

#endif
