#ifndef QUORNG_FILE_TRANSFER_LIST_H
#define QUORNG_FILE_TRANSFER_LIST_H

#include <deque>
#include <list>
#include <memory>

#include "AbstractDataStore.h"
#include "Conflict.h"
#include "ConflictProducer.h"

namespace quorng {

// A virtual channel's list of file transfers: each entry asks for an amount (megabytes) of one
// store per cycle. Entries are served in list order, once (single shot) or cycle after cycle.
class FileTransferList : public ConflictProducer {
public:
    class FileTransferEntry : public ConflictProducer {
    public:
        FileTransferEntry(AbstractDataStore* store, double requestedAmount);
        virtual ~FileTransferEntry() = default;

        // Starts a new cycle; answers whether something is left to send.
        bool refresh();
        // Sends out of the capacity; answers whether the entry still has something to send.
        bool processDownlink(double& capacity);

        AbstractDataStore* getStore() const { return m_store; }
        bool getEnabled() const { return m_enabled; }
        void setEnabled(bool enabled) { m_enabled = enabled; }
        double getAmountToDownlink() const { return m_amountToDownlink; }
        void setAmountToDownlink(double amount) { m_amountToDownlink = amount; }
        double getRequestedAmount() const { return m_requestedAmount; }
        void setRequestedAmount(double amount) { m_requestedAmount = amount; }
        bool getReportOverAndUnderrun() const { return m_reportOverAndUnderrun; }
        void setReportOverAndUnderrun(bool report) { m_reportOverAndUnderrun = report; }

    private:
        void reportOverrun(double fill);

        AbstractDataStore* m_store;
        double m_requestedAmount;
        double m_amountToDownlink;
        bool m_enabled = true;
        bool m_reportOverAndUnderrun = false;
        Conflict m_conflict;
    };

    FileTransferList() = default;
    virtual ~FileTransferList() = default;
    FileTransferList(const FileTransferList&) = delete;
    FileTransferList& operator=(const FileTransferList&) = delete;

    // Sets the amount of the store's entry, making one when there is none; a null store makes
    // no entry.
    void updateFileTransferEntry(AbstractDataStore* store, double amount);
    void removeFileTransferEntry(const AbstractDataStore* store);
    // Starts a new cycle with every enabled entry that has something to send.
    void resetList();
    // Serves the capacity; answers what is left.
    double downlink(double& capacity);

    bool getSingleShot() const { return m_singleShot; }
    void setSingleShot(bool singleShot) { m_singleShot = singleShot; }
    bool getReportOverAndUnderrun() const { return m_reportOverAndUnderrun; }
    void setReportOverAndUnderrun(bool report) { m_reportOverAndUnderrun = report; }

private:
    FileTransferEntry* findEntry(const AbstractDataStore* store);
    bool isListed(const FileTransferEntry* entry);
    // Serving a cycle entry by entry costs a loop turn per entry, and a small amount against a
    // large capacity would repeat cycles nearly for ever. When every listed entry has its full
    // amount and no entry left out reports overruns, the cycles that surely send all of them in
    // full (short of the last one, which the loop serves) are sent at once: their refreshes
    // would change nothing.
    void serveWholeCycles(double& capacity);

    std::deque<std::unique_ptr<FileTransferEntry>> m_entries;
    std::list<FileTransferEntry*> m_activeList;
    bool m_singleShot = false;
    bool m_reportOverAndUnderrun = false;
};

}  // namespace quorng

#endif
