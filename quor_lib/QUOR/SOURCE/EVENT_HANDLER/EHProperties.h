// Property values and property definitions of events, allocated for the event handler.
#ifndef EH_PROPERTIES_H
#define EH_PROPERTIES_H

#include "EventHandler.h"

// An array of n property definitions, each with a fresh default value.
EHPropertyDef_t *EventHandlerCreateProperty(int n);
// A property value with no text.
EHPropertyValue_t *EHCreatePropertyValue(void);
// A copy of a value: its label and kind, its number when it is real, else its text. The
// process ends with a Fatal when the text cannot be stored.
EHPropertyValue_t *EHCopyPropertyValue(const EHPropertyValue_t *value);
// Stores a heap copy of text as the value's text; 0 when no memory could be had.
int EHSetPropertyText(EHPropertyValue_t *value, const char *text);
void EHFreePropertyValue(EHPropertyValue_t *value);
// Frees an array of n property definitions with their default values.
void EHFreePropertyDefs(EHPropertyDef_t *properties, int n);
// Frees an array of n property values with the values.
void EHFreePropertyValues(EHPropertyValue_t **values, int n);

#endif
