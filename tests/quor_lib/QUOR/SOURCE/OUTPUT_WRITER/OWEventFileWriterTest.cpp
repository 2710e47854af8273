/*
 * Checks the text that OWWriteEVFFile produces for a list of event occurrences, in the plain text
 * layout, in the XML layout and when read back as input. The fixture collects occurrences with
 * Add, and Write lends them to the event handler's global output list, writes into a captured
 * stream and hands back the text. Settings such as time type, creation date and file format are
 * global to the writer, so a test sets them before it calls Write. Expected times all derive from
 * the timeline reference date, 1 March 2025 06:30:00.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CapturedStream.h"
#include "OWEventFileWriter.h"
#include "OWTestSupport.h"

namespace {

const char *const kPassDefinition = "10 PASS AOS LOS ACQS LOSS FALSE - 0 FIXED CONTINUOUS INACTIVE\n";

// The output occurrences of a test, owned by the test and lent to the event handler's output
// list while a file is written; events of an engine event type and events without labels use
// records of the test.
class OWEventFileWriterTest : public owtest::OWEventsTest {
protected:
    // The base class and StartEvents come first, because Pass() looks up the state that
    // kPassDefinition declares. The output window is one day from the timeline reference date. The
    // engine state carries experiment and item labels besides its event labels, whereas the
    // request state gets a single inactive label, so its active occurrence has no label at all.
    void SetUp() override
    {
        OWEventsTest::SetUp();
        StartEvents(kPassDefinition, "");
        EHOutputRefDate = IRTimelineRefDate;
        EHOutputStartTime = 0.0;
        EHOutputEndTime = 86400.0;
        engineDef_.eventType = EH_EVENT_QUOR;
        QUORStringCopy(engineDef_.activeLabel, EH_LABEL_LENGTH, "X");
        QUORStringCopy(engineDef_.inactiveLabel, EH_LABEL_LENGTH, "X_END");
        engineState_.eventDef = &engineDef_;
        QUORStringCopy(engineState_.experimentLabel, EH_LABEL_LENGTH, "CAM");
        QUORStringCopy(engineState_.itemLabel, EH_LABEL_LENGTH, "M1");
        QUORStringCopy(requestDef_.porInactiveLabel, EH_LABEL_LENGTH, "ENDP");
        requestState_.eventDef = &requestDef_;
    }

    void TearDown() override
    {
        EHPropDelayDefined = 0;
        EHPropagationDelay = 0.0;
        OWEventsTest::TearDown();
    }

    // Appends an occurrence; time -1 makes an initial value, count 0 means none.
    void Add(EHStateItem_s *state, double time, int active, int count = 0)
    {
        // Value-initialised, so that fields not set below are zero. A time of 0 still counts as
        // timed; only a negative one makes an initial value.
        EHEventItem_t item = {};
        item.stateItem = state;
        item.isTimed = time >= 0.0;
        item.time = time >= 0.0 ? time : 0.0;
        item.state = active;
        item.hasCount = count != 0;
        item.count = count;
        items_.push_back(item);
    }

    // Writes the occurrences through the event handler's output list and answers the file.
    std::string Write(int *answer = nullptr)
    {
        // The pointers go into items_, so the list is built afresh for each call: a later Add may
        // move the elements.
        std::vector<EHEventItem_t *> list;
        for (EHEventItem_t &item : items_) {
            list.push_back(&item);
        }
        // The global list is put back before returning, since it would otherwise point into the
        // local vector after that is gone.
        EHEventItem_t **const savedList = EHOutputEventList;
        const int savedCount = EHNrOfOutputEvents;
        EHOutputEventList = list.data();
        EHNrOfOutputEvents = static_cast<int>(list.size());
        CapturedStream stream;
        const int result = OWWriteEVFFile(stream.file(), "output_events.evf");
        EHOutputEventList = savedList;
        EHNrOfOutputEvents = savedCount;
        if (answer != nullptr) {
            *answer = result;
        }
        return stream.text();
    }

    EHStateItem_s *Pass() { return ehtest::State("PASS"); }

    std::vector<EHEventItem_t> items_;
    EHEventDef_t engineDef_ = {};
    EHStateItem_s engineState_ = {};
    EHEventDef_t requestDef_ = {};
    EHStateItem_s requestState_ = {};
};

TEST_F(OWEventFileWriterTest, TextLayoutWithRelativeAlignedTimes)
{
    EHPropDelayDefined = 1;
    EHPropagationDelay = 0.5;
    Add(Pass(), -1, 0);
    Add(Pass(), 3600, 1, 3);
    // The list is not sorted by kind: this untimed item follows a timed one, and the golden file
    // must still hold it.
    Add(&engineState_, -1, 1);  // an initial value after an occurrence is still written
    Add(&engineState_, 7200, 1, 2);
    Add(&engineState_, 7300, 0);
    Add(&requestState_, 10800, 0);
    Add(&requestState_, 10900, 1);
    OWSetEVFCreationDate(owtest::Date("02-Mar-2025_12:00:00"));
    int answer = -1;
    const std::string text = Write(&answer);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(text, owtest::Golden("output_events_relative.evf"));
    EXPECT_EQ(Write(), text);  // the fixed date makes writes identical
    // Without the fixed date the generation time comes from the clock again, which the test
    // support holds at kGenerationTime.
    OWResetEVFCreationDate();
    EXPECT_NE(Write().find("# Generation Time: " + std::string(owtest::kGenerationTime) + " (UTC)\n"),
              std::string::npos);
}

// The window and the event are written as full dates, so no reference date is needed: 3600 s after
// 06:30 gives 07:30 for the AOS line. As no untimed item was added, the block of initial values is
// left out with its heading.
TEST_F(OWEventFileWriterTest, AbsoluteTimesWriteNoReferenceDate)
{
    OWSetEVFTimeType(QUOR_ABSOLUTE_TIME);
    OWSetEVFNewLineDOS(1);
    Add(Pass(), 3600, 1);
    const std::string text = Write();
    EXPECT_EQ(text.find("Ref_date"), std::string::npos);
    EXPECT_EQ(text.find("Propagation_delay"), std::string::npos);
    EXPECT_EQ(text.find("# Initial Event Values"), std::string::npos);
    EXPECT_NE(text.find("\r\n# Time Window\r\n# (mandatory at top level)\r\nStart_time: 1-March-2025_06:30:00\r\n"
                        "End_time: 2-March-2025_06:30:00\r\n\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\r\n# Event List Start\r\n# (1 event list items)\r\n\r\n01-Mar-2025_07:30:00   AOS\r\n"),
              std::string::npos)
        << text;
}

int gXMLCalls = 0;
OWEVFSettings_t gXMLSettings = {};

// Stands in for the registered XML writer. It copies the settings for the test to inspect, and
// answers 42, a value that can only come from here, to show that OWWriteEVFFile passes the
// writer's answer on.
int WriteXML(const OWEVFSettings_t *settings, FILE *stream, const char *fileName, double generationTime)
{
    gXMLCalls++;
    gXMLSettings = *settings;
    EXPECT_DOUBLE_EQ(generationTime, settings->generationTime);
    fprintf(stream, "<events file=\"%s\"/>", fileName);
    return 42;
}

TEST_F(OWEventFileWriterTest, XMLLayoutGoesThroughTheRegisteredWriter)
{
    OWSetEVFFileFormat(1);
    Add(Pass(), 3600, 1);
    int answer = -1;
    // With the XML format chosen but no writer registered, nothing is written and the answer is
    // still 0. The call count of 1 further down confirms that only the second Write reached
    // WriteXML.
    EXPECT_EQ(Write(&answer), "");
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(OWEVFXMLWriterRegistered(), 0);
    OWRegisterEVFXMLWriter(WriteXML);
    OWSetEVFTimeFormat(QUOR_POR_FORMAT);
    OWSetEVFCreationDate(1000.0);
    EXPECT_EQ(Write(&answer), "<events file=\"output_events.evf\"/>");
    EXPECT_EQ(answer, 42);
    EXPECT_EQ(gXMLCalls, 1);
    EXPECT_EQ(gXMLSettings.timeFormat, QUOR_POR_FORMAT);
    EXPECT_EQ(gXMLSettings.alignDate, 1);
    EXPECT_EQ(gXMLSettings.newLineDOS, 0);
    EXPECT_DOUBLE_EQ(gXMLSettings.generationTime, 1000.0);
    OWDeregisterEVFXMLWriter();
    EXPECT_EQ(OWEVFXMLWriterRegistered(), 0);
}

TEST_F(OWEventFileWriterTest, WrittenFileReadsBackAsAnInputEventFile)
{
    Add(Pass(), -1, 0);
    Add(Pass(), 3600, 1, 1);
    Add(Pass(), 7200, 0, 1);
    // The file is written before the cleanup, because the items point to a state of the event
    // handler that is about to be cleaned up.
    owtest::WriteFile(testFolder() + "/written.evf", Write());
    EventHandlerCleanup();
    EHSetDefDirectory(testFolder().c_str());
    EHSetDefFile("events.ow.def");
    EventHandlerSetBaseDir(testFolder().c_str());
    EventHandlerSetInFileName("written.evf");
    EHFixedEventSource = 1;
    EHCurrentDateTime = IRTimelineRefDate;
    EventHandlerInitialise();
    ASSERT_EQ(EHExecutionState, EH_STATE_INITIALISED) << messages_.text();
    // The reference date was written as the start of its day: the times carry the time of day.
    EXPECT_DOUBLE_EQ(EHEventRefDate, owtest::Date("01-Mar-2025_00:00:00"));
    // Times now count from midnight: 06:30 is 23400 s, so 3600 becomes 27000 and 7200 becomes
    // 30600.
    EXPECT_EQ(ehtest::InputEvents(), (ehtest::Lines{"init PASS 0", "27000 PASS 1 1", "30600 PASS 0 1"}));
}

}  // namespace
