// The text of a written file without what differs from run to run: the scenario root is replaced by
// "<scenario root>" and the generation time of a report header by "<generation time>".
#ifndef NORMALISED_RUN_TEXT_H
#define NORMALISED_RUN_TEXT_H

#include <string>

inline std::string normalisedRunText(std::string text, const std::string& root)
{
    static const char GENERATION_TIME[] = "# Generation Time: ";
    for (size_t found = text.find(root); found != std::string::npos; found = text.find(root, found)) {
        text.replace(found, root.size(), "<scenario root>");
    }
    const size_t prefixLength = sizeof(GENERATION_TIME) - 1;
    size_t line = 0;
    while (line < text.size()) {
        if (text.compare(line, prefixLength, GENERATION_TIME) == 0) {
            const size_t end = text.find(" (UTC)", line);
            if (end < text.find('\n', line)) {
                text.replace(line + prefixLength, end - line - prefixLength, "<generation time>");
            }
        }
        const size_t next = text.find('\n', line);
        line = next == std::string::npos ? text.size() : next + 1;
    }
    return text;
}

#endif
