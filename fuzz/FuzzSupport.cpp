#include "FuzzSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "QUORUnitUtils.h"

namespace quorfuzz {

namespace {

// Memory-backed when the machine has it: a file rewritten at every input on a disk file system
// may be flushed at every close, which slows a run down many times.
std::filesystem::path scratchBase()
{
    const char *const memory = "/dev/shm";
    return access(memory, W_OK | X_OK) == 0 ? std::filesystem::path(memory) : std::filesystem::temp_directory_path();
}

struct ScratchFolder {
    std::string path;
    pid_t owner = getpid();

    ScratchFolder()
    {
        std::string pattern = (scratchBase() / "quor_fuzz_XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("quor fuzz: cannot create a scratch folder");
            std::abort();
        }
        path = pattern;
    }

    ~ScratchFolder()
    {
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

} // namespace

const std::string &scratchFolder()
{
    static const ScratchFolder folder;
    return folder.path;
}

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

FILE *discardStream()
{
    static FILE *const stream = std::fopen("/dev/null", "w");
    return stream;
}

void runInput(const std::function<void()> &input)
{
    try {
        input();
    } catch (const FatalExit &) {
        // The engine core ended the input in order; the target resets what it used.
    }
}

std::vector<std::string> inputLines(const uint8_t *data, size_t size, size_t maxLines)
{
    std::vector<std::string> lines;
    const char *text = reinterpret_cast<const char *>(data);
    size_t start = 0;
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

void loadEngineUnits()
{
    writeScratchText("engine_units/units.def", kEngineUnits);
    QUORUnitUtilsCleanup();
    QUORUnitsSetErrorFile(discardStream());
    QUORUnitsSetBaseDir((scratchFolder() + "/engine_units").c_str());
    QUORUnitUtilsInitialise();
}

} // namespace quorfuzz
