// Settings of the equipment constraint parameters of a configuration handler, one parameter
// at a time, for the tests and benchmarks of the constraint models.
#ifndef CONSTRAINT_PARAMETERS_H
#define CONSTRAINT_PARAMETERS_H

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "AttitudeServices.h"
#include "ConfigDefinitions.h"
#include "ConfigHandler.h"

// Turns plain numbers, rows, text and polygons into parameter value records and passes each one to
// a borrowed configuration handler, which must outlive this object. The setters share one path:
// AttitudeServices makes a zeroed record tagged with the parameter and its type, the setter fills
// the matching value, and setParameterValue receives the record's address. On top of them,
// setEveryConstraint applies one full configuration, with circle supplying its masks.
struct ConstraintParameters {
    orvo::ConfigHandler* config;

    explicit ConstraintParameters(orvo::ConfigHandler* handler) : config(handler) {}

    void setDouble(orvo::ConfigDefinitions::ParameterID_e id, double value)
    {
        const auto record = AttitudeServices::doubleValue(id, value);
        config->setParameterValue(&record);
    }

    // Four per-wheel values.
    void setWheels(orvo::ConfigDefinitions::ParameterID_e id, double w1, double w2, double w3, double w4)
    {
        auto record = AttitudeServices::parameterValue(id, orvo::ConfigDefinitions::PT_VECRW);
        const double values[4] = {w1, w2, w3, w4};
        std::memcpy(record.value.vecRwValue, values, sizeof values);
        config->setParameterValue(&record);
    }

    void setWheelRows(const double rows[4][3])
    {
        auto record =
            AttitudeServices::parameterValue(orvo::ConfigDefinitions::PID_RW_SC2RW, orvo::ConfigDefinitions::PT_MATRW);
        // The size comes from the destination because rows is a pointer here and its own sizeof
        // would be that of a pointer. The caller must therefore supply all four rows of three.
        std::memcpy(record.value.matRwValue, rows, sizeof record.value.matRwValue);
        config->setParameterValue(&record);
    }

    void setMatrix(orvo::ConfigDefinitions::ParameterID_e id, const double matrix[3][3])
    {
        auto record = AttitudeServices::parameterValue(id, orvo::ConfigDefinitions::PT_MAT33);
        std::memcpy(record.value.mat33Value, matrix, sizeof record.value.mat33Value);
        config->setParameterValue(&record);
    }

    void setString(orvo::ConfigDefinitions::ParameterID_e id, const std::string& text)
    {
        auto record = AttitudeServices::parameterValue(id, orvo::ConfigDefinitions::PT_STRING);
        // Copies at most one byte less than the field holds. The record was zeroed beforehand, so
        // the last byte stays zero and the text is terminated; longer text is cut without notice.
        std::strncpy(record.value.stringValue, text.c_str(), sizeof record.value.stringValue - 1);
        config->setParameterValue(&record);
    }

    void setMask(orvo::ConfigDefinitions::ParameterID_e id,
                 const std::vector<orvo::ConfigDefinitions::MaskCoord_s>& mask)
    {
        auto record = AttitudeServices::parameterValue(id, orvo::ConfigDefinitions::PT_MASK);
        // The vertices travel in the record's own vector, outside the zeroed value that the other
        // setters fill.
        record.maskCoords = mask;
        config->setParameterValue(&record);
    }

    static constexpr int MASK_VERTICES = 50;

    // A circle of MASK_VERTICES (azimuth, elevation) vertices about the centre.
    static std::vector<orvo::ConfigDefinitions::MaskCoord_s> circle(double azimuth, double elevation, double radius)
    {
        std::vector<orvo::ConfigDefinitions::MaskCoord_s> vertices;
        for (int i = 0; i < MASK_VERTICES; i++) {
            // Steps of 360 / 50 = 7.2 degrees. circle(-90, 0, 170) starts at (80, 0), reaches
            // (-260, 0) at i = 25 and ends one step short of the start, so the first vertex is not
            // repeated. Azimuths are not wrapped.
            const double angle = 2.0 * M_PI * i / MASK_VERTICES;
            vertices.push_back({azimuth + radius * std::cos(angle), elevation + radius * std::sin(angle)});
        }
        return vertices;
    }

    // Every check of the reaction wheel and antenna handlers in force: wheel momentum
    // management on three wheels, worst-case torque and excursion ranges, body rate and
    // acceleration limits; high-gain antenna ranges, rates, accelerations, 50-vertex shading
    // and plume envelopes and repositioning; medium-gain antenna ranges, rates, accelerations
    // and field of view. A spacecraft turning by less than 0.01 deg/s meets every limit.
    void setEveryConstraint()
    {
        using namespace orvo::ConfigDefinitions;
        const double inertia[3][3] = {{1000.0, 0.0, 0.0}, {0.0, 2000.0, 0.0}, {0.0, 0.0, 3000.0}};
        // One row per wheel: three along the coordinate axes, the fourth equally inclined to them.
        // 0.577 approximates 1 / sqrt(3), giving that row a length of about 0.999.
        const double wheels[4][3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}, {0.577, 0.577, 0.577}};
        setMatrix(PID_SC_INERTIA, inertia);
        setWheelRows(wheels);
        setDouble(PID_RW_SCANGMOMMAX, 50.0);
        setDouble(PID_AC_SCANGVELMAX, 1.0);
        setDouble(PID_AC_SCANGACCMAX, 0.1);
        setWheels(PID_AC_RWTORQUEMIN, -0.2, -0.2, -0.2, -0.2);
        setWheels(PID_AC_RWTORQUEMAX, 0.2, 0.2, 0.2, 0.2);
        setWheels(PID_AC_RWEXCURSIONMIN, -20.0, -20.0, -20.0, -20.0);
        setWheels(PID_AC_RWEXCURSIONMAX, 20.0, 20.0, 20.0, 20.0);
        // The flags are doubles because setWheels carries nothing else. The fourth wheel is off
        // but still receives momentum and torque bounds below, since each call fills all four
        // entries.
        setWheels(PID_AC_RW_WMM_ENABLED, 1.0, 1.0, 1.0, 0.0);
        setWheels(PID_AC_RW_WMM_MOMENTUMMIN, -30.0, -30.0, -30.0, -30.0);
        setWheels(PID_AC_RW_WMM_MOMENTUMMAX, 30.0, 30.0, 30.0, 30.0);
        setDouble(PID_AC_RW_WMM_MAXASSMOMENTUM, 60.0);
        setWheels(PID_AC_RW_WMM_TORQUEMIN, -0.1, -0.1, -0.1, -0.1);
        setWheels(PID_AC_RW_WMM_TORQUEMAX, 0.1, 0.1, 0.1, 0.1);

        setDouble(PID_AC_HGAELANGMIN, -90.0);
        setDouble(PID_AC_HGAELANGMAX, 90.0);
        // This range spans a full 360 degrees centred on -90, not on zero.
        setDouble(PID_AC_HGAAZANGMIN, -270.0);
        setDouble(PID_AC_HGAAZANGMAX, 90.0);
        setDouble(PID_AC_HGAELANGVELMAX, 1.0);
        setDouble(PID_AC_HGAAZANGVELMAX, 1.0);
        setDouble(PID_AC_HGAELANGACCMAX, 0.1);
        setDouble(PID_AC_HGAAZANGACCMAX, 0.1);
        setMask(PID_AC_HGASHADEMASK, circle(0.0, 0.0, 170.0));
        // Centred on the middle of the azimuth range: at zero elevation it reaches from -260 to
        // 80, 10 degrees inside either end. The shading circle above runs from -170 to 170 and so
        // passes the upper limit of 90.
        setMask(PID_AC_HGAPLUMEMASK, circle(-90.0, 0.0, 170.0));
        setDouble(PID_AC_HGAREPOSDURATION, 600.0);
        setDouble(PID_AC_HGAREPOSDURATIONMIN, 3600.0);

        setDouble(PID_AC_MGAELANGMIN, -90.0);
        setDouble(PID_AC_MGAELANGMAX, 90.0);
        // Half the span of the high-gain azimuth range, and centred on zero.
        setDouble(PID_AC_MGAAZANGMIN, -90.0);
        setDouble(PID_AC_MGAAZANGMAX, 90.0);
        setDouble(PID_AC_MGAELANGVELMAX, 1.0);
        setDouble(PID_AC_MGAAZANGVELMAX, 1.0);
        setDouble(PID_AC_MGAELANGACCMAX, 0.1);
        setDouble(PID_AC_MGAAZANGACCMAX, 0.1);
        setDouble(PID_AC_MGAFOV, 10.0);
    }
};

#endif
