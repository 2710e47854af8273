/*
 * Adapts the shared dialect readers to the Plover mission and forwards every parse call to them.
 * The constructor fills two tables of callbacks, m_hooks and m_defaults, through which those
 * readers come back into this parser for the next level of a document: timeline, block, attitude,
 * pointing mode. The block, attitude and pointing-mode levels each build a short-lived reader on
 * the same blockState, which is how they share state. What is particular to the mission sits in
 * PLOVER_RULES and in the default targets.
 */
#include "FDXmlParserPlover.h"

#include "DialectAttitudeReader.h"
#include "DialectBlockReader.h"
#include "DirectionDefinition.h"
#include "PositionDefinition.h"
#include "SurfaceDefinition.h"
#include "DialectTimelineReader.h"

namespace orvo {

namespace {

// The values are matched to the fields of DialectRules_s by position alone; the names beside them
// are not checked by the compiler. Two neighbouring flags swapped by mistake would still compile,
// so a field added or moved in the struct needs the same change here.
const DialectRules_s PLOVER_RULES = {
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

// The class declares blockState and m_hooks ahead of m_reader, so both are constructed before it
// is handed them. The entries of m_hooks are filled only in the body, so nothing may be parsed
// before the constructor has finished.
FDXmlParserPlover::FDXmlParserPlover(const ModuleRegistryIF* registry, FDXmlParser* parent)
    : FDXmlParser(registry, parent), m_reader(*this, blockState, PLOVER_RULES, m_hooks)
{
    setMessagePrefix("FDXmlParser");
    // A mission's timelines are read whatever interface version their header names, unless
    // the caller asks for the check.
    setCheckPtrIcdVersion(false);
    // The millisecond settings stay the reading base's.
    cleanup();

    using namespace std::placeholders;
    // Each bound callback holds the raw this pointer, so the tables are usable only while this
    // parser lives and stays at its address.
    m_hooks.parseBlockDef = std::bind(&FDXmlParserPlover::parseBlockDef, this, _1, _2);
    m_hooks.parsePRMNode = std::bind(&FDXmlParserPlover::parsePRMNode, this, _1);
    m_hooks.parseAttitude = std::bind(&FDXmlParserPlover::parseAttitude, this, _1, _2);
    m_hooks.parseMetadata = std::bind(&FDXmlParserPlover::parseMetadata, this, _1, _2);
    m_hooks.parsePointingMode = std::bind(&FDXmlParserPlover::parsePointingMode, this, _1, _2);
    m_hooks.parsePhaseAngle = std::bind(&FDXmlParserPlover::parsePhaseAngle, this, _1, _2);
    m_hooks.parseOffsetAngles = std::bind(&FDXmlParserPlover::parseOffsetAngles, this, _1, _2);
    m_hooks.setDefaultBoresight = std::bind(&FDXmlParserPlover::setDefaultBoresight, this, _1);
    m_hooks.setDefaultPhaseAngle = std::bind(&FDXmlParserPlover::setDefaultPhaseAngle, this, _1);
    m_hooks.setDefaultDerivedPhaseAngle = std::bind(&FDXmlParserPlover::setDefaultDerivedPhaseAngle, this, _1);
    m_hooks.setDefaultOffsetRefAxis = std::bind(&FDXmlParserPlover::setDefaultOffsetRefAxis, this, _1);
    // An included timeline gets a fresh Plover parser with this one as its parent. The member is
    // named through this because plain registry would mean the constructor's parameter, which the
    // lambda does not capture.
    m_hooks.createIncludeParser = [this] { return std::make_unique<FDXmlParserPlover>(this->registry, this); };
    m_hooks.extEventTimeline = nullptr;
    // The default targets go into a table of their own, which parsePointingMode alone passes on.
    m_defaults.inertialTarget = std::bind(&FDXmlParserPlover::getDefaultInertialTarget, this, _1);
    m_defaults.trackTarget = std::bind(&FDXmlParserPlover::getDefaultTrackTarget, this, _1);
    m_defaults.limbTargetDir = std::bind(&FDXmlParserPlover::getDefaultLimbTargetDir, this, _1);
    m_defaults.limbHeight = std::bind(&FDXmlParserPlover::getDefaultLimbHeight, this, _1);
    m_defaults.surface = std::bind(&FDXmlParserPlover::getDefaultSurface, this, _1);
}

FDXmlParserPlover::~FDXmlParserPlover() { cleanup(); }

void FDXmlParserPlover::cleanup() { FDXmlParser::cleanup(); }

bool FDXmlParserPlover::parsePDFMData(const char* text, ParseType_e parseType)
{
    return m_reader.parsePDFMData(text, parseType);
}

bool FDXmlParserPlover::parsePTRData(const char* text, ParseType_e parseType, ParseOption_e option)
{
    return m_reader.parsePTRData(text, parseType, option);
}

bool FDXmlParserPlover::parseSingleBlock(const char* text, BlockDefinition& block)
{
    return m_reader.parseSingleBlock(text, block);
}

bool FDXmlParserPlover::parsePRMNode(const XmlNode* prm)
{
    return DialectTimelineReader(*this, m_reader, PLOVER_RULES, m_hooks).read(prm);
}

bool FDXmlParserPlover::parseBlockDef(const XmlNode* block, BlockDefinition& definition)
{
    return DialectBlockReader(*this, blockState, PLOVER_RULES, m_hooks, block, definition).read();
}

bool FDXmlParserPlover::parseAttitude(const XmlNode* attitude, BlockDefinition& definition)
{
    return DialectAttitudeReader(*this, blockState, m_hooks, attitude, definition).read();
}

bool FDXmlParserPlover::parsePointingMode(const XmlNode* attitude, BlockDefinition& definition)
{
    return DialectPointingModeReader(*this, blockState, m_hooks, &m_defaults, attitude, definition).read();
}

// Of the five default getters this is the one that can fail: it passes on the result of
// setCoordinates, while the others return true once they have set their value.
bool FDXmlParserPlover::getDefaultInertialTarget(DirectionDefinition& target)
{
    const double coordinates[3] = {0.0, 0.0, 1.0};
    return target.setCoordinates(coordinates, "EME2000");
}

bool FDXmlParserPlover::getDefaultTrackTarget(PositionDefinition& target)
{
    target.setReferenceName("Moro");
    return true;
}

bool FDXmlParserPlover::getDefaultLimbTargetDir(DirectionDefinition& direction)
{
    direction.setReferenceName("Moro2Sun");
    return true;
}

bool FDXmlParserPlover::getDefaultLimbHeight(double& height)
{
    height = 0.0;
    return true;
}

bool FDXmlParserPlover::getDefaultSurface(SurfaceDefinition& surface)
{
    surface.setReferenceName("Moro");
    return true;
}

} // namespace orvo
