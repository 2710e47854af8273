// The messages of one library call, each once, in order, as the blocks of what the call prints
// and of what it adds to the runtime error file come in (see EngineOutputParser).
//
// - The instrument simulator copies engine-core messages into the session log (module "ISE",
//   as a rule with severity ERROR whatever the engine's severity) and prints the description
//   reader's messages once more after a failed description. A copy is merged into the engine
//   message of the same text, which keeps its own severity, module, file and line.
// - The engine writes a message before the library copies it. A message of the runtime error
//   file that a copy finds takes the copy's place, after the messages that the file holds before
//   it (the order in which the engine wrote them); the others come after the printed blocks that
//   were read with them.
// - Only such copies are merged: a message that the engine writes again (the same warning at
//   three times of the run) is kept each time, as the engine's output holds it.
#ifndef QUOR_RUN_CALL_MESSAGE_MERGER_H
#define QUOR_RUN_CALL_MESSAGE_MERGER_H

#include <string>
#include <vector>

#include "EngineOutputParser.h"
#include "SessionMessage.h"

namespace quorrun {

class CallMessageMerger {
public:
    // Whether the printed block may be the library's copy of an engine message.
    static bool mayBeCopy(const OutputBlock& block)
    {
        return block.kind == OutputBlock::Kind::descriptionCopy ||
               (block.kind == OutputBlock::Kind::logEntry &&
                block.messages.front().module == EngineOutputParser::INSTRUMENT_SIMULATOR_MODULE);
    }

    // Complete blocks of the runtime error file, which copies may find until placeRuntimeBlocks.
    void addRuntimeBlocks(std::vector<OutputBlock> blocks)
    {
        for (OutputBlock& block : blocks) {
            pendingRuntimeBlocks_.push_back({std::move(block), false});
        }
    }

    // The next complete block of what the call printed.
    void take(const OutputBlock& block)
    {
        switch (block.kind) {
        case OutputBlock::Kind::engineMessages:
            placeEngineBlock(block);
            return;
        case OutputBlock::Kind::logEntry:
            if (!mayBeCopy(block) || !claimCopy(block.messages.front().text, CopyKind::sessionLog)) {
                place(block.messages.front(), false);
            }
            return;
        case OutputBlock::Kind::descriptionCopy:
            if (!claimCopy(block.messages.front().text, CopyKind::description)) {
                place(block.messages.front(), false);
            }
            return;
        case OutputBlock::Kind::notice:
            place(block.messages.front(), false);
            return;
        }
    }

    // The blocks of the runtime error file that no copy found come now.
    void placeRuntimeBlocks()
    {
        for (PendingBlock& pending : pendingRuntimeBlocks_) {
            takeRuntimeBlock(pending);
        }
        pendingRuntimeBlocks_.clear();
    }

    // The messages placed since the last time, in order.
    std::vector<SessionMessage> takeShownMessages()
    {
        std::vector<SessionMessage> messages;
        for (; handedOut_ < placed_.size(); ++handedOut_) {
            messages.push_back(placed_[handedOut_].message);
        }
        return messages;
    }

private:
    enum class CopyKind { sessionLog, description };

    struct PlacedMessage {
        SessionMessage message;
        bool fromEngine;
        bool copiedToSessionLog = false;
        bool copiedAsDescription = false;
    };

    struct PendingBlock {
        OutputBlock block;
        bool placed;
    };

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

    // An engine message with its context lines.
    void placeEngineBlock(const OutputBlock& block)
    {
        for (const SessionMessage& message : block.messages) {
            place(message, true);
        }
    }

    void place(const SessionMessage& message, bool fromEngine)
    {
        placed_.push_back({message, fromEngine});
    }

    // Merges a copy into the first engine message of its text that no copy of its kind took yet:
    // among those placed so far, else among the runtime error file's, whose block then takes
    // the copy's place with the blocks before it in the file. False when there is none.
    bool claimCopy(const std::string& text, CopyKind kind)
    {
        if (claimPlaced(text, kind)) {
            return true;
        }
        for (std::size_t found = 0; found < pendingRuntimeBlocks_.size(); ++found) {
            const PendingBlock& pending = pendingRuntimeBlocks_[found];
            if (pending.placed || pending.block.kind != OutputBlock::Kind::engineMessages) {
                continue;
            }
            for (const SessionMessage& message : pending.block.messages) {
                if (message.text == text) {
                    for (std::size_t block = 0; block <= found; ++block) {
                        takeRuntimeBlock(pendingRuntimeBlocks_[block]);
                    }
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
    std::size_t handedOut_ = 0;
    std::vector<PendingBlock> pendingRuntimeBlocks_;
};

}  // namespace quorrun

#endif
