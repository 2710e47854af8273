#ifndef ORVO_DIRECTION_DEFINITION_H
#define ORVO_DIRECTION_DEFINITION_H

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "EnvironmentIF.h"
#include "MessageHandlerIF.h"
#include "NamedReference.h"
#include "OutputDefinitions.h"
#include "PositionDefinition.h"

namespace orvo {

class EnvironmentHandler;
class ModuleRegistryIF;
class SurfaceDefinition;

// A unit vector expressed in the reference inertial frame or the spacecraft frame: fixed
// coordinates in an environment frame; from an origin position to a target position (or their
// relative velocity); a direction rotated about another; the cross product of two directions;
// or the ground track of an observer over a surface. The definitions it is built from are deep
// copies that it owns. A direction that does not change with time is computed once, when it
// is evaluated; a static rotated or cross-product direction then becomes fixed COORDINATES
// until the next setter. Every query resolves and evaluates first and answers false when
// either fails; messages carry the prefix "DirectionDefinition".
class DirectionDefinition : public NamedReference, private MessageHandlerIF {
public:
    enum DirectionType_e : int32_t {
        UNDEFINED = 0,
        COORDINATES = 1,
        ORIGIN_TARGET = 2,
        ROTATED_DIR_VEC = 3,
        CROSS_DIR_VEC = 4,
        GTRACK_DIR_VEC = 5,
    };

    enum CoordinatesType_e : int32_t {
        UNDEFINED_COORDINATES = 0,
        CARTESIAN = 1,
        SPHERICAL = 2,
    };

    explicit DirectionDefinition(const ModuleRegistryIF* registry);
    // The owned definitions are copied deeply.
    DirectionDefinition(const DirectionDefinition& source);
    ~DirectionDefinition() override;
    DirectionDefinition& operator=(const DirectionDefinition& source);

    // Each setter releases every owned definition, keeps the scalar fields of the other kinds
    // and clears the evaluated state.
    void setCoordinates(const double* coordinates, int32_t frame);
    void setCoordinates(double longitude, double latitude, int32_t frame);
    // By frame name; false, the direction unchanged, for a frame the environment does not have.
    bool setCoordinates(const double* coordinates, const std::string& frameName);
    bool setCoordinates(double longitude, double latitude, const std::string& frameName);
    void setOriginTarget(const PositionDefinition& origin, const PositionDefinition& target, bool isDerivative);
    void setRotatedDirVec(const DirectionDefinition& directionAxis, const DirectionDefinition& rotationAxis,
                          double rotationAngle);
    void setCrossDirVec(const DirectionDefinition& first, const DirectionDefinition& second);
    void setGTrackDirVec(const PositionDefinition& observer, const SurfaceDefinition& surface);

    bool getReferenceFrame(EnvironmentIF::ReferenceFrame_e& referenceFrame);
    bool getDirectionType(DirectionType_e& directionType);
    // The getters of one kind refuse the other kinds, leaving their outputs unchanged. Note the
    // order: latitude before longitude.
    bool getCoordinates(CoordinatesType_e& coordinatesType, int32_t& frame, double* coordinates, double& latitude,
                        double& longitude);
    bool getOriginTarget(PositionDefinition& origin, PositionDefinition& target, bool& isDerivative);
    bool getRotatedDirVec(DirectionDefinition& directionAxis, DirectionDefinition& rotationAxis, double& rotationAngle);
    bool getCrossDirVec(DirectionDefinition& first, DirectionDefinition& second);
    // The direction of a definition that does not change with time.
    bool getDirection(double* direction);
    // The unit direction at the time in the reference frame; may hold a partial result on
    // failure.
    bool getDirection(double time, double* direction);
    // Exact comparison of the content; equal is left unchanged on failure.
    bool checkIfEqual(DirectionDefinition& other, bool& equal);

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
    // The texts of one pair of input directions in the messages of their evaluation.
    struct DirectionPairTexts_s;

    void copyContent(const DirectionDefinition& source);
    void releaseDefinitions();
    // The frame of that name, reported when the environment does not have it.
    bool findCoordinatesFrame(const std::string& frameName, int& frame) const;
    void setKind(DirectionType_e kind, EnvironmentIF::ReferenceFrame_e referenceFrame);
    // True when the request of a kind-specific getter is refused: silently when the direction
    // cannot be resolved or evaluated, with the error text when it is of another kind.
    bool refuseKind(DirectionType_e kind, const char* errorText);

    bool checkEvaluation();
    bool evaluateCoordinates();
    bool evaluateOriginTarget();
    // Distinct objects when both positions are objects; objects only for a derivative.
    bool checkOriginTargetObjects(PositionDefinition::PositionType_e originType,
                                  PositionDefinition::PositionType_e targetType);
    bool evaluateDirectionPair(DirectionDefinition* first, DirectionDefinition* second,
                               const DirectionPairTexts_s& texts);
    bool evaluateGroundTrack();
    // The rotated direction or the cross product of the two input vectors.
    void combine(const double* first, const double* second, double* direction) const;

    bool computeDirection(double time, double* direction);
    bool computeOriginTarget(double time, double* direction);
    bool computeDirectionPair(double time, DirectionDefinition* first, DirectionDefinition* second,
                              const char* firstText, const char* secondText, double* direction);
    bool computeGroundTrack(double time, double* direction);
    bool getObjectVelocity(double time, PositionDefinition& position, double* velocity);

    bool checkKindEqual(DirectionDefinition& other, bool& equal);

    void dumpContent(std::ostream& out, const std::string& prefix) const;
    void dumpCoordinates(std::ostream& out, const std::string& prefix) const;
    // The content of the element by kind; the Error of a missing part reported.
    bool writeContent(std::ostream& os, const OutputDefinitions::OutputDefs_s& defs, const std::string& indent) const;
    // A nested position or direction under the tag, or the Error when it is missing.
    template <class T>
    bool writeNested(std::ostream& os, const OutputDefinitions::OutputDefs_s& defs, const std::string& indent,
                     const char* tag, const T* definition, const char* missingError) const;

    EnvironmentHandler* m_environmentHandler;
    const ModuleRegistryIF* m_moduleRegistry;
    EnvironmentIF::ReferenceFrame_e m_referenceFrame = static_cast<EnvironmentIF::ReferenceFrame_e>(0);
    DirectionType_e m_directionType = UNDEFINED;
    DirectionType_e m_inputDirectionType = UNDEFINED;
    CoordinatesType_e m_coordinatesType = UNDEFINED_COORDINATES;
    int32_t m_coordinatesFrame = -1;
    double m_coordinates[3] = {0.0, 0.0, 0.0};
    double m_latitude = 0.0;
    double m_longitude = 0.0;
    std::unique_ptr<PositionDefinition> m_originPosition;
    std::unique_ptr<PositionDefinition> m_targetPosition;
    bool m_isDerivative = false;
    std::unique_ptr<DirectionDefinition> m_directionAxis;
    std::unique_ptr<DirectionDefinition> m_rotationAxis;
    double m_rotationAngle = 0.0;
    std::unique_ptr<DirectionDefinition> m_directionVector1;
    std::unique_ptr<DirectionDefinition> m_directionVector2;
    std::unique_ptr<PositionDefinition> m_observerPosition;
    std::unique_ptr<SurfaceDefinition> m_targetSurface;
    double m_refFrameDirection[3] = {0.0, 0.0, 0.0};
};

} // namespace orvo

#endif
