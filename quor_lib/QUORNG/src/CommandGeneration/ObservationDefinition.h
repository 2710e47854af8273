// The definition of one observation of an experiment: beyond the common definition base its
// start and end deltas, resource envelopes, pointing snippets, the naming of its generated
// events, its computed parameters and the experiment plug-in functions that expand it.
#ifndef QUORNG_OBSERVATION_DEFINITION_H
#define QUORNG_OBSERVATION_DEFINITION_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ObsPTRSnippet.h"
#include "PluginLogger.h"
#include "ProfileDefinition.h"
#include "TimelineEntryDefinition.h"

namespace quorng {

class QUORValue;

class ObservationDefinition : public TimelineEntryDefinition {
public:
    explicit ObservationDefinition(const std::string& label);

    void setObsDefFileName(const std::string& fileName);
    std::string getObsDefFileName() const;
    void setVersion(const std::string& version);
    std::string getVersion() const;
    void setParentSegment(const std::string& segment);
    std::string getParentSegment() const;
    void setTimelinePlugin(const std::string& function);
    std::string getTimelinePlugin() const;
    void setPTRPlugin(const std::string& function);
    std::string getPTRPlugin() const;

    void setDeltaStart(double delta);
    void setDeltaEnd(double delta);
    double getDeltaStart() const;
    double getDeltaEnd() const;

    void setDefaultObsPTRSnippet(const std::string& id);
    void addObsPTRSnippet(ObsPTRSnippet snippet);
    bool hasObsPTRSnippet(const std::string& id) const;
    // The first snippet with that id (exact comparison), or null.
    const ObsPTRSnippet* getObsPTRSnippet(const std::string& id) const;
    ObsPTRSnippet* getObsPTRSnippet(const std::string& id);
    std::string getDefaultObsPTRSnippetId() const;
    int getNrOfObsPTRSnippets() const;
    std::vector<ObsPTRSnippet> getObsPTRSnippets() const;
    void setWriteObsInPTRComments(bool write);
    bool getWriteObsInPTRComments() const;

    void addPowerProfileDefinition(const ProfileDefinition& profile);
    void addDataRateProfileDefinition(const ProfileDefinition& profile);
    void addDataVolumeProfileDefinition(const ProfileDefinition& profile);
    std::vector<ProfileDefinition>& getPowerProfileDefList();
    std::vector<ProfileDefinition>& getDataRateProfileDefList();
    std::vector<ProfileDefinition>& getDataVolumeProfileDefList();

    void addComputedParameter(const DRComputedParam_t& step);
    const std::vector<DRComputedParam_t>& getComputedParams() const;

    void setEventStartLabel(const std::string& label);
    void setEventEndLabel(const std::string& label);
    std::string getEventStartLabel() const;
    std::string getEventEndLabel() const;
    std::string getEventName() const;
    void setEventStartAffix(const std::string& affix);
    void setEventEndAffix(const std::string& affix);
    std::string getEventStartAffix() const;
    std::string getEventEndAffix() const;

    uint64_t getEventCount() const;
    void setEventCount(unsigned long count);
    void resetEventCount(unsigned long start);
    void incrementEventCount();
    // Whether the command-generation core generates event definitions.
    bool shouldGenerateEvents() const;

    // A new value per parameter record that has a value, keyed by its label (a later record of
    // the same label wins); the caller owns the values.
    std::map<std::string, QUORValue*> getParameters() const;

    // Derives the minimum duration and the deltas from the own timeline entries.
    void calculateMinDuration() override;
    // Reports computed parameters that start with an operator or name missing parameters.
    void checkComputedParams();
    // Reports envelope points that name missing parameters.
    void checkProfiles();
    // Names the generated events and runs the checks; answers true.
    bool finaliseObservation();

private:
    double startSideMinimum();
    double endSideMinimum();
    double activityMinimumDuration(const IRTimelineEntry_t* entry) const;
    void checkOperand(const char* operand, int isNumber);
    void checkProfileList(const std::vector<ProfileDefinition>& profiles, const std::string& kind);

    double m_deltaStart = 0.0;
    double m_deltaEnd = 0.0;
    std::vector<ProfileDefinition> m_powerProfiles;
    std::vector<ProfileDefinition> m_dataRateProfiles;
    std::vector<ProfileDefinition> m_dataVolumeProfiles;
    std::vector<ObsPTRSnippet> m_snippets;
    std::string m_defaultSnippetId;
    bool m_writeObsInPTRComments = false;
    std::string m_eventStartAffix = "_SO";
    std::string m_eventEndAffix = "_EO";
    std::string m_eventStartLabel;
    std::string m_eventEndLabel;
    std::string m_eventName;
    uint64_t m_eventCount = 0;
    std::vector<DRComputedParam_t> m_computedParams;
    std::string m_timelinePlugin;
    std::string m_ptrPlugin;
    PluginLogger m_logger;
    std::string m_fileName;
    std::string m_parentSegment;
    std::string m_version;
};

}  // namespace quorng

#endif
