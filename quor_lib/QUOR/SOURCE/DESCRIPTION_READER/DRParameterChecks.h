// The checks of a parameter's own definition, run once per parameter on the completed
// description: its action binding, its type, its default value, units on raw values, its
// limits and its resource role. Faulty default values and limits are dropped from the record
// (freed, their flag cleared) and a faulty resource role is cleared, so that later stages
// never see them.
#ifndef DR_PARAMETER_CHECKS_H
#define DR_PARAMETER_CHECKS_H

#include "DescriptionReader.h"

// Checks the parameter labelled label of the experiment. A parameter without raw and
// engineering type becomes an engineering TEXT parameter (with an empty string default when it
// has none) only when a save or load state action or the experiment's data flow names it.
void DRCheckParameter(DRParameter_s *parameter, const char *experiment, const char *label);

// The resource role of a typed parameter: it must fit the parameter's types, its unit must
// convert into the unit the resource implies, and store and flag resources on an engineering
// TEXT parameter need value definitions with numbers. A fault clears the resource.
void DRCheckParameterResource(DRParameter_s *parameter, const char *experiment, const char *label);
// The internal unit a resource kind implies ("seconds", "bytes", "Watts", "bits/sec"), or null
// for none.
const char *DRImpliedUnit(int resource);

// The Info that names a parameter and its experiment.
void DRReportParameterContext(const char *experiment, const char *label);

#endif
