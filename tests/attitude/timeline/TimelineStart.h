// The start of the timelines that the timeline tests build, 10000 s into the day that the
// pointing rig's environment covers.
#ifndef TIMELINE_START_H
#define TIMELINE_START_H

const double S = 10000.0;

#endif
