// Body-fixed frame rotations from 3-1-3 Euler angles, with their time derivatives.
#include "FrameLink.h"

namespace spice {

FrameLink eulerLink(int parent, double phi, double delta, double w, double phiRate, double deltaRate,
                    double wRate)
{
    // The factors apply from right to left: phi about axis 3 first, then delta about axis 1, then
    // w about axis 3.
    const Matrix3 aboutW = frameRotation(w, 3);
    const Matrix3 aboutDelta = frameRotation(delta, 1);
    const Matrix3 aboutPhi = frameRotation(phi, 3);
    FrameLink link;
    link.parent = parent;
    link.rotation = multiply(aboutW, multiply(aboutDelta, aboutPhi));
    // Each of the three terms replaces one factor by its derivative with respect to its angle.
    // Scaling by that angle's rate and summing gives the time derivative; with only w changing,
    // just this term remains.
    const Matrix3 wTerm = multiply(frameRotationDerivative(w, 3), multiply(aboutDelta, aboutPhi));
    const Matrix3 deltaTerm = multiply(aboutW, multiply(frameRotationDerivative(delta, 1), aboutPhi));
    const Matrix3 phiTerm = multiply(aboutW, multiply(aboutDelta, frameRotationDerivative(phi, 3)));
    link.rate = add(scaled(wTerm, wRate), add(scaled(deltaTerm, deltaRate), scaled(phiTerm, phiRate)));
    return link;
}

} // namespace spice
