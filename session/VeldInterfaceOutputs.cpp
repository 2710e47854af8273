/*
 * Turns the generator's attitude into output files: SPICE kernels, a comma-separated quaternion
 * table, and a scenario file with its attitude table. Timeline kernels pass through a
 * StagedKernelFile and writeTimelineKernel, while writeAttitudeToCK opens its kernel through
 * openKernel and closes it itself. The text writers take a local copy of the profile list, read
 * its time range and sample it at a fixed step, handing each quaternion on to the next sample so
 * that signs stay continuous. A toolkit error met in opening a kernel or looking up a name is
 * reset on the spot, so that it does not reach later toolkit calls.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include <fmt/format.h>

#include "AttitudeProfileList.h"
#include "AttitudeValue.h"
#include "MathUtils.h"
#include "SpiceUsr.h"
#include "StagedKernelFile.h"
#include "TimeUtils.h"
#include "VeldInterface.h"

namespace {

// Nominal spacecraft clock rate of the kernels: 2^-16 s per tick.
const double SCLK_RATE = 1.0 / 65536.0;
// A spacecraft's CK frame identifier is its NAIF code times this.
const int32_t FRAME_ID_FACTOR = 1000;
// The Wren window starts this long after the profiles and its initial conditions as long
// again later; its attitude is sampled at this step.
const double WREN_OFFSET = 1.0;
const double WREN_STEP = 1.0;

// The directory and the file name joined by a single "/".
std::string kernelPath(const std::string& directory, const std::string& fileName)
{
    // Trailing slashes are dropped before one is added: "out//" and "a.ck" give "out/a.ck". The
    // root "/" shrinks to an empty text and still gives "/a.ck".
    std::string path = directory;
    while (!path.empty() && path.back() == '/') {
        path.pop_back();
    }
    return path + "/" + fileName;
}

std::string millisecondTime(double time)
{
    std::string text;
    orvo::TimeUtils::formatAbsoluteTime(time, text, orvo::TimeUtils::USE_MSECS, orvo::TimeUtils::NO_USE_ZULU);
    return text;
}

// The quaternion at t, its sign made to follow the previous sample when there is one.
void sampleQuaternion(orvo::AttitudeProfileList& profiles, double t, const double* previous, double q[4])
{
    // Kept in a named local because the copy below reads through the pointer it hands out.
    const orvo::AttitudeValue value =
        profiles.getAttitudeValue(t, orvo::AttitudeProfile::ATTITUDE_RATE_AND_ACCEL);
    std::copy(value.getQuaternion(), value.getQuaternion() + 4, q);
    // q and -q describe the same rotation, so neighbouring samples could jump from (0, 0, 0, 1) to
    // (0, 0, 0, -1) while the attitude hardly moves. Without a previous sample the sign stays as
    // the generator gave it.
    if (previous != nullptr) {
        orvo::MathUtils::smoothQuat(previous, q);
    }
}

} // namespace

bool VeldInterface::openKernel(const std::string& directory, const std::string& fileName, int& handle)
{
    const std::string path = kernelPath(directory, fileName);
    SpiceInt kernelHandle = 0;
    // The file name doubles as the kernel's internal name, and the 0 reserves no room for comments
    // in the file.
    ckopn_c(path.c_str(), fileName.c_str(), 0, &kernelHandle);
    if (failed_c()) {
        // The reason has to be fetched before reset_c, which clears the toolkit's messages along
        // with its error status. A status left set could make later toolkit calls return without
        // doing their work.
        logKernelFailure("Cannot open SPICE kernel file: " + path, StagedKernelFile::toolkitMessage("LONG"));
        reset_c();
        return false;
    }
    handle = static_cast<int>(kernelHandle);
    return true;
}

void VeldInterface::logKernelFailure(const std::string& headline, const std::string& reason)
{
    logMessage(MessageInstance::SEVERITY_ERROR, headline);
    logMessage(MessageInstance::SEVERITY_INFO, reason);
}

// An entry of the kernel's name is refused, as opening a new kernel over it is refused.
int VeldInterface::generateSpiceCK(const std::string& directory, const std::string& fileName, int32_t frameId,
                                   double samplingStep)
try {
    // The staged file is a local of the function try block, so it is already destroyed when the
    // handler below runs.
    StagedKernelFile kernel(kernelPath(directory, fileName), StagedKernelFile::Placement::KeepEntry);
    return writeTimelineKernel(kernel, fileName, frameId, samplingStep);
} catch (const std::bad_alloc&) {
    return answerOutOfMemory(-1);
}

int VeldInterface::replaceSpiceCK(const std::string& directory, const std::string& fileName, int32_t frameId,
                                  double samplingStep)
try {
    StagedKernelFile kernel(kernelPath(directory, fileName), StagedKernelFile::Placement::ReplaceEntry);
    return writeTimelineKernel(kernel, fileName, frameId, samplingStep);
} catch (const std::bad_alloc&) {
    return answerOutOfMemory(-1);
}

// The kernel is written beside its final name, which it takes once it is written whole: an entry
// of that name stays as it was when the writing fails, and no cut kernel is left.
int VeldInterface::writeTimelineKernel(StagedKernelFile& kernel, const std::string& fileName, int32_t frameId,
                                       double samplingStep)
{
    if (!kernel.open(fileName)) {
        logKernelFailure("Cannot open SPICE kernel file: " + kernel.path(), kernel.failure());
        return -1;
    }
    // The kernel is still under its staging name here; the generator only sees the open handle.
    const bool written = m_generator.writeTimelineToSPICE(kernel.handle(), frameId, SCLK_RATE, samplingStep, true);
    if (!written) {
        printMessages();
        // Dropping the staged file leaves an entry of the final name as it was.
        kernel.discard();
    }
    // The short circuit matters: commit is not tried on a kernel that was just discarded.
    if (written && kernel.commit()) {
        return 0;
    }
    // When the generator refused, its own printed messages give the explanation, so the log gets
    // an ERROR only if the staged file has a reason of its own, such as a failed commit.
    if (!kernel.failure().empty()) {
        logKernelFailure("Cannot write SPICE kernel file: " + kernel.path(), kernel.failure());
    }
    return -1;
}

std::optional<int32_t> VeldInterface::spacecraftFrameId(const std::string& spacecraftName)
{
    // Leaving before the lookup ensures that the reset_c further down clears only an error raised
    // by this lookup.
    if (failed_c()) {
        return std::nullopt;
    }
    SpiceInt code = 0;
    SpiceBoolean found = SPICEFALSE;
    bodn2c_c(spacecraftName.c_str(), &code, &found);
    if (failed_c()) {
        reset_c();
        return std::nullopt;
    }
    if (found != SPICETRUE) {
        return std::nullopt;
    }
    // A code of -123 gives the frame identifier -123000.
    return static_cast<int32_t>(code) * FRAME_ID_FACTOR;
}

int VeldInterface::writeAttitudeToCK(const orvo::AttitudeProfileList& list, const std::string& directory,
                                     const std::string& fileName, const std::string& spacecraftName,
                                     double samplingStep)
try {
    // The name is resolved before the kernel is opened, so an unknown spacecraft leaves no file
    // behind.
    const std::optional<int32_t> frameId = spacecraftFrameId(spacecraftName);
    if (!frameId) {
        logMessage(MessageInstance::SEVERITY_ERROR, "Spacecraft name not known to SPICE: " + spacecraftName);
        return -1;
    }
    int handle = 0;
    if (!openKernel(directory, fileName, handle)) {
        return -1;
    }
    const bool written =
        m_generator.writeAttitudeToSPICE(list, handle, *frameId, SCLK_RATE, samplingStep, true, 0.0, 0.0);
    // Closed whether or not the writing succeeded, since openKernel passed the open handle to this
    // method.
    ckcls_c(handle);
    return written ? 0 : -1;
} catch (const std::bad_alloc&) {
    return answerOutOfMemory(-1);
}

int VeldInterface::writeAttitudeToTxt(const std::string& filePath, double samplingStep, bool smoothing)
try {
    // The loop below relies on this: a step of 0 would never reach the end, a negative one would
    // move away from it, and an infinite one would make the first time 0 * infinity, which is not
    // a number.
    if (!std::isfinite(samplingStep) || samplingStep <= 0.0) {
        logMessage(MessageInstance::SEVERITY_ERROR, "Invalid attitude sampling step");
        return -1;
    }
    orvo::AttitudeProfileList profiles = m_generator.getTimelineAttitudeProfiles();
    double start = 0.0;
    double end = 0.0;
    profiles.getStartTime(start);
    profiles.getEndTime(end);
    std::FILE* file = std::fopen(filePath.c_str(), "w");
    if (file == nullptr) {
        return -1;
    }
    fmt::print(file, "time,qx,qy,qz,qw\n");
    double previous[4] = {0.0, 0.0, 0.0, 0.0};
    bool hasPrevious = false;
    // The end itself is left out: from 0 to 10 at a step of 2.5 the rows are 0, 2.5, 5 and 7.5.
    // Multiplying the step count keeps rounding from adding up, as repeated addition would. An
    // empty range writes the header line alone.
    for (long step = 0; start + step * samplingStep < end; ++step) {
        const double t = start + step * samplingStep;
        double q[4];
        sampleQuaternion(profiles, t, smoothing && hasPrevious ? previous : nullptr, q);
        fmt::print(file, "{},{:17.15F},{:17.15F},{:17.15F},{:17.15F}\n", orvo::TimeUtils::absoluteTimeToStr(t), q[0],
                   q[1], q[2], q[3]);
        // The stored sample already has its sign adjusted, so the choice carries through the whole
        // table.
        std::copy(q, q + 4, previous);
        hasPrevious = true;
    }
    std::fclose(file);
    return 0;
} catch (const std::bad_alloc&) {
    return answerOutOfMemory(-1);
}

int VeldInterface::writeWrenInputs(const std::string& scenarioFilePath, const std::string& attitudeFilePath)
try {
    orvo::AttitudeProfileList profiles = m_generator.getTimelineAttitudeProfiles();
    double start = 0.0;
    double end = 0.0;
    profiles.getStartTime(start);
    profiles.getEndTime(end);
    // With profiles from 100 s to 200 s the window starts at 101, the initial conditions are taken
    // at 102, refDate is the middle, 150.5, and tSimu is 99.
    start += WREN_OFFSET;

    std::FILE* scenario = std::fopen(scenarioFilePath.c_str(), "w");
    if (scenario == nullptr) {
        return -1;
    }
    // Has to outlive the lines below, since rate points to data obtained from it.
    const orvo::AttitudeValue initial =
        profiles.getAttitudeValue(start + WREN_OFFSET, orvo::AttitudeProfile::ATTITUDE_RATE_AND_ACCEL);
    const double* rate = initial.getBodyRate();
    double dcm[3][3];
    q2dcm(initial.getQuaternion(), dcm);
    fmt::print(scenario, "% Simulation epoch\n");
    fmt::print(scenario, "% Scenario start date = {} end date = '{}'\n", millisecondTime(start), millisecondTime(end));
    fmt::print(scenario, "refDate = '{}'; \n", orvo::TimeUtils::absoluteTimeToStr(start + (end - start) / 2.0));
    fmt::print(scenario, "tSimu = {};\n", end - start);
    fmt::print(scenario, "\n");
    fmt::print(scenario, "% Initial conditions\n");
    fmt::print(scenario, "InitialRate     = [{:17.15F}, {:17.15F}, {:17.15F}];  % Initial Angular Rate\n", rate[0],
               rate[1], rate[2]);
    // The matrix is written row by row; the semicolon ends a row and the dots carry the statement
    // on to the next line.
    fmt::print(scenario, "InitialAttitude = [{:.16E}    {:.16E}    {:.16E};...\n", dcm[0][0], dcm[0][1], dcm[0][2]);
    fmt::print(scenario, "                   {:.16E}    {:.16E}    {:.16E};...\n", dcm[1][0], dcm[1][1], dcm[1][2]);
    fmt::print(scenario, "                   {:.16E}    {:.16E}    {:.16E}];\n", dcm[2][0], dcm[2][1], dcm[2][2]);
    fmt::print(scenario, "InitialRW_Rates = [0 0 0 0];  % RW initial rates\n");
    std::fclose(scenario);

    std::FILE* attitude = std::fopen(attitudeFilePath.c_str(), "w");
    if (attitude == nullptr) {
        return -1;
    }
    fmt::print(attitude, "Time Absolute_Quaternion_Value Absolute_Quaternion_Axis_1 Absolute_Quaternion_Axis_2 "
                         "Absolute_Quaternion_Axis_3\n");
    double previous[4] = {0.0, 0.0, 0.0, 0.0};
    // Unlike writeAttitudeToTxt, the end is included: a window from 101 to 200 gives 100 rows.
    for (long step = 0; start + step * WREN_STEP <= end; ++step) {
        const double t = start + step * WREN_STEP;
        double q[4];
        sampleQuaternion(profiles, t, step > 0 ? previous : nullptr, q);
        // This table puts the scalar first, while the generator's quaternions keep it last: (0, 0,
        // 0, 1) is written as 1 0 0 0.
        fmt::print(attitude, "{} {:17.15F} {:17.15F} {:17.15F} {:17.15F}\n", orvo::TimeUtils::absoluteTimeToStr(t),
                   q[3], q[0], q[1], q[2]);
        std::copy(q, q + 4, previous);
    }
    std::fclose(attitude);
    return 0;
} catch (const std::bad_alloc&) {
    return answerOutOfMemory(-1);
}

// Expands the quaternion products directly, without normalising, so the input must have unit
// length: (0, 0, 0, 2) would give 4 on the diagonal instead of 1. The matrix takes reference
// coordinates to those of the rotated frame. For a quarter turn about the third axis, (0, 0,
// 0.7071, 0.7071), the first row becomes about (0, 1, 0) and the second (-1, 0, 0).
int VeldInterface::q2dcm(const double quaternion[4], double dcm[3][3])
{
    const double q0 = quaternion[0];
    const double q1 = quaternion[1];
    const double q2 = quaternion[2];
    const double q3 = quaternion[3];
    dcm[0][0] = q0 * q0 - q1 * q1 - q2 * q2 + q3 * q3;
    dcm[0][1] = 2.0 * (q0 * q1 + q2 * q3);
    dcm[0][2] = 2.0 * (q0 * q2 - q1 * q3);
    // Mirrored elements differ only in the sign of the q3 term, so negating q0, q1 and q2 gives
    // the transposed matrix, the inverse rotation.
    dcm[1][0] = 2.0 * (q0 * q1 - q2 * q3);
    dcm[1][1] = -q0 * q0 + q1 * q1 - q2 * q2 + q3 * q3;
    dcm[1][2] = 2.0 * (q1 * q2 + q0 * q3);
    dcm[2][0] = 2.0 * (q0 * q2 + q1 * q3);
    dcm[2][1] = 2.0 * (q1 * q2 - q0 * q3);
    dcm[2][2] = -q0 * q0 - q1 * q1 + q2 * q2 + q3 * q3;
    return 0;
}
