// The generic parser's reader of a phase angle: power optimised, aligned axes, fixed power
// optimised from a reference epoch, or a flip, with times given as absolute time texts.
#include "FDXmlParserGen.h"

#include "DialectPhaseAngleReader.h"

namespace orvo {

bool FDXmlParserGen::parsePhaseAngle(const XmlNode* phaseAngle, BlockDefinition& block)
{
    return DialectPhaseAngleReader(*this, blockState, DialectPhaseAngleReader::GENERIC_RULES, nullptr, phaseAngle,
                                   block)
        .read();
}

} // namespace orvo
