/*
 * Scans the global input event list once for counted occurrences that repeat a count and reports
 * them as errors. Occurrences belong together when they set the same state label, and a map keeps
 * the highest count met so far for each label. Findings go to the error handler alone, since the
 * results returned are fixed.
 */
#include "QUORNGEventsChecker.h"

#include <map>
#include <sstream>

#include "EHErrorHandler.h"
#include "IRFileLevel.h"
#include "QUORTimeUtils.h"

namespace quorng {

int QUORNGEventsChecker::checkAndReportOnEvents()
{
    return checkAndReportOnDuplicatedInputEvents() ? 1 : 0;
}

bool QUORNGEventsChecker::checkAndReportOnDuplicatedInputEvents()
{
    std::map<std::string, int> highestCounts;
    for (int i = 0; i < EHNrOfInputEvents; i++) {
        // The null checks below cover the pointers that getEventName follows unchecked.
        const EHEventItem_t* event = EHInputEventList[i];
        if (event == nullptr || event->stateItem == nullptr || event->stateItem->eventDef == nullptr ||
            !event->hasCount || event->count == 1) {
            continue;
        }
        const std::string name = getEventName(event);
        const auto found = highestCounts.find(name);
        // Counts 2, 3, 3 report the second 3; in 2, 3, 2 the last one is below the highest and
        // passes.
        if (found != highestCounts.end() && found->second == event->count) {
            logError("Duplicated counted event: " + name + " (" + double2str(event->count) + ") at " +
                     double2date(event->time + EHEventRefDate));
        } else if (found == highestCounts.end() || found->second < event->count) {
            highestCounts[name] = event->count;
        }
    }
    return true;
}

std::string QUORNGEventsChecker::getEventName(const EHEventItem_t* event)
{
    const EHEventDef_t* definition = event->stateItem->eventDef;
    // An inactive state without a label of its own shares the active label, and so its map entry.
    if (event->state == 1 || definition->inactiveLabel[0] == '\0') {
        return definition->activeLabel;
    }
    return definition->inactiveLabel;
}

std::string QUORNGEventsChecker::double2date(double dateTime)
{
    char text[QUOR_TIME_TEXT_SIZE];
    IRFormatDateWithoutMillis(QUOR_POR_YEAR4_FORMAT, text, dateTime);
    return text;
}

// Default stream formatting: six significant digits, exponent form for larger numbers.
std::string QUORNGEventsChecker::double2str(double value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

void QUORNGEventsChecker::logError(const std::string& text)
{
    // Passed as an argument, so a percent sign in a label is not read as a format.
    EHReportErrorString(1, QUOR_ERROR, QUOR_TRACE_FILE, "%s", text.c_str());
}

}  // namespace quorng
