// A read-only window on consecutive DAF words (8-byte doubles), in the byte order of the file
// they come from. Segment evaluators read their data through it, so they work the same on a
// mapped kernel of either byte order and on an array built in memory.
#ifndef DAF_ARRAY_VIEW_H
#define DAF_ARRAY_VIEW_H

#include <cstddef>
#include <cstring>

namespace spice {

class DafArrayView {
public:
    DafArrayView() = default;

    // Words stored in the given byte order (swapped = opposite to this host's).
    DafArrayView(const unsigned char *bytes, std::size_t count, bool swapped)
        : bytes_(bytes), count_(count), swapped_(swapped) {}

    // Words held in memory in this host's order.
    DafArrayView(const double *words, std::size_t count)
        : bytes_(reinterpret_cast<const unsigned char *>(words)), count_(count), swapped_(false) {}

    std::size_t size() const { return count_; }

    // Word at 0-based index; the caller keeps index < size().
    double operator[](std::size_t index) const
    {
        unsigned char raw[8];
        std::memcpy(raw, bytes_ + index * 8, 8);
        if (swapped_) {
            for (int i = 0; i < 4; ++i) {
                const unsigned char t = raw[i];
                raw[i] = raw[7 - i];
                raw[7 - i] = t;
            }
        }
        double value;
        std::memcpy(&value, raw, 8);
        return value;
    }

    // Words [first, first + count) as a narrower view; the caller keeps the range inside.
    DafArrayView slice(std::size_t first, std::size_t count) const
    {
        return DafArrayView(bytes_ + first * 8, count, swapped_);
    }

    bool contains(std::size_t first, std::size_t count) const
    {
        return first <= count_ && count <= count_ - first;
    }

private:
    const unsigned char *bytes_ = nullptr;
    std::size_t count_ = 0;
    bool swapped_ = false;
};

} // namespace spice

#endif
