// bodvrd_c: the numeric kernel variable BODY<code>_<item> of a body given by name or code.
#include "BodyNames.h"
#include "ErrorSubsystem.h"
#include "KernelPool.h"
#include "SpiceUsr.h"
#include "TextUtils.h"

#include <algorithm>

using namespace spice;

// Turns the body into a code, builds the pool variable's name from it and copies that variable's
// numbers out; body "399" with item "RADII" reads BODY399_RADII. Each check that fails signals an
// error and returns before values or dim is written, so both keep their old contents on failure.
extern "C" void bodvrd_c(ConstSpiceChar *bodynm, ConstSpiceChar *item, SpiceInt maxn,
                         SpiceInt *dim, SpiceDouble *values)
{
    if (return_c()) {
        return;
    }
    CheckIn trace("bodvrd_c");
    if (badInputString(bodynm, "bodynm") || badInputString(item, "item")) {
        return;
    }
    int code = 0;
    if (!bodyStringToCode(bodynm, code)) {
        // With unusable pool assignments the lookup has already signalled its own error, so only a
        // name that is really unknown is reported here.
        if (bodyPoolMappingValid()) {
            signalError("SPICE(NOTRANSLATION)", std::string("The body name ") + bodynm +
                                                    " could not be translated to a NAIF code.");
        }
        return;
    }
    const std::string name = "BODY" + std::to_string(code) + "_" + trimmed(item);
    const PoolVariable *variable = poolFind(name);
    if (variable == nullptr) {
        signalError("SPICE(KERNELVARNOTFOUND)",
                    "The variable " + name + " could not be found in the kernel pool.");
        return;
    }
    if (!variable->numeric) {
        signalError("SPICE(TYPEMISMATCH)",
                    "The variable " + name + " holds character values, not numbers.");
        return;
    }
    // A negative maxn is raised to 0 first; cast directly, -1 would become a huge size and pass
    // the check.
    if (static_cast<std::size_t>(std::max(maxn, 0)) < variable->numbers.size()) {
        signalError("SPICE(ARRAYTOOSMALL)",
                    "The variable " + name + " has " + std::to_string(variable->numbers.size()) +
                        " values but the output array holds " + std::to_string(maxn) + ".");
        return;
    }
    std::copy(variable->numbers.begin(), variable->numbers.end(), values);
    *dim = static_cast<SpiceInt>(variable->numbers.size());
}
