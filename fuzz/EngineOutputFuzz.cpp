// What quor-run reads of one call of the library: the input up to its first NUL byte is what the
// call prints, the rest what it adds to the runtime error file. Both come in pieces (of a size
// that the input's first byte gives, the runtime error file's in whole lines), one piece each at
// looks a third of a second apart, so that lines and messages are cut at any point and some
// wait past the quiet time; after the call, entries of the session log that it did not print
// (as many as the first byte gives, with texts of what it printed) come with the rest. Each
// message is kept in a session record and printed, and the record's summary made.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "../host/CallOutputReader.h"
#include "../host/SessionRecord.h"

namespace {

// The input's part for one source, of which the call writes one more piece at each look.
class PiecewiseSource {
public:
    PiecewiseSource(std::string text, std::size_t piece) : text_(std::move(text)), piece_(piece) {}

    // What the call printed from the offset on, as the capture gives it.
    std::size_t readFrom(std::size_t offset, std::string& text)
    {
        writeNextPiece();
        const std::size_t from = std::min(offset, written_);
        text.append(text_, from, written_ - from);
        return written_;
    }

    // The whole lines that the call added, as the runtime error file gives them.
    std::string takeWholeLines()
    {
        writeNextPiece();
        const std::size_t end = written_ > taken_ ? text_.rfind('\n', written_ - 1) : std::string::npos;
        if (end == std::string::npos || end < taken_) {
            return "";
        }
        const std::string lines = text_.substr(taken_, end + 1 - taken_);
        taken_ = end + 1;
        return lines;
    }

private:
    void writeNextPiece() { written_ = std::min(text_.size(), written_ + piece_); }

    std::string text_;
    std::size_t piece_;
    std::size_t written_ = 0;
    std::size_t taken_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = std::min(input.find('\0'), input.size());
    const unsigned choice = size > 0 ? data[0] : 0;
    const std::size_t piece = 1 + choice % 97;
    PiecewiseSource printed(input.substr(0, split), piece);
    PiecewiseSource runtime(split < size ? input.substr(split + 1) : std::string(), piece);
    quorrun::CallOutputReader reader(
        [&printed](std::size_t offset, std::string& text) { return printed.readFrom(offset, text); },
        [&runtime] { return runtime.takeWholeLines(); });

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
