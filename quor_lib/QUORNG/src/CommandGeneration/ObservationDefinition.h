// The definition of an observation read from an observation definition file: a timeline entry
// definition with the names of the events it may generate.
// Not complete yet: only the event naming texts, the event counter and the switch that allows
// event definitions; the delta times, pointing snippets, profiles and computed parameters come
// later.
#ifndef QUORNG_OBSERVATION_DEFINITION_H
#define QUORNG_OBSERVATION_DEFINITION_H

#include <string>

#include "TimelineEntryDefinition.h"

namespace quorng {

class ObservationDefinition : public TimelineEntryDefinition {
public:
    explicit ObservationDefinition(const std::string& label);

    void setEventStartLabel(const std::string& label);
    void setEventEndLabel(const std::string& label);
    std::string getEventStartLabel() const;
    std::string getEventEndLabel() const;
    std::string getEventName() const;
    void setEventStartAffix(const std::string& affix);
    void setEventEndAffix(const std::string& affix);

    unsigned long getEventCount() const;
    void resetEventCount(unsigned long count);

    // Whether the command-generation object allows generating event definitions.
    bool shouldGenerateEvents() const;
    // Forms the event name from the experiment's mnemonic, "_" and the label, and the two state
    // labels from it and the affixes, when events are generated.
    bool finaliseObservation();

private:
    std::string m_eventStartLabel;
    std::string m_eventEndLabel;
    std::string m_eventName;
    std::string m_eventStartAffix = "_SO";
    std::string m_eventEndAffix = "_EO";
    unsigned long m_eventCount = 0;
};

}  // namespace quorng

#endif
