// Hermite and Lagrange interpolation of quaternion packets with the clock ticks as the
// independent variable.
#include "CkPacketInterpolation.h"

#include <array>
#include <cmath>
#include <vector>

namespace spice {

namespace {

using Quaternion = std::array<double, 4>;

// With sign 1 this is the squared distance from a to b, with sign -1 that from a to -b. Both b and
// -b describe the same rotation, so comparing the two shows which form lies nearer to a.
double distanceSquared(const Quaternion &a, const Quaternion &b, double sign)
{
    double sum = 0;
    for (int k = 0; k < 4; ++k) {
        sum += (a[k] - sign * b[k]) * (a[k] - sign * b[k]);
    }
    return sum;
}

// These subtypes store the quaternion's derivative in the four doubles after it.
bool isHermite(int subtype)
{
    return subtype == 0 || subtype == 2;
}

} // namespace

// Size in doubles; 0 marks an unknown subtype, which ckInterpolatePackets reports as Malformed.
std::size_t ckPacketSize(int subtype)
{
    switch (subtype) {
    case 0:
        return 8;
    case 1:
        return 4;
    case 2:
        return 14;
    case 3:
        return 7;
    default:
        return 0;
    }
}

// The word must equal a subtype exactly: 2.0 gives 2, while 1.5 or NaN gives -1.
int ckSubtypeWord(double word)
{
    for (int subtype = 0; subtype <= 3; ++subtype) {
        if (word == subtype) {
            return subtype;
        }
    }
    return -1;
}

// Range and wholeness are checked before the cast, and NaN fails the comparisons. With a limit of
// 10, the word 10.0 is accepted, but 0, 2.5 and 11 are refused and leave count unchanged.
bool ckCountWord(double word, std::size_t limit, std::size_t &count)
{
    if (!(word >= 1 && word <= static_cast<double>(limit) && word == std::floor(word))) {
        return false;
    }
    count = static_cast<std::size_t>(word);
    return true;
}

Matrix3 ckQuaternionMatrix(const DafArrayView &data, std::size_t offset)
{
    const double q[4] = {data[offset], data[offset + 1], data[offset + 2], data[offset + 3]};
    return quaternionToMatrix(q);
}

EpochList ckEpochs(const DafArrayView &data, std::size_t offset, std::size_t count)
{
    EpochList epochs;
    epochs.stored = data.slice(offset, count);
    epochs.count = count;
    return epochs;
}

// Gives the records of the interval holding the tick as a half-open range, first to end. With
// starts 0 and 100 and times 0, 50, 100 and 150, tick 120 gives records 2 to 4. Tick 75 returns
// false, because it falls in the gap after the first interval's last record.
bool ckIntervalRecords(const EpochList &times, const EpochList &starts, double tick, std::size_t *first,
                       std::size_t *end)
{
    const std::size_t startedBefore = starts.countAtOrBefore(tick);
    if (startedBefore == 0) {
        return false;
    }
    const std::size_t interval = startedBefore - 1;
    *first = times.countBefore(starts[interval]);
    *end = interval + 1 < starts.count ? times.countBefore(starts[interval + 1]) : times.count;
    // The empty case is tested first, since times[*end - 1] needs at least one record.
    return *first < *end && tick >= times[*first] && tick <= times[*end - 1];
}

// Interpolates over the records first to last, both included. cmat is written only when the result
// is Found.
CkOutcome ckInterpolatePackets(const DafArrayView &packets, const EpochList &epochs, std::size_t first,
                               std::size_t last, int subtype, double rate, double tick, Matrix3 &cmat)
{
    const std::size_t packetSize = ckPacketSize(subtype);
    if (packetSize == 0 || last < first || last >= epochs.count) {
        return CkOutcome::Malformed;
    }
    const std::size_t count = last - first + 1;
    if (!std::isfinite(rate)) {
        return CkOutcome::NonFinite;
    }
    std::vector<double> xs(count);
    std::vector<Quaternion> quats(count), rates(count);
    const double origin = epochs[first];
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t base = (first + i) * packetSize;
        // Ticks relative to the first epoch of the window keep the differences exact.
        xs[i] = epochs[first + i] - origin;
        // This also catches an infinite first epoch, whose difference from itself is NaN.
        if (!std::isfinite(xs[i])) {
            return CkOutcome::NonFinite;
        }
        for (std::size_t k = 0; k < 4; ++k) {
            quats[i][k] = packets[base + k];
            // Derivatives are stored per second but the nodes are in ticks, so rate converts them:
            // 0.2 per second at 0.001 seconds per tick becomes 0.0002 per tick.
            rates[i][k] = isHermite(subtype) ? packets[base + 4 + k] * rate : 0.0;
        }
    }
    // Neighbouring quaternions must lie on the same hemisphere: Lagrange data are brought
    // there, Hermite data (whose derivatives fix the sign) must already be.
    for (std::size_t i = 1; i < count; ++i) {
        // Each quaternion is compared with its predecessor after any flip of that one, so the
        // order must be ascending. For q, -q, -q the second is flipped, and then the third as
        // well. A tie keeps the stored sign.
        if (distanceSquared(quats[i], quats[i - 1], -1) >= distanceSquared(quats[i], quats[i - 1], 1)) {
            continue;
        }
        if (isHermite(subtype)) {
            return CkOutcome::BadQuaternionSign;
        }
        for (double &component : quats[i]) {
            component = -component;
        }
    }
    const double x = tick - origin;
    double s[4];
    if (isHermite(subtype)) {
        std::vector<double> ys(count), dys(count);
        for (std::size_t k = 0; k < 4; ++k) {
            for (std::size_t i = 0; i < count; ++i) {
                ys[i] = quats[i][k];
                dys[i] = rates[i][k];
            }
            double derivative = 0;
            hermiteValueAndDerivative(xs.data(), ys.data(), dys.data(), count, x, &s[k], &derivative);
        }
    } else {
        // The four components share their nodes, and so the basis polynomials.
        std::vector<double> weights(count);
        // The weights depend only on the nodes and x, so one set serves all four components.
        lagrangeWeights(xs.data(), count, x, weights.data());
        for (std::size_t k = 0; k < 4; ++k) {
            double sum = 0.0;
            for (std::size_t i = 0; i < count; ++i) {
                sum += weights[i] * quats[i][k];
            }
            s[k] = sum;
        }
    }
    // Interpolating each component separately does not keep unit length. Halfway between (1,0,0,0)
    // and (0,1,0,0), linear weights give (0.5,0.5,0,0) with norm about 0.707, and dividing
    // restores length 1. A zero norm has no direction to restore and is reported instead.
    const double norm = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2] + s[3] * s[3]);
    if (norm == 0) {
        return CkOutcome::ZeroQuaternion;
    }
    for (double &component : s) {
        component /= norm;
    }
    cmat = quaternionToMatrix(s);
    return CkOutcome::Found;
}

} // namespace spice
