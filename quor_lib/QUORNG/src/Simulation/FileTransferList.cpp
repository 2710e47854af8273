/*
 * Moves requested amounts of data out of stores in list order, as far as the downlink capacity
 * allows. One list owns an entry per store; a second, active list points to the entries still to
 * be served in the current cycle. An entry leaves the active list when its amount is done, and
 * unless the list is single-shot, an empty active list is refilled from the enabled entries and
 * the cycle starts again. A partly served entry stays listed, so the next call resumes with its
 * rest.
 */
#include "FileTransferList.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <limits>
#include <locale>
#include <sstream>

namespace quorng {

namespace {

// A number as printf's "%f" writes it, whatever the process locale.
std::string fixedSix(double value)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::fixed << std::setprecision(6) << value;
    return text.str();
}

}  // namespace

FileTransferList::FileTransferEntry::FileTransferEntry(AbstractDataStore* store,
                                                       double requestedAmount)
    : m_store(store), m_requestedAmount(requestedAmount), m_amountToDownlink(requestedAmount)
{
    m_conflict.experiment = "File Transfer List";
    m_conflict.conflictType = "File Transfer Underrun";
    m_conflict.text = "BLANK CONFLICT";
    m_conflict.group = "FTS";
    m_conflict.severity = 2;
    m_conflict.active = true;
    refresh();
}

void FileTransferList::FileTransferEntry::reportOverrun(double fill)
{
    // Replaces the type and text set in the constructor; the other conflict fields stay as they
    // were.
    m_conflict.conflictType = "File Transfer Overrun";
    m_conflict.text = "Overrun file transfer from Data Store " + m_store->getName() +
                      " - data requested " + fixedSix(m_requestedAmount) + " but only " +
                      fixedSix(fill) + " available in memory";
    if (m_reporter != nullptr) {
        m_reporter->reportConflict(m_conflict);
    }
}

// Sets the amount for a new cycle to the request or the store's fill, whichever is less, and
// answers whether that is worth serving. A request of 50 with a fill of 30 gives 30, and a
// conflict if reporting is on.
bool FileTransferList::FileTransferEntry::refresh()
{
    m_amountToDownlink = m_requestedAmount;
    double fill = m_store->getFillState();
    if (m_reportOverAndUnderrun && fill < m_requestedAmount) {
        reportOverrun(fill);
    }
    m_amountToDownlink = std::min(m_amountToDownlink, fill);
    return m_amountToDownlink > AbstractDataStore::NEGLIGIBLE_VOLUME;
}

bool FileTransferList::FileTransferEntry::processDownlink(double& capacity)
{
    double take = std::min(capacity, m_amountToDownlink);
    // Set to exactly zero when the capacity covers it, so no rounding rest remains.
    m_amountToDownlink = capacity >= m_amountToDownlink ? 0.0 : m_amountToDownlink - take;
    // The store may hold less than at the last refresh. With 30 planned, capacity 100 and a fill
    // of 10, only 10 is taken from both store and capacity, yet the entry counts as done.
    take = std::min(take, m_store->getFillState());
    capacity -= take;
    m_store->removeDataFromStore(take);
    return m_amountToDownlink > AbstractDataStore::NEGLIGIBLE_VOLUME;
}

FileTransferList::FileTransferEntry* FileTransferList::findEntry(const AbstractDataStore* store)
{
    for (auto& entry : m_entries) {
        if (entry->getStore() == store) {
            return entry.get();
        }
    }
    return nullptr;
}

bool FileTransferList::isListed(const FileTransferEntry* entry)
{
    return std::find(m_activeList.begin(), m_activeList.end(), entry) != m_activeList.end();
}

void FileTransferList::updateFileTransferEntry(AbstractDataStore* store, double amount)
{
    if (store == nullptr) {
        return;
    }
    FileTransferEntry* entry = findEntry(store);
    if (entry != nullptr) {
        entry->setRequestedAmount(amount);
        entry->refresh();
        // An entry still waiting in the active list keeps its place and must not be listed twice.
        if (!isListed(entry)) {
            m_activeList.push_back(entry);
        }
        return;
    }
    auto created = std::make_unique<FileTransferEntry>(store, amount);
    created->setConflictReporter(m_reporter);
    created->setReportOverAndUnderrun(m_reportOverAndUnderrun);
    m_activeList.push_back(created.get());
    m_entries.push_back(std::move(created));
}

void FileTransferList::removeFileTransferEntry(const AbstractDataStore* store)
{
    FileTransferEntry* entry = findEntry(store);
    if (entry == nullptr) {
        return;
    }
    // The active list holds plain pointers, so the entry must leave it before the owning list
    // destroys it.
    m_activeList.remove(entry);
    m_entries.erase(std::find_if(m_entries.begin(), m_entries.end(),
                                 [entry](const auto& owned) { return owned.get() == entry; }));
}

void FileTransferList::resetList()
{
    m_activeList.clear();
    for (auto& entry : m_entries) {
        // Disabled entries are not refreshed, so they report no conflicts either.
        if (entry->getEnabled() && entry->refresh()) {
            m_activeList.push_back(entry.get());
        }
    }
}

// Serves many identical cycles in one step instead of looping through them. It relies on a freshly
// refilled active list, where every amount is that of a new cycle.
void FileTransferList::serveWholeCycles(double& capacity)
{
    // An enabled entry left out of the cycle for want of data reports at every refresh.
    for (const auto& entry : m_entries) {
        if (entry->getEnabled() && entry->getReportOverAndUnderrun() && !isListed(entry.get())) {
            return;
        }
    }
    double cycleAmount = 0.0;
    double cycles = std::numeric_limits<double>::infinity();
    for (const FileTransferEntry* entry : m_activeList) {
        const double requested = entry->getRequestedAmount();
        // A store holding less than its request makes the cycle a partial one, which cannot be
        // multiplied.
        if (entry->getAmountToDownlink() < requested) {
            return;
        }
        cycleAmount += requested;
        // One cycle is held back for the normal loop, so each store still covers the amount
        // already set for it. Requests of 10 and 20, fills of 100 and 90 and a capacity of 200
        // allow 9, 3 and 5 cycles; 3 are served, taking 30 and 60 and leaving a capacity of 110.
        cycles = std::min(cycles, std::floor(entry->getStore()->getFillState() / requested) - 1.0);
    }
    cycles = std::min(cycles, std::floor(capacity / cycleAmount) - 1.0);
    // Written as a negation so that a NaN returns as well; an infinite count, as from unlimited
    // fill and capacity, is left to the loop.
    if (!(cycles >= 1.0) || !std::isfinite(cycles)) {
        return;
    }
    for (const FileTransferEntry* entry : m_activeList) {
        entry->getStore()->removeDataFromStore(cycles * entry->getRequestedAmount());
    }
    capacity -= cycles * cycleAmount;
}

double FileTransferList::downlink(double& capacity)
{
    if (capacity <= AbstractDataStore::NEGLIGIBLE_VOLUME) {
        return capacity;
    }
    auto next = m_activeList.begin();
    while (true) {
        // This must come before the end check below: erasing the last entry leaves the list empty
        // and the iterator at its end, and that is when a new cycle should start.
        if (m_activeList.empty()) {
            if (m_singleShot) {
                break;
            }
            resetList();
            if (m_activeList.empty()) {
                break;
            }
            serveWholeCycles(capacity);
            next = m_activeList.begin();
        }
        // Entries are left but all have had their turn, so the rest of the capacity goes unused in
        // this call.
        if (next == m_activeList.end()) {
            break;
        }
        // Erasing answers the following entry, so both branches move on by one.
        next = (*next)->processDownlink(capacity) ? std::next(next) : m_activeList.erase(next);
        if (capacity <= AbstractDataStore::NEGLIGIBLE_VOLUME) {
            break;
        }
    }
    return capacity;
}

}  // namespace quorng
