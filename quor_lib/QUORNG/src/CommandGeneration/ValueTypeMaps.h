// The value type that a described parameter's raw or engineering type gives its values.
#ifndef QUORNG_VALUE_TYPE_MAPS_H
#define QUORNG_VALUE_TYPE_MAPS_H

#include "DescriptionReader.h"

namespace quorng {

// Untyped (0) for a raw or engineering type that is not given or not known.
DRValueType_t rawType2ValueType(DRRawType_t rawType);
DRValueType_t engType2ValueType(DREngType_t engType);

}  // namespace quorng

#endif
