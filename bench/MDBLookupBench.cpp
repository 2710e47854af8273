// Micro-benchmarks of the mission-database reader: loading a generated telecommand table
// (records written in shuffled order, so that loading sorts them) and looking records up by
// the table's sort field.
#include "MHErrorHandler.h"
#include "MHMDBReader.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchFolders.h"

namespace {

// TableFolder appends ".dat" to each name. The list includes tcp, so that file is first created
// empty and then reopened for its records.
const char *const TABLE_FILES[] = {"vdf", "tcp", "pcpc", "pcdf", "ccf", "cpc", "cdf", "ptv", "csf",
                                   "css", "sdf", "csp", "cvs", "cve", "cvp", "pst", "psv", "cps",
                                   "pvs", "psm", "cca", "ccs", "paf", "pas", "prf", "prv"};
// The same number of lookups runs for each table size, so the time of an iteration varies with the
// size alone.
const int LOOKUPS = 100000;

std::string CommandName(int number)
{
    // Zero padding makes text order equal numeric order up to 999999: 42 gives "TC000042", eight
    // characters and a terminator.
    char name[16];
    snprintf(name, sizeof(name), "TC%06d", number);
    return name;
}

// A folder with every table file, empty but for tcp with `records` commands; kept per size.
std::string TableFolder(int records)
{
    std::filesystem::path folder;
    // On false nothing is written, and the path is returned as it stands.
    if (!BenchMakeFolder("quor_mdb_bench", records, &folder)) {
        return folder.string();
    }
    for (const char *table : TABLE_FILES) {
        // The unnamed stream closes at once, leaving an empty file.
        std::ofstream((folder / (std::string(table) + ".dat")).string(), std::ios::binary);
    }
    std::vector<int> order(records);
    for (int i = 0; i < records; i++) {
        order[i] = i;
    }
    // The fixed seed repeats the same order from run to run.
    std::shuffle(order.begin(), order.end(), std::mt19937(12345));
    std::ofstream tcp((folder / "tcp.dat").string(), std::ios::binary);
    for (int number : order) {
        tcp << CommandName(number) << "\tTelecommand " << number << "\n";
    }
    return folder.string();
}

void LoadTables(benchmark::State &state, const std::string &folder)
{
    MHResetErrorBuffer();
    if (MHMDBInitialise(folder.c_str()) != 1) {
        // This does not leave the caller; it makes the caller's state loop stop, or not start.
        state.SkipWithError("the generated tables did not load");
    }
}

void mdbLoadTable(benchmark::State &state)
{
    const int records = static_cast<int>(state.range(0));
    const std::string folder = TableFolder(records);
    for (auto _ : state) {
        LoadTables(state, folder);
        // Unloading is inside the timed loop, so its cost counts as part of the load.
        MHMDBCleanup();
    }
    state.SetComplexityN(records);
    state.SetItemsProcessed(state.iterations() * records);
}
BENCHMARK(mdbLoadTable)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);

void mdbFindRecord(benchmark::State &state)
{
    const int records = static_cast<int>(state.range(0));
    // Loading and key formatting happen before the state loop and are not timed.
    LoadTables(state, TableFolder(records));
    std::vector<std::string> keys;
    std::mt19937 random(54321);
    for (int i = 0; i < LOOKUPS; i++) {
        // The remainder stays below the record count, so each key names a generated record; keys
        // can repeat.
        keys.push_back(CommandName(static_cast<int>(random() % records)));
    }
    for (auto _ : state) {
        for (const std::string &key : keys) {
            benchmark::DoNotOptimize(MHFindRecord(MH_TABLE_TCP, 0, key.c_str()));
        }
    }
    MHMDBCleanup();
    state.SetComplexityN(records);
    state.SetItemsProcessed(state.iterations() * LOOKUPS);
}
BENCHMARK(mdbFindRecord)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oLogN);

}  // namespace
