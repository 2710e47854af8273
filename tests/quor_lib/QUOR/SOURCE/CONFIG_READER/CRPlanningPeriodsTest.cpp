/*
 * Tests how planning periods and orbits are read from configuration text and then looked up by
 * date or by number. A test feeds keyword lines to the reader, compares the reported messages, and
 * then checks the reader's global variables or its lookup functions. Tests that need orbits also
 * add apocentre and pericentre events, and call CRBuildOrbitTable only when both text and events
 * are in place, because the table is made from the two together. The reader's state is global, so
 * it is reset before every test and cleaned up after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CREventTestSupport.h"
#include "CRPlanningPeriods.h"
#include "CRTestSupport.h"
#include "QUORTimeUtils.h"

namespace {

using crtest::Date;
using crtest::Messages;
using Lines = std::vector<std::string>;

// Dates are plain numbers of seconds here, so multiples of this can be added to them directly.
const double kDay = 86400.0;

class CRPlanningPeriodsTest : public ::testing::Test {
protected:
    void SetUp() override { crtest::ResetReader(); }
    void TearDown() override { ConfigReaderCleanup(); }

    // Pericentre events at the given times, each with the count that follows from its position,
    // with apocentre events half-way between; both states are the active labels of their events.
    void AddOrbitEvents(const std::vector<double> &apoTimes, const std::vector<double> &periTimes,
                        const std::vector<int> &periCounts)
    {
        // Both events are defined before an occurrence refers to them, and also when one of the
        // time lists is empty.
        events_.AddEvent("APOCENTRE", "APO", "");
        events_.AddEvent("PERICENTRE", "PERI", "");
        size_t a = 0;
        size_t p = 0;
        // Merges the two lists so that occurrences are added in time order, which needs each list
        // to be ascending. Apocentres at 0 and 200 with a pericentre at 100 are added as 0, 100,
        // 200. At equal times the pericentre goes first, because the comparison is strict.
        while (a < apoTimes.size() || p < periTimes.size()) {
            // The size of periTimes is tested first, so that periTimes[p] is not read once that
            // list is used up.
            if (p >= periTimes.size() || (a < apoTimes.size() && apoTimes[a] < periTimes[p])) {
                // Apocentre counts are the list position plus one, so the first apocentre has
                // count 1. Pericentre counts come from the caller, who must give one for each
                // time.
                events_.AddOccurrence("APOCENTRE", apoTimes[a], 1, static_cast<int>(a) + 1);
                a++;
            } else {
                events_.AddOccurrence("PERICENTRE", periTimes[p], 1, periCounts[p]);
                p++;
            }
        }
    }

    // Belongs to the fixture, which gtest constructs anew for each test, so occurrences do not
    // carry over between tests.
    crtest::EventList events_;
};

// Without a periods file the numbers follow from elapsed time alone. Seven days with 4 CPs give
// 1.75 days per CP, and MTP n covers CPs (n - 1) * 4 + 1 to n * 4, so MTP 2 holds CPs 5 to 8.
TEST_F(CRPlanningPeriodsTest, FixedLengthPeriodsFromTheStartDate)
{
    crtest::ReadText("Planning_periods: 2030-001T00:00:00Z 007_00:00:00 4\n");
    ASSERT_EQ(Messages(), Lines{});
    EXPECT_EQ(CRPlanningPeriodsDefined(), 1);
    double start = Date("2030-001T00:00:00Z");
    EXPECT_EQ(CRGetMTPNumber(start), 1);
    EXPECT_EQ(CRGetCPNumber(start), 1);
    EXPECT_EQ(CRGetMTPNumber(start + 7 * kDay), 2);
    EXPECT_EQ(CRGetCPNumber(start + 7 * kDay), 5);
    // One second before the boundary is still the last CP of MTP 1. Before the start date both
    // numbers are 0, which also serves as the invalid number in the lookups below.
    EXPECT_EQ(CRGetCPNumber(start + 7 * kDay - 1.0), 4);
    EXPECT_EQ(CRGetMTPNumber(start - 1.0), 0);
    EXPECT_EQ(CRGetCPNumber(start - 1.0), 0);
    EXPECT_DOUBLE_EQ(CRGetMTPStartDate(2), start + 7 * kDay);
    // An end date is one millisecond before the start of the next period, so neighbouring periods
    // share no instant.
    EXPECT_DOUBLE_EQ(CRGetMTPEndDate(1), start + 7 * kDay - 0.001);
    EXPECT_DOUBLE_EQ(CRGetCPStartDate(5), start + 7 * kDay);
    EXPECT_DOUBLE_EQ(CRGetCPEndDate(1), start + 1.75 * kDay - 0.001);
    EXPECT_EQ(CRGetMTPStartDate(0), 0.0);
    EXPECT_EQ(CRGetCPStartNumber(2), 5);
    EXPECT_EQ(CRGetCPEndNumber(2), 8);
    EXPECT_EQ(CRGetCPStartNumber(0), 0);
    EXPECT_EQ(CRGetMTPStartOrbit(1), 0);  // no orbit table
}

// A refused value must leave its keyword without effect: no planning periods are defined, and the
// use of event descriptions stays off.
TEST_F(CRPlanningPeriodsTest, KeywordValuesAreChecked)
{
    struct Case {
        const char *line;
        Lines messages;
    };
    const Case cases[] = {
        {"Planning_periods: 2030-001T00:00:00Z 000_00:00:00 4",
         {"Error: Invalid planning periods delta time 000_00:00:00", "Info: Delta time value should be positive"}},
        {"Planning_periods: 2030-001T00:00:00Z 001_00:00:00 0",
         {"Error: Invalid number of CPs per MTP 0", "Info: Number of CPs per MTP should be positive"}},
        {"Orbit_number_event: PERI -1", {"Error: Invalid description offset value -1"}},
    };
    for (const Case &c : cases) {
        // SetUp runs once for the whole test, so each case needs its own reset to keep out
        // messages and settings of the case before.
        crtest::ResetReader();
        crtest::ReadText(std::string(c.line) + "\n");
        EXPECT_EQ(Messages(), c.messages) << c.line;
        EXPECT_EQ(CRPlanningPeriodsDefined(), 0) << c.line;
        EXPECT_EQ(CRUseEventDescription, 0) << c.line;
    }
}

TEST_F(CRPlanningPeriodsTest, OrbitNumberingKeywords)
{
    // Checked before any text is read: orbit numbers come from the pericentre unless a keyword
    // says otherwise.
    EXPECT_EQ(CROrbitNumberEvent, CR_ORBIT_PERI);
    crtest::ReadText("Orbit_numbering: PERI APO -000_00:10:00\n"
                     "Orbit_number_event: APO_AFTER 5\n");
    ASSERT_EQ(Messages(), Lines{});
    EXPECT_EQ(CROrbitNumberingDefined(), 1);
    EXPECT_STREQ(CRPericenterEventLabel, "PERI");
    EXPECT_STREQ(CRStartEventLabel, "APO");
    // The sign applies to the whole delta time: minus 10 minutes is -600 seconds.
    EXPECT_DOUBLE_EQ(CRStartEventDeltaTime, -600.0);
    EXPECT_EQ(CROrbitNumberEvent, CR_ORBIT_APO_AFTER);
    EXPECT_EQ(CRDescriptionOffset, 5);
    EXPECT_EQ(CRUseEventDescription, 1);
}

// The four columns are CP number, MTP number, start orbit and end orbit. CPs must follow each
// other without gaps, and each start orbit must directly follow the previous end orbit. A refused
// line does not stop the reading of later lines.
TEST_F(CRPlanningPeriodsTest, PeriodsFileLinesMustBeValidAndConsecutive)
{
    crtest::WriteFile(testFolder() + "/periods.txt",
                      "1 1 1 2\n"
                      "1 1 3 4\n"        // CP repeated
                      "2 1 3 4\n"        // not after the refused line, but after the list
                      "3 2 5\n"
                      "10000 2 5 6\n"
                      "0 2 5 6\n"
                      "3 0 5 6\n"
                      "3 2 5 100000\n"
                      "3 2 x 6\n"
                      "3 2 7 6\n"
                      "3 2 5 6\n"
                      "5 3 7 7\n");      // a gap in the CPs after a valid line
    crtest::ReadText("Planning_periods: 2030-001T00:00:00Z 007_00:00:00 2 \"periods.txt\"\n");
    // The line "2 1 3 4" is both reported and kept. Its message compares start orbit 3 with end
    // orbit 4 of the refused line before it, while the list itself still ends at orbit 2 and so
    // accepts orbit 3.
    EXPECT_EQ(Messages(), (Lines{"Error: Invalid CP number 1", "Info: Not consecutive to previous CP number 1",
                                 "Error: Invalid start orbit number 3", "Info: Not consecutive to previous end orbit 4",
                                 "Error: Incorrect number of items on periods line", "Info: Expected 4 data items",
                                 "Error: Invalid CP number 10000", "Info: Exceeded maximum CP number 9999",
                                 "Error: Invalid CP number 0", "Info: CP numbers count from 1",
                                 "Error: Invalid MTP number 0", "Info: MTP numbers count from 1",
                                 "Error: Invalid orbit number 100000", "Info: Exceeded maximum orbit number 99999",
                                 "Error: Invalid integer value x", "Info: Periods line expects 4 integer values",
                                 "Error: End orbit 6 before start orbit 7",
                                 "Error: Invalid CP number 5", "Info: Not consecutive to previous CP number 3"}));
    // Kept are CP 1 with orbits 1-2, CP 2 with 3-4 and CP 3 with 5-6. The refused last line must
    // not move the end of any range, so the last orbit is 6 and not 7.
    ASSERT_EQ(CRNrOfPeriodDefs, 3);
    EXPECT_EQ(CRPeriodDefList[1]->cpNumber, 2);
    EXPECT_EQ(CRPeriodDefList[2]->startOrbit, 5);
    EXPECT_EQ(CRUsePeriodsFile, 1);
    EXPECT_EQ(CRFirstMTPInDefList, 1);
    EXPECT_EQ(CRLastMTPInDefList, 2);
    EXPECT_EQ(CRFirstCPInDefList, 1);
    EXPECT_EQ(CRLastCPInDefList, 3);
    EXPECT_EQ(CRFirstOrbitInDefList, 1);
    EXPECT_EQ(CRLastOrbitInDefList, 6);
    ConfigReaderResetPeriods();
    EXPECT_EQ(CRNrOfPeriodDefs, 0);
    EXPECT_EQ(CRUsePeriodsFile, 0);
    EXPECT_EQ(CRLastOrbitInDefList, 0);
}

// An orbit runs from the last start event before its pericentre to the first one after it, and its
// number is the pericentre's count. Event times are relative to EHEventRefDate, so the pericentre
// at 100 becomes 1100.
TEST_F(CRPlanningPeriodsTest, OrbitsRunFromStartEventToStartEvent)
{
    crtest::ReadText("Orbit_numbering: PERI APO\n");
    EHEventRefDate = 1000.0;
    // The two apocentres between the pericentres leave a gap from 200 to 250.
    AddOrbitEvents({0.0, 200.0, 250.0, 400.0}, {100.0, 300.0}, {7, 8});
    CRBuildOrbitTable();
    ASSERT_EQ(Messages(), Lines{});
    ASSERT_EQ(CRNrOfOrbits, 2);
    EXPECT_EQ(CRFirstOrbit, 7);
    EXPECT_DOUBLE_EQ(CRGetOrbitStartDate(7), 1000.0);
    EXPECT_DOUBLE_EQ(CRGetOrbitPeriDate(7), 1100.0);
    EXPECT_DOUBLE_EQ(CRGetOrbitEndDate(7), 1200.0 - 0.001);
    EXPECT_DOUBLE_EQ(CRGetOrbitStartDate(8), 1250.0);
    // Only orbits 7 and 8 exist, so the numbers on either side give date 0.0.
    EXPECT_EQ(CRGetOrbitStartDate(9), 0.0);
    EXPECT_EQ(CRGetOrbitStartDate(6), 0.0);
    EXPECT_EQ(CRGetOrbitNumber(999.0), 0);
    EXPECT_EQ(CRGetOrbitNumber(1000.0), 7);
    EXPECT_EQ(CRGetOrbitNumber(1199.9), 7);
    EXPECT_EQ(CRGetOrbitNumber(1200.0), 0);  // in the gap
    EXPECT_EQ(CRGetOrbitNumber(1250.0), 8);
    EXPECT_EQ(CRGetOrbitNumber(1400.0), 0);
    ConfigReaderResetOrbits();
    EXPECT_EQ(CRNrOfOrbits, 0);
    EXPECT_EQ(CRFirstOrbit, 0);
    EXPECT_EQ(CRGetOrbitNumber(1000.0), 0);
}

// With the pericentre as start event and a delta of -600 s, the pericentres at 1000, 2000 and 3000
// give starts at 400, 1400 and 2400. Orbit 1 thus ends just before 1400. The expected dates hold
// for an event reference date of 0.
TEST_F(CRPlanningPeriodsTest, PericentreAsOrbitStartWithANegativeDelta)
{
    crtest::ReadText("Orbit_numbering: PERI PERI -000_00:10:00\n");
    AddOrbitEvents({}, {1000.0, 2000.0, 3000.0}, {1, 2, 3});
    CRBuildOrbitTable();
    ASSERT_EQ(Messages(), Lines{});
    ASSERT_EQ(CRNrOfOrbits, 2);  // the last pericentre has no orbit end
    EXPECT_DOUBLE_EQ(CRGetOrbitStartDate(1), 400.0);
    EXPECT_DOUBLE_EQ(CRGetOrbitEndDate(1), 1400.0 - 0.001);
    EXPECT_DOUBLE_EQ(CRGetOrbitStartDate(2), 1400.0);
    EXPECT_EQ(CRGetOrbitNumber(1400.0), 2);
}

// The pericentre counts are 0, which is an error when orbits are numbered by pericentre. Here the
// numbers come from the apocentres at 0 and 200, with counts 1 and 2.
TEST_F(CRPlanningPeriodsTest, OrbitNumberFromTheApocentreBefore)
{
    crtest::ReadText("Orbit_numbering: PERI APO\nOrbit_number_event: APO_BEFORE\n");
    AddOrbitEvents({0.0, 200.0, 400.0}, {100.0, 300.0}, {0, 0});
    CRBuildOrbitTable();
    ASSERT_EQ(Messages(), Lines{});
    EXPECT_EQ(CRFirstOrbit, 1);
    EXPECT_EQ(CRNrOfOrbits, 2);
}

TEST_F(CRPlanningPeriodsTest, OrbitTableErrors)
{
    struct Case {
        const char *config;
        std::vector<int> periCounts;
        Lines messages;
    };
    // The apocentres at 0, 200 and 400 have counts 1, 3 and 5. With APO_AFTER the two orbits would
    // be numbered 3 and 5, which is not consecutive. With a delta of two minutes the first orbit
    // would start at 120, after its pericentre at 100.
    const Case cases[] = {
        {"Orbit_numbering: PERI_X APO_X\n", {1, 2},
         {"Error: Invalid pericenter event state PERI_X", "Error: Invalid orbit start event state APO_X"}},
        {"Orbit_numbering: PERI APO_X\n", {1, 2}, {"Error: Invalid orbit start event state APO_X"}},
        {"Orbit_numbering: PERI PERI\n", {1, 2},
         {"Error: Orbit start time must be before pericenter", "Error: No orbit definitions found",
          "Info: Missing orbit events in EVF input file"}},
        {"Orbit_numbering: PERI APO\n", {1, 0}, {"Error: Found pericenter event(s) without count"}},
        {"Orbit_numbering: PERI APO\nOrbit_number_event: APO_AFTER\n", {1, 2},
         {"Error: Inconsistent apocenter event count", "Info: For apocenter event in EVF with count 5"}},
        {"Orbit_numbering: PERI APO\n", {1, 3},
         {"Error: Inconsistent pericenter event count", "Info: For pericenter event in EVF with count 3"}},
        {"Orbit_numbering: PERI APO 000_00:02:00\n", {1, 2}, {"Error: Orbit start time must be before pericenter"}},
    };
    for (const Case &c : cases) {
        crtest::ResetReader();
        // A new list for each case, since the pericentre counts differ and occurrences would
        // otherwise add up.
        crtest::EventList events;
        crtest::ReadText(c.config);
        events.AddEvent("APOCENTRE", "APO", "");
        events.AddEvent("PERICENTRE", "PERI", "");
        events.AddOccurrence("APOCENTRE", 0.0, 1, 1);
        events.AddOccurrence("PERICENTRE", 100.0, 1, c.periCounts[0]);
        events.AddOccurrence("APOCENTRE", 200.0, 1, 3);
        events.AddOccurrence("PERICENTRE", 300.0, 1, c.periCounts[1]);
        events.AddOccurrence("APOCENTRE", 400.0, 1, 5);
        CRBuildOrbitTable();
        EXPECT_EQ(Messages(), c.messages) << c.config;
    }
}

// With a periods file a date is first mapped to its orbit and then to the period holding that
// orbit. Here CPs 1 and 2 (MTP 1) are orbits 1 and 2, and CP 3 (MTP 2) is orbit 3. After the list,
// MTPs last 1000 s with 2 CPs each.
TEST_F(CRPlanningPeriodsTest, PeriodsFileNumbersPeriodsByOrbitAndContinuesAfterTheList)
{
    crtest::WriteFile(testFolder() + "/periods.txt", "1 1 1 1\n2 1 2 2\n3 2 3 3\n");
    crtest::ReadText("Planning_periods: 2030-001T00:00:00Z 000_00:16:40 2 \"periods.txt\"\n"
                     "Orbit_numbering: PERI APO\n");
    ASSERT_EQ(Messages(), Lines{});
    // Five orbits of 300 s from T to T + 1500, pericentres in the middle.
    const double T = 1.0e6;
    EHEventRefDate = T;
    AddOrbitEvents({0.0, 300.0, 600.0, 900.0, 1200.0, 1500.0}, {150.0, 450.0, 750.0, 1050.0, 1350.0},
                   {1, 2, 3, 4, 5});
    CRBuildOrbitTable();
    ASSERT_EQ(Messages(), Lines{});
    // The range of the list is known only once the orbit table exists: from the start of orbit 1
    // to the end of orbit 3.
    EXPECT_DOUBLE_EQ(CRDefListStartDate, T);
    EXPECT_DOUBLE_EQ(CRDefListEndDate, T + 900.0 - 0.001);

    EXPECT_EQ(CRGetMTPNumber(T + 100.0), 1);
    EXPECT_EQ(CRGetCPNumber(T + 100.0), 1);
    EXPECT_EQ(CRGetMTPNumber(T + 650.0), 2);
    EXPECT_EQ(CRGetCPNumber(T + 650.0), 3);
    EXPECT_EQ(CRGetMTPNumber(T + 1000.0), 3);  // beyond the list: fixed lengths from its end
    EXPECT_EQ(CRGetCPNumber(T + 1000.0), 4);
    // By length MTP 3 runs to about T + 1900, but the last orbit ends at T + 1500, and a date
    // outside the orbits has no number.
    EXPECT_EQ(CRGetMTPNumber(T + 1600.0), 0);  // in no orbit

    EXPECT_EQ(CRGetCPStartNumber(2), 3);
    EXPECT_EQ(CRGetCPEndNumber(1), 2);
    EXPECT_EQ(CRGetCPStartNumber(3), 4);
    EXPECT_EQ(CRGetCPEndNumber(3), 5);
    EXPECT_EQ(CRGetCPStartNumber(0), 0);

    EXPECT_DOUBLE_EQ(CRGetMTPStartDate(1), T);
    EXPECT_DOUBLE_EQ(CRGetMTPEndDate(2), T + 900.0 - 0.001);
    // The first period after the list starts at the list's end date, which already lies a
    // millisecond before orbit 4. Its own end takes off another millisecond, hence T + 900 + 1000
    // - 0.002.
    EXPECT_DOUBLE_EQ(CRGetMTPStartDate(3), T + 900.0 - 0.001);
    EXPECT_DOUBLE_EQ(CRGetMTPEndDate(3), T + 1900.0 - 0.002);
    EXPECT_DOUBLE_EQ(CRGetCPOrbitStartDate(2), T + 300.0);
    EXPECT_DOUBLE_EQ(CRGetCPOrbitEndDate(2), T + 600.0 - 0.001);

    EXPECT_EQ(CRGetMTPStartOrbit(2), 3);
    EXPECT_EQ(CRGetMTPEndOrbit(1), 2);
    EXPECT_EQ(CRGetCPStartOrbit(3), 3);
    EXPECT_EQ(CRGetMTPStartOrbit(3), 4);  // starts after the pericentre of orbit 3
    // The end of MTP 3 lies beyond the last orbit, so the last pericentre before it counts, at T +
    // 1350 in orbit 5.
    EXPECT_EQ(CRGetMTPEndOrbit(3), 5);
    EXPECT_EQ(CRGetMTPStartOrbit(0), 0);
}

// The periods line is well formed, so the only complaint is that its orbits 10-12 fall outside
// orbits 1-2 of the events. That comparison needs the orbit table.
TEST_F(CRPlanningPeriodsTest, PeriodsFileOrbitsMissingFromTheEventFile)
{
    crtest::WriteFile(testFolder() + "/periods.txt", "1 1 10 12\n");
    crtest::ReadText("Planning_periods: 2030-001T00:00:00Z 001_00:00:00 1 \"periods.txt\"\n"
                     "Orbit_numbering: PERI APO\n");
    AddOrbitEvents({0.0, 200.0, 400.0}, {100.0, 300.0}, {1, 2});
    CRBuildOrbitTable();
    EXPECT_EQ(Messages(), (Lines{"Error: Invalid orbit numbers in planning periods",
                                 "Info: Planning periods file orbit range 10-12",
                                 "Info: Event file orbit definition range 1-2"}));
}

}  // namespace
