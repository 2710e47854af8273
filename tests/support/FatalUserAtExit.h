// An exit handler for the death tests of the one fatal exit path: it writes the fatal user that
// the memory module recorded, "[fatal user N]", to the error stream that the tests match.
#ifndef FATAL_USER_AT_EXIT_H
#define FATAL_USER_AT_EXIT_H

#include <cstdio>

#include "QUORMemoryUtils.h"

inline void WriteFatalUserAtExit()
{
    fprintf(stderr, "[fatal user %d]", QUORMemoryFatalUser);
}

#endif
