/*
 * Assembles one mission's parser from shared dialect readers. The public parse calls go to the
 * document reader m_reader, and the hooks filled in the constructor lead back to this class for
 * timelines, blocks, attitudes and metadata. Such a method builds a short-lived reader for one XML
 * element and returns its result, so what has to outlast the element lives in blockState or in the
 * BlockDefinition being filled. The hooks hold this object's address and are valid only while it
 * lives.
 */
#include "FDXmlParserHeron.h"

#include "DialectAttitudeReader.h"
#include "DialectBlockReader.h"
#include "DialectPointingModeReader.h"
#include "DialectTimelineReader.h"
#include "ModuleRegistryIF.h"

namespace orvo {

namespace {

// One table serves the document, timeline and block readers, so a value changed here reaches all
// three. The entries are positional and the names are only comments: a field added to or moved in
// DialectRules_s needs the same change here.
const DialectRules_s HERON_RULES = {
    /* headerMandatory */ false,
    /* headerFileNames */ true,
    /* headerPlanning */ true,
    /* checksIcdVersion */ true,
    /* segmentNamesMandatory */ false,
    /* maxSegmentIncludes */ 2,
    /* fddfFileFromInclude */ true,
    /* closesPreviousSegment */ false,
    /* missingVstp */ DialectRules_s::MV_NO_VSTPS,
    /* gsepBlocks */ true,
    /* obsTimelinePlanning */ true,
    /* absoluteBlockTimesOnly */ false,
    /* readsSlewContent */ false,
};

} // namespace

// Members are constructed in the order the header declares them, not in the order of this list.
// blockState and m_hooks must stay declared before m_reader, which is handed both.
FDXmlParserHeron::FDXmlParserHeron(const ModuleRegistryIF* registry, FDXmlParser* parent)
    : FDXmlParser(registry, parent),
      extEventTimeline(registry->getExtEventTimeline()),
      m_reader(*this, blockState, HERON_RULES, m_hooks)
{
    setMessagePrefix("FDXmlParser");
    // A mission's timelines are read whatever interface version their header names, unless
    // the caller asks for the check.
    setCheckPtrIcdVersion(false);
    cleanup();
    shouldParseMsecsInAbsTimes(true);
    shouldUseMsecsInAbsTimes(false);
    shouldParseMsecsInRelTimes(false);
    shouldUseMsecsInRelTimes(false);

    using namespace std::placeholders;
    m_hooks.parseBlockDef = std::bind(&FDXmlParserHeron::parseBlockDef, this, _1, _2);
    m_hooks.parsePRMNode = std::bind(&FDXmlParserHeron::parsePRMNode, this, _1);
    m_hooks.parseAttitude = std::bind(&FDXmlParserHeron::parseAttitude, this, _1, _2);
    m_hooks.parseMetadata = std::bind(&FDXmlParserHeron::parseMetadata, this, _1, _2);
    m_hooks.parsePointingMode = std::bind(&FDXmlParserHeron::parsePointingMode, this, _1, _2);
    m_hooks.parsePhaseAngle = std::bind(&FDXmlParserHeron::parsePhaseAngle, this, _1, _2);
    m_hooks.parseDerPhaseAngle = std::bind(&FDXmlParserHeron::parseDerPhaseAngle, this, _1, _2);
    m_hooks.parseOffsetAngles = std::bind(&FDXmlParserHeron::parseOffsetAngles, this, _1, _2);
    // An included file gets a parser with its own blockState and hooks, the same registry and this
    // parser as its parent.
    m_hooks.createIncludeParser = [this] { return std::make_unique<FDXmlParserHeron>(this->registry, this); };
    m_hooks.extEventTimeline = extEventTimeline;
}

FDXmlParserHeron::~FDXmlParserHeron() { cleanup(); }

bool FDXmlParserHeron::parsePDFMData(const char* text, ParseType_e parseType)
{
    return m_reader.parsePDFMData(text, parseType);
}

bool FDXmlParserHeron::parsePTRData(const char* text, ParseType_e parseType, ParseOption_e option)
{
    return m_reader.parsePTRData(text, parseType, option);
}

bool FDXmlParserHeron::parseSingleBlock(const char* text, BlockDefinition& block)
{
    return m_reader.parseSingleBlock(text, block);
}

bool FDXmlParserHeron::isValidMTPNumber(const std::string& name) const
{
    return mtpNumber(name, caseSensitiveAttributeValues) >= 0;
}

bool FDXmlParserHeron::parsePRMNode(const XmlNode* prm)
{
    return DialectTimelineReader(*this, m_reader, HERON_RULES, m_hooks).read(prm);
}

bool FDXmlParserHeron::parseBlockDef(const XmlNode* block, BlockDefinition& definition)
{
    return DialectBlockReader(*this, blockState, HERON_RULES, m_hooks, block, definition).read();
}

bool FDXmlParserHeron::parseAttitude(const XmlNode* attitude, BlockDefinition& definition)
{
    return DialectAttitudeReader(*this, blockState, m_hooks, attitude, definition).read();
}

bool FDXmlParserHeron::parsePointingMode(const XmlNode* attitude, BlockDefinition& definition)
{
    return DialectPointingModeReader(*this, blockState, m_hooks, nullptr, attitude, definition).read();
}

} // namespace orvo
