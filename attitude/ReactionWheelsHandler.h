#ifndef ORVO_REACTION_WHEELS_HANDLER_H
#define ORVO_REACTION_WHEELS_HANDLER_H

#include <cstdint>
#include <memory>
#include <string>

#include "AttitudeProfile.h"
#include "ConfigHandlerIF.h"
#include "MessageHandlerIF.h"
#include "MomMgtEngine.h"
#include "TimelineDefinitions.h"
#include "WmmCsvWriter.h"

namespace orvo {

class EnvironmentHandler;
class ModuleRegistryIF;

// Checks a pointing timeline against the reaction wheel constraints, one sample at a time.
// Per sample it feeds its wheel momentum engine (wheel momentum management, WMM) and marks
// wheel momenta and torques outside their ranges, derives each wheel's worst-case torque and
// excursion from the body rate and acceleration and marks those outside their ranges; on
// demand it turns the marks and the body rate and acceleration limits into violation breaks
// (start, detail, back-in-range and end messages) and answers whether a violation that the
// error mask selects is present. Limits are strict: a value equal to a limit is inside.
//
// Rates are in deg/s and accelerations in deg/s^2 in the body frame; quaternions from the
// timeline have the scalar last. The worst-case torque and excursion number the wheels by
// the rows of RW_SC2RW; the WMM checks by the positions of the engine's wheel list, each
// reported with its own wheel number and checked against that wheel's limits.
class ReactionWheelsHandler : public MessageHandlerIF, private ConfigHandlerIF {
public:
    // The check kinds whose violations count in the answer of getInError.
    typedef uint8_t ErrorMask_t;
    static constexpr ErrorMask_t WMM_MOMENTUM_MASK = 1;
    static constexpr ErrorMask_t WMM_TORQUE_MASK = 2;
    static constexpr ErrorMask_t RATE_MASK = 4;
    static constexpr ErrorMask_t ACCELERATION_MASK = 8;
    static constexpr ErrorMask_t TORQUE_EXCURSION_MASK = 16;
    static constexpr ErrorMask_t ALL_ERRORS_MASK = 255;

    static constexpr int NR_OF_WHEELS = 4;

    explicit ReactionWheelsHandler(const ModuleRegistryIF* registry);
    virtual ~ReactionWheelsHandler();

    ReactionWheelsHandler(const ReactionWheelsHandler&) = delete;
    ReactionWheelsHandler& operator=(const ReactionWheelsHandler&) = delete;

    // Reads the limits, the inertia and wheel axes and the WMM settings and configures the
    // engine. An undefined parameter is reported as Fatal and answers false, the values read
    // so far kept; three WMM wheels with dependent axes are refused and leave WMM off.
    bool configureConstraintChecks();
    // Takes the spacecraft and gravity-gradient target ids and the target's gravity constant.
    bool notifyEnvironmentInitialised(EnvironmentHandler* environmentHandler);
    // One sample; false when the positions for WMM cannot be had (nothing else then runs).
    bool update(double time, const double quaternion[4], const double bodyRate[3], const double bodyAcc[3],
                EnvironmentHandler* environmentHandler, bool wmm);
    // The sample's wheel data, in wheel order; the wheel momentum values are zero when no
    // wheel takes part in wheel momentum management.
    void updateAttitudeData(TimelineDefinitions::AttitudeData_s& attitudeData) const;
    // Runs every check on the sample, reporting breaks; inError is set on every violating
    // sample, the answer only for checks whose kind the error mask selects.
    bool getInError(double rateNorm, double accNorm, bool skip, bool report, TimelineDefinitions::CheckType_e checkType,
                    bool& inError);

    // The assembly momentum components (x, y, z) or the wheel momenta, in wheel order, that
    // the engine restarts from; entries not set keep their values.
    void setResetWheelMomentumValues(const WMMReset_s values[4], bool isAssembly);
    void resetMomemtumData();
    // Clears every break state.
    void resetConstraintFlags();
    // Clears the per-sample data.
    void cleanupUpdatedData();
    // Clears the limits and the per-sample data and break states; with resetEngine also the
    // engine's state. The engine's configuration, the error mask and the trace stay.
    void cleanup(bool resetEngine);
    bool setErrorMask(ErrorMask_t mask);
    bool resetErrorFilters();

    // Configures a wheel momentum engine from the WMM parameters with the wheel axes and the
    // inertia given; the reset-on-error choice is read when asked, else off. An undefined
    // parameter raises the getter's exception.
    static void configureWmmEngine(const ConfigHandlerIF& config, const double wheelRows[4][3],
                                   const double inertia[3][3], bool readResetOnError, MomMgtEngine& engine);

    // Starts a CSV trace of the WMM samples, closing any earlier one; false for an empty file
    // name or a file that cannot be opened (reported).
    bool initWmmCsvWriter(const std::string& fileName, int precision, const std::string& separator);
    void closeWmmCsvWriter();

    // prefix, the four values separated by ", ", suffix, as Debug.
    void reportDebugMsg(const std::string& prefix, const double values[4], const std::string& suffix) const;

private:
    // The texts and data of one per-wheel check.
    struct WheelCheck_s;

    bool readConfiguration();
    void computeSc2RwInertiaMatrix();
    bool updateWMMData(double time, const double quaternion[4], EnvironmentHandler* environmentHandler);
    void markWmmMomentum();
    void markWmmTorque();
    void updateTorqueData(const double bodyRate[3], const double bodyAcc[3]);
    void updateExcursionData(const double bodyRate[3]);

    bool getInWmmMomentumError(bool skip, bool report, TimelineDefinitions::CheckType_e checkType, bool& inError);
    bool getInWmmAssemblyMomentumError(bool skip, bool report, TimelineDefinitions::CheckType_e checkType,
                                       bool& inError);
    bool getInWmmTorqueError(bool skip, bool report, TimelineDefinitions::CheckType_e checkType, bool& inError);
    bool getInRateError(double rateNorm, bool skip, bool report, TimelineDefinitions::CheckType_e checkType,
                        bool& inError);
    bool getInAccelerationError(double accNorm, bool skip, bool report, TimelineDefinitions::CheckType_e checkType,
                                bool& inError);
    bool getInTorqueError(bool skip, bool report, TimelineDefinitions::CheckType_e checkType, bool& inError);
    bool getInExcursionError(bool skip, bool report, TimelineDefinitions::CheckType_e checkType, bool& inError);
    // The rate or acceleration check of the value against the limit (off when not above 0).
    bool getInLimitError(double value, double limit, const char* const texts[4],
                         ConfigDefinitions::ParameterID_e unitId, bool& breakActive, bool skip, bool report,
                         TimelineDefinitions::CheckType_e checkType, bool& inError);
    bool getInWheelError(const WheelCheck_s& check, bool skip, bool report, TimelineDefinitions::CheckType_e checkType,
                         bool& inError);
    void endWheelBreak(const WheelCheck_s& check, bool report);
    // Copies values of the engine's wheel positions to the indices of their wheels, zero
    // for wheels that take no part.
    template <typename T>
    void toWheelOrder(const T* positionValues, T* wheelValues) const;
    // The wheel number and the engine's limits of each WMM wheel position.
    void wmmWheelLimits(bool momentum, int numbers[4], double min[4], double max[4]) const;

    int spacecraftId;
    int targetObjectId;
    bool torqueChecks;
    bool excursionChecks;
    double maxScAngularMomentum;
    double scInertia[3][3];
    double sc2rw[NR_OF_WHEELS][3];
    double sc2rwInertia[NR_OF_WHEELS][3];
    MomMgtEngine engine;
    ErrorMask_t errorMask;
    double maxAngularVelocity;
    double maxAngularAcceleration;
    double rwTorqueMin[NR_OF_WHEELS];
    double rwTorqueMax[NR_OF_WHEELS];
    double rwExcursionMin[NR_OF_WHEELS];
    double rwExcursionMax[NR_OF_WHEELS];
    bool wmmMomentumOk;
    double wmmWheelMomentum[NR_OF_WHEELS];
    bool wmmMomentumError[NR_OF_WHEELS];
    bool wmmAssemblyMomentumError;
    bool wmmTorqueOk;
    double wmmWheelTorque[NR_OF_WHEELS];
    bool wmmTorqueError[NR_OF_WHEELS];
    bool rwTorqueOk;
    double rwTorque[NR_OF_WHEELS];
    bool rwTorqueError[NR_OF_WHEELS];
    bool rwTorqueBreak;
    bool rwTorqueWheelBreak[NR_OF_WHEELS];
    bool rwExcursionOk;
    bool rwExcursionBreak;
    bool rwExcursionWheelBreak[NR_OF_WHEELS];
    double rwExcursion[NR_OF_WHEELS];
    bool rwExcursionError[NR_OF_WHEELS];
    bool wmmMomentumBreak;
    bool wmmMomentumWheelBreak[NR_OF_WHEELS];
    bool wmmAssemblyMomentumBreak;
    bool wmmTorqueBreak;
    bool wmmTorqueWheelBreak[NR_OF_WHEELS];
    bool rateBreak;
    bool accelerationBreak;
    std::unique_ptr<WmmCsvWriter> wmmCsvWriter;
};

} // namespace orvo

#endif
