// The forms of the lines that the library writes, matched by plain comparison in one pass over
// the line, so that a line of any length is read in time and memory linear in its length.
#ifndef QUOR_RUN_OUTPUT_LINE_FORMS_H
#define QUOR_RUN_OUTPUT_LINE_FORMS_H

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <string>
#include <string_view>

namespace quorrun {

// The parts of a line in the form "<word>: <text>" or "[<word>] - <text>".
struct WordAndText {
    std::string word;
    std::string text;
};

class OutputLineForms {
public:
    // "Module: Severity: text", a message of Warning and above of the engine core; the module is
    // a name of letters, digits and underscores that does not start with a digit.
    static bool engineHeader(const std::string& line, std::string& module, WordAndText& severityAndText)
    {
        const std::size_t end = line.find(": ");
        if (end == std::string::npos || !isModuleName(line.substr(0, end))) {
            return false;
        }
        module = line.substr(0, end);
        return engineSeverityLine(line.substr(end + 2), severityAndText);
    }

    // "Severity: text", led by the engine core's severity word.
    static bool engineSeverityLine(const std::string& text, WordAndText& parts)
    {
        const std::size_t end = text.find(": ");
        if (end == std::string::npos ||
            !isOneOf(text.substr(0, end), {"Ok", "Debug", "Info", "Warning", "Error", "Fatal"})) {
            return false;
        }
        parts = {text.substr(0, end), text.substr(end + 2)};
        return true;
    }

    // "In file F at line N" (N written with fewer than ten digits) or "In file F".
    static bool fileTrace(const std::string& text, std::string& file, int& line)
    {
        constexpr std::string_view lead = "In file ";
        constexpr std::string_view atLine = " at line ";
        if (text.compare(0, lead.size(), lead) != 0) {
            return false;
        }
        file = text.substr(lead.size());
        line = 0;
        const std::size_t at = file.rfind(atLine);
        if (at == std::string::npos) {
            return true;
        }
        const std::string digits = file.substr(at + atLine.size());
        if (!digits.empty() && digits.size() < 10 && allDigits(digits)) {
            line = std::stoi(digits);
            file.resize(at);
        }
        return true;
    }

    // "[SEVERITY] - text", a notice of the instrument simulator.
    static bool notice(const std::string& line, WordAndText& parts)
    {
        const std::size_t end = line.find("] - ");
        if (line.empty() || line[0] != '[' || end == std::string::npos ||
            !isOneOf(line.substr(1, end - 1), {"INFO", "WARNING", "ERROR", "FATAL"})) {
            return false;
        }
        parts = {line.substr(1, end - 1), line.substr(end + 4)};
        return true;
    }

    // "D - text" with one digit D, the instrument simulator's copy of a description reader message.
    static bool descriptionCopy(const std::string& line, int& severity, std::string& text)
    {
        if (line.size() < 4 || !isDigit(line[0]) || line.compare(1, 3, " - ") != 0) {
            return false;
        }
        severity = line[0] - '0';
        text = line.substr(4);
        return true;
    }

    // "[SEVERITY] <module> time text ", a printed message of the session log: one or more blanks
    // between the severity in capitals and the module, and no time (two blanks) or a time
    // without blanks. The time is kept with a blank after it, as the session log keeps it; the
    // text keeps the blank that ends the print.
    static bool sessionLogLine(const std::string& line, std::string& severity, std::string& module,
                               std::string& time, std::string& text)
    {
        std::size_t at = 1;
        if (line.empty() || line[0] != '[') {
            return false;
        }
        while (at < line.size() && line[at] >= 'A' && line[at] <= 'Z') {
            ++at;
        }
        if (at >= line.size() || line[at] != ']') {
            return false;
        }
        severity = line.substr(1, at - 1);
        const std::size_t blanks = ++at;
        while (at < line.size() && line[at] == ' ') {
            ++at;
        }
        const std::size_t moduleEnd = line.find("> ", at);
        if (at == blanks || at >= line.size() || line[at] != '<' || moduleEnd == std::string::npos) {
            return false;
        }
        module = line.substr(at + 1, moduleEnd - at - 1);
        const std::size_t timeStart = moduleEnd + 2;
        const std::size_t timeEnd = line.find(' ', timeStart);
        if (timeEnd == std::string::npos) {
            time.clear();
            text = line.substr(timeStart);
        } else {
            time = timeEnd == timeStart ? std::string() : line.substr(timeStart, timeEnd - timeStart + 1);
            text = line.substr(timeEnd + 1);
        }
        return true;
    }

private:
    static bool isDigit(char character) { return std::isdigit(static_cast<unsigned char>(character)) != 0; }

    static bool isModuleName(const std::string& name)
    {
        return !name.empty() && !isDigit(name[0]) && std::all_of(name.begin(), name.end(), [](char character) {
            const bool letter = (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z');
            return letter || isDigit(character) || character == '_';
        });
    }

    static bool allDigits(const std::string& text) { return std::all_of(text.begin(), text.end(), isDigit); }

    static bool isOneOf(const std::string& word, std::initializer_list<const char*> words)
    {
        return std::any_of(words.begin(), words.end(), [&word](const char* candidate) { return word == candidate; });
    }
};

}  // namespace quorrun

#endif
