// Writes the resource baseline of the expanded command-generation timeline as resource baseline
// files, one per experiment, named by a file-name template of the configuration.
#ifndef QUORNG_RESOURCE_BASELINE_GENERATOR_H
#define QUORNG_RESOURCE_BASELINE_GENERATOR_H

namespace quorng {

class ResourceBaselineGenerator {
public:
    // 1 when it finished (also with nothing to write), 0 after an error.
    static int writeBaselineFile(char* directory, char* subDirectory, int yyy, int zzz, int aaa, int bbb,
                                 double windowStart, double windowEnd, int m, char V, char P, int q, int tt, char U,
                                 char* experiment, void* files, int* nrOfFiles);
};

}  // namespace quorng

#endif
