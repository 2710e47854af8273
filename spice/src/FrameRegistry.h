// The frames the toolkit knows: the built-in inertial frames, the built-in body-fixed frames
// and the frames that loaded frames kernels define with FRAME_<name> = <id>,
// FRAME_<id>_NAME, FRAME_<id>_CLASS, FRAME_<id>_CLASS_ID and FRAME_<id>_CENTER. Built-in
// definitions take precedence over kernel definitions of the same name or ID.
#ifndef FRAME_REGISTRY_H
#define FRAME_REGISTRY_H

#include "FrameDescription.h"

#include <string>

namespace spice {

struct FrameInfo {
    std::string name;
    int id = 0;
    int frameClass = 0;
    int classId = 0;
    int center = 0;
};

// Frame of a name (letter case and surrounding blanks ignored). False when unknown; signals
// "SPICE(FRAMEDATANOTFOUND)" (and answers false) when a kernel names the frame but leaves
// out its class variables.
bool frameByName(const std::string &name, FrameInfo &info);

// ID of a frame name: the frame's ID when the frame is known, else the ID that a kernel
// assigns to the name with FRAME_<name> = <id> alone. False when the name has no ID.
bool frameIdByName(const std::string &name, int &id);

// Frame of an ID, with the same rules.
bool frameById(int id, FrameInfo &info);

} // namespace spice

#endif
