// The check of a described field of view once the description is complete: algorithm, angles
// and their counts by type, pixel sizes, sub-view edges, straylight duration, active and
// imaging states and attitude offsets. On the way it completes the record for the geometry:
// a circular view gets its single angles in the third slots, and constant sub-view edges get
// their angles in degrees from the centre of the view.
#ifndef DR_FOV_CHECKS_H
#define DR_FOV_CHECKS_H

#include "DescriptionReader.h"

// Positions of the sub-view edges.
enum { DR_EDGE_LEFT = 0, DR_EDGE_RIGHT = 1, DR_EDGE_BOTTOM = 2, DR_EDGE_TOP = 3, DR_NR_OF_EDGES = 4 };

DRFOVEdge_t *DRGetFOVEdge(DRFOV_t *fov, int position);

// The first fault ends the check, followed by the context line of the field of view.
void DRCheckFOVValues(DRFOV_t *fov, const char *experiment, const char *label);

#endif
