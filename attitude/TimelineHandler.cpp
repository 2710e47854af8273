/*
 * Manages the life of a timeline handler: it reads the settings and passes the environment on to
 * the wheel and antenna handlers it owns, clears state, and decides whether a timeline may be
 * used. Settings are read through one shared wrapper that turns a thrown error into a Fatal
 * message and a false result. The reset methods are the pieces from which cleanup is built, and
 * cleanup also runs at construction and destruction. Because cleanup zeroes the settling times and
 * skip flags, constraint configuration has to run again after it before those settings have
 * effect.
 */
#include "TimelineHandler.h"

#include <stdexcept>

#include "EnvironmentHandler.h"
#include "HgaHandler.h"
#include "MgaHandler.h"
#include "ModuleRegistryIF.h"
#include "ProgressHandlerIF.h"

namespace orvo {

using ConfigDefinitions::ParameterID_e;

namespace {

const double DEGREES_TO_RADIANS = 0.017453292519943295;

} // namespace

// The registry is dereferenced in the initialiser list, so it must not be null. The three
// equipment handlers are created here because the cleanup call in the body already uses them.
TimelineHandler::TimelineHandler(const ModuleRegistryIF* registry)
    : ConfigHandlerIF(registry),
      m_messages(registry),
      m_moduleRegistry(registry),
      m_environmentHandler(registry->getEnvironmentHandler()),
      m_blockHandler(registry->getBlockHandler()),
      m_slewEstimator(registry->getSlewEstimator()),
      m_attitudeHandler(registry->getAttitudeHandler()),
      m_rwHandler(std::make_unique<ReactionWheelsHandler>(registry)),
      m_hgaHandler(std::make_unique<HgaHandler>(registry)),
      m_mgaHandler(std::make_unique<MgaHandler>(registry))
{
    m_messages.setMessagePrefix("TimelineHandler");
    cleanup(false, false);
    // Set after cleanup, because cleanup also resets the header metadata.
    m_header.icdVersion = "1.6";
}

// The equipment handlers still exist while the destructor body runs, so cleanup can call them
// here.
TimelineHandler::~TimelineHandler() { cleanup(false, false); }

bool TimelineHandler::loadSettings()
{
    if (!readParameters(&TimelineHandler::readTimelineSettings)) {
        return false;
    }
    m_settingsLoaded = true;
    return true;
}

// Takes the reader as a member pointer so that both groups of settings share one failure path.
// Only std::runtime_error is caught; another exception type passes through to the caller. Fields
// that the reader assigned before it threw keep their new values.
bool TimelineHandler::readParameters(void (TimelineHandler::*reader)())
{
    try {
        (this->*reader)();
    } catch (const std::runtime_error& error) {
        m_messages.reportFatal(error.what(), 0.0);
        return false;
    }
    return true;
}

void TimelineHandler::readTimelineSettings()
{
    TimelineSettings_s& s = m_settings;
    s.blockDurationMin = getParameterDoubleValue(ConfigDefinitions::PID_AG_DURATIONMIN, "AG_DURATIONMIN");
    s.slewDurationMin = getParameterDoubleValue(ConfigDefinitions::PID_SE_DURATIONMIN, "SE_DURATIONMIN");
    s.gapDurationMin = getParameterDoubleValue(ConfigDefinitions::PID_AG_GAPDURATIONMIN, "AG_GAPDURATIONMIN");
    s.pointingDurationMin =
        getParameterDoubleValue(ConfigDefinitions::PID_AC_POINTINGDURATIONMIN, "AC_POINTINGDURATIONMIN");
    s.acSlewDurationMin = getParameterDoubleValue(ConfigDefinitions::PID_AC_SLEWDURATIONMIN, "AC_SLEWDURATIONMIN");
    s.gsepSlewDurationMin =
        getParameterDoubleValue(ConfigDefinitions::PID_AC_GSEPSLEWDURATIONMIN, "AC_GSEPSLEWDURATIONMIN");
    s.compositeDurationMin =
        getParameterDoubleValue(ConfigDefinitions::PID_AC_COMPOSITEDURATIONMIN, "AC_COMPOSITEDURATIONMIN");
    s.compositeTimeBefore =
        getParameterDoubleValue(ConfigDefinitions::PID_AC_COMPOSITETIMEBEFORE, "AC_COMPOSITETIMEBEFORE");
    s.compositeTimeAfter = getParameterDoubleValue(ConfigDefinitions::PID_AC_COMPOSITETIMEAFTER, "AC_COMPOSITETIMEAFTER");
    s.fillGapsStartAndEnd =
        getParameterBoolValue(ConfigDefinitions::PID_AG_FILLGAPSSTARTANDEND, "AG_FILLGAPSSTARTANDEND");
    s.mergeBlocksWithDefaultBlock =
        getParameterBoolValue(ConfigDefinitions::PID_AG_MERGEBLOCKSWITHDEFAULTBLOCK, "AG_MERGEBLOCKSWITHDEFAULTBLOCK");
    s.wolDuration = getParameterDoubleValue(ConfigDefinitions::PID_AC_WOLDURATION, "AC_WOLDURATION");
    // A duration of zero or less only gives a warning; the value is kept and loading still
    // succeeds.
    if (s.wolDuration <= 0.0) {
        m_messages.reportWarning("Wrong parameter AC_WOLDURATION, value must be greater than 0", 0.0);
    }
    s.flipDuration = getParameterDoubleValue(ConfigDefinitions::PID_AC_FLIPDURATION, "AC_FLIPDURATION");
    if (s.flipDuration <= 0.0) {
        m_messages.reportWarning("Wrong parameter AC_FLIPDURATION, value must be greater than 0", 0.0);
    }
}

bool TimelineHandler::configureConstraintChecks()
{
    if (!readParameters(&TimelineHandler::readConstraintSettings)) {
        return false;
    }
    // The chain stops at the first handler that refuses, so the handlers after it are not
    // configured in that call.
    if (!m_rwHandler->configureConstraintChecks() || !m_hgaHandler->configureConstraintChecks() ||
        !m_mgaHandler->configureConstraintChecks()) {
        return false;
    }
    // Covers the case where the environment was ready before the configuration: the handlers are
    // notified again after being configured. The result is not used, so a failed lookup does not
    // fail the configuration.
    if (m_environmentInitialised) {
        notifyEnvironmentInitialised();
    }
    return true;
}

void TimelineHandler::readConstraintSettings()
{
    ConstraintSettings_s& c = m_constraints;
    c.settlingTimeBefore = getParameterDoubleValue(ConfigDefinitions::PID_AG_SETTLINGTIMEBEFORE, "AG_SETTLINGTIMEBEFORE");
    c.settlingTimeAfter = getParameterDoubleValue(ConfigDefinitions::PID_AG_SETTLINGTIMEAFTER, "AG_SETTLINGTIMEAFTER");
    c.compSettlingTimeBefore =
        getParameterDoubleValue(ConfigDefinitions::PID_AG_COMPSETTLINGTIMEBEFORE, "AG_COMPSETTLINGTIMEBEFORE");
    c.compSettlingTimeAfter =
        getParameterDoubleValue(ConfigDefinitions::PID_AG_COMPSETTLINGTIMEAFTER, "AG_COMPSETTLINGTIMEAFTER");
    c.skipSlewBlocks = getParameterBoolValue(ConfigDefinitions::PID_AC_SKIPSLEWBLOCKS, "AC_SKIPSLEWBLOCKS");
    c.skipMaintBlocks = getParameterBoolValue(ConfigDefinitions::PID_AC_SKIPMAINTBLOCKS, "AC_SKIPMAINTBLOCKS");
    getParameterVec3Value(ConfigDefinitions::PID_AC_SA_ROT_ZREF, "AC_SA_ROT_ZREF", c.saRotZRef);
    getParameterVec3Value(ConfigDefinitions::PID_AG_SOLARARRAYSDIR, "AG_SOLARARRAYSDIR", c.solarArraysDir);
    // The limits are configured in degrees and kept in radians; a maximum of 90 is stored as about
    // 1.5708.
    c.saRotMax = getParameterDoubleValue(ConfigDefinitions::PID_AC_SA_ROT_MAX, "AC_SA_ROT_MAX") * DEGREES_TO_RADIANS;
    c.saRotMin = getParameterDoubleValue(ConfigDefinitions::PID_AC_SA_ROT_MIN, "AC_SA_ROT_MIN") * DEGREES_TO_RADIANS;
}

bool TimelineHandler::notifyEnvironmentInitialised()
{
    // Set before the lookups, so even when one of them fails the next successful constraint
    // configuration repeats the notification.
    m_environmentInitialised = true;
    if (m_environmentHandler == nullptr || !m_environmentHandler->getSunObjectId(m_sunObjectId)) {
        m_messages.reportInfo("Getting Earth object for SA orientation calculation", 0.0);
        return false;
    }
    if (!m_environmentHandler->getSpacecraftObjectId(m_spacecraftObjectId)) {
        m_messages.reportInfo("Getting Spacecraft object for SA orientation calculation", 0.0);
        return false;
    }
    // Notification goes in the order wheels, high-gain, medium-gain and ends at the first failure,
    // leaving the later handlers without it.
    return m_rwHandler->notifyEnvironmentInitialised(m_environmentHandler) &&
           m_hgaHandler->notifyEnvironmentInitialised(m_environmentHandler) &&
           m_mgaHandler->notifyEnvironmentInitialised(m_environmentHandler);
}

void TimelineHandler::cleanup(bool keepEntries, bool keepDefaultBlock)
{
    // These six values are cleared even when the entries are kept. The solar-array vectors and
    // rotation limits are not touched and hold their last configured values.
    m_constraints.settlingTimeBefore = 0.0;
    m_constraints.settlingTimeAfter = 0.0;
    m_constraints.compSettlingTimeBefore = 0.0;
    m_constraints.compSettlingTimeAfter = 0.0;
    m_constraints.skipSlewBlocks = false;
    m_constraints.skipMaintBlocks = false;

    if (!keepEntries) {
        // The second flag counts only when the entries are dropped; with keepEntries set, the
        // default block stays whatever its value.
        if (!keepDefaultBlock) {
            resetDefaultBlockDef();
        }
        m_startTime = 0.0;
        m_endTime = 0.0;
        // Entries do not own their definitions, so they go before the default-block copies they
        // may refer to. For the same reason the copies survive when the entries are kept.
        m_entries.clear();
        m_defaultBlockCopies.clear();
        resetHeaderMetadata();
        resetPlanningMetadata();
        resetPositionMetadata();
    }

    m_strictMode = false;
    m_needsResolving = false;
    m_errorsFound = false;
    // Clearing this makes checkTimelineIsValid throw until the timeline has been checked again,
    // even if the entries were kept.
    m_timelineChecked = false;
    m_initialised = false;
    m_runtimeError = false;

    m_rwHandler->cleanup(true);
    m_hgaHandler->cleanup();
    m_mgaHandler->cleanup();

    resetAttitudeProfiles();
    resetMtpMapping();
    resetPosErrMapping();
    resetConstraintFlags();

    m_definitionsFileName.clear();
    m_timelineFileName.clear();
    m_referencesList.clear();
    m_inputFilesList.clear();
    m_eolType = OutputDefinitions::EOL_PLATFORM;
    m_partialWrite = false;
    m_sliceNumber = 1;
    // The closing entry is released before the default-block copy made for it, so it does not
    // outlive its definition.
    m_endOfTimelineEntry.reset();
    m_endOfTimelineBlock.reset();
}

void TimelineHandler::resetConstraintFlags()
{
    m_rwHandler->resetConstraintFlags();
    m_hgaHandler->resetConstraintFlags();
    m_mgaHandler->resetConstraintFlags();
}

void TimelineHandler::resetAttitudeProfiles()
{
    // The profile list and its index lists describe the same profiles by position, so they must be
    // emptied together.
    m_attitudeProfiles.clear();
    m_profileEntryIndex.clear();
    m_profileBlockDefs.clear();
    m_entryFirstProfile.clear();
    m_entryNrOfProfiles.clear();
    // Plain pointers to the entry and definition of the last step; they are nulled so that none is
    // left pointing at an entry that cleanup has removed.
    m_stepEntry = nullptr;
    m_stepDefinition = nullptr;
    m_profilesGenerated = false;
    m_fullProfiles = false;
}

void TimelineHandler::resetMtpMapping()
{
    m_mtpMappingAvailable = false;
    m_mtpIndexList.clear();
    m_mtpStartBlockList.clear();
    m_mtpEndBlockList.clear();
    m_vstpMap.clear();
    m_vstpPositionOfEntry.clear();
}

void TimelineHandler::resetPosErrMapping()
{
    m_posErrMappingAvailable = false;
    // Both lists are indexed by VSTP position, which the planning-period mapping assigns, so
    // cleanup resets them along with that mapping.
    m_vstpPosErrFirst.clear();
    m_vstpPosErrCount.clear();
}

void TimelineHandler::setWheelsErrorsFilter(ReactionWheelsHandler::ErrorMask_t mask) { m_rwHandler->setErrorMask(mask); }

bool TimelineHandler::setDefaultBlockDef(BlockDefinition& definition)
{
    // The old default goes first, so a refused definition leaves the handler with no default block
    // at all.
    resetDefaultBlockDef();
    bool isMaintenance = false;
    bool hasInternalSlews = false;
    bool isComposite = false;
    if (definition.getIsMaintenanceBlock(isMaintenance) && isMaintenance) {
        m_messages.reportError("Maintenance blocks are not allowed", 0.0);
        return false;
    }
    if (definition.getHasInternalSlews(hasInternalSlews) && hasInternalSlews) {
        m_messages.reportError("Blocks with internal slews are not allowed", 0.0);
        return false;
    }
    if (definition.getIsComposite(isComposite) && isComposite) {
        m_messages.reportError("Composite blocks are not allowed", 0.0);
        return false;
    }
    // The handler stores its own copy, so the caller keeps ownership of the object passed in.
    m_defaultBlock = std::make_unique<BlockDefinition>(definition);
    return true;
}

void TimelineHandler::resetDefaultBlockDef() { m_defaultBlock.reset(); }

bool TimelineHandler::getTimelineIsInitialised(bool& fullProfiles) const
{
    // Written whatever the result, so the caller gets the flag even when the answer is false.
    fullProfiles = m_fullProfiles;
    return m_initialised;
}

void TimelineHandler::checkTimelineIsValid() const
{
    // Strict mode skips this test, so open times do not block a strict timeline here. The tests
    // run in order and only the first unmet condition is thrown: a timeline that is both
    // unresolved and unchecked reports the missing resolution.
    if (!m_strictMode && m_needsResolving) {
        throw std::runtime_error("Timeline has not been resolved yet");
    }
    if (!m_timelineChecked) {
        throw std::runtime_error("Timeline has not been checked yet");
    }
    if (m_errorsFound) {
        throw std::runtime_error("Errors were found during timeline checking");
    }
}

bool TimelineHandler::reportProgress(ProgressHandlerIF* handler, int percent, int& last)
{
    // An unchanged percentage is not passed on, which keeps tight loops from flooding the handler.
    // With last at 10, a call with 10 returns at once and a call with 11 reaches the handler.
    if (percent == last) {
        return false;
    }
    // On a stop request last keeps its old value, so the same percentage would be offered again on
    // another call. Without a handler the percentage is just recorded and the work goes on.
    if (handler != nullptr && !handler->updateProgress(percent)) {
        return true;
    }
    last = percent;
    return false;
}

void TimelineHandler::reportErrorMessages(const std::string& error, const std::string& info) const
{
    m_messages.reportError(error, 0.0);
    m_messages.reportInfo(info, 0.0);
}

} // namespace orvo
