// What one call of the library answered, read from its JSON text into plain records: whether the
// text is a JSON object at all, whether it says that the call succeeded, and the entries of the
// session log that it handed out.
#ifndef QUOR_RUN_CALL_ANSWER_H
#define QUOR_RUN_CALL_ANSWER_H

#include <vector>

#include "JsonDocument.h"
#include "JsonText.h"
#include "ParsedJson.h"
#include "SessionMessage.h"

namespace quorrun {

struct CallAnswer {
    bool readable = false;
    bool success = false;
    std::vector<SessionMessage> log;

    // The answer of a call from its text (null: none).
    static CallAnswer read(const char* text)
    {
        CallAnswer answer;
        if (text == nullptr) {
            return answer;
        }
        const ParsedJson parsed(text);
        const quorng::JsonValue& document = parsed.root();
        if (!parsed.valid() || !document.IsObject()) {
            return answer;
        }
        answer.readable = true;
        const auto success = document.FindMember("isSuccessfull");
        answer.success = success != document.MemberEnd() && success->value.IsBool() && success->value.GetBool();
        const auto log = document.FindMember("log");
        if (log != document.MemberEnd() && log->value.IsArray()) {
            for (const quorng::JsonValue& entry : log->value.GetArray()) {
                answer.log.push_back(SessionMessage::fromLogEntry(entry));
            }
        }
        return answer;
    }
};

}  // namespace quorrun

#endif
