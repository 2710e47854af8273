#ifndef ORVO_SURFACE_DEFINITION_H
#define ORVO_SURFACE_DEFINITION_H

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "MessageHandlerIF.h"
#include "NamedReference.h"
#include "OutputDefinitions.h"

namespace orvo {

class EnvironmentHandler;
class ModuleRegistryIF;
class PositionDefinition;

// A tri-axial ellipsoid modelling the surface of a body: centred on a position (owned), fixed
// in an environment frame and, within it, turned by an attitude matrix of its own (the
// identity unless set), with three semi-axes. It answers the points of the pointing modes and
// events: landmarks, the sub-spacecraft point, limb, terminator and specular points, line of
// sight intersections and local solar times. Positions are in metres in the reference inertial
// frame, angles in degrees, local times in hours. Every query resolves and evaluates first and
// answers false when either fails; messages carry the prefix "SurfaceDefinition".
class SurfaceDefinition : public NamedReference, private MessageHandlerIF {
public:
    explicit SurfaceDefinition(const ModuleRegistryIF* registry);
    // The origin is copied deeply.
    SurfaceDefinition(const SurfaceDefinition& source);
    ~SurfaceDefinition() override;
    SurfaceDefinition& operator=(const SurfaceDefinition& source);

    // The setters clear the evaluated state.
    void setOrigin(const PositionDefinition& origin);
    // An unknown frame is reported by the environment handler and kept all the same.
    void setFrame(int32_t frame);
    void setSemiAxis(const double* semiAxis);
    // Column j holds the ellipsoid axis j in the surface frame.
    void setEllipsoidAttitude(const double (*attitude)[3]);
    void setDefaultEllipsoidAttitude();

    // A copy of the origin for the caller; null when it cannot be had.
    std::unique_ptr<PositionDefinition> getOrigin();
    bool getOrigin(PositionDefinition& origin);
    bool getFrame(int32_t& frame);
    bool getSemiAxis(double* semiAxis);
    bool getEllipsoidAttitude(double (*attitude)[3]);

    bool getLandmarkPoint(double time, double longitude, double latitude, double altitude, double* point);
    // The normal may be null.
    bool getSubSCPoint(double time, const double* observer, double* point, double* normal);
    // The last argument is never written.
    bool getLimbPoint(double time, const double* location, const double* direction, double height, double* point,
                      double* unused);
    bool getTerminatorPoint(double time, const double* observer, double* point);
    // The point that reflects from the location towards the Earth.
    bool getSpecularPoint(double time, const double* location, double* point);
    // A line of sight that misses the surface succeeds with found false, point and normal
    // untouched.
    bool getTargetPoint(double time, const double* location, const double* direction, bool& found, double* point,
                        double* normal);
    bool getSubSCLocalTime(double time, const double* observer, double& localTime);
    bool getTargetLocalTime(double time, const double* location, const double* direction, bool& found,
                            double& localTime);

    // Exact comparison of the content; equal is left unchanged on failure.
    bool checkIfEqual(SurfaceDefinition& other, bool& equal);

    bool resolveReference() override;
    bool evaluateDefinition() override;

    // The stored fields as text, one captioned line each led by the prefix; nested definitions
    // one level deeper. Neither resolves nor evaluates.
    void dumpData(std::ostream& out, const std::string& prefix) const;
    // Appends the definition's XML element under the tag (the default name when empty), its
    // first line at the indentation; false with the reasons reported, the text written so far
    // left in the stream. Neither resolves nor evaluates.
    bool writeDefinition(std::ostream& os, const OutputDefinitions::OutputDefs_s& defs, const std::string& elementTag,
                         const std::string& indent) const;

private:
    // The maximum number of halvings in the search of a reflection point.
    static constexpr int MAX_REFLECTION_HALVINGS = 60;
    // The angles of the two rays at a reflection point agree within this, in degrees.
    static constexpr double REFLECTION_ANGLE_TOLERANCE = 0.1;

    void copyContent(const SurfaceDefinition& source);
    bool checkEvaluation();

    bool computeSurfacePoint(double time, double longitude, double latitude, double altitude, double* point) const;
    bool computeSurfaceSubPoint(double time, const double* observer, double* point, double* normal) const;
    bool computeTangentialPoint(double time, const double* location, const double* direction, double height,
                                double* point) const;
    bool computeReflectionPoint(double time, const double* location, const double* target, double* point) const;
    bool computeIntersectPoint(double time, const double* location, const double* direction, bool& found, double* point,
                               double* normal) const;
    bool computeSurfaceLocalTime(double time, const double* observer, double& localTime) const;
    bool computeIntersectLocalTime(double time, const double* location, const double* direction, bool& found,
                                   double& localTime) const;

    // The steps every computation starts with: the evaluated check (with its Fatal text), the
    // centre O and the frame attitude F at the time, and M = F . E.
    bool startComputation(double time, const char* fatalText, double* origin, double (*frameAttitude)[3],
                          double (*toInertial)[3]) const;
    bool checkEvaluated(const char* fatalText) const;
    // Adds the context to a failed computation.
    bool withContext(bool computed, const char* context) const;
    bool getOriginPosition(double time, double* origin) const;
    bool getFrameAttitude(double time, double (*frameAttitude)[3]) const;
    bool getSunPosition(double time, double* sun) const;
    // The intersection of the line of sight, in ellipsoid axes from the centre.
    bool intersectInEllipsoidAxes(const double* origin, const double (*toInertial)[3], const double* location,
                                  const double* direction, double* intersection) const;

    // The point of parametric angles on the ellipsoid, in ellipsoid axes.
    void ellipsoidPoint(double longitude, double latitude, double* point) const;
    // The outward normal at a point (x/a^2, y/b^2, z/c^2), not normalised.
    void gradient(const double* point, double* out) const;
    // The point moved by the height along the outward normal; unchanged for a height of 0.
    void raise(double height, double* point) const;
    // Each component divided by the semi-axis of its axis.
    void scaleToUnitSphere(double* vector) const;
    // The unit normal at a point in ellipsoid axes, in inertial axes.
    void inertialNormal(const double (*toInertial)[3], const double* point, double* normal) const;
    // Ellipsoid axes from the centre into the inertial frame: M . p + O.
    static void toInertialPoint(const double (*toInertial)[3], const double* point, const double* origin, double* out);
    // (longitude of p - longitude of s) / 15 + 12 hours, in [0, 24).
    static double localSolarTime(const double* point, const double* sun);

    EnvironmentHandler* m_environmentHandler;
    std::unique_ptr<PositionDefinition> m_originPosition;
    int32_t m_frame = -1;
    bool m_isSemiAxisDefined = false;
    double m_semiAxis[3] = {0.0, 0.0, 0.0};
    bool m_isEllipsoidAttitudeDefined = false;
    double m_ellipsoidAttitude[3][3] = {{0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}};
};

} // namespace orvo

#endif
