#ifndef EXT_EVENT_INSTANCE_H
#define EXT_EVENT_INSTANCE_H

#include <string>

// One answer of the external event table: an event time, the state or planning-engine
// state name by which it was found, and the occurrence count.
class ExtEventInstance {
public:
    ExtEventInstance() = default;
    ExtEventInstance(double time, const std::string& label, int count);

    void setElements(double time, std::string label, int count);
    void getElements(double& time, std::string& label, int& count) const;
    double getEventTime() const;

private:
    double m_time = 0.0;
    std::string m_label;
    int m_count = 0;
};

#endif
