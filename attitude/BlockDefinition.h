#ifndef ORVO_BLOCK_DEFINITION_H
#define ORVO_BLOCK_DEFINITION_H

#include "NamedReference.h"

namespace orvo {

class ModuleRegistryIF;

// A pointing block definition. Not complete yet: only a named definition that can be held by
// the block handler; it cannot be resolved.
class BlockDefinition : public NamedReference {
public:
    explicit BlockDefinition(const ModuleRegistryIF* registry);

    bool resolveReference() override;
};

} // namespace orvo

#endif
