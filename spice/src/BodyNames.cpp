// bodn2c_c and the name lookups behind it.
#include "BodyNames.h"

#include "BuiltinBodies.h"
#include "ErrorSubsystem.h"
#include "KernelPool.h"
#include "PoolNameCache.h"
#include "SpiceUsr.h"
#include "TextUtils.h"

#include <charconv>
#include <cmath>
#include <climits>
#include <unordered_map>

namespace spice {
namespace {

// Translates body names to codes through two hash tables keyed by normalised name: one built from
// the kernel pool, the other from the built-in list. The pool table is cached and rebuilt when the
// pool's generation number moves on. bodyNameToCode searches both, and bodyStringToCode adds a
// cache of earlier answers and the reading of plain integers. Unusable pool assignments make both
// tables unavailable to a lookup.
constexpr std::size_t maxBodyName = 36;

const std::unordered_map<std::string, int> &builtinCodes()
{
    static const std::unordered_map<std::string, int> codes = [] {
        std::unordered_map<std::string, int> table;
        std::size_t count = 0;
        const BuiltinBody *bodies = builtinBodies(count);
        for (std::size_t i = 0; i < count; ++i) {
            // Assignment overwrites an earlier entry, which gives a name listed twice its later
            // code; insert would keep the first.
            table[normalisedName(bodies[i].name)] = bodies[i].code;
        }
        return table;
    }();
    return codes;
}

// The pool's name/code pairs, normalised, rebuilt when the pool changes.
struct PoolBodies {
    unsigned long generation = 0;
    bool valid = false;
    std::unordered_map<std::string, int> codes;
};

// Having neither variable is normal and returns true with no pairs added. One without the other, a
// wrong type or unequal lengths signals an error and returns false.
bool poolBodiesFromKernelPool(std::unordered_map<std::string, int> &codes)
{
    const PoolVariable *names = poolFind("NAIF_BODY_NAME");
    const PoolVariable *values = poolFind("NAIF_BODY_CODE");
    if (names == nullptr && values == nullptr) {
        return true;
    }
    if (names == nullptr || values == nullptr || names->numeric || !values->numeric) {
        signalError("SPICE(MISSINGKPV)", "NAIF_BODY_NAME and NAIF_BODY_CODE must both be "
                                         "present, the first holding names and the second codes.");
        return false;
    }
    if (names->size() != values->size()) {
        signalError("SPICE(BADDIMENSIONS)",
                    "NAIF_BODY_NAME has " + std::to_string(names->size()) +
                        " values but NAIF_BODY_CODE has " + std::to_string(values->size()) + ".");
        return false;
    }
    // Earlier pairs are inserted first so that later pairs replace them.
    for (std::size_t i = 0; i < names->size(); ++i) {
        const double code = std::round(values->numbers[i]);
        // The negated test also skips NaN, and it must precede the cast, which is undefined for
        // values outside int.
        if (!(code >= INT_MIN && code <= INT_MAX)) {
            continue;
        }
        codes[normalisedName(names->strings[i].substr(0, maxBodyName))] = static_cast<int>(code);
    }
    return true;
}

const PoolBodies &poolBodies()
{
    static PoolBodies cache;
    // An invalid table is rebuilt on every call, so the error is signalled again for as long as
    // the assignments stay unusable.
    if (cache.generation != poolGeneration() || !cache.valid) {
        cache.codes.clear();
        cache.valid = poolBodiesFromKernelPool(cache.codes);
        cache.generation = poolGeneration();
    }
    return cache;
}

// from_chars accepts a minus sign but no plus, so a leading plus is stepped over. The whole text
// must be consumed: "+399" gives 399, while "399x", an empty text and a number too large for int
// fail.
bool parseInteger(const std::string &text, int &value)
{
    const std::string digits = trimmed(text);
    const char *begin = digits.data() + (!digits.empty() && digits[0] == '+' ? 1 : 0);
    const char *end = digits.data() + digits.size();
    const auto result = std::from_chars(begin, end, value);
    return begin != end && result.ec == std::errc() && result.ptr == end;
}

} // namespace

bool bodyNameToCode(const std::string &name, int &code)
{
    const std::string key = normalisedName(name);
    const PoolBodies &fromPool = poolBodies();
    if (!fromPool.valid) {
        return false;
    }
    // The pool table comes first, so its assignments override built-in ones.
    for (const auto *table : {&fromPool.codes, &builtinCodes()}) {
        const auto found = table->find(key);
        if (found != table->end()) {
            code = found->second;
            return true;
        }
    }
    return false;
}

bool bodyStringToCode(const std::string &text, int &code)
{
    static PoolNameCache found;
    if (found.find(text, code)) {
        return true;
    }
    // The integer reading is tried only with a valid pool mapping; otherwise "399" would succeed
    // in spite of the pool error.
    if (!bodyNameToCode(text, code) && !(bodyPoolMappingValid() && parseInteger(text, code))) {
        return false;
    }
    // Only successes are kept; a text that failed is looked up afresh next time.
    found.keep(text, code);
    return true;
}

bool bodyPoolMappingValid()
{
    return poolBodies().valid;
}

} // namespace spice

using namespace spice;

extern "C" void bodn2c_c(ConstSpiceChar *name, SpiceInt *code, SpiceBoolean *found)
{
    if (return_c()) {
        return;
    }
    CheckIn trace("bodn2c_c");
    if (badInputString(name, "name")) {
        return;
    }
    int value = 0;
    *found = bodyNameToCode(name, value) ? SPICETRUE : SPICEFALSE;
    // An unknown name leaves the caller's code untouched. Digits such as "399" are not read as a
    // number here, unlike in bodyStringToCode.
    if (*found) {
        *code = value;
    }
}
