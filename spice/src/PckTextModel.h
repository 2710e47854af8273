// Body-fixed frames from the rotation models of text PCK kernels: pole right ascension and
// declination and prime meridian polynomials plus the nutation-precession terms whose phase
// angles belong to the planetary system barycenter (BODYnnn_POLE_RA, _POLE_DEC, _PM,
// _NUT_PREC_RA/DEC/PM, BODYbbb_NUT_PREC_ANGLES, BODYbbb_MAX_PHASE_DEGREE,
// BODYbbb_CONSTANTS_REF_FRAME, BODYbbb_CONSTANTS_JED_EPOCH).
#ifndef PCK_TEXT_MODEL_H
#define PCK_TEXT_MODEL_H

#include "FrameLink.h"

namespace spice {

// Link from the model's inertial frame to the body-fixed frame of the body at et. Signals
// "SPICE(FRAMEDATANOTFOUND)" when the model is not in the pool and answers false on error.
bool textPckLink(int body, double et, FrameLink &link);

} // namespace spice

#endif
