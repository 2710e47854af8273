#include "BlockDefinition.h"

namespace orvo {

BlockDefinition::BlockDefinition(const ModuleRegistryIF* registry) : NamedReference(registry) {}

// Not complete yet: a block has no content to resolve against.
bool BlockDefinition::resolveReference() { return false; }

} // namespace orvo
