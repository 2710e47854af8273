// The block handler's resolution of block references and timeline entries, and the
// validation of every definition it holds.
#include "BlockHandler.h"

#include <initializer_list>
#include <string>

#include "BlockDefinition.h"
#include "BlockReference.h"
#include "DirectionDefinition.h"
#include "EnvironmentHandler.h"
#include "PointingBlock.h"
#include "PositionDefinition.h"
#include "StringUtils.h"
#include "SurfaceDefinition.h"

namespace orvo {

// Finds the definition by the kind of reference, then resolves and evaluates it. The output
// pointer may already be set when a later step fails, and it is not touched for a refused kind, so
// callers must use it only after true.
bool BlockHandler::resolveBlockReference(const BlockReference& reference, BlockDefinition*& definition) const
{
    switch (reference.getBlockReference()) {
    case BlockReference::BY_NAME:
        definition = getBlockDefinition(reference.getReferenceBlockName());
        break;
    case BlockReference::BY_INDEX:
        definition = getBlockDefByIndex(reference.getReferenceBlockIndex());
        break;
    case BlockReference::BY_DEFINITION:
        definition = reference.getReferenceBlockDefinition();
        break;
    case BlockReference::SLEW:
        reportFatal("Reference type SLEW not allowed", 0.0);
        return false;
    default:
        reportFatal("Unsupported block reference type", 0.0);
        return false;
    }
    // Common check for all three kinds: an unsuccessful lookup and a null pointer stored in the
    // reference end in the same error.
    if (definition == nullptr) {
        reportError("Block definition not found", 0.0);
        return false;
    }
    // Resolution comes before evaluation, and a definition whose references cannot be resolved is
    // not evaluated.
    if (!definition->resolveReference()) {
        reportInfo("Resolving block definition", 0.0);
        return false;
    }
    if (!definition->evaluateDefinition()) {
        reportInfo("Evaluating block definition", 0.0);
        return false;
    }
    return true;
}

// The captured entry is resolved by its reference only; its own capture is not followed.
bool BlockHandler::resolvePointingBlock(const PointingBlock& entry, BlockDefinition*& definition) const
{
    // The entry itself serves as the block reference, so its kind decides how the definition is
    // looked up.
    if (!resolveBlockReference(entry, definition)) {
        reportInfo("Getting block definition from pointing block", 0.0);
        return false;
    }
    BlockDefinition::PointingMode_e mode = BlockDefinition::UNDEFINED;
    if (!definition->getPointingMode(mode)) {
        reportInfo("Getting pointing mode from pointing block", 0.0);
        return false;
    }
    // Only capture pointing depends on a second block; for other modes the definition is complete
    // at this point.
    if (mode != BlockDefinition::CAPTURE) {
        return true;
    }
    const PointingBlock* captured = entry.getCaptureBlock();
    if (captured == nullptr) {
        // A link left by an earlier timeline may point into deleted blocks.
        definition->resetCaptureBlockDef();
        return true;
    }
    BlockDefinition* capturedDefinition = nullptr;
    if (!resolveBlockReference(*captured, capturedDefinition)) {
        reportInfo("Getting block definition for capture pointing", 0.0);
        return false;
    }
    double start = 0.0;
    double end = 0.0;
    BlockDefinition::ReferenceTime_s referenceTimes;
    // The times come from the captured entry, not from the capturing one. Of the three results
    // only the reference times are passed on; start and end are merely received.
    captured->getTimeRange(&start, &end, &referenceTimes);
    // The link is kept in the definition, not in the entry. Entries that name the same definition
    // therefore share it, and it reflects the entry resolved last.
    if (!definition->setCaptureBlockDef(capturedDefinition, &referenceTimes)) {
        reportInfo("Setting capture data in pointing block definition", 0.0);
        return false;
    }
    return true;
}

// Goes through the whole list even after a failure, so one run reports the problems of several
// entries. A missing entry is fatal for the result but does not stop the loop.
template <class T, class NameCheck>
bool BlockHandler::validateEntries(const DefinitionList<T>& list, bool allowSorted, const char* missing,
                                   NameCheck nameIsValid) const
{
    bool valid = true;
    for (int32_t index = 0; index < list.getNrOfDefinitions(); index++) {
        T* definition = list.getDefinition(index, allowSorted);
        if (definition == nullptr) {
            reportFatal(missing, 0.0);
            valid = false;
            continue;
        }
        // A failed resolution skips the evaluation of this definition, but its name is still
        // checked below.
        if (!definition->resolveReference() || !definition->evaluateDefinition()) {
            valid = false;
        }
        // The name check stands left of the && so that it also runs when valid is already false.
        valid = nameIsValid(*definition) && valid;
    }
    return valid;
}

// Refuses a name that the environment handler already knows as an object. Without an environment
// handler there is nothing to compare with, and the name is accepted.
bool BlockHandler::checkPositionName(const PositionDefinition& position) const
{
    std::string name;
    position.getCurrentName(name);
    // Only receives the identifier; the lookup's success is what counts.
    int objectId = -1;
    if (m_environmentHandler == nullptr || !m_environmentHandler->getEnvObjectId(name, objectId)) {
        return true;
    }
    reportError("Invalid position definition name " + name, &position, 0.0);
    reportInfo("Environment object names cannot be redefined", 0.0);
    return false;
}

// A definition without a current name passes. The first reserved name that matches ends the
// search, so a definition gets at most one error here.
bool BlockHandler::checkReservedName(const NamedReference& definition, std::initializer_list<const char*> reserved,
                                     const char* error, const char* info) const
{
    std::string name;
    if (!definition.getCurrentName(name)) {
        return true;
    }
    for (const char* reservedName : reserved) {
        if (StringUtils::equals(name, reservedName, m_reservedNameCaseSensitive)) {
            reportError(error + name, &definition, 0.0);
            reportInfo(info, 0.0);
            return false;
        }
    }
    return true;
}

// Relies on the duplicates that the list itself counts. The error texts are reported once each,
// ahead of the names, so two texts and three duplicates give two errors and then three name
// messages.
template <class T>
bool BlockHandler::checkDuplicateNames(const DefinitionList<T>& list, std::initializer_list<const char*> errors,
                                       const char* missing) const
{
    const int32_t duplicates = list.getNrOfDuplicatesNames();
    if (duplicates <= 0) {
        return true;
    }
    for (const char* error : errors) {
        reportError(error, 0.0);
    }
    for (int32_t index = 0; index < duplicates; index++) {
        std::string name;
        // A name that cannot be fetched is fatal for that index only; the remaining duplicates are
        // still listed, and the result is false in either case.
        if (list.getDuplicateName(index, name)) {
            reportInfo("Duplicate name: " + name, 0.0);
        } else {
            reportFatal(missing, 0.0);
        }
    }
    return false;
}

// Every step runs whatever the earlier ones found.
bool BlockHandler::validate()
{
    // These four lists are sorted before they are read with allowSorted set. The timeline list is
    // not sorted here and is read at the end with allowSorted false.
    m_positionDefList.sortList();
    m_directionDefList.sortList();
    m_surfaceDefList.sortList();
    m_predefinedBlockList.sortList();

    // Stands in where a list has no reserved names: surfaces and timeline blocks.
    const auto noNameCheck = [](const NamedReference&) { return true; };
    bool valid = validateEntries(m_positionDefList, true, "Cannot get position definition",
                                 [this](const PositionDefinition& position) { return checkPositionName(position); });
    // From here on each check is the left operand and the earlier result the right one. Swapping
    // them would let && skip the check after the first failure.
    valid = validateEntries(m_directionDefList, true, "Cannot get direction definition",
                            [this](const DirectionDefinition& direction) {
                                return checkReservedName(direction, {"rotate"}, "Invalid direction definition name ",
                                                         "Reference name <rotate> is a predefined name");
                            }) &&
            valid;
    valid = validateEntries(m_surfaceDefList, true, "Cannot get surface definition", noNameCheck) && valid;
    valid = checkDuplicateNames(m_positionDefList, {"Duplicate names found in position definitions"},
                                "Cannot get duplicate position definition name") &&
            valid;
    valid = checkDuplicateNames(m_directionDefList, {"Duplicate names found in direction definitions"},
                                "Cannot get duplicate direction definition name") &&
            valid;
    valid = checkDuplicateNames(m_surfaceDefList, {"Duplicate names found in surface definitions"},
                                "Cannot get duplicate surface definition name") &&
            valid;
    // SLEW is also the ref value that writeSlew puts out for slew entries.
    valid = validateEntries(m_predefinedBlockList, true, "Cannot get predefined block",
                            [this](const BlockDefinition& block) {
                                return checkReservedName(block, {"OBS", "GSEP", "SLEW"},
                                                         "Invalid predefined block name ",
                                                         "Reference names <OBS|GSEP|SLEW> are predefined");
                            }) &&
            valid;
    // Two texts are passed, so duplicate predefined blocks are announced by two errors before the
    // names follow.
    valid = checkDuplicateNames(m_predefinedBlockList,
                                {"Duplicate names found in predefined block definitions",
                                 "Duplicate names found in predefined blocks"},
                                "Cannot get duplicate predefined block name") &&
            valid;
    // Timeline blocks are resolved and evaluated last, and they get no duplicate check.
    return validateEntries(m_timelineBlockList, false, "Cannot get timeline block", noNameCheck) && valid;
}

} // namespace orvo
