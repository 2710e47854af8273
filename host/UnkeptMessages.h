// The messages that quor-run showed when no memory was left to copy them (see LibraryMessages):
// their fields held, in order, in room made beforehand, until memory allows to keep them in the
// session record, before any later message. There is room for HELD_MESSAGES messages of HELD_BYTES
// bytes in all: a message that finds none left was shown and counted, but is never kept (the
// session log lacks it, which quor-run says: SessionRecord::messagesNotLogged).
#ifndef QUOR_RUN_UNKEPT_MESSAGES_H
#define QUOR_RUN_UNKEPT_MESSAGES_H

#include <cstddef>
#include <string_view>
#include <vector>

#include "SessionMessage.h"
#include "SessionRecord.h"

namespace quorrun {

class UnkeptMessages {
public:
    // Makes the room; memory that runs out throws std::bad_alloc.
    UnkeptMessages()
    {
        bytes_.reserve(HELD_BYTES);
        messages_.reserve(HELD_MESSAGES);
    }

    UnkeptMessages(const UnkeptMessages&) = delete;
    UnkeptMessages& operator=(const UnkeptMessages&) = delete;

    // Holds a copy of the message in the room left; false when too little is left. Allocates
    // nothing.
    bool hold(const MessageView& message) noexcept
    {
        const std::size_t size = message.severity.size() + message.module.size() + message.text.size() +
                                 message.time.size() + message.file.size();
        if (messages_.size() == messages_.capacity() || bytes_.capacity() - bytes_.size() < size) {
            return false;
        }
        MessageView held = message;
        for (std::string_view* field : {&held.severity, &held.module, &held.text, &held.time, &held.file}) {
            const char* copy = bytes_.data() + bytes_.size();
            bytes_.insert(bytes_.end(), field->begin(), field->end());
            *field = std::string_view(copy, field->size());
        }
        messages_.push_back(held);
        return true;
    }

    // Keeps the messages held in the record, in order, each once, and frees their room; memory that
    // runs out on the way throws std::bad_alloc and leaves the rest held.
    void keepIn(SessionRecord& record)
    {
        for (; kept_ < messages_.size(); ++kept_) {
            record.keepCounted(SessionRecord::keptForm(SessionMessage::of(messages_[kept_])));
        }
        messages_.clear();
        bytes_.clear();
        kept_ = 0;
    }

private:
    static constexpr std::size_t HELD_MESSAGES = 64;
    static constexpr std::size_t HELD_BYTES = 16 * 1024;

    // Growing within their room, neither moves what it holds.
    std::vector<char> bytes_;
    std::vector<MessageView> messages_;  // views of bytes_
    // How many of the messages held the record keeps already.
    std::size_t kept_ = 0;
};

}  // namespace quorrun

#endif
