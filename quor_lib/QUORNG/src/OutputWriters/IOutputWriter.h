#ifndef QUORNG_IOUTPUT_WRITER_H
#define QUORNG_IOUTPUT_WRITER_H

namespace quorng {

// A report writer of the extension layer, driven by the registry OutputWriters at the report
// writers' initialise, step, finish and cleanup.
class IOutputWriter {
public:
    virtual ~IOutputWriter() = default;
    // Opens the writer's files and prepares it for a run.
    virtual void init() = 0;
    // Whether init() made the writer ready.
    virtual bool isInitialised() const = 0;
    // Writes what the current step asks for.
    virtual void timeStep() = 0;
    // End of the run: closes the files.
    virtual void finish() = 0;
    // Releases what the run held, so that a later init() starts afresh.
    virtual void cleanup() = 0;
};

}  // namespace quorng

#endif
