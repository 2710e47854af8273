/*
 * Shares a channel's capacity among its stores. m_stores holds an entry per store, and
 * m_priorityList points at those entries of the one priority level being served, with m_cursor
 * marking whose turn it is. Both ways of serving, by volume and by packets, first call
 * populatePriorityList, which drops drained stores and lets a better level take over. The cursor
 * and each entry's packetRemainder outlive a call, so a packet cut off by the end of the capacity
 * can be continued in the next one.
 */
#include "VirtualChannel.h"

#include <algorithm>
#include <cmath>

#include "FileTransferList.h"

namespace quorng {

namespace {

// Priority level under which an empty priority list accepts new stores.
const int ENTRY_LEVEL = 98;

}  // namespace

bool pointee_is_equal(const VirtualChannel::Store_t* a, const VirtualChannel::Store_t* b)
{
    return a->store == b->store;
}

VirtualChannel::VirtualChannel(const std::string& name, bool isActive)
    : m_isActive(isActive), m_channelName(name)
{
}

// Defined here, where FileTransferList.h is included, because the unique_ptr member needs the
// complete type to delete its list.
VirtualChannel::~VirtualChannel() = default;

VirtualChannel::Store_t* VirtualChannel::findStore(const AbstractDataStore* store)
{
    for (Store_t& entry : m_stores) {
        if (entry.store == store) {
            return &entry;
        }
    }
    return nullptr;
}

bool VirtualChannel::addDataStore(AbstractDataStore* store, const int& priority)
{
    if (m_fileTransferList) {
        return false;
    }
    Store_t* entry = findStore(store);
    if (entry != nullptr) {
        entry->priority = priority;
        // The list holds a single priority level, so it is rebuilt after a change; otherwise the
        // entry could stay listed under its old level.
        clearPriorityList(false);
    } else {
        m_stores.push_back(Store_t{store, 0.0, priority, false});
        clearPriorityList(true);
    }
    populatePriorityList();
    return true;
}

bool VirtualChannel::changeDataStorePriority(const AbstractDataStore* store, const int& priority)
{
    Store_t* entry = m_fileTransferList ? nullptr : findStore(store);
    if (entry == nullptr) {
        return false;
    }
    entry->priority = priority;
    clearPriorityList(false);
    populatePriorityList();
    return true;
}

bool VirtualChannel::removeDataStore(const AbstractDataStore* store)
{
    if (m_fileTransferList) {
        m_fileTransferList->removeFileTransferEntry(store);
        return false;
    }
    size_t before = m_stores.size();
    m_stores.remove_if([store](const Store_t& entry) { return entry.store == store; });
    // After a removal m_priorityList may point at a destroyed entry, so the flags are then lowered
    // through m_stores instead of through those pointers. When nothing was removed the pointers
    // still hold.
    clearPriorityList(m_stores.size() != before);
    return populatePriorityList();
}

bool VirtualChannel::updateDataStore(AbstractDataStore* store, const double& amount)
{
    if (!m_fileTransferList) {
        if (!m_stores.empty()) {
            return false;
        }
        m_fileTransferList = std::make_unique<FileTransferList>();
    }
    m_fileTransferList->updateFileTransferEntry(store, amount);
    return true;
}

void VirtualChannel::setFileTransferList(FileTransferList* list)
{
    m_fileTransferList.reset(list);
}

FileTransferList* VirtualChannel::getFileTransferList()
{
    return m_fileTransferList.get();
}

void VirtualChannel::setIsActive(bool active)
{
    m_isActive = active;
    if (active && m_fileTransferList) {
        m_fileTransferList->resetList();
    }
}

double VirtualChannel::downlink(double& capacity)
{
    if (m_fileTransferList) {
        capacity = m_fileTransferList->downlink(capacity);
    }
    if (m_usePacketsInDownlink) {
        downlinkCompletePackets(capacity);
    } else {
        capacity = roundRobinDownlink(capacity);
    }
    return capacity;
}

bool VirtualChannel::hasData(Store_t& entry)
{
    return entry.store->getFillState() >= AbstractDataStore::NEGLIGIBLE_VOLUME;
}

bool VirtualChannel::mayEnterList(Store_t& entry)
{
    // With flushing off, a store has to hold at least one whole packet before it gets a turn.
    return hasData(entry) &&
           (m_flushLastPacket || entry.store->getFillState() >= entry.store->getPacketSize());
}

void VirtualChannel::dropFromList(size_t index)
{
    m_priorityList[index]->inPriorityList = false;
    m_priorityList.erase(m_priorityList.begin() + static_cast<std::ptrdiff_t>(index));
    // Entries behind the removed one move up by one: with the cursor at 2, dropping index 0 makes
    // it 1, still the same entry. Dropping the cursor's own entry leaves the cursor on its
    // successor, or on 0 past the end.
    if (index < m_cursor) {
        --m_cursor;
    }
    if (m_cursor >= m_priorityList.size()) {
        m_cursor = 0;
    }
}

void VirtualChannel::advanceCursor()
{
    m_cursor = m_cursor + 1 < m_priorityList.size() ? m_cursor + 1 : 0;
}

bool VirtualChannel::populatePriorityList()
{
    // Walking backwards keeps the indices still to be visited valid while entries are erased.
    for (size_t index = m_priorityList.size(); index-- > 0;) {
        Store_t& entry = *m_priorityList[index];
        bool ready = m_usePacketsInDownlink ? mayEnterList(entry) : hasData(entry);
        if (!ready) {
            dropFromList(index);
        }
    }
    // An empty list takes only priorities better than the entry level; stores of that level
    // or worse are never served.
    int level = m_priorityList.empty() ? ENTRY_LEVEL : m_currentPriority;
    for (Store_t& entry : m_stores) {
        if (!mayEnterList(entry)) {
            continue;
        }
        if (entry.priority < level) {
            // A better level displaces the whole list: with ready stores of priority 5, 3 and 3,
            // the first is listed, then thrown out by the second, and the third joins the second.
            clearPriorityList(false);
            entry.inPriorityList = true;
            m_priorityList.push_back(&entry);
            m_cursor = 0;
            level = entry.priority;
            m_currentPriority = entry.priority;
        } else if (entry.priority == level && !entry.inPriorityList && !m_priorityList.empty()) {
            entry.inPriorityList = true;
            m_priorityList.push_back(&entry);
        }
    }
    return !m_priorityList.empty();
}

void VirtualChannel::clearPriorityList(bool all)
{
    // The full form does not touch the listed pointers, which matters when an entry has just been
    // destroyed.
    if (all) {
        for (Store_t& entry : m_stores) {
            entry.inPriorityList = false;
        }
    } else {
        for (Store_t* entry : m_priorityList) {
            entry->inPriorityList = false;
        }
    }
    m_priorityList.clear();
    m_cursor = 0;
}

// Serves by volume, emptying one store before turning to the next: with capacity 10 and fills of 4
// and 20, the first gives 4 and is dropped, the second gives 6 and keeps the cursor. Once the list
// runs empty it is filled again, which may bring in a worse priority level.
double VirtualChannel::roundRobinDownlink(double capacity)
{
    if (!populatePriorityList() || capacity <= AbstractDataStore::NEGLIGIBLE_VOLUME) {
        return capacity;
    }
    double atLastFill = capacity;
    while (true) {
        AbstractDataStore* store = m_priorityList[m_cursor]->store;
        double fill = store->getFillState();
        if (fill > capacity) {
            store->removeDataFromStore(capacity);
            capacity = 0.0;
        } else {
            store->removeDataFromStore(fill);
            capacity -= fill;
            dropFromList(m_cursor);
        }
        if (capacity <= AbstractDataStore::NEGLIGIBLE_VOLUME) {
            break;
        }
        if (m_priorityList.empty()) {
            // Stores that gave nothing since the list was last filled would only come back.
            if (capacity >= atLastFill || !populatePriorityList()) {
                break;
            }
            atLastFill = capacity;
        }
    }
    return capacity;
}

bool VirtualChannel::listHasStoreWithoutPackets()
{
    // The negated comparison also catches a size that is not a number.
    return std::any_of(m_priorityList.begin(), m_priorityList.end(),
                       [](Store_t* entry) { return !(entry->store->getPacketSize() > 0.0); });
}

// Sends many rounds at once where it can. Take capacity 25 and three stores with fills 10, 30 and
// 1 and packet sizes 2, 3 and 4: the last counts as a partial of 1, a round of the others costs 5,
// and the 24 left pay for 4 rounds. That sends 21; the remaining 4 is less than a round and goes
// out packet by packet. The list is refreshed before each pass.
double VirtualChannel::downlinkCompletePackets(double& capacity)
{
    while (capacity > AbstractDataStore::NEGLIGIBLE_VOLUME) {
        if (!populatePriorityList()) {
            break;
        }
        // Packet arithmetic needs a packet size: such stores are served by volume.
        if (listHasStoreWithoutPackets()) {
            capacity = roundRobinDownlink(capacity);
            break;
        }
        double partial = 0.0;
        double packets = 0.0;
        for (Store_t* entry : m_priorityList) {
            double fill = entry->store->getFillState();
            double size = entry->store->getPacketSize();
            if (fill < size) {
                partial += fill;
            } else {
                packets += size;
            }
        }
        double rounds = 0.0;
        if (packets > 0.0) {
            double usable = capacity - partial;
            // The fmod term cuts the usable capacity down to whole rounds, so 24 at 5 per round
            // counts as 20.
            rounds = std::min((usable - std::fmod(usable, packets)) / packets,
                              getNrOfAvailablePackets());
        }
        double before = capacity;
        if (rounds > 0.0) {
            capacity -= partial + packets * rounds;
            for (Store_t* entry : m_priorityList) {
                AbstractDataStore* store = entry->store;
                double fill = store->getFillState();
                double size = store->getPacketSize();
                store->removeDataFromStore(fill < size ? fill : rounds * size);
            }
        } else {
            capacity = roundRobinDownlinkPackets(capacity);
        }
        // A pass that could send nothing would repeat itself forever.
        if (!(capacity < before)) {
            break;
        }
    }
    return capacity;
}

double VirtualChannel::getNrOfAvailablePackets()
{
    double available = 0.0;
    for (size_t index = 0; index < m_priorityList.size(); ++index) {
        AbstractDataStore* store = m_priorityList[index]->store;
        double fill = store->getFillState();
        double size = store->getPacketSize();
        if (!(fill > size)) {
            continue;
        }
        // A fill of 10 with packet size 3 counts as 3 complete packets. An answer of zero makes
        // the caller serve packet by packet instead.
        double complete = std::trunc((fill - std::fmod(fill, size)) / size);
        if (index == 0 || complete < available) {
            available = complete;
        }
    }
    return available;
}

// Makes at most one lap over the list, one turn per store, starting at the cursor; the list must
// not be empty. When capacity ends inside a packet the cursor stays on that store, so its packet
// is continued first next time, as long as the list is not rebuilt.
double VirtualChannel::roundRobinDownlinkPackets(double capacity)
{
    size_t start = m_cursor;
    while (true) {
        bool stayOnStore = false;
        servePacketsOfStore(*m_priorityList[m_cursor], capacity, stayOnStore);
        if (stayOnStore) {
            break;
        }
        advanceCursor();
        if (capacity < AbstractDataStore::NEGLIGIBLE_VOLUME) {
            capacity = 0.0;
            break;
        }
        if (m_cursor == start) {
            break;
        }
    }
    if (capacity < AbstractDataStore::NEGLIGIBLE_VOLUME) {
        capacity = 0.0;
    }
    return capacity;
}

// Gives one store its turn. A packet already begun is continued before a new one starts: with size
// 10, fill 20 and capacity 4, the store sends 4 and owes 6, and a later turn with capacity 8 sends
// those 6.
void VirtualChannel::servePacketsOfStore(Store_t& entry, double& capacity, bool& stayOnStore)
{
    AbstractDataStore* store = entry.store;
    double fill = store->getFillState();
    double size = store->getPacketSize();
    double& remainder = entry.packetRemainder;
    double taken = 0.0;
    if (remainder > 0.0) {
        if (capacity >= remainder) {
            if (remainder <= fill) {
                taken = remainder;
                remainder = 0.0;
            } else if (m_flushLastPacket) {
                taken = fill;
                remainder -= fill;
            }
        } else if (capacity <= fill) {
            taken = capacity;
            remainder -= capacity;
            stayOnStore = true;
        } else if (m_flushLastPacket) {
            taken = fill;
            remainder -= fill;
        }
    } else if (capacity > fill) {
        if (m_flushLastPacket) {
            taken = fill;
            // With 3 held of a packet of 10, the 3 go out now and 7 stay owed for data that
            // arrives later.
            remainder = size - fill;
        }
    } else if (size > capacity) {
        taken = capacity;
        remainder = size - capacity;
        stayOnStore = true;
    } else {
        taken = size;
    }
    // When nothing was taken, capacity and store stay as they were and the caller moves on to the
    // next store.
    if (taken > 0.0) {
        capacity -= taken;
        store->removeDataFromStore(taken);
    }
}

}  // namespace quorng
