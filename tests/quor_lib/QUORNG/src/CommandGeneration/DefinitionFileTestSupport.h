// Shared set-up of the tests of the observation and activity definition readers: files written
// to the test's folder (or taken from the data folder) are read through the frame's openFile,
// and the definitions they give are looked up in the command-generation object, which is
// deleted after each test with everything it holds.
#ifndef DEFINITION_FILE_TEST_SUPPORT_H
#define DEFINITION_FILE_TEST_SUPPORT_H

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CGDefinitionTestSupport.h"
#include "ExperimentDefinition.h"
#include "GenericDefFile.h"
#include "TestFolder.h"

inline void WriteScratchFile(const std::string& name, const std::string& text)
{
    std::ofstream(testFolder() + "/" + name, std::ios::binary) << text;
}

inline std::string DefinitionDataPath()
{
    return std::string(QUOR_TEST_DATA_DIR) + "/quor_lib/QUORNG/src/CommandGeneration/data";
}

class DefinitionFileTest : public CGTimelineTest {
public:
    // Writes the file into the test's folder, reads it and answers the messages it gave.
    std::vector<std::string> ReadText(const std::string& name, const std::string& text)
    {
        WriteScratchFile(name, text);
        return ReadFrom(testFolder(), name);
    }

protected:
    void TearDown() override
    {
        CGResetDefinitions();
        quorng::GenericDefFile::resetOpenFiles();
        CGTimelineTest::TearDown();
    }

    std::vector<std::string> ReadFrom(const std::string& directory, const std::string& name)
    {
        IRResetErrorBuffer();
        quorng::GenericDefFile* reader = quorng::GenericDefFile::openFile(name, directory);
        EXPECT_NE(reader, nullptr) << name;
        if (reader != nullptr) {
            EXPECT_TRUE(reader->process());
            delete reader;
        }
        return MessageTexts();
    }

    static std::vector<std::string> MessageTexts()
    {
        std::vector<std::string> texts;
        for (const IRMessage& message : IRBufferedMessages()) {
            texts.push_back(message.text);
        }
        return texts;
    }

    static quorng::ObservationDefinition* Observation(const char* experiment, const char* label)
    {
        quorng::ExperimentDefinition* found = quorng::InputReaderExt::Instance()->getExperiment(experiment);
        return found != nullptr ? found->getObservationDefinition(label) : nullptr;
    }

    static quorng::ActivityDefinition* Activity(const char* experiment, const char* label)
    {
        quorng::ExperimentDefinition* found = quorng::InputReaderExt::Instance()->getExperiment(experiment);
        return found != nullptr ? found->getActivityDefinition(label) : nullptr;
    }
};

// A reader of a scratch file that records, while each embedded timeline is handed over, what
// the probe answers (whether the engine core compares the entries with the definition read).
template <class Reader>
class TimelineRecordingReader : public Reader {
public:
    TimelineRecordingReader(const std::string& name, bool (*probe)()) : Reader(name, testFolder()), probe_(probe)
    {
    }
    void saveTimelineEntries() override
    {
        comparing.push_back(probe_());
        Reader::saveTimelineEntries();
    }
    std::vector<bool> comparing;

private:
    bool (*probe_)();
};

// The definition's parameters as name=value texts.
inline std::vector<std::string> DefinitionParameterTexts(const quorng::TimelineEntryDefinition& definition)
{
    std::vector<DRParameterCall_t*> calls;
    for (int i = 0; i < definition.getNrOfParameters(); i++) {
        calls.push_back(definition.getParameter(i));
    }
    return CGCallTexts(calls.data(), static_cast<int>(calls.size()));
}

// An observation file: the kind line, then the lines given.
inline std::string ObservationFile(const std::string& lines)
{
    return "FileType: OBSERVATION\n" + lines;
}

// The observation's snippets in order, each as id|type|value|start reference and offset|end
// reference and offset.
inline std::vector<std::string> SnippetTexts(const quorng::ObservationDefinition* observation)
{
    std::vector<std::string> texts;
    for (const quorng::ObsPTRSnippet& snippet : observation->getObsPTRSnippets()) {
        std::ostringstream text;
        text << snippet.getId() << "|" << snippet.getType() << "|" << snippet.getValue() << "|"
             << snippet.getPtrStartTimeDelta().reference << " " << snippet.getPtrStartTimeDelta().offset << "|"
             << snippet.getPtrEndTimeDelta().reference << " " << snippet.getPtrEndTimeDelta().offset;
        texts.push_back(text.str());
    }
    return texts;
}

#endif
