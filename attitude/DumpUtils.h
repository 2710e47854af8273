#ifndef ORVO_DUMP_UTILS_H
#define ORVO_DUMP_UTILS_H

#include <ostream>
#include <string>

namespace orvo {

class EnvironmentHandler;
class NamedReference;

// The line rules of the definitions' text dumps: each line is a prefix, a fixed caption, an
// optional value and unit, then one newline character and a flush of the stream. Numbers take
// the stream's own floating-point settings. A nested definition is dumped under a caption line
// with the prefix lengthened by NESTING.
class DumpUtils {
public:
    static const char* const NESTING;

    static void writeLine(std::ostream& out, const std::string& prefix, const std::string& text);

    template <class T>
    static void writeValue(std::ostream& out, const std::string& prefix, const char* caption, const T& value,
                           const char* unit = "")
    {
        out << prefix << caption << value << unit << '\n' << std::flush;
    }

    static void writeFlag(std::ostream& out, const std::string& prefix, const char* caption, bool value);
    // YYYY-MM-DDThh:mm:ss, or "<invalid>" when the time cannot be formatted.
    static void writeAbsoluteTime(std::ostream& out, const std::string& prefix, const char* caption, double time);

    // The caption line and the definition's own dump one level deeper, or the line for a
    // missing definition.
    template <class T>
    static void writeNested(std::ostream& out, const std::string& prefix, const char* caption,
                            const char* undefinedLine, const T* definition)
    {
        if (definition == nullptr) {
            writeLine(out, prefix, undefinedLine);
            return;
        }
        writeLine(out, prefix, caption);
        definition->dumpData(out, prefix + NESTING);
    }

    // The current name and the reference name lines of those the definition has.
    static void writeNames(std::ostream& out, const std::string& prefix, const NamedReference& definition,
                           const char* currentCaption, const char* referenceCaption);

    // The environment's name of the object or frame, or the fallback when it has none (the
    // environment reports the unknown index).
    static std::string objectName(const EnvironmentHandler* environment, int id, const char* fallback);
    static std::string frameName(const EnvironmentHandler* environment, int id, const char* fallback);
};

} // namespace orvo

#endif
