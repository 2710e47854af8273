// Opened DAFs of the loaded kernels, refreshed when the loaded kernels change.
#include "LoadedDafs.h"

#include "LoadedKernels.h"

#include <map>
#include <memory>
#include <vector>

namespace spice {

namespace {

struct OpenedDafs {
    unsigned long generation = 0;
    bool valid = false;
    std::map<std::string, std::shared_ptr<DafFile>> byPath;
    std::vector<std::shared_ptr<DafFile>> inLoadOrder;
};

OpenedDafs &opened()
{
    static OpenedDafs dafs;
    return dafs;
}

// The opened version of a file still loaded, unless the file at its path has changed since
// (rewritten or replaced between an unload and a reload): that one is opened anew.
std::shared_ptr<DafFile> keptOrOpened(const OpenedDafs &dafs, const std::string &path)
{
    const auto kept = dafs.byPath.find(path);
    FileIdentity now;
    if (kept != dafs.byPath.end() && currentFileIdentity(path, &now) && now == kept->second->identity()) {
        return kept->second;
    }
    return std::shared_ptr<DafFile>(DafFile::open(path));
}

// Brings the opened files in line with the loaded kernels; files still loaded and unchanged
// are kept open, files no longer loaded are closed.
bool refresh()
{
    OpenedDafs &dafs = opened();
    if (dafs.valid && dafs.generation == loadedKernelsGeneration()) {
        return true;
    }
    std::map<std::string, std::shared_ptr<DafFile>> byPath;
    std::vector<std::shared_ptr<DafFile>> inLoadOrder;
    for (const BinaryKernel &kernel : loadedBinaryKernels()) {
        if (!isDafIdWord(kernel.idWord)) {
            continue;
        }
        std::shared_ptr<DafFile> &file = byPath[kernel.path];
        if (file == nullptr) {
            file = keptOrOpened(dafs, kernel.path);
        }
        if (file == nullptr) {
            return false;
        }
        inLoadOrder.push_back(file);
    }
    dafs.byPath = std::move(byPath);
    dafs.inLoadOrder = std::move(inLoadOrder);
    dafs.generation = loadedKernelsGeneration();
    dafs.valid = true;
    return true;
}

} // namespace

bool dafHoldsKind(const DafFile &file, DafKind kind)
{
    const std::string &word = file.idWord();
    if (word == "NAIF/DAF") {
        return file.nd() == 2 && file.ni() == (kind == DafKind::Pck ? 5 : 6) && kind != DafKind::Ck;
    }
    switch (kind) {
    case DafKind::Spk: return word == "DAF/SPK";
    case DafKind::Ck: return word == "DAF/CK";
    default: return word == "DAF/PCK";
    }
}

bool findLoadedSegment(DafKind kind, const DafSegmentTest &accept, const DafFile **file,
                       const DafSegment **segment, bool *found)
{
    *found = false;
    if (!refresh()) {
        return false;
    }
    const std::vector<std::shared_ptr<DafFile>> &files = opened().inLoadOrder;
    for (auto f = files.rbegin(); f != files.rend(); ++f) {
        if (!dafHoldsKind(**f, kind)) {
            continue;
        }
        const std::vector<DafSegment> &segments = (*f)->segments();
        for (auto s = segments.rbegin(); s != segments.rend(); ++s) {
            if (accept(**f, *s)) {
                *file = f->get();
                *segment = &*s;
                *found = true;
                return true;
            }
        }
    }
    return true;
}

bool openDafForLoading(const std::string &path)
{
    std::shared_ptr<DafFile> file(DafFile::open(path));
    if (file == nullptr) {
        return false;
    }
    opened().byPath[path] = std::move(file);
    return true;
}

void forgetLoadedDafs()
{
    opened() = OpenedDafs();
}

} // namespace spice
