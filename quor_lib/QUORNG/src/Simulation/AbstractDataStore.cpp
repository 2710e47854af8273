/*
 * Keeps what data stores share, turning a NaN, infinite or negative capacity into 0 so that
 * derived classes can compare against it.
 */
#include "AbstractDataStore.h"

#include <cmath>

namespace quorng {

AbstractDataStore::AbstractDataStore(TEDataStore_t* record, double capacity, const std::string& name)
    : m_engineRecord(record), m_capacity(std::isfinite(capacity) && capacity > 0.0 ? capacity : 0.0),
      m_name(name)
{
}

void AbstractDataStore::setPacketSize(const double& size)
{
    m_packetSize = size;
}

const double& AbstractDataStore::getPacketSize()
{
    return m_packetSize;
}

}  // namespace quorng
