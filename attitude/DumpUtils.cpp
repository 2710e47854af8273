/*
 * Writes lines of text dumps and turns times and environment ids into printable text. When a
 * conversion or lookup fails, a substitute text takes its place, and a name that is not available
 * simply has its line left out, so a dump carries on instead of failing. No state is kept between
 * calls.
 */
#include "DumpUtils.h"

#include "EnvironmentHandler.h"
#include "NamedReference.h"
#include "TimeUtils.h"

namespace orvo {

const char* const DumpUtils::NESTING = "   ";

void DumpUtils::writeLine(std::ostream& out, const std::string& prefix, const std::string& text)
{
    // Flushed line by line, so the lines already written are not lost in the stream's buffer if
    // the program stops abruptly.
    out << prefix << text << '\n' << std::flush;
}

void DumpUtils::writeFlag(std::ostream& out, const std::string& prefix, const char* caption, bool value)
{
    writeValue(out, prefix, caption, value ? "TRUE" : "FALSE");
}

void DumpUtils::writeAbsoluteTime(std::ostream& out, const std::string& prefix, const char* caption, double time)
{
    std::string text;
    if (!TimeUtils::formatAbsoluteTime(time, text, TimeUtils::NO_USE_MSECS, TimeUtils::NO_USE_ZULU)) {
        text = "<invalid>";
    }
    writeValue(out, prefix, caption, text);
}

void DumpUtils::writeNames(std::ostream& out, const std::string& prefix, const NamedReference& definition,
                           const char* currentCaption, const char* referenceCaption)
{
    std::string name;
    if (definition.getCurrentName(name)) {
        writeValue(out, prefix, currentCaption, name);
    }
    if (definition.getReferenceName(name)) {
        writeValue(out, prefix, referenceCaption, name);
    }
}

std::string DumpUtils::objectName(const EnvironmentHandler* environment, int id, const char* fallback)
{
    std::string name;
    // The null test must come first, as it guards the call on the handler.
    if (environment == nullptr || !environment->getEnvObjectName(id, name)) {
        return fallback;
    }
    return name;
}

std::string DumpUtils::frameName(const EnvironmentHandler* environment, int id, const char* fallback)
{
    std::string name;
    if (environment == nullptr || !environment->getEnvFrameName(id, name)) {
        return fallback;
    }
    return name;
}

} // namespace orvo
