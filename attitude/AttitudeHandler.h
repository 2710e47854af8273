#ifndef ORVO_ATTITUDE_HANDLER_H
#define ORVO_ATTITUDE_HANDLER_H

#include <cstdint>
#include <memory>
#include <string>

#include "AttitudeDefinitions.h"
#include "AttitudeProfileList.h"
#include "BlockDefinition.h"
#include "ConfigHandlerIF.h"
#include "MessageHandlerIF.h"

namespace orvo {

class BlockHandler;
class EnvironmentHandler;
class HgaHandler;
class MgaHandler;
class ModuleRegistryIF;
class PointingBlock;
class ReactionWheelsHandler;
class SlewEstimator;

// The attitude of single timeline entries: turns an entry, with its neighbours, into the
// attitude profiles that cover it (internal slews, composite slots, flips, pointing), sizes
// the slew between two entries by searching its shortest feasible duration and adding the
// margins, and checks attitude profiles against the equipment constraints through its own
// reaction-wheel, high-gain and medium-gain antenna handlers. Times are seconds of the
// generator's time scale. Messages carry the prefix "AttitudeHandler"; every operation
// answers false after reporting, and no exception leaves the class.
class AttitudeHandler : public MessageHandlerIF, public ConfigHandlerIF {
public:
    // Which end of the gap between two entries stays fixed while a slew is sized.
    enum SlewPolicy_e : int32_t { SLEW_AT_PREVIOUS_END = 0, SLEW_AT_NEXT_START = 1 };

    explicit AttitudeHandler(const ModuleRegistryIF* registry);
    ~AttitudeHandler();
    AttitudeHandler(const AttitudeHandler&) = delete;
    AttitudeHandler& operator=(const AttitudeHandler&) = delete;

    // Settings and constraint checks.
    bool loadSettings();
    bool configureConstraintChecks();
    bool notifyEnvironmentInitialised();
    void cleanup();
    void resetConstraintFlags();
    bool initWmmCsvWriter(const std::string& fileName, int precision, const std::string& separator);
    void closeWmmCsvWriter();

    // Single profile entries.
    // Samples the entry's inertial attitude over its own span every profile time step.
    bool generateAttitudeProfile(const PointingBlock& entry, AttitudeProfile& profile);
    bool insertProfileData(AttitudeProfileList& list, double start, double end, bool isMaintenance,
                           AttitudeProfileList::ProfileSubType_e subType, BlockDefinition* definition,
                           AttitudeDefinitions::ProfileOption_e option, BlockDefinition::ReferenceTime_s* refTimes,
                           int compositeIndex);
    // A slew entry with an empty profile; the caller sets the bound given as 0.
    AttitudeProfileList::AttitudeProfileData_s getSlewProfileData(double start, double end) const;

    // The profiles that cover the current entry from its start to its end, without gaps.
    bool generateAttitude(const PointingBlock& current, const PointingBlock* before, const PointingBlock* after,
                          AttitudeDefinitions::ProfileOption_e option, AttitudeProfileList& list);

    // Profile checks and slew sizing.
    bool checkAttitudeBreaks(double t, AttitudeValue& value, AttitudeProfileList::ProfileType_e type,
                             bool& violated, bool updateWheelMomentum);
    bool checkAttitudeProfiles(AttitudeProfileList& list, bool& anyViolation, bool resetWheelMomentum,
                               bool updateWheelMomentum);
    bool checkAttitude(AttitudeProfileList& list, bool& anyViolation);
    bool checkSlew(AttitudeProfileList& list, bool& violated);
    bool computeSlewDuration(const PointingBlock& before, const PointingBlock& after, SlewPolicy_e policy,
                             bool sliding, double& slewStart, double& slewEnd);
    double getSlewDurationWithMargins(double duration) const;

private:
    class EntryLayout;
    class SlewSearch;

    // The number of steps that cover [start, end] at the step, so that the times
    // start + i * step (i below the count) stay before end; false when the count is not a
    // number or exceeds the largest sample count.
    static bool countSteps(double start, double end, double step, int& steps);
    static double stepTime(double start, double end, double step, int index, int steps);
    // Reports the sampling Error of countSteps.
    bool refuseSampling() const;
    void readSettings();
    void readCheckSettings();
    // Runs the reader; a parameter it cannot read is reported as Fatal and answers false.
    bool readParameters(void (AttitudeHandler::*reader)());
    // Reports the parameter's Error and answers true when the value is not positive.
    bool refuseNonPositive(double value, const char* parameterName) const;
    BlockDefinition* resolveEntry(const PointingBlock& entry) const;
    // The environment handler and the slew estimator were registered before this handler.
    bool checkPeers() const;

    EnvironmentHandler* m_environmentHandler;
    bool m_environmentInitialised = false;
    BlockHandler* m_blockHandler;
    SlewEstimator* m_slewEstimator;
    std::unique_ptr<ReactionWheelsHandler> m_reactionWheelsHandler;
    std::unique_ptr<HgaHandler> m_hgaHandler;
    std::unique_ptr<MgaHandler> m_mgaHandler;

    double m_durationMin = 0.0;
    double m_flipMargin = 0.0;
    double m_profileTimeStep = 0.0;
    double m_slewDurationMin = 0.0;
    double m_slewDurationMax = 0.0;
    double m_slewAccuracy = 0.0;
    double m_slewMarginPercent = 0.0;
    double m_slewMarginDelta = 0.0;
    double m_checkTimeStep = 0.0;
    bool m_skipSlewBlocks = false;
    bool m_skipMaintBlocks = false;
    bool m_quietChecks = false;
    bool m_stopAtFirstViolation = false;
};

} // namespace orvo

#endif
