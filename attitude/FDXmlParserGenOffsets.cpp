// The generic parser's reader of offset rotations: fixed angles, or a raster, scan or custom
// pattern whose start is a duration in block lists and an absolute time text in timelines.
#include "FDXmlParserGen.h"

#include "DialectOffsetAnglesReader.h"

namespace orvo {

bool FDXmlParserGen::parseOffsetAngles(const XmlNode* offsetAngles, BlockDefinition& block)
{
    return DialectOffsetAnglesReader(*this, blockState, DialectOffsetAnglesReader::GENERIC_RULES, nullptr,
                                     offsetAngles, block)
        .read();
}

} // namespace orvo
