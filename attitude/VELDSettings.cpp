/*
 * Passes settings on to the handler that applies them: configuration, environment, parser, events,
 * schedule, blocks, timeline or attitude. Calls run through guarded when they have a result and
 * through runGuarded when they have none. Many setters reset the messages first, but several, such
 * as those for the environment, the CSV writer and external events, leave earlier messages in
 * place. Choosing a mission does more than store a value, as it also replaces the parser that
 * other setters act on.
 */
#include "AttitudeEventHandler.h"
#include "AttitudeHandler.h"
#include "AttitudeSchedule.h"
#include "BlockHandler.h"
#include "ConfigHandler.h"
#include "EnvironmentHandler.h"
#include "ExtEventTimeline.h"
#include "MessageHandlerIF.h"
#include "TimelineHandler.h"
#include "VELD.h"

namespace orvo {

const ConfigDefinitions::ParameterInfo_s* VELD::getParameterInfo(ConfigDefinitions::ParameterID_e id) const
{
    resetMessages();
    // The cast gives the null fallback the same pointer type as the lambda's result.
    return guarded("getParameterInfo", static_cast<const ConfigDefinitions::ParameterInfo_s*>(nullptr),
                   [&]() { return m_configHandler->getParameterInfo(id); });
}

bool VELD::setParameterValue(const ConfigDefinitions::ParameterValue_s* value)
{
    resetMessages();
    return guarded("setParameterValue", false, [&]() { return m_configHandler->setParameterValue(value); });
}

// The array must hold at least count entries, since its length is not known here.
bool VELD::setParameterValues(int count, const ConfigDefinitions::ParameterValue_s* values)
{
    resetMessages();
    return guarded("setParameterValues", false, [&]() { return m_configHandler->setParameterValues(count, values); });
}

bool VELD::checkAllValuesDefined()
{
    resetMessages();
    return guarded("checkAllValuesDefined", false, [&]() { return m_configHandler->checkAllValuesDefined(); });
}

void VELD::setRelTimeEventName(const std::string& name)
{
    runGuarded("setRelTimeEventName", [&]() { m_configHandler->setRelTimeEventName(name); });
}

// Selects the mission and swaps in a parser made for it. An unsupported mission is reported and
// leaves both the parser and the mission as they were.
bool VELD::setMissionSpecific(ConfigDefinitions::Mission_e mission)
{
    // Asking for the current mission returns before the messages are reset, and the parser in use
    // is kept.
    if (mission == m_mission) {
        return true;
    }
    resetMessages();
    // The test relies on the supported missions lying between these two enumerators. A mission
    // added after MISSION_HERON is refused until the upper bound is moved.
    if (mission < ConfigDefinitions::MISSION_GENERIC || mission > ConfigDefinitions::MISSION_HERON) {
        m_reporter->reportError("Unsupported setup to enable mission specific features", 0.0);
        return false;
    }
    return guarded("setMissionSpecific", false, [&]() {
        // The new parser is built before the old one goes, so that a failure changes nothing.
        std::unique_ptr<FDXmlParser> parser = createParser(mission);
        // The previous parser is destroyed here. Setters such as setBaseDirectory and
        // setCheckPtrIcdVersion act on the parser in place when they are called, so their order
        // relative to a mission change matters.
        m_parser = std::move(parser);
        m_mission = mission;
        return m_configHandler->setMissionID(mission);
    });
}

void VELD::setEnvironmentImpl(EnvironmentIF* environment)
{
    runGuarded("setEnvironmentImpl", [&]() { m_environmentHandler->setEnvironmentImpl(environment); });
}

// A null environment means that the current implementation is kept and receives the new setup.
bool VELD::setEnvironmentSetup(const EnvironmentIF::EnvironmentSetup_s& setup, EnvironmentIF* environment)
{
    return guarded("setEnvironmentSetup", false, [&]() {
        if (environment != nullptr) {
            // The implementation has to be in place before the setup is applied. That is also why
            // nullptr is passed below: the environment has already been handed over.
            m_environmentHandler->setEnvironmentImpl(environment);
        }
        return m_environmentHandler->setEnvironmentSetup(setup, nullptr);
    });
}

void VELD::resetEnvironmentSetup()
{
    runGuarded("resetEnvironmentSetup", [&]() { m_environmentHandler->resetEnvironmentSetup(); });
}

// Replaces the cases and the default together, whereas setDefaultPosErrCase changes just the
// index. Neither checks the index here; that is left to the environment handler.
bool VELD::setPositionErrorCases(const std::vector<TimelineDefinitions::PositionErrorCase_s>& cases, int defaultCase)
{
    resetMessages();
    return guarded("setPositionErrorCases", false,
                   [&]() { return m_environmentHandler->setPositionErrorCases(cases, defaultCase); });
}

void VELD::resetPositionErrorCases()
{
    resetMessages();
    runGuarded("resetPositionErrorCases", [&]() { m_environmentHandler->resetPositionErrorCases(); });
}

bool VELD::setDefaultPosErrCase(int index)
{
    resetMessages();
    return guarded("setDefaultPosErrCase", false, [&]() { return m_environmentHandler->setDefaultPosErrCase(index); });
}

void VELD::setWheelsErrorsFilter(unsigned mask)
{
    runGuarded("setWheelsErrorsFilter", [&]() {
        // The cast only changes the type; no bits of the mask are checked or removed here.
        m_timelineHandler->setWheelsErrorsFilter(static_cast<ReactionWheelsHandler::ErrorMask_t>(mask));
    });
}

void VELD::setValidFDPtrVersions(const std::vector<std::string>& versions)
{
    runGuarded("setValidFDPtrVersions", [&]() { m_parser->setValidFDPtrVersions(versions); });
}

void VELD::setCheckPtrIcdVersion(bool check)
{
    runGuarded("setCheckPtrIcdVersion", [&]() { m_parser->setCheckPtrIcdVersion(check); });
}

// The four names follow the same order as the documents given to initialise. They share one type,
// so two swapped arguments would compile unnoticed.
void VELD::setInputFilesTraceData(const std::string& fixedDefinitions, const std::string& userDefinitions,
                                  const std::string& predefinedBlocks, const std::string& timeline)
{
    resetMessages();
    runGuarded("setInputFilesTraceData", [&]() {
        m_parser->setFileTraceData(fixedDefinitions, userDefinitions, predefinedBlocks, timeline);
    });
}

void VELD::resetInputFilesTraceData()
{
    resetMessages();
    runGuarded("resetInputFilesTraceData", [&]() { m_parser->resetFileTraceData(); });
}

void VELD::setBaseDirectory(const std::string& directory)
{
    resetMessages();
    runGuarded("setBaseDirectory", [&]() { m_parser->setBaseDirectory(directory); });
}

void VELD::resetBaseDirectory()
{
    resetMessages();
    runGuarded("resetBaseDirectory", [&]() { m_parser->resetBaseDirectory(); });
}

// The name goes to the event handler, not the parser, so it is undone by resetEventsFileTraceData
// and not by resetInputFilesTraceData.
void VELD::setEventsFileTraceData(const std::string& name)
{
    resetMessages();
    runGuarded("setEventsFileTraceData", [&]() { m_eventHandler->setFileTraceData(name); });
}

void VELD::resetEventsFileTraceData()
{
    resetMessages();
    runGuarded("resetEventsFileTraceData", [&]() { m_eventHandler->resetFileTraceData(); });
}

void VELD::setScheduleFileTraceData(const std::string& name)
{
    resetMessages();
    runGuarded("setScheduleFileTraceData", [&]() { m_attitudeSchedule->setFileTraceData(name); });
}

void VELD::resetScheduleFileTraceData()
{
    resetMessages();
    runGuarded("resetScheduleFileTraceData", [&]() { m_attitudeSchedule->resetFileTraceData(); });
}

// Both handlers need the same name, because writeDefinitions works through the block handler and
// writeTimeline through the timeline handler. Updating one alone would let their outputs disagree.
void VELD::setDefinitionsFileName(const std::string& name)
{
    resetMessages();
    runGuarded("setDefinitionsFileName", [&]() {
        m_blockHandler->setDefinitionsFileName(name);
        m_timelineHandler->setDefinitionsFileName(name);
    });
}

// Resets both handlers, mirroring setDefinitionsFileName.
void VELD::resetDefinitionsFileName()
{
    resetMessages();
    runGuarded("resetDefinitionsFileName", [&]() {
        m_blockHandler->resetDefinitionsFileName();
        m_timelineHandler->resetDefinitionsFileName();
    });
}

// writeSplitTimeline uses this same name and resets it at the end, so a name set here does not
// survive a split write and must be set again.
void VELD::setTimelineFileName(const std::string& name)
{
    resetMessages();
    runGuarded("setTimelineFileName", [&]() { m_timelineHandler->setTimelineFileName(name); });
}

void VELD::resetTimelineFileName()
{
    resetMessages();
    runGuarded("resetTimelineFileName", [&]() { m_timelineHandler->resetTimelineFileName(); });
}

void VELD::setReferencesList(const std::vector<std::string>& references)
{
    resetMessages();
    runGuarded("setReferencesList", [&]() { m_timelineHandler->setReferencesList(references); });
}

void VELD::resetReferencesList()
{
    resetMessages();
    runGuarded("resetReferencesList", [&]() { m_timelineHandler->resetReferencesList(); });
}

void VELD::setInputFilesList(const std::vector<std::string>& files)
{
    resetMessages();
    runGuarded("setInputFilesList", [&]() { m_timelineHandler->setInputFilesList(files); });
}

void VELD::resetInputFilesList()
{
    resetMessages();
    runGuarded("resetInputFilesList", [&]() { m_timelineHandler->resetInputFilesList(); });
}

// The line end type is given to the block handler alone, unlike the definitions file name, which
// goes to two handlers.
void VELD::setEOLType(OutputDefinitions::EOLType_e type)
{
    resetMessages();
    runGuarded("setEOLType", [&]() { m_blockHandler->setEOLType(type); });
}

void VELD::resetEOLType()
{
    resetMessages();
    runGuarded("resetEOLType", [&]() { m_blockHandler->resetEOLType(); });
}

bool VELD::initWmmCsvWriter(std::string fileName, int precision, std::string separator)
{
    return guarded("initWmmCsvWriter", false,
                   [&]() { return m_attitudeHandler->initWmmCsvWriter(fileName, precision, separator); });
}

void VELD::closeWmmCsvWriter()
{
    runGuarded("closeWmmCsvWriter", [&]() { m_attitudeHandler->closeWmmCsvWriter(); });
}

bool VELD::cleanExtEvents()
{
    return guarded("cleanExtEvents", false, [&]() { return m_extEventTimeline->clear(); });
}

// Call this before a series of insertExtEventInstace calls and stopBulkEventInsertion after them.
bool VELD::startBulkEventInsertion()
{
    return guarded("startBulkEventInsertion", false, [&]() { return m_extEventTimeline->startBulkEventInsertion(); });
}

bool VELD::stopBulkEventInsertion()
{
    return guarded("stopBulkEventInsertion", false, [&]() { return m_extEventTimeline->stopBulkEventInsertion(); });
}

// Both strings are taken by non-const reference, so callers need named variables and cannot pass
// literals. Messages are not reset here, so those from earlier insertions are still there when the
// series ends.
bool VELD::insertExtEventInstace(double time, std::string& state, std::string& quorState, int count)
{
    return guarded("insertExtEventInstace", false,
                   [&]() { return m_extEventTimeline->inserBulktEvent(time, state, quorState, count); });
}

} // namespace orvo
