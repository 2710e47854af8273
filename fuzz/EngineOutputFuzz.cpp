// What quor-run reads of one call of the library: the input up to its first NUL byte is what the
// call prints, the rest what it adds to the runtime error file. Both come in pieces (of a size
// that the input's first byte gives), one piece of each, the runtime error file's first, at looks
// a third of a second apart, so that lines and messages are cut at any point and some wait past
// the quiet time; after the call, entries of the session log that it did not print (as many as
// the first byte gives, with texts of what it printed) come with the rest. Each message is kept
// in a session record and printed, and the record's summary made.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "../host/CallOutputReader.h"
#include "../host/SessionRecord.h"

namespace {

// The call's writes from the input, of which the call writes one more piece of each part at
// each look.
class PiecewiseCall {
public:
    PiecewiseCall(std::string printed, std::string runtime, std::size_t piece)
        : printed_(std::move(printed)), runtime_(std::move(runtime)), piece_(piece)
    {
    }

    std::vector<quorrun::LibraryWrite> takeWrites()
    {
        std::vector<quorrun::LibraryWrite> writes;
        for (auto [part, written, toRuntimeErrorFile] : {std::tuple(&runtime_, &runtimeWritten_, true),
                                                         std::tuple(&printed_, &printedWritten_, false)}) {
            const std::size_t end = std::min(part->size(), *written + piece_);
            if (end > *written) {
                writes.push_back({toRuntimeErrorFile, part->substr(*written, end - *written)});
            }
            *written = end;
        }
        return writes;
    }

private:
    std::string printed_;
    std::string runtime_;
    std::size_t piece_;
    std::size_t printedWritten_ = 0;
    std::size_t runtimeWritten_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = std::min(input.find('\0'), input.size());
    const unsigned choice = size > 0 ? data[0] : 0;
    const std::size_t piece = 1 + choice % 97;
    PiecewiseCall call(input.substr(0, split), split < size ? input.substr(split + 1) : std::string(), piece);
    quorrun::CallOutputReader reader([&call] { return call.takeWrites(); });

    quorrun::SessionRecord record;
    std::string shown;
    const auto keep = [&](const std::vector<quorrun::SessionMessage>& messages) {
        for (const quorrun::SessionMessage& message : messages) {
            shown += record.take(message).printedLine() + "\n";
        }
    };
    auto now = quorrun::CallOutputReader::Clock::time_point();
    for (std::size_t look = 0; look <= size / piece + 4; ++look) {
        now += std::chrono::milliseconds(333);
        keep(reader.newMessages(now));
    }
    std::vector<quorrun::SessionMessage> logEntries;
    for (std::size_t entry = 0; entry < choice % 4; ++entry) {
        quorrun::SessionMessage message;
        message.module = "ISE";
        message.severity = "ERROR";
        message.text = input.substr(std::min(entry, split), split - std::min(entry, split));
        logEntries.push_back(message);
    }
    keep(reader.lastMessages(logEntries));
    record.summaryLine("no report files");
    return 0;
}
