// Checks of the input events once the event handler has computed the initial event states:
// counted occurrences of one event that carry the same count twice are reported.
#ifndef QUORNG_EVENTS_CHECKER_H
#define QUORNG_EVENTS_CHECKER_H

#include <string>

#include "EventHandler.h"

namespace quorng {

class QUORNGEventsChecker {
public:
    // Target of the event handler's hook; always 1.
    static int checkAndReportOnEvents();
    // Reports a counted occurrence whose count equals the highest count seen before for its
    // event; a count of 1 is not checked. Always true.
    static bool checkAndReportOnDuplicatedInputEvents();
    // The state label that the occurrence sets.
    static std::string getEventName(const EHEventItem_t* event);
    static std::string double2date(double dateTime);
    static std::string double2str(double value);

private:
    static void logError(const std::string& text);
};

}  // namespace quorng

#endif
