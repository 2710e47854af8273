/*
 * Writes a generator's buffered messages to a stream and passes the generator's message status
 * back, whether or not anything was printed. Each line is built whole in a string before it
 * reaches the stream.
 */
#include "GeneratorMessagePrinter.h"

#include <string>

#include "TimeUtils.h"
#include "VELD.h"

namespace {

// The severity number is the index, so the order is fixed, and NR_OF_SEVERITY_NAMES has to follow
// any change here.
const char* const SEVERITY_NAMES[] = {"UNKNOWN", "DEBUG", "INFO", "WARNING", "ERROR", "FATAL"};
const int NR_OF_SEVERITY_NAMES = 6;
// The width of the longest field, "[WARNING]"; "[INFO]" has 6 characters and gets 3 spaces.
const std::size_t SEVERITY_WIDTH = 9;

std::string severityField(int severity)
{
    // A number outside 0 to 5 reads as UNKNOWN instead of indexing past the table.
    const char* name = severity >= 0 && severity < NR_OF_SEVERITY_NAMES ? SEVERITY_NAMES[severity] : "UNKNOWN";
    std::string field = std::string("[") + name + "]";
    if (field.size() < SEVERITY_WIDTH) {
        field.append(SEVERITY_WIDTH - field.size(), ' ');
    }
    return field;
}

} // namespace

int printGeneratorMessages(const orvo::VELD& generator, double referenceTime, std::ostream* out, int quietStatus,
                           const char* lineLabel)
{
    const int count = generator.getNrOfMessages();
    const int status = generator.getMessageStatus();
    // A status equal to quietStatus still counts as quiet.
    if (out == nullptr || count < 1 || status <= quietStatus) {
        return status;
    }
    for (int index = 0; index < count; ++index) {
        const orvo::MessageDefinitions::Message_s* message = generator.getMessage(index);
        if (message == nullptr) {
            continue;
        }
        std::string line = severityField(message->severity) + " <AGE>";
        if (referenceTime > 0.0) {
            line += " " + orvo::TimeUtils::absoluteTimeToStr(referenceTime);
        }
        if (message->hasTime) {
            line += " " + orvo::TimeUtils::absoluteTimeToStr(message->time);
        }
        if (message->hasFileTrace) {
            line += " " + message->fileTrace;
        }
        // No space is added here: the label brings its own, so " LINE: " and 12 give " LINE: 12".
        if (message->hasLineTrace) {
            line += lineLabel + std::to_string(message->lineTrace);
        }
        const char* text = generator.getMessageText(index);
        line += " ";
        line += text != nullptr ? text : "";
        *out << line << std::endl;
    }
    return status;
}
