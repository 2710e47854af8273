// The Heron kernels: SPICE kernels for a spacecraft "HERON" (-960) in orbit around Jupiter from
// 2015-03-02T12:00:00 to 2015-03-03T18:00:00 TDB, written with the project's own toolkit
// routines and DAF writer. The spacecraft's frames, clock, orbit and attitude kernels serve
// both the tests' Heron kit (on top of real planetary kernels) and the attitude example; the
// example adds leapseconds and planetary constants and places every other body of the
// attitude generator's environment at a made-up fixed position (see madeUpBodies).
// Callers that cannot afford an abort set the toolkit's error action to RETURN first.
#ifndef HERON_KERNELS_H
#define HERON_KERNELS_H

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DafWriter.h"
#include "SpiceUsr.h"

class HeronKernels {
public:
    // TDB seconds past J2000 of the span that every kernel covers.
    static constexpr double START_ET = 478569600.0;
    static constexpr double END_ET = 478677600.0;
    static constexpr int SPACECRAFT_ID = -960;
    static constexpr int SPACECRAFT_FRAME_ID = -960000;
    static constexpr int JUPITER_ID = 599;
    // HERON's circular orbit around Jupiter in the J2000 x-y plane, anticlockwise, at
    // angle 0 on +x at START_ET.
    static constexpr double ORBIT_RADIUS_KM = 1.0e6;
    static constexpr double ORBIT_PERIOD_S = 306720.0;
    // The fixed attitude: HERON_SPACECRAFT is J2000 turned by +90 degrees about z, so a
    // J2000 vector (x, y, z) reads (y, -x, z) in the spacecraft frame.
    static constexpr double ATTITUDE_MATRIX[3][3] = {{0.0, 1.0, 0.0}, {-1.0, 0.0, 0.0}, {0.0, 0.0, 1.0}};

    // One type 8 SPK segment over the span: a body relative to its centre, in J2000.
    struct BodySegment {
        int body;
        int centre;
        std::string name;
        std::vector<double> data;
    };

    // HERON's position relative to Jupiter (km) at an ephemeris time.
    static void orbitPosition(double et, double position[3])
    {
        const double angle = 2.0 * M_PI * (et - START_ET) / ORBIT_PERIOD_S;
        position[0] = ORBIT_RADIUS_KM * std::cos(angle);
        position[1] = ORBIT_RADIUS_KM * std::sin(angle);
        position[2] = 0.0;
    }

    // The data of a type 8 SPK segment that keeps a body at a fixed position (km) over a span.
    static std::vector<double> fixedSegment(double x, double y, double z, double start = START_ET,
                                            double end = END_ET)
    {
        return {x, y, z, 0, 0, 0, x, y, z, 0, 0, 0, start, end - start, 1, 2};
    }

    static bool writeFramesKernel(const std::string& path) { return writeText(path, FRAMES_KERNEL); }
    static bool writeClockKernel(const std::string& path) { return writeText(path, CLOCK_KERNEL); }
    static bool writeLeapsecondsKernel(const std::string& path) { return writeText(path, LEAPSECONDS_KERNEL); }
    static bool writePlanetaryConstantsKernel(const std::string& path)
    {
        return writeText(path, PLANETARY_CONSTANTS_KERNEL);
    }

    // A new SPK of the segments; false when the file exists already or could not be written.
    static bool writeBodies(const std::string& path, const std::vector<BodySegment>& segments)
    {
        auto writer = spice::DafWriter::create(path, "SPK", 2, 6, "HERON KIT BODIES", 0);
        if (writer == nullptr) {
            return false;
        }
        bool written = true;
        for (std::size_t k = 0; k < segments.size() && written; k++) {
            const BodySegment& segment = segments[k];
            written = writer->addArray({START_ET, END_ET}, {segment.body, segment.centre, 1, 8}, segment.name,
                                       segment.data);
        }
        return writer->close() && written;
    }

    // The bodies that real planetary kernels of the span lack: HERON's orbit relative to
    // Jupiter, each moon of the environment that the JUP310 excerpt lacks fixed at its own
    // distance on a spiral, and Mars at its barycentre.
    static std::vector<BodySegment> bodiesBesideRealKernels()
    {
        std::vector<BodySegment> segments = {{SPACECRAFT_ID, JUPITER_ID, "HERON ORBIT", orbitSegment()}};
        const std::vector<int> moons = missingMoons();
        for (std::size_t k = 0; k < moons.size(); k++) {
            segments.push_back(spiralMoon(moons[k], k));
        }
        segments.push_back({499, 4, "MARS", fixedSegment(0.0, 0.0, 0.0)});
        return segments;
    }

    // Made up for the attitude example, which has no real planetary kernels: every other body
    // of the environment at a fixed position relative to Jupiter. The Sun, the planets and the
    // barycentres lie in the ecliptic at rounded mean distances from the Sun and made-up
    // longitudes, the Moon 384,000 km beyond the Earth, and the moons that the JUP310 excerpt
    // holds go on with the spiral of the others.
    static std::vector<BodySegment> madeUpBodies()
    {
        struct Place {
            int body;
            const char* name;
            double distanceAu;
            double longitudeDeg;
        };
        const Place places[] = {{10, "SUN", 0.0, 0.0},
                                {199, "MERCURY", 0.39, 30.0},
                                {299, "VENUS", 0.72, 100.0},
                                {399, "EARTH", 1.0, 160.0},
                                {301, "MOON", 1.00257, 160.0},
                                {4, "MARS BARYCENTER", 1.52, 250.0},
                                {6, "SATURN BARYCENTER", 9.5, 240.0},
                                {7, "URANUS BARYCENTER", 19.2, 15.0},
                                {8, "NEPTUNE BARYCENTER", 30.1, 338.0},
                                {9, "PLUTO BARYCENTER", 33.0, 283.0}};
        double jupiter[3];
        eclipticPosition(JUPITER_DISTANCE_AU, JUPITER_LONGITUDE_DEG, jupiter);
        std::vector<BodySegment> segments;
        for (const Place& place : places) {
            double position[3];
            eclipticPosition(place.distanceAu, place.longitudeDeg, position);
            segments.push_back({place.body, JUPITER_ID, place.name,
                                fixedSegment(position[0] - jupiter[0], position[1] - jupiter[1],
                                             position[2] - jupiter[2])});
        }
        const std::size_t first = missingMoons().size();
        const int excerptMoons[] = {501, 502, 503, 504, 505, 514, 515, 516};
        for (std::size_t k = 0; k < std::size(excerptMoons); k++) {
            segments.push_back(spiralMoon(excerptMoons[k], first + k));
        }
        return segments;
    }

    // The attitude example's kernels in loading order: leapseconds, planetary constants,
    // frames, clock, and one SPK of the spacecraft's and the made-up bodies.
    static constexpr const char* EXAMPLE_KERNELS[] = {"heron_leapseconds.tls", "heron_constants.tpc", "heron.tf",
                                                      "heron.tsc", "heron_bodies.bsp"};

    // Writes the example's kernels into an existing folder, replacing earlier ones; false
    // when a file could not be written (the toolkit's error is signalled for the SPK).
    static bool writeExampleKernels(const std::string& folder)
    {
        const std::string spk = folder + "/" + EXAMPLE_KERNELS[4];
        // The DAF writer refuses an existing file.
        std::remove(spk.c_str());
        std::vector<BodySegment> bodies = bodiesBesideRealKernels();
        const std::vector<BodySegment> madeUp = madeUpBodies();
        bodies.insert(bodies.end(), madeUp.begin(), madeUp.end());
        return writeLeapsecondsKernel(folder + "/" + EXAMPLE_KERNELS[0]) &&
               writePlanetaryConstantsKernel(folder + "/" + EXAMPLE_KERNELS[1]) &&
               writeFramesKernel(folder + "/" + EXAMPLE_KERNELS[2]) &&
               writeClockKernel(folder + "/" + EXAMPLE_KERNELS[3]) && writeBodies(spk, bodies);
    }

    // A new CK of HERON's fixed attitude: one type 5 (subtype 3) segment, a sample every orbit
    // step, no rotation rate.
    static bool writeAttitude(const std::string& path)
    {
        // The SPICE form (scalar first) of ATTITUDE_MATRIX.
        const double quaternion[4] = {std::sqrt(0.5), 0.0, 0.0, -std::sqrt(0.5)};
        const int count = static_cast<int>((END_ET - START_ET) / ORBIT_STEP_S) + 1;
        std::vector<double> ticks;
        std::vector<double> packets;
        for (int i = 0; i < count; i++) {
            ticks.push_back((START_ET + i * ORBIT_STEP_S - CLOCK_EPOCH_ET) * TICKS_PER_SECOND);
            packets.insert(packets.end(), {quaternion[0], quaternion[1], quaternion[2], quaternion[3], 0.0, 0.0, 0.0});
        }
        SpiceInt handle = 0;
        ckopn_c(path.c_str(), "HERON KIT ATTITUDE", 0, &handle);
        if (failed_c()) {
            return false;
        }
        ckw05_c(handle, C05TP3, 1, ticks.front(), ticks.back(), SPACECRAFT_FRAME_ID, "J2000", SPICETRUE,
                "HERON FIXED ATTITUDE", count, ticks.data(), packets.data(), 1.0 / TICKS_PER_SECOND, 1, ticks.data());
        ckcls_c(handle);
        return !failed_c();
    }

private:
    // The clock counts 65536 ticks a second from CLOCK_EPOCH_ET.
    static constexpr double CLOCK_EPOCH_ET = START_ET - 86400.0;
    static constexpr double TICKS_PER_SECOND = 65536.0;
    // Sampling of the orbit and of the attitude.
    static constexpr double ORBIT_STEP_S = 600.0;
    static constexpr int ORBIT_DEGREE = 7;
    // The made-up places of madeUpBodies.
    static constexpr double KM_PER_AU = 149597870.7;
    static constexpr double OBLIQUITY_DEG = 23.439;
    static constexpr double JUPITER_DISTANCE_AU = 5.4;
    static constexpr double JUPITER_LONGITUDE_DEG = 140.0;

    static bool writeText(const std::string& path, const char* text)
    {
        std::ofstream out(path, std::ios::binary);
        out << text;
        return out.good();
    }

    // A point of the ecliptic at a distance from the Sun and an ecliptic longitude, in J2000 (km).
    static void eclipticPosition(double distanceAu, double longitudeDeg, double position[3])
    {
        const double longitude = longitudeDeg * M_PI / 180.0;
        const double obliquity = OBLIQUITY_DEG * M_PI / 180.0;
        const double distance = distanceAu * KM_PER_AU;
        position[0] = distance * std::cos(longitude);
        position[1] = distance * std::sin(longitude) * std::cos(obliquity);
        position[2] = distance * std::sin(longitude) * std::sin(obliquity);
    }

    // The k-th moon of the spiral: fixed relative to Jupiter in its x-y plane.
    static BodySegment spiralMoon(int code, std::size_t k)
    {
        const double radius = 2.0e6 + 1.0e5 * static_cast<double>(k);
        const double angle = 0.5 * static_cast<double>(k);
        return {code, JUPITER_ID, "FIXED MOON", fixedSegment(radius * std::cos(angle), radius * std::sin(angle), 0.0)};
    }

    // The moons of Jupiter that the environment holds and the JUP310 excerpt lacks.
    static std::vector<int> missingMoons()
    {
        std::vector<int> codes;
        for (int code = 506; code <= 572; code++) {
            if (code < 514 || code > 516) {
                codes.push_back(code);
            }
        }
        for (int code = 55501; code <= 55508; code++) {
            codes.push_back(code);
        }
        return codes;
    }

    static std::vector<double> orbitSegment()
    {
        const int count = static_cast<int>((END_ET - START_ET) / ORBIT_STEP_S) + 1;
        const double rate = 2.0 * M_PI / ORBIT_PERIOD_S;
        std::vector<double> data;
        for (int i = 0; i < count; i++) {
            double position[3];
            orbitPosition(START_ET + i * ORBIT_STEP_S, position);
            data.insert(data.end(), {position[0], position[1], position[2], -rate * position[1], rate * position[0], 0.0});
        }
        data.insert(data.end(), {START_ET, ORBIT_STEP_S, static_cast<double>(ORBIT_DEGREE), static_cast<double>(count)});
        return data;
    }

    static constexpr const char* FRAMES_KERNEL = "KPL/FK\n"
                                                 "\\begindata\n"
                                                 "NAIF_BODY_NAME += ( 'HERON' )\n"
                                                 "NAIF_BODY_CODE += ( -960 )\n"
                                                 "FRAME_HERON_SPACECRAFT = -960000\n"
                                                 "FRAME_-960000_NAME = 'HERON_SPACECRAFT'\n"
                                                 "FRAME_-960000_CLASS = 3\n"
                                                 "FRAME_-960000_CLASS_ID = -960000\n"
                                                 "FRAME_-960000_CENTER = -960\n"
                                                 "CK_-960000_SCLK = -960\n"
                                                 "CK_-960000_SPK = -960\n"
                                                 "\\begintext\n";

    static constexpr const char* CLOCK_KERNEL = "KPL/SCLK\n"
                                                "\\begindata\n"
                                                "SCLK_KERNEL_ID = ( @2015-03-01/12:00:00.00 )\n"
                                                "SCLK_DATA_TYPE_960 = ( 1 )\n"
                                                "SCLK01_TIME_SYSTEM_960 = ( 1 )\n"
                                                "SCLK01_N_FIELDS_960 = ( 2 )\n"
                                                "SCLK01_MODULI_960 = ( 4294967296 65536 )\n"
                                                "SCLK01_OFFSETS_960 = ( 0 0 )\n"
                                                "SCLK01_OUTPUT_DELIM_960 = ( 1 )\n"
                                                "SCLK_PARTITION_START_960 = ( 0.0 )\n"
                                                "SCLK_PARTITION_END_960 = ( 2.8147497671065E+14 )\n"
                                                "SCLK01_COEFFICIENTS_960 = ( 0.0 478483200.0 1.0 )\n"
                                                "\\begintext\n";

    // The constants of UTC to TDB conversion and every leap second up to the one of 2017.
    static constexpr const char* LEAPSECONDS_KERNEL =
        "KPL/LSK\n"
        "\\begindata\n"
        "DELTET/DELTA_T_A = 32.184\n"
        "DELTET/K = 1.657D-3\n"
        "DELTET/EB = 1.671D-2\n"
        "DELTET/M = ( 6.239996D0 1.99096871D-7 )\n"
        "DELTET/DELTA_AT = ( 10, @1972-JAN-1 11, @1972-JUL-1 12, @1973-JAN-1 13, @1974-JAN-1\n"
        "                    14, @1975-JAN-1 15, @1976-JAN-1 16, @1977-JAN-1 17, @1978-JAN-1\n"
        "                    18, @1979-JAN-1 19, @1980-JAN-1 20, @1981-JUL-1 21, @1982-JUL-1\n"
        "                    22, @1983-JUL-1 23, @1985-JUL-1 24, @1988-JAN-1 25, @1990-JAN-1\n"
        "                    26, @1991-JAN-1 27, @1992-JUL-1 28, @1993-JUL-1 29, @1994-JUL-1\n"
        "                    30, @1996-JAN-1 31, @1997-JUL-1 32, @1999-JAN-1 33, @2006-JAN-1\n"
        "                    34, @2009-JAN-1 35, @2012-JUL-1 36, @2015-JUL-1 37, @2017-JAN-1 )\n"
        "\\begintext\n";

    // Radii (km) and rotation (pole and prime meridian, degrees and degrees a day) of Jupiter
    // and the moons whose body-fixed frames the environment names, rounded and without the
    // nutation-precession terms.
    static constexpr const char* PLANETARY_CONSTANTS_KERNEL = "KPL/PCK\n"
                                                              "\\begindata\n"
                                                              "BODY599_RADII = ( 71492 71492 66854 )\n"
                                                              "BODY599_POLE_RA = ( 268.057 -0.006 0 )\n"
                                                              "BODY599_POLE_DEC = ( 64.495 0.002 0 )\n"
                                                              "BODY599_PM = ( 284.95 870.536 0 )\n"
                                                              "BODY502_RADII = ( 1562.6 1560.3 1559.5 )\n"
                                                              "BODY502_POLE_RA = ( 268.08 -0.009 0 )\n"
                                                              "BODY502_POLE_DEC = ( 64.51 0.003 0 )\n"
                                                              "BODY502_PM = ( 36.022 101.3747235 0 )\n"
                                                              "BODY503_RADII = ( 2631.2 2631.2 2631.2 )\n"
                                                              "BODY503_POLE_RA = ( 268.20 -0.009 0 )\n"
                                                              "BODY503_POLE_DEC = ( 64.57 0.003 0 )\n"
                                                              "BODY503_PM = ( 44.064 50.3176081 0 )\n"
                                                              "BODY504_RADII = ( 2410.3 2410.3 2410.3 )\n"
                                                              "BODY504_POLE_RA = ( 268.72 -0.009 0 )\n"
                                                              "BODY504_POLE_DEC = ( 64.83 0.003 0 )\n"
                                                              "BODY504_PM = ( 259.51 21.5710715 0 )\n"
                                                              "\\begintext\n";
};

#endif
