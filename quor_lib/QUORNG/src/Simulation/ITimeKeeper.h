#ifndef QUORNG_I_TIME_KEEPER_H
#define QUORNG_I_TIME_KEEPER_H

namespace quorng {

// The clock of the simulation as the extension's stores, writers and latency model see it: the
// length of the current step and the absolute date-time of the step, both in seconds.
class ITimeKeeper {
public:
    virtual ~ITimeKeeper() = default;
    virtual double getTimestepDuration() = 0;
    virtual double getCurrentDateTime() = 0;
};

}  // namespace quorng

#endif
