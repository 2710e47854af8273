// Writes the attitude example's SPICE kernels into a folder, created when missing, replacing
// earlier ones:
//   write_heron_kernels <folder>
// heron_leapseconds.tls, heron_constants.tpc, heron.tf, heron.tsc and heron_bodies.bsp, for the
// span 2015-03-02T12:00:00 to 2015-03-03T18:00:00 TDB; the ephemerides are made up (see
// HeronKernels.h). Exits with 0, or 1 after saying what failed (the toolkit also prints its
// own message when the SPK cannot be written).
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "HeronKernels.h"
#include "SpiceUsr.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_heron_kernels <folder>\n");
        return 2;
    }
    std::error_code error;
    std::filesystem::create_directories(argv[1], error);
    if (error) {
        std::fprintf(stderr, "write_heron_kernels: cannot create %s: %s\n", argv[1], error.message().c_str());
        return 1;
    }
    char action[] = "RETURN";
    erract_c("SET", sizeof action, action);
    if (!HeronKernels::writeExampleKernels(argv[1])) {
        std::fprintf(stderr, "write_heron_kernels: cannot write the kernels into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
