#include "OutputWriters.h"

#include "ModeMSChangesWriter.h"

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
    for (const std::unique_ptr<IOutputWriter>& writer : s_outputWriters) {
        writer->init();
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
    for (IOutputWriter* writer : s_readyWriters) {
        writer->cleanup();
    }
    s_readyWriters.clear();
}

void OutputWriters::reset()
{
    s_readyWriters.clear();
    s_outputWriters.clear();
    s_registered = false;
}

}  // namespace quorng
