#ifndef ORVO_DIALECT_BLOCK_STATE_H
#define ORVO_DIALECT_BLOCK_STATE_H

#include "BlockReference.h"
#include "FDXmlParser.h"

namespace orvo {

// What a mission dialect parser knows about the document and the block it is reading: set by
// the document and block readers, read by the readers of the block's parts and by the caller
// that turns the block into a timeline entry. Times in seconds.
struct DialectBlockState_s {
    // The document being read.
    FDXmlParser::ParseOption_e parseOption = FDXmlParser::PO_BLOCK_LIST;
    // The blocks belong to a timeline document or to a file included by one, so their
    // metadata records VSTP numbers and position errors.
    bool timelineMode = false;
    // The block appended a VSTP record to the current planning record.
    bool blockOpenedVstp = false;

    // The block being read, overwritten for every block.
    bool isSlewBlock = false;
    // The kind of that slew where the dialect tells slews apart (Tern); 0 before it is known.
    BlockReference::SlewType_e slewType = static_cast<BlockReference::SlewType_e>(0);
    double blockStartTime = 0.0;
    double blockEndTime = 0.0;
    // What the block's metadata may carry.
    bool vstpAllowed = false;
    bool planningAllowed = false;
    bool refIsMaintenanceBlock = false;
    bool positionErrorAllowed = false;
    bool hgaRequestAllowed = false;
    // A derived-phase-angle attitude is being read; its basic attitude is being read; its
    // keyword was power-optimised (Plover).
    bool derivedAttitude = false;
    bool basicAttitude = false;
    bool powerOptimisedDerived = false;
    // Absolute reference times given by the block's own text.
    bool compositeRefGiven = false;
    double compositeRefTime = 0.0;
    bool phaseAngleRefGiven = false;
    double phaseAngleRefTime = 0.0;
    bool derPhaseAngleRefGiven = false;
    double derPhaseAngleRefTime = 0.0;
};

} // namespace orvo

#endif
