// The kinds of timeline entry instance and the expansion level that the command-generation
// timeline passes to every instance it expands.
#ifndef QUORNG_TIMELINE_TYPES_H
#define QUORNG_TIMELINE_TYPES_H

#include <cstdint>

// Kind of a timeline entry instance; callers may pass any other number, which no instance has.
enum TimelineInstanceType_e : int {
    TIMELINE_INSTANCE_ENTRY = 0,
    TIMELINE_INSTANCE_OBSERVATION = 1,
    TIMELINE_INSTANCE_ACTIVITY = 2,
    TIMELINE_INSTANCE_ACTION = 3
};

namespace quorng {

// Expansion level: 0 asks observations for their duration checks only; observations expand
// their content from 1 up, activities from 2 up; other instances ignore it.
typedef uint32_t CGExpLevel_t;

}  // namespace quorng

#endif
