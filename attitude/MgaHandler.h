#ifndef ORVO_MGA_HANDLER_H
#define ORVO_MGA_HANDLER_H

#include <cstdint>
#include <string>

#include "AntennaUtils.h"
#include "ConfigHandlerIF.h"
#include "IAntennaHandler.h"
#include "MessageHandlerIF.h"

namespace orvo {

class ModuleRegistryIF;

// Checks, one attitude sample at a time, the medium-gain antenna's pointing at the Earth. The
// pointing is a boom rotation about Z of the antenna frame and a dish orientation about X of
// the frame so rotated. For two dish mountings ("-Y AXIS", dish offset 90 degrees, and
// "+Y AXIS", 270 degrees) the handler computes the boom rotation that brings the Earth into
// the rotated frame's Y-Z plane, and a "COMBINED" case uses whichever the boom range allows.
// Each case gets its dish orientation, look-at vector with azimuth and elevation in
// spacecraft axes, Earth angle, rates and accelerations, checked against the limits. All
// three cases report their breaks (Warnings without a prefix); only the COMBINED case marks
// the sample in error and counts in the answer of getInError.
class MgaHandler : public IAntennaHandler, private MessageHandlerIF, private ConfigHandlerIF {
public:
    enum MgaPointingCase_e : int32_t {
        COMBINED = 0,
        MINUS_Y_AXIS = 1,
        PLUS_Y_AXIS = 2,
    };

    static constexpr int NR_OF_CASES = 3;
    // The tolerance of the near-zero and near-limit tests.
    static constexpr double EPSILON = 1e-7;

    // One case's pointing at the sample and its violation states.
    struct MgaStatusData_s {
        double boomRotation;
        // In [0, 360).
        double dishOrientation;
        double elevation;
        double azimuth;
        double elevationRate;
        double azimuthRate;
        double elevationAccel;
        double azimuthAccel;
        // Between the Earth direction and the look-at vector.
        double earthAngle;
        bool outOfRange;
        bool outOfFov;
        bool ratesOk;
        bool accelOk;
        // Unit, in spacecraft axes.
        double lookAt[3];
        bool outOfRangeActive;
        bool outOfFovActive;
        bool ratesActive;
        bool accelActive;
    };

    explicit MgaHandler(const ModuleRegistryIF* registry);
    ~MgaHandler() override;

    MgaHandler(const MgaHandler&) = delete;
    MgaHandler& operator=(const MgaHandler&) = delete;

    bool configureConstraintChecks() override;
    void resetConstraintFlags() override;
    bool notifyEnvironmentInitialised(EnvironmentHandler* environment) override;
    // checkPath, the entry and its definition are not used. False only when the Earth
    // direction cannot be had.
    bool update(double t, const double* quaternion, const double* bodyRate, const double* bodyAccel,
                EnvironmentHandler* environment, bool checkPath, PointingBlock* block,
                BlockDefinition* definition) override;
    // The three cases' pointing, when checks are enabled.
    void updateAttitudeData(TimelineDefinitions::AttitudeData_s& data) override;
    // Clears the limits and the sample's data.
    void cleanup() override;
    void cleanupUpdatedData() override;
    // Range, field of view (with fullCheck), rates and accelerations of every case.
    bool getInError(bool skip, bool report, TimelineDefinitions::CheckType_e checkType, bool& inError,
                    bool fullCheck) override;

    // "COMBINED", "-Y AXIS", "+Y AXIS", else "UNKNOWN".
    static std::string getPointingCaseToStr(int32_t pointingCase);
    // fmod(angle + offset, 360) in (-360, 180].
    static double getBoomRotation(double angle, double offset);
    // The dish orientation that brings the vector's Y-Z part onto the dish, in [0, 360).
    static double getDishOrientation(const double vector[3]);
    static void updateAzimuthAndElevation(const double vector[3], double& azimuth, double& elevation);

private:
    void readConfiguration();
    void computePointingCase(double boomRotation, double dishOffset, const double* bodyRate, const double* bodyAccel,
                             const double earthDirection[3], MgaStatusData_s& status) const;
    void updateLookAtVector(double boomRotation, double dishOffset, double dishOrientation, double lookAt[3],
                            double localLookAt[3]) const;
    // The rotation and dish offset of the COMBINED case.
    void combinedCase(double rotation90, double rotation270, double& rotation, double& offset) const;

    bool getOutOfAllowedRangeError(int32_t pointingCase, bool skip, bool report,
                                   TimelineDefinitions::CheckType_e checkType, bool& inError);
    bool getOutOfFovError(int32_t pointingCase, bool skip, bool report, TimelineDefinitions::CheckType_e checkType,
                          bool& inError);
    bool getInRatesError(int32_t pointingCase, bool skip, bool report, TimelineDefinitions::CheckType_e checkType,
                         bool& inError);
    bool getInAccelError(int32_t pointingCase, bool skip, bool report, TimelineDefinitions::CheckType_e checkType,
                         bool& inError);

    int32_t spacecraftObjectId = -1;
    int32_t earthObjectId = -1;
    AntennaUtils::AntennaLimits_s limits;
    double fovHalfAngle = 0.0;
    double mgaToSc[3][3] = {{0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}};
    bool checksEnabled = false;
    bool mgaToScDefined = false;
    MgaStatusData_s status[NR_OF_CASES];
};

} // namespace orvo

#endif
