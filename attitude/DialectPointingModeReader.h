#ifndef ORVO_DIALECT_POINTING_MODE_READER_H
#define ORVO_DIALECT_POINTING_MODE_READER_H

#include <functional>
#include <string>

#include "DialectReader.h"

namespace orvo {

class BlockDefinition;
class DirectionDefinition;
class PositionDefinition;
class SurfaceDefinition;

// The targets that a Plover attitude takes when its document leaves them out.
struct PointingDefaults_s {
    std::function<bool(DirectionDefinition&)> inertialTarget;
    std::function<bool(PositionDefinition&)> trackTarget;
    std::function<bool(DirectionDefinition&)> limbTargetDir;
    std::function<bool(double&)> limbHeight;
    std::function<bool(SurfaceDefinition&)> surface;
};

// The pointing mode of a Heron or Plover "attitude" element: its "ref" keyword, the element
// checked by the keyword's schema, the targets read from its children (Plover: or taken from
// the defaults) and handed to the block's setter of the mode. The keyword "phaseAngle" makes
// a derived-phase-angle attitude, whose one nested basic attitude sets the mode. Every child
// is read before a problem ends the reading, so that all messages appear.
class DialectPointingModeReader {
public:
    // Plover's reading when defaults are given: keywords with "_pwropt", absolute capture
    // times and no capture block reference; Heron's otherwise.
    DialectPointingModeReader(FDXmlParser& parser, DialectBlockState_s& state, const DialectHooks_s& hooks,
                              const PointingDefaults_s* defaults, const FDXmlHandler::XmlNode* attitude,
                              BlockDefinition& block);

    bool read();

private:
    using XmlNode = FDXmlHandler::XmlNode;
    struct Keyword_s;
    struct Targets_s;

    void errorAtReference(const std::string& text);
    void infoAtReference(const std::string& text) const;
    void info(const std::string& text) const { m_parser.reportInfo(text, 0.0); }
    // Reads the child with the reader, or takes the default where the child is absent;
    // answers whether the child was given.
    template <class T, class Reader, class Default>
    bool readTarget(const char* name, T& value, Reader reader, const Default& fallback, const char* unreadable,
                    const char* defaultFailure);
    bool findKeyword();
    void checkKeyword();
    void readTargets(Targets_s& targets);
    bool readCapture(Targets_s& targets);
    bool setMode(const Targets_s& targets);
    bool setVelocityMode();
    bool setCaptureMode(const Targets_s& targets);
    bool readBasicAttitude();

    FDXmlParser& m_parser;
    DialectBlockState_s& m_state;
    const DialectHooks_s& m_hooks;
    const PointingDefaults_s* m_defaults;
    const XmlNode* m_attitude;
    BlockDefinition& m_block;
    const FDXmlHandler::XmlAttribute* m_reference = nullptr;
    std::string m_value;
    const Keyword_s* m_keyword = nullptr;
    bool m_failed = false;
};

} // namespace orvo

#endif
