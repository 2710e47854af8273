/*
 * Converts between dates, orbit numbers and the two levels of planning periods, MTP and CP. The
 * keyword functions store the settings first, and the optional periods file fills CRPeriodDefList
 * through CRProcessPeriodsData. CRBuildOrbitTable must run once the input events are available,
 * because it dates the orbits that the period list refers to by number. Queries then use an even
 * grid of periods, or the list followed by a grid that continues from its end. Results of 0 and
 * 0.0 stand for no number and no date.
 */
#include "CRPlanningPeriods.h"

#include <cmath>
#include <cstring>

#include "CRDataHandler.h"
#include "CRErrorHandler.h"
#include "CRFileReader.h"
#include "EventHandler.h"
#include "QUORMemoryUtils.h"
#include "QUORStringUtils.h"
#include "QUORTimeUtils.h"

// Enumeration group of the OrbitNumberEvent labels; CREnumGroup_t has no entry with this number.
#define CR_GROUP_ORBIT_EVENT 10
#define CR_PERIOD_END_MARGIN 0.001  // the end of a period or orbit is the instant before the next
#define CR_PERIODS_LINE_ITEMS 4

// Set once a positive delta time and CP count have been stored; the period queries answer 0
// without it.
int CRPeriodsDefined = 0;
double CRMTPStartDate = 0.0;
double CRMTPDeltaTime = 0.0;
int CRNrOfCPsPerMTP = 0;
char CRDefaultPeriodsFile[CR_STRING_SIZE] = "";

// Array of separately allocated entries, one per accepted periods line, with consecutive CP
// numbers and adjoining orbit ranges. The lookups index and search it on that basis.
CRPeriodDef_t **CRPeriodDefList = nullptr;
int CRNrOfPeriodDefs = 0;
// Selects between the even grid (0) and the period list (1) in the queries.
int CRUsePeriodsFile = 0;
int CRFirstMTPInDefList = 0;
int CRLastMTPInDefList = 0;
int CRFirstCPInDefList = 0;
int CRLastCPInDefList = 0;
int CRFirstOrbitInDefList = 0;
int CRLastOrbitInDefList = 0;
// Dates of the list's outer orbits. They stay 0.0 until CRBuildOrbitTable has found these orbits
// in the table.
double CRDefListStartDate = 0.0;
double CRDefListEndDate = 0.0;
// The last well-formed periods line, stored or not, and whether the line just before was
// well-formed. They serve the messages about gaps, not the decision to store.
CRPeriodDef_t CRPreviousPeriodDef = {};
int CRPeriodDefFound = 0;

int CRNumberingDefined = 0;
char CRPericenterEventLabel[CR_LABEL_SIZE] = "";
char CRStartEventLabel[CR_LABEL_SIZE] = "";
// Added to the time of the start event to get the start of an orbit; negative moves it earlier.
double CRStartEventDeltaTime = 0.0;
int CROrbitNumberEvent = CR_ORBIT_PERI;
int CRDescriptionOffset = 0;
int CRUseEventDescription = 0;

// Orbit n is at index n - CRFirstOrbit, so the table can not have holes in its numbering.
CROrbitDef_t **CROrbitData = nullptr;
int CRNrOfOrbits = 0;
int CRFirstOrbit = 0;

// The two levels of planning periods, so that MTP and CP queries share one body.
struct CRPeriodLevel_t {
    int isCP;
    int first;   // first and last number of the level in the period list
    int last;
};

static CRPeriodLevel_t CRMTPLevel(void)
{
    return {0, CRFirstMTPInDefList, CRLastMTPInDefList};
}

static CRPeriodLevel_t CRCPLevel(void)
{
    return {1, CRFirstCPInDefList, CRLastCPInDefList};
}

// With a delta time of 28 and 4 CPs per MTP, an MTP lasts 28 and a CP 7. The callers test
// CRPeriodsDefined first, which is set only after a CP count of at least 1 was stored, so the
// division is not by zero.
static double CRPeriodLength(const CRPeriodLevel_t *level)
{
    return level->isCP ? CRMTPDeltaTime / CRNrOfCPsPerMTP : CRMTPDeltaTime;
}

static int CRPeriodNumber(const CRPeriodLevel_t *level, const CRPeriodDef_t *entry)
{
    return level->isCP ? entry->cpNumber : entry->mtpNumber;
}

static int CRInsideList(const CRPeriodLevel_t *level, int number)
{
    return CRUsePeriodsFile && number >= level->first && number <= level->last;
}

int CRPlanningPeriodsDefined(void)
{
    return CRPeriodsDefined;
}

int CROrbitNumberingDefined(void)
{
    return CRNumberingDefined;
}

// ---------------------------------------------------------------------------------------------
// Orbits
// ---------------------------------------------------------------------------------------------

static const CROrbitDef_t *CRGetOrbit(int orbit)
{
    // With CRFirstOrbit 100 and 3 orbits, numbers 100 to 102 are accepted and map to indices 0 to
    // 2.
    if (!CRNumberingDefined || CRNrOfOrbits == 0 || orbit < CRFirstOrbit || orbit >= CRFirstOrbit + CRNrOfOrbits) {
        return nullptr;
    }
    return CROrbitData[orbit - CRFirstOrbit];
}

double CRGetOrbitStartDate(int orbit)
{
    const CROrbitDef_t *entry = CRGetOrbit(orbit);
    return entry != nullptr ? entry->startDate : 0.0;
}

double CRGetOrbitPeriDate(int orbit)
{
    const CROrbitDef_t *entry = CRGetOrbit(orbit);
    return entry != nullptr ? entry->periDate : 0.0;
}

double CRGetOrbitEndDate(int orbit)
{
    const CROrbitDef_t *entry = CRGetOrbit(orbit);
    // The stored end is exclusive, as it can equal the start of the next orbit; the margin turns
    // it into the last instant inside this one. CRGetOrbitNumber compares with the stored value
    // instead.
    return entry != nullptr ? entry->endDate - CR_PERIOD_END_MARGIN : 0.0;
}

// Index of the last orbit that starts at or before date, -1 when none.
static int CRFindLastOrbitStartingBefore(double date)
{
    // Binary search that relies on ascending start dates. For starts 10, 20, 30 and date 25 the
    // middle entry 20 is noted, then 30 is rejected, and index 1 remains. An empty table gives -1
    // because the loop never runs.
    int low = 0;
    int high = CRNrOfOrbits - 1;
    int found = -1;
    while (low <= high) {
        int middle = low + (high - low) / 2;
        if (CROrbitData[middle]->startDate <= date) {
            found = middle;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return found;
}

int CRGetOrbitNumber(double date)
{
    int index = CRFindLastOrbitStartingBefore(date);
    // The last orbit started may already be over, when the date falls in a gap or behind the
    // table. A date equal to the end no longer belongs to the orbit.
    if (index < 0 || date >= CROrbitData[index]->endDate) {
        return 0;
    }
    return CRFirstOrbit + index;
}

// ---------------------------------------------------------------------------------------------
// Period list lookups
// ---------------------------------------------------------------------------------------------

// Index of the list entry whose orbit range holds the orbit, -1 when none.
static int CRFindEntryOfOrbit(int orbit)
{
    // The search works on whole ranges, which is possible because each stored entry starts at the
    // orbit after the previous entry's end.
    int low = 0;
    int high = CRNrOfPeriodDefs - 1;
    while (low <= high) {
        int middle = low + (high - low) / 2;
        const CRPeriodDef_t *entry = CRPeriodDefList[middle];
        if (orbit < entry->startOrbit) {
            high = middle - 1;
        } else if (orbit > entry->endOrbit) {
            low = middle + 1;
        } else {
            return middle;
        }
    }
    return -1;
}

// Index of the first (or last) list entry of an MTP, -1 when no entry has that MTP.
static int CRFindEntryOfMTP(int mtp, int wantLast)
{
    int low = 0;
    int high = CRNrOfPeriodDefs - 1;
    int found = -1;
    while (low <= high) {
        int middle = low + (high - low) / 2;
        int number = CRPeriodDefList[middle]->mtpNumber;
        if (number < mtp) {
            low = middle + 1;
        } else if (number > mtp) {
            high = middle - 1;
        } else {
            found = middle;
            break;
        }
    }
    if (found < 0) {
        return -1;
    }
    // The search stops at whichever entry of the MTP it meets first, while an MTP has one entry
    // per CP. For MTP numbers 3, 3, 4, 4, 4, 5 and MTP 4 it meets index 2, which is already the
    // first; stepping forward reaches index 4 as the last.
    int step = wantLast ? 1 : -1;
    while (found + step >= 0 && found + step < CRNrOfPeriodDefs && CRPeriodDefList[found + step]->mtpNumber == mtp) {
        found += step;
    }
    return found;
}

// The list entry of a period inside the list: the first or last entry of an MTP, the entry of
// a CP (CP numbers are consecutive).
static const CRPeriodDef_t *CRGetListEntry(const CRPeriodLevel_t *level, int number, int wantLast)
{
    // A CP number gives the index directly, an MTP number has to be searched; wantLast has no
    // effect for a CP.
    int index = level->isCP ? number - CRFirstCPInDefList : CRFindEntryOfMTP(number, wantLast);
    if (index < 0 || index >= CRNrOfPeriodDefs) {
        return nullptr;
    }
    return CRPeriodDefList[index];
}

// ---------------------------------------------------------------------------------------------
// Date to period number
// ---------------------------------------------------------------------------------------------

static int CRGetPeriodNumber(const CRPeriodLevel_t *level, double date)
{
    // Three cases follow: the even grid, a date inside the listed orbits, and a date behind them.
    if (!CRPeriodsDefined) {
        return 0;
    }
    double length = CRPeriodLength(level);
    if (!CRUsePeriodsFile) {
        if (date < CRMTPStartDate) {
            return 0;
        }
        // Periods count from 1. With start 1000 and length 28, date 1056 gives 1 + 56 / 28 = 3.
        // The cast drops the fraction, so dates before the start have to be turned away first or
        // they could count as period 1.
        return 1 + static_cast<int>((date - CRMTPStartDate) / length);
    }
    // With a periods file the date is first turned into an orbit, so a date outside the orbit
    // table has no period, even one behind the list.
    int orbit = CRGetOrbitNumber(date);
    if (orbit == 0 || orbit < CRFirstOrbitInDefList) {
        return 0;
    }
    if (orbit > CRLastOrbitInDefList) {
        // Without the end date of the list there is no point to continue the grid from.
        if (CRDefListEndDate == 0.0) {
            return 0;
        }
        // Counts on from the end of the list. With last number 10, list end 5000 and length 7,
        // date 5015 gives 10 + 1 + 2 = 13.
        return level->last + 1 + static_cast<int>((date - CRDefListEndDate) / length);
    }
    int index = CRFindEntryOfOrbit(orbit);
    return index < 0 ? 0 : CRPeriodNumber(level, CRPeriodDefList[index]);
}

int CRGetMTPNumber(double date)
{
    CRPeriodLevel_t level = CRMTPLevel();
    return CRGetPeriodNumber(&level, date);
}

int CRGetCPNumber(double date)
{
    CRPeriodLevel_t level = CRCPLevel();
    return CRGetPeriodNumber(&level, date);
}

// ---------------------------------------------------------------------------------------------
// MTP to CP numbers
// ---------------------------------------------------------------------------------------------

static int CRGetCPNumberOfMTP(int mtp, int wantLast)
{
    if (!CRPeriodsDefined) {
        return 0;
    }
    // One formula serves both ends of an MTP: offset 1 leads to its first CP, offset 0 to its
    // last.
    int offset = wantLast ? 0 : 1;
    if (!CRUsePeriodsFile) {
        // With 4 CPs per MTP, MTP 3 starts at (3 - 1) * 4 + 1 = 9 and ends at 3 * 4 = 12.
        return mtp < 1 ? 0 : (mtp - offset) * CRNrOfCPsPerMTP + offset;
    }
    if (mtp < CRFirstMTPInDefList) {
        return 0;
    }
    if (mtp > CRLastMTPInDefList) {
        // Behind the list the regular CP count applies again. With last CP 20, last MTP 5 and 4
        // CPs per MTP, MTP 7 runs from 20 + 1 * 4 + 1 = 25 to 20 + 2 * 4 = 28.
        return CRLastCPInDefList + (mtp - CRLastMTPInDefList - offset) * CRNrOfCPsPerMTP + offset;
    }
    // Inside the list the CP numbers come from the entries, so an MTP there may have another
    // number of CPs than CRNrOfCPsPerMTP.
    int index = CRFindEntryOfMTP(mtp, wantLast);
    return index < 0 ? 0 : CRPeriodDefList[index]->cpNumber;
}

int CRGetCPStartNumber(int mtp)
{
    return CRGetCPNumberOfMTP(mtp, 0);
}

int CRGetCPEndNumber(int mtp)
{
    return CRGetCPNumberOfMTP(mtp, 1);
}

// ---------------------------------------------------------------------------------------------
// Period to orbits and dates
// ---------------------------------------------------------------------------------------------

static int CRGetPeriodStartOrbit(const CRPeriodLevel_t *level, int number);
// Declared ahead because dates and orbits are derived from each other. The recursion ends: a
// period inside the list takes its orbits from the list without asking for dates, and one outside
// takes its dates from the grid without asking for orbits.
static int CRGetPeriodEndOrbit(const CRPeriodLevel_t *level, int number);

// Start of the first orbit assigned to the period, which can differ from the start date of the
// period itself when that comes from the grid.
static double CRGetPeriodOrbitStartDate(const CRPeriodLevel_t *level, int number)
{
    if (!CRPeriodsDefined || !CRNumberingDefined || CRNrOfOrbits == 0) {
        return 0.0;
    }
    int orbit = CRGetPeriodStartOrbit(level, number);
    return orbit == 0 ? 0.0 : CRGetOrbitStartDate(orbit);
}

// End of the last orbit assigned to the period, already reduced by the margin in
// CRGetOrbitEndDate.
static double CRGetPeriodOrbitEndDate(const CRPeriodLevel_t *level, int number)
{
    if (!CRPeriodsDefined || !CRNumberingDefined || CRNrOfOrbits == 0) {
        return 0.0;
    }
    int orbit = CRGetPeriodEndOrbit(level, number);
    return orbit == 0 ? 0.0 : CRGetOrbitEndDate(orbit);
}

static double CRGetPeriodStartDate(const CRPeriodLevel_t *level, int number)
{
    if (!CRPeriodsDefined) {
        return 0.0;
    }
    double length = CRPeriodLength(level);
    if (!CRUsePeriodsFile) {
        // Number 3 with start 1000 and length 28 begins at 1000 + 2 * 28 = 1056.
        return number > 0 ? CRMTPStartDate + (number - 1) * length : 0.0;
    }
    if (number < level->first) {
        return 0.0;
    }
    // A listed period has no dates of its own, so it begins where its first orbit begins.
    if (number <= level->last) {
        return CRGetPeriodOrbitStartDate(level, number);
    }
    // The first period behind the list begins at the list end. With last number 10, list end 5000
    // and length 7, number 12 begins at 5000 + 1 * 7 = 5007.
    return CRDefListEndDate == 0.0 ? 0.0 : CRDefListEndDate + (number - level->last - 1) * length;
}

// Follows the same cases as CRGetPeriodStartDate with one length more, less the margin, so that
// the end does not coincide with the start of the next grid period. With start 1000 and length 28,
// number 3 ends at 1084 - 0.001 = 1083.999.
static double CRGetPeriodEndDate(const CRPeriodLevel_t *level, int number)
{
    if (!CRPeriodsDefined) {
        return 0.0;
    }
    double length = CRPeriodLength(level);
    if (!CRUsePeriodsFile) {
        return number > 0 ? CRMTPStartDate + number * length - CR_PERIOD_END_MARGIN : 0.0;
    }
    if (number < level->first) {
        return 0.0;
    }
    if (number <= level->last) {
        return CRGetPeriodOrbitEndDate(level, number);
    }
    return CRDefListEndDate == 0.0 ? 0.0 : CRDefListEndDate + (number - level->last) * length - CR_PERIOD_END_MARGIN;
}

// Index of the first orbit that starts after date, -1 when none.
static int CRFindFirstOrbitStartingAfter(double date)
{
    // When no orbit starts at or before the date the search gives -1, and adding 1 correctly leads
    // to the first orbit. An empty table still ends in -1.
    int index = CRFindLastOrbitStartingBefore(date) + 1;
    return index < CRNrOfOrbits ? index : -1;
}

// Whether the dates of a period outside the list can be matched with the orbit table.
static int CRPeriodDatesUsable(int number, double startDate)
{
    // With a periods file a start of 0.0 means that no date was found. Without one it is accepted,
    // since it can be the computed start of a grid period.
    return number > 0 && CRNrOfOrbits > 0 && !(CRUsePeriodsFile && startDate == 0.0);
}

// Outside the list an orbit is assigned to the period that contains its pericentre. The first
// orbit is thus the one running at the start date if its pericentre is still to come, otherwise
// the next one, provided that its pericentre is reached before the period ends.
static int CRGetPeriodStartOrbit(const CRPeriodLevel_t *level, int number)
{
    if (CRInsideList(level, number)) {
        const CRPeriodDef_t *entry = CRGetListEntry(level, number, 0);
        return entry != nullptr ? entry->startOrbit : 0;
    }
    double startDate = CRGetPeriodStartDate(level, number);
    if (!CRPeriodDatesUsable(number, startDate)) {
        return 0;
    }
    double endDate = CRGetPeriodEndDate(level, number);
    int orbit = CRGetOrbitNumber(startDate);
    // Take orbit 100 from 10 to 20 with pericentre 15, and orbit 101 from 20 to 30 with pericentre
    // 25. A period starting at 12 begins with orbit 100, one starting at 17 with orbit 101 if it
    // lasts until at least 25.
    if (orbit != 0 && startDate <= CRGetOrbitPeriDate(orbit)) {
        return orbit;
    }
    // From here on a table index is used, not an orbit number. If the start date lies in no orbit,
    // the search supplies the first orbit after it.
    int next = orbit != 0 ? orbit - CRFirstOrbit + 1 : CRFindFirstOrbitStartingAfter(startDate);
    if (next >= 0 && next < CRNrOfOrbits && CROrbitData[next]->periDate <= endDate) {
        return CRFirstOrbit + next;
    }
    return 0;
}

// Mirror image of CRGetPeriodStartOrbit, working back from the end date: the running orbit counts
// if its pericentre has passed, otherwise the one before it if its pericentre is not earlier than
// the period start.
static int CRGetPeriodEndOrbit(const CRPeriodLevel_t *level, int number)
{
    if (CRInsideList(level, number)) {
        const CRPeriodDef_t *entry = CRGetListEntry(level, number, 1);
        return entry != nullptr ? entry->endOrbit : 0;
    }
    double startDate = CRGetPeriodStartDate(level, number);
    if (!CRPeriodDatesUsable(number, startDate)) {
        return 0;
    }
    double endDate = CRGetPeriodEndDate(level, number);
    int orbit = CRGetOrbitNumber(endDate);
    if (orbit != 0 && endDate >= CRGetOrbitPeriDate(orbit)) {
        return orbit;
    }
    // An end date in a gap or behind the table falls back to the last orbit that started before
    // it.
    int previous = orbit != 0 ? orbit - CRFirstOrbit - 1 : CRFindLastOrbitStartingBefore(endDate);
    if (previous >= 0 && CROrbitData[previous]->periDate >= startDate) {
        return CRFirstOrbit + previous;
    }
    return 0;
}

double CRGetMTPStartDate(int mtp)
{
    CRPeriodLevel_t level = CRMTPLevel();
    return CRGetPeriodStartDate(&level, mtp);
}

double CRGetMTPEndDate(int mtp)
{
    CRPeriodLevel_t level = CRMTPLevel();
    return CRGetPeriodEndDate(&level, mtp);
}

int CRGetMTPStartOrbit(int mtp)
{
    CRPeriodLevel_t level = CRMTPLevel();
    return CRGetPeriodStartOrbit(&level, mtp);
}

int CRGetMTPEndOrbit(int mtp)
{
    CRPeriodLevel_t level = CRMTPLevel();
    return CRGetPeriodEndOrbit(&level, mtp);
}

double CRGetMTPOrbitStartDate(int mtp)
{
    CRPeriodLevel_t level = CRMTPLevel();
    return CRGetPeriodOrbitStartDate(&level, mtp);
}

double CRGetMTPOrbitEndDate(int mtp)
{
    CRPeriodLevel_t level = CRMTPLevel();
    return CRGetPeriodOrbitEndDate(&level, mtp);
}

double CRGetCPStartDate(int cp)
{
    CRPeriodLevel_t level = CRCPLevel();
    return CRGetPeriodStartDate(&level, cp);
}

double CRGetCPEndDate(int cp)
{
    CRPeriodLevel_t level = CRCPLevel();
    return CRGetPeriodEndDate(&level, cp);
}

int CRGetCPStartOrbit(int cp)
{
    CRPeriodLevel_t level = CRCPLevel();
    return CRGetPeriodStartOrbit(&level, cp);
}

int CRGetCPEndOrbit(int cp)
{
    CRPeriodLevel_t level = CRCPLevel();
    return CRGetPeriodEndOrbit(&level, cp);
}

double CRGetCPOrbitStartDate(int cp)
{
    CRPeriodLevel_t level = CRCPLevel();
    return CRGetPeriodOrbitStartDate(&level, cp);
}

double CRGetCPOrbitEndDate(int cp)
{
    CRPeriodLevel_t level = CRCPLevel();
    return CRGetPeriodOrbitEndDate(&level, cp);
}

// ---------------------------------------------------------------------------------------------
// Resets
// ---------------------------------------------------------------------------------------------

void ConfigReaderResetOrbits(void)
{
    // The orbits are allocated one by one, so they are released before the array that points to
    // them.
    for (int i = 0; i < CRNrOfOrbits; i++) {
        CRFreeMemory(CROrbitData[i]);
    }
    CRFreeMemory(CROrbitData);
    CROrbitData = nullptr;
    CRNrOfOrbits = 0;
    CRFirstOrbit = 0;
}

// Only clears the variables; ConfigReaderResetPeriods has to release the memory first. The list
// dates are left alone, as the queries do not consult them while CRUsePeriodsFile is 0.
static void CRForgetPeriodList(void)
{
    CRPeriodDefList = nullptr;
    CRNrOfPeriodDefs = 0;
    CRPreviousPeriodDef = {};
    CRPeriodDefFound = 0;
    CRUsePeriodsFile = 0;
    CRFirstMTPInDefList = 0;
    CRLastMTPInDefList = 0;
    CRFirstCPInDefList = 0;
    CRLastCPInDefList = 0;
    CRFirstOrbitInDefList = 0;
    CRLastOrbitInDefList = 0;
}

void ConfigReaderResetPeriods(void)
{
    for (int i = 0; i < CRNrOfPeriodDefs; i++) {
        CRFreeMemory(CRPeriodDefList[i]);
    }
    CRFreeMemory(CRPeriodDefList);
    CRForgetPeriodList();
}

void CRInitialisePeriodData(void)
{
    // The two resets release the lists of an earlier configuration and need their counts for it,
    // so they stand in for plain assignments here.
    ConfigReaderResetPeriods();
    ConfigReaderResetOrbits();
    CRPeriodsDefined = 0;
    CRMTPStartDate = 0.0;
    CRMTPDeltaTime = 0.0;
    CRNrOfCPsPerMTP = 0;
    CRDefaultPeriodsFile[0] = '\0';
    CRDefListStartDate = 0.0;
    CRDefListEndDate = 0.0;
    CRNumberingDefined = 0;
    CRPericenterEventLabel[0] = '\0';
    CRStartEventLabel[0] = '\0';
    CRStartEventDeltaTime = 0.0;
    CROrbitNumberEvent = CR_ORBIT_PERI;
    CRDescriptionOffset = 0;
    CRUseEventDescription = 0;
}

// ---------------------------------------------------------------------------------------------
// Keywords
// ---------------------------------------------------------------------------------------------

static double CRItemTimeValue(const CRLineItem_t *item)
{
    QUORTimeType_t type;
    QUORTimeFormat_t format;
    double value = 0.0;
    QUORCheckIfDateTime(item->text, &type, &format, &value);
    return value;
}

// Needs at least one entry. The outer entries are enough to give the limits because the numbers
// never decrease along the list. The dates start again at 0.0, since CRBuildOrbitTable has yet to
// look up the orbits.
static void CRTakePeriodListLimits(void)
{
    const CRPeriodDef_t *first = CRPeriodDefList[0];
    const CRPeriodDef_t *last = CRPeriodDefList[CRNrOfPeriodDefs - 1];
    CRUsePeriodsFile = 1;
    CRFirstMTPInDefList = first->mtpNumber;
    CRLastMTPInDefList = last->mtpNumber;
    CRFirstCPInDefList = first->cpNumber;
    CRLastCPInDefList = last->cpNumber;
    CRFirstOrbitInDefList = first->startOrbit;
    CRLastOrbitInDefList = last->endOrbit;
    CRDefListStartDate = 0.0;
    CRDefListEndDate = 0.0;
}

void CRProcessPlanningPeriods(int nrOfItems, CRLineItem_t **items)
{
    if (nrOfItems < 3) {
        return;
    }
    CRMTPStartDate = CRItemTimeValue(items[0]);
    CRMTPDeltaTime = CRItemTimeValue(items[1]);
    // The period length is a divisor in CRGetPeriodNumber, so a delta time of zero or less can not
    // be used.
    if (CRMTPDeltaTime <= 0.0) {
        CRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Invalid planning periods delta time %s", items[1]->text);
        CRReportError(QUOR_INFO, QUOR_TRACE_NONE, "Delta time value should be positive");
        return;
    }
    int32_t nrOfCPs = 0;
    QUORCheckIfInt(items[2]->text, &nrOfCPs);
    if (nrOfCPs < 1) {
        CRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Invalid number of CPs per MTP %s", items[2]->text);
        CRReportError(QUOR_INFO, QUOR_TRACE_NONE, "Number of CPs per MTP should be positive");
        return;
    }
    CRNrOfCPsPerMTP = nrOfCPs;
    CRPeriodsDefined = 1;
    // The periods file is optional; without it the periods stay an even grid.
    if (nrOfItems < 4) {
        return;
    }
    QUORStringCopy(CRDefaultPeriodsFile, sizeof(CRDefaultPeriodsFile), items[3]->text);
    // Keeps the first line of this file from being compared with a line of a file read before.
    CRPreviousPeriodDef = {};
    CRPeriodDefFound = 0;
    // The file is read completely before this call returns, and its lines arrive in
    // CRProcessPeriodsData meanwhile. The list limits can therefore be taken right after it.
    CRFileReaderProcessFile(CRDefaultPeriodsFile, CR_MODE_PERIODS);
    // If no line was accepted there are no limits to take, and this call does not switch the
    // queries to the list.
    if (CRNrOfPeriodDefs > 0) {
        CRTakePeriodListLimits();
    }
}

// Only stores the labels and the shift. They are matched with events later, in CRBuildOrbitTable.
void CRProcessOrbitNumbering(int nrOfItems, CRLineItem_t **items)
{
    if (nrOfItems < 2) {
        return;
    }
    QUORStringCopy(CRPericenterEventLabel, sizeof(CRPericenterEventLabel), items[0]->text);
    QUORStringCopy(CRStartEventLabel, sizeof(CRStartEventLabel), items[1]->text);
    CRStartEventDeltaTime = nrOfItems > 2 ? CRItemTimeValue(items[2]) : 0.0;
    CRNumberingDefined = 1;
}

void CRProcessOrbitNumberEvent(int nrOfItems, CRLineItem_t **items)
{
    if (nrOfItems < 1) {
        return;
    }
    // Decides which event of an orbit supplies its number: the pericentre, the start event before
    // it or the start event after it.
    CROrbitNumberEvent = CRGetEnumerationValue(CR_GROUP_ORBIT_EVENT, items[0]->text);
    if (nrOfItems < 2) {
        return;
    }
    int32_t offset = 0;
    QUORCheckIfInt(items[1]->text, &offset);
    // A refused offset leaves the event choice above in force, but CRUseEventDescription is not
    // switched on by this line.
    if (offset < 0) {
        CRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Invalid description offset value %s", items[1]->text);
        return;
    }
    CRDescriptionOffset = offset;
    CRUseEventDescription = 1;
}

// ---------------------------------------------------------------------------------------------
// Periods-file line
// ---------------------------------------------------------------------------------------------

static void CRReportPeriodItem(const CRLineItem_t *item, const char *format)
{
    // Has to come before the report, whose trace uses up the number. A logical line may be joined
    // from several file lines, so the item can stand on another line than the current one.
    CRSetExplicitLineNumber(item->lineNumber);
    CRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, format, item->text);
    CRReportError(QUOR_INFO, QUOR_TRACE_NONE, "Periods line expects 4 integer values");
}

// Stops at the first problem of an item, so one item leads to one error. The value may be used
// only when the answer is 1.
static int CRReadPeriodNumber(const CRLineItem_t *item, int32_t *value)
{
    if (item->kind != CR_ITEM_KIND_LABEL) {
        CRReportPeriodItem(item, "Invalid (non-label) item %s");
        return 0;
    }
    if (item->unitFlag) {
        CRReportPeriodItem(item, "No unit allowed for item %s");
        return 0;
    }
    if (!QUORCheckIfInt(item->text, value)) {
        CRReportPeriodItem(item, "Invalid integer value %s");
        return 0;
    }
    return 1;
}

// The limits and texts for one kind of number. The maximum also appears in digits in aboveText, so
// both must be changed together.
struct CRPeriodRange_t {
    const char *invalidText;   // Error with the item text
    const char *belowText;     // Info below 1
    const char *aboveText;     // Info above the maximum
    int maximum;
};

static const CRPeriodRange_t CRCPRange = {"Invalid CP number %s", "CP numbers count from 1",
                                          "Exceeded maximum CP number 9999", CR_MAX_CP_NUMBER};
static const CRPeriodRange_t CRMTPRange = {"Invalid MTP number %s", "MTP numbers count from 1",
                                           "Exceeded maximum MTP number 999", CR_MAX_MTP_NUMBER};
static const CRPeriodRange_t CROrbitRange = {"Invalid orbit number %s", "Orbit numbers count from 1",
                                             "Exceeded maximum orbit number 99999", CR_MAX_ORBIT_NUMBER};

static int CRCheckPeriodRange(const CRLineItem_t *item, int value, const CRPeriodRange_t *range)
{
    if (value >= 1 && value <= range->maximum) {
        return 1;
    }
    CRSetExplicitLineNumber(item->lineNumber);
    CRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, range->invalidText, item->text);
    CRReportError(QUOR_INFO, QUOR_TRACE_NONE, value < 1 ? range->belowText : range->aboveText);
    return 0;
}

// Pairs the items with their meaning: CP, MTP, start orbit, end orbit. Combining with &= instead
// of && lets all four be checked, so one pass reports every number out of range.
static int CRCheckPeriodRanges(CRLineItem_t **items, const CRPeriodDef_t *line)
{
    int valid = CRCheckPeriodRange(items[0], line->cpNumber, &CRCPRange);
    valid &= CRCheckPeriodRange(items[1], line->mtpNumber, &CRMTPRange);
    valid &= CRCheckPeriodRange(items[2], line->startOrbit, &CROrbitRange);
    valid &= CRCheckPeriodRange(items[3], line->endOrbit, &CROrbitRange);
    // Compared only when the single numbers are valid, to avoid a follow-up error. Equal numbers
    // are accepted: the period then has one orbit.
    if (valid && line->endOrbit < line->startOrbit) {
        CRReportErrorInt2(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "End orbit %d before start orbit %d", line->endOrbit,
                          line->startOrbit);
        valid = 0;
    }
    return valid;
}

static int CRIsCPConsecutive(const CRPeriodDef_t *previous, const CRPeriodDef_t *line)
{
    return line->cpNumber == previous->cpNumber + 1;
}

static int CRIsMTPConsecutive(const CRPeriodDef_t *previous, const CRPeriodDef_t *line)
{
    // Several CPs share an MTP, so after MTP 4 both 4 and 5 are accepted.
    return line->mtpNumber == previous->mtpNumber || line->mtpNumber == previous->mtpNumber + 1;
}

static int CRIsOrbitConsecutive(const CRPeriodDef_t *previous, const CRPeriodDef_t *line)
{
    // Leaves neither gap nor overlap: after a line ending at orbit 120 the next has to start at
    // 121.
    return line->startOrbit == previous->endOrbit + 1;
}

static void CRReportNotConsecutive(const char *errorFormat, int value, const char *infoFormat, int previous)
{
    CRReportErrorInt(QUOR_ERROR, QUOR_TRACE_HIERARCHY, errorFormat, value);
    CRReportErrorInt(QUOR_INFO, QUOR_TRACE_NONE, infoFormat, previous);
}

// Only reports, each broken sequence separately. Whether the line is stored is decided in
// CRProcessPeriodsData.
static void CRCheckPeriodConsecutive(const CRPeriodDef_t *previous, const CRPeriodDef_t *line)
{
    if (!CRIsCPConsecutive(previous, line)) {
        CRReportNotConsecutive("Invalid CP number %d", line->cpNumber, "Not consecutive to previous CP number %d",
                               previous->cpNumber);
    }
    if (!CRIsMTPConsecutive(previous, line)) {
        CRReportNotConsecutive("Invalid MTP number %d", line->mtpNumber, "Not consecutive to previous MTP number %d",
                               previous->mtpNumber);
    }
    if (!CRIsOrbitConsecutive(previous, line)) {
        CRReportNotConsecutive("Invalid start orbit number %d", line->startOrbit,
                               "Not consecutive to previous end orbit %d", previous->endOrbit);
    }
}

static void CRAppendPeriodDef(const CRPeriodDef_t *line)
{
    // Called before every append because the new pointer is written at index CRNrOfPeriodDefs, one
    // past the entries in use.
    CRPeriodDefList = static_cast<CRPeriodDef_t **>(
        CRReallocateMemory(CRPeriodDefList, CRNrOfPeriodDefs, sizeof(CRPeriodDef_t *), __FILE__, __LINE__));
    CRPeriodDef_t *entry = static_cast<CRPeriodDef_t *>(CRAllocateMemory(sizeof(CRPeriodDef_t), __FILE__, __LINE__));
    *entry = *line;
    // The list owns this copy until ConfigReaderResetPeriods releases it.
    CRPeriodDefList[CRNrOfPeriodDefs++] = entry;
}

// Compares a line with two predecessors: the previous line for the messages and the last stored
// entry for acceptance. If CP 5 is stored and CP 7 follows, 7 is reported and dropped. CP 8 then
// follows 7 without a new message, but is dropped as well because the list still ends at 5. One
// gap thus gives one report and the list stays consecutive.
void CRProcessPeriodsData(CRKeywordLine_t *keywordLine)
{
    CRPeriodDef_t previous = CRPreviousPeriodDef;
    int previousFound = CRPeriodDefFound;
    // Cleared first, so that a malformed line leaves it at 0 and the next line is not reported as
    // out of sequence.
    CRPeriodDefFound = 0;
    if (keywordLine->nrOfItems != CR_PERIODS_LINE_ITEMS) {
        CRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Incorrect number of items on periods line");
        CRReportError(QUOR_INFO, QUOR_TRACE_NONE, "Expected 4 data items");
        return;
    }
    int32_t numbers[CR_PERIODS_LINE_ITEMS];
    for (int i = 0; i < CR_PERIODS_LINE_ITEMS; i++) {
        if (!CRReadPeriodNumber(keywordLine->item[i], &numbers[i])) {
            return;
        }
    }
    // Filled by position, so it depends on the field order of CRPeriodDef_t.
    CRPeriodDef_t line = {numbers[0], numbers[1], numbers[2], numbers[3]};
    if (!CRCheckPeriodRanges(keywordLine->item, &line)) {
        return;
    }
    CRPreviousPeriodDef = line;
    CRPeriodDefFound = 1;
    if (previousFound) {
        CRCheckPeriodConsecutive(&previous, &line);
    }
    // The first line accepted may start at any valid number; later ones must continue the list in
    // CP, MTP and orbit alike.
    if (CRNrOfPeriodDefs > 0) {
        const CRPeriodDef_t *last = CRPeriodDefList[CRNrOfPeriodDefs - 1];
        if (!CRIsCPConsecutive(last, &line) || !CRIsMTPConsecutive(last, &line) || !CRIsOrbitConsecutive(last, &line)) {
            return;
        }
    }
    CRAppendPeriodDef(&line);
}

// ---------------------------------------------------------------------------------------------
// Orbit table
// ---------------------------------------------------------------------------------------------

// An event state that orbit events are matched against.
struct CROrbitEventState_t {
    EHStateItem_s *stateItem;
    int stateNumber;
};

static int CRQualifies(const EHEventItem_t *event, const CROrbitEventState_t *state)
{
    // An event without a time is passed over, since an orbit boundary needs a date.
    return event->stateItem == state->stateItem && event->isTimed && event->state == state->stateNumber;
}

// Index in the input event list of the nearest qualifying occurrence before (step -1) or after
// (step 1) position from, -1 when none.
static int CRFindNearestOccurrence(int from, int step, const CROrbitEventState_t *state)
{
    // Starts one step away, so the event at from is not found itself. Nearest refers to the
    // position in the list, which gives the nearest in time only if the events are in time order.
    for (int i = from + step; i >= 0 && i < EHNrOfInputEvents; i += step) {
        if (CRQualifies(EHInputEventList[i], state)) {
            return i;
        }
    }
    return -1;
}

static void CRAppendOrbit(double startDate, double periDate, double endDate)
{
    CROrbitData = static_cast<CROrbitDef_t **>(
        CRReallocateMemory(CROrbitData, CRNrOfOrbits, sizeof(CROrbitDef_t *), __FILE__, __LINE__));
    CROrbitDef_t *orbit = static_cast<CROrbitDef_t *>(CRAllocateMemory(sizeof(CROrbitDef_t), __FILE__, __LINE__));
    orbit->startDate = startDate;
    orbit->periDate = periDate;
    orbit->endDate = endDate;
    CROrbitData[CRNrOfOrbits++] = orbit;
}

static int CRLookUpOrbitStates(CROrbitEventState_t *peri, CROrbitEventState_t *start)
{
    // Both labels are looked up before either is tested, so two wrong labels are reported
    // together.
    peri->stateItem = EventHandlerGetEventState(CRPericenterEventLabel, "", "", &peri->stateNumber);
    start->stateItem = EventHandlerGetEventState(CRStartEventLabel, "", "", &start->stateNumber);
    if (peri->stateItem == nullptr) {
        CRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Invalid pericenter event state %s", CRPericenterEventLabel);
    }
    if (start->stateItem == nullptr) {
        CRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Invalid orbit start event state %s", CRStartEventLabel);
    }
    return peri->stateItem != nullptr && start->stateItem != nullptr;
}

// Adds the orbit around the pericentre occurrence at position p; answers 0 when the table
// can not be built on.
static int CRAddOrbitAround(int p, const CROrbitEventState_t *start, int sameState)
{
    // If one event state serves as pericentre and start, the orbit starts from its own pericentre
    // event, moved back by the negative shift. Otherwise the preceding start event is taken.
    int r = sameState ? p : CRFindNearestOccurrence(p, -1, start);
    int end = CRFindNearestOccurrence(p, 1, start);
    // At either end of the event list an orbit can lack a boundary. It is left out without a
    // message, and the answer 1 lets the others continue.
    if (r < 0 || end < 0) {
        return 1;
    }
    int countedIndex = p;
    if (CROrbitNumberEvent == CR_ORBIT_APO_BEFORE) {
        countedIndex = r;
    } else if (CROrbitNumberEvent == CR_ORBIT_APO_AFTER) {
        countedIndex = end;
    }
    const EHEventItem_t *counted = EHInputEventList[countedIndex];
    int isPeri = CROrbitNumberEvent == CR_ORBIT_PERI;
    if (!counted->hasCount) {
        CRReportError(QUOR_ERROR, QUOR_TRACE_NONE,
                      isPeri ? "Found pericenter event(s) without count" : "Found apocenter event(s) without count");
        return 0;
    }
    // The first orbit sets the base number, and each later one must have the next number, as
    // lookups compute the index from it. With first orbit 100 and 3 orbits stored, only count 103
    // is accepted.
    if (CRNrOfOrbits == 0) {
        CRFirstOrbit = counted->count;
    } else if (counted->count != CRFirstOrbit + CRNrOfOrbits) {
        CRReportError(QUOR_ERROR, QUOR_TRACE_NONE,
                      isPeri ? "Inconsistent pericenter event count" : "Inconsistent apocenter event count");
        const char *info =
            isPeri ? "For pericenter event in EVF with count %d" : "For apocenter event in EVF with count %d";
        CRReportErrorInt(QUOR_INFO, QUOR_TRACE_NONE, info, counted->count);
        return 0;
    }
    // Start and end get the same shift, so neighbouring orbits join. With one shared state at
    // times 50 and 60 and a shift of -5, the orbit around 50 runs from 45 to 55 and the next
    // begins at 55, each plus EHEventRefDate.
    double startDate = EHEventRefDate + EHInputEventList[r]->time + CRStartEventDeltaTime;
    double periDate = EHEventRefDate + EHInputEventList[p]->time;
    double endDate = EHEventRefDate + EHInputEventList[end]->time + CRStartEventDeltaTime;
    // The shift can move a boundary past the pericentre, so the order is checked on the final
    // dates; equal dates pass.
    if (startDate > periDate) {
        CRReportError(QUOR_ERROR, QUOR_TRACE_NONE, "Orbit start time must be before pericenter");
        return 0;
    }
    if (periDate > endDate) {
        CRReportError(QUOR_ERROR, QUOR_TRACE_NONE, "Orbit end time must be after pericenter");
        return 0;
    }
    CRAppendOrbit(startDate, periDate, endDate);
    return 1;
}

static void CRCheckPeriodListOrbits(void)
{
    CRDefListStartDate = CRGetOrbitStartDate(CRFirstOrbitInDefList);
    CRDefListEndDate = CRGetOrbitEndDate(CRLastOrbitInDefList);
    if (CRDefListStartDate != 0.0 && CRDefListEndDate != 0.0) {
        return;
    }
    CRReportError(QUOR_ERROR, QUOR_TRACE_NONE, "Invalid orbit numbers in planning periods");
    CRReportErrorInt2(QUOR_INFO, QUOR_TRACE_NONE, "Planning periods file orbit range %d-%d", CRFirstOrbitInDefList,
                      CRLastOrbitInDefList);
    if (CRNrOfOrbits == 0) {
        CRReportError(QUOR_INFO, QUOR_TRACE_NONE, "No event file orbit definitions available");
    } else {
        CRReportErrorInt2(QUOR_INFO, QUOR_TRACE_NONE, "Event file orbit definition range %d-%d", CRFirstOrbit,
                          CRFirstOrbit + CRNrOfOrbits - 1);
    }
}

// Builds the table anew from the input events, so the numbering labels and the events must both be
// in place. With an unknown label it stays empty.
void CRBuildOrbitTable(void)
{
    ConfigReaderResetOrbits();
    CROrbitEventState_t peri;
    CROrbitEventState_t start;
    if (!CRLookUpOrbitStates(&peri, &start)) {
        return;
    }
    int sameState = peri.stateItem == start.stateItem && peri.stateNumber == start.stateNumber;
    // With a shared state a shift of zero or more would put every start at or after its own
    // pericentre, so this is reported once here and not per orbit.
    if (sameState && CRStartEventDeltaTime >= 0.0) {
        CRReportError(QUOR_ERROR, QUOR_TRACE_NONE, "Orbit start time must be before pericenter");
    } else {
        for (int i = 0; i < peri.stateItem->nrOfEventIndices; i++) {
            int p = peri.stateItem->eventIndices[i];
            // The indices come from the state item, so each is checked against the event list
            // before use, and untimed events are skipped.
            if (p < 0 || p >= EHNrOfInputEvents || !CRQualifies(EHInputEventList[p], &peri)) {
                continue;
            }
            // The numbering can not continue past a bad orbit; those added before it remain in the
            // table.
            if (!CRAddOrbitAround(p, &start, sameState)) {
                return;
            }
        }
    }
    if (CRNrOfOrbits == 0) {
        CRReportError(QUOR_ERROR, QUOR_TRACE_NONE, "No orbit definitions found");
        CRReportError(QUOR_INFO, QUOR_TRACE_NONE, "Missing orbit events in EVF input file");
    }
    // Has to follow the loop, because it looks up the orbits of the periods file in the finished
    // table.
    if (CRUsePeriodsFile) {
        CRCheckPeriodListOrbits();
    }
}
