// Frame name/ID look-up over the built-in tables and the kernel pool.
#include "FrameRegistry.h"

#include "BuiltinBodyFrames.h"
#include "ErrorSubsystem.h"
#include "FrameKernelVariables.h"
#include "InertialFrames.h"
#include "PoolNameCache.h"
#include "SpiceUsr.h"
#include "TextUtils.h"

namespace spice {

namespace {

bool builtinFrame(const FrameDescription &description, FrameInfo &info)
{
    info.name = description.name;
    info.id = description.id;
    info.frameClass = description.frameClass;
    info.classId = description.classId;
    info.center = description.center;
    return true;
}

bool builtinInertialFrame(int id, FrameInfo &info)
{
    // A null name is how the inertial table reports an ID that it does not hold.
    const char *name = inertialFrameName(id);
    if (name == nullptr) {
        return false;
    }
    info.name = name;
    info.id = id;
    info.frameClass = kInertialFrame;
    info.classId = id;
    info.center = 0;  // the solar system barycenter
    return true;
}

// The center may be given as a body code or as a body name.
bool kernelFrameCenter(const std::string &prefix, int &center)
{
    const std::string variable = prefix + "_CENTER";
    // A failed numeric read signals nothing, so a center given as text simply moves on to the name
    // lookup.
    if (kernelInteger(variable, center)) {
        return true;
    }
    std::string bodyName;
    if (!kernelString(variable, bodyName)) {
        return false;
    }
    SpiceBoolean found = SPICEFALSE;
    bodn2c_c(bodyName.c_str(), &center, &found);
    return found != SPICEFALSE;
}

// False has two meanings here: without a signalled error the pool does not name the ID, and with
// one the frame is named but its definition is incomplete. In the second case info is already
// partly filled.
bool kernelFrame(int id, FrameInfo &info)
{
    const std::string prefix = "FRAME_" + std::to_string(id);
    std::string name;
    if (!kernelString(prefix + "_NAME", name)) {
        return false;
    }
    info.name = upperTrimmed(name);
    info.id = id;
    if (!kernelInteger(prefix + "_CLASS", info.frameClass) || !kernelInteger(prefix + "_CLASS_ID", info.classId) ||
        !kernelFrameCenter(prefix, info.center)) {
        signalError("SPICE(FRAMEDATANOTFOUND)",
                    "The frame " + info.name + " (ID " + std::to_string(id) +
                        ") is named in the kernel pool, but its variables " + prefix + "_CLASS, " + prefix +
                        "_CLASS_ID and " + prefix + "_CENTER are not all present and valid.");
        return false;
    }
    return true;
}

// The frame of the name: an inertial frame, a built-in body-fixed frame, or one the pool names.
bool searchFrameIdByName(const std::string &name, int &id)
{
    const std::string wanted = upperTrimmed(name);
    // Zero stands for "not an inertial frame", so it cannot serve as a frame ID here.
    id = inertialFrameCode(wanted);
    if (id != 0) {
        return true;
    }
    int count = 0;
    const FrameDescription *frames = builtinBodyFrames(count);
    for (int i = 0; i < count; ++i) {
        if (wanted == frames[i].name) {
            id = frames[i].id;
            return true;
        }
    }
    // The pool comes last, so a kernel cannot redefine a built-in name. A blank name is turned
    // away before it could be looked up as the bare variable "FRAME_".
    return !wanted.empty() && kernelInteger("FRAME_" + wanted, id);
}

} // namespace

bool frameById(int id, FrameInfo &info)
{
    // Same precedence as in the search by name: inertial frames, then built-in body frames, then
    // the pool.
    if (builtinInertialFrame(id, info)) {
        return true;
    }
    int count = 0;
    const FrameDescription *frames = builtinBodyFrames(count);
    for (int i = 0; i < count; ++i) {
        if (frames[i].id == id) {
            return builtinFrame(frames[i], info);
        }
    }
    return kernelFrame(id, info);
}

bool frameIdByName(const std::string &name, int &id)
{
    static PoolNameCache found;
    // The cache is asked with the name as the caller wrote it, before trimming and change of case.
    if (found.find(name, id)) {
        return true;
    }
    // Failures are not kept, so a name unknown now is searched again next time and can be found
    // once a kernel defines it.
    if (!searchFrameIdByName(name, id)) {
        return false;
    }
    found.keep(name, id);
    return true;
}

bool frameByName(const std::string &name, FrameInfo &info)
{
    int id = 0;
    // A pool frame takes two steps: FRAME_<name> gives the ID, say 1400000, and
    // FRAME_1400000_NAME, _CLASS, _CLASS_ID and _CENTER give the rest. The name in info thus comes
    // from the definition, not from the argument.
    return frameIdByName(name, id) && frameById(id, info);
}

} // namespace spice
