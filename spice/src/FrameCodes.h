// Frame name to frame code, for the routines that take a frame by name.
#ifndef FRAME_CODES_H
#define FRAME_CODES_H

#include <string>

namespace spice {

// The code of the named frame (built in or defined by a loaded frames kernel), or 0 when the
// name is unknown.
int frameCodeFromName(const std::string &name);

} // namespace spice

#endif
