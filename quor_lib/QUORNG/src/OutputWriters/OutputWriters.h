#ifndef QUORNG_OUTPUT_WRITERS_H
#define QUORNG_OUTPUT_WRITERS_H

#include <memory>
#include <vector>

#include "IOutputWriter.h"

namespace quorng {

// The process-wide registry of the extension layer's report writers. The engine core's report
// writers reach its four operations through their hooks (quorngOutputWritersInit and its
// siblings), which the command-generation object installs after registering the writers.
//
// The writers are registered once per process. A writer that does not become ready at an init()
// is cleaned up at once and sits out that run (no step, finish or cleanup); it is asked again at
// the next init().
class OutputWriters {
public:
    // Appends the mode and module-state change writer, once per process.
    static void registerWriters();
    // init() on every writer in order; the ready ones take part in the run. When an init throws
    // (the call is aborted), every writer whose init began is cleaned up and the exception goes on.
    static void init();
    static void timeStep();
    static void finish();
    static void cleanup();
    // Deletes every writer and forgets the registration (for tests and a second session).
    static void reset();

    static std::vector<std::unique_ptr<IOutputWriter>> s_outputWriters;

private:
    static std::vector<IOutputWriter*> s_readyWriters;  // of the current run, in registry order
    static bool s_registered;
};

}  // namespace quorng

#endif
