// The resource profiles of definition files: pairs of a delta time and a value with an optional
// unit, marked AVERAGE, TO_FLOW name, or END for times counted back from the end.
#include <cmath>

#include "GenericDefFile.h"
#include "QUORStringUtils.h"
#include "QUORTimeUtils.h"
#include "QUORUnitUtils.h"
#include "Utils.h"

namespace quorng {

namespace {

// Only the seconds are kept; the type and format the call also yields are dropped.
bool readsAsTime(const std::string& token, double& seconds)
{
    QUORTimeType_t type;
    QUORTimeFormat_t format;
    return QUORCheckIfDateTime(token.c_str(), &type, &format, &seconds) == 1;
}

// The text of a unit token after its first "[" up to its first "]", trimmed.
std::string unitOf(const std::string& token)
{
    // Without a "[" the npos that find gives wraps to 0 when 1 is added, so the whole token is
    // taken; "[W]" gives "W".
    const std::string inside = token.substr(token.find('[') + 1);
    return Utils::trim(inside.substr(0, inside.find(']')), GenericDefFile::WHITE_SPACE);
}

}  // namespace

bool GenericDefFile::processProfile()
{
    // Points and flags of the last profile would otherwise count for this one. Pairs read before
    // an Error stay in the profile, so callers must go by the return value.
    profile = ProfileDefinition();
    // readBlockLine raises the counter again for the keyword line, whose rest is the first piece
    // read.
    lineCounter--;
    std::string text;
    if (!gatherProfileText(text)) {
        return false;
    }
    if (text.empty()) {
        std::ostringstream message;
        message << "Incomplete profile - no time / resource value pairs found";
        reportError(message);
        return false;
    }
    if (!readProfilePairs(text)) {
        return false;
    }
    // Reached when the text holds only keywords, such as AVERAGE alone, which set flags without
    // adding a point.
    if (profile.points.empty()) {
        std::ostringstream message;
        message << "The resource profile does not contain any value pairs";
        reportError(message);
        return false;
    }
    return true;
}

// Joins the rest of the keyword line and its continuation lines, one blank after each piece;
// false after an Error when the file ends before a line without trailing backslash.
bool GenericDefFile::gatherProfileText(std::string& text)
{
    std::string line;
    for (;;) {
        if (!readBlockLine(line)) {
            std::ostringstream message;
            message << "Incomplete profile - end of file reached before profile completed";
            reportError(message);
            return false;
        }
        line = Utils::trim(line, WHITE_SPACE);
        if (Utils::lineIsComment(line, BLANKS)) {
            continue;
        }
        line = withoutComment(line);
        const bool continued = endsWithBackslash(line);
        if (continued) {
            line = Utils::trim(line.substr(0, line.size() - 1), WHITE_SPACE);
        }
        // An empty piece does not end the profile, even without a backslash, so the pairs may
        // start below the keyword line.
        if (line.empty()) {
            continue;
        }
        text += line + " ";
        if (!continued) {
            break;
        }
    }
    markEndOfBlock();
    text = Utils::trim(text, WHITE_SPACE);
    return true;
}

// Reads the items of the profile text into the reader's profile; false after the first Error.
bool GenericDefFile::readProfilePairs(const std::string& text)
{
    std::istringstream tokens(text);
    // Doubles as the error flag: each break below writes to it first, and the normal end of the
    // tokens leaves it empty.
    std::ostringstream message;
    bool afterEnd = false;
    bool havePrevious = false;
    double previousTime = 0.0;
    std::string previousToken;
    std::string token;
    while (tokens >> token) {
        if (token.find("AVERAGE") != std::string::npos) {
            if (!averageAllowed) {
                message << "AVERAGE keyword not allowed here";
            } else if (profile.useAverages) {
                message << "AVERAGE keyword already found in profile";
            } else {
                profile.useAverages = true;
                continue;
            }
            break;
        }
        if (token.find("TO_FLOW") != std::string::npos) {
            if (!flowAllowed) {
                message << "TO_FLOW keyword not allowed here";
            } else if (profile.flow) {
                message << "TO_FLOW keyword already found in profile";
            } else if (tokens >> profile.label) {
                profile.flow = true;
                continue;
            } else {
                message << "No flow name provided for TO_FLOW keyword";
            }
            break;
        }
        ProfilePair pair;
        std::streampos timePosition = tokens.tellg();
        if (token.find("END") != std::string::npos) {
            pair.fromEnd = true;
            timePosition = tokens.tellg();
            if (!(tokens >> token)) {
                message << "A resource profile shall consist of pairs of delta time values and real values ";
                break;
            }
            afterEnd = true;
            // Drops the order test for this pair and, since every later pair needs its own END,
            // for the rest of the profile.
            havePrevious = false;
        } else if (afterEnd) {
            message << "Profile must be chronologically consistent - after an END keyword, all entries shall be "
                       "relative to the end";
            break;
        }
        if (!readsAsTime(token, pair.time)) {
            // After END the time may be left out: in "END 5", if 5 does not read as a time, the
            // time becomes 0 and the stream goes back to just behind END, so that 5 is read again
            // as the value.
            if (afterEnd) {
                pair.time = 0.0;
                tokens.clear();
                tokens.seekg(timePosition);
            } else if (!QUORCheckIfReal(token.c_str(), &pair.time)) {
                message << "Cannot convert profile time " << token << " into a valid time";
                break;
            }
        }
        // Equal times pass: "0 5 10 5 10 8" is accepted, "10 5 0 8" is not.
        if (havePrevious && pair.time < previousTime) {
            message << "Delta times should be increasing " << token << " is before " << previousToken;
            break;
        }
        previousTime = pair.time;
        previousToken = token;
        if (!(tokens >> pair.valueText)) {
            message << "A resource profile shall consist of pairs of delta time values and real values";
            break;
        }
        double number = 0.0;
        // A text that is no number is kept with literal false, and the two value tests below pass
        // it by.
        pair.literal = QUORCheckIfReal(pair.valueText.c_str(), &number) == 1;
        if (pair.literal && number < 0.0) {
            message << "Invalid resource value " << number << ", negative values not allowed";
            break;
        }
        if (pair.literal && profile.useAverages && pair.fromEnd && std::fabs(pair.time) <= 0.001 && number > 0.0) {
            message << "Invalid resource value " << number << ", non-zero value not allowed here";
            break;
        }
        // The unit is optional, so the next token is read on trial. In "0 5 10 7" the 10 holds no
        // "[" and is put back to become the next time.
        const std::streampos unitPosition = tokens.tellg();
        std::string unitToken;
        if (tokens >> unitToken) {
            if (unitToken.find('[') == std::string::npos) {
                tokens.clear();
                tokens.seekg(unitPosition);
            } else if (!QUORConvertValue(unitOf(unitToken).c_str(), profileUnit.c_str(), &pair.factor, 1.0)) {
                message << "Cannot convert value from [" << unitOf(unitToken) << "] into [" << profileUnit << "]";
                break;
            }
        }
        // The value text stays as written; factor holds 1.0 of the given unit in profileUnit, for
        // example 1000 for kW into W.
        profile.points.push_back(pair);
        havePrevious = true;
    }
    if (message.tellp() > 0) {
        reportError(message);
        return false;
    }
    return true;
}

}  // namespace quorng
