// The view of one input event occurrence that command-generation plug-ins receive. The order of
// the virtual operations is binding for the libraries compiled against it.
#ifndef QUORNG_I_EVENT_INSTANCE_H
#define QUORNG_I_EVENT_INSTANCE_H

#include "QUORValue.h"

namespace quorng {

class IEventInstance {
public:
    virtual ~IEventInstance() = default;
    // A property by name, created from the event's definitions when the occurrence lacks it;
    // null when the event cannot have it.
    virtual QUORValue* getProperty(const char* name) = 0;
    virtual QUORValue* createProperty(const char* name) = 0;
    // Absolute seconds.
    virtual double getExecutionTime() const = 0;
    // False, with nothing changed, outside the window of the event list.
    virtual bool setExecutionTime(double time) = 0;
    virtual const char* getEventStateString() const = 0;
    virtual bool getEventStateBool() const = 0;
    virtual bool isCountedEvent() const = 0;
    virtual int getEventCount() const = 0;
    virtual bool isMomentary() const = 0;
    virtual unsigned long getNrOfProperties() const = 0;
    virtual QUORValue* getProperty(unsigned long index) = 0;
};

}  // namespace quorng

#endif
