#ifndef QUORNG_CYCLIC_DATA_STORE_H
#define QUORNG_CYCLIC_DATA_STORE_H

#include <deque>
#include <memory>
#include <sstream>
#include <string>

#include "AbstractDataStore.h"
#include "ConfigReader.h"
#include "IWritableObject.h"

namespace quorng {

// A data store kept as a ring of fixed capacity, written continuously and overwritten from its
// oldest data once full. The data is held as a queue of memory blocks, each written at one
// rate over a known time span, so that the store knows the date-time of its oldest data and of
// its oldest undownlinked data, and how much undownlinked data was lost by overwriting.
// Positions are megabytes from the start of the ring; the write and read pointers carry a lap
// counter (level) that cycles 0, 1, 2.
class CyclicDataStore : public AbstractDataStore, public IWritableObject {
public:
    // A span of data written at one rate; it never crosses the ring end.
    class MemoryBlock {
    public:
        virtual ~MemoryBlock() = default;
        // The writer reached ring position `position`: the block gives up its data before it
        // and answers the undownlinked volume lost.
        virtual double overwrite(double position);
        virtual double getUndownlinkedVolume();
        // Takes up to `volume` of the block's undownlinked data, oldest first, and lowers
        // `volume` by what it took; answers true when nothing undownlinked is left.
        virtual bool downlink(double& volume);

        double rate = 0.0;  // MB/s
        double undownlinkedVolume = 0.0;
        double downlinkPosition = 0.0;
        double firstUndownlinkedTime = 0.0;
        double endTime = 0.0;
        double oldestTime = 0.0;
        double startPosition = 0.0;
        double length = 0.0;
        int level = 0;
        DataLatencyPeriod* latencyPeriod = nullptr;

    protected:
        // Moves the downlink position on by `volume` and tells the latency period.
        void takeUndownlinked(double volume);
    };

    explicit CyclicDataStore(TEDataStore_t* record);
    CyclicDataStore(double capacity, const std::string& name);
    ~CyclicDataStore() override;

    void updateStoreState() override;
    double getFillState() override;
    // Volumes that are not positive numbers are taken as nothing.
    bool addDataToStore(const double& volume) override;
    bool removeDataFromStore(const double& volume) override;
    void setInitialFillState(double fill, double dateTime) override;
    void resetDataStore() override;
    bool performBoundTransfer(DataTransfer_t transfer) override;
    void newLatencyPeriod(DataLatencyPeriod* period) override;

    // Date-times, -1 when there is no such data.
    virtual double getOldestData();
    virtual double getOldestUndownlinkedData();
    virtual double getLostData();

    int writeDataRow(std::stringstream& stream) override;
    int writeRowHeader(std::stringstream& stream) override;
    int writeRowLegend(std::stringstream& stream) override;
    int writeRowUnits(std::stringstream& stream) override;

    double getReadPointer() const { return m_readPointer; }
    void setReadPointer(double pointer) { m_readPointer = pointer; }
    int getReadPointerLevel() const { return m_readLevel; }
    void setReadPointerLevel(int level) { m_readLevel = level; }
    double getWritePointer() const { return m_writePointer; }
    void setWritePointer(double pointer) { m_writePointer = pointer; }
    int getWritePointerLevel() const { return m_writeLevel; }
    void setWritePointerLevel(int level) { m_writeLevel = level; }

    // The stored blocks, oldest first, and the number of blocks with undownlinked data.
    int getNrOfStoredBlocks() const { return static_cast<int>(m_storedBlocks.size()); }
    const MemoryBlock& getStoredBlock(int index) const { return *m_storedBlocks[index]; }
    int getNrOfUndownlinkedBlocks() const { return static_cast<int>(m_undownlinkedBlocks.size()); }

protected:
    virtual void calculateOutboundData();
    virtual void calculateInboundData();
    virtual void calculateOverridenData();
    virtual void calculateFillState();
    virtual MemoryBlock* createNewMemoryBlock();

    // At or below this a rate writes nothing.
    static constexpr double NEGLIGIBLE_RATE = 1e-12;

    std::deque<std::unique_ptr<MemoryBlock>> m_storedBlocks;
    std::deque<MemoryBlock*> m_undownlinkedBlocks;

private:
    // Places the volume written from now over the duration; with continuous set, a block at
    // the same rate as the current one is extended and the newest block becomes current.
    void placeStep(double volume, double now, double duration, bool continuous);
    // Appends a new block to both queues and splits it at the ring end (answers the newest
    // part, or null when it ends at the ring end).
    MemoryBlock* appendBlock(double oldestTime, double endTime, double rate, double length,
                             DataLatencyPeriod* period);
    // A new block at the ring position and level, appended to the stored blocks only.
    MemoryBlock* storeNewBlock(double oldestTime, double endTime, double rate, double position, int level,
                               double length, DataLatencyPeriod* period);
    MemoryBlock* extendCurrentBlock(double duration);
    void markUndownlinkedAgain(MemoryBlock* block);
    MemoryBlock* splitAtRingEnd(MemoryBlock* block);
    // Writes the part of the volume beyond the capacity off as lost and answers the rest.
    double dropExcess(double volume);
    void removeFirstStoredBlock();
    void advanceWritePointer(double volume);
    void advanceReadPointer(double volume);

    MemoryBlock* m_currentBlock = nullptr;
    double m_lostData = 0.0;
    double m_readPointer = 0.0;
    int m_readLevel = 0;
    double m_writePointer = 0.0;
    int m_writeLevel = 0;
    double m_fill = 0.0;
    double m_inboundVolume = 0.0;
    double m_outboundVolume = 0.0;
    const CROutputFormat_t* m_outputFormat;
    DataLatencyPeriod* m_latencyPeriod = nullptr;
};

}  // namespace quorng

#endif
