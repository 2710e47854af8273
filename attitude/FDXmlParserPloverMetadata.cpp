// The Plover parser's readers of a block's metadata and planning properties.
#include "FDXmlParserPlover.h"

#include "DialectMetadataReader.h"

namespace orvo {

bool FDXmlParserPlover::parseMetadata(const XmlNode* metadata, BlockDefinition& definition)
{
    return DialectMetadataReader(*this, blockState, metadata, definition)
        .readGenericElement([this](const XmlNode* planning, BlockDefinition& block) {
            return parsePlanning(planning, block);
        });
}

bool FDXmlParserPlover::parsePlanning(const XmlNode* planning, BlockDefinition& definition)
{
    return parseGenericPlanning(planning, definition, blockState.planningAllowed);
}

} // namespace orvo
