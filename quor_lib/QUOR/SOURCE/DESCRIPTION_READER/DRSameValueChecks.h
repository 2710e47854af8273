// Whether two written values, or two parameter definitions of two experiments, are the same.
#ifndef DR_SAME_VALUE_CHECKS_H
#define DR_SAME_VALUE_CHECKS_H

#include "DescriptionReader.h"

// 1 when the two typed values are the same, else 0. A value that names a parameter is looked up
// in its own experiment (experiment1 for value1, experiment2 for value2).
int DRCheckIfSameValue(const DRParamValue_t *value1, const DRParamValue_t *value2, const char *experiment1,
                       const char *experiment2);

// 1 when both parameters exist (looked up without action) and their types, default values,
// units, limits and value definitions are the same.
int DRIsSameParameterDefinition(const char *experiment1, const char *parameter1, const char *experiment2,
                                const char *parameter2);

#endif
