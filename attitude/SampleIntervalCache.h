#ifndef ORVO_SAMPLE_INTERVAL_CACHE_H
#define ORVO_SAMPLE_INTERVAL_CACHE_H

namespace orvo {

// Which interval [T(i), T(i + 1)] of a table of strictly increasing sample times holds a
// query time, and whether the local fit through the samples around that interval is still
// valid. Increasing query times reuse the interval and its fit until they pass the
// interval's end, then step to the next interval without a search; any other time is found
// by bisection, and a new interval asks for a new fit.
class SampleIntervalCache {
public:
    // Forgets the interval and the fit.
    void clear()
    {
        m_intervalValid = false;
        m_coefficientsValid = false;
    }

    bool coefficientsValid() const { return m_coefficientsValid; }
    void setCoefficientsValid() { m_coefficientsValid = true; }
    int intervalIndex() const { return m_intervalIndex; }

    // Finds the interval holding t among n >= 2 sample times, timeAt(k) giving time k. False
    // when there is none (t outside the table, not a number, or times out of order); the
    // index then stays at the last middle of the bisection and the interval invalid.
    template <typename TimeAt>
    bool locate(int n, double t, TimeAt timeAt)
    {
        const int i = m_intervalIndex;
        if (m_intervalValid) {
            if (timeAt(i) <= t && t <= timeAt(i + 1)) {
                return true;
            }
            if (t > timeAt(i + 1) && i < n - 2 && t <= timeAt(i + 2)) {
                m_intervalIndex = i + 1;
                m_coefficientsValid = false;
                return true;
            }
        }
        clear();
        return bisect(n, t, timeAt);
    }

    // The first of the m samples of the fit window: the window centred on the interval,
    // moved inside the table of n samples.
    int windowStart(int n, int m) const;

private:
    template <typename TimeAt>
    bool bisect(int n, double t, TimeAt timeAt)
    {
        int low = 0;
        int high = n - 2;
        int middle = 0;
        while (low <= high) {
            middle = (low + high) / 2;
            if (timeAt(middle) <= t && t <= timeAt(middle + 1)) {
                m_intervalIndex = middle;
                m_intervalValid = true;
                return true;
            }
            if (timeAt(middle) > t) {
                high = middle - 1;
            } else {
                low = middle + 1;
            }
        }
        m_intervalIndex = middle;
        return false;
    }

    bool m_intervalValid = false;
    int m_intervalIndex = 0;
    bool m_coefficientsValid = false;
};

} // namespace orvo

#endif
