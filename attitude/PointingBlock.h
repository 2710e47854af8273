#ifndef ORVO_POINTING_BLOCK_H
#define ORVO_POINTING_BLOCK_H

#include "BlockDefinition.h"
#include "BlockReference.h"

namespace orvo {

class MessageHandlerIF;

// One entry of a pointing timeline: the block it executes (by name, by index, by definition,
// or a slew), its time span, its reference times and, for a CAPTURE block, the entry whose
// attitude it takes over (not owned). Entries are copied by value; a copy shares the captured
// entry and the block definition. Building an entry from a Sun Tracking Fixroll definition
// completes that definition once: it works out the roll at the block's reference time and
// turns it into a Sun Tracking block with an ALIGN_SC_AXIS phase angle.
class PointingBlock : public BlockReference {
public:
    // A plain slew.
    PointingBlock(double startTime, double endTime);
    PointingBlock(BlockReference::SlewType_e type, double startTime, double endTime);
    // The reference times are copied when given, else all zero.
    PointingBlock(const char* name, double startTime, double endTime, BlockDefinition::ReferenceTime_s* refTime);
    PointingBlock(int index, double startTime, double endTime, BlockDefinition::ReferenceTime_s* refTime);
    // The definition is not owned; a Sun Tracking Fixroll definition is completed.
    PointingBlock(BlockDefinition* definition, double startTime, double endTime,
                  BlockDefinition::ReferenceTime_s* refTime);

    // The reference times are copied only when refTime is not null.
    void getTimeRange(double* start, double* end, BlockDefinition::ReferenceTime_s* refTime) const;
    void getTimeRange(BlockDefinition::TimeTrange_s* range, BlockDefinition::ReferenceTime_s* refTime) const;
    // The reference times are replaced only when refTime is not null.
    void setTimeRange(double start, double end, BlockDefinition::ReferenceTime_s* refTime);

    const PointingBlock* getCaptureBlock() const;
    void setCaptureBlock(const PointingBlock* entry);

    // Whether a slot of that name may be inserted at slotStart (absolute seconds) for
    // slotDuration seconds: not in a slew, not in a maintenance block, and within the entry,
    // both ends included. A refusal is reported through the handler (an Error, then an Info
    // with the reason) unless it is null.
    bool isValidSlot(const char* slotName, double slotStart, double slotDuration, MessageHandlerIF* handler) const;

    // Completes a Sun Tracking Fixroll definition; true, changing nothing, for another mission
    // pointing mode. Errors go to the generator's message buffer with the entry start as time.
    bool calculateTrackSunFixRoll();
    // The time within the entry (sampled every 4 seconds) at which the line from the spacecraft
    // to the Sun passes refHeight metres above a sphere of Mars's radius on the target body
    // (REF_HEIGHT), or passes lowest (MIN_HEIGHT). True without touching refTime for another
    // mission pointing mode.
    bool calculateSunTrackingFixRollRefTime(double refHeight, double& refTime, BlockDefinition::RefType_e refType);

private:
    // The reference time of the fix roll: searched over the Sun ray's height, or the delta time
    // after the anchor in the entry (none, start, centre or end); false when the search fails.
    bool fixRollRefTime(double deltaTime, BlockDefinition::TimeRef_e timeRef, double refValue,
                        BlockDefinition::RefType_e refType, double& refTime);
    // Reports the refusal of the slot through the handler, when there is one; answers false.
    static bool refuseSlot(MessageHandlerIF* handler, const std::string& error, const std::string& info);

    double m_startTime;
    double m_endTime;
    BlockDefinition::ReferenceTime_s m_referenceTime;
    const PointingBlock* m_captureBlock = nullptr;
};

} // namespace orvo

#endif
