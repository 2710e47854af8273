/*
 * Checks how lines of a flight-dynamics event file become input occurrences, and which message
 * each kind of faulty line gives. FDLine lays the fields out in their fixed columns, and ReadFD
 * passes the text to the reader under the name that AtFD expects in the traces. The results are
 * then read from the globals: the occurrences, the buffered messages and the event window. The
 * last test calls the column extraction on its own.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "EHEventDefs.h"
#include "EHFDEventReader.h"
#include "EHReaderTestSupport.h"

namespace {

using ehtest::Lines;

// A line in the columns of a flight-dynamics event file.
std::string FDLine(const std::string &code, const std::string &count, const std::string &time,
                   const std::string &duration = "", const std::string &description = "")
{
    // Counted from 0, the code is in columns 0 to 3, the count in 6 to 15, the P in 18, the time
    // in 21 to 40, the duration in 43 to 50, and the description starts at 53. A change of width
    // here moves every field behind it away from where the reader looks.
    char line[200];
    snprintf(line, sizeof(line), "%-4s  %10s  P  %-20s  %8s  %s", code.c_str(), count.c_str(), time.c_str(),
             duration.c_str(), description.c_str());
    std::string text = line;
    // Trailing blanks are cut, so a line without duration and description ends right after its
    // time. The reader then has to cope with columns that lie beyond the end of the line.
    return text.erase(text.find_last_not_of(' ') + 1) + "\n";
}

// The trace of a line of the flight-dynamics event file that the tests read.
std::string AtFD(int line) { return ehtest::At(line, "EVTF_test"); }

class EHFDEventReaderTest : public ehtest::EHReaderTest {
protected:
    void SetUp() override
    {
        EHReaderTest::SetUp();
        // Orbit numbers are taken from the descriptions, ten columns in.
        EHEventDef_t *pericentre = EHGetEventDefByLabel("PERICENTRE");
        // In "ORBIT NR  0042 ABC" the number begins ten characters in, so the occurrence gets
        // count 42 and the count column is not used.
        pericentre->countFromDescription = 1;
        pericentre->descriptionOffset = 10;
    }

    static void ReadFD(const std::string &text)
    {
        ReadText(text, "EVTF_test");
    }
};

TEST_F(EHFDEventReaderTest, LinesGiveTheWindowAndTheOccurrences)
{
    // Lines that begin with C are comments, even when the first four characters could pass for an
    // event code. The revision line among them still supplies the version of the file.
    ReadFD("C $Log: EVTF_test,v $\n"
           "C Revision 7\n"
           "C\n"
           "cccc comment led by four letters C\n" +
           FDLine("UMBS", "1", "2020-122T06:00:00Z", "", "1234AB_1") +
           FDLine("PERI", "3", "2020-122T06:30:00Z", "", "ORBIT NR  0042 ABC") +
           FDLine("CRUI", "1", "2020-122T07:00:00Z") +
           FDLine("UMBE", "1", "2020-122T07:00:00Z", "", "1234AB 7") +
           FDLine("MANS", "2", "2020-122T08:00:00Z", "600", "burn"));
    EXPECT_EQ(ehtest::BufferedMessages(), Lines{});
    // Times count from the first event line at 06:00, so 06:30 is 1800. PERI carries 3 in its
    // count column but gets 42 from its description. The letters behind the four digits choose the
    // sub-event, so "1234AB_1" and "1234AB 7" both mean ECLIPSE_AB. MANS gives a start and, 600 s
    // later, an end.
    EXPECT_EQ(ehtest::InputEvents(), (Lines{"0 ECLIPSE_AB 1 1", "1800 PERICENTRE 1 42", "3600 CRUISE 1 1",
                                            "3600 ECLIPSE_AB 0 1", "7200 MANOEUVRE 1 2", "7800 MANOEUVRE 0 2"}));
    // The first line gives the reference date and the start, the latest end the end.
    double refDate = 0.0;
    QUORCheckIfPORDate("2020-122T06:00:00Z", &refDate);
    EXPECT_DOUBLE_EQ(EHEventRefDate, refDate);
    EXPECT_DOUBLE_EQ(EHEventStartTime, 0.0);
    // The last line is at 7200, but the end that follows from its duration is at 7800 and sets the
    // window.
    EXPECT_DOUBLE_EQ(EHEventEndTime, 7800.0);
    EXPECT_STREQ(EHGetLoadedFile(0)->version, "7");
}

TEST_F(EHFDEventReaderTest, FaultyLinesAreDroppedWithTheirMessages)
{
    const std::string first = FDLine("ACQS", "1", "2020-122T06:00:00Z");
    struct Case {
        std::string line;
        Lines messages;
        int occurrences = 1;
    };
    const std::vector<Case> cases = {
        {"ACQS\t         1  P  2020-122T07:00:00Z\n", {"Error: Tab character(s) found in input line" + AtFD(2)}},
        {FDLine("", "1", "2020-122T07:00:00Z"), {"Error: No event state label defined" + AtFD(2)}},
        {FDLine("A/B", "1", "2020-122T07:00:00Z"), {"Error: Invalid event identifier A/B" + AtFD(2)}},
        {FDLine("XXXX", "1", "2020-122T07:00:00Z"), {"Error: Unknown event state XXXX" + AtFD(2)}},
        {FDLine("UMBS", "1", "2020-122T07:00:00Z", "", "1234CD"),
         {"Error: Unknown sub-event key CD for event UMBS" + AtFD(2)}},
        // Without a description, a POR label of a parent and its sub-events selects none.
        {FDLine("UMBS", "1", "2020-122T07:00:00Z"), {"Error: Unknown event state UMBS" + AtFD(2)}},
        // Engine labels are not read from these files.
        {FDLine("AOS", "1", "2020-122T07:00:00Z"), {"Error: Unknown event state AOS" + AtFD(2)}},
        {FDLine("MANE", "1", "2020-122T07:00:00Z", "600"),
         {"Error: Invalid inactive state MANE for COMBINED event" + AtFD(2)}},
        {FDLine("ACQS", "", "2020-122T07:00:00Z"), {"Error: Event count not defined" + AtFD(2)}},
        {FDLine("ACQS", "x", "2020-122T07:00:00Z"), {"Error: Event count x not an integer" + AtFD(2)}},
        {FDLine("ACQS", "0", "2020-122T07:00:00Z"), {"Error: Event count 0 out of range" + AtFD(2)}},
        {FDLine("ACQS", "9999999999", "2020-122T07:00:00Z"),
         {"Error: Event count 9999999999 not an integer" + AtFD(2)}},
        {FDLine("PERI", "1", "2020-122T07:00:00Z", "", "ORBIT NR  ABC"),
         {"Error: Event count not defined" + AtFD(2), "Info: When extracting orbit number from EVTDES"}},
        {FDLine("PERI", "1", "2020-122T07:00:00Z", "", "ORBIT NR  0000"),
         {"Error: Event count 0000 out of range" + AtFD(2), "Info: When extracting orbit number from EVTDES"}},
        {FDLine("ACQS", "1", ""), {"Error: No event time defined" + AtFD(2)}},
        {FDLine("ACQS", "1", "tomorrow"), {"Error: Invalid event time tomorrow" + AtFD(2)}},
        {FDLine("ACQS", "1", "1-May-2020_07:00:00"),
         {"Error: Invalid event time 1-May-2020_07:00:00" + AtFD(2), "Info: ITL time format not allowed here"}},
        {FDLine("ACQS", "1", "001.00:00:00"),
         {"Error: Invalid event time 001.00:00:00" + AtFD(2), "Info: Event time should be an absolute time"}},
        {FDLine("ACQS", "1", "2020-122T05:00:00Z"),
         {"Error: Time value 2020-122T05:00:00Z before start time 1-May-2020_06:00:00" + AtFD(2)}},
        {FDLine("LOSS", "1", "2020-122T07:00:00Z") + FDLine("ACQS", "2", "2020-122T06:30:00Z"),
         {"Error: Time value 2020-122T06:30:00Z before previous time 20-122T07:00:00Z" + AtFD(3)},
         2},
        // The start of a COMBINED event stays when its duration is refused.
        {FDLine("MANS", "1", "2020-122T07:00:00Z"), {"Error: Event duration not defined" + AtFD(2)}, 2},
        {FDLine("MANS", "1", "2020-122T07:00:00Z", "ten"), {"Error: Event duration ten not an integer" + AtFD(2)}, 2},
        {FDLine("MANS", "1", "2020-122T07:00:00Z", "-5"), {"Error: Event duration -5 out of range" + AtFD(2)}, 2},
        {FDLine("MANS", "1", "2020-122T07:00:00Z", "0"), {"Error: Event duration not allowed to be 0" + AtFD(2)}, 2},
    };
    for (const Case &c : cases) {
        // Each read starts from nothing, so the number of occurrences does not add up over the
        // cases.
        ReadFD(first + c.line);
        EXPECT_EQ(ehtest::BufferedMessages(), c.messages) << c.line;
        EXPECT_EQ(EHNrOfInputEvents, c.occurrences) << c.line;
    }
}

TEST_F(EHFDEventReaderTest, EventsOfATypeReadFromElsewhereAreSkipped)
{
    // With this source setting the ACQS line is passed over without a message. It does not set the
    // reference date either: ECLIPSE_AB at 07:00 comes out at 0, not at 3600.
    EHFixedEventSource = 2;
    ReadFD(FDLine("ACQS", "1", "2020-122T06:00:00Z") + FDLine("UMBS", "1", "2020-122T07:00:00Z", "", "1234AB"));
    EXPECT_EQ(ehtest::InputEvents(), Lines{"0 ECLIPSE_AB 1 1"});
    EXPECT_EQ(ehtest::BufferedMessages(), Lines{});
}

TEST_F(EHFDEventReaderTest, FieldsAreCutAtTheEndOfTheLine)
{
    char field[8];
    // The two numbers are the first and last column, both included. The line ends at column 9, so
    // the field is cut there and its leading blanks are removed.
    EHExtractField("ABCD    12", 6, 15, field, sizeof(field));
    EXPECT_STREQ(field, "12");
    // The field begins beyond the end of this line, which gives an empty text rather than
    // characters from behind it.
    EHExtractField("ABCD", 6, 15, field, sizeof(field));
    EXPECT_STREQ(field, "");
    // Blanks are removed at both ends only; the one between the letters stays.
    EHExtractField("  A B  ", 0, 6, field, sizeof(field));
    EXPECT_STREQ(field, "A B");
}

}  // namespace
