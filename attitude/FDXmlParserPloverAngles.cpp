// The Plover parser's readers of phase angles and offsets, and the defaults of an attitude
// that leaves them out.
#include "FDXmlParserPlover.h"

#include "DialectDefaults.h"
#include "DialectOffsetAnglesReader.h"
#include "DialectPhaseAngleReader.h"

namespace orvo {

// PLOVER_RULES here is the rule set nested in DialectPhaseAngleReader, not the DialectRules_s
// table of the same name that steers timelines and blocks.
bool FDXmlParserPlover::parsePhaseAngle(const XmlNode* phaseAngle, BlockDefinition& definition)
{
    return DialectPhaseAngleReader(*this, blockState, DialectPhaseAngleReader::PLOVER_RULES, nullptr, phaseAngle,
                                   definition)
        .read();
}

// The null fills the place where Tern's counterpart passes its event table. Plover keeps none, so
// an offset start cannot refer to an event.
bool FDXmlParserPlover::parseOffsetAngles(const XmlNode* offsetAngles, BlockDefinition& definition)
{
    return DialectOffsetAnglesReader(*this, blockState, DialectOffsetAnglesReader::GENERIC_RULES, nullptr,
                                     offsetAngles, definition)
        .read();
}

// The default boresight is the +Z axis, (0, 0, 1), where Tern's is -Y.
bool FDXmlParserPlover::setDefaultBoresight(BlockDefinition& definition)
{
    const double plusZ[3] = {0.0, 0.0, 1.0};
    return DialectDefaults::setBoresight(registry, plusZ, definition);
}

bool FDXmlParserPlover::setDefaultPhaseAngle(BlockDefinition& definition)
{
    return DialectDefaults::setPhaseAngle(definition);
}

bool FDXmlParserPlover::setDefaultDerivedPhaseAngle(BlockDefinition& definition)
{
    return DialectDefaults::setDerivedPhaseAngle(definition);
}

// Offsets are referred to +X, perpendicular to the default +Z boresight.
bool FDXmlParserPlover::setDefaultOffsetRefAxis(BlockDefinition& definition)
{
    const double plusX[3] = {1.0, 0.0, 0.0};
    return DialectDefaults::setOffsetRefAxis(registry, plusX, definition);
}

} // namespace orvo
