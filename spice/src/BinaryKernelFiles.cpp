// Opened DAF files of the loaded binary kernels.
#include "BinaryKernelFiles.h"

#include "LoadedKernels.h"

#include <memory>

namespace spice {

namespace {

struct OpenedKernels {
    bool valid = false;
    unsigned long generation = 0;
    std::vector<std::unique_ptr<DafFile>> files;
    std::vector<const DafFile *> view;
};

OpenedKernels &openedKernels()
{
    static OpenedKernels opened;
    return opened;
}

void reopen(OpenedKernels &opened)
{
    opened.files.clear();
    opened.view.clear();
    // A kernel that cannot be opened signals its error once, here, and is left out.
    for (const BinaryKernel &kernel : loadedBinaryKernels()) {
        std::unique_ptr<DafFile> file = DafFile::open(kernel.path);
        if (file) {
            opened.view.push_back(file.get());
            opened.files.push_back(std::move(file));
        }
    }
    opened.generation = loadedKernelsGeneration();
    opened.valid = true;
}

}

const std::vector<const DafFile *> &openedBinaryKernels()
{
    OpenedKernels &opened = openedKernels();
    if (!opened.valid || opened.generation != loadedKernelsGeneration()) {
        reopen(opened);
    }
    return opened.view;
}

}
