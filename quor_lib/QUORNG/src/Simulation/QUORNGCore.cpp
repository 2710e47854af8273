#include "QUORNGCore.h"

namespace quorng {

QUORNGCore::QUORNGCore() : initialised(false)
{
}

QUORNGCore::~QUORNGCore() = default;

bool QUORNGCore::isInitialised() const
{
    return initialised;
}

// Not complete yet: installs no power-model hook and registers no power model.
void QUORNGCore::init()
{
    initialised = true;
}

}  // namespace quorng
