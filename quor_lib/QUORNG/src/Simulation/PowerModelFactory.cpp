/*
 * Chooses a power model by the configured algorithm number and registers it with the manager once
 * the earlier ones are removed. CRPowerAlgorithm is read at the call, so the configuration must be
 * loaded by then.
 */
#include "PowerModelFactory.h"

#include <memory>

#include "ConfigReader.h"
#include "PowerModelMgr.h"
#include "PowerModel_Default.h"
#include "PowerModel_Simplified.h"
#include "PowerModel_ZEMBLA.h"

namespace quorng {

namespace {

std::unique_ptr<IPowerModel> createPowerModel(int algorithm)
{
    switch (algorithm) {
    case PowerModelFactory::ZEMBLA_MODEL:
        return std::make_unique<PowerModel_ZEMBLA>();
    case PowerModelFactory::HERON_SIMPLIFIED_MODEL:
        return std::make_unique<PowerModel_Simplified>();
    // A number without a case of its own ends here too.
    default:
        return std::make_unique<PowerModel_Default>();
    }
}

}  // namespace

void PowerModelFactory::registerPowerModels()
{
    PowerModelMgr* manager = PowerModelMgr::instance();
    manager->removePowerModels();
    manager->registerPowerModel(createPowerModel(CRPowerAlgorithm));
}

}  // namespace quorng
