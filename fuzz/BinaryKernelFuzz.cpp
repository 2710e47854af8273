// Binary kernel loading (DAF: SPK, CK, binary PCK) through furnsh_c, then the look-ups over
// every segment the file holds: spkezr_c for each SPK segment, and pxform_c for each binary PCK
// and CK segment through a frame the target defines for the segment's class (CK frames with a
// clock whose ticks are seconds of TDB), at the start, middle and end of each segment.
#include "FuzzSupport.h"
#include "KernelLoader.h"
#include "KernelPool.h"
#include "LoadedDafs.h"
#include "SpiceUsr.h"

#include <string>
#include <vector>

namespace {

constexpr std::size_t kSegmentsQueried = 8;
constexpr int kClock = 999;  // spacecraft clock -999
constexpr int kFirstPckFrame = 1900000;
constexpr int kFirstCkFrame = 1910000;

struct Summary {
    double start;
    double stop;
    std::vector<int> integers;
};

std::vector<Summary> summariesOf(spice::DafKind kind)
{
    std::vector<Summary> summaries;
    const spice::DafFile *file = nullptr;
    const spice::DafSegment *segment = nullptr;
    bool found = false;
    spice::findLoadedSegment(
        kind,
        [&](const spice::DafFile &, const spice::DafSegment &s) {
            if (s.doubles.size() >= 2 && s.integers.size() >= 4 && summaries.size() < kSegmentsQueried) {
                summaries.push_back({s.doubles[0], s.doubles[1], s.integers});
            }
            return false;
        },
        &file, &segment, &found);
    reset_c();
    return summaries;
}

std::vector<double> timesOf(const Summary &summary)
{
    return {summary.start, summary.start / 2 + summary.stop / 2, summary.stop};
}

void assignNumber(const std::string &name, double value)
{
    spice::PoolVariable variable;
    variable.numbers = {value};
    spice::poolAssign(name, variable);
}

void assignNumbers(const std::string &name, const std::vector<double> &values)
{
    spice::PoolVariable variable;
    variable.numbers = values;
    spice::poolAssign(name, variable);
}

// A frame of the given class and class id, named "FUZZ_<code>"; answers the name.
std::string defineFrame(int code, int frameClass, int classId)
{
    const std::string name = "FUZZ_" + std::to_string(code);
    const std::string prefix = "FRAME_" + std::to_string(code);
    spice::PoolVariable frameName;
    frameName.numeric = false;
    frameName.strings = {name};
    spice::poolAssign(prefix + "_NAME", frameName);
    assignNumber("FRAME_" + name, code);
    assignNumber(prefix + "_CLASS", frameClass);
    assignNumber(prefix + "_CLASS_ID", classId);
    assignNumber(prefix + "_CENTER", 0);
    return name;
}

// Clock -999: one field, one tick per second of TDB from tick 0 at epoch 0.
void defineClock()
{
    const std::string suffix = "_" + std::to_string(kClock);
    assignNumber("SCLK_DATA_TYPE" + suffix, 1);
    assignNumber("SCLK01_TIME_SYSTEM" + suffix, 1);
    assignNumber("SCLK01_N_FIELDS" + suffix, 1);
    assignNumber("SCLK01_MODULI" + suffix, 1e15);
    assignNumber("SCLK_PARTITION_START" + suffix, 0);
    assignNumber("SCLK_PARTITION_END" + suffix, 1e15);
    assignNumbers("SCLK01_COEFFICIENTS" + suffix, {0, 0, 1});
}

void queryEphemerides()
{
    for (const Summary &summary : summariesOf(spice::DafKind::Spk)) {
        const std::string target = std::to_string(summary.integers[0]);
        const std::string centre = std::to_string(summary.integers[1]);
        for (double et : timesOf(summary)) {
            double state[6], lightTime;
            reset_c();
            spkezr_c(target.c_str(), et, "J2000", "NONE", centre.c_str(), state, &lightTime);
        }
    }
}

void queryOrientations()
{
    int code = kFirstPckFrame;
    for (const Summary &summary : summariesOf(spice::DafKind::Pck)) {
        const std::string frame = defineFrame(code++, 2, summary.integers[0]);
        for (double et : timesOf(summary)) {
            double rotation[3][3];
            reset_c();
            pxform_c("J2000", frame.c_str(), et, rotation);
        }
    }
}

void queryPointing()
{
    defineClock();
    int code = kFirstCkFrame;
    for (const Summary &summary : summariesOf(spice::DafKind::Ck)) {
        const int instrument = summary.integers[0];
        assignNumber("CK_" + std::to_string(instrument) + "_SCLK", -kClock);
        const std::string frame = defineFrame(code++, 3, instrument);
        for (double ticks : timesOf(summary)) {
            double et = 0.0, rotation[3][3];
            reset_c();
            sct2e_c(-kClock, ticks, &et);
            pxform_c(frame.c_str(), "J2000", et, rotation);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    spice::resetToolkitQuietly();
    furnsh_c(quorfuzz::writeScratchFile("kernel.bin", data, size).c_str());
    if (!failed_c()) {
        queryEphemerides();
        queryOrientations();
        queryPointing();
    }
    spice::resetToolkitQuietly();
    return 0;
}
