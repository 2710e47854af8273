#ifndef ORVO_POSITION_DEFINITION_H
#define ORVO_POSITION_DEFINITION_H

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
class SurfaceDefinition;

// A point of the scenario whose position in the reference inertial frame can be had at any
// time: an environment object, a cartesian landmark (a vector in an environment frame from the
// centre of a celestial body) or a spherical landmark (longitude, latitude and altitude on a
// surface, which the position owns). Positions are in metres, angles in degrees. A reference
// name is resolved first against the environment's object names, then against the block
// handler's named positions. Every query resolves and evaluates first and answers false when
// either fails; messages carry the prefix "PositionDefinition".
class PositionDefinition : public NamedReference, private MessageHandlerIF {
public:
    enum PositionType_e : int32_t {
        UNDEFINED = 0,
        OBJECT = 1,
        LANDMARK_XYZ = 2,
        LANDMARK_SPH = 3,
    };

    explicit PositionDefinition(const ModuleRegistryIF* registry);
    // The surface is copied deeply.
    PositionDefinition(const PositionDefinition& source);
    ~PositionDefinition() override;
    PositionDefinition& operator=(const PositionDefinition& source);

    // Each setter keeps the fields of the other kinds and clears the evaluated state.
    void setObject(int32_t object);
    void setLandmark(int32_t object, int32_t frame, const double* landmark);
    // Keeps a copy of the surface.
    void setLandmark(const SurfaceDefinition& surface, double longitude, double latitude, double altitude);

    bool getPositionType(PositionType_e& positionType);
    // The getters of one kind refuse the other kinds, leaving their outputs unchanged.
    bool getObject(int32_t& object);
    bool getLandmark(int32_t& object, int32_t& frame, double* landmark);
    bool getLandmark(SurfaceDefinition& surface, double& longitude, double& latitude, double& altitude);
    // In metres in the reference inertial frame; may hold a partial result on failure.
    bool getPosition(double time, double* position);
    // Exact comparison of the content; equal is left unchanged on failure.
    bool checkIfEqual(PositionDefinition& other, bool& equal);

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
    void copyContent(const PositionDefinition& source);
    bool checkEvaluation();
    bool checkLandmarkXYZ();
    bool checkLandmarkSPH();
    bool getLandmarkXYZPosition(double time, double* position);
    bool checkKindEqual(PositionDefinition& other, bool& equal);

    EnvironmentHandler* m_environmentHandler;
    PositionType_e m_positionType = UNDEFINED;
    int32_t m_object = -1;
    int32_t m_frame = -1;
    double m_landmark[3] = {0.0, 0.0, 0.0};
    std::unique_ptr<SurfaceDefinition> m_surface;
    double m_longitude = 0.0;
    double m_latitude = 0.0;
    double m_altitude = 0.0;
};

} // namespace orvo

#endif
