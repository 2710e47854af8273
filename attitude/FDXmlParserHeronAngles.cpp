// The Heron parser's readers of phase angles and offsets.
#include "FDXmlParserHeron.h"

#include "DialectDefaults.h"
#include "DialectOffsetAnglesReader.h"
#include "DialectPhaseAngleReader.h"

namespace orvo {

namespace {

const char* const NO_REFERENCE = "Cannot derived parse phase angle without a valid reference";

} // namespace

bool FDXmlParserHeron::parsePhaseAngle(const XmlNode* phaseAngle, BlockDefinition& definition)
{
    return DialectPhaseAngleReader(*this, blockState, DialectPhaseAngleReader::HERON_RULES, extEventTimeline,
                                   phaseAngle, definition)
        .read();
}

// Works in two stages. A missing, unreadable or unknown "ref" ends the reading at once, since the
// later checks fit the power-optimised form only. After that, findings are collected in failed, so
// one pass covers the schema, yDir and angle together, and the block is touched only when none of
// them failed.
bool FDXmlParserHeron::parseDerPhaseAngle(const XmlNode* derPhaseAngle, BlockDefinition& definition)
{
    const XmlAttribute* reference = findAttribute(derPhaseAngle, "ref");
    if (reference == nullptr) {
        reportTraced("Missing reference attribute in derived phase angle element", traceLine(derPhaseAngle, false));
        reportInfo(NO_REFERENCE, 0.0);
        return false;
    }
    std::string value;
    if (!parseString(reference, value)) {
        reportInfo(NO_REFERENCE, 0.0);
        return false;
    }
    if (!isKeyword(value, "powerOptimised", caseSensitiveAttributeValues)) {
        reportTraced("Invalid derived phase angle " + value + ". Only powerOptimised is allowed.",
                     traceLine(reference, true));
        return false;
    }
    const SubDef_s attributeDefs[] = {{"ref", ST_MANDATORY}};
    const SubDef_s elementDefs[] = {{"yDir", ST_MANDATORY}, {"angle", ST_OPTIONAL}};
    bool failed = false;
    if (!checkNode(derPhaseAngle, 1, attributeDefs, 2, elementDefs, DT_NONE)) {
        reportInfo("When parsing power optimised derived phase angle parameters", 0.0);
        failed = true;
    }
    bool yDir = false;
    BlockDefinition::YDirComputationType_e computation = BlockDefinition::YDIR_FIXED;
    // A missing yDir already fails the schema check through ST_MANDATORY, so null adds no finding
    // here, and the start values of yDir and computation do not reach the block in that case.
    const XmlNode* yDirNode = findElement(derPhaseAngle, "yDir");
    if (yDirNode != nullptr && !parseYDirNode(yDirNode, yDir, computation)) {
        failed = true;
    }
    // Goes to the block when the optional angle child is absent: a "powerOptimised" element with a
    // valid yDir alone passes SUN_ANGLE to the setter.
    double angle = DialectDefaults::SUN_ANGLE;
    const XmlNode* angleNode = findElement(derPhaseAngle, "angle");
    if (angleNode != nullptr && !parseAngle(angleNode, angle)) {
        reportInfo("When parsing angle parameter", 0.0);
        reportInfo("In power optimised phase angle", 0.0);
        failed = true;
    }
    // The reset that follows already changes the block, so a collected failure has to end the
    // reading before it.
    if (failed) {
        return false;
    }
    // Given in the input, so that the block writer writes it back.
    definition.resetDerivedPhaseAngle();
    return definition.setDerPhaAngPowOpt(yDir, angle, computation, false);
}

bool FDXmlParserHeron::parseYDirNode(const XmlNode* yDir, bool& yDirFlag,
                                     BlockDefinition::YDirComputationType_e& computation)
{
    return DialectPhaseAngleReader::readYDirWithAuto(*this, yDir, "In power optimised phase angle", yDirFlag,
                                                     computation);
}

bool FDXmlParserHeron::parseOffsetAngles(const XmlNode* offsetAngles, BlockDefinition& definition)
{
    return DialectOffsetAnglesReader(*this, blockState, DialectOffsetAnglesReader::HERON_RULES, extEventTimeline,
                                     offsetAngles, definition)
        .read();
}

} // namespace orvo
