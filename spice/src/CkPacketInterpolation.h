// Interpolation of a window of quaternion packets, shared by the CK data types whose
// packets are interpolated (type 5 segments and type 6 mini-segments).
#ifndef CK_PACKET_INTERPOLATION_H
#define CK_PACKET_INTERPOLATION_H

#include "CkTypePointing.h"
#include "Interpolation.h"

#include <cstddef>

namespace spice {

// Packet size of a subtype (0: q and dq, 1: q, 2: q, dq, av, dav, 3: q and av), 0 if the
// subtype is unknown.
std::size_t ckPacketSize(int subtype);

// Reads the subtype stored in a word; -1 when it is not one of 0..3.
int ckSubtypeWord(double word);

// Reads the count stored in a word; false when it is not a whole number in [1, limit].
bool ckCountWord(double word, std::size_t limit, std::size_t &count);

// Matrix of the quaternion stored in the four words starting at offset.
Matrix3 ckQuaternionMatrix(const DafArrayView &data, std::size_t offset);

// Epoch list over count words of data starting at offset.
EpochList ckEpochs(const DafArrayView &data, std::size_t offset, std::size_t count);

// Records [*first, *end) of the interpolation interval holding the clock value: from the
// interval's start up to the last record before the next start. False when the value lies
// before the first start or in the gap after an interval's last record.
bool ckIntervalRecords(const EpochList &times, const EpochList &starts, double tick, std::size_t *first,
                       std::size_t *end);

// C-matrix interpolated at the clock value from the packets first..last (inclusive) with
// their epochs; rate = seconds per tick (stored derivatives are per second).
CkOutcome ckInterpolatePackets(const DafArrayView &packets, const EpochList &epochs, std::size_t first,
                               std::size_t last, int subtype, double rate, double tick, Matrix3 &cmat);

} // namespace spice

#endif
