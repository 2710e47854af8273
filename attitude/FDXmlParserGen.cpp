/*
 * Sets up the generic parser as a thin layer over the shared dialect readers. The public parse
 * calls go straight to m_reader, which was given the parser, its block state, the generic rules
 * and the hooks. The hooks lead back into this class: a block element arrives at parseBlockDef and
 * a timeline element at parsePRMNode, and each builds a short-lived reader for that one element
 * with the same rules and hooks.
 */
#include "FDXmlParserGen.h"

#include <functional>
#include <memory>

#include "DialectBlockReader.h"
#include "DialectTimelineReader.h"

namespace orvo {

namespace {

// The generic documents: a mandatory header with file names, named segments that must open
// a VSTP, GSEP blocks, absolute block times and slews without content.
const DialectRules_s GENERIC_RULES = {
    /* headerMandatory */ true,
    /* headerFileNames */ true,
    /* headerPlanning */ false,
    /* checksIcdVersion */ false,
    /* segmentNamesMandatory */ true,
    /* maxSegmentIncludes */ 2,
    /* fddfFileFromInclude */ false,
    /* closesPreviousSegment */ false,
    /* missingVstp */ DialectRules_s::MV_ERROR,
    /* gsepBlocks */ true,
    /* obsTimelinePlanning */ false,
    /* absoluteBlockTimesOnly */ true,
    /* readsSlewContent */ false,
};

} // namespace

FDXmlParserGen::FDXmlParserGen(const ModuleRegistryIF* registry, FDXmlParser* parent)
    : FDXmlParser(registry, parent), m_reader(*this, blockState, GENERIC_RULES, m_hooks)
{
    setMessagePrefix("FDXmlParser");
    cleanup();

    using namespace std::placeholders;
    // The bound hooks hold a raw pointer to this parser, so they are usable only while it lives at
    // the same address; a copy or move would leave them calling the old object.
    m_hooks.parseBlockDef = std::bind(&FDXmlParserGen::parseBlockDef, this, _1, _2);
    m_hooks.parsePRMNode = std::bind(&FDXmlParserGen::parsePRMNode, this, _1);
    m_hooks.parseAttitude = std::bind(&FDXmlParserGen::parseAttitude, this, _1, _2);
    m_hooks.parseMetadata = std::bind(&FDXmlParserGen::parseMetadata, this, _1, _2);
    m_hooks.parsePointingMode = std::bind(&FDXmlParserGen::parsePointingMode, this, _1, _2);
    m_hooks.parsePhaseAngle = std::bind(&FDXmlParserGen::parsePhaseAngle, this, _1, _2);
    m_hooks.parseOffsetAngles = std::bind(&FDXmlParserGen::parseOffsetAngles, this, _1, _2);
    // The new parser gets this one as its parent, which makes it a nested parser rather than a top
    // one.
    m_hooks.createIncludeParser = [this] { return std::make_unique<FDXmlParserGen>(this->registry, this); };
    m_hooks.extEventTimeline = nullptr;
}

FDXmlParserGen::~FDXmlParserGen() { cleanup(); }

void FDXmlParserGen::cleanup() { FDXmlParser::cleanup(); }

bool FDXmlParserGen::parsePDFMData(const char* text, ParseType_e parseType)
{
    return m_reader.parsePDFMData(text, parseType);
}

bool FDXmlParserGen::parsePTRData(const char* text, ParseType_e parseType, ParseOption_e option)
{
    return m_reader.parsePTRData(text, parseType, option);
}

bool FDXmlParserGen::parseSingleBlock(const char* text, BlockDefinition& block)
{
    return m_reader.parseSingleBlock(text, block);
}

bool FDXmlParserGen::parsePRMNode(const XmlNode* prm)
{
    // m_reader is passed along so that the timeline reader works with the same document reader
    // that called it.
    return DialectTimelineReader(*this, m_reader, GENERIC_RULES, m_hooks).read(prm);
}

bool FDXmlParserGen::parseBlockDef(const XmlNode* node, BlockDefinition& block)
{
    return DialectBlockReader(*this, blockState, GENERIC_RULES, m_hooks, node, block).read();
}

} // namespace orvo
