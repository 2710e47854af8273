// The C streams by which the library writes its report files and its output event file. Such a
// stream writes its descriptor as a stream of fdopen does, byte for byte, and also keeps the
// reason of the first write that failed: a stream of the C library drops what it could not write
// and keeps only its error flag, so that a file cut short by a full disk would close with no
// reason but EIO. The close answers that reason. The stream belongs to the process that made it:
// in another one (a child of a host's fork, whose exit() writes out every C stream) it writes
// nothing. fileno() tells no descriptor of such a stream (-1): QUORStreamDescriptor does.
#ifndef QUOR_WRITE_STREAM_H
#define QUOR_WRITE_STREAM_H

#include <cstdio>

// Makes a stream ("wb") that writes the descriptor, which the stream owns from then on and closes
// at its close. The close (fclose) fails with the error number of the first write that failed,
// else with that of closing the descriptor. Null with errno ENOMEM, the descriptor left open, when
// memory runs out.
FILE* QUORWriteStreamOpen(int descriptor);

// The descriptor that the stream writes: the one of a stream of QUORWriteStreamOpen, else
// fileno(stream) (-1 when it has none).
int QUORStreamDescriptor(FILE* stream);

#ifdef QUOR_TEST_HOOKS
// Test builds only (QUOR_TEST_HOOKS): called by QUORWriteStreamOpen, when set, with the list of the
// open streams held (its lock taken) once the new stream is in it, so that a test can stop the
// session's thread there.
extern void (*QUORWriteStreamListedHook)(void);
#endif

#endif
