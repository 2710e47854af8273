// The Heron kit: SPICE kernels for a spacecraft "HERON" (-960) in orbit around Jupiter from
// 2015-03-02T12:00:00 to 2015-03-03T18:00:00 TDB. It takes four real kernels (leapseconds,
// planetary constants, the DE430 and JUP310 excerpts) and writes the rest once per process
// into a temporary folder with the kernel writers it shares with the attitude example
// (HeronKernels.h): a frames kernel naming HERON and its CK frame HERON_SPACECRAFT (-960000),
// a clock kernel, an SPK with HERON's orbit and every body of the attitude front end's
// environment that the excerpts lack, and a CK with HERON's fixed attitude.
// It needs no test framework, so benchmarks use it too. Callers that cannot afford an abort
// set the toolkit's error action to RETURN before writing or loading it.
#ifndef HERON_KIT_H
#define HERON_KIT_H

#include <filesystem>
#include <string>
#include <vector>

#include "HeronKernels.h"
#include "SpiceUsr.h"
#include "TestFolder.h"

class HeronKit : public HeronKernels {
public:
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

private:
    static constexpr const char* REAL_KERNELS[] = {"naif0012.tls", "pck00010.tpc", "de430-2015-03-02.bsp",
                                                   "jup310-2015-03-02.bsp"};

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
        // The process's folder of the kit, removed when the process ends.
        static const TestFolder folder("quor_heron_");
        if (!available() || folder.path().empty()) {
            return files;
        }
        files.frames = folder.path() + "/heron.tf";
        files.clock = folder.path() + "/heron.tsc";
        files.bodies = folder.path() + "/heron_bodies.bsp";
        files.attitude = folder.path() + "/heron_attitude.bc";
        files.complete = writeFramesKernel(files.frames) && writeClockKernel(files.clock) &&
                         writeBodies(files.bodies, bodiesBesideRealKernels()) && writeAttitude(files.attitude);
        return files;
    }
};

#endif
