#ifndef QUORNG_VIRTUAL_CHANNEL_H
#define QUORNG_VIRTUAL_CHANNEL_H

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "AbstractDataStore.h"
#include "ConflictProducer.h"

namespace quorng {

class FileTransferList;

// One downlink channel of a downlink device. Given a share of the pass capacity (megabytes), it
// drains its stores either through a file-transfer list or round robin over the stores of the
// best (lowest) priority value that hold data; never both. By default it sends whole packets of
// each store's packet size and flushes a last partial packet.
class VirtualChannel : public ConflictProducer {
public:
    struct Store_t {
        AbstractDataStore* store;
        double packetRemainder;  // megabytes of the packet in progress still to send
        int priority;
        bool inPriorityList;
        bool operator==(const Store_t& other) const { return store == other.store; }
    };

    VirtualChannel(const std::string& name, bool isActive);
    virtual ~VirtualChannel();
    VirtualChannel(const VirtualChannel&) = delete;
    VirtualChannel& operator=(const VirtualChannel&) = delete;

    // False when the channel has a file-transfer list.
    virtual bool addDataStore(AbstractDataStore* store, const int& priority);
    // Adds or updates a file transfer; false when the channel has round-robin stores.
    virtual bool updateDataStore(AbstractDataStore* store, const double& amount);
    // Takes ownership of the list.
    virtual void setFileTransferList(FileTransferList* list);
    virtual FileTransferList* getFileTransferList();
    // Answers whether stores with data remain to be served.
    virtual bool removeDataStore(const AbstractDataStore* store);
    virtual bool changeDataStorePriority(const AbstractDataStore* store, const int& priority);
    // Sends whole packets out of the capacity and answers (and leaves in it) what is left.
    virtual double downlinkCompletePackets(double& capacity);

    // Serves the capacity; answers (and leaves in it) what is left.
    double downlink(double& capacity);

    const std::string& getChannelName() const { return m_channelName; }
    void setChannelName(const std::string& name) { m_channelName = name; }
    bool getIsActive() const { return m_isActive; }
    void setIsActive(bool active);
    bool getFlushLastPacket() const { return m_flushLastPacket; }
    void setFlushLastPacket(bool flush) { m_flushLastPacket = flush; }
    bool getUsePacketsInDownlink() const { return m_usePacketsInDownlink; }
    void setUsePacketsInDownlink(bool usePackets) { m_usePacketsInDownlink = usePackets; }
    bool getActiveInDownlinkPeriod() const { return m_activeInDownlinkPeriod; }
    void setActiveInDownlinkPeriod(bool active) { m_activeInDownlinkPeriod = active; }

private:
    Store_t* findStore(const AbstractDataStore* store);
    bool hasData(Store_t& entry);
    bool mayEnterList(Store_t& entry);
    bool populatePriorityList();
    void clearPriorityList(bool all);
    // Takes the listed entry at `index` out of the list, keeping the cursor on the entry that
    // was to be served next.
    void dropFromList(size_t index);
    void advanceCursor();
    bool listHasStoreWithoutPackets();
    double roundRobinDownlink(double capacity);
    double roundRobinDownlinkPackets(double capacity);
    void servePacketsOfStore(Store_t& entry, double& capacity, bool& stayOnStore);
    double getNrOfAvailablePackets();

    std::list<Store_t> m_stores;
    std::vector<Store_t*> m_priorityList;
    size_t m_cursor = 0;
    int m_currentPriority = 99;
    std::unique_ptr<FileTransferList> m_fileTransferList;
    bool m_isActive;
    std::string m_channelName;
    bool m_activeInDownlinkPeriod = false;
    bool m_flushLastPacket = true;
    bool m_usePacketsInDownlink = true;
};

// Compares two channel store entries by store identity.
bool pointee_is_equal(const VirtualChannel::Store_t* a, const VirtualChannel::Store_t* b);

}  // namespace quorng

#endif
