#ifndef ORVO_DIALECT_PHASE_ANGLE_READER_H
#define ORVO_DIALECT_PHASE_ANGLE_READER_H

#include <string>

#include "BlockDefinition.h"
#include "DialectReader.h"
#include "DirectionDefinition.h"

namespace orvo {

class ExtEventTimeline;

// Where the generic, Heron and Plover "phaseAngle" elements differ.
struct PhaseAngleRules_s {
    // The references that name a fixed power-optimised phase angle (one or two; null where
    // the second is missing).
    const char* fixedPowerOptimisedRefs[2];
    // "flipPowerOptimised" is known but refused as unsupported; otherwise it is an invalid
    // reference like any other.
    bool knowsFlipPowerOptimised;
    // "yDir" may carry the attribute "auto", and its text is read as "true" or "false".
    bool yDirAuto;
    // "align" may carry an "azi" angle (0 when absent), set with the form of the setter that
    // takes an angle; otherwise the form without one.
    bool alignAzimuth;
    // "refEpoch" and "flipStartTime" are block times read by the document's parse option (a
    // duration in block lists, an absolute or event-relative time in timelines); otherwise
    // absolute time texts in both.
    bool blockTimes;
    // A phase angle that the block refuses still records its absolute reference time.
    bool recordsRefusedTimes;
};

// One "phaseAngle" element of a block's attitude: its reference selects the kind, its
// children (all read, whatever the kind, so that every problem is reported) the values, and
// the block's setter of that kind takes them, for the derived phase angle inside a
// derived-phase-angle attitude and for the nominal one elsewhere. An absolute reference time
// read in a timeline is recorded in the block state for the timeline entry.
class DialectPhaseAngleReader {
public:
    DialectPhaseAngleReader(FDXmlParser& parser, DialectBlockState_s& state, const PhaseAngleRules_s& rules,
                            ExtEventTimeline* events, const FDXmlHandler::XmlNode* node, BlockDefinition& block);

    bool read();

    // The generic dialect's rules, Heron's and Plover's (which the Tern parser's unused
    // general phase-angle reader follows too).
    static const PhaseAngleRules_s GENERIC_RULES;
    static const PhaseAngleRules_s HERON_RULES;
    static const PhaseAngleRules_s PLOVER_RULES;

    // The messages of the rule that turns the time of a phase angle into one relative to the
    // block start.
    struct TimeTexts_s;

    // A "yDir" element with an optional "auto" attribute into the flag and the computation;
    // each is written only when its part is valid. The context follows a failed check of the
    // element, after "When parsing Y-direction parameter.", when not null.
    static bool readYDirWithAuto(FDXmlParser& parser, const FDXmlHandler::XmlNode* node, const char* checkContext,
                                 bool& yDir, BlockDefinition::YDirComputationType_e& computation);

private:
    using XmlNode = FDXmlHandler::XmlNode;

    const XmlNode* child(const char* name) const { return m_parser.findElement(m_node, name); }
    void info(const char* text) const { m_parser.reportInfo(text, 0.0); }
    // Reports the Infos of a child that cannot be read and marks the phase angle failed.
    void childFailed(const char* text, const char* kindText = nullptr);

    // Finds the kind named by ref; false after its messages when there is none.
    bool readKind();
    bool checkSchema() const;
    void readChildren();
    void readYDir(const XmlNode* node);
    void readFlipType(const XmlNode* node);
    // The time of the element relative to the block start; false after its messages when the
    // rule refuses it.
    bool readRelativeTime(const XmlNode* node, const TimeTexts_s& texts, double& relative);
    bool relativeToBlockStart(const XmlNode* node, const TimeTexts_s& texts, double time, bool timeline,
                              double& relative) const;
    bool callSetter();
    void recordAbsoluteTime();

    FDXmlParser& m_parser;
    DialectBlockState_s& m_state;
    const PhaseAngleRules_s& m_rules;
    ExtEventTimeline* m_events;
    const XmlNode* m_node;
    BlockDefinition& m_block;
    // The derived phase angle of a derived-phase-angle attitude, else the nominal one.
    const bool m_derived;
    const FDXmlHandler::XmlAttribute* m_ref = nullptr;
    int m_kind = 0;
    bool m_failed = false;
    bool m_yDir = true;
    BlockDefinition::YDirComputationType_e m_computation = BlockDefinition::YDIR_FIXED;
    double m_angle;
    DirectionDefinition m_spacecraftAxis;
    DirectionDefinition m_inertialAxis;
    double m_alignAngle = 0.0;
    double m_refTime = 0.0;
    double m_deltaTime = 0.0;
    BlockDefinition::FlipType_e m_flipType = BlockDefinition::UNDEFINED_FLIP;
    double m_flipStartTime = 0.0;
    // The absolute time read in timeline mode, recorded in the block state.
    bool m_holdsAbsoluteTime = false;
    double m_absoluteTime = 0.0;
};

} // namespace orvo

#endif
