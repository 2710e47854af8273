// The messages of one library call, each once, in order, as the blocks of what the call prints
// and of what it adds to the runtime error file come in, in the order the library wrote them
// (see EngineOutputParser and CallOutputReader).
//
// - The instrument simulator copies engine-core messages into the session log (module "ISE",
//   as a rule with severity ERROR whatever the engine's severity) and prints the description
//   reader's messages once more after a failed description. The engine writes a message before
//   the library copies it: a copy is merged into the engine message of the same text that came
//   before it, which keeps its place and its own severity, module, file and line.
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
    // The next complete block of what the call wrote, printed or in the runtime error file.
    void take(const OutputBlock& block)
    {
        switch (block.kind) {
        case OutputBlock::Kind::engineMessages:
            placeEngineBlock(block);
            return;
        case OutputBlock::Kind::logEntry:
            if (!mayBeCopy(block) || !claimPlaced(block.messages.front().text, CopyKind::sessionLog)) {
                place(block.messages.front(), false);
            }
            return;
        case OutputBlock::Kind::descriptionCopy:
            if (!claimPlaced(block.messages.front().text, CopyKind::description)) {
                place(block.messages.front(), false);
            }
            return;
        case OutputBlock::Kind::notice:
            place(block.messages.front(), false);
            return;
        }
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

    // Whether the printed block may be the library's copy of an engine message.
    static bool mayBeCopy(const OutputBlock& block)
    {
        return block.kind == OutputBlock::Kind::descriptionCopy ||
               (block.kind == OutputBlock::Kind::logEntry &&
                block.messages.front().module == EngineOutputParser::INSTRUMENT_SIMULATOR_MODULE);
    }

    struct PlacedMessage {
        SessionMessage message;
        bool fromEngine;
        bool copiedToSessionLog = false;
        bool copiedAsDescription = false;
    };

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

    // Merges a copy into the first engine message of its text placed so far that no copy of its
    // kind took yet; false when there is none.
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
};

}  // namespace quorrun

#endif
