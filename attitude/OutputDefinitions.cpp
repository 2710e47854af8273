/*
 * Holds the process-wide line-ending choice and the stream manipulator that reads it at every
 * call, so a change takes effect from the next line written.
 */
#include "OutputDefinitions.h"

namespace orvo {

namespace OutputDefinitions {

EOLType_e currentEOLType = EOL_PLATFORM;

} // namespace OutputDefinitions

std::ostream& endls(std::ostream& os)
{
    switch (OutputDefinitions::currentEOLType) {
    case OutputDefinitions::EOL_CRLF:
        return os << "\r\n";
    case OutputDefinitions::EOL_LF:
        return os << '\n';
    case OutputDefinitions::EOL_CR:
        return os << '\r';
    default:
        return os << std::endl;
    }
}

} // namespace orvo
