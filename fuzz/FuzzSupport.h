// What the fuzz targets share: a scratch folder for the files a reader opens, a stream that
// throws messages away, the run of one input (a call that the engine core aborts, on a Fatal
// message or an internal error, ends the input, not the fuzzer), the splitting of an input into lines, the attitude generator's
// time settings from an input's size and the engine core's units table, configuration and
// description. The toolkit is reset with spice::resetToolkitQuietly (KernelLoader.h).
#ifndef QUOR_FUZZ_SUPPORT_H
#define QUOR_FUZZ_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace orvo {
class FDXmlHandler;
}

namespace quorfuzz {

// A folder of this process for the files the targets write and read, removed when the
// process ends; its path holds no ";" (readers take lists of directories).
const std::string &scratchFolder();

// Writes the bytes to a file of the scratch folder (name may hold sub-folders, created when
// missing) and answers its path.
std::string writeScratchFile(const std::string &name, const uint8_t *data, size_t size);
std::string writeScratchText(const std::string &name, const std::string &text);

// A stream open for the whole process that discards what is written to it.
FILE *discardStream();

// Runs one input; a call that the engine core aborts ends it here.
void runInput(const std::function<void()> &input);

// The lines of the input without their line ends ("\n" or "\r\n"); at most maxLines.
std::vector<std::string> inputLines(const uint8_t *data, size_t size, size_t maxLines);

// Sets the attitude generator's reading and use of milliseconds in absolute and relative times
// from the four lowest bits of the input's size.
void configureTimesFromSize(orvo::FDXmlHandler &handler, size_t size);

// Loads the units table of the engine-core targets (power, data rate, memory, angle and time
// units) from a file of the scratch folder, with its messages thrown away.
void loadEngineUnits();

// Loads the units table, then reads the configuration (of the mission "Fuzz") and the
// engine-core targets' description, with their messages thrown away: the set-up of the
// targets whose readers look up experiments, modes, actions, fields of view and events. The
// description has one experiment, CAMERA, with the fields of view WIDE and NARROW, the module
// DETECTOR (states OFF and ON), the modes STANDBY and IMAGING, the action CAM_SWITCH_ON and
// its parameter CAM_GAIN. Ends the process when either file has an Error, so that a target
// never runs on a broken set-up.
void loadEngineSetup(const char *configuration);

// Empties what the input timeline reader kept of an input: its lists, syntax data, loaded
// files and messages.
void resetInputReader();

} // namespace quorfuzz

#endif
