// The messages of one library call, each once, in order: the blocks of what the call printed
// and of what it added to the runtime error file (see EngineOutputParser) become one list.
//
// - The instrument simulator copies engine-core messages into the session log (module "ISE",
//   as a rule with severity ERROR whatever the engine's severity) and prints the description
//   reader's messages once more after a failed description. A copy is merged into the engine
//   message of the same text, which keeps its own severity, module, file and line.
// - An engine message written to the runtime error file takes the place of its copy; one that
//   the library does not copy comes after the call's other messages (the file is read after the
//   call).
// - An engine message that the engine publishes again within the call, with the same file, line
//   and context lines, is kept once.
#ifndef QUOR_RUN_CALL_MESSAGE_MERGER_H
#define QUOR_RUN_CALL_MESSAGE_MERGER_H

#include <string>
#include <vector>

#include "EngineOutputParser.h"
#include "SessionMessage.h"

namespace quorrun {

class CallMessageMerger {
public:
    static std::vector<SessionMessage> merge(const std::vector<OutputBlock>& printed,
                                             const std::vector<OutputBlock>& runtimeFile)
    {
        CallMessageMerger merger;
        for (const OutputBlock& block : runtimeFile) {
            merger.pendingRuntimeBlocks_.push_back({block, false});
        }
        for (const OutputBlock& block : printed) {
            merger.take(block);
        }
        for (PendingBlock& pending : merger.pendingRuntimeBlocks_) {
            merger.takeRuntimeBlock(pending);
        }
        std::vector<SessionMessage> messages;
        for (const PlacedMessage& placed : merger.placed_) {
            if (placed.shown) {
                messages.push_back(placed.message);
            }
        }
        return messages;
    }

private:
    enum class CopyKind { sessionLog, description };

    struct PlacedMessage {
        SessionMessage message;
        bool fromEngine;
        bool shown;
        bool copiedToSessionLog = false;
        bool copiedAsDescription = false;
    };

    struct PendingBlock {
        OutputBlock block;
        bool placed;
    };

    void take(const OutputBlock& block)
    {
        switch (block.kind) {
        case OutputBlock::Kind::engineMessages:
            placeEngineBlock(block);
            return;
        case OutputBlock::Kind::logEntry:
            if (block.messages.front().module != EngineOutputParser::INSTRUMENT_SIMULATOR_MODULE ||
                !claimCopy(block.messages.front().text, CopyKind::sessionLog)) {
                place(block.messages.front(), false, true);
            }
            return;
        case OutputBlock::Kind::descriptionCopy:
            if (!claimCopy(block.messages.front().text, CopyKind::description)) {
                place(block.messages.front(), false, true);
            }
            return;
        case OutputBlock::Kind::notice:
            place(block.messages.front(), false, true);
            return;
        }
    }

    void takeRuntimeBlock(PendingBlock& pending)
    {
        if (pending.placed) {
            return;
        }
        pending.placed = true;
        if (pending.block.kind == OutputBlock::Kind::engineMessages) {
            placeEngineBlock(pending.block);
        } else {
            take(pending.block);
        }
    }

    // An engine message with its context lines; shown unless the same block was shown before.
    void placeEngineBlock(const OutputBlock& block)
    {
        bool repeated = false;
        for (const OutputBlock& earlier : engineBlocks_) {
            repeated = repeated || earlier.messages == block.messages;
        }
        engineBlocks_.push_back(block);
        for (const SessionMessage& message : block.messages) {
            place(message, true, !repeated);
        }
    }

    void place(const SessionMessage& message, bool fromEngine, bool shown)
    {
        placed_.push_back({message, fromEngine, shown});
    }

    // Merges a copy into the first engine message of its text that no copy of its kind took yet:
    // among those placed so far, else among the runtime error file's, whose block then takes
    // the copy's place. False when there is none.
    bool claimCopy(const std::string& text, CopyKind kind)
    {
        if (claimPlaced(text, kind)) {
            return true;
        }
        for (PendingBlock& pending : pendingRuntimeBlocks_) {
            if (pending.placed || pending.block.kind != OutputBlock::Kind::engineMessages) {
                continue;
            }
            for (const SessionMessage& message : pending.block.messages) {
                if (message.text == text) {
                    takeRuntimeBlock(pending);
                    return claimPlaced(text, kind);
                }
            }
        }
        return false;
    }

    bool claimPlaced(const std::string& text, CopyKind kind)
    {
        for (PlacedMessage& placed : placed_) {
            bool& copied = kind == CopyKind::sessionLog ? placed.copiedToSessionLog : placed.copiedAsDescription;
            if (placed.fromEngine && !copied && placed.message.text == text) {
                copied = true;
                return true;
            }
        }
        return false;
    }

    std::vector<PlacedMessage> placed_;
    std::vector<PendingBlock> pendingRuntimeBlocks_;
    std::vector<OutputBlock> engineBlocks_;
};

}  // namespace quorrun

#endif
