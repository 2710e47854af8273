/*
 * Fills in a block's phase angle, derived phase angle, boresight or offset reference axis when the
 * dialect supplies a default. Each function resets the part before setting it, and the last setter
 * argument, true, marks the value as a default.
 */
#include "DialectDefaults.h"

#include "BlockDefinition.h"
#include "DirectionDefinition.h"

namespace orvo {

namespace {

const char* const SPACECRAFT_FRAME = "SC";

} // namespace

bool DialectDefaults::setPhaseAngle(BlockDefinition& block)
{
    block.resetPhaseAngle();
    return block.setPhaseAnglePowOpt(true, SUN_ANGLE, BlockDefinition::YDIR_FIXED, true);
}

bool DialectDefaults::setDerivedPhaseAngle(BlockDefinition& block)
{
    block.resetDerivedPhaseAngle();
    return block.setDerPhaAngPowOpt(true, SUN_ANGLE, BlockDefinition::YDIR_FIXED, true);
}

bool DialectDefaults::setBoresight(const ModuleRegistryIF* registry, const double (&axis)[3], BlockDefinition& block)
{
    block.resetBoresight();
    DirectionDefinition direction(registry);
    // If the frame is not accepted, the setter is skipped and false is returned, with the earlier
    // boresight already reset.
    return direction.setCoordinates(axis, SPACECRAFT_FRAME) && block.setBoresight(direction, true);
}

bool DialectDefaults::setOffsetRefAxis(const ModuleRegistryIF* registry, const double (&axis)[3],
                                       BlockDefinition& block)
{
    block.resetOffsetRefAxis();
    DirectionDefinition direction(registry);
    return direction.setCoordinates(axis, SPACECRAFT_FRAME) && block.setOffsetRefAxis(direction, true);
}

} // namespace orvo
