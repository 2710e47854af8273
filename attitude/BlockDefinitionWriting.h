// The state that the block writers of BlockDefinition share while one block is written; seen
// only by the writers' source files.
#ifndef ORVO_BLOCK_DEFINITION_WRITING_H
#define ORVO_BLOCK_DEFINITION_WRITING_H

#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "BlockDefinition.h"

namespace orvo {

// The Heron writer in full; the other dialects by what they leave out or name apart.
struct BlockDefinition::WriterDialect_s {
    // Event of relative times when none is configured, and whether that is warned about.
    const char* defaultEventName;
    bool warnDefaultEventName;
    // The planning element, the wheel-momentum target and the solar arrays, and the first two
    // as reasons for a metadata element.
    bool heronMetadata;
    bool captureBlockRef;
    // The full align form of the nominal phase angle also holds a given azimuth.
    bool azimuthInFullAlign;
    // Raster and scan offsets start at an absolute time whatever the relative-times option.
    bool absoluteOffsetStart;
    const char* planningNumberTag;
    // Names of the first and second offset axes ("x", "a") and of the two line axes ("x", "A").
    const char* firstAxis;
    const char* secondAxis;
    const char* firstLineAxis;
    const char* secondLineAxis;
};

struct BlockDefinition::BlockWriting_s {
    // The information after every error of the writers.
    static constexpr const char* CONTEXT = "When writing timeline block definition";

    const BlockDefinition& block;
    const WriterDialect_s& dialect;
    std::ostream& stream;
    const OutputDefinitions::OutputDefs_s& defs;
    // I0 to I4: the block's indentation and four levels deeper.
    std::string indent[5];
    double startTime;
    double endTime;
    ReferenceTime_s refTimes;
    int vstpNumber;
    std::vector<TimelineDefinitions::PositionError_s> positionErrors;
    bool relative;
    std::string eventName;

    // The indentation, the text and a line end.
    void line(int level, const std::string& text) const;
    // Start tag, separator, escaped text, separator, end tag.
    void textElement(int level, const std::string& tag, const std::string& text) const;
    void valueElement(int level, const char* tag, const char* units, double value) const;
    void boolElement(int level, const char* tag, bool value) const;
    // Start tag, separator, each value followed by the separator, end tag.
    void listElement(int level, const char* tag, const char* units, const std::vector<double>& values) const;
    bool writeTime(int level, double time, const char* elementName) const;

    // A value element that is written only when write is set.
    struct OptionalValue_s {
        bool write;
        std::string tag;
        const char* units;
        double value;
    };
    void optionalValues(int level, std::initializer_list<OptionalValue_s> values) const;
    // The dialect's name of a raster or scan line axis.
    const char* lineAxisName(LineAxis_e axis) const;
    // The tag built of the axis name and the rest ("x" + "Angle").
    static std::string axisTag(const char* axis, const char* rest);
};

} // namespace orvo

#endif
