// The times of observation definitions: durations, start and end deltas, and the deltas of
// pointing snippets, a reference point of the observation ("START", "CENTER", "END") and a
// relative time.
#include <vector>

#include "ObservationDefinitionFile.h"
#include "QUORStringUtils.h"
#include "Utils.h"

namespace quorng {

// The date-time check goes first, and a text it refuses may still be a plain number, which is
// taken as seconds of relative time. So if "90" is refused as a date-time, it gives value 90 with
// type QUOR_RELATIVE_TIME. False means that neither reading worked; no error is reported here, as
// the caller words the message.
bool ObservationDefinitionFile::extractTime(const std::string& text, double& value, QUORTimeType_t& type,
                                            QUORTimeFormat_t& format)
{
    if (QUORCheckIfDateTime(text.c_str(), &type, &format, &value)) {
        return true;
    }
    double seconds = 0.0;
    if (!QUORCheckIfReal(text.c_str(), &seconds)) {
        return false;
    }
    value = seconds;
    type = QUOR_RELATIVE_TIME;
    format = QUOR_ITL_FORMAT;
    return true;
}

// Sets seconds only on success; each failure reports one error and leaves the caller's number as
// it was. The prefix is a parameter because the duration messages start differently from the delta
// messages.
bool ObservationDefinitionFile::readRelativeTime(const std::string& label, const std::string& text,
                                                 const std::string& wrongPrefix, double& seconds)
{
    double value = 0.0;
    QUORTimeType_t type = QUOR_RELATIVE_TIME;
    QUORTimeFormat_t format = QUOR_ITL_FORMAT;
    std::ostringstream message;
    if (!extractTime(text, value, type, format)) {
        message << "Cannot convert [" << label << "] time '" << text << "' into a valid time";
    } else if (type != QUOR_RELATIVE_TIME) {
        // A valid absolute date is refused too, since durations and deltas are spans and have no
        // meaning as points in time.
        message << wrongPrefix << " [" << label << "] time: '" << text << "' is not relative";
    } else {
        seconds = value;
        return true;
    }
    reportError(message);
    return false;
}

void ObservationDefinitionFile::processMinDurationKeyword()
{
    readDuration("MinimumDuration:", "MinimumDuration", false);
}

void ObservationDefinitionFile::processMaxDurationKeyword()
{
    readDuration("MaximumDuration:", "MaximumDuration", true);
}

// The duration messages begin with a blank.
void ObservationDefinitionFile::readDuration(const std::string& keyword, const std::string& label, bool maximum)
{
    std::string text;
    double seconds = 0.0;
    // The text is parsed only after it was read successfully, and either failure leaves the
    // observation's durations unchanged.
    if (!readObservationText(keyword, text) || !readRelativeTime(label, text, " Wrong", seconds)) {
        return;
    }
    // Zero passes. For the maximum it means no limit, because ObservationInstance::expand() tests
    // only a maximum above 0.
    if (seconds < 0.0) {
        std::ostringstream message;
        message << " Wrong [" << label << "] time: '" << text << "' cannot be negative" << "\n";
        reportError(message);
    } else if (maximum) {
        observation->setMaximumDuration(seconds);
    } else {
        observation->setUserDefinedMinDuration(seconds);
    }
}

void ObservationDefinitionFile::processStartDeltaKeyword()
{
    readObservationDelta("StartDelta:", "StartDelta", false);
}

void ObservationDefinitionFile::processEndDeltaKeyword()
{
    readObservationDelta("EndDelta:", "EndDelta", true);
}

// Unlike a duration, a delta may be negative, so there is no sign test before it is stored.
void ObservationDefinitionFile::readObservationDelta(const std::string& keyword, const std::string& label, bool atEnd)
{
    std::string text;
    double seconds = 0.0;
    if (!readObservationText(keyword, text) || !readRelativeTime(label, text, "Wrong", seconds)) {
        return;
    }
    if (atEnd) {
        observation->setDeltaEnd(seconds);
    } else {
        observation->setDeltaStart(seconds);
    }
}

bool ObservationDefinitionFile::checkDeltaTimeReference(const std::string& name) const
{
    return deltaReferenceNames.count(name) != 0;
}

// A name missing from the map gives START. parseDeltaTime() has tested the name with
// checkDeltaTimeReference() before it comes here, so a mistyped reference is reported and does not
// silently become START.
ObsPTRSnippet::DeltaReference ObservationDefinitionFile::strToDeltaReference(const std::string& name) const
{
    const auto found = deltaReferences.find(name);
    return found != deltaReferences.end() ? found->second : ObsPTRSnippet::START;
}

// Turns "END -00:10:00" into the reference END and the offset -600 seconds. Null means that the
// text was wrong and the error is already reported, so callers just stop. Pointing lists and the
// delta keywords share this parser.
std::unique_ptr<ObsPTRSnippet::DeltaPtrTime> ObservationDefinitionFile::parseDeltaTime(const std::string& label,
                                                                                      const std::string& text)
{
    std::vector<std::string> pieces;
    Utils::splitString(text, pieces, " ");
    const std::string reference = pieces.size() == 2 ? Utils::trim(pieces[0], WHITE_SPACE) : "";
    // A text that does not split into exactly two pieces must fail this test, because pieces[1] is
    // read right after it.
    if (!checkDeltaTimeReference(reference)) {
        std::ostringstream message;
        message << "Wrong value for " << label
                << " Keyword. Expected values are: [START|CENTER|END] [[-][ddd.]hh:mm:ss]" << "\n";
        reportError(message);
        return nullptr;
    }
    double seconds = 0.0;
    if (!readRelativeTime(label, Utils::trim(pieces[1], WHITE_SPACE), "Wrong", seconds)) {
        return nullptr;
    }
    return std::unique_ptr<ObsPTRSnippet::DeltaPtrTime>(
        new ObsPTRSnippet::DeltaPtrTime{strToDeltaReference(reference), seconds});
}

void ObservationDefinitionFile::processPTR_StartTimeDeltaKeyword()
{
    readSnippetDelta("PTR Start Delta Time:", "PTR_StartTimeDelta", false);
}

void ObservationDefinitionFile::processPTR_EndTimeDeltaKeyword()
{
    readSnippetDelta("PTR End Delta Time:", "PTR_EndTimeDelta", true);
}

// The rest of the line is split untrimmed; each piece is trimmed after the split.
void ObservationDefinitionFile::readSnippetDelta(const std::string& keyword, const std::string& label, bool atEnd)
{
    std::string text;
    // The line is taken from the stream before the observation is checked; otherwise its rest
    // would stay there to be read as further input.
    Utils::safeGetline(inputStream, text);
    if (!checkHasObservation(keyword)) {
        return;
    }
    const std::unique_ptr<ObsPTRSnippet::DeltaPtrTime> delta = parseDeltaTime(label, text);
    if (!delta) {
        return;
    }
    // The snippet is fetched only once the delta is valid, because getDefaultObsPTRSnippet()
    // creates an empty "DEFAULT" when there is none, and a wrong delta must not leave one behind.
    if (atEnd) {
        getDefaultObsPTRSnippet()->setPtrEndTimeDelta(*delta);
    } else {
        getDefaultObsPTRSnippet()->setPtrStartTimeDelta(*delta);
    }
}

}  // namespace quorng
