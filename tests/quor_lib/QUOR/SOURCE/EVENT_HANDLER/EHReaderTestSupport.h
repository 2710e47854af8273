// Fixture of the input event file tests: the definitions of events.reader.def with every event
// type read from the input event file, the units table of the tests, and the reading of a file
// as the top-level input event file (the read contexts and the loaded files reset first, the
// input event list completed after).
#ifndef EH_READER_TEST_SUPPORT_H
#define EH_READER_TEST_SUPPORT_H

#include <string>

#include "EHFileReader.h"
#include "EHTestSupport.h"
#include "QUORUnitUtils.h"

namespace ehtest {

// The trace that the readers add to a message about a line of a file.
inline std::string At(int line, const char *file = "t.evf")
{
    return std::string(" @ In file ") + file + " at line " + std::to_string(line);
}

class EHReaderTest : public EHTest {
protected:
    void SetUp() override
    {
        EHTest::SetUp();
        QUORUnitsSetBaseDir(DataDir().c_str());
        QUORUnitUtilsInitialise();
        EHSetDefDirectory(DataDir().c_str());
        EHSetDefFile("events.reader.def");
        EventHandlerInitDefinitions();
        EHFixedEventSource = EHGlobalEventSource = EHPTBEventSource = EHQUOREventSource = 1;
    }

    void TearDown() override
    {
        usingQUORNG = 0;
        quorngParseXmlEvents = nullptr;
        QUORUnitUtilsCleanup();
        EHTest::TearDown();
    }

    // Reads a file of the directory as the top-level input event file.
    static void Read(const std::string &name, const std::string &directory = DataDir())
    {
        EHResetErrorBuffer();
        EHResetLoadedFiles();
        EHReleaseInputEvents();
        EventHandlerResetStates();
        EHSetInBaseDirectory(directory.c_str());
        EHInitialiseSyntaxData();
        EHFileReaderProcessFile(name.c_str(), 0.0);
        EHCompleteSyntaxData();
    }

    // Writes the text to the test's folder and reads it.
    static void ReadText(const std::string &text, const std::string &name = "t.evf")
    {
        WriteFile(testFolder() + "/" + name, text);
        Read(name, testFolder());
    }
};

}  // namespace ehtest

#endif
