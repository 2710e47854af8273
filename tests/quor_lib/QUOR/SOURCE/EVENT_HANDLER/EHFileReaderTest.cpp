/*
 * Checks the reading of event files from the text to the stored occurrences, together with the
 * messages, the time window, the nesting of include files and the handover of XML files. Read
 * takes a file from a folder and ReadText takes text that shows up in traces as t.evf; afterwards
 * the tests inspect the global occurrences, messages, window and loaded files. Included files are
 * written to the test folder first, since the reader opens them by name. Most faulty input is
 * given as tables of a text and the exact messages it must cause. The last test goes through the
 * public initialisation instead and looks at the printed output.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EHFileLevel.h"
#include "EHReaderTestSupport.h"

namespace {

using ehtest::At;
using ehtest::Lines;

const char *const kHeader = "Ref_date: 1-May-2020_00:00:00\nStart_time: 0_00:00:00\nEnd_time: 1_00:00:00\n";

// Gives the time value of a date text for comparison with the globals. The result of the check is
// not looked at, so the text has to be a valid date.
double Date(const char *text)
{
    double value = 0.0;
    QUORTimeType_t type;
    QUORTimeFormat_t format;
    QUORCheckIfDateTime(text, &type, &format, &value);
    return value;
}

class EHFileReaderTest : public ehtest::EHReaderTest {};

TEST_F(EHFileReaderTest, EngineFileWithIncludesShiftedByTimeAndByAnEvent)
{
    Read("main.evf");
    // The list is in time order although the occurrences come from several files. Initial states
    // stand in front and have no time.
    EXPECT_EQ(ehtest::InputEvents(),
              (Lines{"init SLEW 1", "init OBS 0 2000", "0 SLEW 1", "600 PASS 1 1", "1200 PASS 0 1",
                     "1800 OBS 1 1001", "2400 SLEW 0", "3900 PERICENTRE 1", "21600 PASS 1 2", "21660 SLEW 1",
                     "25200 PASS 0 2", "28800 MANOEUVRE 1 1", "29400 MANOEUVRE 0 1", "32400 CRUISE 1 1",
                     "43200 PASS 0 3"}));
    EXPECT_EQ(ehtest::BufferedMessages(),
              (Lines{"Error: Unknown event state NOPE" + At(3, "shifted.evf"),
                     "Error: Include file event AOS parameters not allowed" + At(25, "main.evf"),
                     "Info: QUOR events can not be used on include files"}));
    // The faulty line is in the included file, so besides its own place the message keeps the line
    // of main.evf that included it.
    EXPECT_STREQ(EHErrorMessage[0].hierarchyTrace, "Called from line 21 of file main.evf");
    EXPECT_DOUBLE_EQ(EHEventRefDate, Date("1-May-2020_00:00:00"));
    EXPECT_DOUBLE_EQ(EHEventStartTime, 0.0);
    EXPECT_DOUBLE_EQ(EHEventEndTime, 86400.0);
    EXPECT_EQ(EHPropDelayDefined, 1);
    EXPECT_DOUBLE_EQ(EHPropagationDelay, 120.0);
    // The state records index their timed occurrences only, multi-events per sub-state.
    const EHStateItem_s *slew = ehtest::State("SLEW");
    // The three indices are the places of the SLEW occurrences at 0, 2400 and 21660 in the list
    // above. Its initial state at place 0 is not among them.
    EXPECT_EQ(std::vector<int>(slew->eventIndices, slew->eventIndices + slew->nrOfEventIndices),
              (std::vector<int>{2, 6, 9}));
    // Count 1001 belongs to sub-event 1, which is kept at index 0. The initial OBS state with 2000
    // adds nothing to it.
    EXPECT_EQ(ehtest::State("OBS")->subStates[0].nrOfEventIndices, 1);

    Lines loaded;
    // Files are listed in the order in which they were opened, and a file that is included twice
    // appears twice. A dash stands for a file in which no version was found.
    for (int i = 0; i < EHGetNrOfLoadedFiles(); i++) {
        const QUORLoadedFile_t *file = EHGetLoadedFile(i);
        loaded.push_back(std::string(file->fileName) + " " + std::to_string(file->includeLevel) + " " +
                         (file->versionFound ? file->version : "-"));
    }
    EXPECT_EQ(loaded, (Lines{"main.evf 1 1.4", "shifted.evf 2 -", "EVTF_passes 2 2.1", "after_aos.evf 2 -",
                             "after_aos.evf 2 -"}));
    // Five files have the indices 0 to 4, so 5 is the first index out of range; it gives null, as
    // a negative index does.
    EXPECT_EQ(EHGetLoadedFile(5), nullptr);
    EXPECT_EQ(EHGetLoadedFile(-1), nullptr);
    EHResetLoadedFiles();
    EXPECT_EQ(EHGetNrOfLoadedFiles(), 0);
}

TEST_F(EHFileReaderTest, FaultyLinesAreDroppedWithTheirMessages)
{
    // Too long for a label, but short enough to be kept whole as a string, so the same text serves
    // for both messages.
    const std::string forty(40, 'A');
    // A string keeps its first 99 characters. Since all letters are equal, the 99 that are kept
    // can be written as substr(21): 120 - 21 = 99.
    const std::string long120(120, 's');
    // This hint follows errors in the form of an event line, but not errors about an unknown state
    // or a bad parameter value.
    const Lines event = {"Info: An event line must consist of: time | event state"};
    struct Case {
        std::string line;
        Lines messages;
        // Zero fits the lines that are refused. The cases with 1 contain an accepted event, or an
        // initial state that is kept in spite of its warning.
        int occurrences = 0;  // made by the accepted lines
    };
    const std::vector<Case> cases = {
        // Tokens.
        {"0_00:10:00 AOS, LOS", {"Error: Invalid character (,) found" + At(4)}},
        {"0_00:10:00 " + forty, {"Error: Too many characters in label " + forty.substr(1) + "..." + At(4)}},
        {"0_00:10:00 AOS [ ( ]", {"Error: ( character not allowed inside [ ]" + At(4)}},
        {"0_00:10:00 AOS (COUNT = 1 (", {"Error: ( character not allowed inside ( )" + At(4)}},
        {"0_00:10:00 AOS [RAW [", {"Error: [ character not allowed inside [ ]" + At(4)}},
        {"0_00:10:00 AOS )", {"Error: Inconsistent use of ) character" + At(4)}},
        {"0_00:10:00 AOS ]", {"Error: Inconsistent use of ] character" + At(4)}},
        {"0_00:10:00 \"AOS", {"Error: String not terminated" + At(4)}},
        {"0_00:10:00 AOS [RAW", {"Error: Missing ] character" + At(4)}},
        {"0_00:10:00 AOS (COUNT = 1", {"Error: Missing ) character" + At(4)}},
        // Items.
        {"Init_value: = AOS", {"Error: Item expects label or string, found =" + At(4)}},
        {"0_00:10:00 \"AOS\" = 1", {"Error: ( or = not allowed on string item AOS" + At(4)}},
        {"0_00:10:00 AOS =", {"Error: No value specified for item AOS" + At(4)}},
        {"0_00:10:00 AOS = [m]", {"Error: Value expects label or string, found [" + At(4)}},
        {"0_00:10:00 AOS (\"COUNT\")", {"Error: Parameter expects label, found COUNT" + At(4)}},
        {"0_00:10:00 AOS [RAW ENG]", {"Error: Multiple RAW|ENG qualifiers found for AOS" + At(4)}},
        {"0_00:10:00 AOS [FIXED FIXED]", {"Error: Multiple FIXED qualifiers found for AOS" + At(4)}},
        {"0_00:10:00 AOS [s m]", {"Error: Multiple units found for value of AOS" + At(4)}},
        {"0_00:10:00 AOS (COUNT = \"" + forty + "\")", {"Error: Invalid value string " + forty + At(4)}},
        {"0_00:10:00 AOS (COUNT = \"2\")", {"Error: Invalid (non-label) value 2" + At(4), event[0]}},
        // Keywords.
        {"Colour: red", {"Error: Unknown keyword Colour found" + At(4)}},
        {"Col-our: red", {"Error: Invalid keyword label Col-our" + At(4)}},
        {"Init_value: AOS LOS",
         {"Error: Too many items found" + At(4), "Info: Keyword Init_value expects a single event state"}},
        {"Include_file: AOS",
         {"Error: Invalid (non-string) item AOS" + At(4),
          "Info: Keyword Include_file expects the following data items:",
          "Info: string | [event state] | [integer] | [delta time]"}},
        {"Include: \"none.evf\" AOS 1 00:01:00 00:02:00",
         {"Error: Too many datasets found" + At(4), "Info: Keyword Include expects the following data items:",
          "Info: string | [event state] | [integer] | [delta time]"}},
        {"Propagation_delay: soon",
         {"Error: Invalid real value soon" + At(4), "Info: Keyword Propagation_delay expects a single real value"}},
        {"Propagation_delay: 5 [Watts]",
         {"Error: Unknown or incompatible unit Watts" + At(4), "Info: In propagation delay value"}},
        {"Propagation_delay: -5",
         {"Error: Invalid propagation delay value" + At(4), "Info: Propagation delay must be a positive value"}},
        {"Propagation_delay: 1\nPropagation_delay: 2",
         {"Error: Propagation delay already found in event file" + At(5)}},
        {"Propagation_delay:", {}},
        {"0_00:10:00 AOS\nStart_time: 0_00:00:00",
         {"Error: Keyword Start_time only allowed in event file header" + At(5)},
         1},
        // Event lines.
        {"AOS", {"Error: Invalid time value AOS" + At(4), event[0]}},
        {"0_00:10:00", {"Error: Not enough data items in event line" + At(4), event[0]}},
        {"0_00:10:00 \"AOS\"", {"Error: Invalid (non-label) item AOS" + At(4), event[0]}},
        {"0_00:10:00 AOS LOS", {"Error: Too many data items in event line" + At(4), event[0]}},
        {"0_00:10:00 NOPE", {"Error: Unknown event state NOPE" + At(4)}},
        {"0_00:10:00 ECL_ON",
         {"Error: Event ECL_ON not allowed as input event" + At(4), "Info: Its sub-events must be used here instead"}},
        {"0_00:10:00 AOS (EXP = X)",
         {"Error: No item defined for event AOS" + At(4), "Info: Item must be defined if experiment defined"}},
        {"0_00:10:00 AOS (ITEM = Y)",
         {"Error: No experiment defined for event AOS" + At(4), "Info: Experiment must be defined if item defined"}},
        {"0_00:10:00 AB_ON (EXP = X ITEM = Y)", {"Error: Item not allowed for global event AB_ON" + At(4)}},
        {"0_00:10:00 SLEW_ON (EXP = X ITEM = Y)", {"Error: Item not allowed for PTB event SLEW_ON" + At(4)}},
        {"0_00:10:00 FOV_ON",
         {"Error: No item defined for QUOR event FOV_ON" + At(4), "Info: QUOR events need EXP and ITEM parameters"}},
        {"0_00:10:00 AOS (EXP = A/B ITEM = C)",
         {"Error: Experiment A/B not an identifier" + At(4), "Info: In parameter EXP of event AOS"}},
        {"0_00:10:00 AOS (COUNT = 0)",
         {"Error: Parameter COUNT 0 out of range" + At(4), "Info: In parameter COUNT of event AOS"}},
        {"0_00:10:00 AOS (COUNT = two)",
         {"Error: Parameter COUNT two not an integer" + At(4), "Info: In parameter COUNT of event AOS"}},
        {"0_00:10:00 AOS (COUNT = 1 COUNT = 2)", {"Error: Parameter COUNT multiple defined for event AOS" + At(4)}},
        {"0_00:10:00 AOS (COLOUR = red)", {"Error: Unknown parameter COLOUR for event AOS" + At(4)}},
        {"0_00:10:00 AOS (COUNT)", {"Error: No value defined for item COUNT" + At(4), event[0]}},
        {"0_00:10:00 OBS_ON", {"Error: No event count defined for multi-event OBS_ON" + At(4)}},
        {"0_00:10:00 OBS_ON (COUNT = 500)",
         {"Error: Invalid event count 500 for multi-event OBS_ON" + At(4),
          "Info: Event ID in count number shall be at least 1"}},
        {"0_00:10:00 OBS_ON (COUNT = 4000)",
         {"Error: Invalid event count 4000 for multi-event OBS_ON" + At(4),
          "Info: Event ID in count number has maximum 3"}},
        {"Init_value: AOS (COUNT = 1)", {"Warning: Event count ignored on initial event AOS" + At(4)}, 1},
        {"Init_value: OBS_ON (COUNT = 1500)", {"Warning: Event count ignored on initial event OBS_ON" + At(4)}, 1},
        // Include lines; the file is read even when its event is refused.
        {"Include_file: \"none.evf\" 2 00:01:00",
         {"Error: No event state found for event count 2" + At(4), "Info: Event state is mandatory when count defined",
          "Error: Can not open input event file none.evf" + At(4)}},
        {"Include_file: \"none.evf\" AOS",
         {"Error: No event count found for event state AOS" + At(4), "Info: Event count is mandatory when state defined",
          "Error: Can not open input event file none.evf" + At(4)}},
        {"Include_file: \"none.evf\" AOS -1",
         {"Error: Include file event invalid count number -1" + At(4), "Info: Event count shall not be negative or zero",
          "Error: Can not open input event file none.evf" + At(4)}},
        {"Include_file: \"none.evf\" LOS 9",
         {"Error: Include file event LOS could not be resolved" + At(4), "Info: No input event with count 9 was found",
          "Info: Input event should be found at this point", "Error: Can not open input event file none.evf" + At(4)}},
        {"Include_file: \"none.evf\" FOV_ON 1",
         {"Error: Invalid event state label FOV_ON" + At(4), "Error: Can not open input event file none.evf" + At(4)}},
        {"Include_file: \"none\"",
         {"Warning: No file type found for event file none" + At(4), "Info: Assuming default file type QUOR EVF",
          "Error: Can not open input event file none" + At(4)}},
        {"Include_file: \"events.xml\"",
         {"Error: Illegal XML include file events.xml. You are not using QUORNG..." + At(4)}},
        // A string keeps 99 characters.
        {"Include_file: \"" + long120 + "\"",
         {"Warning: String too long, characters ignored" + At(4),
          "Warning: No file type found for event file " + long120.substr(21) + At(4),
          "Info: Assuming default file type QUOR EVF",
          "Error: Can not open input event file " + long120.substr(21) + At(4)}},
    };
    for (const Case &c : cases) {
        // Every case gets the full header, so no messages about a missing start or end time mix
        // with the ones expected.
        ReadText(kHeader + c.line + "\n");
        EXPECT_EQ(ehtest::BufferedMessages(), c.messages) << c.line;
        EXPECT_EQ(EHNrOfInputEvents, c.occurrences) << c.line;
    }
}

TEST_F(EHFileReaderTest, HeaderKeywordsSetTheWindowOfTheFile)
{
    const std::string ref = "Ref_date: 1-May-2020_00:00:00\n";
    // This header lacks its end time, for the cases that test the end or its absence. With the end
    // added in the next text, the window runs from 600 to 3600.
    const std::string startAt10 = ref + "Start_time: 0_00:10:00\n";
    const std::string window = startAt10 + "End_time: 0_01:00:00\n";
    // Here the text is the whole file, header included, so the line numbers in the messages count
    // from its first line.
    struct Case {
        std::string text;
        Lines messages;
        Lines occurrences;
    };
    // In the first case 00:05 is 300 and lies before the start at 600, 02:00 is 7200 and lies
    // after the end at 3600, and only 00:30, which is 1800, is kept. In the second, 00:25 is
    // accepted because it is compared with the dropped 00:20, and the list is put in time order
    // afterwards, with 1500 before 1800.
    const std::vector<Case> cases = {
        // Times outside the window show its limit as a date-time for absolute input, else relative.
        {window + "1-May-2020_00:05:00 AOS\n0_00:05:00 AOS\n0_02:00:00 AOS\n0_00:30:00 AOS\n",
         {"Error: Time value 1-May-2020_00:05:00 before start time 1-May-2020_00:10:00" + At(4),
          "Error: Time value 0_00:05:00 before start time 0_00:10:00" + At(5),
          "Error: Time value 0_02:00:00 after end time 0_01:00:00" + At(6)},
         {"1800 PASS 1"}},
        // A line out of order is dropped, and the next is compared with its time.
        {window + "0_00:30:00 AOS\n0_00:20:00 LOS\n0_00:25:00 AOS\n",
         {"Error: Time value 0_00:20:00 before previous time 0_00:30:00" + At(5)},
         {"1500 PASS 1", "1800 PASS 1"}},
        {startAt10 + "0_00:30:00 AOS\n", {"Error: Keyword End_time not found in event file header" + At(3)}, {"1800 PASS 1"}},
        {"", {"Error: Keyword Start_time not found in event file header @ In file t.evf",
              "Error: Keyword End_time not found in event file header @ In file t.evf"}, {}},
        // An absolute start time gives an implicit reference date, which Ref_date may not follow;
        // the rest of a file whose header failed is skipped.
        {"Start_time: 1-May-2020_00:10:00\n" + ref + "0_00:30:00 NOPE\n",
         {"Error: Event file reference date implicitly defined" + At(2),
          "Info: Keyword Start_time found before keyword Ref_date"},
         {}},
        {ref + ref, {"Error: Event file reference date already found" + At(2)}, {}},
        {startAt10 + "Start_time: 0_00:20:00\n", {"Error: Start time already found in event file" + At(3)}, {}},
        {ref + "End_time: 0_01:00:00\n", {"Error: End time set but start time not found yet" + At(2)}, {}},
        {startAt10 + "End_time: 0_00:05:00\n", {"Error: End time 0_00:05:00 before start time 0_00:10:00" + At(3)}, {}},
        {window + "End_time: 0_02:00:00\n", {"Error: End time already found in event file" + At(4)}, {}},
        {"Start_time: 0_00:10:00\n",
         {"Error: Relative time value 0_00:10:00 not allowed" + At(1), "Info: Event file reference date not defined"},
         {}},
        {"Ref_date: 0_00:10:00\n",
         {"Error: Invalid absolute time 0_00:10:00" + At(1), "Info: Keyword Ref_date expects a single date"},
         {}},
        {"1-May-2020_00:05:00 AOS\n",
         {"Error: Absolute time value 1-May-2020_00:05:00 not allowed" + At(1),
          "Info: Event file absolute start time not defined",
          "Error: Keyword Start_time not found in event file header" + At(1),
          "Error: Keyword End_time not found in event file header" + At(1)},
         {}},
        {startAt10 + "Include_file: \"none.evf\"\n",
         {"Error: Include file not allowed in event file header" + At(3),
          "Info: Start and end times need to be defined first",
          "Error: Keyword End_time not found in event file header" + At(3)},
         {}},
    };
    for (const Case &c : cases) {
        ReadText(c.text);
        EXPECT_EQ(ehtest::BufferedMessages(), c.messages) << c.text;
        EXPECT_EQ(ehtest::InputEvents(), c.occurrences) << c.text;
    }
    // An absolute start time without Ref_date makes the reference date.
    ReadText("Start_time: 1-May-2020_00:10:00\nEnd_time: 0_01:00:00\n");
    EXPECT_EQ(ehtest::BufferedMessages(), Lines{});
    // The start time becomes the reference date, so the start itself is 0, and the relative end of
    // one hour gives 3600.
    EXPECT_DOUBLE_EQ(EHEventRefDate, Date("1-May-2020_00:10:00"));
    EXPECT_DOUBLE_EQ(EHEventStartTime, 0.0);
    EXPECT_DOUBLE_EQ(EHEventEndTime, 3600.0);
}

TEST_F(EHFileReaderTest, AnIncludedFileMayGiveItsOwnReferenceDateAndWindow)
{
    // The file has its own reference date at 02:00, and the include shifts it by one hour: 02:00 +
    // 01:00 + 00:10 is 03:10, or 11400.
    ehtest::WriteFile(testFolder() + "/own.evf",
                      "Ref_date: 1-May-2020_02:00:00\nStart_time: 0_00:00:00\n0_00:10:00 AOS\n");
    // A second Ref_date in the same file is an error, and the event line behind it gives no
    // occurrence.
    ehtest::WriteFile(testFolder() + "/twice.evf", "Ref_date: 1-May-2020_02:00:00\n"
                                                           "Ref_date: 1-May-2020_03:00:00\n0_00:10:00 AOS\n");
    // The start time already fixes what times are relative to, so a reference date behind it is
    // refused and the rest of the file is skipped.
    ehtest::WriteFile(testFolder() + "/late.evf", "Start_time: 0_00:00:00\n"
                                                          "Ref_date: 1-May-2020_03:00:00\n0_00:10:00 AOS\n");
    // With the inherited date only the relative time takes the shift: 00:10 + 01:00 gives 4200,
    // while 05:00 stays at 18000.
    ehtest::WriteFile(testFolder() + "/inherits.evf", "0_00:10:00 LOS\n1-May-2020_05:00:00 LOS\n");
    ReadText(std::string(kHeader) +
             "Include_file: \"own.evf\" 01:00:00\n"
             "Include_file: \"inherits.evf\" 01:00:00\n"
             "Include_file: \"twice.evf\"\n"
             "Include_file: \"late.evf\"\n");
    // A date given in the included file is shifted with the file; an inherited one is the
    // including file's, so that only the relative times move.
    EXPECT_EQ(ehtest::InputEvents(), (Lines{"4200 PASS 0", "11400 PASS 1", "18000 PASS 0"}));
    EXPECT_EQ(ehtest::BufferedMessages(), (Lines{"Error: Reference date already found in current file" +
                                                     At(2, "twice.evf"),
                                                 "Error: Start time defined before reference date" + At(2, "late.evf")}));
    EXPECT_STREQ(EHErrorMessage[1].hierarchyTrace, "Called from line 7 of file t.evf");
}

TEST_F(EHFileReaderTest, FileKindsRecursionAndNesting)
{
    // A file is recognised by its contents before its name.
    ehtest::WriteFile(testFolder() + "/passes.evf",
                      "ACQS           5  P  2020-122T06:00:00Z                    description\n");
    // The include names the file with a leading "./", and the recursion is still recognised. The
    // event on the line before it is kept.
    ehtest::WriteFile(testFolder() + "/self.evf", "0_00:10:00 AOS\nInclude: \"./self.evf\"\n");
    ReadText(std::string(kHeader) + "Include: \"passes.evf\"\nInclude: \"self.evf\"\n");
    // 06:00 is 21600 with count 5, read by columns although the file name ends in .evf. It was
    // included first but stands last, since the list is in time order.
    EXPECT_EQ(ehtest::InputEvents(), (Lines{"600 PASS 1", "21600 PASS 1 5"}));
    EXPECT_EQ(ehtest::BufferedMessages(), Lines{"Error: Recursive include of file ./self.evf" + At(2, "self.evf")});
    EXPECT_STREQ(EHErrorMessage[0].hierarchyTrace, "Called from line 5 of file t.evf");

    // At most 64 files are open at once.
    for (int i = 1; i <= 64; i++) {
        // Each file includes the next one. The text that starts the chain is level 1, so nest1 is
        // level 2 and nest63 is level 64.
        ehtest::WriteFile(testFolder() + "/nest" + std::to_string(i) + ".evf",
                          "Include: \"nest" + std::to_string(i + 1) + ".evf\"\n");
    }
    ReadText(std::string(kHeader) + "Include: \"nest1.evf\"\n");
    EXPECT_EQ(ehtest::BufferedMessages(), (Lines{"Error: Too many include levels for file nest64.evf" +
                                                     At(1, "nest63.evf"),
                                                 "Info: Include files can be nested at most 64 deep"}));
    // One top file and 63 nested ones make 64, and the last of them, at index 63, has the deepest
    // level.
    EXPECT_EQ(EHGetNrOfLoadedFiles(), 64);
    EXPECT_EQ(EHGetLoadedFile(63)->includeLevel, 64);

    // A file that can not be opened is reported at the line that includes it, and nothing is left
    // over from the nesting error before.
    ReadText(std::string(kHeader) + "Include: \"missing.evf\"\n");
    EXPECT_EQ(ehtest::BufferedMessages(), Lines{"Error: Can not open input event file missing.evf" + At(4)});
}

// The outside parser of XML event files, as a host may install it: it sees the whole text and
// sets the window of the file being read.
std::string gXmlText;

// The parser gets only the text and hands its results back through calls such as
// EHSetFileTimeRange. Those act on the file being read, so the current file level must exist while
// it runs.
void ParseXmlEvents(const char *text)
{
    gXmlText = text;
    EXPECT_NE(EHGetCurrentFileLevel(), nullptr);
    EHSetFileTimeRange(Date("1-May-2020_01:00:00"), Date("1-May-2020_02:00:00"));
}

TEST_F(EHFileReaderTest, XmlEventFilesGoToTheOutsideParser)
{
    const std::string xml = "<?xml version=\"1.0\"?>\n<events/>\n";
    ehtest::WriteFile(testFolder() + "/events.xml", xml);
    ehtest::WriteFile(testFolder() + "/empty.xml", "");
    // XML is refused while usingQUORNG is not set, and the file is not counted as loaded.
    Read("events.xml", testFolder());
    EXPECT_EQ(ehtest::BufferedMessages(),
              Lines{"Error: Illegal XML include file events.xml. You are not using QUORNG... @ At top level file"});
    EXPECT_EQ(EHGetNrOfLoadedFiles(), 0);

    usingQUORNG = 1;
    // XML is now accepted but no parser is installed, so nothing sets a window and the checks for
    // start and end time fail.
    Read("events.xml", testFolder());
    EXPECT_EQ(ehtest::BufferedMessages(), (Lines{"Error: Keyword Start_time not found in event file header @ In file events.xml",
                                                 "Error: Keyword End_time not found in event file header @ In file events.xml"}));
    quorngParseXmlEvents = ParseXmlEvents;
    Read("events.xml", testFolder());
    EXPECT_EQ(gXmlText, xml);
    EXPECT_EQ(ehtest::BufferedMessages(), Lines{});
    // The window set by the parser replaces the header keywords: its start becomes the reference
    // date, and its one hour gives an end of 3600.
    EXPECT_DOUBLE_EQ(EHEventRefDate, Date("1-May-2020_01:00:00"));
    EXPECT_DOUBLE_EQ(EHEventStartTime, 0.0);
    EXPECT_DOUBLE_EQ(EHEventEndTime, 3600.0);
    // The file level exists only during the read, so the parser's calls have no file to act on
    // afterwards.
    EXPECT_EQ(EHGetCurrentFileLevel(), nullptr);

    // In an included file with an inherited reference date, the window re-bases the file.
    ReadText(std::string(kHeader) + "Include: \"events.xml\" 00:30:00\nInclude: \"empty.xml\"\n");
    EXPECT_EQ(ehtest::BufferedMessages(), Lines{"Error: Input event file does not contain any data" +
                                                std::string(" @ In file empty.xml")});
    // The window of the included file leaves the reference date of the including file as it was.
    EXPECT_DOUBLE_EQ(EHEventRefDate, Date("1-May-2020_00:00:00"));
}

TEST_F(EHFileReaderTest, LongLinesAndContinuedLines)
{
    // The part of a physical line beyond 1279 characters is read as a line of its own.
    const std::string blanks(1300, ' ');
    // A backslash at the end of a line joins it to the next, so the time 00:20 and the state LOS
    // form one event at 1200.
    ReadText(std::string(kHeader) + blanks + "0_00:10:00 AOS\n0_00:20:00 \\\n   LOS\n");
    EXPECT_EQ(ehtest::BufferedMessages(), Lines{"Error: Input line too long" + At(4)});
    EXPECT_EQ(ehtest::InputEvents(), (Lines{"600 PASS 1", "1200 PASS 0"}));
}

TEST_F(EHFileReaderTest, InitialisationReadsTheInputEventFileAndPublishesItsMessages)
{
    // Folder and file name have to be set before EventHandlerInitEvents, which takes no arguments
    // and reads the file they name.
    EventHandlerSetBaseDir(ehtest::DataDir().c_str());
    EventHandlerSetInFileName("main.evf");
    EventHandlerInitEvents();
    const Lines printed = Printed();
    // The comparison below takes the first four lines, so the test must stop here if fewer were
    // printed.
    ASSERT_GE(printed.size(), 4u);
    // One message is printed as four lines: the error itself, its place, the include that led
    // there, and the folder in use.
    EXPECT_EQ(Lines(printed.begin(), printed.begin() + 4),
              (Lines{"EventHandler: Error: Unknown event state NOPE", "   In file shifted.evf at line 3",
                     "   Called from line 21 of file main.evf", "   (Base directory: " + ehtest::DataDir() + ")"}));
    // The errors leave the state in error, but reading goes on: all 15 occurrences, two of them
    // initial states, and all five files are there.
    EXPECT_EQ(EHExecutionState, EH_STATE_IN_ERROR);
    EXPECT_EQ(EHNrOfInputEvents, 15);
    EXPECT_EQ(EHGetNrOfLoadedFiles(), 5);
}

}  // namespace
