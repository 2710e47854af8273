// The name of a GSEP attitude file encodes its kind: ABCD_123456_00P0N1H2_123456_00042.xml
// holds the ecliptic flag after P, the north flag after N, the HGA flag after H and the
// version before the extension.
#ifndef IR_GSEP_FILE_NAME_H
#define IR_GSEP_FILE_NAME_H

#include "InputReader.h"

// Checks the name of the GSEP file of level and lists the file in IRGSEPFile. A bad name or a
// file of the same flags and version as a listed one is reported and marks the level in
// error (gsepFileError); the file is then not listed.
void IRRegisterGSEPFile(IRFileLevel_t* level, const char* fileName);

#endif
