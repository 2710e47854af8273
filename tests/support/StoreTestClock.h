// A clock for the data-store tests and benchmarks: they set the step's date-time and length by
// hand, and a helper runs one step of a store as the extension's step does (data in, data out,
// then the store's update).
#ifndef STORE_TEST_CLOCK_H
#define STORE_TEST_CLOCK_H

#include "AbstractDataStore.h"
#include "ITimeKeeper.h"

// A day in seconds, the clock's unit.
const double DAY = 86400.0;

class StoreTestClock : public quorng::ITimeKeeper {
public:
    double getTimestepDuration() override { return duration; }
    double getCurrentDateTime() override { return now; }

    // Moves the clock on by dt and runs one step of the store.
    void step(quorng::AbstractDataStore& store, double dt, double in, double out = 0.0)
    {
        now += dt;
        duration = dt;
        store.addDataToStore(in);
        if (out != 0.0) {
            store.removeDataFromStore(out);
        }
        store.updateStoreState();
    }

    double now = 1000.0;
    double duration = 0.0;
};

#endif
