// The event definition table: every event the engine knows, loaded from the event definition
// file (with the files it includes) or created at run time, with two sorted indexes (by event
// name and by state label), and the items of engine (QUOR) events.
#ifndef EH_EVENT_DEFS_H
#define EH_EVENT_DEFS_H

#include "EventHandler.h"

// The only engine event with items: one state per field of view of an experiment.
#define EH_FOV_EVENT_ID 4900

// Resolves the directory and the file name, loads the file, checks the definitions, builds
// the indexes and marks the orbit-numbering event; reports through direct messages only.
void EHInitialiseEventDefs(void);
// Releases every definition with its property definitions, the table and both indexes.
void EHCleanupEventDefs(void);
// Directory and name of the definition file, cut to 479 characters.
void EHSetDefDirectory(const char *directory);
void EHSetDefFile(const char *name);
// Forgets the directory and file name set (the state at load).
void EHResetEventDefFile(void);

int EHGetNrOfEventDefs(void);
EHEventDef_t *EHGetEventDefByIndex(int index);
EHEventDef_t *EHGetEventDefByLabel(const char *eventName);
// The definition owning a state label. description: null, or the description text of a
// flight-dynamics event line, which selects among the sub-events sharing a POR label. key, when
// given, receives the sub-event key read from the description when no sub-event matched.
EHEventDef_t *EHGetEventDefByState(const char *stateLabel, const char *description, int *isActive, char *key);
// The same lookups answering the position of the definition in the table, -1 when unknown.
int EHGetEventDefIndexByLabel(const char *eventName);
int EHGetEventDefIndexByState(const char *stateLabel, const char *description, int *isActive, char *key);
// Appends a definition created at run time (owned by the table from then on) and indexes it
// without any check; answers 1.
int EHInsertEventDef(EHEventDef_t *definition);
// Appends a loaded definition to the table; the indexes are built once loading is complete.
void EHAppendEventDef(EHEventDef_t *definition);

// Items of engine events: the number for an experiment (-1 when the event has none), the
// described item at an index with its label copied to itemLabel (at least 40 characters), and
// whether an experiment that is simulated has the item.
int EHGetQUORNrOfItems(int eventId, const char *experimentLabel);
void *EHGetQUORItem(int eventId, const char *experimentLabel, int index, char *itemLabel);
int EHCheckQUORItem(int eventId, const char *experimentLabel, const char *itemLabel);

// A new definition, zeroed, allocated for the table.
EHEventDef_t *EHCreateEventDef(void);
// Frees a definition with its property definitions and their default values.
void EHFreeEventDef(EHEventDef_t *definition);

#endif
