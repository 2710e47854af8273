/*
 * Adapts the shared dialect readers to the Tern mission, with millisecond times, an event table
 * and nadir slews of two kinds. The constructor binds this parser's methods into m_hooks, and the
 * shared readers call them back for timelines, blocks, attitudes, metadata and slews. Reading a
 * pointing document first clears old results and refreshes the environment's object ids, then runs
 * the reader. Attitudes go straight to the parser's own pointing modes, with the shared attitude
 * reader supplying just the context text of a failure.
 */
#include "FDXmlParserTern.h"

#include "DialectAttitudeReader.h"
#include "DialectBlockReader.h"
#include "DialectTimelineReader.h"
#include "EnvironmentHandler.h"
#include "ModuleRegistryIF.h"

namespace orvo {

namespace {

// The order must follow the fields of DialectRules_s, since the names beside the values bind
// nothing. Compared with Plover, a segment may have one include instead of two, and missingVstp
// selects a default where Plover selects an error.
const DialectRules_s TERN_RULES = {
    /* headerMandatory */ true,
    /* headerFileNames */ false,
    /* headerPlanning */ false,
    /* checksIcdVersion */ true,
    /* segmentNamesMandatory */ true,
    /* maxSegmentIncludes */ 1,
    /* fddfFileFromInclude */ false,
    /* closesPreviousSegment */ true,
    /* missingVstp */ DialectRules_s::MV_DEFAULT_VSTP,
    /* gsepBlocks */ false,
    /* obsTimelinePlanning */ false,
    /* absoluteBlockTimesOnly */ false,
    /* readsSlewContent */ true,
};

const char* const SLEW_DIRECTION_CONTEXT = "When parsing slew direction parameter";

} // namespace

// The registry is dereferenced in the initialiser list, so it must not be null. The three ids
// start at 0 and keep that value until a lookup succeeds.
FDXmlParserTern::FDXmlParserTern(const ModuleRegistryIF* registry, FDXmlParser* parent)
    : FDXmlParser(registry, parent),
      extEventTimeline(registry->getExtEventTimeline()),
      marsObjectId(0),
      sunObjectId(0),
      earthObjectId(0),
      m_reader(*this, blockState, TERN_RULES, m_hooks)
{
    setMessagePrefix("FDXmlParser");
    // A mission's timelines are read whatever interface version their header names, unless
    // the caller asks for the check.
    setCheckPtrIcdVersion(false);
    cleanup();
    // Parsing and using milliseconds are separate switches, each set for absolute and for relative
    // times. A nested parser runs this constructor too, so an included file starts with the same
    // settings.
    shouldParseMsecsInAbsTimes(true);
    shouldUseMsecsInAbsTimes(true);
    shouldParseMsecsInRelTimes(true);
    shouldUseMsecsInRelTimes(true);

    using namespace std::placeholders;
    // No hooks are bound for phase angles, offsets or defaults, because parsePointingMode handles
    // the whole attitude. A shared reader that calls one of those would need it bound here first.
    m_hooks.parseBlockDef = std::bind(&FDXmlParserTern::parseBlockDef, this, _1, _2);
    m_hooks.parsePRMNode = std::bind(&FDXmlParserTern::parsePRMNode, this, _1);
    m_hooks.parseAttitude = std::bind(&FDXmlParserTern::parseAttitude, this, _1, _2);
    m_hooks.parseMetadata = std::bind(&FDXmlParserTern::parseMetadata, this, _1, _2);
    m_hooks.parseNadirSlewBlock = std::bind(&FDXmlParserTern::parseNadirSlewBlock, this, _1, _2);
    m_hooks.parsePointingMode = std::bind(&FDXmlParserTern::parsePointingMode, this, _1, _2);
    m_hooks.createIncludeParser = [this] { return std::make_unique<FDXmlParserTern>(this->registry, this); };
    m_hooks.extEventTimeline = extEventTimeline;
}

FDXmlParserTern::~FDXmlParserTern() { cleanup(); }

// Without an environment handler all three ids keep their earlier values and nothing is reported.
void FDXmlParserTern::lookUpObjectIds()
{
    const EnvironmentHandler* environment = registry->getEnvironmentHandler();
    if (environment == nullptr) {
        return;
    }
    // A name the environment does not know leaves its id as it was.
    environment->getEnvObjectId("MARS", marsObjectId);
    environment->getEnvObjectId("SUN", sunObjectId);
    environment->getEnvObjectId("EARTH", earthObjectId);
}

bool FDXmlParserTern::parsePDFMData(const char* text, ParseType_e parseType)
{
    return m_reader.parsePDFMData(text, parseType);
}

// The order matters: the ids must be current before the reader starts, because the pointing modes
// are read during that call. The result is the reader's alone; a failed id lookup does not stop
// the parse.
bool FDXmlParserTern::parsePTRData(const char* text, ParseType_e parseType, ParseOption_e option)
{
    cleanup();
    lookUpObjectIds();
    return m_reader.parsePTRData(text, parseType, option);
}

bool FDXmlParserTern::parseSingleBlock(const char* text, BlockDefinition& block)
{
    return m_reader.parseSingleBlock(text, block);
}

bool FDXmlParserTern::parsePRMNode(const XmlNode* prm)
{
    return DialectTimelineReader(*this, m_reader, TERN_RULES, m_hooks).read(prm);
}

bool FDXmlParserTern::parseBlockDef(const XmlNode* block, BlockDefinition& definition)
{
    return DialectBlockReader(*this, blockState, TERN_RULES, m_hooks, block, definition).read();
}

bool FDXmlParserTern::parseAttitude(const XmlNode* attitude, BlockDefinition& definition)
{
    // Tern's pointing modes check the attitude element themselves, each by its own schema.
    if (!parsePointingMode(attitude, definition)) {
        reportInfo(DialectAttitudeReader::context(parseType, blockState.basicAttitude), 0.0);
        return false;
    }
    return true;
}

// A failed schema check does not end the reading: the direction is still evaluated, so slewType
// can be set although the answer is false. Callers must therefore go by the return value. With
// unreadable or unknown text, slewType keeps the value it came in with; "SHORT" gives
// NADIR_SLEW_SHORT, while "UP" is reported and refused.
bool FDXmlParserTern::parseNadirSlewBlock(const XmlNode* block, BlockReference::SlewType_e& slewType)
{
    const SubDef_s attributeDefs[] = {{"ref", ST_MANDATORY}};
    const SubDef_s elementDefs[] = {{"direction", ST_MANDATORY}};
    const bool checked = checkNode(block, 1, attributeDefs, 1, elementDefs, DT_NONE);
    const XmlNode* direction = findElement(block, "direction");
    // With no direction element there is no text to read, so the schema check's result is the
    // answer.
    if (direction == nullptr) {
        return checked;
    }
    std::string text;
    if (!parseString(direction, text)) {
        reportInfo(SLEW_DIRECTION_CONTEXT, 0.0);
        return false;
    }
    if (isKeyword(text, "SHORT", caseSensitiveElementValues)) {
        slewType = BlockReference::NADIR_SLEW_SHORT;
    } else if (isKeyword(text, "LONG", caseSensitiveElementValues)) {
        slewType = BlockReference::NADIR_SLEW_LONG;
    } else {
        reportTraced("Invalid direction parameter value: \"" + text + "\"", traceLine(direction, true));
        reportInfo(SLEW_DIRECTION_CONTEXT, 0.0);
        return false;
    }
    return checked;
}

} // namespace orvo
