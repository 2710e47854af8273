#ifndef ORVO_BLOCK_REFERENCE_H
#define ORVO_BLOCK_REFERENCE_H

#include <cstdint>
#include <string>

namespace orvo {

class BlockDefinition;

// How a timeline entry names the block it executes: by the name of a predefined block, by
// the index of a timeline block, by a block definition (not owned), or as a slew. The kind is
// fixed at construction; only the slew type can change afterwards.
class BlockReference {
public:
    // The kinds of reference.
    static constexpr int32_t BY_NAME = 0;
    static constexpr int32_t BY_INDEX = 1;
    static constexpr int32_t BY_DEFINITION = 2;
    static constexpr int32_t SLEW = 3;

    // 0 for a reference that is not a slew.
    enum SlewType_e : int32_t {
        NORMAL_SLEW = 1,
        NADIR_SLEW_SHORT = 2,
        NADIR_SLEW_LONG = 3,
    };

    // A normal slew.
    BlockReference();
    // A null name counts as an empty one.
    explicit BlockReference(const char* blockName);
    explicit BlockReference(int blockIndex);
    explicit BlockReference(BlockDefinition* blockDefinition);
    explicit BlockReference(SlewType_e slewType);

    int32_t getBlockReference() const;
    // Valid while this reference lives and is not assigned.
    const char* getReferenceBlockName() const;
    int32_t getReferenceBlockIndex() const;
    BlockDefinition* getReferenceBlockDefinition() const;
    BlockDefinition* getBlockDefinition() const;
    SlewType_e getSlewType() const;
    // Changes the slew type only, whatever the kind of reference.
    void setSlewTypeRef(SlewType_e slewType);

private:
    int32_t m_blockReference = SLEW;
    std::string m_referenceBlockName;
    int32_t m_referenceBlockIndex = -1;
    BlockDefinition* m_referenceBlockDefinition = nullptr;
    SlewType_e m_slewType = static_cast<SlewType_e>(0);
};

} // namespace orvo

#endif
