// ET - UTC = DELTA_T_A + DELTA_AT + K sin(E), E = M + EB sin(M), M = M0 + M1 t.
#include "LeapSeconds.h"

#include "ErrorSubsystem.h"
#include "KernelPool.h"

#include <cmath>

namespace spice {
namespace {

// The last read of the model and its outcome. A failed read is kept too, so absent or malformed
// variables are not searched for again until the pool changes. The loaded flag is separate because
// a generation of 0 alone cannot tell an unread cache from one read while the pool's number is 0.
struct ModelCache {
    unsigned long generation = 0;
    bool loaded = false;
    bool valid = false;
    std::string missing;
    LeapSecondsModel model;
};

void signalMalformed()
{
    signalError("SPICE(BADVARIABLESIZE)",
                "The leapseconds variables DELTET/DELTA_T_A, DELTET/K and DELTET/EB must "
                "hold one value, DELTET/M two and DELTET/DELTA_AT pairs of values.");
}

// Failure comes in two kinds that leapSecondsModel tells apart by missing: filled when variables
// are absent, empty when all are there but their sizes are wrong. Both arguments must arrive
// empty, since names and table entries are appended.
bool readModel(LeapSecondsModel &model, std::string &missing)
{
    const char *const names[] = {"DELTET/DELTA_T_A", "DELTET/K", "DELTET/EB", "DELTET/M",
                                 "DELTET/DELTA_AT"};
    const std::vector<double> *values[5] = {};
    for (int i = 0; i < 5; ++i) {
        values[i] = poolNumbers(names[i]);
        // A character variable also gives nullptr here, so it is listed as missing. The loop goes
        // on after the first gap so that every absent name is reported.
        if (values[i] == nullptr) {
            missing += (missing.empty() ? "" : ", ") + std::string(names[i]);
        }
    }
    if (!missing.empty()) {
        return false;
    }
    const std::vector<double> &deltaAt = *values[4];
    // The non-empty check is what lets later code call counts.front(), and the even size keeps i +
    // 1 in range below.
    if (values[0]->size() != 1 || values[1]->size() != 1 || values[2]->size() != 1 ||
        values[3]->size() != 2 || deltaAt.empty() || deltaAt.size() % 2 != 0) {
        return false;
    }
    model.deltaTA = (*values[0])[0];
    model.k = (*values[1])[0];
    model.eb = (*values[2])[0];
    model.m0 = (*values[3])[0];
    model.m1 = (*values[3])[1];
    // The table alternates count and date: {10, d0, 11, d1} becomes counts {10, 11} and dates {d0,
    // d1}.
    for (std::size_t i = 0; i < deltaAt.size(); i += 2) {
        model.counts.push_back(deltaAt[i]);
        model.dates.push_back(deltaAt[i + 1]);
    }
    return true;
}

double periodicTerm(const LeapSecondsModel &model, double t)
{
    const double m = model.m0 + model.m1 * t;
    return model.k * std::sin(m + model.eb * std::sin(m));
}

} // namespace

const LeapSecondsModel *leapSecondsModel(std::string &missing)
{
    static ModelCache cache;
    // The model is replaced by a fresh one before reading, because readModel appends to its
    // vectors.
    if (!cache.loaded || cache.generation != poolGeneration()) {
        cache.model = LeapSecondsModel();
        cache.missing.clear();
        cache.valid = readModel(cache.model, cache.missing);
        cache.generation = poolGeneration();
        cache.loaded = true;
    }
    missing = cache.missing;
    // The model is read once per pool state, but a malformed one fails every call.
    if (!cache.valid && missing.empty()) {
        signalMalformed();
    }
    return cache.valid ? &cache.model : nullptr;
}

double deltaEtUtc(const LeapSecondsModel &model, double epoch, bool epochIsEt)
{
    // Before the first date the count is taken as one less than the first entry: a table starting
    // at 10 gives 9.
    double leaps = model.counts.front() - 1.0;
    double anomalyEpoch = 0.0;
    if (!epochIsEt) {
        leaps = taiMinusUtc(model, epoch);
        // The periodic term wants TDT, so a UTC epoch is first carried there: 0 with DELTA_T_A
        // 32.184 and 32 leaps gives 64.184, rounded to 64.
        anomalyEpoch = std::round(epoch + model.deltaTA + leaps);
    } else {
        for (std::size_t i = 0; i < model.dates.size() && epoch > model.dates[i]; ++i) {
            // The dates are UTC but the epoch is ET, so each date is moved to ET with its own new
            // count. With DELTA_T_A 32.184 and count 10 the switch falls 42.184 s after the date,
            // plus the periodic term.
            const double tdt = model.dates[i] + model.deltaTA + model.counts[i];
            if (epoch >= tdt + periodicTerm(model, std::round(tdt))) {
                leaps = model.counts[i];
            }
        }
        anomalyEpoch = std::round(epoch);
    }
    return model.deltaTA + leaps + periodicTerm(model, anomalyEpoch);
}

double taiMinusUtc(const LeapSecondsModel &model, double utc)
{
    double leaps = model.counts.front() - 1.0;
    // Stops at the first later date, so the dates must ascend; the date itself already has the new
    // count.
    for (std::size_t i = 0; i < model.dates.size() && utc >= model.dates[i]; ++i) {
        leaps = model.counts[i];
    }
    return leaps;
}

bool leapSecondEndsDay(const LeapSecondsModel &model, double dayStart)
{
    const double nextDay = dayStart + 86400.0;
    // Compares the count at the next midnight with the one a second earlier: 37 against 36 is
    // true, while an equal or lower count is false.
    return taiMinusUtc(model, nextDay) > taiMinusUtc(model, nextDay - 1.0);
}

double tdtToTdb(const LeapSecondsModel &model, double tdt)
{
    // Unlike deltaEtUtc this does not round the epoch, which lets tdbToTdt invert it to round-off.
    return tdt + periodicTerm(model, tdt);
}

double tdbToTdt(const LeapSecondsModel &model, double tdb)
{
    // Each step shrinks the error by about K * M1 (3e-10): three steps reach round-off.
    double tdt = tdb;
    for (int step = 0; step < 3; ++step) {
        tdt = tdb - periodicTerm(model, tdt);
    }
    return tdt;
}

} // namespace spice
