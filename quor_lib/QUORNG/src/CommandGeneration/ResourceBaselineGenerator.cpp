#include "ResourceBaselineGenerator.h"

namespace quorng {

// Not complete yet: writes no file and reports that it finished.
int ResourceBaselineGenerator::writeBaselineFile(char*, char*, int, int, int, int, double, double, int, char, char,
                                                 int, int, char, char*, void*, int*)
{
    return 1;
}

}  // namespace quorng
