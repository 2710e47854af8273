// What quor-run reads of one call of the library: the input up to its first NUL byte is what the
// call prints, the rest what it adds to the runtime error file. Both come in pieces (of a size
// that the input's first byte gives, the runtime error file's in whole lines, each at the place
// that the printed part had reached), one piece each at looks a third of a second apart, so that lines and messages are cut at any point and some
// wait past the quiet time; after the call, entries of the session log that it did not print
// (as many as the first byte gives, with texts of what it printed) come with the rest. Each
// message is kept in a session record and printed, and the record's summary made.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "../host/CallOutputReader.h"
#include "../host/CallWrites.h"
#include "../host/SessionRecord.h"

namespace {

// The call's writes from the input, of which the call writes one more piece of each part at
// each look; the runtime error file's lines come in whole lines, each group at the place in the
// capture that the printed part had reached when it was written.
class PiecewiseCall {
public:
    PiecewiseCall(std::string printed, std::string runtime, std::size_t piece)
        : printed_(std::move(printed)), runtime_(std::move(runtime)), piece_(piece)
    {
    }

    quorrun::CallWrites takeWrites(std::size_t offset)
    {
        quorrun::CallWrites writes;
        const std::size_t runtimeWritten = std::min(runtime_.size(), runtimeWritten_ + piece_);
        const std::size_t end = runtimeWritten > taken_ ? runtime_.rfind('\n', runtimeWritten - 1) : std::string::npos;
        if (end != std::string::npos && end >= taken_) {
            writes.runtime.push_back({printedWritten_, runtime_.substr(taken_, end + 1 - taken_)});
            taken_ = end + 1;
        }
        runtimeWritten_ = runtimeWritten;
        printedWritten_ = std::min(printed_.size(), printedWritten_ + piece_);
        const std::size_t from = std::min(offset, printedWritten_);
        writes.printed = printed_.substr(from, printedWritten_ - from);
        return writes;
    }

private:
    std::string printed_;
    std::string runtime_;
    std::size_t piece_;
    std::size_t printedWritten_ = 0;
    std::size_t runtimeWritten_ = 0;
    std::size_t taken_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = std::min(input.find('\0'), input.size());
    const unsigned choice = size > 0 ? data[0] : 0;
    const std::size_t piece = 1 + choice % 97;
    PiecewiseCall call(input.substr(0, split), split < size ? input.substr(split + 1) : std::string(), piece);
    quorrun::CallOutputReader reader([&call](std::size_t offset) { return call.takeWrites(offset); });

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
