// The Heron kit: SPICE kernels for a spacecraft "HERON" (-960) in orbit around Jupiter from
// 2015-03-02T12:00:00 to 2015-03-03T18:00:00 TDB. It takes four real kernels (leapseconds,
// planetary constants, the DE430 and JUP310 excerpts) and writes the rest once per process
// into a temporary folder: a frames kernel naming HERON and its CK frame HERON_SPACECRAFT
// (-960000), a clock kernel, an SPK with HERON's orbit and every body of the attitude front
// end's environment that the excerpts lack, and a CK with HERON's fixed attitude.
// It needs no test framework, so benchmarks use it too. Callers that cannot afford an abort
// set the toolkit's error action to RETURN before writing or loading it.
#ifndef HERON_KIT_H
#define HERON_KIT_H

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "DafWriter.h"
#include "SpiceUsr.h"

class HeronKit {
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

    // The path of a real kernel of the shared folder.
    static std::string realKernel(const std::string& name) { return std::string(QUOR_KERNELS_DIR) + "/" + name; }

    // True when the four real kernels are there.
    static bool available()
    {
        for (const char* name : REAL_KERNELS) {
            if (!std::filesystem::is_regular_file(realKernel(name))) {
                return false;
            }
        }
        return true;
    }

    // The kit in loading order: the real kernels, the frames and clock kernels, the SPK and,
    // unless left out, the CK. Empty when the real kernels are missing or a file could not
    // be written.
    static std::vector<std::string> kernels(bool withAttitude = true)
    {
        const Files& files = written();
        if (!files.complete) {
            return {};
        }
        std::vector<std::string> paths;
        for (const char* name : REAL_KERNELS) {
            paths.push_back(realKernel(name));
        }
        paths.insert(paths.end(), {files.frames, files.clock, files.bodies});
        if (withAttitude) {
            paths.push_back(files.attitude);
        }
        return paths;
    }

    static void load(bool withAttitude = true)
    {
        for (const std::string& path : kernels(withAttitude)) {
            furnsh_c(path.c_str());
        }
    }

    static void unload()
    {
        for (const std::string& path : kernels(true)) {
            unload_c(path.c_str());
        }
    }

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

    // A folder of this process for further files of a test, removed at exit.
    static const std::string& folder()
    {
        static const TempFolder temp;
        return temp.path;
    }

private:
    static constexpr const char* REAL_KERNELS[] = {"naif0012.tls", "pck00010.tpc", "de430-2015-03-02.bsp",
                                                   "jup310-2015-03-02.bsp"};
    // The clock counts 65536 ticks a second from CLOCK_EPOCH_ET.
    static constexpr double CLOCK_EPOCH_ET = START_ET - 86400.0;
    static constexpr double TICKS_PER_SECOND = 65536.0;
    // Sampling of the orbit and of the attitude.
    static constexpr double ORBIT_STEP_S = 600.0;
    static constexpr int ORBIT_DEGREE = 7;

    struct TempFolder {
        std::string path;
        pid_t owner = getpid();
        TempFolder()
        {
            const char* base = std::getenv("TMPDIR");
            std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/quor_heron_XXXXXX";
            path = mkdtemp(pattern.data()) != nullptr ? pattern + "/" : std::string();
        }
        ~TempFolder()
        {
            if (getpid() == owner && !path.empty()) {
                std::error_code ignored;
                std::filesystem::remove_all(path, ignored);
            }
        }
    };

    struct Files {
        std::string frames;
        std::string clock;
        std::string bodies;
        std::string attitude;
        bool complete = false;
    };

    static const Files& written()
    {
        static const Files files = writeFiles();
        return files;
    }

    static Files writeFiles()
    {
        Files files;
        if (!available() || folder().empty()) {
            return files;
        }
        files.frames = writeText("heron.tf", FRAMES_KERNEL);
        files.clock = writeText("heron.tsc", CLOCK_KERNEL);
        files.bodies = folder() + "heron_bodies.bsp";
        files.attitude = folder() + "heron_attitude.bc";
        files.complete = !files.frames.empty() && !files.clock.empty() && writeBodies(files.bodies) &&
                         writeAttitude(files.attitude);
        return files;
    }

    static std::string writeText(const std::string& name, const char* text)
    {
        const std::string path = folder() + name;
        std::ofstream out(path, std::ios::binary);
        out << text;
        return out.good() ? path : std::string();
    }

    // Type 8 (Lagrange, equal steps) segments relative to Jupiter in J2000: HERON's orbit,
    // and each missing moon fixed at its own distance on a spiral; Mars at its barycentre.
    static bool writeBodies(const std::string& path)
    {
        auto writer = spice::DafWriter::create(path, "SPK", 2, 6, "HERON KIT BODIES", 0);
        if (writer == nullptr) {
            return false;
        }
        bool written = writer->addArray({START_ET, END_ET}, {SPACECRAFT_ID, JUPITER_ID, 1, 8}, "HERON ORBIT",
                                        orbitSegment());
        const std::vector<int> moons = missingMoons();
        for (std::size_t k = 0; k < moons.size() && written; k++) {
            const double radius = 2.0e6 + 1.0e5 * static_cast<double>(k);
            const double angle = 0.5 * static_cast<double>(k);
            written = writer->addArray({START_ET, END_ET}, {moons[k], JUPITER_ID, 1, 8}, "FIXED MOON",
                                       fixedSegment(radius * std::cos(angle), radius * std::sin(angle), 0.0));
        }
        written = written && writer->addArray({START_ET, END_ET}, {499, 4, 1, 8}, "MARS", fixedSegment(0.0, 0.0, 0.0));
        return writer->close() && written;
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

    // One type 5 (subtype 3) segment of the fixed attitude every orbit step, no rotation rate.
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
};

#endif
