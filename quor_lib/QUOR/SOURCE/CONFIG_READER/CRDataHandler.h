// The configuration reader's settings and their values.
#ifndef CR_DATA_HANDLER_H
#define CR_DATA_HANDLER_H

#include <cstdint>

// The value of a configuration setting or resource; only the field of valueType is meaningful
// (0 boolean, 1 unsigned, 2 integer, 3 real, 4 a resource value that holds no value).
typedef struct {
    int32_t valueType;
    int32_t boolValue;
    uint32_t uintValue;
    int32_t intValue;
    double realValue;
} CRSettingValue_t;

// Copies the value of setting index (0 to 115) into value; a larger index leaves it untouched.
void CRGetSetting(int32_t index, CRSettingValue_t* value);

// Resets everything a configuration can set, settings to their defaults.
void CRInitialiseSyntaxData(void);

#endif
