#ifndef ORVO_FD_XML_PARSER_TERN_H
#define ORVO_FD_XML_PARSER_TERN_H

#include "BlockDefinition.h"
#include "BlockReference.h"
#include "DialectBlockState.h"
#include "DialectReader.h"
#include "FDXmlParser.h"

namespace orvo {

class DirectionDefinition;
class ExtEventTimeline;
class ModuleRegistryIF;
class PositionDefinition;
class SurfaceDefinition;

// The pointing-request parser of the Tern mission: reads its timelines ("prm" documents of
// MTP segments), predefined block files, definitions files and single block texts. Absolute
// and relative times may carry milliseconds, which are kept. Slews come in kinds (normal,
// nadir the short or the long way), which their timeline entries carry.
class FDXmlParserTern : public FDXmlParser {
public:
    // The parent is null for a top parser; a nested parser reads one included timeline file.
    FDXmlParserTern(const ModuleRegistryIF* registry, FDXmlParser* parent);
    ~FDXmlParserTern() override;

    bool parsePDFMData(const char* text, ParseType_e parseType) override;
    bool parsePTRData(const char* text, ParseType_e parseType, ParseOption_e option) override;
    bool parseSingleBlock(const char* text, BlockDefinition& block) override;

protected:
    // Looks up the ids of the environment objects that the pointing modes name.
    void lookUpObjectIds();

    bool parsePRMNode(const XmlNode* prm);
    bool parseBlockDef(const XmlNode* block, BlockDefinition& definition);
    bool parseAttitude(const XmlNode* attitude, BlockDefinition& definition);
    // The "direction" child of a NADIR_SLEW block: "SHORT" or "LONG" into the kind of slew.
    bool parseNadirSlewBlock(const XmlNode* block, BlockReference::SlewType_e& slewType);
    bool parsePointingMode(const XmlNode* attitude, BlockDefinition& definition);

    // The pointing modes, phase angles and offsets of an attitude. A mode reader reads the
    // whole attitude element, reports every problem and answers true only when nothing failed.
    bool parsePointingIntertial(const XmlNode* attitude, BlockDefinition& definition);
    bool parsePointingSunTracking(const XmlNode* attitude, BlockDefinition& definition);
    bool parsePointingSunTrackingFixRoll(const XmlNode* attitude, BlockDefinition& definition);
    bool parsePointingOccultation(const XmlNode* attitude, BlockDefinition& definition);
    bool parsePointingNadirPowerOptimised(const XmlNode* attitude, BlockDefinition& definition);
    bool parsePointingNadirYawSusp(const XmlNode* attitude, BlockDefinition& definition);
    bool parsePointingNadirGroundTrack(const XmlNode* attitude, BlockDefinition& definition);
    // The azimuth of a mode, set as the block's align phase angle.
    bool parseSunTrackingAziNode(const XmlNode* azi, BlockDefinition& definition);
    bool parseOccultationAziNode(const XmlNode* azi, BlockDefinition& definition);
    bool parseAziNode(const XmlNode* azi, BlockDefinition& definition);
    bool parseNadirYawSuspAziNode(const XmlNode* azi, BlockDefinition& definition);
    bool parseNadirGroundTrackAziNode(const XmlNode* azi, BlockDefinition& definition);
    // The "fixRoll" element: azimuth and at most one of reference time, height and minimum
    // height.
    bool parseSunTrackingFixRollNode(const XmlNode* fixRoll, BlockDefinition& definition);
    bool parseSunTrackingFixRollRelTimeNode(const XmlNode* refTime, BlockDefinition::TimeRef_e& timeRef,
                                            double& deltaTime);
    // A value element that carries a "ref" attribute beside its "units".
    bool parseRealValueFixRoll(const XmlNode* node, UnitType_e unitType, double& value);
    bool setSunTrackingFixRoll(double deltaTime, BlockDefinition::TimeRef_e timeRef,
                               BlockDefinition::RefType_e refType, double azimuth, double height,
                               BlockDefinition& definition);
    // The sphere of Mars around the environment's target body, in its body-fixed frame; false
    // after the environment's error when it names no target body or frame.
    bool getMarsSurface(SurfaceDefinition& surface);
    // Targets that none of the dialect's modes uses: (0, 0, 1) of EME2000 and the position "Mars".
    bool getDefaultInertialTarget(DirectionDefinition& target);
    bool getDefaultTrackTarget(PositionDefinition& target);
    // The align phase angle of an inertial pointing, and its two axes.
    bool parseInertialPhaseAngle(const XmlNode* phaseAngle, BlockDefinition& definition);
    bool parsePhaseAngleAlign(const XmlNode* phaseAngle, DirectionDefinition& spacecraftAxis,
                              DirectionDefinition& inertialAxis);
    // A general "phaseAngle" element as Plover reads it; none of the dialect's modes has one.
    bool parsePhaseAngle(const XmlNode* phaseAngle, BlockDefinition& definition);
    // Offsets with the axes a and b, whose start is a block time.
    bool parseOffsetAngles(const XmlNode* offsetAngles, BlockDefinition& definition);
    // The offset reference axis +X of the spacecraft; the boresight -Y and the power-optimised
    // phase angles are defaults that no reading of the dialect takes.
    bool setDefaultOffsetRefAxis(BlockDefinition& definition);
    bool setDefaultBoresight(BlockDefinition& definition);
    bool setDefaultPhaseAngle(BlockDefinition& definition);
    bool setDefaultDerivedPhaseAngle(BlockDefinition& definition);

    bool parseMetadata(const XmlNode* metadata, BlockDefinition& definition);

    // The metadata's planning element with its "behaveLikeSlew" attribute, and the offsets
    // from the block start of the wheel off-loading epochs of a "wolTimes" element.
    bool parsePlanning(const XmlNode* planning, BlockDefinition& definition);
    bool setBehaveLikeSlew(const XmlNode* planning, BlockDefinition& definition, bool& error);
    bool parseWolTimesNode(const XmlNode* wolTimes, std::vector<double>& offsets);
    // The wheel off-loading slots of the metadata, each of the configured duration.
    bool readWolTimes(const XmlNode* wolTimes, BlockDefinition& definition);

    // Not owned; the event table that event-relative block times refer to.
    ExtEventTimeline* extEventTimeline;
    // The environment's ids of MARS, SUN and EARTH, looked up for every pointing document.
    int marsObjectId;
    int sunObjectId;
    int earthObjectId;
    DialectBlockState_s blockState;

private:
    struct ModeDef_s;
    // The steps that the mode readers share; each reports its problems and answers false.
    bool checkModeSchema(const XmlNode* attitude, const ModeDef_s& mode);
    bool readBoresight(const XmlNode* attitude, BlockDefinition& definition);
    bool readOffsets(const XmlNode* attitude, BlockDefinition& definition);
    bool setTrackPointingTo(const char* objectName, int& objectId, BlockDefinition& definition);
    bool setNadirBoresight(BlockDefinition& definition);
    bool readFlipTimes(const XmlNode* attitude, BlockDefinition& definition);
    // The fixed geometry: a spacecraft axis, the ecliptic pole, the position of an
    // environment object looked up by name (its id kept in the member) and of the spacecraft,
    // and the direction of the ground track.
    bool spacecraftAxis(double x, double y, double z, DirectionDefinition& axis);
    bool eclipticPole(DirectionDefinition& pole);
    bool objectPosition(const char* name, int& objectId, PositionDefinition& position);
    bool spacecraftPosition(PositionDefinition& position);
    bool groundTrackDirection(DirectionDefinition& direction);

    DialectHooks_s m_hooks;
    DialectReader m_reader;
};

} // namespace orvo

#endif
