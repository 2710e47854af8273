/*
 * Brings the module to a usable state: configuration and settings are checked, old blocks and
 * timeline are cleaned up, the input documents are parsed and validated, and the environment is
 * initialised. Both full initialise overloads start with initCleanupAndChecks and then call
 * initialiseBlockHandler. They differ in where the time range comes from: the caller, or the
 * timeline itself after it has been checked. A step that returns false ends the sequence, and the
 * stage is usually named through failWith.
 */
#include "AttitudeEventHandler.h"
#include "AttitudeHandler.h"
#include "BlockHandler.h"
#include "ConfigHandler.h"
#include "EnvironmentHandler.h"
#include "TimelineHandler.h"
#include "VELD.h"

namespace orvo {

namespace {

const char* const INIT_INVALID_CONFIGURATION = "Impossible to initialise the module with invalid configuration";
const char* const BLOCK_HANDLER_CONTEXT = "During block handler initialisation";
const char* const ENVIRONMENT_CONTEXT = "During environment initialisation";

} // namespace

// The handlers are notified after the environment has accepted the range, so a refused range
// leaves them uninformed. The result is true when both notifications succeed.
bool VELD::initEnvironmentHandler(double start, double end)
{
    return guarded("initEnvironmentHandler", false, [&]() {
        if (!m_environmentHandler->initialise(start, end)) {
            return false;
        }
        // Both handlers hear of the new environment whatever the first answers.
        const bool timelineNotified = m_timelineHandler->notifyEnvironmentInitialised();
        const bool attitudeNotified = m_attitudeHandler->notifyEnvironmentInitialised();
        return timelineNotified && attitudeNotified;
    });
}

// Works in two orders. With a given range, the range is set first and the timeline is then checked
// against it; without one, the timeline is checked first and its own range is read back for the
// environment.
bool VELD::setTimelineTimeRangeAndInitEnvironment(double start, double end, bool checkConstraints)
{
    return guarded("setTimelineTimeRangeAndInitEnvironment", false, [&]() {
        double rangeStart = start;
        double rangeEnd = end;
        // A zero in either argument counts as no range given. For example, start 0.0 and end 500.0
        // takes the else branch, just like 0.0 and 0.0.
        if (start != 0.0 && end != 0.0) {
            m_timelineHandler->setTimelineTimeRange(start, end);
            if (!m_timelineHandler->checkTimeline(checkConstraints)) {
                return failWith("During timeline checking");
            }
        } else {
            if (!m_timelineHandler->checkTimeline(checkConstraints)) {
                return failWith("During timeline checking");
            }
            if (!m_timelineHandler->getTimelineTimeRange(rangeStart, rangeEnd)) {
                return failWith("Getting timeline time range");
            }
        }
        return initEnvironmentHandler(rangeStart, rangeEnd) || failWith(ENVIRONMENT_CONTEXT);
    });
}

// Cleans up last, so a bad configuration or a failed settings load returns before the existing
// blocks and timeline are touched.
bool VELD::initCleanupAndChecks()
{
    resetMessages();
    return guarded("initCleanupAndChecks", false, [&]() {
        // No failWith here, because checkConfiguration is given the message text itself.
        if (!checkConfiguration(INIT_INVALID_CONFIGURATION)) {
            return false;
        }
        if (!m_timelineHandler->loadSettings()) {
            return failWith("Impossible to initialise the timeline handler");
        }
        if (!m_attitudeHandler->loadSettings()) {
            return failWith("Impossible to initialise the attitude handler");
        }
        cleanup();
        return true;
    });
}

// If the events cannot be cleared, no document is parsed. The option applies to the timeline
// document; predefined blocks are read as a block list whatever it says.
bool VELD::initialiseBlockHandler(const char* fixedDefinitions, const char* userDefinitions,
                                  const char* predefinedBlocks, const char* timeline, FDXmlParser::ParseOption_e option)
{
    return guarded("initialiseBlockHandler", false, [&]() {
        // An empty document clears the old event definitions and the references to them.
        if (!m_eventHandler->initialiseEvents("")) {
            return failWith("Cleaning up old events and event references");
        }
        return readDocuments(fixedDefinitions, userDefinitions, predefinedBlocks, timeline, option);
    });
}

// A null document is skipped, while an empty string is not null and still goes to the parser.
// Parsing stops at the first failure, and documents parsed before it are not undone here.
bool VELD::readDocuments(const char* fixedDefinitions, const char* userDefinitions, const char* predefinedBlocks,
                         const char* timeline, FDXmlParser::ParseOption_e option)
{
    if (fixedDefinitions != nullptr && !m_parser->parsePDFMData(fixedDefinitions, FDXmlHandler::FIXED_DEFINITIONS)) {
        return failWith("During fixed definitions parsing");
    }
    if (userDefinitions != nullptr && !m_parser->parsePDFMData(userDefinitions, FDXmlHandler::USER_DEFINITIONS)) {
        return failWith("During user definitions parsing");
    }
    // Predefined blocks and timeline share parsePTRData; the second argument tells the parser
    // which kind it is reading.
    if (predefinedBlocks != nullptr &&
        !m_parser->parsePTRData(predefinedBlocks, FDXmlHandler::PREDEFINED_BLOCKS, FDXmlParser::PO_BLOCK_LIST)) {
        return failWith("During predefined blocks parsing");
    }
    if (timeline != nullptr && !m_parser->parsePTRData(timeline, FDXmlHandler::TIMELINE_BLOCKS, option)) {
        return failWith("During timeline blocks parsing");
    }
    // Validation waits until the given documents are all in, and it runs even when every pointer
    // is null.
    return m_blockHandler->validate() || failWith("During timeline blocks validation");
}

// The caller supplies the range, so the timeline is read as a plain block list and is not checked
// here. Start and end go to the environment unchanged, so 0.0 does not select another path as it
// does in setTimelineTimeRangeAndInitEnvironment.
bool VELD::initialise(double start, double end, const char* fixedDefinitions, const char* userDefinitions,
                      const char* predefinedBlocks, const char* timeline)
{
    if (!initCleanupAndChecks()) {
        return false;
    }
    return guarded("initialise", false, [&]() {
        if (!initialiseBlockHandler(fixedDefinitions, userDefinitions, predefinedBlocks, timeline,
                                    FDXmlParser::PO_BLOCK_LIST)) {
            return failWith(BLOCK_HANDLER_CONTEXT);
        }
        return initEnvironmentHandler(start, end) || failWith(ENVIRONMENT_CONTEXT);
    });
}

// Without a timeline, this stops after reading definitions and predefined blocks: the environment
// is not initialised and checkConstraints has no effect.
bool VELD::initialise(const char* fixedDefinitions, const char* userDefinitions, const char* predefinedBlocks,
                      const char* timeline, bool checkConstraints)
{
    if (!initCleanupAndChecks()) {
        return false;
    }
    return guarded("initialise", false, [&]() {
        if (timeline == nullptr) {
            return initialiseBlockHandler(fixedDefinitions, userDefinitions, predefinedBlocks, nullptr,
                                          FDXmlParser::PO_BLOCK_LIST) ||
                   failWith(BLOCK_HANDLER_CONTEXT);
        }
        if (!initialiseBlockHandler(fixedDefinitions, userDefinitions, predefinedBlocks, timeline,
                                    FDXmlParser::PO_PTR_DOCUMENT)) {
            return failWith(BLOCK_HANDLER_CONTEXT);
        }
        // The two zeros make the callee take the range from the timeline just parsed. It names its
        // own failing stage, so no failWith is added.
        return setTimelineTimeRangeAndInitEnvironment(0.0, 0.0, checkConstraints);
    });
}

bool VELD::initialise(const char* fixedDefinitions, const char* userDefinitions, const char* predefinedBlocks)
{
    return initialise(fixedDefinitions, userDefinitions, predefinedBlocks, nullptr, false);
}

// Passes false to the block handler, whereas timelinecleanup and loadTimeline pass true.
// loadTimeline reads no definitions, so the two flags are not interchangeable.
void VELD::cleanup()
{
    runGuarded("cleanup", [&]() {
        m_timelineHandler->cleanup(false, false);
        m_blockHandler->cleanup(false);
    });
}

void VELD::timelinecleanup()
{
    runGuarded("timelinecleanup", [&]() {
        m_blockHandler->cleanup(true);
        m_timelineHandler->cleanup(false, false);
    });
}

} // namespace orvo
