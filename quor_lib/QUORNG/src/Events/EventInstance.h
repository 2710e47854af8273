#ifndef QUORNG_EVENT_INSTANCE_H
#define QUORNG_EVENT_INSTANCE_H

#include <string>
#include <vector>

#include "EventCountValue.h"
#include "EventHandler.h"
#include "EventPropertyValue.h"
#include "IEventInstance.h"

namespace quorng {

// One input event occurrence of the event handler, seen as an object: its time, state, count
// and properties are read and written in the event handler's records, which stay the event
// handler's. Besides the occurrence's own properties every instance answers "count" and
// "propertyKey", the name of the property that pairs its start and end occurrences.
class EventInstance : public IEventInstance {
public:
    explicit EventInstance(EHEventItem_t* occurrence);
    ~EventInstance() override;
    EventInstance(const EventInstance&) = delete;
    EventInstance& operator=(const EventInstance&) = delete;

    QUORValue* getProperty(const char* name) override;
    QUORValue* createProperty(const char* name) override;
    double getExecutionTime() const override;
    bool setExecutionTime(double time) override;
    const char* getEventStateString() const override;
    bool getEventStateBool() const override { return state; }
    bool isCountedEvent() const override;
    int getEventCount() const override;
    bool isMomentary() const override { return momentary; }
    unsigned long getNrOfProperties() const override { return properties.size(); }
    QUORValue* getProperty(unsigned long index) override;

    std::string getEventLabel() const;
    // The property names this instance can have, without repeats.
    std::vector<std::string> getAvailableProperties() const;
    // Appends a new empty property value record to the occurrence and answers it.
    static EHPropertyValue_t* createEventProperty(EHEventItem_t* occurrence);
    // Orders instances by execution time.
    static bool compare(IEventInstance* a, IEventInstance* b);

private:
    const EHEventDef_t* definition() const;
    const EHPropertyDef_t* findPropertyDefinition(const char* name) const;
    EventPropertyValue* appendProperty(EHPropertyValue_t* record);

    bool state;
    std::vector<EventPropertyValue*> properties;
    EHEventItem_t* occurrence;
    EventCountValue countValue;
    EHPropertyValue_t pairingKeyRecord;
    EventPropertyValue* pairingKeyValue;
    bool momentary;
};

}  // namespace quorng

#endif
