// The chain of files that a reader has open through its include lines. Each file is known by
// its canonical path, so that a file included again while it is being read is found even under
// another name or through a link, and the chain holds at most QUOR_MAX_OPEN_FILES files, so
// that includes cannot nest without bound. The chain reports nothing: each reader words the
// refusals in its own messages.
#ifndef QUOR_OPEN_FILE_CHAIN_H
#define QUOR_OPEN_FILE_CHAIN_H

#include <cstdint>

#define QUOR_MAX_OPEN_FILES 64

// Answers of QUOROpenFileChainEnter.
#define QUOR_CHAIN_ENTERED 0
#define QUOR_CHAIN_RECURSIVE 1  // the file is in the chain already
#define QUOR_CHAIN_TOO_DEEP 2   // the chain is full

// One reader's chain (module-level in the reader), with the reader's memory functions for the
// paths it keeps; outermost file first.
typedef struct {
    void *(*allocate)(int32_t size, const char *file, int32_t line);
    void (*release)(void *block);
    char *path[QUOR_MAX_OPEN_FILES];
    int32_t nrOfFiles;
} QUOROpenFileChain_t;

// Adds fileName, as QUORFileOpen finds it in the base directories, as the innermost file, unless
// it is in the chain already or the chain is full.
int32_t QUOROpenFileChainEnter(QUOROpenFileChain_t *chain, const char *baseDirs, const char *fileName);
// Removes the innermost file.
void QUOROpenFileChainLeave(QUOROpenFileChain_t *chain);
// Empties the chain (its state at load).
void QUOROpenFileChainReset(QUOROpenFileChain_t *chain);

#endif
