/*
 * Two stateless lookups translate a description's raw or engineering type into a value type.
 */
#include "ValueTypeMaps.h"

namespace quorng {

DRValueType_t rawType2ValueType(DRRawType_t rawType)
{
    switch (rawType) {
    case DR_RAW_BOOL:
        return DR_VALUE_BOOLEAN;
    case DR_RAW_ENUM:
        return DR_VALUE_ENUMERATION;
    case DR_RAW_UINT:
        return DR_VALUE_UNSIGNED;
    case DR_RAW_INT:
        return DR_VALUE_INTEGER;
    case DR_RAW_REAL:
        return DR_VALUE_REAL;
    case DR_RAW_OCTET:
        return DR_VALUE_OCTET_STRING;
    case DR_RAW_STRING:
        return DR_VALUE_STRING;
    case DR_RAW_DATE:
        return DR_VALUE_DATE;
    case DR_RAW_TIME:
        return DR_VALUE_TIME;
    // Every raw type without a case above ends here, so callers must be ready for an untyped
    // answer.
    default:
        return DR_VALUE_UNTYPED;
    }
}

DRValueType_t engType2ValueType(DREngType_t engType)
{
    switch (engType) {
    case DR_ENG_UINT:
        return DR_VALUE_UNSIGNED;
    case DR_ENG_INT:
        return DR_VALUE_INTEGER;
    case DR_ENG_REAL:
        return DR_VALUE_REAL;
    // Engineering text becomes DR_VALUE_TEXT, while a raw string becomes DR_VALUE_STRING, so the
    // two results are not interchangeable.
    case DR_ENG_TEXT:
        return DR_VALUE_TEXT;
    default:
        return DR_VALUE_UNTYPED;
    }
}

}  // namespace quorng
