#ifndef QUORNG_POWER_MODEL_FACTORY_H
#define QUORNG_POWER_MODEL_FACTORY_H

namespace quorng {

// Builds the power model that the configured power algorithm names.
class PowerModelFactory {
public:
    // Values of the configured power algorithm.
    static constexpr int DEFAULT_MODEL = 0;
    static constexpr int ZEMBLA_MODEL = 1;
    static constexpr int HERON_SIMPLIFIED_MODEL = 2;

    // Registers the model of CRPowerAlgorithm with the power-model manager, in place of any
    // model registered before, so that a later session of the process counts every load once
    // and uses its own configuration's model.
    static void registerPowerModels();
};

}  // namespace quorng

#endif
