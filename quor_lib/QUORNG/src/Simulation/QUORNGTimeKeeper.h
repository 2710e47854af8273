#ifndef QUORNG_QUORNG_TIME_KEEPER_H
#define QUORNG_QUORNG_TIME_KEEPER_H

#include "ITimeKeeper.h"

namespace quorng {

// The executor's clock: its step length and current date-time, read at each call.
class QUORNGTimeKeeper : public ITimeKeeper {
public:
    double getTimestepDuration() override;
    double getCurrentDateTime() override;
};

}  // namespace quorng

#endif
