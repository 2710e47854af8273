// The generic parser's readers of a block's metadata and planning properties.
#include "FDXmlParserGen.h"

#include "DialectMetadataReader.h"

namespace orvo {

bool FDXmlParserGen::parsePlanning(const XmlNode* planning, BlockDefinition& block)
{
    return parseGenericPlanning(planning, block, blockState.planningAllowed);
}

bool FDXmlParserGen::parseMetadata(const XmlNode* metadata, BlockDefinition& block)
{
    return DialectMetadataReader(*this, blockState, metadata, block)
        .readGenericElement([this](const XmlNode* planning, BlockDefinition& definition) {
            return parsePlanning(planning, definition);
        });
}

} // namespace orvo
