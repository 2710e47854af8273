// The check of the module hierarchy: each module is the base of one walk down its sub-modules.
// Its direct sub-modules must exist, must not have less detail than it and must have no other
// parent; no module below it may lead back to it.
#ifndef DR_MODULE_HIERARCHY_CHECKS_H
#define DR_MODULE_HIERARCHY_CHECKS_H

#include "DescriptionReader.h"

// Walks the sub-modules of module; callers pass the module's own label as base and level 0.
// Marks each direct sub-module as having a parent (noParent 0). The walk stops at its first
// finding.
void DRCheckModuleHierarchy(DRModule_t *module, const char *experiment, const char *base, int level);

#endif
