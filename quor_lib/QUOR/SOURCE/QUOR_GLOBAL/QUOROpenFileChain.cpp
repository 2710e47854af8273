#include "QUOROpenFileChain.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "QUORFileUtils.h"
#include "QUORStringUtils.h"

namespace {

// The canonical path of a file as it is found in the base directories; the name as found (or
// as the opening first tries it, when it is found nowhere) when it cannot be resolved.
void QUORCanonicalPath(const char *baseDirs, const char *fileName, char *path, size_t pathSize)
{
    char joined[QUOR_MAX_DIRECTORY_LENGTH + QUOR_MAX_FILENAME_LENGTH + 1];
    QUORGetFilePath(baseDirs, fileName, joined, sizeof(joined));
    char resolved[PATH_MAX];
    QUORStringCopy(path, pathSize, realpath(joined, resolved) != nullptr ? resolved : joined);
}

int32_t QUORIsInChain(const QUOROpenFileChain_t *chain, const char *path)
{
    for (int32_t i = 0; i < chain->nrOfFiles; i++) {
        if (strcmp(chain->path[i], path) == 0) {
            return 1;
        }
    }
    return 0;
}

}  // namespace

int32_t QUOROpenFileChainEnter(QUOROpenFileChain_t *chain, const char *baseDirs, const char *fileName)
{
    char path[PATH_MAX];
    QUORCanonicalPath(baseDirs, fileName, path, sizeof(path));
    if (QUORIsInChain(chain, path)) {
        return QUOR_CHAIN_RECURSIVE;
    }
    if (chain->nrOfFiles == QUOR_MAX_OPEN_FILES) {
        return QUOR_CHAIN_TOO_DEEP;
    }
    const size_t pathSize = strlen(path) + 1;
    char *copy = static_cast<char *>(chain->allocate(static_cast<int32_t>(pathSize), __FILE__, __LINE__));
    memcpy(copy, path, pathSize);
    chain->path[chain->nrOfFiles++] = copy;
    return QUOR_CHAIN_ENTERED;
}

void QUOROpenFileChainLeave(QUOROpenFileChain_t *chain)
{
    if (chain->nrOfFiles > 0) {
        chain->release(chain->path[--chain->nrOfFiles]);
        chain->path[chain->nrOfFiles] = nullptr;
    }
}

void QUOROpenFileChainReset(QUOROpenFileChain_t *chain)
{
    while (chain->nrOfFiles > 0) {
        QUOROpenFileChainLeave(chain);
    }
}
