#ifndef ORVO_SLEW_ESTIMATOR_H
#define ORVO_SLEW_ESTIMATOR_H

#include <cstdint>
#include <vector>

#include "AttitudeProfile.h"
#include "BlockReference.h"
#include "ConfigHandlerIF.h"
#include "MessageHandlerIF.h"

namespace orvo {

class BlockHandler;
class EnvironmentHandler;
class ModuleRegistryIF;
class PointingBlock;

// Estimates the slew between two timeline entries: from the attitude and rate at the end of
// the earlier entry to those at the start of the later one, along the configured slew path,
// as a polynomial attitude profile. Every parameter is read when it is used. The fit works on
// conjugated quaternions (scalar last) with times in units of 43200 s. Also holds the nadir
// slew entry points, whose attitude follows a frame co-rotating over the central body.
// Messages carry the prefix "SlewEstimator".
class SlewEstimator : public MessageHandlerIF, public ConfigHandlerIF {
public:
    // The side of the finite difference of the reference attitude's rate.
    enum DerivativeType_e : int32_t { DT_BACKWARD = 0, DT_FORWARD = 1 };

    // The two directions of a nadir slew about the local vertical: the short and the long way.
    enum direction_e { DIRECTION_SHORT = 0, DIRECTION_LONG = 1 };

    explicit SlewEstimator(const ModuleRegistryIF* registry);

    // The profile is emptied first and stays empty on failure. The slew kind is not consulted.
    bool estimateSlew(const PointingBlock& before, const PointingBlock& after, AttitudeProfile& profile,
                      BlockReference::SlewType_e slewType);
    // The conjugated attitude of the entry at t and its derivative per 43200 s, taken on the
    // given side of t; (0, 0, 0, 1) and zeros when the entry cannot be resolved.
    bool computeReferenceAttitude(double t, const PointingBlock& entry, DerivativeType_e side, double q[4],
                                  double qd[4]);
    // The unit direction from the spacecraft to the Sun at t.
    bool computeReferenceSunDir(double t, double s[3]);
    bool computeSlewFD(double duration, const double q0[4], const double qd0[4], const double q1[4],
                       const double qd1[4], const double sunDir[3], AttitudeProfile::AttitudePolyCoef_s& coef);

    // Nadir slews. States of the central body relative to the spacecraft are 9 doubles:
    // position, velocity, acceleration.
    bool computeNadirSlewFD(double duration, const double q0[4], const double qd0[4], const double q1[4],
                            const double qd1[4], const double rotationRate[3], const double startState[9],
                            const double endState[9], direction_e direction,
                            AttitudeProfile::AttitudePolyCoef_s& coef);
    // Samples a nadir slew fit every step from start to end; a record of neither 1 nor 3
    // segments is refused.
    bool computeNadirSlewProfile(double startTime, double endTime, double timeStep, const double rotationRate[3],
                                 const AttitudeProfile::AttitudePolyCoef_s& coef,
                                 std::vector<AttitudeProfile::AttitudeSample_s>& samples);
    bool getSpacecraftState(double t, double state[6]);
    bool computeCentralBodyState(double t, double state[9]);

private:
    // The fit's unit of time, in seconds.
    static constexpr double FIT_TIME_UNIT = 43200.0;

    // Reports the reason of a failed fit after its Error.
    void reportFitFailure(int errorCode, int nrOfSegments) const;
    // The duration text "Invalid slew duration T [unit] <bound text> B [unit]".
    std::string durationLimitText(double duration, const char* boundText, double bound,
                                  ConfigDefinitions::ParameterID_e boundId) const;

    EnvironmentHandler* m_environmentHandler;
    BlockHandler* m_blockHandler;
};

} // namespace orvo

#endif
