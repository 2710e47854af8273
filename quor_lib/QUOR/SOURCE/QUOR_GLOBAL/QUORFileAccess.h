// Opening the files the library writes without ever waiting, writing to them whole, and telling
// why a file could not be opened or read. QUOROpenOutput opens the runtime error file, the engine
// core's report files and output event file (QUORFileOpen for writing; the extension layer's
// report files are made there too and written through the stream made there; only a plug-in's
// writer that takes a C++ stream from the extension layer's helper opens its file again by name),
// the output timeline's two files and the session log's file. The files that command generation
// writes, the attitude road's outputs and the files of a run without the exported functions are
// opened by their writers themselves.
#ifndef QUOR_FILE_ACCESS_H
#define QUOR_FILE_ACCESS_H

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "QUORSessionFiles.h"

// What an output may be besides a regular file (or a link to one).
#define QUOR_OUTPUT_FILES_ONLY 0
#define QUOR_OUTPUT_FILES_AND_DEVICES 1  // also a character device, such as /dev/null

// Creates or empties the regular file at path for writing, or opens the character device of
// that name when devices are taken, and answers its descriptor, in blocking mode and closed on
// exec; a regular file is noted as a file of the open session in the role (QUOR_SESSION_OUTPUT or
// QUOR_SESSION_RUNTIME_ERROR_FILE, see QUORNoteSessionFile). Nothing else is opened: a named pipe
// would keep the opening waiting for a reader (and a reader that goes away would end the host with
// SIGPIPE), a socket cannot be written as a file, a folder not at all, and an input of the session
// would be replaced, as would the session's runtime error file by any other output. An output is
// refused where it would write at the name that an input of the session was read by (its links
// followed, its folder resolved), whatever file is there now. The runtime error file is locked for
// the session (flock) before it is emptied, until QUORCloseOutput; one that another process holds
// is refused and stays as it is. A runtime error file that the opening made is readable by its owner whatever the
// umask. What the name is is looked at first, and the opening itself does not wait, in case a
// named pipe came in place of the file in between.
// Answers -1 when the file is not opened, errno telling why (ENOMEM also when memory ran out for
// the note), or being 0 when the name is refused: *refusedType then holds the file type bits
// (S_IFMT) of a name that is something else, or *conflict the file of the session that the name
// leads to (or the input that the file there cannot be told from, QUORFindSessionInput), or one
// that another process holds (else null; QUORSessionFileConflict tells it). An opening that
// fails leaves no file that it made (through a dangling link, it makes the file that the link
// names), and a file that was there as it was: a file is made only where none is, and emptied only
// once the opening has succeeded but for that.
int QUOROpenOutput(const char* path, int32_t devices, int32_t role, mode_t* refusedType,
                   const QUORSessionFile_t** conflict);

// Closes a descriptor that QUOROpenOutput answered, as close does, giving back first the lock of a
// runtime error file, which would otherwise last while any copy of the descriptor lives (in a child
// that the host forked without exec since, which never closes it: the session is not its).
int QUORCloseOutput(int descriptor);

// The input of the session that an output opened at path would replace: the file that path leads
// to (QUORFindSessionInputAt), or the name where the output would write, where an input of the
// session was read by that name, whatever file is there now. Null when it is none. For a
// host that removes a file of an output's name before the session writes it.
const QUORSessionFile_t* QUORFindSessionInputAtOutput(const char* path);

// Writes the size bytes of data whole, again after a write that took only a part of them: 0, or
// the error number of the write that failed. *written tells how many bytes were written.
int QUORWriteWhole(int descriptor, const char* data, size_t size, size_t* written);

// What a name of the file type (S_IFMT bits) is, when that is not a regular file: "a folder",
// "a named pipe", "a character device", "a block device", "a socket" or "an entry of an unknown
// kind".
const char* QUORFileTypeName(mode_t type);

// Why a file could not be opened or read, as messages give it: what the name is instead of a
// file ("a named pipe, not a file") when type is not 0, else the system's text of the error.
std::string QUORFileFailure(int error, mode_t type);

// Why the input at path could not be read, after a reading that failed with the error number, or
// with 0 when the name was refused: what the name is then is looked at again, something else than
// a file or a file that the session writes (QUORSessionFileConflict).
std::string QUORInputFailure(const char* path, int error);

// Whether an opening that failed with the error number found no file at its path: no entry of the
// name (ENOENT), a name too long to name one (ENAMETOOLONG), a path through something else than a
// folder (ENOTDIR) or through a loop of links (ELOOP). Such a file is missing, as one behind a
// dangling link is; any other error tells of a file that is there but cannot be opened.
int32_t QUORNamesNoFile(int error);

// Removes an output that could not be written whole, so that no cut file stays under its name:
// the regular file that path names (through a link, the file the link names; the link stays),
// only while it is still the file written (its device and inode in *written, QUORWrittenStatus).
// Nothing is removed when written is null (the file written is not known), nor a device such as
// /dev/null, nor any other entry. The record of the session's files notes the output not whole
// (QUORNoteSessionOutputWritingAt, the file that path leads to told by its handle and times).
// Allocates nothing, so that a file is removed also when no memory is left.
void QUORRemoveCutOutput(const char* path, const struct stat* written);

// Walks the names by which a file at path is reached, as the output opener follows them to make a
// file through a dangling link: path itself, then the target of each link on the way (a relative
// one taken in the folder of its link), up to the first name that is no link, where the file is
// or is made, which end then holds. visit, where not null, is handed each name in turn, the last
// one too, with context. Answers 0 with errno set when the links are more than the system follows
// (ELOOP) or a name is too long for end or the system (ENAMETOOLONG): no file is reached or made
// through path, whatever names were handed on. Allocates nothing but what visit allocates.
int32_t QUORWalkLinks(const char* path, char* end, size_t endSize, void (*visit)(const char* name, void* context),
                      void* context);

#endif
