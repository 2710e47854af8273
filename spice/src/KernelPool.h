// The kernel pool: the variables assigned by text kernels, looked up by exact name.
#ifndef SPICE_KERNEL_POOL_H
#define SPICE_KERNEL_POOL_H

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace spice {

// The values of one variable: all numeric (numbers) or all character (strings).
struct PoolVariable {
    bool numeric = true;
    std::vector<double> numbers;
    std::vector<std::string> strings;

    std::size_t size() const { return numeric ? numbers.size() : strings.size(); }
};

// The variable of that exact name, or nullptr.
const PoolVariable *poolFind(const std::string &name);

// The values of a numeric (or character) variable; nullptr when it is absent or of the other
// type. The pointer is valid until the pool next changes.
const std::vector<double> *poolNumbers(const std::string &name);
const std::vector<std::string> *poolStrings(const std::string &name);

// Replaces the values of a variable, creating it when needed.
void poolAssign(const std::string &name, const PoolVariable &value);

// Appends values to a variable (creating it when needed); answers false, changing nothing,
// when the variable holds values of the other type.
bool poolAppend(const std::string &name, const PoolVariable &value);

void poolRemove(const std::string &name);

// The names of every variable, sorted.
std::vector<std::string> poolNames();

void poolClear();

// A copy of every variable, and the putting back of such a copy (which allocates nothing), for a
// change of the pool that is not to be left half done.
using PoolVariables = std::unordered_map<std::string, PoolVariable>;
PoolVariables poolCopy();
void poolRestore(PoolVariables &&variables) noexcept;

// A number that changes whenever the pool changes, so that readers can drop what they cached.
unsigned long poolGeneration();

} // namespace spice

#endif
