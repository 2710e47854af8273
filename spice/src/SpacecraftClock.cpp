// Type 1 clocks map encoded clock values to a parallel time scale (TDB or TDT) piecewise
// linearly through the coefficient triplets (ticks, parallel time, seconds per count of the
// most significant field).
#include "SpacecraftClock.h"

#include "ErrorSubsystem.h"
#include "KernelPool.h"
#include "LeapSeconds.h"
#include "SpiceUsr.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace spice {
namespace {

// Converts between ephemeris time and encoded ticks by finding the coefficient row in force and
// going linearly from its start. Both directions take the clock from a cache that is filled from
// the kernel pool on first use and dropped when the pool changes. For a clock counting in TDT, the
// leapseconds model converts the epoch before the row search on the way to ticks, and after the
// linear step on the way back. Failures travel up as false or null, and the outputs are written
// only on success.
enum class ParallelTime { Tdb = 1, Tdt = 2 };

// After a successful read the three columns have the same length and at least one row, and the
// same index in each belongs to one triplet. The conversions rely on this when they use front() or
// row 0 unchecked.
struct ClockModel {
    ParallelTime timeSystem = ParallelTime::Tdb;
    double ticksPerCount = 1.0; // ticks per count of the most significant field
    double maxTicks = 0.0;
    std::vector<double> ticks;  // coefficient triplets, split into their three columns
    std::vector<double> times;
    std::vector<double> rates;
};

// Models that were read completely, by clock id, together with the pool generation they were read
// from.
struct ClockCache {
    unsigned long generation = 0;
    std::map<int, ClockModel> clocks;
};

// A non-null result holds at least one number, so callers read element 0 without a further test.
// Null means that the error has been signalled.
const std::vector<double> *requiredNumbers(const std::string &name)
{
    const std::vector<double> *values = poolNumbers(name);
    if (values == nullptr || values->empty()) {
        signalError("SPICE(KERNELVARNOTFOUND)",
                    "The clock variable " + name + " could not be found in the kernel pool.");
    }
    return values != nullptr && !values->empty() ? values : nullptr;
}

// The result is false in every case, so that a reader can signal and fail in one return statement.
bool badSize(const std::string &what)
{
    signalError("SPICE(BADVARIABLESIZE)", "The clock kernel variables are inconsistent: " + what + ".");
    return false;
}

bool readClockFields(const std::string &suffix, ClockModel &clock)
{
    const std::vector<double> *fields = requiredNumbers("SCLK01_N_FIELDS_" + suffix);
    // The second look-up is skipped when the first failed, so that only one missing variable is
    // reported.
    const std::vector<double> *moduli = fields ? requiredNumbers("SCLK01_MODULI_" + suffix) : nullptr;
    if (moduli == nullptr) {
        return false;
    }
    const double count = (*fields)[0];
    // The exact comparison also rejects a fractional or not-a-number field count.
    if (count < 1 || static_cast<double>(moduli->size()) != count) {
        return badSize("SCLK01_MODULI_" + suffix + " must hold one modulus per field");
    }
    clock.ticksPerCount = 1.0;
    // Starts at 1 because the first modulus only limits the most significant field and does not
    // change how many ticks one of its counts lasts. Moduli 100, 60, 10 give 60 * 10 = 600 ticks
    // per count.
    for (std::size_t i = 1; i < moduli->size(); ++i) {
        if ((*moduli)[i] < 1) {
            return badSize("the moduli must be positive");
        }
        clock.ticksPerCount *= (*moduli)[i];
    }
    return true;
}

bool readPartitions(const std::string &suffix, ClockModel &clock)
{
    const std::vector<double> *starts = requiredNumbers("SCLK_PARTITION_START_" + suffix);
    const std::vector<double> *ends = starts ? requiredNumbers("SCLK_PARTITION_END_" + suffix) : nullptr;
    if (ends == nullptr) {
        return false;
    }
    if (starts->size() != ends->size()) {
        return badSize("the partitions need as many ends as starts");
    }
    clock.maxTicks = 0.0;
    for (std::size_t i = 0; i < starts->size(); ++i) {
        // Encoded ticks run on across partitions, so the lengths add up: starts 0 and 50 with ends
        // 100 and 80 give 100 + 30 = 130 as the highest value accepted.
        clock.maxTicks += std::round((*ends)[i] - (*starts)[i]);
    }
    return true;
}

bool readCoefficients(const std::string &suffix, ClockModel &clock)
{
    const std::vector<double> *values = requiredNumbers("SCLK01_COEFFICIENTS_" + suffix);
    if (values == nullptr) {
        return false;
    }
    if (values->size() % 3 != 0) {
        return badSize("SCLK01_COEFFICIENTS_" + suffix + " must hold triplets");
    }
    // The rows are appended, so the clock passed in must have empty columns.
    for (std::size_t i = 0; i < values->size(); i += 3) {
        clock.ticks.push_back((*values)[i]);
        clock.times.push_back((*values)[i + 1]);
        clock.rates.push_back((*values)[i + 2]);
    }
    return true;
}

bool readClock(int sc, ClockModel &clock)
{
    const std::string suffix = std::to_string(-static_cast<long>(sc));
    const std::vector<double> *type = requiredNumbers("SCLK_DATA_TYPE_" + suffix);
    if (type == nullptr) {
        return false;
    }
    if ((*type)[0] != 1.0) {
        signalError("SPICE(NOTSUPPORTED)", "The clock " + std::to_string(sc) + " is of type " +
                                               formatErrorDouble((*type)[0]) +
                                               "; only type 1 clocks are supported.");
        return false;
    }
    // Looked up without the required check because this variable is optional: a clock that lacks
    // it counts in TDB.
    const std::vector<double> *system = poolNumbers("SCLK01_TIME_SYSTEM_" + suffix);
    const double systemCode = system != nullptr && !system->empty() ? (*system)[0] : 1.0;
    if (systemCode != 1.0 && systemCode != 2.0) {
        signalError("SPICE(NOTSUPPORTED)", "The parallel time system " +
                                               formatErrorDouble(systemCode) + " of clock " +
                                               std::to_string(sc) + " is neither 1 (TDB) nor 2 (TDT).");
        return false;
    }
    clock.timeSystem = systemCode == 2.0 ? ParallelTime::Tdt : ParallelTime::Tdb;
    return readClockFields(suffix, clock) && readPartitions(suffix, clock) &&
           readCoefficients(suffix, clock);
}

const ClockModel *clockModel(int sc)
{
    static ClockCache cache;
    // Must come before the look-up, or a clock read from earlier pool contents would be answered.
    // Clearing also ends the life of the model pointers handed out before, so callers must not
    // keep them across pool changes.
    if (cache.generation != poolGeneration()) {
        cache.clocks.clear();
        cache.generation = poolGeneration();
    }
    const auto found = cache.clocks.find(sc);
    if (found != cache.clocks.end()) {
        return &found->second;
    }
    ClockModel clock;
    // A failed read is not cached, so the next call tries again and signals again.
    if (!readClock(sc, clock)) {
        return nullptr;
    }
    return &cache.clocks.emplace(sc, std::move(clock)).first->second;
}

// A null result has two meanings that only ok tells apart: with ok true the clock counts in TDB
// and needs no model, with ok false the model could not be had.
const LeapSecondsModel *tdtModel(const ClockModel &clock, bool &ok)
{
    ok = true;
    if (clock.timeSystem != ParallelTime::Tdt) {
        return nullptr;
    }
    std::string missing;
    const LeapSecondsModel *model = leapSecondsModel(missing);
    ok = model != nullptr;
    if (!ok && !missing.empty()) {
        signalError("SPICE(KERNELVARNOTFOUND)",
                    "The clock counts in TDT, which needs the leapseconds variables " + missing +
                        "; they could not be found in the kernel pool.");
    }
    return model;
}

// Index of the coefficient row for a value: the last row whose key is <= value, or the
// first row for values before it.
std::size_t rowFor(const std::vector<double> &keys, double value)
{
    // Needs keys in ascending order. With keys 0, 100, 200, the value 100 finds 200 as the first
    // larger key and gives row 1; -5 gives row 0; 900 gives row 2, so the last row extends without
    // end.
    const auto after = std::upper_bound(keys.begin(), keys.end(), value);
    return after == keys.begin() ? 0 : static_cast<std::size_t>(after - keys.begin()) - 1;
}

bool outOfRange(int sc, double value, const char *what)
{
    signalError("SPICE(VALUEOUTOFRANGE)", std::string("The ") + what + " " +
                                              formatErrorDouble(value) +
                                              " is outside the range of clock " +
                                              std::to_string(sc) + ".");
    return false;
}

// The coefficient row of clock sc in force at et, with the parallel time of et. Answers false
// after signalling an error.
struct ClockRow {
    const ClockModel *clock = nullptr;
    const LeapSecondsModel *leapSeconds = nullptr; // for TDT clocks
    std::size_t row = 0;
    double parallel = 0.0;
};

bool clockRowAt(int sc, double et, ClockRow &at)
{
    const ClockModel *clock = clockModel(sc);
    bool ok = clock != nullptr;
    const LeapSecondsModel *leapSeconds = ok ? tdtModel(*clock, ok) : nullptr;
    if (!ok) {
        return false;
    }
    at.clock = clock;
    at.leapSeconds = leapSeconds;
    // The rows are keyed by parallel time, so et has to be converted before the search.
    at.parallel = leapSeconds != nullptr ? tdbToTdt(*leapSeconds, et) : et;
    at.row = rowFor(clock->times, at.parallel);
    // Conversion to ticks divides by the rate, hence the check on the row in force; other rows are
    // not looked at.
    if (clock->rates[at.row] <= 0.0) {
        return outOfRange(sc, clock->rates[at.row], "clock rate");
    }
    return true;
}

} // namespace

bool sclkEtToTicks(int sc, double et, bool rounded, double &ticks)
{
    ClockRow at;
    if (!clockRowAt(sc, et, at)) {
        return false;
    }
    const ClockModel *clock = at.clock;
    // Elapsed parallel seconds divided by seconds per count give counts, and ticksPerCount turns
    // these into ticks. With 256 ticks per count and a row (1000, 50, 1), parallel time 52 gives
    // 1000 + 2 * 256 / 1 = 1512.
    const double exact = clock->ticks[at.row] +
                         (at.parallel - clock->times[at.row]) * clock->ticksPerCount / clock->rates[at.row];
    const double value = rounded ? std::round(exact) : exact;
    // The test is made on the value to be returned, after any rounding, while the error names the
    // epoch the caller passed.
    if (value < std::round(clock->ticks.front()) || value > clock->maxTicks) {
        return outOfRange(sc, et, "ephemeris time");
    }
    ticks = value;
    return true;
}

bool sclkTicksPerSecond(int sc, double et, double &rate)
{
    ClockRow at;
    if (!clockRowAt(sc, et, at)) {
        return false;
    }
    // TDT differs from TDB by a periodic term of a few milliseconds: its rate over a second.
    const double parallelPerSecond =
        at.leapSeconds != nullptr ? tdbToTdt(*at.leapSeconds, et + 0.5) - tdbToTdt(*at.leapSeconds, et - 0.5) : 1.0;
    // Ticks per parallel second times parallel seconds per second of et: 256 ticks per count at 2
    // seconds per count give 128 when the factor is 1.
    rate = at.clock->ticksPerCount / at.clock->rates[at.row] * parallelPerSecond;
    return true;
}

bool sclkTicksToEt(int sc, double ticks, double &et)
{
    const ClockModel *clock = clockModel(sc);
    bool ok = clock != nullptr;
    const LeapSecondsModel *leapSeconds = ok ? tdtModel(*clock, ok) : nullptr;
    if (!ok) {
        return false;
    }
    if (ticks < 0.0 || ticks > clock->maxTicks) {
        return outOfRange(sc, ticks, "encoded clock value");
    }
    const std::size_t row = rowFor(clock->ticks, ticks);
    // The inverse of the step in sclkEtToTicks: for the row (1000, 50, 1) and 256 ticks per count,
    // 1512 ticks give 50 + 1 / 256 * 512 = 52. Ticks before the first row are extended backwards
    // from it.
    const double parallel = clock->times[row] +
                            clock->rates[row] / clock->ticksPerCount * (ticks - clock->ticks[row]);
    et = leapSeconds != nullptr ? tdtToTdb(*leapSeconds, parallel) : parallel;
    return true;
}

} // namespace spice

using namespace spice;

extern "C" void sce2t_c(SpiceInt sc, SpiceDouble et, SpiceDouble *sclkdp)
{
    // While the error subsystem asks routines to return at once, the call ends before checking in
    // and leaves the output as it was.
    if (return_c()) {
        return;
    }
    CheckIn trace("sce2t_c");
    if (badEpoch(et, "epoch")) {
        return;
    }
    // The C interface asks for whole ticks; the continuous value is available only through the C++
    // function.
    sclkEtToTicks(sc, et, true, *sclkdp);
}

extern "C" void sct2e_c(SpiceInt sc, SpiceDouble sclkdp, SpiceDouble *et)
{
    if (return_c()) {
        return;
    }
    CheckIn trace("sct2e_c");
    if (badEpoch(sclkdp, "clock value")) {
        return;
    }
    sclkTicksToEt(sc, sclkdp, *et);
}
