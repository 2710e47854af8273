// The Tern parser's readers of phase angles and offsets, and the defaults of an attitude
// that leaves them out. The dialect's pointing modes read only the align phase angle of an
// inertial pointing and the offsets; the general phase-angle reader and the boresight and
// phase-angle defaults follow the Plover dialect for readers that want them.
#include "FDXmlParserTern.h"

#include "DialectDefaults.h"
#include "DialectOffsetAnglesReader.h"
#include "DialectPhaseAngleReader.h"
#include "DirectionDefinition.h"

namespace orvo {

namespace {

const char* const TERN_NO_REFERENCE = "Cannot parse phase angle without a valid reference";

} // namespace

// Reads the phase angle in two passes. This method settles that "ref" is present and says "align";
// parsePhaseAngleAlign then reads the two axes. The definition is changed only by the last call,
// after everything before it has succeeded.
bool FDXmlParserTern::parseInertialPhaseAngle(const XmlNode* phaseAngle, BlockDefinition& definition)
{
    const SubDef_s attributeDefs[] = {{"ref", ST_MANDATORY}};
    // Both axes are optional in this first check, so an element with a wrong "ref" and no axes is
    // reported for its "ref". The second check, in parsePhaseAngleAlign, makes them mandatory.
    const SubDef_s elementDefs[] = {{"SCAxis", ST_OPTIONAL}, {"inertialAxis", ST_OPTIONAL}};
    if (!checkNode(phaseAngle, 1, attributeDefs, 2, elementDefs, DT_NONE)) {
        return false;
    }
    const XmlAttribute* reference = findAttribute(phaseAngle, "ref");
    std::string value;
    // The null test must come first: it keeps parseString from being called without an attribute,
    // and the message below uses the same test to tell a missing attribute from an unreadable one.
    if (reference == nullptr || !parseString(reference, value)) {
        reportTraced(reference == nullptr ? "Missing reference attribute in phase angle element"
                                          : "Wrong format of attribute in phase angle element",
                     traceLine(phaseAngle, false));
        reportInfo(TERN_NO_REFERENCE, 0.0);
        return false;
    }
    if (!isKeyword(value, "align", caseSensitiveAttributeValues)) {
        reportTraced("Invalid phase angle " + value, traceLine(reference, true));
        return false;
    }
    DirectionDefinition spacecraftAxis(registry);
    DirectionDefinition inertialAxis(registry);
    // The && stops at a failed axis, so setPhaseAngleAlignAxis never receives a direction that
    // could not be read. Its own result becomes the answer otherwise.
    return parsePhaseAngleAlign(phaseAngle, spacecraftAxis, inertialAxis)
           && definition.setPhaseAngleAlignAxis(spacecraftAxis, inertialAxis, 0.0, false);
}

bool FDXmlParserTern::parsePhaseAngleAlign(const XmlNode* phaseAngle, DirectionDefinition& spacecraftAxis,
                                           DirectionDefinition& inertialAxis)
{
    const SubDef_s attributeDefs[] = {{"ref", ST_MANDATORY}};
    const SubDef_s elementDefs[] = {{"SCAxis", ST_MANDATORY}, {"inertialAxis", ST_MANDATORY}};
    // The result is kept rather than returned at once, so one pass can report a schema problem and
    // faults in both axes. For example, a bad SCAxis sets read to false, yet inertialAxis is still
    // parsed.
    bool read = checkNode(phaseAngle, 1, attributeDefs, 2, elementDefs, DT_NONE);
    const XmlNode* node = findElement(phaseAngle, "SCAxis");
    if (node != nullptr && !parseDirectionDef(node, spacecraftAxis)) {
        reportInfo("When parsing spacecraft axis", 0.0);
        read = false;
    }
    node = findElement(phaseAngle, "inertialAxis");
    if (node != nullptr && !parseDirectionDef(node, inertialAxis)) {
        reportInfo("When parsing inertial axis", 0.0);
        return false;
    }
    return read;
}

// Takes Plover's rules and passes null where parseOffsetAngles passes extEventTimeline, so the
// event table is not available to this reader.
bool FDXmlParserTern::parsePhaseAngle(const XmlNode* phaseAngle, BlockDefinition& definition)
{
    return DialectPhaseAngleReader(*this, blockState, DialectPhaseAngleReader::PLOVER_RULES, nullptr, phaseAngle,
                                   definition)
        .read();
}

// TERN_RULES is the set nested in DialectOffsetAnglesReader, not the timeline table of that name.
// The event table goes along because an offset start may be given relative to an event.
bool FDXmlParserTern::parseOffsetAngles(const XmlNode* offsetAngles, BlockDefinition& definition)
{
    return DialectOffsetAnglesReader(*this, blockState, DialectOffsetAnglesReader::TERN_RULES, extEventTimeline,
                                     offsetAngles, definition)
        .read();
}

bool FDXmlParserTern::setDefaultBoresight(BlockDefinition& definition)
{
    const double minusY[3] = {0.0, -1.0, 0.0};
    return DialectDefaults::setBoresight(registry, minusY, definition);
}

bool FDXmlParserTern::setDefaultPhaseAngle(BlockDefinition& definition)
{
    return DialectDefaults::setPhaseAngle(definition);
}

bool FDXmlParserTern::setDefaultDerivedPhaseAngle(BlockDefinition& definition)
{
    return DialectDefaults::setDerivedPhaseAngle(definition);
}

// The registry and the axis +X, (1, 0, 0), are handed on, and the helper's result is returned
// unchanged, so a failure there reaches the caller.
bool FDXmlParserTern::setDefaultOffsetRefAxis(BlockDefinition& definition)
{
    const double plusX[3] = {1.0, 0.0, 0.0};
    return DialectDefaults::setOffsetRefAxis(registry, plusX, definition);
}

} // namespace orvo
