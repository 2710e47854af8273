// Attitudes of pointing blocks over the analytic environment: the solar-array direction and
// the flip acceleration of the configuration, the block that the hand-computed values use
// (boresight +Z, a fixed inertial target, phase angle aligning spacecraft X with inertial Z),
// and what an attitude quaternion makes of spacecraft vectors.
#ifndef BLOCK_ATTITUDE_RIG_H
#define BLOCK_ATTITUDE_RIG_H

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "BlockRig.h"
#include "MathUtils.h"

class BlockAttitudeRig : public BlockRig {
protected:
    using Vector = std::array<double, 3>;

    static constexpr double DEG = M_PI / 180.0;

    void setSolarArray(double x, double y, double z)
    {
        auto record = AttitudeServices::parameterValue(orvo::ConfigDefinitions::PID_AG_SOLARARRAYSDIR,
                                                       orvo::ConfigDefinitions::PT_VEC3);
        record.value.vec3Value[0] = x;
        record.value.vec3Value[1] = y;
        record.value.vec3Value[2] = z;
        ASSERT_TRUE(services.config->setParameterValue(&record));
    }

    void setFlipAcceleration(double acceleration)
    {
        const auto record =
            AttitudeServices::doubleValue(orvo::ConfigDefinitions::PID_AC_FLIPACCELERATION, acceleration);
        ASSERT_TRUE(services.config->setParameterValue(&record));
    }

    // Boresight +Z, the inertial target, spacecraft X aligned with inertial Z.
    std::unique_ptr<Block> alignedBlock(double x, double y, double z) const
    {
        auto block = std::make_unique<Block>(registry());
        EXPECT_TRUE(block->setBoresight(spacecraftAxis(0.0, 0.0, 1.0), false));
        EXPECT_TRUE(block->setInertialPointing(inertialAxis(x, y, z)));
        EXPECT_TRUE(block->setPhaseAngleAlignAxis(spacecraftAxis(1.0, 0.0, 0.0), inertialAxis(0.0, 0.0, 1.0), false));
        EXPECT_TRUE(block->setHGARequest(Block::HGA_TRACK, false));
        return block;
    }

    // The spacecraft vector in inertial axes under the attitude quaternion (whose matrix has
    // the spacecraft axes in inertial coordinates as its columns).
    static Vector inertialOf(const double (&q)[4], const Vector& spacecraft)
    {
        double matrix[3][3];
        orvo::MathUtils::qToMatrix(q, matrix);
        Vector inertial;
        orvo::MathUtils::multiplyMV(matrix, spacecraft.data(), inertial.data());
        return inertial;
    }

    static Vector unit(const Vector& v)
    {
        Vector result;
        orvo::MathUtils::directionVector(v.data(), result.data());
        return result;
    }

    // The unit part of v perpendicular to the unit vector n.
    static Vector perpendicular(const Vector& v, const Vector& n)
    {
        Vector result;
        orvo::MathUtils::computeOrthoVector(n.data(), v.data(), result.data());
        return result;
    }

    static Vector between(const Vector& from, const Vector& to)
    {
        return unit({to[0] - from[0], to[1] - from[1], to[2] - from[2]});
    }

    static double dot(const Vector& a, const Vector& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

    static Vector cross(const Vector& a, const Vector& b)
    {
        Vector result;
        orvo::MathUtils::crossProduct(a.data(), b.data(), result.data());
        return result;
    }

    Vector positionOf(int object, double time) const
    {
        Vector position;
        environment.positionOf(time, object, position.data());
        return position;
    }

    static void expectNear(const Vector& actual, const Vector& expected, double tolerance, const std::string& what)
    {
        for (int i = 0; i < 3; i++) {
            EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " [" << i << "]";
        }
    }

    // The attitude at t of an entry without reference times and time range; false when the
    // block does not answer one.
    static bool attitudeAt(Block& block, double t, double (&q)[4],
                           Block::ReferenceTime_s refTimes = Block::ReferenceTime_s())
    {
        return block.getAttitudeInert(t, q, refTimes, Block::TimeTrange_s());
    }
};

#endif
