// Small static helpers of the command-generation layer: text helpers shared by its file readers
// (trimming, comment lines, line reading that accepts any line ending, splitting, case
// conversion), the ITL date text, and deep copies of engine-core timeline records allocated by
// the input reader, so that the engine core frees them like its own.
#ifndef QUORNG_UTILS_H
#define QUORNG_UTILS_H

#include <istream>
#include <string>
#include <vector>

#include "InputReader.h"

namespace quorng {

class Utils {
public:
    // text without its leading and trailing characters that belong to characters; empty when
    // every character belongs to it.
    static std::string trim(const std::string& text, const std::string& characters);

    // True for an empty line, a line of blanks only, or one whose first non-blank is "#".
    static bool lineIsComment(const std::string& line, const std::string& blanks);

    // Reads one line ended by LF, CR, CR LF or the end of input, none of them stored. When the
    // input ends before any character of the line, the stream's end-of-file and fail states are
    // set; when a read of its file fails, its bad state, with the reason in errno. The second
    // form also ends the line at delimiter.
    static std::istream& safeGetline(std::istream& input, std::string& line);
    static std::istream& safeGetline(std::istream& input, std::string& line, char delimiter);

    // Appends to fields every maximal run of characters that are not in delimiters, in order.
    static void splitString(const std::string& text, std::vector<std::string>& fields,
                            const std::string& delimiters);

    static std::string toUpper(std::string text);
    static std::string toLower(std::string text);

    static bool contains(const std::string& text, const std::string& searched);

    // text with every occurrence of searched replaced, searching again from the start after each
    // replacement. An empty searched text, or one the replacement contains, would never end: the
    // text is then answered unchanged.
    static std::string replace(std::string text, const std::string& searched, const std::string& replacement);

    // The date-time in the ITL layout, without milliseconds.
    static std::string dateStringITL(double dateTime);

    // A new entry owning copies of every part of entry, its info messages with their step
    // numbers included. Lists the copy makes grow in the reader's chunks.
    static IRTimelineEntry_t* copyTimelineEntry(IRTimelineEntry_t* entry);
    // A new parameter call with its own value (and long text) and profile; the described
    // parameter is shared.
    static DRParameterCall_t* copyParameterCall(DRParameterCall_t* call);
    // New action and activity parts owning copies of every text, list, profile and call.
    static IRActionDef_t* copyActionDef(IRActionDef_t* actionDef);
    static IRActivityDef_t* copyActivityDef(IRActivityDef_t* activityDef);
    // Frees the count calls with their values, long texts and profiles, then the array.
    static void cleanupParameterCall(DRParameterCall_t** calls, int count);
};

}  // namespace quorng

#endif
