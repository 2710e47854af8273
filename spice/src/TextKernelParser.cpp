// The data lines of a text kernel are cut into tokens (names and numbers, operators,
// parentheses, quoted strings, @dates; blanks and commas separate them) which are then read as
// assignments. Lines end with LF or CRLF. Comment text is never looked at.
#include "TextKernelParser.h"

#include "TextUtils.h"
#include "TimeStringParser.h"

#include <charconv>
#include <cstddef>

namespace spice {
namespace {

// Longest accepted name: 32 characters pass, 33 fail. The error text in readAssignment spells the
// number out, so both change together.
constexpr std::size_t maxVariableName = 32;

enum class TokenKind { Word, Assign, Append, Open, Close, String, Date };

// Parentheses and a plain = leave text empty. The text of a string comes without its quotes, that
// of a date keeps its @. line counts from 1 and ends up in the error message.
struct Token {
    TokenKind kind = TokenKind::Word;
    std::string text;
    int line = 0;
};

struct Failure {
    std::string shortMessage;
    std::string detail;
    int line = 0;
};

bool isSeparator(char c)
{
    return c == ' ' || c == '\t' || c == ',';
}

// These characters close a word even without a blank, so X=(1,2) is cut into X, =, (, 1, 2 and ).
// A + is not among them because it also occurs inside numbers such as 1E+5.
bool endsWord(char c)
{
    return isSeparator(c) || c == '(' || c == ')' || c == '=' || c == '\'';
}

bool isPrintable(char c)
{
    return c == '\t' || (c >= 32 && c <= 126);
}

// Expects at on the opening quote and moves it past the closing one. When the line ends first the
// answer is false, so a string cannot run on to the next line. A doubled quote stands for one:
// 'IT''S' gives IT'S.
bool readString(const std::string &line, std::size_t &at, std::string &value)
{
    value.clear();
    for (std::size_t i = at + 1; i < line.size(); ++i) {
        if (line[i] != '\'') {
            value += line[i];
        } else if (i + 1 < line.size() && line[i + 1] == '\'') {
            value += '\'';
            // Skips the second quote of the pair, which would otherwise be taken as the closing
            // one.
            ++i;
        } else {
            at = i + 1;
            return true;
        }
    }
    return false;
}

bool tokeniseLine(const std::string &line, int lineNumber, std::vector<Token> &tokens,
                  Failure &failure)
{
    std::size_t at = 0;
    while (at < line.size()) {
        const char c = line[at];
        Token token;
        token.line = lineNumber;
        if (!isPrintable(c)) {
            failure = {"SPICE(NONPRINTINGCHARS)", "a non-printing character", lineNumber};
            return false;
        }
        if (isSeparator(c)) {
            ++at;
            continue;
        }
        if (c == '(' || c == ')' || c == '=') {
            token.kind = c == '(' ? TokenKind::Open : c == ')' ? TokenKind::Close : TokenKind::Assign;
            ++at;
        } else if (c == '\'') {
            token.kind = TokenKind::String;
            if (!readString(line, at, token.text)) {
                failure = {"SPICE(BADVARASSIGN)", "a string without its closing quote",
                           lineNumber};
                return false;
            }
        } else {
            // The character here is no separator, parenthesis, = or quote, so the loop takes at
            // least one character: back() below is valid and at moves forward.
            std::size_t end = at;
            while (end < line.size() && !endsWord(line[end])) {
                ++end;
            }
            token.text = line.substr(at, end - at);
            token.kind = c == '@' ? TokenKind::Date : TokenKind::Word;
            // A word that touches += is split here: X+=3 is first read as X+, which becomes the
            // word X and an Append token. When += stands apart, the word is just + and only the
            // Append token remains.
            if (token.kind == TokenKind::Word && token.text.back() == '+' && end < line.size() &&
                line[end] == '=') {
                token.text.pop_back();
                if (!token.text.empty()) {
                    tokens.push_back(token);
                }
                token.kind = TokenKind::Append;
                token.text = "+=";
                ++end;
            }
            at = end;
        }
        tokens.push_back(token);
    }
    return true;
}

// A number of the kernel syntax: digits, a point, signs and an exponent letter (E or D, either
// case). Words such as NAN or INF, which the conversion would take, are no numbers there.
bool toDouble(std::string text, double &value)
{
    for (char &c : text) {
        if (c == 'D' || c == 'd') {
            // The conversion knows only E as exponent letter: 1.5D3 becomes 1.5E3, which is 1500.
            c = 'E';
        }
        const bool allowed = (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' ||
                             c == 'E' || c == 'e';
        if (!allowed) {
            return false;
        }
    }
    // from_chars takes a leading minus but no leading plus, so +5 is passed on as 5.
    if (!text.empty() && text[0] == '+') {
        text.erase(0, 1);
    }
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed, so 1.2.3, where the conversion stops at the second point,
    // is refused. So is a number outside the range of double.
    return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// The first value of an assignment fixes its type and later ones must agree. A date counts as
// numeric, so (1, @2000-001) is valid, while a string after a number is a type mismatch.
bool addValue(const Token &token, PoolVariable &value, bool first, Failure &failure)
{
    const bool numeric = token.kind != TokenKind::String;
    if (first) {
        value.numeric = numeric;
    } else if (value.numeric != numeric) {
        failure = {"SPICE(TYPEMISMATCH)", "numeric and character values in one assignment",
                   token.line};
        return false;
    }
    if (!numeric) {
        value.strings.push_back(token.text);
        return true;
    }
    double number = 0.0;
    if (token.kind == TokenKind::Date) {
        // The @ is dropped because the time parser rejects that character.
        if (!kernelDateToSeconds(token.text.substr(1), number)) {
            failure = {"SPICE(BADTIMESPEC)", "the date '" + token.text + "'", token.line};
            return false;
        }
    } else if (!toDouble(token.text, number)) {
        failure = {"SPICE(NUMBEREXPECTED)", "'" + token.text + "' where a number was expected",
                   token.line};
        return false;
    }
    value.numbers.push_back(number);
    return true;
}

bool isValue(const Token &token)
{
    return token.kind == TokenKind::Word || token.kind == TokenKind::String ||
           token.kind == TokenKind::Date;
}

// Reads the assignment that starts at tokens[at] and moves at past it.
bool readAssignment(const std::vector<Token> &tokens, std::size_t &at, PoolAssignment &assignment,
                    Failure &failure)
{
    const Token &name = tokens[at];
    if (name.kind != TokenKind::Word) {
        failure = {"SPICE(BADVARASSIGN)", "'" + name.text + "' where a variable name was expected",
                   name.line};
        return false;
    }
    if (name.text.size() > maxVariableName) {
        failure = {"SPICE(BADVARNAME)",
                   "the variable name '" + name.text + "', longer than 32 characters", name.line};
        return false;
    }
    assignment.name = name.text;
    assignment.line = name.line;
    if (at + 1 >= tokens.size() ||
        (tokens[at + 1].kind != TokenKind::Assign && tokens[at + 1].kind != TokenKind::Append)) {
        failure = {"SPICE(BADVARASSIGN)", "the variable " + name.text + " without '=' or '+='",
                   name.line};
        return false;
    }
    assignment.append = tokens[at + 1].kind == TokenKind::Append;
    at += 2;
    if (at >= tokens.size()) {
        failure = {"SPICE(BADVARASSIGN)", "the variable " + name.text + " without a value",
                   name.line};
        return false;
    }
    if (tokens[at].kind != TokenKind::Open) {
        if (!isValue(tokens[at])) {
            failure = {"SPICE(BADVARASSIGN)", "the variable " + name.text + " without a value",
                       name.line};
            return false;
        }
        // Without parentheses one value is taken: in X = 1 2 the 2 is read as the name of the next
        // assignment, which fails when no operator follows.
        return addValue(tokens[at++], assignment.value, true, failure);
    }
    ++at;
    bool first = true;
    // A name followed by an operator starts the next assignment: the list was not closed.
    const auto startsAssignment = [&tokens](std::size_t i) {
        return i + 1 < tokens.size() && (tokens[i + 1].kind == TokenKind::Assign ||
                                         tokens[i + 1].kind == TokenKind::Append);
    };
    // In X = (1, 2 Y = 3 the loop stops at Y, because an = follows it. Without that test Y would
    // be reported as a bad number, not X as a list left open.
    while (at < tokens.size() && isValue(tokens[at]) && !startsAssignment(at)) {
        if (!addValue(tokens[at++], assignment.value, first, failure)) {
            return false;
        }
        first = false;
    }
    if (at >= tokens.size() || tokens[at].kind != TokenKind::Close) {
        failure = {"SPICE(BADVARASSIGN)",
                   "the values of " + name.text + " without their closing parenthesis", name.line};
        return false;
    }
    // first is still true only for an empty list, X = ().
    if (first) {
        failure = {"SPICE(BADVARASSIGN)", "the variable " + name.text + " without a value",
                   name.line};
        return false;
    }
    ++at;
    return true;
}

// The tokens of the data blocks; false on a character or string error.
bool tokeniseDataBlocks(const std::string &text, std::vector<Token> &tokens, Failure &failure)
{
    bool inData = false;
    int lineNumber = 0;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(begin, end - begin);
        begin = end + 1;
        ++lineNumber;
        // A carriage return left here would end up in the last word of the line or be refused as a
        // non-printing character.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // A marker counts only when it stands alone on its line, apart from blanks, and in lower
        // case. The tokens of all data blocks join one list, so an assignment may run over several
        // lines.
        const std::string control = trimmed(line);
        if (control == "\\begindata") {
            inData = true;
        } else if (control == "\\begintext") {
            inData = false;
        } else if (inData && !tokeniseLine(line, lineNumber, tokens, failure)) {
            return false;
        }
    }
    return true;
}

} // namespace

// seconds is written only on success. A calendar date is the start of its day plus the time of
// day, so 2000-001 gives -43200.
bool kernelDateToSeconds(const std::string &date, double &seconds)
{
    UtcTime time;
    std::string reason;
    if (!parseUtcString(date, time, reason)) {
        return false;
    }
    seconds = time.isJulianDate ? julianDateSecondsPastJ2000(time)
                                : dayStartSecondsPastJ2000(time) + secondsOfDay(time);
    return true;
}

// Works in two passes: the data lines are cut into tokens, then the assignments are read. After a
// bad character or an unclosed string the tokens before it are still read, so the complete
// assignments ahead of it are delivered. They are added behind those the vector already holds, and
// error is written only on failure.
bool parseTextKernel(const std::string &text, const std::string &fileName,
                     std::vector<PoolAssignment> &assignments, TextKernelError &error)
{
    std::vector<Token> tokens;
    Failure failure;
    const bool tokensComplete = tokeniseDataBlocks(text, tokens, failure);
    // Stays false after a token error even when the tokens found form whole assignments, so the
    // error is still reported.
    bool complete = tokensComplete;
    std::size_t at = 0;
    while (at < tokens.size()) {
        PoolAssignment assignment;
        Failure assignmentFailure;
        if (!readAssignment(tokens, at, assignment, assignmentFailure)) {
            // Tokens cut short by a bad character end in a broken assignment: report the
            // character, which is the cause.
            if (tokensComplete) {
                failure = assignmentFailure;
            }
            complete = false;
            break;
        }
        assignments.push_back(assignment);
    }
    if (!complete) {
        error.shortMessage = failure.shortMessage;
        error.longMessage = "The text kernel " + fileName + " holds " + failure.detail +
                            " at line " + std::to_string(failure.line) + ".";
    }
    return complete;
}

} // namespace spice
