#ifndef ORVO_DIALECT_READER_H
#define ORVO_DIALECT_READER_H

#include <functional>
#include <memory>
#include <string>

#include "DialectBlockState.h"
#include "FDXmlParser.h"
#include "PointingBlock.h"

namespace orvo {

class BlockDefinition;

// Where the Plover, Tern and Heron dialects differ in how they read timelines and blocks.
struct DialectRules_s {
    // What a segment that opened no VSTP gets at its end.
    enum MissingVstp_e { MV_NO_VSTPS, MV_ERROR, MV_DEFAULT_VSTP };

    // Timeline documents.
    bool headerMandatory;
    bool headerFileNames;
    bool headerPlanning;
    bool checksIcdVersion;
    // A segment needs its name and its metadata; otherwise a nameless segment is numbered
    // by its position.
    bool segmentNamesMandatory;
    int maxSegmentIncludes;
    // Whether a segment has an FDDF file only once its first include is stored.
    bool fddfFileFromInclude;
    // The first timed block of a segment closes the segment before it.
    bool closesPreviousSegment;
    MissingVstp_e missingVstp;

    // Blocks.
    // GSEP blocks and their four parameters exist.
    bool gsepBlocks;
    // An OBS timeline block may carry planning.
    bool obsTimelinePlanning;
    // Block times are absolute times only, whatever the parse option.
    bool absoluteBlockTimesOnly;
    // Slews (and nadir slews) are read like any block: times, attitude and metadata; their
    // timeline entries carry the kind of slew.
    bool readsSlewContent;
};

// The operations of one dialect parser that the shared readers call back.
struct DialectHooks_s {
    // The reader of one element into a block definition.
    using ElementReader = std::function<bool(const FDXmlHandler::XmlNode*, BlockDefinition&)>;
    // A default that a dialect gives a block before or after reading its attitude.
    using BlockDefault = std::function<bool(BlockDefinition&)>;

    ElementReader parseBlockDef;
    std::function<bool(const FDXmlHandler::XmlNode*)> parsePRMNode;
    ElementReader parseAttitude;
    ElementReader parseMetadata;
    ElementReader parsePointingMode;
    ElementReader parsePhaseAngle;
    // Empty where the dialect has no "derPhaseAngle" element.
    ElementReader parseDerPhaseAngle;
    ElementReader parseOffsetAngles;
    // The defaults of the dialects that have them (Plover); empty elsewhere.
    BlockDefault setDefaultBoresight;
    BlockDefault setDefaultPhaseAngle;
    BlockDefault setDefaultDerivedPhaseAngle;
    BlockDefault setDefaultOffsetRefAxis;
    // The direction of a "NADIR_SLEW" block (Tern) into the kind of slew; empty where the
    // dialect has none.
    std::function<bool(const FDXmlHandler::XmlNode*, BlockReference::SlewType_e&)> parseNadirSlewBlock;
    // A parser of the same dialect for a file that the given parser includes.
    std::function<std::unique_ptr<FDXmlParser>()> createIncludeParser;
    // The external event table of block times; null where the dialect has none.
    ExtEventTimeline* extEventTimeline;
};

// The entry points that the three dialect parsers share: pointing request documents
// (predefined blocks, timelines, files of bare blocks), single block texts and definitions
// documents, and the turn of a timeline block into a timeline entry. Every problem is
// reported through the parser with its file and line, and reading goes on where it can.
class DialectReader {
public:
    DialectReader(FDXmlParser& parser, DialectBlockState_s& state, const DialectRules_s& rules,
                  const DialectHooks_s& hooks);

    bool parsePTRData(const char* text, FDXmlHandler::ParseType_e parseType, FDXmlParser::ParseOption_e option);
    bool parseSingleBlock(const char* text, BlockDefinition& block);
    bool parsePDFMData(const char* text, FDXmlHandler::ParseType_e parseType);

    // One timeline entry made of a block element. A failed block counts as an error and gives
    // no entry; false when a query of the block fails and the document must end at once.
    struct Entry_s {
        double start = 0.0;
        double end = 0.0;
        // A block that is no slew and whose times were read.
        bool timed = false;
    };
    bool readTimelineEntry(const FDXmlHandler::XmlNode* node, const std::string& context, bool& error,
                           Entry_s& entry);

private:
    struct ReferenceTimeDef_s;
    bool readReferenceTime(BlockDefinition& block, const ReferenceTimeDef_s& def, double start,
                           const std::string& context, bool& error, double& time) const;
    bool appendEntry(PointingBlock& entry) const;
    bool readBlockList(const FDXmlHandler::XmlNode* root, const std::string& context);
    // False when the document must end at once.
    bool readTimelineBlockList(const FDXmlHandler::XmlNode* root, const std::string& context, bool& error);
    bool readTimelineDocument(const FDXmlHandler::XmlNode* root, const std::string& context, bool& error);
    bool checkRoot(const FDXmlHandler::XmlNode* root, const char* element, FDXmlHandler::SubType_e type,
                   const std::string& context) const;
    template <class T, class Reader> bool readDefinition(const FDXmlHandler::XmlNode* node, Reader reader);

    FDXmlParser& m_parser;
    DialectBlockState_s& m_state;
    const DialectRules_s& m_rules;
    const DialectHooks_s& m_hooks;
};

} // namespace orvo

#endif
