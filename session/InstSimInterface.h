#ifndef INST_SIM_INTERFACE_H
#define INST_SIM_INTERFACE_H

// Abstract base of the instrument simulators. Simulators are deleted through their own type,
// so the destructor is not virtual; it is protected, so that nobody deletes through this base.
class InstSimInterface {
public:
    virtual int initSim() = 0;
    // Seconds after 2000-01-01T12:00:00.
    virtual double getOpsTimelineStartTime() = 0;
    virtual double getOpsTimelineEndTime() = 0;
    virtual double getEvtTimelineStartTime() = 0;
    virtual double getEvtTimelineEndTime() = 0;

protected:
    ~InstSimInterface() {}
};

#endif
