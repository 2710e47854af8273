// An environment of closed-form geometry for the tests of the pointing definitions and of
// what is built on them: the Sun, the Earth, Mars, a target body and the spacecraft, each in
// uniform motion (position = start + velocity * time, in metres and metres per second in the
// inertial frame); the inertial frame EME2000, the spacecraft frame SC and the body-fixed
// frame MARS_FIXED, which turns about the inertial +Z axis. Every value can be changed by the
// test. It grows the call-counting fake, so calls are counted and failures can be injected
// by operation name or time in the same way.
#ifndef ANALYTIC_ENVIRONMENT_H
#define ANALYTIC_ENVIRONMENT_H

#include <cmath>

#include "EnvironmentIF.h"
#include "EnvironmentRecords.h"
#include "FakeEnvironment.h"

class AnalyticEnvironment : public FakeEnvironment {
public:
    enum Object { SUN = 0, EARTH = 1, MARS = 2, TARGET = 3, SC = 4, NR_OF_OBJECTS = 5 };
    enum Frame { EME2000 = 0, SC_FRAME = 1, MARS_FIXED = 2, NR_OF_FRAMES = 3 };

    struct Motion {
        double position[3];
        double velocity[3];
        // Degrees per second, in the inertial frame; bodies only.
        double rotationRate[3];
    };

    // Far apart and slowly moving; Mars turns about +Z.
    Motion motions[NR_OF_OBJECTS] = {
        {{0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}},
        {{1.5e11, 0.0, 0.0}, {0.0, 3.0e4, 0.0}, {0.0, 0.0, 4.178e-3}},
        {{0.0, 2.3e11, 0.0}, {-2.4e4, 0.0, 0.0}, {0.0, 0.0, 4.06e-3}},
        {{0.0, 2.3e11, 1.0e7}, {-2.4e4, 0.0, 0.0}, {0.0, 0.0, 1.0e-2}},
        {{5.0e6, 2.3e11, 0.0}, {-2.4e4, 3.0e3, 0.0}, {0.0, 0.0, 0.0}},
    };
    // The attitude of MARS_FIXED at time 0 about +Z, and its rate, in degrees.
    double marsFixedAngle = 0.0;
    double marsFixedRate = 4.06e-3;
    // The constant attitude of the static frames (frame coordinates into the reference frame).
    double staticAttitudes[2][3][3] = {{{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}},
                                       {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}}};

    static orvo::EnvironmentIF::EnvironmentSetup_s setup()
    {
        using environmenttest::frame;
        using environmenttest::object;
        using orvo::EnvironmentIF;
        EnvironmentIF::EnvironmentSetup_s result;
        result.objects = {object("SUN", true), object("EARTH", true), object("MARS", true), object("PHOBOS", true),
                          object("SC", false)};
        result.sunObjectId = SUN;
        result.earthObjectId = EARTH;
        result.targetObjectId = TARGET;
        result.spacecraftObjectId = SC;
        result.frames = {frame("EME2000", EnvironmentIF::INERTIAL, false),
                         frame("SC", EnvironmentIF::SPACECRAFT, false),
                         frame("MARS_FIXED", EnvironmentIF::INERTIAL, true)};
        result.targetFrameId = MARS_FIXED;
        result.spacecraftFrameId = SC_FRAME;
        return result;
    }

    // A turn about +Z by the angle in degrees.
    static void turnAboutZ(double angle, double (*matrix)[3])
    {
        const double radians = angle * M_PI / 180.0;
        const double rows[3][3] = {
            {std::cos(radians), -std::sin(radians), 0.0}, {std::sin(radians), std::cos(radians), 0.0}, {0.0, 0.0, 1.0}};
        copy(rows, matrix);
    }

    void positionOf(double time, int objectId, double position[3]) const
    {
        const Motion& motion = motions[objectId];
        for (int i = 0; i < 3; i++) {
            position[i] = motion.position[i] + motion.velocity[i] * time;
        }
    }

    bool getObjectRotationRate(double time, int objectId, double* rate) override
    {
        if (!FakeEnvironment::getObjectRotationRate(time, objectId, rate)) {
            return false;
        }
        for (int i = 0; i < 3; i++) {
            rate[i] = motions[objectId].rotationRate[i];
        }
        return true;
    }

    bool getObjectPosition(double time, int objectId, double* position) override
    {
        if (!FakeEnvironment::getObjectPosition(time, objectId, position)) {
            return false;
        }
        positionOf(time, objectId, position);
        return true;
    }

    bool getObjectVelocity(double time, int objectId, double* velocity) override
    {
        if (!FakeEnvironment::getObjectVelocity(time, objectId, velocity)) {
            return false;
        }
        for (int i = 0; i < 3; i++) {
            velocity[i] = motions[objectId].velocity[i];
        }
        return true;
    }

    bool getFrameAttitude(double time, int frameId, double (*matrix)[3]) override
    {
        if (!FakeEnvironment::getFrameAttitude(time, frameId, matrix)) {
            return false;
        }
        if (frameId == MARS_FIXED) {
            turnAboutZ(marsFixedAngle + marsFixedRate * time, matrix);
        } else {
            copy(staticAttitudes[frameId], matrix);
        }
        return true;
    }

private:
    static void copy(const double (*source)[3], double (*destination)[3])
    {
        for (int i = 0; i < 3; i++) {
            for (int j = 0; j < 3; j++) {
                destination[i][j] = source[i][j];
            }
        }
    }
};

#endif
