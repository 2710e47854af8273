#ifndef ORVO_I_ANTENNA_HANDLER_H
#define ORVO_I_ANTENNA_HANDLER_H

#include "TimelineDefinitions.h"

namespace orvo {

class BlockDefinition;
class EnvironmentHandler;
class PointingBlock;

// What the owners of an antenna constraint handler call, in this slot order. Per sample:
// update, then updateAttitudeData, then (when checks are asked) getInError. Times are seconds
// of the generator's time scale, quaternions have the scalar last, rates are in deg/s and
// accelerations in deg/s^2 in the spacecraft axes.
class IAntennaHandler {
public:
    // Reads the antenna's parameters; false (reported) when one is undefined.
    virtual bool configureConstraintChecks() = 0;
    // Clears the violation states kept between samples.
    virtual void resetConstraintFlags() = 0;
    // Takes the Earth and spacecraft objects of the environment.
    virtual bool notifyEnvironmentInitialised(EnvironmentHandler* environment) = 0;
    // Computes the sample's antenna pointing and findings. checkPath asks for the
    // repositioning logic, for which the entry and its definition may be given.
    virtual bool update(double t, const double* quaternion, const double* bodyRate, const double* bodyAccel,
                        EnvironmentHandler* environment, bool checkPath, PointingBlock* block,
                        BlockDefinition* definition) = 0;
    virtual void updateAttitudeData(TimelineDefinitions::AttitudeData_s& data) = 0;
    virtual void cleanup() = 0;
    // Clears the findings of the sample.
    virtual void cleanupUpdatedData() = 0;
    // Runs the checks on the sample's findings, reporting when their violations start and
    // end; inError is set (never cleared) on a violation. fullCheck adds the optional check.
    virtual bool getInError(bool skip, bool report, TimelineDefinitions::CheckType_e checkType, bool& inError,
                            bool fullCheck) = 0;

    virtual ~IAntennaHandler() = default;
};

} // namespace orvo

#endif
