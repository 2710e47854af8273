/*
 * Places the m-sample fit window around the current interval, shifted to stay inside the table.
 */
#include "SampleIntervalCache.h"

namespace orvo {

int SampleIntervalCache::windowStart(int n, int m) const
{
    int first = m_intervalIndex - (m - 1) / 2;
    if (first < 0) {
        first = 0;
    }
    // Needs m <= n, otherwise the start becomes negative. With n = 10, m = 4 and interval 8, 7
    // becomes 6.
    if (first + m > n) {
        first = n - m;
    }
    return first;
}

} // namespace orvo
