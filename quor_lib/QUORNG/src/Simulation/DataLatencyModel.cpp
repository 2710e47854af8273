/*
 * Collects latency periods for the registered stores and writes them as one comma-separated table.
 * Stores are registered first; each trigger then gives every store a fresh period, which the store
 * fills in while the model keeps ownership. Finalising walks the same lists to write two header
 * lines and one row per period, then closes the file.
 */
#include "DataLatencyModel.h"

#include <locale>
#include <sstream>

#include "QUORTimeUtils.h"

namespace quorng {

DataLatencyModel::DataLatencyModel() : ObjectWriter(false)
{
    // The table is written whole at the end, so opening the file writes no header.
    m_prependHeader = true;
}

void DataLatencyModel::addDataStore(AbstractDataStore* store)
{
    m_stores.emplace_back(store, std::vector<std::unique_ptr<DataLatencyPeriod>>());
}

void DataLatencyModel::triggerNewLatencyPeriod()
{
    // While disabled no periods are made, so a later table holds only its header lines.
    if (!m_enabled) {
        return;
    }
    double date = m_timeKeeper->getCurrentDateTime();
    for (StorePeriods_t& entry : m_stores) {
        entry.second.push_back(std::make_unique<DataLatencyPeriod>(date, m_timeKeeper));
        // The store gets a plain pointer. It stays valid as the vector grows, because only the
        // owning pointers move, not the periods.
        entry.first->newLatencyPeriod(entry.second.back().get());
    }
    ++m_periodCount;
}

// Forgets the stores as well as their periods, so stores must be registered again before the next
// trigger. Period pointers handed out earlier end here.
void DataLatencyModel::resetLatencyModel()
{
    m_stores.clear();
    m_periodCount = 0;
}

bool DataLatencyModel::getLatencyPeriods(const AbstractDataStore* store,
                                         std::vector<DataLatencyPeriod*>& periods)
{
    for (StorePeriods_t& entry : m_stores) {
        if (entry.first == store) {
            for (auto& period : entry.second) {
                // Periods are appended; whatever the caller's list already held stays in front.
                periods.push_back(period.get());
            }
            return true;
        }
    }
    return false;
}

void DataLatencyModel::finaliseWriter()
{
    if (m_file == nullptr) {
        return;
    }
    // Texts that cannot grow for want of memory abort the call rather than leave the file short.
    std::stringstream names;
    std::stringstream titles;
    names.exceptions(std::ios::badbit);
    titles.exceptions(std::ios::badbit);
    // The classic locale keeps the decimal point, since a decimal comma would split a value over
    // two columns.
    names.imbue(std::locale::classic());
    titles.imbue(std::locale::classic());
    titles << "Start Time Of Period";
    for (StorePeriods_t& entry : m_stores) {
        // A store without periods gets no columns here and no values in the rows below, which
        // keeps the two aligned.
        if (entry.second.empty()) {
            continue;
        }
        std::stringstream header;
        header.exceptions(std::ios::badbit);
        int columns = entry.second.front()->writeRowHeader(header);
        // The name is repeated over each of the store's columns. The comma before it leaves the
        // first cell empty, above the period start dates.
        for (int column = 0; column < columns; ++column) {
            names << "," << entry.first->getName();
        }
        titles << header.str();
    }
    writeLine(names.str());
    writeLine(titles.str());
    // Row dates come from the first store's periods; without stores only the header is
    // written.
    for (long index = 0; index < m_periodCount; ++index) {
        size_t period = static_cast<size_t>(index);
        if (m_stores.empty() || period >= m_stores.front().second.size()) {
            break;
        }
        std::stringstream row;
        row.exceptions(std::ios::badbit);
        row.imbue(std::locale::classic());
        char date[QUOR_TIME_TEXT_SIZE];
        QUORFormatDateValue(QUOR_ITL_FORMAT, 1, 0, date, m_stores.front().second[period]->getStartDate());
        row << date;
        for (StorePeriods_t& entry : m_stores) {
            if (period < entry.second.size()) {
                entry.second[period]->writeDataRow(row);
            }
        }
        writeLine(row.str());
    }
    closeFile();
}

}  // namespace quorng
