#ifndef QUORNG_TE_PID_OUTPUT_OBJECT_H
#define QUORNG_TE_PID_OUTPUT_OBJECT_H

#include <sstream>
#include <vector>

#include "ConfigReader.h"
#include "IWritableObject.h"
#include "TEStateHandler.h"

namespace quorng {

// The column groups of the packet-identifier file: per identifier its accumulated volume and
// its current data rate. An identifier gets its group at the first row in which it is enabled
// and keeps it for the rest of the run, with a rate of 0 while it is disabled.
class TEPidOutputObject : public IWritableObject {
public:
    // The records stay the executor's; they must outlive this object.
    TEPidOutputObject(TEPID_t** packetIdentifiers, int count);

    int writeDataRow(std::stringstream& stream) override;
    int writeRowHeader(std::stringstream& stream) override;
    int writeRowLegend(std::stringstream& stream) override;
    int writeRowUnits(std::stringstream& stream) override;

private:
    void showNewlyEnabledIdentifiers();
    double currentRate(const TEPID_t* record) const;

    TEPID_t** m_packetIdentifiers;
    int m_count;
    std::vector<int> m_shownIdentifiers;
    const CROutputFormat_t* m_volumeFormat;
    const CROutputFormat_t* m_rateFormat;
};

}  // namespace quorng

#endif
