#include "OWEventFileWriter.h"

// Not complete yet: nothing is written.
int OWWriteEVFFile(FILE *, const char *)
{
    return 0;
}
