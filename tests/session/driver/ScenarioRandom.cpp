/*
 * Each draw advances one shared engine, so the order of calls shapes a scenario as much as the
 * seed does.
 */
#include "ScenarioRandom.h"

ScenarioRandom::ScenarioRandom(uint32_t seed) : engine_(seed) {}

int ScenarioRandom::below(int bound)
{
    if (bound < 1) {
        // Returns without a draw, so the engine's sequence stays where it was.
        return 0;
    }
    return static_cast<int>(engine_() % static_cast<uint32_t>(bound));
}

int ScenarioRandom::between(int low, int high)
{
    return low + below(high - low + 1);
}

bool ScenarioRandom::chance(int percent)
{
    return below(100) < percent;
}

std::string ScenarioRandom::pick(const std::vector<std::string>& texts)
{
    return texts.empty() ? std::string() : texts[static_cast<size_t>(below(static_cast<int>(texts.size())))];
}
