// An attitude event handler on the pointing rig (the analytic environment), with its
// configuration and run-time state open to the tests, and the pieces of event definition
// texts the tests are written in.
#ifndef EVENT_HANDLER_RIG_H
#define EVENT_HANDLER_RIG_H

#include <cmath>
#include <string>
#include <vector>

#include "AttitudeEventHandler.h"
#include "PointingRig.h"

// The handler with its protected members reachable.
class OpenEventHandler : public orvo::EventHandler {
public:
    using orvo::EventHandler::defaultSurface;
    using orvo::EventHandler::environmentData;
    using orvo::EventHandler::environmentDataValid;
    using orvo::EventHandler::EventHandler;
    using orvo::EventHandler::eventAggregates;
    using orvo::EventHandler::eventConfigs;
    using orvo::EventHandler::eventDataList;
    using orvo::EventHandler::lastUpdateTime;
    using orvo::EventHandler::statesInitialised;
    using orvo::EventHandler::wmmObjectNames;
};

namespace eventtext {

// The object Mars, and a circular field of view 2 degrees wide.
const std::string MARS = "<object ref='MARS'/>";
const std::string CIRCLE = "<fovType>circular</fovType><diameter units='deg'>2</diameter>";

inline std::string definitions(const std::string& body)
{
    return "<eventDefinition>\n" + body + "</eventDefinition>\n";
}

inline std::string event(const std::string& name, const std::string& type, const std::string& children)
{
    return "<event name='" + name + "' type='" + type + "'>" + children + "</event>\n";
}

// A cartesian vector element from the three components written "x y z".
inline std::string vector(const std::string& element, const std::string& frame, const std::string& xyz)
{
    const std::string x = xyz.substr(0, xyz.find(' '));
    const std::string rest = xyz.substr(xyz.find(' ') + 1);
    const std::string y = rest.substr(0, rest.find(' '));
    const std::string z = rest.substr(rest.find(' ') + 1);
    return "<" + element + " frame='" + frame + "'><x>" + x + "</x><y>" + y + "</y><z>" + z + "</z></" + element + ">";
}

// A sphere of 11 km about the target body, in its own frame.
inline std::string phobosSurface(const std::string& element = "surface")
{
    return "<" + element + " frame='MARS_FIXED'><origin ref='PHOBOS'/><a units='m'>11000</a>"
           "<b units='m'>11000</b><c units='m'>11000</c>" +
           vector("axisA", "MARS_FIXED", "1 0 0") + vector("axisB", "MARS_FIXED", "0 1 0") +
           vector("axisC", "MARS_FIXED", "0 0 1") + "</" + element + ">";
}

} // namespace eventtext

struct EventHandlerRig : PointingRig {
    OpenEventHandler handler{registry()};
    // The text last read, kept alive as the handler's reader may point into it.
    std::string document;

    // Replaces the configuration by the definitions.
    bool read(const std::string& text)
    {
        document = text;
        return handler.initialiseEvents(document.c_str());
    }

    // Puts the object at rest at the position (metres, inertial).
    void place(int objectId, double x, double y, double z)
    {
        AnalyticEnvironment::Motion& motion = environment.motions[objectId];
        const double position[3] = {x, y, z};
        for (int i = 0; i < 3; i++) {
            motion.position[i] = position[i];
            motion.velocity[i] = 0.0;
        }
    }

    // The attitude turned about +Z by the angle in degrees, with the body rate (degrees per
    // second, none when null): a target along inertial +X lies at that azimuth in the
    // spacecraft's XY plane.
    static orvo::AttitudeValue turnedAttitude(double time, double angle, const double* rate = nullptr)
    {
        const double half = angle * M_PI / 360.0;
        const double q[4] = {0.0, 0.0, std::sin(half), std::cos(half)};
        return orvo::AttitudeValue(time, q, rate, nullptr);
    }

    // The index of the configured event of that name, -1 when there is none.
    int indexOf(const std::string& name) const
    {
        for (std::size_t i = 0; i < handler.eventConfigs.size(); i++) {
            if (handler.eventConfigs[i].name == name) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
};

#endif
