/*
 * Writes comma-separated rows with two columns per packet identifier, in the order in which the
 * identifiers were first seen enabled. Only writeDataRow extends that order; the header, legend
 * and units rows just read it, so they cover the identifiers found by the data rows written so far
 * and come out empty before the first one.
 */
#include "TEPidOutputObject.h"

#include <algorithm>

#include "OutputFormatStream.h"

namespace quorng {

namespace {

const int PID_DATA_RATE_OUTPUT_TYPE = 1;
const int PID_MEMORY_OUTPUT_TYPE = 2;
const int PID_ENABLED = 1;

}  // namespace

TEPidOutputObject::TEPidOutputObject(TEPID_t** packetIdentifiers, int count)
    : m_packetIdentifiers(packetIdentifiers),
      m_count(count),
      m_volumeFormat(CRGetOutputFormat(PID_MEMORY_OUTPUT_TYPE, CR_SCOPE_TOTAL, nullptr, nullptr)),
      m_rateFormat(CRGetOutputFormat(PID_DATA_RATE_OUTPUT_TYPE, CR_SCOPE_TOTAL, nullptr, nullptr))
{
}

void TEPidOutputObject::showNewlyEnabledIdentifiers()
{
    for (int index = 0; index < m_count; index++) {
        const bool shown =
            std::find(m_shownIdentifiers.begin(), m_shownIdentifiers.end(), index) != m_shownIdentifiers.end();
        // Indices are appended and never removed, so existing columns do not move: if index 2 is
        // enabled first and index 0 later, the order is 2, 0. Earlier rows simply have fewer
        // columns.
        if (m_packetIdentifiers[index]->state == PID_ENABLED && !shown) {
            m_shownIdentifiers.push_back(index);
        }
    }
}

double TEPidOutputObject::currentRate(const TEPID_t* record) const
{
    // A disabled identifier, or one whose value is undefined, still needs a number to fill its
    // column.
    if (record->state != PID_ENABLED || record->value.defined == 0) {
        return 0.0;
    }
    return record->value.value;
}

int TEPidOutputObject::writeDataRow(std::stringstream& stream)
{
    showNewlyEnabledIdentifiers();
    const char* separator = "";
    for (int index : m_shownIdentifiers) {
        const TEPID_t* record = m_packetIdentifiers[index];
        stream << separator;
        // Volume and rate have separate formats, so the stream is set up again before each of the
        // two values.
        formatStream(stream, m_volumeFormat);
        stream << record->volume * m_volumeFormat->factor << ",";
        formatStream(stream, m_rateFormat);
        stream << currentRate(record) * m_rateFormat->factor;
        separator = ",";
    }
    return 0;
}

int TEPidOutputObject::writeRowHeader(std::stringstream& stream)
{
    const char* separator = "";
    for (int index : m_shownIdentifiers) {
        const int number = m_packetIdentifiers[index]->pid;
        // The number is written twice because it heads both the volume and the rate column.
        stream << separator << number << "," << number;
        separator = ",";
    }
    return 0;
}

int TEPidOutputObject::writeRowLegend(std::stringstream& stream)
{
    const char* separator = "";
    for (size_t shown = 0; shown < m_shownIdentifiers.size(); shown++) {
        stream << separator << "Accumulated Volume, Data Rate";
        separator = ",";
    }
    return 0;
}

int TEPidOutputObject::writeRowUnits(std::stringstream& stream)
{
    const char* separator = "";
    for (size_t shown = 0; shown < m_shownIdentifiers.size(); shown++) {
        stream << separator << "[" << m_volumeFormat->unit << "],[" << m_rateFormat->unit << "]";
        separator = ",";
    }
    return 0;
}

}  // namespace quorng
