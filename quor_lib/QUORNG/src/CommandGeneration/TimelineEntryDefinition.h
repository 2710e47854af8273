// The common base of observation and activity definitions: label, experiment, the parameter
// records with their default values, the definition's own timeline entries and the minimum and
// maximum durations. The definition owns its parameter records and timeline entries.
#ifndef QUORNG_TIMELINE_ENTRY_DEFINITION_H
#define QUORNG_TIMELINE_ENTRY_DEFINITION_H

#include <string>

#include "InputReader.h"

namespace quorng {

class TimelineEntryDefinition {
public:
    explicit TimelineEntryDefinition(const std::string& label);
    TimelineEntryDefinition(const TimelineEntryDefinition&) = delete;
    TimelineEntryDefinition& operator=(const TimelineEntryDefinition&) = delete;
    virtual ~TimelineEntryDefinition();
    // Takes ownership of the entries, releasing earlier ones.
    virtual void setTimelineEntries(int count, IRTimelineEntry_t** entries);
    // Sets the computed minimum duration to 0.
    virtual void calculateMinDuration();

    std::string getLabel() const;
    std::string getExperiment() const;
    void setExperiment(std::string experiment);

    // Takes ownership of the records, releasing earlier ones.
    void setParameters(DRParameterCall_t** parameters, int count);
    int getNrOfParameters() const;
    // The first record whose label equals name exactly, or null.
    DRParameterCall_t* getParameter(const char* name) const;
    // The record at index, or null outside the list.
    DRParameterCall_t* getParameter(int index) const;

    int getNrOfTimelineEntries() const;
    // The entry at index, or null outside the list.
    IRTimelineEntry_t* getTimelineEntry(int const& index) const;

    // The user-defined minimum when one is set, else the computed one.
    double getMinimumDuration() const;
    void setMinimumDuration(const double& duration);
    void setUserDefinedMinDuration(const double& duration);
    void resetUserDefinedMinDuration();
    bool hasUserDefinedMinDuration() const;
    // -1 means no maximum.
    void setMaximumDuration(const double& duration);
    const double& getMaximumDuration() const;

private:
    void releaseTimelineEntries();

    int m_nrOfTimelineEntries = 0;
    IRTimelineEntry_t** m_timelineEntries = nullptr;
    DRParameterCall_t** m_parameters = nullptr;
    int m_nrOfParameters = 0;
    std::string m_label;
    std::string m_experiment;
    double m_minimumDuration = 0.0;
    bool m_userDefinedMinSet = false;
    double m_userDefinedMinDuration = 0.0;
    double m_maximumDuration = -1.0;
};

}  // namespace quorng

#endif
