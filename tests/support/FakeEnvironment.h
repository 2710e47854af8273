// A call-counting stand-in for an environment implementation: positions, velocities and
// frame attitudes are simple functions of the time and the identifier, failures are
// injected per operation, and every call is counted by operation name.
#ifndef FAKE_ENVIRONMENT_H
#define FAKE_ENVIRONMENT_H

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "EnvironmentIF.h"

class FakeEnvironment : public orvo::EnvironmentIF {
public:
    // Calls by operation name ("getObjectPosition", ...).
    std::map<std::string, int> calls;
    // Times of the position, velocity and attitude reads, in call order, and the objects of the
    // position reads.
    std::vector<double> positionTimes;
    std::vector<int> positionObjects;
    std::vector<double> velocityTimes;
    std::vector<double> attitudeTimes;
    // An operation named here answers false.
    std::set<std::string> failingOperations;
    // Position, velocity and attitude reads at these times answer false.
    std::set<double> failingTimes;
    bool initialiseResult = true;
    double startTime = 0.0;
    double endTime = 0.0;
    double radius = 1000.0;
    double rotationRate[3] = {0.0, 0.0, 1.0e-3};
    // Degrees per second of the attitude's turn about z.
    double attitudeRate = 0.01;

    // Linear in time, so that interpolation through samples gives them back exactly.
    static void positionAt(double time, int objectId, double position[3])
    {
        position[0] = 1.0e6 * (objectId + 1) + 10.0 * time;
        position[1] = -2.0 * time;
        position[2] = 5.0e5;
    }
    static void velocityAt(double time, int objectId, double velocity[3])
    {
        velocity[0] = 10.0 + objectId;
        velocity[1] = 0.5 * time;
        velocity[2] = 1.0;
    }
    // Frame coordinates into the frame it is relative to: a turn about z by an angle
    // growing with time, shifted by the frame's identifier.
    void attitudeAt(double time, int frameId, double (*matrix)[3]) const
    {
        const double angle = (attitudeRate * time + 10.0 * frameId) * M_PI / 180.0;
        const double rows[3][3] = {
            {std::cos(angle), -std::sin(angle), 0.0}, {std::sin(angle), std::cos(angle), 0.0}, {0.0, 0.0, 1.0}};
        for (int i = 0; i < 3; i++) {
            for (int j = 0; j < 3; j++) {
                matrix[i][j] = rows[i][j];
            }
        }
    }

    int callCount(const std::string& operation) const
    {
        const auto found = calls.find(operation);
        return found == calls.end() ? 0 : found->second;
    }

    bool initialise(double start, double end) override
    {
        calls["initialise"]++;
        startTime = start;
        endTime = end;
        return initialiseResult;
    }
    void getTimeRange(double& start, double& end) const override
    {
        start = startTime;
        end = endTime;
    }
    bool getObjectAverageRadius(int, double& value) override
    {
        if (!call("getObjectAverageRadius")) {
            return false;
        }
        value = radius;
        return true;
    }
    bool getObjectRotationRate(double, int, double* rate) override
    {
        if (!call("getObjectRotationRate")) {
            return false;
        }
        for (int i = 0; i < 3; i++) {
            rate[i] = rotationRate[i];
        }
        return true;
    }
    bool getObjectPosition(double time, int objectId, double* position) override
    {
        positionTimes.push_back(time);
        positionObjects.push_back(objectId);
        if (!call("getObjectPosition") || failingTimes.count(time) > 0) {
            return false;
        }
        positionAt(time, objectId, position);
        return true;
    }
    bool getObjectVelocity(double time, int objectId, double* velocity) override
    {
        velocityTimes.push_back(time);
        if (!call("getObjectVelocity") || failingTimes.count(time) > 0) {
            return false;
        }
        velocityAt(time, objectId, velocity);
        return true;
    }
    bool getFrameAttitude(double time, int frameId, double (*matrix)[3]) override
    {
        attitudeTimes.push_back(time);
        if (!call("getFrameAttitude") || failingTimes.count(time) > 0) {
            return false;
        }
        attitudeAt(time, frameId, matrix);
        return true;
    }

private:
    bool call(const std::string& operation)
    {
        calls[operation]++;
        return failingOperations.count(operation) == 0;
    }
};

#endif
