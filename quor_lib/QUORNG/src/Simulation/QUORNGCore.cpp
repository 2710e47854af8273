#include "QUORNGCore.h"

namespace quorng {

QUORNGCore::QUORNGCore() : initialised(false), generateOutputFiles(false)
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

void QUORNGCore::setGenerateOutputFiles(bool generate)
{
    generateOutputFiles = generate;
}

// Not complete yet: the layer has no run objects or output writers to create.
void QUORNGCore::initialiseSimulation()
{
}

// Not complete yet: the layer has no run objects to step.
void QUORNGCore::simulationTimeStep()
{
}

// Not complete yet: the layer has no run to end.
void QUORNGCore::finaliseSimulation()
{
}

}  // namespace quorng
