/*
 * Gathers helpers for text, line reading and the copying or freeing of engine records. Both line
 * readers share one routine that takes characters directly from the stream buffer and reports the
 * end of input or a failed read through the stream state. The text functions return new strings
 * and leave their arguments alone, except splitString, which appends to the caller's list. The
 * copy functions return a new record for the caller to own, and cleanupParameterCall frees a whole
 * list of parameter records.
 */
#include "Utils.h"

#include "DRDataHandler.h"
#include "IRFileLevel.h"
#include "IRRecordMemory.h"
#include "IRTimelineEntry.h"
#include "PHEntryClone.h"
#include "PointingHandler.h"
#include "QUORTimeUtils.h"

#include <cctype>
#include <cerrno>
#include <ios>

namespace quorng {

namespace {

// Reads one line, ending it at LF, CR, CR LF, the end of input or, when useDelimiter is set, at
// delimiter. Characters come straight from the stream's buffer so that line endings of every
// platform read alike.
std::istream& readCharacters(std::istream& input, std::streambuf* buffer, std::string& line, bool useDelimiter,
                             char delimiter)
{
    for (;;) {
        const int next = buffer->sbumpc();
        if (next == std::streambuf::traits_type::eof()) {
            // A last line without a line ending is still returned as a good read; only the
            // following call, which finds nothing, fails. So "a\r\nb" yields "a", then "b", then
            // the end, and a reading loop does not lose "b".
            if (line.empty()) {
                input.setstate(std::ios::eofbit | std::ios::failbit);
            }
            return input;
        }
        const char character = static_cast<char>(next);
        if (character == '\n' || (useDelimiter && character == delimiter)) {
            return input;
        }
        if (character == '\r') {
            // Looks at the next character without taking it, so that CR LF counts as one ending
            // and a lone CR does not swallow the start of the next line.
            if (buffer->sgetc() == '\n') {
                buffer->sbumpc();
            }
            return input;
        }
        line += character;
    }
}

std::istream& readLine(std::istream& input, std::string& line, bool useDelimiter, char delimiter)
{
    line.clear();
    // The second argument keeps leading blanks, which the sentry would otherwise skip.
    std::istream::sentry sentry(input, true);
    std::streambuf* buffer = input.rdbuf();
    if (buffer == nullptr) {
        input.setstate(std::ios::badbit);
        return input;
    }
    // A file's buffer throws when a read of the file fails; the failure is the stream's bad
    // state (which no exception mask of these readers asks to throw) with its reason in errno.
    try {
        return readCharacters(input, buffer, line, useDelimiter, delimiter);
    } catch (const std::ios_base::failure& failure) {
        input.setstate(std::ios::badbit);
        // A failure that carries code 0 would look like no error in errno, so EIO is used instead.
        // Characters read before the failure remain in line.
        errno = failure.code().value() != 0 ? failure.code().value() : EIO;
        return input;
    }
}

IRInfoMessage_t* copyInfoMessage(const IRInfoMessage_t* message)
{
    QUOROwned<IRInfoMessage_t> copy(IRNewRecord<IRInfoMessage_t>(), IRFreeInfoMessage);
    *copy.get() = *message;
    // The assignment above also copied the pointer to the source's step numbers. It is cleared
    // before the list is duplicated, so that the two records do not share one list.
    copy->stepNumber = nullptr;
    IRCopyStepNumbers(message->stepNumber, message->nrOfStepNumbers, &copy->stepNumber, &copy->nrOfStepNumbers);
    return copy.release();
}

}  // namespace

std::string Utils::trim(const std::string& text, const std::string& characters)
{
    const std::string::size_type first = text.find_first_not_of(characters);
    if (first == std::string::npos) {
        return std::string();
    }
    // A character outside the set is known to exist here, so this search cannot fail. Trimming
    // blanks from "  a b " gives "a b", with the inner blank kept.
    const std::string::size_type last = text.find_last_not_of(characters);
    return text.substr(first, last - first + 1);
}

// An empty line, or one made only of blanks, counts as a comment too, so a caller can skip both
// with one test.
bool Utils::lineIsComment(const std::string& line, const std::string& blanks)
{
    const std::string::size_type first = line.find_first_not_of(blanks);
    return first == std::string::npos || line[first] == '#';
}

std::istream& Utils::safeGetline(std::istream& input, std::string& line)
{
    return readLine(input, line, false, '\0');
}

std::istream& Utils::safeGetline(std::istream& input, std::string& line, char delimiter)
{
    return readLine(input, line, true, delimiter);
}

// Each character of delimiters separates on its own, and a run of them counts as one, so no empty
// field arises: "a,,b," split at "," adds "a" and "b". Fields already in the list stay.
void Utils::splitString(const std::string& text, std::vector<std::string>& fields, const std::string& delimiters)
{
    std::string::size_type start = text.find_first_not_of(delimiters);
    while (start != std::string::npos) {
        const std::string::size_type end = text.find_first_of(delimiters, start);
        if (end == std::string::npos) {
            fields.push_back(text.substr(start));
            return;
        }
        fields.push_back(text.substr(start, end - start));
        start = text.find_first_not_of(delimiters, end);
    }
}

std::string Utils::toUpper(std::string text)
{
    for (char& character : text) {
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which a plain char above 127 can have.
        character = static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
    }
    return text;
}

std::string Utils::toLower(std::string text)
{
    for (char& character : text) {
        character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    }
    return text;
}

bool Utils::contains(const std::string& text, const std::string& searched)
{
    return text.find(searched) != std::string::npos;
}

std::string Utils::replace(std::string text, const std::string& searched, const std::string& replacement)
{
    // An empty search text matches everywhere, and a replacement that contains the searched text
    // would be found again on each pass, so the text comes back unchanged in both cases.
    if (searched.empty() || contains(replacement, searched)) {
        return text;
    }
    // Each search starts again from the beginning, so matches formed by a replacement are replaced
    // as well: "aaaa" with "aa" replaced by "a" goes through "aaa" and "aa" to "a".
    for (std::string::size_type found = text.find(searched); found != std::string::npos; found = text.find(searched)) {
        text.replace(found, searched.size(), replacement);
    }
    return text;
}

std::string Utils::dateStringITL(double dateTime)
{
    char buffer[QUOR_TIME_TEXT_SIZE];
    IRFormatDateWithoutMillis(QUOR_ITL_FORMAT, buffer, dateTime);
    return std::string(buffer);
}

// The entry must not be null, since its message count is read here; copyFrom() tests for that
// before calling.
IRTimelineEntry_t* Utils::copyTimelineEntry(IRTimelineEntry_t* entry)
{
    IRTimelineEntry_t* made = nullptr;
    PointingHandlerCloneEntry(entry, &made, 0);
    QUOROwned<IRTimelineEntry_t> copy(made, IRFreeTimelineEntry);
    // The message list is started empty and rebuilt record by record, so that the copy has its own
    // messages with their own step numbers.
    copy->infoMessage = nullptr;
    copy->nrOfInfoMessages = 0;
    for (int32_t i = 0; i < entry->nrOfInfoMessages; i++) {
        IRAppendToList(&copy->infoMessage, &copy->nrOfInfoMessages, copyInfoMessage(entry->infoMessage[i]),
                       IRFreeInfoMessage);
    }
    return copy.release();
}

DRParameterCall_t* Utils::copyParameterCall(DRParameterCall_t* call)
{
    return PHCopyParameterCall(call);
}

IRActionDef_t* Utils::copyActionDef(IRActionDef_t* actionDef)
{
    return PHCopyActionDef(actionDef);
}

IRActivityDef_t* Utils::copyActivityDef(IRActivityDef_t* activityDef)
{
    return PHCopyActivityDef(activityDef);
}

// Frees the records first and then the array that points to them. The caller's pointer and count
// are passed by value and keep their old values, so a caller that goes on using them must reset
// them.
void Utils::cleanupParameterCall(DRParameterCall_t** calls, int count)
{
    for (int i = 0; i < count; i++) {
        DRFreeParameterCall(calls[i]);
    }
    IRFreeSafeMemory(&calls);
}

}  // namespace quorng
