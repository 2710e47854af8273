#ifndef QUORNG_CONFLICT_H
#define QUORNG_CONFLICT_H

#include <string>

namespace quorng {

// One conflict raised by an object of the extension, forwarded to the executor's conflict list.
// Severity is the executor's (0 none, 1 info, 2 warning, 3 error, 4 fatal); a conflict is
// active while its condition holds and reaches the executor as recovered once it no longer is.
struct Conflict {
    std::string experiment;
    std::string conflictType;
    std::string text;
    std::string group;
    int severity = 0;
    bool active = false;
};

}  // namespace quorng

#endif
