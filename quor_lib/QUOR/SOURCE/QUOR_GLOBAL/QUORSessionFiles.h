// The files of the open session: each file that the library read as an input and each that it
// opened as an output, told by its device and inode, with the path it was opened by. An input and
// an output of a session are never one file: an output whose name leads to an input is not opened
// (it would replace the input with what the session writes), and an input that is an output is
// not read (the session emptied it when it opened it). The engine core's input opener
// (QUORFileOpen and its kin) and output opener (QUOROpenOutput) note and compare every regular
// file they open. The record is kept from the opening of a session (QUORSessionFilesOpen) to its
// end (QUORSessionFilesCleanup); outside a session nothing is noted or found. A file that the
// session no longer holds open (an input, an output but the runtime error file) may be replaced
// under its name while the session runs (an input saved by rename, an output removed), and
// another file may then take its inode: an entry is found only while its path still leads to its
// device and inode, and is dropped once it no longer does.
#ifndef QUOR_SESSION_FILES_H
#define QUOR_SESSION_FILES_H

#include <sys/stat.h>

#include <cstdint>
#include <string>

// What a file is to the session.
#define QUOR_SESSION_INPUT 0
#define QUOR_SESSION_OUTPUT 1
#define QUOR_SESSION_RUNTIME_ERROR_FILE 2  // the output that takes the engine's messages

typedef struct {
    dev_t device;
    ino_t inode;
    int32_t role;
    char* path;  // as the file was opened
} QUORSessionFile_t;

// Keeps the record from now on: a session is open.
void QUORSessionFilesOpen(void);
// Notes the file (device and inode in *file) as a file of the session in the role, opened by path.
// A file noted already keeps its entry, but for an output that becomes the runtime error file
// (an entry of another file that took its inode is replaced).
// Nothing is noted outside a session, nor anything but a regular file. Answers 0 when memory ran
// out for the entry (nothing is noted then), else 1.
int32_t QUORNoteSessionFile(const struct stat* file, const char* path, int32_t role);
// The input of the session that the file is; null when it is none.
const QUORSessionFile_t* QUORFindSessionInput(const struct stat* file);
// The output of the session, its runtime error file among them, that the file is; null when it is
// none.
const QUORSessionFile_t* QUORFindSessionOutput(const struct stat* file);
// The runtime error file of the open session, once the session opened it; null otherwise.
const QUORSessionFile_t* QUORFindSessionRuntimeErrorFile(void);
// Whether the openers note what they open while a session is open (1, the setting at the session's
// opening) or note nothing (0), as for a look at a session's files that is no part of its course;
// answers the setting before. Outside a session nothing is noted whatever the setting.
int32_t QUORSessionFilesSetNoting(int32_t noting);
// Forgets the file, whatever its role: for an opening that noted it and then failed.
void QUORForgetSessionFile(const struct stat* file);
// Why a file of the session cannot be opened the other way: "it is an input of the session
// (<path>)", "it is the runtime error file of the session" or "it is an output of the session
// (<path>)".
std::string QUORSessionFileConflict(const QUORSessionFile_t* file);
// Forgets every file and keeps no record until a session opens again (the state at load).
void QUORSessionFilesCleanup(void);

#endif
