// A timeline of N entries of the predefined block "OBS", 50 seconds long, one every step
// seconds from the first start, with a slew entry between each two.
#ifndef EVEN_TIMELINE_BLOCKS_H
#define EVEN_TIMELINE_BLOCKS_H

#include "PointingBlock.h"
#include "TimelineHandler.h"

inline bool appendEvenBlocks(orvo::TimelineHandler& handler, int count, double firstStart, double step)
{
    for (int i = 0; i < count; i++) {
        if (i > 0) {
            orvo::PointingBlock slew(0.0, 0.0);
            if (!handler.appendPointingBlock(slew)) {
                return false;
            }
        }
        const double start = firstStart + step * i;
        orvo::PointingBlock entry("OBS", start, start + 50.0, nullptr);
        if (!handler.appendPointingBlock(entry)) {
            return false;
        }
    }
    return true;
}

#endif
