#ifndef ORVO_DIALECT_OFFSET_ANGLES_READER_H
#define ORVO_DIALECT_OFFSET_ANGLES_READER_H

#include <string>
#include <vector>

#include "BlockDefinition.h"
#include "DialectReader.h"

namespace orvo {

class ExtEventTimeline;

// Where the generic and the mission dialects' "offsetAngles" elements differ.
struct OffsetRules_s {
    // How the composite start time ("startTime") is read.
    enum StartTime_e {
        // With "units" a duration, refused in timelines; without, an absolute time text.
        ST_DURATION_OR_TIME_TEXT,
        // A block time by the document's parse option: a duration in block lists, an absolute
        // or event-relative time in timelines.
        ST_BLOCK_TIME,
        // As ST_BLOCK_TIME, but a time that cannot be read ends the element at once.
        ST_BLOCK_TIME_ENDS_READING,
    };

    // The two angle axes are named "a" and "b" (line axes "A" and "B") instead of "x" and "y".
    bool abAxes;
    StartTime_e startTime;
    // A scan slew time applies only to scans of at least two scans per line; otherwise it
    // keeps its default and counts as not given.
    bool scanSlewNeedsScans;
};

// One "offsetAngles" element of a block's attitude: fixed angles, or a raster, scan or custom
// pattern that starts at a time relative to the block start. Every child present is read and
// checked, whatever the kind, so that every problem is reported; then the block's setter of
// the kind takes the values and the block is told which of them the input gave. A failed
// element leaves the block's offsets unchanged.
class DialectOffsetAnglesReader {
public:
    // Patterns larger than this (raster points, scans, list values) are refused.
    static constexpr long long MAX_OFFSET_POINTS = 1000000;
    // Times below this margin, in seconds, count as zero in offset patterns.
    static constexpr double TIME_ZERO_MARGIN = 0.001;
    static constexpr double SLEW_ZERO_MARGIN = 0.001;
    // The children an element may have, whatever its kind.
    static constexpr int NR_OF_CHILDREN = 28;

    DialectOffsetAnglesReader(FDXmlParser& parser, DialectBlockState_s& state, const OffsetRules_s& rules,
                              ExtEventTimeline* events, const FDXmlHandler::XmlNode* node, BlockDefinition& block);

    bool read();

    // The generic dialect's rules (Plover's too), Heron's and Tern's.
    static const OffsetRules_s GENERIC_RULES;
    static const OffsetRules_s HERON_RULES;
    static const OffsetRules_s TERN_RULES;

private:
    using XmlNode = FDXmlHandler::XmlNode;

    void info(const std::string& text) const { m_parser.reportInfo(text, 0.0); }
    // An Error at the element's text; the child then counts as not given.
    bool refuse(const XmlNode* node, const std::string& text) const;
    std::string name(int child) const;

    // Finds the type named by ref; false after its messages when there is none.
    bool readType();
    bool checkSchema() const;
    // Reads and checks one child; false after its messages.
    bool readChild(int child, const XmlNode* node);
    bool readReal(int child, const XmlNode* node);
    bool readCount(int child, const XmlNode* node);
    bool readLineAxis(const XmlNode* node);
    bool readStartTime(const XmlNode* node);
    bool readDurationStartTime(const XmlNode* node);
    bool readAbsoluteStartTime(const XmlNode* node);
    bool readBlockStartTime(const XmlNode* node);
    // The composite start of an absolute time, relative to the block start.
    bool startFromAbsoluteTime(const XmlNode* node, double absolute, bool refuseWithoutBlockStart);
    bool readDeltaTimes(const XmlNode* node);
    bool readPointList(int child, const XmlNode* node);
    bool scanSlewApplies() const;
    // False after "Too many offset points" for a pattern larger than the limit.
    bool checkSize(const XmlNode* node, long long size) const;
    bool checkPatternSize() const;
    bool callSetter();
    void setGivenFlags();

    FDXmlParser& m_parser;
    DialectBlockState_s& m_state;
    const OffsetRules_s& m_rules;
    ExtEventTimeline* m_events;
    const XmlNode* m_node;
    BlockDefinition& m_block;
    const FDXmlHandler::XmlAttribute* m_ref = nullptr;
    int m_type = 0;
    // A start time that cannot be read ended the element.
    bool m_endReading = false;
    // Each child's value in the slot of its kind, and whether it was given.
    double m_reals[NR_OF_CHILDREN];
    int m_counts[NR_OF_CHILDREN];
    bool m_flags[NR_OF_CHILDREN];
    std::vector<double> m_lists[NR_OF_CHILDREN];
    bool m_given[NR_OF_CHILDREN];
    BlockDefinition::LineAxis_e m_lineAxis = BlockDefinition::Y_AXIS;
};

} // namespace orvo

#endif
