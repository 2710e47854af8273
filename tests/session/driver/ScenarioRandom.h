// The random choices of a generated scenario: a Mersenne twister with a fixed seed and this
// class's own small distributions, so that a seed gives the same scenario with every standard
// library (the library's distributions may differ between versions).
#ifndef SCENARIO_RANDOM_H
#define SCENARIO_RANDOM_H

#include <cstdint>
#include <random>
#include <string>
#include <vector>

class ScenarioRandom {
public:
    explicit ScenarioRandom(uint32_t seed);

    // A number from 0 to bound - 1 (0 for a bound below 1).
    int below(int bound);
    // A number from low to high, both included.
    int between(int low, int high);
    // True in about percent of the calls.
    bool chance(int percent);
    // One of the texts (an empty text for an empty list).
    std::string pick(const std::vector<std::string>& texts);

private:
    std::mt19937 engine_;
};

#endif
