#ifndef QUORNG_SELECTIVE_CYCLIC_STORE_H
#define QUORNG_SELECTIVE_CYCLIC_STORE_H

#include <cstddef>
#include <string>
#include <vector>

#include "CyclicDataStore.h"

namespace quorng {

// A cyclic data store from which data transfers take the data written within a time window,
// not only the oldest data. What a transfer takes is kept as holes in the memory blocks: holes
// count neither as undownlinked data nor as data lost by overwriting. Its blocks belong to no
// latency period.
class SelectiveCyclicStore : public CyclicDataStore {
public:
    class SelectiveBlock : public CyclicDataStore::MemoryBlock {
    public:
        // A span of the block taken by a transfer; its volume is endPosition - startPosition.
        struct FreeBlock_t {
            double startTime;
            double endTime;
            double startPosition;
            double endPosition;
        };

        double overwrite(double position) override;
        double getUndownlinkedVolume() override;
        // Walks through holes as through data; holes behind the new downlink position go.
        bool downlink(double& volume) override;
        // Adds a hole, merged with the holes it overlaps or adjoins at its start.
        virtual void insertFreeBlock(FreeBlock_t& hole);

        bool hasHoles() const { return !m_holes.empty(); }
        // Ordered by start time, without overlaps.
        const std::vector<FreeBlock_t>& getHoles() const { return m_holes; }

    private:
        // Moves a hole's start up to `position`, which lies inside it.
        void cutHoleStart(FreeBlock_t& hole, double position) const;

        std::vector<FreeBlock_t> m_holes;
    };

    explicit SelectiveCyclicStore(TEDataStore_t* record);
    SelectiveCyclicStore(double capacity, const std::string& name);

    // Marks the undownlinked data of the window, up to the amount when bound, as holes;
    // always answers true.
    bool performBoundTransfer(DataTransfer_t transfer) override;
    // Skips the holes at the start of the oldest undownlinked data.
    double getOldestUndownlinkedData() override;

protected:
    MemoryBlock* createNewMemoryBlock() override;

    // Positions in the stored-block queue (the queue's size for its end): the first block that
    // ends after t, and the last block with undownlinked data from t or earlier among those up
    // to the first block that ends at or after t.
    std::size_t searchFirstBlockAfter(double t) const;
    std::size_t searchLastBlockBefore(double t) const;

private:
    // Marks the hole that the transfer takes of one block and lowers the amount left of a
    // bound transfer; answers false when the transfer ends with this block.
    bool transferFromBlock(SelectiveBlock* block, const DataTransfer_t& transfer, double& amountLeft);
};

}  // namespace quorng

#endif
