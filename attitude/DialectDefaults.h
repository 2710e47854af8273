#ifndef ORVO_DIALECT_DEFAULTS_H
#define ORVO_DIALECT_DEFAULTS_H

namespace orvo {

class BlockDefinition;
class ModuleRegistryIF;

// What the mission dialects give a block whose attitude leaves a part out. Each replaces the
// block's part, marked as not given in the input, and answers the block's setter.
class DialectDefaults {
public:
    // The Sun angle, in degrees, of a power-optimised phase angle that does not give one.
    static constexpr double SUN_ANGLE = 90.0;

    // A power-optimised phase angle: Y direction, 90 degrees.
    static bool setPhaseAngle(BlockDefinition& block);
    static bool setDerivedPhaseAngle(BlockDefinition& block);
    // The spacecraft axis of these coordinates in the frame "SC"; false as well when the
    // environment has no such frame.
    static bool setBoresight(const ModuleRegistryIF* registry, const double (&axis)[3], BlockDefinition& block);
    static bool setOffsetRefAxis(const ModuleRegistryIF* registry, const double (&axis)[3], BlockDefinition& block);
};

} // namespace orvo

#endif
