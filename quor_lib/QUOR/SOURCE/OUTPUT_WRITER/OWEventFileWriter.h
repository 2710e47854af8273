// The report writers' output event file writer.
#ifndef OW_EVENT_FILE_WRITER_H
#define OW_EVENT_FILE_WRITER_H

#include <cstdio>

// Writes the whole output event file to the open stream, which the caller opens and closes.
int OWWriteEVFFile(FILE *stream, const char *fileName);

#endif
