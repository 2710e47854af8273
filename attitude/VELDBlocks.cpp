/*
 * Answers queries about pointing blocks: it finds a definition by name, by index or from text,
 * compares two blocks, and collects the properties of one. The public calls reset the messages,
 * unless the caller of getBlockFromDefinition asks otherwise, and then run their body as a lambda
 * handed to guarded. Calls that take a BlockReference go through resolveReference, which yields
 * the definition or reports both the failed step and the operation it belonged to.
 * resolveReference and readBlockInfo do not reset messages, so their reports add to those already
 * present.
 */
#include "BlockDefinition.h"
#include "BlockHandler.h"
#include "MessageHandlerIF.h"
#include "VELD.h"

namespace orvo {

namespace {

const char* const NO_VALID_BLOCK = "Imposible to return a valid block definition";
const char* const EQUALITY_CONTEXT = "When checking if blocks are equal";
const char* const BLOCK_INFO_CONTEXT = "When getting block information";

// Turns a null pointer into an empty string, so the lookup by name and the parser are handed a
// valid C string.
const char* textOrEmpty(const char* text) { return text != nullptr ? text : ""; }

} // namespace

bool VELD::getBlockByName(const char* name, BlockDefinition& out) const
{
    resetMessages();
    return guarded("getBlockByName", false, [&]() {
        const BlockDefinition* definition = m_blockHandler->getBlockDefinition(textOrEmpty(name));
        if (definition == nullptr) {
            return failWith(NO_VALID_BLOCK);
        }
        // out is assigned only after the null test, so a failed lookup leaves the caller's object
        // as it was.
        out = *definition;
        return true;
    });
}

bool VELD::getBlockByIndex(int index, BlockDefinition& out) const
{
    resetMessages();
    return guarded("getBlockByIndex", false, [&]() {
        const BlockDefinition* definition = m_blockHandler->getBlockDefByIndex(index);
        if (definition == nullptr) {
            return failWith(NO_VALID_BLOCK);
        }
        out = *definition;
        return true;
    });
}

bool VELD::getBlockFromDefinition(const char* text, BlockDefinition& out, bool resetMessages) const
{
    // The parameter hides the method of the same name, hence the this-> in the call. Passing false
    // keeps the messages of earlier calls.
    if (resetMessages) {
        this->resetMessages();
    }
    return guarded("getBlockFromDefinition", false,
                   [&]() { return m_parser->parseSingleBlock(textOrEmpty(text), out) || failWith(NO_VALID_BLOCK); });
}

bool VELD::resolveReference(const BlockReference& reference, BlockDefinition*& definition, const char* failure,
                            const char* context) const
{
    if (m_blockHandler->resolveBlockReference(reference, definition)) {
        return true;
    }
    // The failed step is reported first and the surrounding operation second, the same order that
    // readBlockInfo follows.
    failWith(failure);
    return failWith(context);
}

// The result says whether the comparison could be made, and equal holds its outcome. Two different
// blocks give true with equal set to false; an unresolved reference gives false and leaves equal
// untouched.
bool VELD::checkIfBlocksAreEqual(const BlockReference& first, const BlockReference& second, bool& equal) const
{
    resetMessages();
    return guarded("checkIfBlocksAreEqual", false, [&]() {
        BlockDefinition* firstDefinition = nullptr;
        BlockDefinition* secondDefinition = nullptr;
        if (!resolveReference(first, firstDefinition, "When resolving first block reference", EQUALITY_CONTEXT) ||
            !resolveReference(second, secondDefinition, "When resolving second block reference", EQUALITY_CONTEXT)) {
            return false;
        }
        bool isEqual = false;
        if (!firstDefinition->checkIfEqual(*secondDefinition, isEqual)) {
            failWith("When comparing block definitions");
            return failWith(EQUALITY_CONTEXT);
        }
        equal = isEqual;
        return true;
    });
}

bool VELD::getBlockInfo(const BlockReference& reference, AttitudeDefinitions::BlockInfo_s& info) const
{
    resetMessages();
    // readBlockInfo sets isCapture only for capture blocks and skips the times whose flag is
    // false, so those fields must start from fresh values rather than from an earlier query.
    info = AttitudeDefinitions::BlockInfo_s();
    return guarded("getBlockInfo", false, [&]() {
        BlockDefinition* definition = nullptr;
        return resolveReference(reference, definition, "When resolving block reference", BLOCK_INFO_CONTEXT) &&
               readBlockInfo(*definition, info);
    });
}

bool VELD::readBlockInfo(BlockDefinition& definition, AttitudeDefinitions::BlockInfo_s& info) const
{
    // Each read answers true, or reports its failure and the operation's context.
    auto read = [this](bool succeeded, const char* failure) {
        if (succeeded) {
            return true;
        }
        failWith(failure);
        return failWith(BLOCK_INFO_CONTEXT);
    };
    BlockDefinition::PointingMode_e mode = BlockDefinition::PointingMode_e();
    if (!read(definition.getIsMaintenanceBlock(info.isMaintenanceBlock), "When getting maintenance flag") ||
        !read(definition.getHasInternalSlews(info.hasInternalSlews), "When getting internal slews flag") ||
        !read(definition.getPointingMode(mode), "When getting pointing mode")) {
        return false;
    }
    if (mode == BlockDefinition::CAPTURE) {
        info.isCapture = true;
        // Needed only to make the call; its value is not passed on to info.
        bool isAbsolute = false;
        if (!read(definition.getCapturePointing(info.captureTime, isAbsolute), "When getting capture parameters")) {
            return false;
        }
    }
    // The flag is read first and && stops at a false one, so the time is requested only where it
    // applies. A block that is not composite moves on with compositeRefTime unchanged.
    if (!read(definition.getIsComposite(info.isComposite), "When getting composite flag") ||
        (info.isComposite &&
         !read(definition.getCompositeRefTime(info.compositeRefTime), "When getting composite reference time"))) {
        return false;
    }
    if (!read(definition.getHasPhaseAngleRef(info.hasPhaseAngleRef),
              "When getting has phase angle with reference time flag") ||
        (info.hasPhaseAngleRef &&
         !read(definition.getPhaseAngleRefTime(info.phaseAngleRefTime), "When getting phase angle reference time"))) {
        return false;
    }
    // A missing derived reference counts as success: with hasDerPhaAngRef false, the last operand
    // is true without any read.
    return read(definition.getHasDerPhaAngRef(info.hasDerPhaAngRef),
                "When getting has derived phase angle with reference time flag") &&
           (!info.hasDerPhaAngRef || read(definition.getDerPhaAngRefTime(info.derPhaAngRefTime),
                                          "When getting derived phase angle reference time"));
}

} // namespace orvo
