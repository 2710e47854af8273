// The keyword processing of the description reader: turns a line whose items passed the
// keyword check into records and fields. One function per keyword group; the dispatcher
// DRProcessKeywordItems hands each keyword to its group.
#ifndef DR_KEYWORD_PROCESSING_H
#define DR_KEYWORD_PROCESSING_H

#include "ConfigReader.h"
#include "DRKeywordTable.h"
#include "DRSyntaxAnalyser.h"
#include "DescriptionReader.h"

// Packet identifiers run from 0 to this number.
#define DR_MAX_PID_NUMBER 65535
// The data-store identifier of a PID or FTS entry after an invalid value.
#define DR_INVALID_STORE_ID 999
// The priority of a data store written without one.
#define DR_DEFAULT_STORE_PRIORITY 16

// The current record of each section kind: set by the openers and by Link_section, written
// by the member keywords. Not owners; null while no record of the kind is current.
extern DRDataBus_t *DRCurrentDataBus;
extern DRExperiment_t *DRCurrentExperiment;
extern DRVirtualChannel_t *DRCurrentVirtualChannel;
extern DRDataStore_t *DRCurrentDataStore;
extern DRFlowDefinition_t *DRCurrentFlowDefinition;
extern DRPID_t *DRCurrentPID;
extern DRFTS_t *DRCurrentFTS;
extern DRFOV_t *DRCurrentFOV;
extern DRArea_t *DRCurrentArea;
extern DRModule_t *DRCurrentModule;
extern DRModuleState_t *DRCurrentModuleState;
extern DRMode_t *DRCurrentMode;
extern DRParameter_s *DRCurrentParameter;
extern DRParamValueDef_t *DRCurrentParameterValue;
extern DRAction_t *DRCurrentAction;
extern DRConstraint_t *DRCurrentConstraint;
extern DRFlowValue_t *DRCurrentMSDataRate;
extern DRFlowValue_t *DRCurrentModeDataRate;
extern DRFlowValue_t *DRCurrentActionDataRate;
// The configuration's excluded actions of the current experiment, null when none.
extern const CRExcludeActionDef_t *DRCurrentExcludeAction;

// Handles one line that passed DRCheckKeywordItems.
void DRProcessKeywordItems(int keyword, int nrOfItems, DRLineItem_t **items);

// Forgets every current record (the state at load).
void DRResetCurrentRecords(void);

// The item's text read as a real and converted from its unit (none: taken as written) into unit.
double DRConvertValue(const DRLineItem_t *item, const char *unit);

// Gives every item without unit the unit of the nearest later item that has one.
void DRCompleteUnits(int nrOfItems, DRLineItem_t **items);

// The real value of an item converted into the unit of the keyword's item definition.
double DRKeywordValue(int keyword, int spec, const DRLineItem_t *item);

// Reads a PID number into *pid (stored as read); answers 0 after the Error (format filled
// with the text) and its Info when the number is outside 0 to 65535.
int DRReadPIDNumber(const DRLineItem_t *item, const char *format, int *pid);

// An owned label block holding a bounded copy of text.
char *DRNewLabel(const char *text);
// Replaces an owned label block by a new one holding text.
void DRReplaceLabel(char **label, const char *text);
// Frees a label list and builds a new one from the labels of the items, at its exact length.
void DRSetLabelList(char ***list, int *count, int nrOfItems, DRLineItem_t **items);

// Keyword groups.
void DRProcessCountKeyword(const DRLineItem_t *item);
void DRProcessTopLevelKeyword(int keyword, int nrOfItems, DRLineItem_t **items);
void DRProcessExperimentKeyword(int keyword, int nrOfItems, DRLineItem_t **items);
void DRProcessStoreKeyword(int keyword, int nrOfItems, DRLineItem_t **items);
void DRProcessLinkSection(int nrOfItems, DRLineItem_t **items);
void DRProcessFOVKeyword(int keyword, int nrOfItems, DRLineItem_t **items);
void DRProcessModuleKeyword(int keyword, int nrOfItems, DRLineItem_t **items);
void DRProcessModeKeyword(int keyword, int nrOfItems, DRLineItem_t **items);
void DRProcessParameterKeyword(int keyword, int nrOfItems, DRLineItem_t **items);
void DRProcessActionKeyword(int keyword, int nrOfItems, DRLineItem_t **items);
void DRProcessConstraintKeyword(int keyword, int nrOfItems, DRLineItem_t **items);

// Radix of a number written in the description; a typed INT or REAL value has the default.
enum { DR_RADIX_DEFAULT = 1, DR_RADIX_DECIMAL = 2, DR_RADIX_OCTAL = 3, DR_RADIX_HEX = 4 };

// Values of the enumeration "update type".
enum { DR_UPDATE_MODE = 0, DR_UPDATE_MS, DR_UPDATE_MP, DR_UPDATE_MSP, DR_UPDATE_SP, DR_UPDATE_PID };

// Reports the Error format filled with the name of the keyword, with the line's trace.
void DRReportKeywordError(int keyword, const char *format);
// The radix of a raw number as written; reports the forms that the settings refuse.
int DRGetNumberRadix(const DRLineItem_t *item);
// A new value taken from the item itself: its text (a longer string kept whole in longText),
// string flag, unit, RAW/ENG and FIXED as written.
DRParamValue_t *DRNewValueFromItem(const DRLineItem_t *item);
// The PID number and "PID state" of an update; answers 0 after a message.
int DRReadUpdatePID(DRUpdate_t *update, const DRLineItem_t *pidItem, const DRLineItem_t *stateItem);
// Replaces an optional owned label and marks it present.
void DRSetOptionalLabel(char **label, int *hasLabel, const DRLineItem_t *item);

// The dataflow of an experiment or, with isModule set, of a module.
void DRProcessDataflow(int isModule, int nrOfItems, DRLineItem_t **items, int *type, char **target, char **store,
                       char **flow, int *hasDataBus, char **dataBus);

// Flow values of module states, modes and actions (owned by the list they are appended to).
// A value flow holds up to maxValues values in unit (bits/sec or bytes), then an optional
// dataflow type with its flow or PID.
DRFlowValue_t *DRNewValueFlow(int nrOfItems, DRLineItem_t **items, const char *unit, int maxValues);
// A flow named by a state parameter, then an optional dataflow type with its flow or PID.
DRFlowValue_t *DRNewParameterFlow(int nrOfItems, DRLineItem_t **items);
// An auxiliary data rate in bits/sec: as average only, or with allThree as average, peak and low.
DRFlowValue_t *DRNewAuxiliaryFlow(const DRLineItem_t *item, int allThree);

#endif
