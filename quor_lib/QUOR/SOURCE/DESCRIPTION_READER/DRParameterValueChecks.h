// The check of a parameter's value definitions: which types may have them, numbers that fit the
// raw type and limits, texts only for engineering TEXT parameters, no updates or run actions on
// the values of state parameters, and no number or text given twice. The updates and run
// actions of the values are checked as well. Values that can not be used are removed from the
// record, so that later stages never see them.
#ifndef DR_PARAMETER_VALUE_CHECKS_H
#define DR_PARAMETER_VALUE_CHECKS_H

#include "DescriptionReader.h"

void DRCheckParameterValues(DRParameter_s *parameter, const char *experiment, const char *label);

#endif
