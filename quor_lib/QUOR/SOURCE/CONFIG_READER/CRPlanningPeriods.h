// Planning periods and orbit numbering: MTPs of fixed length divided into CPs, optionally tied
// to ranges of orbits by a periods file, and the orbit table built from the orbit events of the
// event file; queries between dates, orbits, MTPs and CPs.
#ifndef CR_PLANNING_PERIODS_H
#define CR_PLANNING_PERIODS_H

#include "CRSyntaxAnalyser.h"

#define CR_MAX_CP_NUMBER 9999
#define CR_MAX_MTP_NUMBER 999
#define CR_MAX_ORBIT_NUMBER 99999

// Which event's count gives the orbit number, equal to the "orbit event" enumeration.
#define CR_ORBIT_APO_BEFORE 0
#define CR_ORBIT_PERI 1
#define CR_ORBIT_APO_AFTER 2

// One line of the periods file: a CP of an MTP covering a range of whole orbits.
struct CRPeriodDef_t {
    int cpNumber;
    int mtpNumber;
    int startOrbit;
    int endOrbit;
};

// One orbit, absolute date-times.
struct CROrbitDef_t {
    double startDate;
    double periDate;
    double endDate;
};

extern int CRPeriodsDefined;
extern double CRMTPStartDate;
extern double CRMTPDeltaTime;
extern int CRNrOfCPsPerMTP;
extern char CRDefaultPeriodsFile[CR_STRING_SIZE];

extern CRPeriodDef_t **CRPeriodDefList;
extern int CRNrOfPeriodDefs;
extern int CRUsePeriodsFile;
extern int CRFirstMTPInDefList;
extern int CRLastMTPInDefList;
extern int CRFirstCPInDefList;
extern int CRLastCPInDefList;
extern int CRFirstOrbitInDefList;
extern int CRLastOrbitInDefList;
extern double CRDefListStartDate;
extern double CRDefListEndDate;
extern CRPeriodDef_t CRPreviousPeriodDef;
extern int CRPeriodDefFound;

extern int CRNumberingDefined;
extern char CRPericenterEventLabel[CR_LABEL_SIZE];
extern char CRStartEventLabel[CR_LABEL_SIZE];
extern double CRStartEventDeltaTime;
extern int CROrbitNumberEvent;
extern int CRDescriptionOffset;
extern int CRUseEventDescription;

extern CROrbitDef_t **CROrbitData;
extern int CRNrOfOrbits;
extern int CRFirstOrbit;

int CRPlanningPeriodsDefined(void);
int CROrbitNumberingDefined(void);

int CRGetOrbitNumber(double date);
int CRGetMTPNumber(double date);
int CRGetCPNumber(double date);
int CRGetCPStartNumber(int mtp);
int CRGetCPEndNumber(int mtp);

double CRGetOrbitStartDate(int orbit);
double CRGetOrbitPeriDate(int orbit);
double CRGetOrbitEndDate(int orbit);

double CRGetMTPStartDate(int mtp);
double CRGetMTPEndDate(int mtp);
int CRGetMTPStartOrbit(int mtp);
int CRGetMTPEndOrbit(int mtp);
double CRGetMTPOrbitStartDate(int mtp);
double CRGetMTPOrbitEndDate(int mtp);

double CRGetCPStartDate(int cp);
double CRGetCPEndDate(int cp);
int CRGetCPStartOrbit(int cp);
int CRGetCPEndOrbit(int cp);
double CRGetCPOrbitStartDate(int cp);
double CRGetCPOrbitEndDate(int cp);

// Frees the orbit table: no orbits, first orbit 0.
void ConfigReaderResetOrbits(void);

// Frees the period list and forgets what the periods file defined.
void ConfigReaderResetPeriods(void);

// Stores the Planning_periods, Orbit_numbering and Orbit_number_event lines whose items passed
// the keyword check; Planning_periods reads its periods file.
void CRProcessPlanningPeriods(int nrOfItems, CRLineItem_t **items);
void CRProcessOrbitNumbering(int nrOfItems, CRLineItem_t **items);
void CRProcessOrbitNumberEvent(int nrOfItems, CRLineItem_t **items);

// Builds the orbit table from the input events; messages go to the configuration reader's
// buffer without file trace.
void CRBuildOrbitTable(void);

// Sets the periods and orbit numbering to their defaults and frees both lists (the reset
// before a configuration is read).
void CRInitialisePeriodData(void);

#endif
