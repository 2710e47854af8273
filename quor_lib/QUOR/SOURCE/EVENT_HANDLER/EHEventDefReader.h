// The reader of the event definition file: one event per line (12, 13, 14 or 15 + 4 n fields),
// "#" comments, and include lines that read another definition file at once. Every problem is
// a direct Error followed by the file and line, and stops the reading of that file.
#ifndef EH_EVENT_DEF_READER_H
#define EH_EVENT_DEF_READER_H

// Reads a definition file of the directory list (and the files it includes, from the same
// directories), appending each correct definition to the definition table.
void EHLoadEventDefs(const char *directory, const char *fileName);

#endif
