/*
 * Builds small request files column by column, has the reader analyse them and compares the
 * messages and the resulting timeline entries. The record helpers use Row to place their fields,
 * TwoRequests joins the records to a valid file, and several tests then alter lines of it by
 * index. Read writes the lines to a file, reads it as top-level input and returns the messages,
 * while the entries stay in global lists. A test that reads more than once therefore calls
 * IRReleaseLists and IRInitialiseSyntaxData between the reads.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "CRDataHandler.h"
#include "ConfigReader.h"
#include "IRFileTestSupport.h"
#include "IRPORAnalyser.h"

namespace {

using Messages = std::vector<IRMessage>;
using Lines = std::vector<std::string>;

// A line with each text placed at its column, blanks between.
std::string Row(std::initializer_list<std::pair<size_t, std::string>> fields)
{
    // Padding has to come before the replace, which throws when the column lies beyond the end of
    // the line. For H1("SEQA") the line is 6 characters long before the field at column 11, so it
    // gets 5 blanks and then the S. A text that reaches into the next field is overwritten there,
    // and an empty text still pads the line.
    std::string line;
    for (const auto& field : fields) {
        if (line.size() < field.first) {
            line.resize(field.first, ' ');
        }
        line.replace(field.first, field.second.size(), field.second);
    }
    return line;
}

const std::string PRIMARY = Row({{0, "POR_"}, {5, "00001"}, {11, "2026-099T12:00:00Z"}});

std::string Secondary(const std::string& count)
{
    return Row({{0, "2026-100T00:00:00Z"}, {21, "2026-101T00:00:00Z"}, {42, count}});
}

std::string H1(const std::string& name)
{
    return Row({{0, "H1"}, {2, name}, {11, "S"}});
}

// The count covers the P and R records of the request and also its profile points, the E and ZP
// records.
std::string H2(const std::string& count)
{
    return Row({{0, "H2"}, {2, "I"}, {11, "T"}, {13, "P"}, {15, count}});
}

std::string H4(const std::string& time)
{
    return Row({{0, "H4"}, {2, time}});
}

std::string S1(const std::string& label, const std::string& repeats = "", const std::string& separation = "")
{
    return Row({{0, "S1"}, {2, label}, {47, repeats}, {53, separation}});
}

const std::string S2 = Row({{0, "S2"}, {2, "2026-099T08:00:00Z"}, {23, "planner"}});

std::string P(const std::string& name, const std::string& value, const std::string& type = "")
{
    return Row({{0, "P"}, {1, name}, {10, type}, {19, value}});
}

std::string ZP(const std::string& delta, const std::string& value)
{
    return Row({{0, "ZP"}, {3, delta}, {23, value}});
}

// Two requests: SEQA at 01:00 with a P and an R parameter, SEQB at 02:00 without.
Lines TwoRequests()
{
    // Tests change lines by index, so the order matters: 1 and 2 are the headers, 3 to 11 the
    // records of SEQA (8 is S1, 10 the P and 11 the R record) and 12 to 18 those of SEQB. A line
    // added here shifts the indexes after it.
    return {"C a hand-written request file",
            PRIMARY,
            Secondary("0002"),
            H1("SEQA"),
            H2("002"),
            "H3",
            H4("2026-100T01:00:00Z"),
            "H5First request",
            S1("LABELA"),
            S2,
            P("PARAMA", "5"),
            "RPARAMB   some text",
            H1("SEQB"),
            H2("000"),
            "H3",
            H4("2026-100T02:00:00Z"),
            "H5",
            S1(""),
            S2};
}

class IRPORAnalyserTest : public IRFileTest {
protected:
    void SetUp() override
    {
        IRFileTest::SetUp();
        IRSetCrossChecking(0);
    }

    void TearDown() override
    {
        // The setting is global and the strict format test turns it on. Resetting it here works
        // even when that test stops early at a failed assertion.
        CRSetting[STRICT_POR_FORMAT].value.boolValue = 0;
        IRFileTest::TearDown();
    }

    // Reads the lines as a top-level request file; answers the messages.
    Messages Read(const Lines& lines)
    {
        std::string text;
        for (const std::string& line : lines) {
            text += line + "\n";
        }
        Write("POR_TEST.por", text);
        ReadTopLevel("POR_TEST.por");
        return TakeMessages();
    }

    static IRActionDef_t* Action(int32_t index)
    {
        return IRGetActionDef(IRGetTimelineEntry(index));
    }
};

TEST_F(IRPORAnalyserTest, TwoRequestsBecomeTwoActionEntries)
{
    EXPECT_EQ(Read(TwoRequests()), Messages{});
    ASSERT_EQ(IRNrOfTimelineEntries, 2);
    EXPECT_EQ(IRTimelineVersion, 1);
    EXPECT_EQ(IRTimelineRefDate, IRTestTime("2026-100T00:00:00Z"));
    // Times are relative to the start of the header's range, which becomes the reference date: the
    // end one day later is 86400, and 01:00:00 of the first request gives 3600.
    EXPECT_EQ(IRTimelineEndTime, 86400.0);
    const IRActionDef_t* first = Action(0);
    EXPECT_STREQ(first->actionCall->action, "SEQA");
    EXPECT_EQ(IRGetTimeEntry(IRGetTimelineEntry(0))->time, 3600.0);
    EXPECT_EQ(first->source, IR_SOURCE_POR);
    EXPECT_STREQ(first->porText, "First request");
    EXPECT_STREQ(first->porLabel, "LABELA");
    EXPECT_STREQ(first->userName, "planner");
    EXPECT_EQ(first->creationTime, IRTestTime("2026-099T08:00:00Z"));
    ASSERT_EQ(first->actionCall->nrOfParameters, 2);
    const DRParamValue_t* value = first->actionCall->parameter[0]->value;
    EXPECT_STREQ(value->text, "5");
    EXPECT_EQ(value->rawEng, 1);  // no value type: raw
    // The value of an R record starts at column 10 and is read from longText, whereas the short P
    // value above is in text.
    EXPECT_STREQ(first->actionCall->parameter[1]->value->longText, "some text");
    EXPECT_STREQ(Action(1)->actionCall->action, "SEQB");
    EXPECT_EQ(Action(1)->hasPORText, 0);
    EXPECT_EQ(IRGetTimeEntry(IRGetTimelineEntry(1))->time, 7200.0);
}

TEST_F(IRPORAnalyserTest, SecondaryHeaderWithHTAShiftsItsFields)
{
    Lines lines = TwoRequests();
    // HTA moves each field 4 columns to the right: 0 to 4, 21 to 25 and 42 to 46.
    lines[2] = Row({{0, "HTA"}, {4, "2026-100T00:00:00Z"}, {25, "2026-101T00:00:00Z"}, {46, "0002"}});
    EXPECT_EQ(Read(lines), Messages{});
    EXPECT_EQ(IRNrOfTimelineEntries, 2);
    EXPECT_EQ(IRTimelineEndTime, 86400.0);
}

TEST_F(IRPORAnalyserTest, SecondaryHeaderByEventsKeepsTheEventsForTheEventHandler)
{
    // Holds the start event with its count, delta time and time reference, then the end event with
    // count and delta time, and the number of requests at column 80. The delta times are kept in
    // seconds: 00:10:00 as 600 and -00:05:00 as -300.
    const std::string header = Row({{0, "HTR"}, {4, "AOS"}, {9, "2"}, {20, "00:10:00"}, {38, "+PD"}, {42, "LOS"},
                                    {47, "3"}, {58, "-00:05:00"}, {80, "0001"}});
    const std::string eventBased = Row({{0, "S1"}, {13, "AOS"}, {18, "1"}});
    const std::string uncounted = Row({{0, "S1"}, {13, "AOS"}});
    // H4 carries no time here, so the request takes its execution time from the event in S1.
    EXPECT_EQ(Read({PRIMARY, header, H1("SEQA"), H2("000"), "H3", "H4", "H5", eventBased, S2}), Messages{});
    EXPECT_EQ(IRHasRelativeTimeRange, 1);
    EXPECT_STREQ(IRStartEventLabel, "AOS");
    EXPECT_EQ(IRStartEventCount, 2);
    EXPECT_EQ(IRStartEventDeltaTime, 600.0);
    EXPECT_EQ(IRStartEventTimeRef, IR_TIME_REF_UTC_PLUS_PD);
    EXPECT_STREQ(IREndEventLabel, "LOS");
    EXPECT_EQ(IREndEventDeltaTime, -300.0);
    ASSERT_EQ(IRNrOfTimelineEntries, 1);
    const IREventEntry_t* event = IRGetEventEntry(IRGetTimelineEntry(0));
    ASSERT_NE(event, nullptr);
    EXPECT_STREQ(event->eventLabel, "AOS");
    EXPECT_EQ(event->resolveType, IR_RESOLVE_COUNTED);
    IRReleaseLists();
    IRInitialiseSyntaxData();
    // With a relative range in the header, a request at an absolute time is refused, and so is the
    // one in the next read, whose event has no count.
    EXPECT_EQ(Read({PRIMARY, header, H1("SEQA"), H2("000"), "H3", H4("2026-100T01:00:00Z")}),
              (Messages{IRError("Time based ORS not allowed"), IRInfo("For POR with relative time range in header"),
                        IRError("Not enough ORS (0 of 1) found in POR file")}));
    IRReleaseLists();
    IRInitialiseSyntaxData();
    EXPECT_EQ(Read({PRIMARY, header, H1("SEQA"), H2("000"), "H3", "H4", "H5", uncounted, S2}),
              (Messages{IRError("Event based ORS has no event count"),
                        IRInfo("For POR with relative time range in header"),
                        IRError("Not enough ORS (0 of 1) found in POR file")}));
}

// Each case changes the two-request file; the messages follow in order.
TEST_F(IRPORAnalyserTest, BrokenFilesAreReportedAndLoseOnlyTheirRequest)
{
    // The line is 10 + 760 = 770 characters long: it passes the limit for an R line and fails the
    // one for the value. With 20 more, 790, the limit for the line is hit first.
    const std::string longR = "RPARAMB   " + std::string(760, 'x');
    // The last field is the number of requests that survive. An error in a header costs the whole
    // file, one inside a request normally costs that request, and the message about too few ORS
    // follows because the header announced two. Where H1 stands in place of S1, the erased lines
    // are indexes 8 to 11, so the H1 of SEQB arrives while SEQA is still incomplete and both are
    // lost. Announcing three requests is reported, but the two that were read are kept.
    const struct {
        const char* name;
        std::function<void(Lines&)> change;
        Messages expected;
        int32_t entries;
    } cases[] = {
        {"tab in the primary header",
         [](Lines& l) { l[1] = "POR_\t00001 2026-099T12:00:00Z"; },
         {IRError("Tab character(s) found in input line")}, 0},
        {"bad file type", [](Lines& l) { l[1].replace(0, 4, "XOR_"); },
         {IRError("Invalid file type XOR_, expected POR_")}, 0},
        {"ITL date in the primary header",
         [](Lines& l) { l[1] = Row({{0, "POR_"}, {5, "1"}, {11, "9-Apr-2026"}}); },
         {IRError("Invalid file generation time 9-Apr-2026"), IRInfo("ITL time format not allowed in POR")}, 0},
        {"primary header too long", [](Lines& l) { l[1] = Row({{0, l[1]}, {31, "x"}}); },
         {IRError("POR primary header length too long"), IRInfo("Found length 32 but maximum length 31")}, 0},
        {"H1 where S1 is expected",
         [](Lines& l) { l.erase(l.begin() + 8, l.begin() + 12); },
         {IRError("Invalid ORS record type H1, expected S1"), IRError("Not enough ORS (0 of 2) found in POR file")},
         0},
        {"too many parameters", [](Lines& l) { l[4] = H2("001"); },
         {IRError("Too many parameters found for action SEQA"), IRInfo("Found 2 parameters, expected 1"),
          IRError("Not enough ORS (1 of 2) found in POR file")},
         1},
        {"decreasing execution times", [](Lines& l) { l[15] = H4("2026-100T00:30:00Z"); },
         {IRError("Time value 2026-100T00:30:00Z before previous time 26-100T01:00:00Z"),
          IRError("Not enough ORS (1 of 2) found in POR file")},
         1},
        {"execution time after the file end", [](Lines& l) { l[6] = H4("2026-102T00:00:00Z"); },
         {IRError("Time value 2026-102T00:00:00Z after file end time 26-101T00:00:00Z"),
          IRError("Not enough ORS (1 of 2) found in POR file")},
         1},
        {"file ending after H3", [](Lines& l) { l.resize(15); },
         {IRError("Incomplete ORS found at end of POR file"), IRError("Not enough ORS (1 of 2) found in POR file")},
         1},
        {"three requests announced", [](Lines& l) { l[2] = Secondary("0003"); },
         {IRError("Not enough ORS (2 of 3) found in POR file")}, 2},
        {"value type without value", [](Lines& l) { l[10] = P("PARAMA", "", "R"); },
         {IRError("Value type R not allowed here"), IRInfo("No value has been defined for parameter"),
          IRError("Not enough ORS (1 of 2) found in POR file")},
         1},
        {"unknown record", [](Lines& l) { l[11] = "X1"; },
         {IRError("Unknown ORS record type X1"), IRError("Not enough ORS (1 of 2) found in POR file")}, 1},
        {"CE line inside a request", [](Lines& l) { l[5] = "CE 2026-100T00:00:00Z SEQ"; },
         {IRError("CE <itl keyword> not allowed within ORS"), IRInfo("ORS must be completed first"),
          IRError("Not enough ORS (1 of 2) found in POR file")},
         1},
        {"repeats without separation", [](Lines& l) { l[8] = S1("", "2"); },
         {IRError("No separation time has been specified"), IRInfo("Number of repeats was found previously"),
          IRError("Not enough ORS (1 of 2) found in POR file")},
         1},
        {"no repeat", [](Lines& l) { l[8] = S1("", "0", "00:01:00"); },
         {IRError("Invalid number of repeats 0"), IRInfo("Number of repeats must be >= 1"),
          IRError("Not enough ORS (1 of 2) found in POR file")},
         1},
        {"one repeat", [](Lines& l) { l[8] = S1("", "1", "00:01:00"); }, {}, 2},
        {"line too long", [](Lines& l) { l[7] = "H5" + std::string(300, 'y'); },
         {IRError("POR input line too long"), IRError("Not enough ORS (1 of 2) found in POR file")}, 1},
        {"R value too long", [longR](Lines& l) { l[11] = longR; },
         {IRError("R record parameter value too long"), IRError("Not enough ORS (1 of 2) found in POR file")}, 1},
        {"R line too long", [longR](Lines& l) { l[11] = longR + std::string(20, 'x'); },
         {IRError("POR total R-record line too long"), IRError("Not enough ORS (1 of 2) found in POR file")}, 1},
        {"spare field of H1", [](Lines& l) { l[3] = H1("SEQA") + "      X"; },
         {IRError("Invalid spare field (columns 12-29) in POR"), IRInfo("Expected whitespaces but found X"),
          IRError("Not enough ORS (1 of 2) found in POR file")},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh copy, so the changes do not add up.
        Lines lines = TwoRequests();
        c.change(lines);
        EXPECT_EQ(Read(lines), c.expected);
        EXPECT_EQ(IRNrOfTimelineEntries, c.entries);
        IRReleaseLists();
        IRInitialiseSyntaxData();
    }
}

TEST_F(IRPORAnalyserTest, EventRecordsAndProfilePointsCountAgainstTheParameterNumber)
{
    const std::string eRecord = Row({{0, "E"}, {1, "PARAMA"}, {10, "AOS"}, {15, "1"}, {26, "00:01:00"}});
    // PARAMA, its E record and PARAMB make a count of 3. The profile point is taken off before the
    // comparison: 002 gives 2 - 1 = 1 expected parameter against 2 found, and 004 gives 3
    // expected.
    const struct {
        const char* count;
        Messages expected;
    } cases[] = {
        {"003", {}},
        {"002", {IRError("Too many parameters found for action SEQA"), IRInfo("Found 2 parameters, expected 1")}},
        {"004", {IRError("Not enough parameters found for action SEQA"), IRInfo("Found 2 parameters, expected 3")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        const Lines lines = {PRIMARY,
                             Secondary("0001"),
                             H1("SEQA"),
                             H2(c.count),
                             "H3",
                             H4("2026-100T01:00:00Z"),
                             "H5",
                             S1(""),
                             S2,
                             P("PARAMA", "0"),
                             eRecord,
                             P("PARAMB", "7")};
        Messages expected = c.expected;
        // The header announced one request, so when that one is refused the message about 0 of 1
        // follows at the end of the file.
        if (!expected.empty()) {
            expected.push_back(IRError("Not enough ORS (0 of 1) found in POR file"));
        }
        EXPECT_EQ(Read(lines), expected);
        if (expected.empty()) {
            ASSERT_EQ(IRNrOfTimelineEntries, 1);
            const DRParameterCall_t* parameter = Action(0)->actionCall->parameter[0];
            ASSERT_EQ(parameter->hasProfile, 1);
            // The cast relies on the profile having come from an E record, so hasProfile is
            // asserted first.
            const auto* reference = static_cast<const IRPOREventReference_t*>(parameter->profile);
            EXPECT_STREQ(reference->eventId, "AOS");
            EXPECT_EQ(reference->count, 1);
            EXPECT_EQ(reference->delta, 60.0);
        }
        IRReleaseLists();
        IRInitialiseSyntaxData();
    }
}

TEST_F(IRPORAnalyserTest, ContinuedRRecordIsOneValue)
{
    Lines lines = TwoRequests();
    // The file gets a backslash and the letter n at the end of the line, not a line feed. This
    // mark makes the next line, which has no record letters, part of the same value. The
    // continuation does not count as a parameter, so the H2 count stays at 002.
    lines[11] = "RPARAMB   first part\\n";
    lines.insert(lines.begin() + 12, "second part");
    EXPECT_EQ(Read(lines), Messages{});
    ASSERT_EQ(IRNrOfTimelineEntries, 2);
    const DRParamValue_t* value = Action(0)->actionCall->parameter[1]->value;
    EXPECT_STREQ(value->longText, "first part\nsecond part");
    // The short form holds the first line followed by dots; the whole value is in longText.
    EXPECT_STREQ(value->text, "first part...");
    EXPECT_EQ(value->isString, 1);
}

TEST_F(IRPORAnalyserTest, LongRValueGetsALineFeedEvery64Characters)
{
    Lines lines = TwoRequests();
    lines[11] = "RPARAMB   " + std::string(130, 'a');
    EXPECT_EQ(Read(lines), Messages{});
    // 130 = 64 + 64 + 2, so two line feeds are put in and the last two characters end without one.
    const std::string expected = std::string(64, 'a') + "\n" + std::string(64, 'a') + "\n" + "aa";
    EXPECT_EQ(std::string(Action(0)->actionCall->parameter[1]->value->longText), expected);
}

TEST_F(IRPORAnalyserTest, StrictFormatRulesForValuesAndPowerProfiles)
{
    // Resets before reading, so that calls can follow one another. H2 announces 2 for one
    // parameter plus one ZP profile point.
    const auto read = [this](const std::string& power) {
        IRReleaseLists();
        IRInitialiseSyntaxData();
        return Read({PRIMARY, Secondary("0001"), H1("SEQA"), H2("002"), "H3", H4("2026-100T01:00:00Z"), "H5",
                     S1(""), S2, P("PARAMA", "5"), ZP("00:00:10", power)});
    };
    EXPECT_EQ(read("12.5"), Messages{});
    EXPECT_EQ(Action(0)->actionCall->parameter[0]->value->rawEng, 1);
    ASSERT_EQ(Action(0)->nrOfPowerValues, 1);
    EXPECT_EQ(Action(0)->powerValues[0]->value, 12.5);
    EXPECT_EQ(Action(0)->powerValues[0]->deltaTime, 10.0);
    // In strict format a P value without a type gives rawEng 0 instead of 1, and a power value
    // needs three digits, a point and two decimals: 12.5 is now refused and 012.50 passes.
    CRSetting[STRICT_POR_FORMAT].value.boolValue = 1;
    EXPECT_EQ(read("12.5"),
              (Messages{IRError("Invalid power profile value 12.5"), IRInfo("Value shall be in the format xxx.yy"),
                        IRInfo("with leading and trailing zeros"),
                        IRError("Not enough ORS (0 of 1) found in POR file")}));
    EXPECT_EQ(read("012.50"), Messages{});
    EXPECT_EQ(Action(0)->actionCall->parameter[0]->value->rawEng, 0);
}

TEST_F(IRPORAnalyserTest, SourceFilesBetweenRequestsAndCELines)
{
    Lines lines = TwoRequests();
    // Index 3 is the place between the secondary header and the first H1. The name given twice is
    // kept once, and the undefined Z record is reported without costing a request.
    lines.insert(lines.begin() + 3, "ZL orbit_plan.txt");
    lines.insert(lines.begin() + 4, "ZL orbit_plan.txt");
    lines.insert(lines.begin() + 5, "Z  nothing");
    EXPECT_EQ(Read(lines), (Messages{IRError("Z record identifier not defined"),
                                     IRInfo("Record identifier L, D or P expected")}));
    EXPECT_EQ(IRNrOfTimelineEntries, 2);
    ASSERT_EQ(IRGetNrOfSourceFiles(), 1);
    EXPECT_STREQ(IRGetSourceFile(0), "orbit_plan.txt");
    IRReleaseLists();
    IRInitialiseSyntaxData();
    lines = TwoRequests();
    // Placed before the secondary header, the CE line costs the whole file: no request is stored,
    // and no message about the number of ORS follows.
    lines.insert(lines.begin() + 2, "CE Version: 1");
    EXPECT_EQ(Read(lines), (Messages{IRError("CE <itl keyword> not allowed here"),
                                     IRInfo("POR header must be defined first")}));
    EXPECT_EQ(IRNrOfTimelineEntries, 0);
}

}  // namespace
