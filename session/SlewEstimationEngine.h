#ifndef SLEW_ESTIMATION_ENGINE_H
#define SLEW_ESTIMATION_ENGINE_H

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "AbsTime.h"
#include "AttitudeDefinitions.h"
#include "ReportHelper.h"

namespace orvo {
class BlockDefinition;
class PointingBlock;
class VELD;
} // namespace orvo

// Answers when the slew that joins a pointing block to the block before or after it starts
// and ends. Three slots (before, current, after) hold blocks read from block texts; the
// position tells the generator which neighbours to use and the fitting which block edges it
// may move. The engine prints the generator's messages on standard output and writes
// nothing into the session log, but for the ERROR "Out of memory" of a call that ran out of
// memory (answered with -1).
class SlewEstimationEngine : public ReportHelper {
public:
    // The generator's own placements, handed over unchanged.
    enum RelPosition_e : int32_t {
        RP_ALONE = orvo::AttitudeDefinitions::RP_ALONE,
        RP_AFTER = orvo::AttitudeDefinitions::RP_AFTER,
        RP_BEFORE = orvo::AttitudeDefinitions::RP_BEFORE,
        RP_BETWEEN = orvo::AttitudeDefinitions::RP_BETWEEN
    };
    enum RelFitting_e : int32_t {
        RF_NONE = orvo::AttitudeDefinitions::RF_NONE,
        RF_SLIDE_BEFORE = orvo::AttitudeDefinitions::RF_SLIDE_BEFORE,
        RF_SLIDE_AFTER = orvo::AttitudeDefinitions::RF_SLIDE_AFTER,
        RF_ADJUST_START = orvo::AttitudeDefinitions::RF_ADJUST_START,
        RF_ADJUST_END = orvo::AttitudeDefinitions::RF_ADJUST_END,
        RF_ADJUST_BOTH = orvo::AttitudeDefinitions::RF_ADJUST_BOTH
    };

    // The generator is not owned; it must outlive the engine's calls.
    SlewEstimationEngine(orvo::VELD* generator, ReportHandler* log);
    ~SlewEstimationEngine();
    SlewEstimationEngine(const SlewEstimationEngine&) = delete;
    SlewEstimationEngine& operator=(const SlewEstimationEngine&) = delete;

    // Fill one slot with the block that the text (one block element of the mission's
    // dialect) defines between start and end; 0, or -1 when the generator reported an Error
    // or worse, the slot then keeping its block. A replaced block is released.
    int setBlockBefore(const std::string& blockText, double start, double end);
    int setCurrentBlock(const std::string& blockText, double start, double end);
    int setBlockAfter(const std::string& blockText, double start, double end);

    int setBlockPos(RelPosition_e position);
    int setSlewType(RelFitting_e fitting);

    // The first slew of the current block's attitude between its neighbours: 0 with the
    // three outputs set, or -1 with them unchanged (no current block, a failed generation
    // with its messages printed, or no slew at all).
    int calculateSlew(AbsTime& slewStart, AbsTime& slewEnd, double& duration);

    // Prints the generator's buffered messages on out when the status is Warning or above;
    // answers the status.
    int reportError(double referenceTime, std::ostream* out);

private:
    // A block and the definition it refers to.
    struct Slot_s {
        std::unique_ptr<orvo::BlockDefinition> definition;
        std::unique_ptr<orvo::PointingBlock> block;
    };

    // The common work of the three setters.
    int pointingBlockFromString(const std::string& blockText, double start, double end, Slot_s& slot);

    Slot_s m_blockBefore;
    Slot_s m_currentBlock;
    Slot_s m_blockAfter;
    RelPosition_e m_position = RP_ALONE;
    RelFitting_e m_fitting = RF_NONE;
    orvo::VELD* m_generator;
};

#endif
