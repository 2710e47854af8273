#include "OutputWriters.h"

#include "ModeMSChangesWriter.h"
#include "QUORReleaseSteps.h"

namespace quorng {

std::vector<std::unique_ptr<IOutputWriter>> OutputWriters::s_outputWriters;
std::vector<IOutputWriter*> OutputWriters::s_readyWriters;
bool OutputWriters::s_registered = false;

void OutputWriters::registerWriters()
{
    if (s_registered) {
        return;
    }
    s_outputWriters.push_back(std::make_unique<ModeMSChangesWriter>());
    s_registered = true;
}

void OutputWriters::init()
{
    s_readyWriters.clear();
    // An init aborted on the way (memory that runs out) leaves no writer holding what it opened:
    // every writer whose init began is cleaned up before the abort goes on, since the cleanup of
    // the aborted run reaches the ready writers only.
    std::size_t begun = 0;
    try {
        s_readyWriters.reserve(s_outputWriters.size());
        for (; begun < s_outputWriters.size(); begun++) {
            s_outputWriters[begun]->init();
        }
    } catch (...) {
        QUORReleaseSteps release;
        for (std::size_t i = 0; i <= begun && i < s_outputWriters.size(); i++) {
            release.run([i] { s_outputWriters[i]->cleanup(); });
        }
        throw;
    }
    for (const std::unique_ptr<IOutputWriter>& writer : s_outputWriters) {
        if (writer->isInitialised()) {
            s_readyWriters.push_back(writer.get());
        } else {
            writer->cleanup();
        }
    }
}

void OutputWriters::timeStep()
{
    for (IOutputWriter* writer : s_readyWriters) {
        writer->timeStep();
    }
}

void OutputWriters::finish()
{
    for (IOutputWriter* writer : s_readyWriters) {
        writer->finish();
    }
}

void OutputWriters::cleanup()
{
    QUORReleaseSteps release;
    for (IOutputWriter* writer : s_readyWriters) {
        release.run([writer] { writer->cleanup(); });
    }
    s_readyWriters.clear();
    release.finish();
}

void OutputWriters::reset()
{
    s_readyWriters.clear();
    s_outputWriters.clear();
    s_registered = false;
}

}  // namespace quorng
