// The definition file readers of command generation: "fuzz.def" written to a scratch folder,
// opened by GenericDefFile::openFile (the reader its "FileType:" line chooses) and processed
// with the files it includes; then read once more by a reader that also binds the block
// keywords (embedded timelines, parameter lists and a resource profile), so that the block
// readers see every input too. Plug-in libraries are never loaded: the command-generation
// object has plug-ins disabled. The description of the engine-core set-up gives the experiment
// of embedded timeline lines; its units table gives the profile units.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "GenericDefFile.h"
#include "IRDataHandler.h"
#include "IRErrorHandler.h"
#include "IRFileLevel.h"
#include "IRRecordMemory.h"
#include "IRSyntaxAnalyser.h"
#include "InputReaderExt.h"

namespace {

const char *const kConfiguration = "Mission: Fuzz FZZ\n";
const char *const kFileName = "fuzz.def";

const std::string &definitionFolder()
{
    static const std::string folder = quorfuzz::scratchFolder() + "/definitions";
    return folder;
}

// A reader with the block keywords bound; it takes over the entries of its embedded timelines
// and frees them (the reader frees the parameter calls it read itself).
class BlockKeywordReader : public quorng::GenericDefFile {
public:
    BlockKeywordReader() : GenericDefFile(kFileName, definitionFolder())
    {
        addKeyword<GenericDefFile, &GenericDefFile::processTimelineStartKeyword>("TimelineStart:", this);
        addKeyword<GenericDefFile, &GenericDefFile::processTimelineEndKeyword>("TimelineEnd:", this);
        addKeyword<GenericDefFile, &GenericDefFile::processParametersKeyword>("Parameters:", this);
        addKeyword<BlockKeywordReader, &BlockKeywordReader::readProfile>("PowerProfile:", this);
        profileUnit = "Watts";
    }

    ~BlockKeywordReader() override
    {
        for (IRTimelineEntry_t *entry : entries) {
            IRFreeTimelineEntry(entry);
        }
    }

    void saveTimelineEntries() override
    {
        for (int32_t i = 0; i < IRNrOfTimelineEntries; i++) {
            entries.push_back(IRTimelineEntry[i]);
        }
        IRFreeSafeMemory(&IRTimelineEntry);
        GenericDefFile::saveTimelineEntries();
    }

    void readProfile()
    {
        averageAllowed = true;
        flowAllowed = true;
        processProfile();
    }

private:
    std::vector<IRTimelineEntry_t *> entries;
};

// Returns the readers' modules to their state at load: no open definition files, no definitions
// kept by the command-generation object, no timeline entries or file levels, no messages.
void resetReading()
{
    quorng::GenericDefFile::resetOpenFiles();
    quorng::InputReaderExt::Instance()->reset();
    while (IRNrOfFileLevels > 0) {
        IRResetFileLevel(1);
    }
    quorfuzz::resetInputReader();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    quorfuzz::loadEngineSetup(kConfiguration);
    IRSetErrorFile(quorfuzz::discardStream());
    quorng::InputReaderExt::Instance()->setEnablePlugins(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string path = quorfuzz::writeScratchFile(std::string("definitions/") + kFileName, data, size);
    quorfuzz::runInput([] {
        std::unique_ptr<quorng::GenericDefFile> reader(quorng::GenericDefFile::openFile(kFileName, definitionFolder()));
        if (reader != nullptr) {
            reader->process();
        }
    });
    resetReading();
    quorfuzz::runInput([] {
        BlockKeywordReader reader;
        reader.process();
    });
    std::remove(path.c_str());
    resetReading();
    return 0;
}
