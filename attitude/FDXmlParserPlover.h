#ifndef ORVO_FD_XML_PARSER_PLOVER_H
#define ORVO_FD_XML_PARSER_PLOVER_H

#include "DialectBlockState.h"
#include "DialectPointingModeReader.h"
#include "DialectReader.h"
#include "FDXmlParser.h"

namespace orvo {

class BlockDefinition;
class DirectionDefinition;
class ModuleRegistryIF;
class PositionDefinition;
class SurfaceDefinition;

// The pointing-request parser of the Plover mission: reads its timelines ("prm" documents of
// MTP segments), predefined block files, definitions files and single block texts. Block
// times are absolute times only, so it keeps no event table; targets that an attitude leaves
// out take the mission's defaults.
class FDXmlParserPlover : public FDXmlParser {
public:
    // The parent is null for a top parser; a nested parser reads one included timeline file.
    FDXmlParserPlover(const ModuleRegistryIF* registry, FDXmlParser* parent);
    ~FDXmlParserPlover() override;

    bool parsePDFMData(const char* text, ParseType_e parseType) override;
    bool parsePTRData(const char* text, ParseType_e parseType, ParseOption_e option) override;
    bool parseSingleBlock(const char* text, BlockDefinition& block) override;

    // Empties the planning-period and position-error lists.
    void cleanup();

    // The targets of an attitude that leaves them out: the direction (0, 0, 1) of EME2000
    // (false when the environment has no such frame), the position "Moro", the direction
    // "Moro2Sun", the height 0 and the surface "Moro".
    bool getDefaultInertialTarget(DirectionDefinition& target);
    bool getDefaultTrackTarget(PositionDefinition& target);
    bool getDefaultLimbTargetDir(DirectionDefinition& direction);
    bool getDefaultLimbHeight(double& height);
    bool getDefaultSurface(SurfaceDefinition& surface);

protected:
    bool parsePRMNode(const XmlNode* prm);
    bool parseBlockDef(const XmlNode* block, BlockDefinition& definition);
    bool parseAttitude(const XmlNode* attitude, BlockDefinition& definition);
    bool parsePointingMode(const XmlNode* attitude, BlockDefinition& definition);
    // The phase angles and offsets of an attitude.
    // The nominal phase angle, or the derived one inside a derived-phase-angle attitude;
    // reference times are absolute time texts.
    bool parsePhaseAngle(const XmlNode* phaseAngle, BlockDefinition& definition);
    // Fixed offsets or a raster, scan or custom pattern, whose start is a duration in block
    // lists and an absolute time text in timelines.
    bool parseOffsetAngles(const XmlNode* offsetAngles, BlockDefinition& definition);
    bool parseMetadata(const XmlNode* metadata, BlockDefinition& definition);

    // The planning element: the generic parser's four required flags and slew durations.
    bool parsePlanning(const XmlNode* planning, BlockDefinition& definition);

    // The defaults of a block whose attitude leaves them out.
    bool setDefaultBoresight(BlockDefinition& definition);
    bool setDefaultPhaseAngle(BlockDefinition& definition);
    bool setDefaultDerivedPhaseAngle(BlockDefinition& definition);
    bool setDefaultOffsetRefAxis(BlockDefinition& definition);

    DialectBlockState_s blockState;

private:
    DialectHooks_s m_hooks;
    PointingDefaults_s m_defaults;
    DialectReader m_reader;
};

} // namespace orvo

#endif
