// Fetching kernel pool variables: gdpool_c, gipool_c, gcpool_c and dtpool_c. A start index
// below zero counts as zero; found tells whether a variable of the wanted type exists, and n
// how many values were returned (zero when start lies past the last value).
#include "ErrorSubsystem.h"
#include "KernelPool.h"
#include "SpiceUsr.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace spice {
namespace {

// The range of values [first, first + count) that a fetch returns; false after an error.
bool fetchRange(std::size_t size, SpiceInt start, SpiceInt room, std::size_t &first,
                std::size_t &count)
{
    // Also makes the conversion of room to an unsigned size below valid.
    if (room < 1) {
        signalError("SPICE(BADARRAYSIZE)", "The room for values is " + std::to_string(room) +
                                               "; it must be at least 1.");
        return false;
    }
    // The sign is tested before the conversion, which would turn a negative start into a huge
    // index.
    first = start < 0 ? 0 : static_cast<std::size_t>(start);
    // Testing first against size keeps the unsigned subtraction from wrapping. Of 5 values, start
    // 3 with room 10 gives 2, and start 5 gives 0, which is no error: the callers still set found.
    count = first >= size ? 0 : std::min(size - first, static_cast<std::size_t>(room));
    return true;
}

// Clears n and found before the look-up, so a fetch that stops later, with or without an error,
// reports nothing found. A variable of the other type is treated like an absent one.
const PoolVariable *variableOfType(ConstSpiceChar *name, bool numeric, SpiceInt *n,
                                   SpiceBoolean *found)
{
    *n = 0;
    *found = SPICEFALSE;
    const PoolVariable *variable = poolFind(name);
    return variable != nullptr && variable->numeric == numeric ? variable : nullptr;
}

} // namespace
} // namespace spice

using namespace spice;

extern "C" void gdpool_c(ConstSpiceChar *name, SpiceInt start, SpiceInt room, SpiceInt *n,
                         SpiceDouble *values, SpiceBoolean *found)
{
    if (return_c()) {
        return;
    }
    CheckIn trace("gdpool_c");
    // Comes before the look-up, which builds a std::string from name.
    if (badInputString(name, "name")) {
        return;
    }
    const PoolVariable *variable = variableOfType(name, true, n, found);
    std::size_t first = 0;
    std::size_t count = 0;
    // The variable is tested first, so a room below 1 is signalled only when there is something to
    // fetch.
    if (variable == nullptr || !fetchRange(variable->size(), start, room, first, count)) {
        return;
    }
    // The caller's array must have space for room values; count never exceeds that.
    std::copy_n(variable->numbers.begin() + static_cast<long>(first), count, values);
    *n = static_cast<SpiceInt>(count);
    *found = SPICETRUE;
}

extern "C" void gipool_c(ConstSpiceChar *name, SpiceInt start, SpiceInt room, SpiceInt *n,
                         SpiceInt *ivals, SpiceBoolean *found)
{
    if (return_c()) {
        return;
    }
    CheckIn trace("gipool_c");
    if (badInputString(name, "name")) {
        return;
    }
    const PoolVariable *variable = variableOfType(name, true, n, found);
    std::size_t first = 0;
    std::size_t count = 0;
    if (variable == nullptr || !fetchRange(variable->size(), start, room, first, count)) {
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        // Rounds to the nearest integer, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
        const double value = std::round(variable->numbers[first + i]);
        // The test precedes the cast, which is undefined for values out of range, and its negated
        // form catches NaN as well. On this error earlier elements of ivals may already be
        // written, but n stays 0 and found false.
        if (!(value >= INT_MIN && value <= INT_MAX)) {
            signalError("SPICE(INTOUTOFRANGE)", std::string("The value ") +
                                                    formatErrorDouble(value) + " of " + name +
                                                    " is not representable as an integer.");
            return;
        }
        ivals[i] = static_cast<SpiceInt>(value);
    }
    *n = static_cast<SpiceInt>(count);
    *found = SPICETRUE;
}

extern "C" void gcpool_c(ConstSpiceChar *name, SpiceInt start, SpiceInt room, SpiceInt lenout,
                         SpiceInt *n, void *cvals, SpiceBoolean *found)
{
    if (return_c()) {
        return;
    }
    CheckIn trace("gcpool_c");
    // The output buffer is checked before use, since lenout is the row width in the loop below.
    if (badInputString(name, "name") ||
        badOutputString(static_cast<const char *>(cvals), lenout, "cvals")) {
        return;
    }
    const PoolVariable *variable = variableOfType(name, false, n, found);
    std::size_t first = 0;
    std::size_t count = 0;
    if (variable == nullptr || !fetchRange(variable->size(), start, room, first, count)) {
        return;
    }
    char *rows = static_cast<char *>(cvals);
    for (std::size_t i = 0; i < count; ++i) {
        // The rows lie back to back, lenout bytes each: with lenout 20, string 2 starts at byte
        // 40. The caller must provide room times lenout bytes.
        copyOutputString(variable->strings[first + i], lenout, rows + i * static_cast<std::size_t>(lenout));
    }
    *n = static_cast<SpiceInt>(count);
    *found = SPICETRUE;
}

extern "C" void dtpool_c(ConstSpiceChar *name, SpiceBoolean *found, SpiceInt *n, SpiceChar type[1])
{
    if (return_c()) {
        return;
    }
    CheckIn trace("dtpool_c");
    if (badInputString(name, "name")) {
        return;
    }
    // Uses poolFind directly, as a variable of either type counts as found here.
    const PoolVariable *variable = poolFind(name);
    *found = variable != nullptr ? SPICETRUE : SPICEFALSE;
    *n = variable != nullptr ? static_cast<SpiceInt>(variable->size()) : 0;
    // 'X' goes with found false and n 0.
    type[0] = variable == nullptr ? 'X' : variable->numeric ? 'N' : 'C';
}
