// Storage of the kernel pool. Binary kernels never enter it.
#include "KernelPool.h"

#include <algorithm>
#include <utility>

namespace spice {
namespace {

// Keeps one table of variables by name, created on first use and shared by all functions here.
// Changes to the table raise a generation counter, so code that derives data from the pool can
// compare poolGeneration to see whether that data is stale. Lookups hand out pointers into the
// table, which must not be used after the variable is removed or the pool cleared.
struct Pool {
    PoolVariables variables;
    unsigned long generation = 0;
};

Pool &pool()
{
    static Pool thePool;
    return thePool;
}

} // namespace

const PoolVariable *poolFind(const std::string &name)
{
    const auto found = pool().variables.find(name);
    return found == pool().variables.end() ? nullptr : &found->second;
}

const std::vector<double> *poolNumbers(const std::string &name)
{
    const PoolVariable *variable = poolFind(name);
    return variable != nullptr && variable->numeric ? &variable->numbers : nullptr;
}

const std::vector<std::string> *poolStrings(const std::string &name)
{
    const PoolVariable *variable = poolFind(name);
    return variable != nullptr && !variable->numeric ? &variable->strings : nullptr;
}

void poolAssign(const std::string &name, const PoolVariable &value)
{
    pool().variables[name] = value;
    ++pool().generation;
}

bool poolAppend(const std::string &name, const PoolVariable &value)
{
    auto found = pool().variables.find(name);
    if (found == pool().variables.end()) {
        poolAssign(name, value);
        return true;
    }
    PoolVariable &variable = found->second;
    // Tested before anything is inserted, so a refused append leaves both the variable and the
    // generation unchanged.
    if (variable.numeric != value.numeric) {
        return false;
    }
    variable.numbers.insert(variable.numbers.end(), value.numbers.begin(), value.numbers.end());
    variable.strings.insert(variable.strings.end(), value.strings.begin(), value.strings.end());
    ++pool().generation;
    return true;
}

void poolRemove(const std::string &name)
{
    // Removing an absent name does not count as a change.
    if (pool().variables.erase(name) > 0) {
        ++pool().generation;
    }
}

void poolClear()
{
    pool().variables.clear();
    ++pool().generation;
}

PoolVariables poolCopy()
{
    return pool().variables;
}

void poolRestore(PoolVariables &&variables) noexcept
{
    pool().variables = std::move(variables);
    // The counter moves forward rather than back to its earlier value, so readers that saw the
    // partly loaded pool notice the restore.
    ++pool().generation;
}

std::vector<std::string> poolNames()
{
    std::vector<std::string> names;
    names.reserve(pool().variables.size());
    for (const auto &entry : pool().variables) {
        names.push_back(entry.first);
    }
    // Sorting makes the result independent of the container's own order.
    std::sort(names.begin(), names.end());
    return names;
}

unsigned long poolGeneration()
{
    return pool().generation;
}

} // namespace spice
