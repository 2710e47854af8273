// The check of a constraint: a valid combination of conditions, expression, resource and
// parameter limit; conditions that name what exists in the experiment of the conditions; an
// expression of two other constraints that does not lead back to itself; a resource limit
// that converts into the unit of its resource (the limit is stored in that unit) with its mass
// memory; a parameter limit on a state parameter.
#ifndef DR_CONSTRAINT_CHECKS_H
#define DR_CONSTRAINT_CHECKS_H

#include "DescriptionReader.h"

// The first finding ends the check of the constraint.
void DRCheckCondition(DRConstraint_t *constraint, const char *experiment, const char *label);

// 1 when label is constraint, or names a constraint whose expression leads back to constraint
// through the expressions of the constraints it names; 0 otherwise. Loops that do not pass
// through constraint end the test.
int DRIsRecursiveConstraint(const char *experiment, const char *constraint, const char *label);

#endif
