// The built-in table of body names and NAIF integer codes.
#ifndef SPICE_BUILTIN_BODIES_H
#define SPICE_BUILTIN_BODIES_H

#include <cstddef>

namespace spice {

struct BuiltinBody {
    int code;
    const char *name;
};

// The table in precedence order: for a name listed twice the later entry wins.
const BuiltinBody *builtinBodies(std::size_t &count);

} // namespace spice

#endif
