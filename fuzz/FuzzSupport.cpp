/*
 * Gives the fuzz targets a scratch folder on disk, fixed engine-core set-ups to read inputs
 * against, and small helpers for running and splitting inputs. The folder is made at its first use
 * and shared by the whole process; the file writers and the set-ups work below it. The full set-up
 * loads the units first, then a configuration and a description, and stops the process if either
 * has errors. Engine-core state outlives an input, so targets run the input through the
 * abort-catching wrapper and reset what they used afterwards.
 */
#include "FuzzSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "CRErrorHandler.h"
#include "ConfigReader.h"
#include "DRErrorHandler.h"
#include "DescriptionReader.h"
#include "FDXmlHandler.h"
#include "IRDataHandler.h"
#include "IRErrorHandler.h"
#include "IRFileReader.h"
#include "InputReader.h"
#include "QUORAbortedCall.h"
#include "QUORUnitUtils.h"

namespace quorfuzz {

namespace {

// Memory-backed when the machine has it: a file rewritten at every input on a disk file system
// may be flushed at every close, which slows a run down many times.
std::filesystem::path scratchBase()
{
    // Creating files in a directory takes both write and search permission, hence the two flags.
    const char *const memory = "/dev/shm";
    return access(memory, W_OK | X_OK) == 0 ? std::filesystem::path(memory) : std::filesystem::temp_directory_path();
}

// Owns the folder from construction to destruction and remembers which process made it.
struct ScratchFolder {
    std::string path;
    pid_t owner = getpid();

    ScratchFolder()
    {
        // mkdtemp replaces the six X characters in place, so it needs a writable string, and the
        // same string then holds the real path.
        std::string pattern = (scratchBase() / "quor_fuzz_XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("quor fuzz: cannot create a scratch folder");
            std::abort();
        }
        path = pattern;
    }

    ~ScratchFolder()
    {
        // A forked child inherits this object; without the check its exit would delete the folder
        // while the parent still uses it. The error code overload keeps a failed removal from
        // throwing out of the destructor.
        if (getpid() == owner) {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    }
};

// Units of every quantity the engine-core fixtures use.
const char *const kEngineUnits = "Watts Power 1\n"
                                 "W Power 1\n"
                                 "mW Power 0.001\n"
                                 "bits/sec DataRate 1\n"
                                 "kbits/sec DataRate 1000\n"
                                 "Kbits/sec DataRate 1024\n"
                                 "Mbits/sec DataRate 1000000\n"
                                 "bits Memory 1\n"
                                 "bytes Memory 8\n"
                                 "Kbits Memory 1024\n"
                                 "kbytes Memory 8192\n"
                                 "Mbytes Memory 8388608\n"
                                 "degrees Angle 1\n"
                                 "deg Angle 1\n"
                                 "seconds Time 1\n"
                                 "sec Time 1\n"
                                 "minutes Time 60\n";

// The description of loadEngineSetup, the file of the mission "Fuzz".
const char *const kEngineDescription = "Nr_of_experiments: 1\n"
                                       "Experiment: CAMERA \"camera\"\n"
                                       "Nr_of_FOVs: 2\n"
                                       "FOV: WIDE \"wide angle\"\n"
                                       "FOV_lookat: 0 0 1\n"
                                       "FOV_upvector: 0 1 0\n"
                                       "FOV_geometric_angles: 20 10 [deg]\n"
                                       "FOV: NARROW \"narrow angle\"\n"
                                       "FOV_lookat: 0 0 1\n"
                                       "FOV_upvector: 0 1 0\n"
                                       "FOV_geometric_angles: 2 1 [deg]\n"
                                       "Nr_of_modules: 1\n"
                                       "Module: DETECTOR\n"
                                       "Nr_of_module_states: 2\n"
                                       "Module_state: OFF\n"
                                       "MS_power: 0 [W]\n"
                                       "Module_state: ON\n"
                                       "MS_power: 12 [W]\n"
                                       "Nr_of_modes: 2\n"
                                       "Mode: STANDBY\n"
                                       "Module_states: DETECTOR OFF\n"
                                       "Nominal_power: 5 [W]\n"
                                       "Mode: IMAGING\n"
                                       "Module_states: DETECTOR ON\n"
                                       "Nominal_power: 8 [W]\n"
                                       "Nr_of_parameters: 1\n"
                                       "Parameter: CAM_GAIN \"detector gain\"\n"
                                       "Raw_type: UINT\n"
                                       "Default_value: 2\n"
                                       "Nr_of_actions: 1\n"
                                       "Action: CAM_SWITCH_ON \"switch the camera on\"\n"
                                       "Action_parameters: CAM_GAIN\n";

} // namespace

// The folder is created by the first call and removed when the process exits normally; a process
// ended by abort leaves it behind.
const std::string &scratchFolder()
{
    static const ScratchFolder folder;
    return folder.path;
}

// The name is relative to the scratch folder and may hold subfolders, which are created as needed:
// "events/events.fuzz.def" makes "events" first. An absolute name would replace the scratch folder
// in the join. Earlier content is truncated, so a shorter input leaves no tail of a longer one,
// and the temporary stream is closed before the path is returned.
std::string writeScratchFile(const std::string &name, const uint8_t *data, size_t size)
{
    const std::filesystem::path path = std::filesystem::path(scratchFolder()) / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char *>(data),
                                                                  static_cast<std::streamsize>(size));
    return path.string();
}

std::string writeScratchText(const std::string &name, const std::string &text)
{
    return writeScratchFile(name, reinterpret_cast<const uint8_t *>(text.data()), text.size());
}

// One stream is opened at the first call and shared by every caller, so no caller may close it.
FILE *discardStream()
{
    static FILE *const stream = std::fopen("/dev/null", "w");
    return stream;
}

// Whatever follows the aborting call inside the function is skipped, so clean-up belongs after
// this call, not within it. Exceptions of other types pass through to the caller.
void runInput(const std::function<void()> &input)
{
    try {
        input();
    } catch (const QUORAbortedCall &) {
        // The engine core aborted the call in order; the target resets what it used.
    }
}

// Splits at newlines and drops one carriage return before each end, so "a\r\nb" gives "a" and "b".
// The last line needs no newline, and bytes beyond the maxLines limit are ignored.
std::vector<std::string> inputLines(const uint8_t *data, size_t size, size_t maxLines)
{
    std::vector<std::string> lines;
    const char *text = reinterpret_cast<const char *>(data);
    size_t start = 0;
    // Equality with the size is allowed so that the text after a final newline counts as an empty
    // line: "a\n" has size 2, start becomes 2, and the result is "a" and "". Empty input likewise
    // gives one empty line. The last line sets start to size + 1, which ends the loop.
    while (start <= size && lines.size() < maxLines) {
        size_t end = start;
        while (end < size && text[end] != '\n') {
            ++end;
        }
        size_t length = end - start;
        if (length > 0 && text[start + length - 1] == '\r') {
            --length;
        }
        lines.emplace_back(text + start, length);
        start = end + 1;
    }
    return lines;
}

// The low four bits of the size pick the options, so no input byte is spent on them and all 16
// combinations recur every 16 sizes. Size 5 (binary 0101) turns on the two parse options and turns
// off the two use options.
void configureTimesFromSize(orvo::FDXmlHandler &handler, size_t size)
{
    handler.shouldParseMsecsInAbsTimes(size & 1);
    handler.shouldUseMsecsInAbsTimes(size & 2);
    handler.shouldParseMsecsInRelTimes(size & 4);
    handler.shouldUseMsecsInRelTimes(size & 8);
}

// Cleans up first so that a repeated call starts afresh; the error file and folder are set before
// the initialisation that reads the table.
void loadEngineUnits()
{
    writeScratchText("engine_units/units.def", kEngineUnits);
    QUORUnitUtilsCleanup();
    QUORUnitsSetErrorFile(discardStream());
    QUORUnitsSetBaseDir((scratchFolder() + "/engine_units").c_str());
    QUORUnitUtilsInitialise();
}

// Units come first because the description gives values in [W] and [deg]. The configuration has to
// name the mission "Fuzz", since the description is written as "fuzz.edf".
void loadEngineSetup(const char *configuration)
{
    loadEngineUnits();
    const std::string folder = scratchFolder() + "/engine_setup";
    writeScratchText("engine_setup/quor.cfg", configuration);
    writeScratchText("engine_setup/fuzz.edf", kEngineDescription);
    CRSetErrorFile(discardStream());
    ConfigReaderSetBaseDir(folder.c_str());
    DRSetErrorFile(discardStream());
    DescriptionReaderSetBaseDir(folder.c_str());
    // The description is read only once the configuration has passed. Both texts are fixtures, so
    // an error here would spoil every later input and ends the process.
    if (ConfigReaderInitialise() >= QUOR_ERROR || DescriptionReaderInitialise() >= QUOR_ERROR) {
        std::fprintf(stderr, "quor fuzz: the configuration or description of the set-up has errors\n");
        std::abort();
    }
}

// Releases the lists before the syntax data is set up again, then forgets the loaded files and
// messages, so that one input's reading does not carry into the next.
void resetInputReader()
{
    IRReleaseLists();
    IRInitialiseSyntaxData();
    IRResetLoadedFiles();
    IRResetErrorBuffer();
}

} // namespace quorfuzz
