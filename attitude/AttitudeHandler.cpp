/*
 * Turns pointing blocks into sampled attitude profiles for a profile list, and sets up the
 * reaction wheel, HGA and MGA handlers for constraint checks. loadSettings has to succeed before
 * profiles are generated, since it supplies the sampling step; configureConstraintChecks does the
 * same for the check step and then configures the three handlers. insertProfileData creates a list
 * entry and, when attitudes are wanted, has generateAttitudeProfile resolve the block and sample
 * it at times given by countSteps and stepTime. Most failures are reported and passed back as
 * false.
 */
#include "AttitudeHandler.h"

#include <climits>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "BlockHandler.h"
#include "EnvironmentHandler.h"
#include "HgaHandler.h"
#include "MathUtils.h"
#include "MgaHandler.h"
#include "ModuleRegistryIF.h"
#include "PointingBlock.h"
#include "ReactionWheelsHandler.h"

namespace orvo {

// The registry must not be null, as it is used at once. The three handlers created here are owned
// by this object and must exist before the body runs, because cleanup calls them.
AttitudeHandler::AttitudeHandler(const ModuleRegistryIF* registry)
    : MessageHandlerIF(registry),
      ConfigHandlerIF(registry),
      m_environmentHandler(registry->getEnvironmentHandler()),
      m_blockHandler(registry->getBlockHandler()),
      m_slewEstimator(registry->getSlewEstimator()),
      m_reactionWheelsHandler(std::make_unique<ReactionWheelsHandler>(registry)),
      m_hgaHandler(std::make_unique<HgaHandler>(registry)),
      m_mgaHandler(std::make_unique<MgaHandler>(registry))
{
    setMessagePrefix("AttitudeHandler");
    cleanup();
}

// The owned handlers are still alive while the destructor body runs, so cleanup can use them.
AttitudeHandler::~AttitudeHandler() { cleanup(); }

bool AttitudeHandler::readParameters(void (AttitudeHandler::*reader)())
{
    // A std::runtime_error thrown by the reader becomes a fatal report and a false result; other
    // exceptions pass through. Settings assigned before the throw keep their new values.
    try {
        (this->*reader)();
    } catch (const std::runtime_error& error) {
        reportFatal(error.what(), 0.0);
        return false;
    }
    return true;
}

bool AttitudeHandler::refuseNonPositive(double value, const char* parameterName) const
{
    // Returns true when the value is refused. NaN is refused as well, because it is not greater
    // than 0.
    if (value > 0.0) {
        return false;
    }
    reportError(std::string("Wrong parameter ") + parameterName + ", value must be greater than 0", 0.0);
    return true;
}

bool AttitudeHandler::loadSettings()
{
    if (!readParameters(&AttitudeHandler::readSettings)) {
        return false;
    }
    // Without a positive step the number of samples of a profile is not defined.
    return !refuseNonPositive(m_profileTimeStep, "AG_PROFILETIMESTEP");
}

void AttitudeHandler::readSettings()
{
    m_durationMin = getParameterDoubleValue(ConfigDefinitions::PID_AG_DURATIONMIN, "AG_DURATIONMIN");
    m_flipMargin = getParameterDoubleValue(ConfigDefinitions::PID_AC_FLIPMARGIN, "AC_FLIPMARGIN");
    m_profileTimeStep = getParameterDoubleValue(ConfigDefinitions::PID_AG_PROFILETIMESTEP, "AG_PROFILETIMESTEP");
    m_slewDurationMin = getParameterDoubleValue(ConfigDefinitions::PID_SE_DURATIONMIN, "SE_DURATIONMIN");
    m_slewDurationMax = getParameterDoubleValue(ConfigDefinitions::PID_SE_DURATIONMAX, "SE_DURATIONMAX");
    m_slewAccuracy = getParameterDoubleValue(ConfigDefinitions::PID_SE_ACCURACY, "SE_ACCURACY");
    m_slewMarginPercent = getParameterDoubleValue(ConfigDefinitions::PID_SE_MARGINPERCENT, "SE_MARGINPERCENT");
    m_slewMarginDelta = getParameterDoubleValue(ConfigDefinitions::PID_SE_MARGINDELTA, "SE_MARGINDELTA");
}

bool AttitudeHandler::configureConstraintChecks()
{
    if (!readParameters(&AttitudeHandler::readCheckSettings)) {
        return false;
    }
    // Without a positive step the number of checked times is not defined.
    if (refuseNonPositive(m_checkTimeStep, "AC_CHECKTIMESTEP")) {
        return false;
    }
    // The handlers are configured in turn, and the first failure stops the rest.
    if (!m_reactionWheelsHandler->configureConstraintChecks() || !m_hgaHandler->configureConstraintChecks() ||
        !m_mgaHandler->configureConstraintChecks()) {
        return false;
    }
    // The environment may have been announced before this configuration, so the news is passed on
    // again to the handlers just configured.
    if (m_environmentInitialised) {
        notifyEnvironmentInitialised();
    }
    return true;
}

void AttitudeHandler::readCheckSettings()
{
    m_checkTimeStep = getParameterDoubleValue(ConfigDefinitions::PID_AC_CHECKTIMESTEP, "AC_CHECKTIMESTEP");
    m_skipSlewBlocks = getParameterBoolValue(ConfigDefinitions::PID_AC_SKIPSLEWBLOCKS, "AC_SKIPSLEWBLOCKS");
    m_skipMaintBlocks = getParameterBoolValue(ConfigDefinitions::PID_AC_SKIPMAINTBLOCKS, "AC_SKIPMAINTBLOCKS");
}

bool AttitudeHandler::notifyEnvironmentInitialised()
{
    // The flag is set before the handlers are told, so it stays set even if one of them fails; a
    // failure also keeps the later ones from being told.
    m_environmentInitialised = true;
    return m_reactionWheelsHandler->notifyEnvironmentInitialised(m_environmentHandler) &&
           m_hgaHandler->notifyEnvironmentInitialised(m_environmentHandler) &&
           m_mgaHandler->notifyEnvironmentInitialised(m_environmentHandler);
}

void AttitudeHandler::cleanup()
{
    // The check step goes back to 0, so configureConstraintChecks has to run again before further
    // checks. The settings read by readSettings and the environment flag are kept.
    m_checkTimeStep = 0.0;
    m_skipSlewBlocks = false;
    m_skipMaintBlocks = false;
    m_quietChecks = false;
    m_stopAtFirstViolation = false;
    m_reactionWheelsHandler->cleanup(false);
    m_hgaHandler->cleanup();
    m_mgaHandler->cleanup();
    resetConstraintFlags();
}

void AttitudeHandler::resetConstraintFlags()
{
    m_reactionWheelsHandler->resetConstraintFlags();
    m_hgaHandler->resetConstraintFlags();
    m_mgaHandler->resetConstraintFlags();
}

bool AttitudeHandler::initWmmCsvWriter(const std::string& fileName, int precision, const std::string& separator)
{
    // An empty name returns false without a report and leaves the writer alone.
    if (fileName.empty()) {
        return false;
    }
    return m_reactionWheelsHandler->initWmmCsvWriter(fileName, precision, separator);
}

void AttitudeHandler::closeWmmCsvWriter() { m_reactionWheelsHandler->closeWmmCsvWriter(); }

bool AttitudeHandler::countSteps(double start, double end, double step, int& steps)
{
    // Rounding up leaves a shorter last step: from 0 to 100 with a step of 30 the count is 4,
    // giving the times 0, 30, 60, 90 and 100. Equal start and end give 0 steps and thus a single
    // sample.
    const double count = std::ceil((end - start) / step);
    // One sample more than the steps must still be counted by an int.
    if (!(count >= 0.0 && count < static_cast<double>(INT_MAX))) {
        return false;
    }
    steps = static_cast<int>(count);
    // Rounding may put the last whole step at or past the end; the end closes the series.
    while (steps > 1 && start + (steps - 1) * step >= end) {
        steps--;
    }
    return true;
}

double AttitudeHandler::stepTime(double start, double end, double step, int index, int steps)
{
    // Multiplying by the index keeps rounding errors from piling up as repeated addition would,
    // and the last index gives exactly the end.
    return index < steps ? start + index * step : end;
}

bool AttitudeHandler::refuseSampling() const
{
    // The false result lets a caller report and return in one statement.
    reportError("Invalid attitude sampling time", 0.0);
    return false;
}

bool AttitudeHandler::checkPeers() const
{
    if (m_environmentHandler == nullptr || m_slewEstimator == nullptr) {
        reportError("Environment handler or slew estimator not registered", 0.0);
        return false;
    }
    return true;
}

BlockDefinition* AttitudeHandler::resolveEntry(const PointingBlock& entry) const
{
    BlockDefinition* definition = nullptr;
    // A missing block handler and a block that cannot be resolved both give null, so callers need
    // only one test.
    if (m_blockHandler == nullptr || !m_blockHandler->resolvePointingBlock(entry, definition)) {
        return nullptr;
    }
    return definition;
}

bool AttitudeHandler::generateAttitudeProfile(const PointingBlock& entry, AttitudeProfile& profile)
{
    BlockDefinition* definition = resolveEntry(entry);
    if (definition == nullptr) {
        reportInfo("Retriving block definition from pointing block", 0.0);
        return false;
    }
    BlockDefinition::TimeTrange_s range;
    BlockDefinition::ReferenceTime_s refTimes;
    entry.getTimeRange(&range, &refTimes);
    int steps = 0;
    if (!countSteps(range.startTime, range.endTime, m_profileTimeStep, steps)) {
        return refuseSampling();
    }
    // countSteps keeps the count below INT_MAX, so neither the extra end sample nor the steps + 1
    // passed on below can overflow.
    std::vector<AttitudeProfile::AttitudeSample_s> samples(static_cast<size_t>(steps) + 1);
    for (int i = 0; i <= steps; i++) {
        AttitudeProfile::AttitudeSample_s& sample = samples[i];
        sample.time = stepTime(range.startTime, range.endTime, m_profileTimeStep, i, steps);
        if (!definition->getAttitudeInert(sample.time, sample.quaternion, refTimes, range)) {
            return false;
        }
        if (i > 0) {
            // Smoothing works on the previous and the current quaternion, so the samples must be
            // filled in time order; the first has no predecessor.
            MathUtils::smoothQuat(samples[i - 1].quaternion, sample.quaternion);
        }
    }
    // The profile is written only after each sample has succeeded, so a failed attitude leaves it
    // unchanged.
    profile.setAttitudeProfile(range.startTime, range.endTime, steps + 1, samples.data());
    if (definition->hasResetWheelMomentumValues()) {
        profile.setResetWheelMomentumValues(definition->getResetWheelMomentumValues(),
                                            definition->getResetRwAccMomIsAssMomentum(), range.startTime,
                                            range.endTime);
    }
    return true;
}

bool AttitudeHandler::insertProfileData(AttitudeProfileList& list, double start, double end, bool isMaintenance,
                                        AttitudeProfileList::ProfileSubType_e subType, BlockDefinition* definition,
                                        AttitudeDefinitions::ProfileOption_e option,
                                        BlockDefinition::ReferenceTime_s* refTimes, int compositeIndex)
{
    AttitudeProfileList::AttitudeProfileData_s data =
        AttitudeProfileList::createProfileData(start, end, isMaintenance, subType);
    // Zero or a negative index keeps the value that createProfileData set.
    if (compositeIndex > 0) {
        data.compositeIndex = compositeIndex;
    }
    // With other options the entry is appended without attitudes being generated.
    if (option == AttitudeDefinitions::PO_ALL_ATTITUDE) {
        const PointingBlock entry(definition, start, end, refTimes);
        if (!generateAttitudeProfile(entry, data.profile)) {
            return false;
        }
    }
    // Appending comes last, so a failed generation adds nothing to the list.
    list.append(data);
    return true;
}

AttitudeProfileList::AttitudeProfileData_s AttitudeHandler::getSlewProfileData(double start, double end) const
{
    AttitudeProfileList::AttitudeProfileData_s data =
        AttitudeProfileList::createProfileData(start, end, false, AttitudeProfileList::SLEW_ESTIMATE);
    // The entry describes only the slew's time span: no attitude is computed, and adding it to a
    // list is left to the caller.
    data.profileType = AttitudeProfileList::SLEW;
    return data;
}

} // namespace orvo
