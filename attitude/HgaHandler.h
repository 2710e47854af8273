#ifndef ORVO_HGA_HANDLER_H
#define ORVO_HGA_HANDLER_H

#include <cstdint>
#include <memory>

#include "AntennaUtils.h"
#include "ConfigHandlerIF.h"
#include "IAntennaHandler.h"
#include "MessageHandlerIF.h"

namespace orvo {

class ModuleRegistryIF;

// Checks, one attitude sample at a time, whether the high-gain antenna can keep pointing at
// the Earth. From the Earth direction in the antenna frame it derives the two (elevation,
// azimuth) solutions that reach it, chooses one, and checks the allowed ranges (bounds
// included), the shading and plume-impingement envelopes (a solution passes a mask when it
// lies inside its polygon), the elevation and azimuth rates and accelerations, and whether
// the antenna must be repositioned to keep tracking. Violations are reported as Warning
// breaks without a prefix.
class HgaHandler : public IAntennaHandler, private MessageHandlerIF, private ConfigHandlerIF {
public:
    explicit HgaHandler(const ModuleRegistryIF* registry);
    ~HgaHandler() override;

    HgaHandler(const HgaHandler&) = delete;
    HgaHandler& operator=(const HgaHandler&) = delete;

    bool configureConstraintChecks() override;
    // Clears the violation states and restores the repositioning state.
    void resetConstraintFlags() override;
    bool notifyEnvironmentInitialised(EnvironmentHandler* environment) override;
    // False only when the Earth direction or the entry definition's HGA request cannot be had.
    bool update(double t, const double* quaternion, const double* bodyRate, const double* bodyAccel,
                EnvironmentHandler* environment, bool checkPath, PointingBlock* block,
                BlockDefinition* definition) override;
    void updateAttitudeData(TimelineDefinitions::AttitudeData_s& data) override;
    // Releases the masks and clears the limits, the enabling flags and the sample's data.
    void cleanup() override;
    void cleanupUpdatedData() override;
    // Range, shade, plume, rates and accelerations, and with fullCheck repositioning.
    bool getInError(bool skip, bool report, TimelineDefinitions::CheckType_e checkType, bool& inError,
                    bool fullCheck) override;

private:
    // One antenna pointing that reaches the Earth.
    struct Solution_s {
        double elevation;
        double azimuth;
        bool inRange;
        bool passesShade;
        bool passesPlume;
    };

    // An envelope of (azimuth, elevation) vertices.
    struct Mask_s {
        int32_t size = 0;
        std::unique_ptr<double[][2]> vertices;
    };

    void readConfiguration();
    void readMask(ConfigDefinitions::ParameterID_e id, const char* name, Mask_s& mask) const;
    // True when the mask has no vertex.
    static bool insideMask(const Mask_s& mask, const Solution_s& solution);
    void evaluateSolution(Solution_s& solution) const;
    static bool passes(const Solution_s& solution);
    void chooseSolution(const Solution_s& first, const Solution_s& second);
    static double clamp(double value, double min, double max);
    // False when the entry definition's HGA request cannot be read.
    bool updateRepositioning(double t, bool firstPasses, bool secondPasses, PointingBlock* block,
                             BlockDefinition* definition);
    void scheduleRepositioning(double endTime);

    bool getOutOfAllowedRangeError(bool skip, bool report, TimelineDefinitions::CheckType_e checkType, bool& inError);
    bool getInShadeError(bool skip, bool report, TimelineDefinitions::CheckType_e checkType, bool& inError);
    bool getInPlumeError(bool skip, bool report, TimelineDefinitions::CheckType_e checkType, bool& inError);
    bool getInRatesError(bool skip, bool report, TimelineDefinitions::CheckType_e checkType, bool& inError);
    bool getInAccelError(bool skip, bool report, TimelineDefinitions::CheckType_e checkType, bool& inError);
    bool getInPathError(bool skip, bool report, bool& inError);
    std::string currentPositionText() const;

    int32_t spacecraftObjectId = -1;
    int32_t earthObjectId = -1;
    AntennaUtils::AntennaLimits_s limits;
    Mask_s shadeMask;
    Mask_s plumeMask;
    double reposDuration = 0.0;
    double reposDurationMin = 0.0;
    double hgaToSc[3][3] = {{0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}};
    bool reposCheckEnabled = false;
    bool checksEnabled = false;
    bool hgaToScDefined = false;
    bool outOfRangeActive = false;
    bool inShadeActive = false;
    bool inPlumeActive = false;
    bool ratesActive = false;
    bool accelActive = false;
    bool pathActive = false;
    bool solution1Tracking = true;
    bool solution2Tracking = true;
    bool reposPending = false;
    double reposEndTime = 0.0;
    double elevation = 0.0;
    double azimuth = 0.0;
    double elevationRate = 0.0;
    double azimuthRate = 0.0;
    double elevationAccel = 0.0;
    double azimuthAccel = 0.0;
    double clampedElevation = 0.0;
    double clampedAzimuth = 0.0;
    bool outOfRange = false;
    bool inShade = false;
    bool inPlume = false;
    bool ratesOk = true;
    bool accelOk = true;
    bool pathOk = true;
};

} // namespace orvo

#endif
