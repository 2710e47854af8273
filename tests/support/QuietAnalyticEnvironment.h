// The analytic environment without the call counting of the fake it grows from, whose
// bookkeeping allocates: positions and velocities come straight from the motions, so that
// tests and benchmarks can check that code reading them allocates nothing.
#ifndef QUIET_ANALYTIC_ENVIRONMENT_H
#define QUIET_ANALYTIC_ENVIRONMENT_H

#include "AnalyticEnvironment.h"

class QuietAnalyticEnvironment : public AnalyticEnvironment {
public:
    bool getObjectPosition(double time, int objectId, double* position) override
    {
        positionOf(time, objectId, position);
        return true;
    }

    bool getObjectVelocity(double, int objectId, double* velocity) override
    {
        for (int i = 0; i < 3; i++) {
            velocity[i] = motions[objectId].velocity[i];
        }
        return true;
    }
};

#endif
