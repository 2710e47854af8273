// Micro-benchmark of one downlink of a device whose channel holds three full 1 TB cyclic
// stores, against a capacity of 1e9 MB: served by a cyclic file-transfer list of tiny amounts,
// by round robin in packets of a few bytes, and by volume. A downlink must cost the stores and
// the cycles or packet rounds it serves as a whole, not one loop turn per amount or packet:
// the time per downlink should hardly change from 1 KB to 1 byte amounts or packets.
// Arguments: amount or packet size in bytes.
#include <memory>

#include <benchmark/benchmark.h>

#include "CyclicDataStore.h"
#include "DownlinkDevice.h"
#include "StoreTestClock.h"

namespace {

const double STORE_SIZE = 1048576.0;  // MB
const double CAPACITY = 1e9;          // MB
const double BYTES_PER_MB = 1048576.0;
const int NR_OF_STORES = 3;

enum class Filling { FILE_TRANSFERS, PACKETS, VOLUME };

struct DownlinkRig {
    StoreTestClock clock;
    std::unique_ptr<quorng::CyclicDataStore> stores[NR_OF_STORES];
    quorng::DownlinkDevice device{"BENCH"};

    DownlinkRig(Filling filling, double amount)
    {
        auto* channel = new quorng::VirtualChannel("VC_BENCH", true);
        channel->setUsePacketsInDownlink(filling == Filling::PACKETS);
        for (int index = 0; index < NR_OF_STORES; index++) {
            stores[index] = std::make_unique<quorng::CyclicDataStore>(STORE_SIZE, "DS_BENCH");
            stores[index]->setTimeKeeper(&clock);
            stores[index]->setPacketSize(amount);
            if (filling == Filling::FILE_TRANSFERS) {
                channel->updateDataStore(stores[index].get(), (index + 1) * amount);
            } else {
                channel->addDataStore(stores[index].get(), 1);
            }
        }
        device.addVirtualChannel(channel, 1);
        device.setDownlinkActive(true);
    }

    void fillStores()
    {
        for (auto& store : stores) {
            store->setInitialFillState(STORE_SIZE, clock.now);
        }
    }
};

void runDownlink(benchmark::State& state, Filling filling)
{
    DownlinkRig rig(filling, static_cast<double>(state.range(0)) / BYTES_PER_MB);
    double unused = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        rig.fillStores();
        state.ResumeTiming();
        unused = rig.device.processDownlink(CAPACITY);
        benchmark::DoNotOptimize(unused);
    }
    state.counters["sent_MB"] = CAPACITY - unused;
}

void BM_FileTransferListDownlink(benchmark::State& state)
{
    runDownlink(state, Filling::FILE_TRANSFERS);
}
BENCHMARK(BM_FileTransferListDownlink)->Arg(1024)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_PacketDownlink(benchmark::State& state)
{
    runDownlink(state, Filling::PACKETS);
}
BENCHMARK(BM_PacketDownlink)->Arg(1024)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_VolumeDownlink(benchmark::State& state)
{
    runDownlink(state, Filling::VOLUME);
}
BENCHMARK(BM_VolumeDownlink)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
