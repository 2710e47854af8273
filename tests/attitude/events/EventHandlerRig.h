// An attitude event handler on the pointing rig (the analytic environment), with its
// configuration open to the tests.
#ifndef EVENT_HANDLER_RIG_H
#define EVENT_HANDLER_RIG_H

#include <string>
#include <vector>

#include "AttitudeEventHandler.h"
#include "PointingRig.h"

// The handler with its protected members reachable.
class OpenEventHandler : public orvo::EventHandler {
public:
    using orvo::EventHandler::defaultSurface;
    using orvo::EventHandler::EventHandler;
    using orvo::EventHandler::eventAggregates;
    using orvo::EventHandler::eventConfigs;
};

struct EventHandlerRig : PointingRig {
    OpenEventHandler handler{registry()};
};

#endif
