/*
 * Stores the kind of a block reference with the one value that belongs to it. Fields a constructor
 * does not set keep their defaults: kind SLEW, index -1, a null definition and slew type 0. The
 * getters do not check the kind, so callers ask getBlockReference first, as resolveBlockReference
 * does.
 */
#include "BlockReference.h"

namespace orvo {

BlockReference::BlockReference() : m_slewType(NORMAL_SLEW) {}

BlockReference::BlockReference(const char* blockName)
    : m_blockReference(BY_NAME), m_referenceBlockName(blockName != nullptr ? blockName : "")
{
}

BlockReference::BlockReference(int blockIndex) : m_blockReference(BY_INDEX), m_referenceBlockIndex(blockIndex) {}

BlockReference::BlockReference(BlockDefinition* blockDefinition)
    : m_blockReference(BY_DEFINITION), m_referenceBlockDefinition(blockDefinition)
{
}

BlockReference::BlockReference(SlewType_e slewType) : m_slewType(slewType) {}

int32_t BlockReference::getBlockReference() const { return m_blockReference; }

const char* BlockReference::getReferenceBlockName() const { return m_referenceBlockName.c_str(); }

int32_t BlockReference::getReferenceBlockIndex() const { return m_referenceBlockIndex; }

BlockDefinition* BlockReference::getReferenceBlockDefinition() const { return m_referenceBlockDefinition; }

// Returns the same pointer as getReferenceBlockDefinition, null for a reference by name or index.
BlockDefinition* BlockReference::getBlockDefinition() const { return m_referenceBlockDefinition; }

BlockReference::SlewType_e BlockReference::getSlewType() const { return m_slewType; }

void BlockReference::setSlewTypeRef(SlewType_e slewType) { m_slewType = slewType; }

} // namespace orvo
