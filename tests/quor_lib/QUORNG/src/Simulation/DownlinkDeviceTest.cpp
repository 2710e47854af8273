/*
 * Checks how downlink capacity is shared out, first by a device among its virtual channels and
 * then by a list of file transfers among stores. Fake stores append each amount they send to a
 * shared log, so the tests can compare the order of service as well as the volumes. Both kinds of
 * downlink return the capacity they could not use. Small recording classes stand in for the
 * receivers of triggers and conflicts and keep what they were sent.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DownlinkDevice.h"
#include "FakeDataStore.h"
#include "FileTransferList.h"
#include "QUORValue.h"

using quorng::DownlinkDevice;
using quorng::FileTransferList;
using quorng::VirtualChannel;

namespace {

class RecordingTriggerConsumer : public quorng::ITriggerConsumer {
public:
    void triggerSignal(quorng::TriggerType_t type, quorng::QUORValue& value) override
    {
        // Kept as text such as "14:VC1", so type and value are compared together and nothing
        // depends on the value object after the call.
        signals.push_back(std::to_string(type) + ":" + value.getString());
    }
    std::vector<std::string> signals;
};

class RecordingConflictReporter : public quorng::IConflictReporter {
public:
    // Stores a copy, as the reference need not stay valid once the call returns.
    void reportConflict(const quorng::Conflict& conflict) override { conflicts.push_back(conflict); }
    std::vector<quorng::Conflict> conflicts;
};

VirtualChannel* volumeChannel(const std::string& name, quorng::AbstractDataStore* store)
{
    auto* channel = new VirtualChannel(name, true);
    // Packets are switched off so that the expected amounts follow from store contents and
    // capacity alone.
    channel->setUsePacketsInDownlink(false);
    channel->addDataStore(store, 1);
    return channel;
}

TEST(DownlinkDeviceTest, CheckPrioritiesMakesThemDistinctInAStableOrder)
{
    DownlinkDevice device("EXP");
    device.addVirtualChannel(new VirtualChannel("C", true), 2);
    device.addVirtualChannel(new VirtualChannel("A", true), 1);
    device.addVirtualChannel(new VirtualChannel("B", true), 1);
    // Channels with equal priority keep the order in which they were added. A stays at 1, B moves
    // up to 2, and C, which had 2, has to give way to 3.
    EXPECT_TRUE(device.checkPriorities());
    std::string order;
    for (const auto& entry : device.getVirtualChannels()) {
        order += entry.channel->getChannelName() + std::to_string(entry.priority) + " ";
    }
    EXPECT_EQ(order, "A1 B2 C3 ");
    // Changing a priority also moves the channel in the list: with A at 4, B comes first. Names
    // are matched with their case, so "a" finds nothing.
    EXPECT_TRUE(device.updateVirtualChannelPriority("A", 4));
    EXPECT_EQ(device.getVirtualChannels().front().channel->getChannelName(), "B");
    EXPECT_FALSE(device.updateVirtualChannelPriority("a", 1));
    EXPECT_EQ(device.getVirtualChannel("b"), nullptr);
    EXPECT_NE(device.getVirtualChannel("B"), nullptr);
}

TEST(DownlinkDeviceTest, CapacityLeftByAChannelGoesToTheNext)
{
    std::string log;
    FakeDataStore a("A", 2, 1, &log), b("B", 5, 1, &log), c("C", 5, 1, &log);
    DownlinkDevice device("EXP");
    device.addVirtualChannel(volumeChannel("VC2", &b), 2);
    device.addVirtualChannel(volumeChannel("VC1", &a), 1);
    VirtualChannel* off = volumeChannel("VC0", &c);
    off->setIsActive(false);
    // Its priority would put it before the others, but an inactive channel is passed over, so C
    // never shows up in the log.
    device.addVirtualChannel(off, 0);
    // VC1 empties its store with 2 of the 4 MB, and the other 2 go to VC2.
    EXPECT_DOUBLE_EQ(device.processDownlink(4.0), 0.0);
    EXPECT_EQ(log, "A2 B2");
    // A is empty now and B holds only 3 MB, so 1 of the 4 comes back. The totals add up both
    // calls, whereas the last values describe this one alone.
    EXPECT_DOUBLE_EQ(device.processDownlink(4.0), 1.0);
    EXPECT_DOUBLE_EQ(device.getTotalCapacity(), 8.0);
    EXPECT_DOUBLE_EQ(device.getTotalUnused(), 1.0);
    EXPECT_DOUBLE_EQ(device.getLastCapacity(), 4.0);
    EXPECT_DOUBLE_EQ(device.getLastUnused(), 1.0);
}

TEST(DownlinkDeviceTest, WithoutChannelsTheCapacityComesBackUnrecorded)
{
    DownlinkDevice device("EXP");
    // With no channel to serve, the whole capacity is returned and neither total changes, so such
    // calls don't appear as unused downlink.
    EXPECT_DOUBLE_EQ(device.processDownlink(3.5), 3.5);
    EXPECT_DOUBLE_EQ(device.getTotalCapacity(), 0.0);
    EXPECT_DOUBLE_EQ(device.getTotalUnused(), 0.0);
}

TEST(DownlinkDeviceTest, FirstDownlinkOfAPassSignalsTheChannelOnce)
{
    FakeDataStore a("A", 100, 1, nullptr);
    RecordingTriggerConsumer consumer;
    DownlinkDevice device("EXP");
    device.setTriggerConsumer(&consumer);
    device.addVirtualChannel(volumeChannel("VC1", &a), 1);
    device.setDownlinkActive(true);
    device.processDownlink(1.0);
    // A second downlink in the same pass raises no further signal.
    device.processDownlink(1.0);
    EXPECT_EQ(consumer.signals, std::vector<std::string>{"14:VC1"});
    // Switching the downlink off and on begins a new pass, after which the channel signals once
    // more.
    device.setDownlinkActive(false);
    device.setDownlinkActive(true);
    device.processDownlink(1.0);
    EXPECT_EQ(consumer.signals, (std::vector<std::string>{"14:VC1", "14:VC1"}));
}

// The log comes before the stores that point to it and the stores before the list that refers to
// them, so nothing is destroyed while something still refers to it.
struct TransferRig {
    std::string log;
    FakeDataStore a{"A", 10, 1, &log};
    FakeDataStore b{"B", 10, 1, &log};
    FileTransferList list;
};

TEST(FileTransferListTest, SingleShotSendsEachAmountOnce)
{
    TransferRig rig;
    rig.list.setSingleShot(true);
    rig.list.updateFileTransferEntry(&rig.a, 1.0);
    rig.list.updateFileTransferEntry(&rig.b, 2.0);
    double capacity = 10;
    EXPECT_DOUBLE_EQ(rig.list.downlink(capacity), 7.0);
    // Set afresh, so the second check doesn't depend on what the first call left in the variable.
    // The full 10 come back because both entries have had their one turn.
    capacity = 10;
    EXPECT_DOUBLE_EQ(rig.list.downlink(capacity), 10.0);
    EXPECT_EQ(rig.log, "A1 B2");
}

TEST(FileTransferListTest, CyclicListStartsItsNextCycleWithinTheCall)
{
    TransferRig rig;
    rig.list.updateFileTransferEntry(&rig.a, 1.0);
    rig.list.updateFileTransferEntry(&rig.b, 2.0);
    double capacity = 10;
    // One cycle takes 1 + 2 = 3 MB. Three cycles use 9 of the 10, and the last 1 goes to A at the
    // start of a fourth, so a cycle may end partway.
    EXPECT_DOUBLE_EQ(rig.list.downlink(capacity), 0.0);
    EXPECT_EQ(rig.log, "A1 B2 A1 B2 A1 B2 A1");
}

// A billion cycles served one by one would not end within the test's time.
TEST(FileTransferListTest, TinyCyclicAmountsAgainstAHugeCapacityDrainTheStoresAndEnd)
{
    // One byte in MB. At this amount per cycle the 1000 MB store takes 1000 * 1048576 cycles to
    // drain, so the list has to handle many cycles at once.
    const double BYTE = 1.0 / 1048576.0;
    FakeDataStore big("BIG", 1000.0, 0, nullptr);
    FakeDataStore other("OTHER", 1000.0, 0, nullptr);
    FileTransferList list;
    list.updateFileTransferEntry(&big, BYTE);
    list.updateFileTransferEntry(&other, 4 * BYTE);
    double capacity = 1e9;
    EXPECT_NEAR(list.downlink(capacity), 1e9 - 2000.0, 1e-3);
    EXPECT_DOUBLE_EQ(big.getFillState(), 0.0);
    EXPECT_DOUBLE_EQ(other.getFillState(), 0.0);

    RecordingConflictReporter reporter;
    FileTransferList reporting;
    reporting.setConflictReporter(&reporter);
    reporting.setReportOverAndUnderrun(true);
    // Refilled because the first list drained it.
    big.setInitialFillState(1000.0, 0.0);
    reporting.updateFileTransferEntry(&big, BYTE);
    capacity = 1e9;
    EXPECT_NEAR(reporting.downlink(capacity), 1e9 - 1000.0, 1e-3);
    // The cycles that still find enough data report nothing, and the transfer ends with a single
    // conflict once the store is empty. The text shows one byte, about 0.00000095 MB, rounded to
    // six decimals.
    ASSERT_EQ(reporter.conflicts.size(), 1u);
    EXPECT_EQ(reporter.conflicts[0].text, "Overrun file transfer from Data Store BIG - data requested "
                                          "0.000001 but only 0.000000 available in memory");
}

TEST(FileTransferListTest, OverrunIsReportedAtEachRefreshAndSendsWhatIsHeld)
{
    TransferRig rig;
    RecordingConflictReporter reporter;
    FakeDataStore small("SMALL", 1, 1, &rig.log);
    rig.list.setConflictReporter(&reporter);
    rig.list.setReportOverAndUnderrun(true);
    // Keeps the downlink below from going on to a further cycle, so the one conflict counted
    // afterwards comes from resetList.
    rig.list.setSingleShot(true);
    // A new entry checks its store with reporting still off.
    rig.list.updateFileTransferEntry(&small, 3.0);
    EXPECT_TRUE(reporter.conflicts.empty());
    double capacity = 10;
    // The store holds 1 MB of the 3 requested. What is there is sent and the other 9 of the
    // capacity are returned.
    EXPECT_DOUBLE_EQ(rig.list.downlink(capacity), 9.0);
    EXPECT_EQ(rig.log, "SMALL1");
    small.addDataToStore(0.5);
    // Refreshes the entries, which compares the request of 3 MB with the 0.5 MB now held.
    rig.list.resetList();
    ASSERT_EQ(reporter.conflicts.size(), 1u);
    const quorng::Conflict& conflict = reporter.conflicts[0];
    EXPECT_EQ(conflict.experiment, "File Transfer List");
    EXPECT_EQ(conflict.conflictType, "File Transfer Overrun");
    EXPECT_EQ(conflict.text, "Overrun file transfer from Data Store SMALL - data requested "
                             "3.000000 but only 0.500000 available in memory");
    EXPECT_EQ(conflict.group, "FTS");
    EXPECT_EQ(conflict.severity, 2);
    EXPECT_TRUE(conflict.active);
    // Updating an existing entry checks its store again, and the same shortage is reported a
    // second time instead of being suppressed.
    rig.list.updateFileTransferEntry(&small, 3.0);
    EXPECT_EQ(reporter.conflicts.size(), 2u);
}

TEST(FileTransferListTest, NullStoreMakesNoEntryAndRemovedEntriesStop)
{
    TransferRig rig;
    // A null store is ignored. With the other entry removed the list is empty, so the capacity
    // comes back whole and no store is asked to send.
    rig.list.updateFileTransferEntry(nullptr, 1.0);
    rig.list.updateFileTransferEntry(&rig.a, 1.0);
    rig.list.removeFileTransferEntry(&rig.a);
    double capacity = 4;
    EXPECT_DOUBLE_EQ(rig.list.downlink(capacity), 4.0);
    EXPECT_EQ(rig.log, "");
}

}  // namespace
