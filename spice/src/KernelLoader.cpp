// furnsh_c, unload_c and exists_c. A file whose id word names a DAF or DAS file is registered
// as a binary kernel; any other file is read as a text kernel into the pool, and a text kernel
// that assigns KERNELS_TO_LOAD is a meta-kernel whose files are loaded in turn.
#include "KernelLoader.h"

#include "DafFile.h"
#include "ErrorSubsystem.h"
#include "KernelPool.h"
#include "LoadedDafs.h"
#include "LoadedKernels.h"
#include "SpiceUsr.h"
#include "TextKernelParser.h"
#include "TextUtils.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <new>
#include <utility>
#include <sys/stat.h>

namespace spice {
namespace {

enum class KernelKind { Text, Meta, Binary };

struct LoadedKernel {
    std::string path;
    KernelKind kind = KernelKind::Text;
    std::string idWord;
    std::string loadedBy; // the meta-kernel that listed it, or empty
};

struct KernelList {
    std::vector<LoadedKernel> kernels;
    std::vector<BinaryKernel> binaries;
    unsigned long generation = 0;
};

KernelList &kernelList()
{
    static KernelList list;
    return list;
}

const char *const metaVariables[] = {"KERNELS_TO_LOAD", "PATH_SYMBOLS", "PATH_VALUES"};

void refreshBinaries()
{
    KernelList &list = kernelList();
    list.binaries.clear();
    for (const LoadedKernel &kernel : list.kernels) {
        if (kernel.kind == KernelKind::Binary) {
            list.binaries.push_back({kernel.path, kernel.idWord});
        }
    }
    ++list.generation;
}

bool isRegularFile(const std::string &path)
{
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// Opens a kernel file, signalling SPICE(NOSUCHFILE) or SPICE(FILEOPENFAILED) when it cannot. A
// file that cannot be opened for want of memory throws std::bad_alloc, as any allocation that
// fails here does.
bool openKernel(const std::string &path, std::ifstream &in)
{
    if (!isRegularFile(path)) {
        signalError("SPICE(NOSUCHFILE)", "The file '" + path + "' does not exist.");
        return false;
    }
    errno = 0;
    in.open(path, std::ios::binary);
    if (!in && errno == ENOMEM) {
        throw std::bad_alloc();
    }
    if (!in) {
        signalError("SPICE(FILEOPENFAILED)", "The file '" + path + "' could not be opened.");
        return false;
    }
    return true;
}

// The id word of a file: its first 8 bytes without surrounding blanks.
bool readIdWord(const std::string &path, std::string &idWord)
{
    std::ifstream in;
    if (!openKernel(path, in)) {
        return false;
    }
    char word[8] = {};
    in.read(word, sizeof word);
    idWord = trimmed(std::string(word, static_cast<std::size_t>(in.gcount())));
    return true;
}

bool readTextFile(const std::string &path, std::string &content)
{
    std::ifstream in;
    if (!openKernel(path, in)) {
        return false;
    }
    content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        signalError("SPICE(FILEREADFAILED)", "The file '" + path + "' could not be read.");
        return false;
    }
    return true;
}

bool isBinaryIdWord(const std::string &idWord)
{
    return idWord.rfind("DAF/", 0) == 0 || idWord.rfind("DAS/", 0) == 0 || idWord == "NAIF/DAF";
}

bool isTransferIdWord(const std::string &idWord)
{
    return idWord.rfind("DAFETF", 0) == 0 || idWord.rfind("DASETF", 0) == 0;
}

// Puts the assignments of a text kernel into the pool; answers false after signalling a
// syntax error, leaving the assignments before it in place.
bool loadTextIntoPool(const std::string &path, const std::string &content)
{
    std::vector<PoolAssignment> assignments;
    TextKernelError error;
    const bool complete = parseTextKernel(content, path, assignments, error);
    for (const PoolAssignment &assignment : assignments) {
        if (!assignment.append) {
            poolAssign(assignment.name, assignment.value);
        } else if (!poolAppend(assignment.name, assignment.value)) {
            signalError("SPICE(TYPEMISMATCH)",
                        "The text kernel " + path + " appends values to " + assignment.name +
                            " of the other type at line " + std::to_string(assignment.line) + ".");
            return false;
        }
    }
    if (!complete) {
        signalError(error.shortMessage, error.longMessage);
    }
    return complete;
}

// Replaces every $SYMBOL in a file name by its value; the longest matching symbol wins and
// symbols are compared without letter case.
void replaceSymbols(std::string &file, const std::vector<std::string> &symbols,
                    const std::vector<std::string> &values)
{
    std::size_t at = file.find('$');
    while (at != std::string::npos) {
        std::size_t best = symbols.size();
        std::size_t bestLength = 0;
        for (std::size_t i = 0; i < symbols.size(); ++i) {
            const std::string symbol = upperTrimmed(symbols[i]);
            if (symbol.size() > bestLength && toUpper(file.substr(at + 1, symbol.size())) == symbol) {
                best = i;
                bestLength = symbol.size();
            }
        }
        if (best == symbols.size()) {
            at = file.find('$', at + 1);
            continue;
        }
        const std::string value = trimmed(values[best]);
        file.replace(at, 1 + bestLength, value);
        at = file.find('$', at + value.size());
    }
}

// The file names of KERNELS_TO_LOAD with continued elements joined and $symbols replaced.
bool metaKernelFiles(const std::string &path, std::vector<std::string> &files)
{
    const std::vector<std::string> *listed = poolStrings("KERNELS_TO_LOAD");
    const std::vector<std::string> *symbols = poolStrings("PATH_SYMBOLS");
    const std::vector<std::string> *values = poolStrings("PATH_VALUES");
    if (symbols != nullptr && (values == nullptr || values->size() < symbols->size())) {
        signalError("SPICE(NOPATHVALUE)", "The meta-kernel " + path +
                                              " defines more PATH_SYMBOLS than PATH_VALUES.");
        return false;
    }
    if (listed == nullptr) {
        signalError("SPICE(TYPEMISMATCH)",
                    "KERNELS_TO_LOAD in the meta-kernel " + path + " is not a list of strings.");
        return false;
    }
    std::string pending;
    for (const std::string &element : *listed) {
        const std::string part = trimmed(element);
        if (part.empty()) {
            continue;
        }
        if (part.back() == '+') {
            pending += part.substr(0, part.size() - 1);
            continue;
        }
        files.push_back(pending + part);
        pending.clear();
    }
    if (!pending.empty()) {
        files.push_back(pending);
    }
    if (symbols != nullptr) {
        for (std::string &file : files) {
            replaceSymbols(file, *symbols, *values);
        }
    }
    return true;
}

void removeMetaVariables()
{
    for (const char *name : metaVariables) {
        poolRemove(name);
    }
}

bool loadKernel(const std::string &path, const std::string &loadedBy);

bool loadMetaKernel(const std::string &path)
{
    std::vector<std::string> files;
    const bool listed = metaKernelFiles(path, files);
    removeMetaVariables();
    if (!listed) {
        return false;
    }
    kernelList().kernels.push_back({path, KernelKind::Meta, "", ""});
    for (const std::string &file : files) {
        if (!loadKernel(file, path)) {
            return false;
        }
    }
    return true;
}

bool loadKernel(const std::string &path, const std::string &loadedBy)
{
    std::string idWord;
    if (!readIdWord(path, idWord)) {
        return false;
    }
    if (isTransferIdWord(idWord)) {
        signalError("SPICE(INVALIDFORMAT)", "The file '" + path +
                                                "' is in transfer format; convert it to a "
                                                "binary kernel before loading it.");
        return false;
    }
    if (isBinaryIdWord(idWord)) {
        // The list has room for the kernel before its file is opened for the readers.
        LoadedKernel loaded{path, KernelKind::Binary, idWord, loadedBy};
        kernelList().kernels.reserve(kernelList().kernels.size() + 1);
        if (isDafIdWord(idWord) && !openDafForLoading(path)) {
            return false;
        }
        kernelList().kernels.push_back(std::move(loaded));
        return true;
    }
    std::string content;
    if (!readTextFile(path, content)) {
        removeMetaVariables();
        return false;
    }
    // A text kernel is in the pool wholly or not at all, as it is in the list of loaded kernels:
    // memory that runs out on the way puts the pool back as it was before the std::bad_alloc goes
    // on, so that loading the kernel again does not pair the values of one variable with those of
    // another twice. The list has room for the kernel before the pool changes.
    LoadedKernel loaded{path, KernelKind::Text, "", loadedBy};
    kernelList().kernels.reserve(kernelList().kernels.size() + 1);
    PoolVariables before = poolCopy();
    bool inPool = false;
    try {
        inPool = loadTextIntoPool(path, content);
    } catch (const std::bad_alloc &) {
        poolRestore(std::move(before));
        throw;
    }
    if (!inPool) {
        removeMetaVariables();
        return false;
    }
    if (poolFind("KERNELS_TO_LOAD") == nullptr) {
        kernelList().kernels.push_back(std::move(loaded));
        return true;
    }
    if (!loadedBy.empty()) {
        removeMetaVariables();
        signalError("SPICE(RECURSIVELOADING)", "The meta-kernel " + loadedBy +
                                                   " lists the meta-kernel " + path +
                                                   "; meta-kernels cannot load meta-kernels.");
        return false;
    }
    return loadMetaKernel(path);
}

// Rebuilds the pool from the text kernels still loaded, in their load order.
void reloadPool()
{
    poolClear();
    for (const LoadedKernel &kernel : kernelList().kernels) {
        std::string content;
        if (kernel.kind == KernelKind::Binary || !readTextFile(kernel.path, content)) {
            continue;
        }
        loadTextIntoPool(kernel.path, content);
        removeMetaVariables();
    }
}

} // namespace

const std::vector<BinaryKernel> &loadedBinaryKernels()
{
    return kernelList().binaries;
}

unsigned long loadedKernelsGeneration()
{
    return kernelList().generation;
}

void unloadAllKernels()
{
    kernelList().kernels.clear();
    refreshBinaries();
    forgetLoadedDafs();
    poolClear();
}

void resetToolkitQuietly()
{
    resetErrorSubsystem();
    unloadAllKernels();
    char action[] = "RETURN";
    erract_c("SET", sizeof action, action);
    char device[] = "NULL";
    errdev_c("SET", sizeof device, device);
}

} // namespace spice

using namespace spice;

extern "C" void furnsh_c(ConstSpiceChar *file)
{
    if (return_c()) {
        return;
    }
    CheckIn trace("furnsh_c");
    if (badInputString(file, "file")) {
        return;
    }
    loadKernel(trimmed(file), "");
    refreshBinaries();
}

extern "C" void unload_c(ConstSpiceChar *file)
{
    if (return_c()) {
        return;
    }
    CheckIn trace("unload_c");
    if (badInputString(file, "file")) {
        return;
    }
    const std::string path = trimmed(file);
    std::vector<LoadedKernel> &kernels = kernelList().kernels;
    bool textRemoved = false;
    const auto unloaded = [&](const LoadedKernel &kernel) {
        const bool remove = kernel.path == path || (!kernel.loadedBy.empty() && kernel.loadedBy == path);
        textRemoved = textRemoved || (remove && kernel.kind != KernelKind::Binary);
        return remove;
    };
    const auto end = std::remove_if(kernels.begin(), kernels.end(), unloaded);
    if (end == kernels.end()) {
        return;
    }
    kernels.erase(end, kernels.end());
    if (textRemoved) {
        reloadPool();
    }
    refreshBinaries();
}

extern "C" SpiceBoolean exists_c(ConstSpiceChar *fname)
{
    if (return_c()) {
        return SPICEFALSE;
    }
    CheckIn trace("exists_c");
    if (badInputString(fname, "fname")) {
        return SPICEFALSE;
    }
    struct stat status {};
    return stat(trimmed(fname).c_str(), &status) == 0 ? SPICETRUE : SPICEFALSE;
}
