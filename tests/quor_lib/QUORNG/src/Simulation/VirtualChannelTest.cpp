/*
 * Checks how a virtual channel shares the offered capacity among its data stores. Fake stores
 * append their name and the amount removed to a common log, so a string such as "A2 B0.5 A0.5"
 * shows both the order of service and the volumes. The downlink call reduces the capacity passed
 * by reference and also returns what is left. A channel serves either stores by priority and turn
 * or a list of file transfers, and the later tests cover that split.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FakeDataStore.h"
#include "FileTransferList.h"
#include "VirtualChannel.h"

using quorng::VirtualChannel;

namespace {

struct StoreSpec {
    const char* name;
    // Volume in the store before the first pass; a pass lowers it for the passes after it.
    double fill;
    // Zero means that the store has no packets and is served by volume, even when the channel uses
    // packets.
    double packetSize;
    // A smaller number is served first, and 98 or more is not served at all.
    int priority;
};

// One downlink of a scenario: the capacity offered, the removals it makes and what is left.
struct Pass {
    double capacity;
    // Removals in order, parted by blanks; empty when the pass removes nothing.
    const char* removals;
    double left;
};

struct ChannelScenario {
    const char* name;
    bool usePackets;
    bool flush;
    std::vector<StoreSpec> stores;
    std::vector<Pass> passes;
};

class ChannelScenarioTest : public testing::TestWithParam<ChannelScenario> {};

TEST_P(ChannelScenarioTest, ServesStoresInTurn)
{
    const ChannelScenario& scenario = GetParam();
    std::string log;
    // The channel gets raw pointers to these stores. The unique_ptr keeps each store at its
    // address when the vector grows, and the channel, declared later, is destroyed before them.
    std::vector<std::unique_ptr<FakeDataStore>> stores;
    VirtualChannel channel("VC1", true);
    channel.setUsePacketsInDownlink(scenario.usePackets);
    channel.setFlushLastPacket(scenario.flush);
    for (const StoreSpec& spec : scenario.stores) {
        stores.push_back(std::make_unique<FakeDataStore>(spec.name, spec.fill, spec.packetSize, &log));
        ASSERT_TRUE(channel.addDataStore(stores.back().get(), spec.priority));
    }
    for (size_t index = 0; index < scenario.passes.size(); ++index) {
        const Pass& pass = scenario.passes[index];
        // Just the log starts anew; fill states, the turn and a packet begun earlier carry over
        // from pass to pass.
        log.clear();
        double capacity = pass.capacity;
        double answer = channel.downlink(capacity);
        EXPECT_EQ(log, pass.removals) << "pass " << index;
        EXPECT_DOUBLE_EQ(capacity, pass.left) << "pass " << index;
        EXPECT_DOUBLE_EQ(answer, pass.left) << "pass " << index;
    }
}

// Some cases in numbers: with flush, A at 2.5 and B at 0.5 give two full packets of A, then both
// partial rests, and 10 - 3 leaves 7. Without flush the 0.5 of A stays behind and 8 is left. With
// a packet size of 2 and a capacity of 1, the first pass sends half a packet, the second completes
// it, and the third flushes the last 1 of the 3. The names of the cases become test names, so they
// may hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Channels, ChannelScenarioTest,
    testing::Values(
        ChannelScenario{"EqualPrioritiesAlternateThenTheWorseOne", true, true,
                        {{"A", 2, 1, 1}, {"B", 2, 1, 1}, {"C", 2, 1, 2}},
                        {{1, "A1", 0}, {1, "B1", 0}, {1, "A1", 0}, {1, "B1", 0},
                         {1, "C1", 0}, {1, "C1", 0}, {1, "", 1}}},
        ChannelScenario{"FlushEmptiesAPartialStoreWithTheFullPackets", true, true,
                        {{"A", 2.5, 1, 1}, {"B", 0.5, 1, 1}},
                        {{10, "A2 B0.5 A0.5", 7}}},
        ChannelScenario{"WithoutFlushAPartialPacketWaits", true, false,
                        {{"A", 2.5, 1, 1}},
                        {{10, "A2", 8}}},
        ChannelScenario{"PacketRemainderCarriesIntoTheNextPass", true, true,
                        {{"A", 3, 2, 1}},
                        {{1, "A1", 0}, {1, "A1", 0}, {5, "A1", 4}}},
        ChannelScenario{"StoreWithoutPacketSizeIsServedByVolume", true, true,
                        {{"A", 5, 0, 1}},
                        {{3, "A3", 0}, {4, "A2", 2}}},
        ChannelScenario{"WithoutFlushOneWholePacketEndsTheDownlink", true, false,
                        {{"A", 2, 2, 1}},
                        {{5, "", 5}}},
        ChannelScenario{"VolumeModeDrainsTheServedStoreFirst", false, true,
                        {{"A", 3, 1, 1}, {"B", 3, 1, 1}},
                        {{2, "A2", 0}, {2, "A1 B1", 0}, {5, "B2", 3}}},
        ChannelScenario{"PrioritiesOf98AndAboveAreNeverServed", false, true,
                        {{"A", 3, 1, 98}, {"B", 3, 1, 120}},
                        {{5, "", 5}}}),
    [](const testing::TestParamInfo<ChannelScenario>& info) { return std::string(info.param.name); });

TEST(VirtualChannelTest, HugeCapacityEmptiesManySmallPacketsAndEnds)
{
    // 1e6 in packets of 0.001 are a billion packets, so a downlink that handled them one by one
    // would take very long.
    FakeDataStore a("A", 1e6, 0.001, nullptr), b("B", 1e5, 0.003, nullptr);
    VirtualChannel channel("VC1", true);
    channel.addDataStore(&a, 1);
    channel.addDataStore(&b, 1);
    double capacity = 1e9;
    channel.downlink(capacity);
    EXPECT_LT(a.getFillState(), 1e-6);
    EXPECT_LT(b.getFillState(), 1e-6);
    // Both fills, 1e6 + 1e5, are taken from the capacity. The tolerances allow for rounding in
    // sums of many small packets.
    EXPECT_NEAR(capacity, 1e9 - 1.1e6, 1e-3);
}

// When B rises to priority 1, the channel drops A from its list instead of keeping it for later. B
// then gets the whole capacity of 3, and the attempt to remove A at the end fails because it is no
// longer there.
TEST(VirtualChannelTest, BetterPriorityEmptiesTheList)
{
    std::string log;
    FakeDataStore a("A", 5, 1, &log), b("B", 5, 1, &log);
    VirtualChannel channel("VC1", true);
    ASSERT_TRUE(channel.addDataStore(&a, 2));
    ASSERT_TRUE(channel.addDataStore(&b, 2));
    double capacity = 1;
    channel.downlink(capacity);
    EXPECT_EQ(log, "A1");
    ASSERT_TRUE(channel.changeDataStorePriority(&b, 1));
    log.clear();
    capacity = 3;
    channel.downlink(capacity);
    EXPECT_EQ(log, "B3");
    EXPECT_FALSE(channel.changeDataStorePriority(nullptr, 1));
    EXPECT_TRUE(channel.removeDataStore(&b));
    EXPECT_FALSE(channel.removeDataStore(&a));
}

// The first accepted call fixes the kind of channel: after addDataStore a file transfer is
// refused, and after updateDataStore the calls for priorities are. The transfer list is null as
// long as the channel serves stores by turn.
TEST(VirtualChannelTest, RoundRobinStoresAndFileTransfersExcludeEachOther)
{
    FakeDataStore a("A", 5, 1, nullptr);
    VirtualChannel roundRobin("VC1", true);
    ASSERT_TRUE(roundRobin.addDataStore(&a, 1));
    EXPECT_FALSE(roundRobin.updateDataStore(&a, 1.0));
    EXPECT_EQ(roundRobin.getFileTransferList(), nullptr);

    VirtualChannel transfers("VC2", true);
    ASSERT_TRUE(transfers.updateDataStore(&a, 1.0));
    ASSERT_NE(transfers.getFileTransferList(), nullptr);
    EXPECT_FALSE(transfers.addDataStore(&a, 1));
    EXPECT_FALSE(transfers.changeDataStorePriority(&a, 1));
}

TEST(VirtualChannelTest, SwitchingOnRestartsTheFileTransferCycle)
{
    std::string log;
    FakeDataStore a("A", 10, 1, &log);
    VirtualChannel channel("VC1", true);
    ASSERT_TRUE(channel.updateDataStore(&a, 2.0));
    channel.getFileTransferList()->setSingleShot(true);
    double capacity = 5;
    channel.downlink(capacity);
    // The downlink has reduced the variable, so it is set anew before each call.
    capacity = 5;
    channel.downlink(capacity);
    // The single-shot list has sent its 2 in the first downlink, so the second removes nothing.
    EXPECT_EQ(log, "A2");
    // Switching on starts the cycle again, which lets the single-shot transfer send another 2 and
    // leaves 5 - 2 = 3.
    channel.setIsActive(true);
    capacity = 5;
    channel.downlink(capacity);
    EXPECT_EQ(log, "A2 A2");
    EXPECT_DOUBLE_EQ(capacity, 3);
}

}  // namespace
