#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EHFileLevel.h"
#include "EHReaderTestSupport.h"

namespace {

using ehtest::Lines;

const char *const kHeader = "Ref_date: 1-May-2020_00:00:00\nStart_time: 0_00:00:00\nEnd_time: 1_00:00:00\n";

double Date(const char *text)
{
    double value = 0.0;
    QUORTimeType_t type;
    QUORTimeFormat_t format;
    QUORCheckIfDateTime(text, &type, &format, &value);
    return value;
}

std::string At(int line, const char *file = "t.evf")
{
    return std::string(" @ In file ") + file + " at line " + std::to_string(line);
}

class EHFileReaderTest : public ehtest::EHReaderTest {};

TEST_F(EHFileReaderTest, EngineFileWithIncludesShiftedByTimeAndByAnEvent)
{
    Read("main.evf");
    EXPECT_EQ(ehtest::InputEvents(),
              (Lines{"init SLEW 1", "init OBS 0 2000", "0 SLEW 1", "600 PASS 1 1", "1200 PASS 0 1",
                     "1800 OBS 1 1001", "2400 SLEW 0", "3900 PERICENTRE 1", "21600 PASS 1 2", "21660 SLEW 1",
                     "25200 PASS 0 2", "28800 MANOEUVRE 1 1", "29400 MANOEUVRE 0 1", "32400 CRUISE 1 1",
                     "43200 PASS 0 3"}));
    EXPECT_EQ(ehtest::BufferedMessages(),
              (Lines{"Error: Unknown event state NOPE" + At(3, "shifted.evf"),
                     "Error: Include file event AOS parameters not allowed" + At(25, "main.evf"),
                     "Info: QUOR events can not be used on include files"}));
    EXPECT_STREQ(EHErrorMessage[0].hierarchyTrace, "Called from line 21 of file main.evf");
    EXPECT_DOUBLE_EQ(EHEventRefDate, Date("1-May-2020_00:00:00"));
    EXPECT_DOUBLE_EQ(EHEventStartTime, 0.0);
    EXPECT_DOUBLE_EQ(EHEventEndTime, 86400.0);
    EXPECT_EQ(EHPropDelayDefined, 1);
    EXPECT_DOUBLE_EQ(EHPropagationDelay, 120.0);
    // The state records index their timed occurrences only, multi-events per sub-state.
    const EHStateItem_s *slew = ehtest::State("SLEW");
    EXPECT_EQ(std::vector<int>(slew->eventIndices, slew->eventIndices + slew->nrOfEventIndices),
              (std::vector<int>{2, 6, 9}));
    EXPECT_EQ(ehtest::State("OBS")->subStates[0].nrOfEventIndices, 1);

    Lines loaded;
    for (int i = 0; i < EHGetNrOfLoadedFiles(); i++) {
        const QUORLoadedFile_t *file = EHGetLoadedFile(i);
        loaded.push_back(std::string(file->fileName) + " " + std::to_string(file->includeLevel) + " " +
                         (file->versionFound ? file->version : "-"));
    }
    EXPECT_EQ(loaded, (Lines{"main.evf 1 1.4", "shifted.evf 2 -", "EVTF_passes 2 2.1", "after_aos.evf 2 -",
                             "after_aos.evf 2 -"}));
    EXPECT_EQ(EHGetLoadedFile(5), nullptr);
    EXPECT_EQ(EHGetLoadedFile(-1), nullptr);
    EHResetLoadedFiles();
    EXPECT_EQ(EHGetNrOfLoadedFiles(), 0);
}

TEST_F(EHFileReaderTest, FaultyLinesAreDroppedWithTheirMessages)
{
    const std::string forty(40, 'A');
    const std::string long120(120, 's');
    const Lines event = {"Info: An event line must consist of: time | event state"};
    struct Case {
        std::string line;
        Lines messages;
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
        ReadText(kHeader + c.line + "\n");
        EXPECT_EQ(ehtest::BufferedMessages(), c.messages) << c.line;
        EXPECT_EQ(EHNrOfInputEvents, c.occurrences) << c.line;
    }
}

}  // namespace
