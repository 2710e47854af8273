// Resources of the configuration: spacecraft-level quantities (power, data rates, MTL and OBCP
// limits, power-model figures) with a default value or values over time read from a resource
// file by date or by event, and their value at the current simulation step.
#ifndef CR_RESOURCES_H
#define CR_RESOURCES_H

#include "ConfigReader.h"
#include "CRDataHandler.h"
#include "CRSyntaxAnalyser.h"

struct EHStateItem_s;

#define CR_NR_OF_RESOURCES 10
#define CR_MAX_DATA_COLUMN 99

// Resource names, equal to the values of the "resource name" enumeration.
enum CRResourceName_t {
    TOTAL_POWER = 0,
    DOWNLINK_RATE,
    ACQUISITION_RATE,
    SSMM_DUMP_RATE,
    MAX_MTL_SIZE,
    MAX_MTL_RATE,
    MAX_OBCP_EXEC,
    PM_SA_CELL_COUNT,
    PM_SA_CELL_EFFICIENCY,
    PM_BATTERY_CAPACITY
};

// Item types of a resource, equal to the values of the "resource item type" enumeration.
enum CRResourceItemType_t {
    CR_RES_ITEM_NONE = 0,
    CR_RES_ITEM_EXP,
    CR_RES_ITEM_MODE,
    CR_RES_ITEM_MS,
    CR_RES_ITEM_ACTION
};

// Kinds of a resource value record.
#define CR_RES_VALUE_BY_DATE 0
#define CR_RES_VALUE_BY_EVENT 1

// One value of a resource file.
struct CRResourceValue_t {
    int kind;                       // CR_RES_VALUE_BY_DATE or CR_RES_VALUE_BY_EVENT
    double date;                    // absolute date-time of a dated value
    char event[CR_LABEL_SIZE];      // event state label of a value by event
    EHStateItem_s *stateItem;       // the event's run-time state, set by the cross-check
    int stateNumber;                // the state the label stands for
    CRSettingValue_t value;         // value type CR_VALUE_NONE for "no value"
};

// One resource definition.
struct CRResource_t {
    int resource;                   // CRResourceName_t
    int itemType;                   // CRResourceItemType_t
    char experiment[CR_LABEL_SIZE];
    char secondLabel[CR_LABEL_SIZE];  // mode, module or action
    char thirdLabel[CR_LABEL_SIZE];   // module state
    void *itemRecord;               // description record of the item, set by the cross-check
    int defaultGiven;
    CRSettingValue_t defaultValue;
    int scaled;                     // 1 when the default's unit differs from the resource's unit
    double scale;                   // the value 1 of the default's unit in the resource's unit
    int column;                     // data column of the resource file, 1 to 99
    int nrOfValues;
    CRResourceValue_t **values;
    int currentIndex;
    int valueSet;                   // 1 when a value record applies at this step
    CRSettingValue_t currentValue;
    int firstStep;                  // 1 until the first step that finds a value
    int changed;                    // 1 when the value changed at this step
    int eventBased;                 // 1 when the line named an event and a property
    char event[CR_LABEL_SIZE];
    char property[CR_LABEL_SIZE];
};

// Value definition of each resource and whether it may be defined per item.
extern const CRValueDef_t CRDataResource[CR_NR_OF_RESOURCES];
extern const int CRDataResType[CR_NR_OF_RESOURCES];

extern CRResource_t **CRResource;
extern int CRNrOfResources;

// While a resource file is read: the resource being filled, whether the file so far used
// dates or events, and the last date read.
extern CRResource_t *CRCurrentResourcePtr;
extern int CRResourceDateFound;
extern int CRResourceEventFound;
extern double CRResourcePreviousDate;

// 1 when a value is available: the current value of the first definition of the resource that
// is not per item or whose item record is itemRecord, else its default. value and changed may
// be null.
int CRGetResourceValue(int resource, const void *itemRecord, CRSettingValue_t *value, int *changed);

// 1 when a dated value of the resource applies at date (the last one not after it); 0 for a
// definition without dated values, before its first date and for values by event.
int CRGetResourceValueAtTime(int resource, const void *itemRecord, CRSettingValue_t *value, double date);

// Updates every resource with value records to the simulation date-time CRCurrentDateTime;
// answers 1 when the value of some resource changed at this step.
int CRUpdateResources(void);

// Sets every resource back to its first step.
void CRResetResources(void);

// Frees the value records of every event-based resource.
void ConfigReaderResetEventResources(void);

// Stores a Resource line whose items passed the keyword check; reads its resource file.
void CRProcessResource(int nrOfItems, CRLineItem_t **items);

// Frees one definition with its value records.
void CRFreeResource(CRResource_t *resource);

// Frees every definition; the list is left empty.
void CRFreeResources(void);

// The reset before a configuration is read: frees what an earlier configuration left.
void CRInitialiseResourceData(void);

#endif
