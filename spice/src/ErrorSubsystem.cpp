// The toolkit's error subsystem: error action, output device and message selection, the
// failed flag with its short and long messages, and the traceback of checked-in routines.
#include "ErrorSubsystem.h"

#include "SpiceUsr.h"
#include "TextUtils.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <vector>

namespace spice {
namespace {

// Records toolkit errors and reacts to them as the program has chosen. All routines share one
// state: the settings, the pending error and the stack of checked-in modules. An error is
// signalled by setting the long message, optionally filling its markers, and then giving the short
// message, which freezes the traceback, writes the report and may end the process. In RETURN mode
// the first error is kept and later ones are refused until it is reset; return_c lets routines
// leave early meanwhile. The settings are read and changed through GET and SET calls that validate
// their arguments and signal through the same path.
enum class Action { Abort, Report, Return, Ignore, Default };

// Message types in the order in which errprt_c lists them.
enum MessageType { Short, Explain, Long, Traceback, DefaultMessage, MessageTypeCount };

// The entries follow the order of MessageType, since the enumerator is used as the index here and
// in the selected flags.
const std::array<const char *, MessageTypeCount> messageTypeNames = {"SHORT", "EXPLAIN", "LONG",
                                                                     "TRACEBACK", "DEFAULT"};
const std::array<std::pair<Action, const char *>, 5> actionNames = {{{Action::Abort, "ABORT"},
                                                                     {Action::Report, "REPORT"},
                                                                     {Action::Return, "RETURN"},
                                                                     {Action::Ignore, "IGNORE"},
                                                                     {Action::Default, "DEFAULT"}}};

constexpr std::size_t maxShortMessage = 25;
constexpr std::size_t maxLongMessage = 1840;
constexpr std::size_t maxDeviceName = 255;
const char *const toolkitVersion = "N0067";

struct ErrorState {
    Action action = Action::Default;
    std::string device = "SCREEN";
    std::array<bool, MessageTypeCount> selected = {true, true, true, true, true};
    bool failed = false;
    std::string shortMessage;
    std::string longMessage;
    std::vector<std::string> modules;
    // The module stack as text at the moment of the error; the stack itself goes on changing as
    // routines check out.
    std::string traceback;
};

ErrorState &state()
{
    // The state is built at its first use, so code running during static initialization can
    // already signal errors.
    static ErrorState errorState;
    return errorState;
}

const std::map<std::string, const char *> &explanations()
{
    static const std::map<std::string, const char *> table = {
        {"SPICE(KERNELVARNOTFOUND)", "The Variable Was not Found in the Kernel Pool."},
        {"SPICE(INVALIDEPOCH)", "An Invalid Epoch Type Specification Was Supplied"},
        {"SPICE(INVALIDTIMESTRING)", "Time String Could Not Be Parsed"},
        {"SPICE(INVALIDACTION)", "An Invalid Action Value Was Supplied"},
        {"SPICE(INVALIDOPERATION)", "An Invalid Operation Value Was Supplied"},
        {"SPICE(INVALIDOPTION)", "An Invalid Option Value Was Supplied"},
        {"SPICE(INVALIDLISTITEM)", "An Invalid Item Was Found in a List"},
        {"SPICE(INVALIDMSGTYPE)", "An Invalid Error Message Type Was Specified"},
        {"SPICE(INVALIDARGUMENT)", "An Invalid Function Argument was Supplied"},
        {"SPICE(DEVICENAMETOOLONG)", "Name of Device Exceeds 128-Character Limit"},
        {"SPICE(FILEOPENFAILED)", "An Attempt to Open a File Failed"},
        {"SPICE(FILEREADFAILED)", "An Attempt to Read a File Failed"},
        {"SPICE(FILEWRITEFAILED)", "An Attempt to Write a File Failed"},
        {"SPICE(ZEROVECTOR)", "Input Vector is the Zero Vector"},
        {"SPICE(NOSEGMENT)", "No Applicable Segment Found in Ephemeris File"},
        {"SPICE(REFNOTREC)", "A Reference Frame Specification was Not Recognized"},
    };
    return table;
}

std::string explanationOf(const std::string &shortMessage)
{
    const auto found = explanations().find(shortMessage);
    // A short message without an entry gives an empty string, and the report then leaves the
    // explanation out.
    return found == explanations().end() ? std::string() : std::string(found->second);
}

// True only in RETURN mode with an error pending. This protects the first error from follow-up
// errors; in REPORT mode a later error replaces the earlier one.
bool recordingRefused()
{
    return state().failed && state().action == Action::Return;
}

std::string joinedTraceback()
{
    std::string text;
    for (const std::string &module : state().modules) {
        // The outermost module comes first: A calling B gives "A --> B".
        text += text.empty() ? module : " --> " + module;
    }
    return text;
}

bool shown(MessageType type)
{
    // The DEFAULT action overrides the selection, so its report has all parts whatever errprt_c
    // has set.
    return state().action == Action::Default || state().selected[type];
}

std::string errorReport()
{
    const ErrorState &s = state();
    const std::string rule(78, '=');
    std::string text = rule + "\n\nToolkit version: " + toolkitVersion + "\n\n";
    if (shown(Short) || shown(Explain)) {
        const std::string explanation = explanationOf(s.shortMessage);
        std::string line = shown(Short) ? s.shortMessage + " --" : std::string();
        // Without the short message the explanation starts the line; with it, a blank separates
        // the two.
        if (shown(Explain) && !explanation.empty()) {
            line += (line.empty() ? "" : " ") + explanation;
        }
        text += line + "\n\n";
    }
    if (shown(Long) && !s.longMessage.empty()) {
        text += s.longMessage + "\n\n";
    }
    if (shown(Traceback) && !s.traceback.empty()) {
        text += "A traceback follows.  The name of the highest level module is first.\n" +
                s.traceback + "\n\n";
    }
    if (s.action == Action::Default) {
        text += "Oh, by the way:  what the toolkit does after an error can be chosen by the\n"
                "program: whether it stops or continues (erract_c), which messages it writes\n"
                "(errprt_c) and where it writes them (errdev_c).\n\n";
    }
    return text + rule + "\n";
}

void writeReport(const std::string &text)
{
    const std::string &device = state().device;
    if (device == "NULL") {
        return;
    }
    if (device == "SCREEN") {
        std::fputs(text.c_str(), stdout);
        std::fflush(stdout);
        return;
    }
    // The device is a file name here. Opening it to append keeps earlier reports, and closing it
    // on return gets the text out before the process may exit.
    std::ofstream out(device, std::ios::app);
    // A file that cannot be opened must not lose the report, so it goes to the screen instead.
    if (!out) {
        std::fputs(text.c_str(), stdout);
        std::fflush(stdout);
        return;
    }
    out << text;
}

// Tells whether a report would have any content, so that a selection of NONE writes nothing at
// all, not even the rules and the version line.
bool reportsAnything()
{
    const ErrorState &s = state();
    return s.action == Action::Default || s.selected[Short] || s.selected[Explain] ||
           s.selected[Long] || s.selected[Traceback];
}

enum class Operation { Get, Set, Invalid };

// Decodes the operation "GET" or "SET" and checks the text buffer for its role: an output
// buffer of lenout bytes for GET, an input string for SET.
Operation operationOf(const char *op, const char *buffer, int lenout, const char *bufferName)
{
    if (badInputString(op, "op")) {
        return Operation::Invalid;
    }
    const std::string word = upperTrimmed(op);
    if (word == "GET") {
        // The length matters only for GET, where the buffer is written; for SET it is not looked
        // at.
        return badOutputString(buffer, lenout, bufferName) ? Operation::Invalid : Operation::Get;
    }
    if (word == "SET") {
        return badInputString(buffer, bufferName) ? Operation::Invalid : Operation::Set;
    }
    signalError("SPICE(INVALIDOPERATION)",
                std::string("The operation '") + op + "' is not recognised; it must be GET or SET.");
    return Operation::Invalid;
}

} // namespace

// The long message has to be set first, because sigerr_c writes the report and may not return.
// With an error pending in RETURN mode both calls do nothing, and the first error stays.
void signalError(const std::string &shortMessage, const std::string &longMessage)
{
    setmsg_c(longMessage.c_str());
    sigerr_c(shortMessage.c_str());
}

bool badInputString(const char *text, const char *argumentName)
{
    if (text == nullptr) {
        signalError("SPICE(NULLPOINTER)",
                    std::string("The input string pointer ") + argumentName + " is null.");
        return true;
    }
    // Only a string of length zero is refused here; one of blanks passes and is left to the
    // caller.
    if (text[0] == '\0') {
        signalError("SPICE(EMPTYSTRING)", std::string("The input string ") + argumentName +
                                              " has length zero.");
        return true;
    }
    return false;
}

bool badEpoch(double epoch, const char *argumentName)
{
    // Infinities and NaN are both refused.
    if (std::isfinite(epoch)) {
        return false;
    }
    signalError("SPICE(INVALIDVALUE)", std::string("The ") + argumentName + " " + formatErrorDouble(epoch) +
                                           " is not a finite number.");
    return true;
}

bool badOutputString(const char *buffer, int lenout, const char *argumentName)
{
    if (buffer == nullptr) {
        signalError("SPICE(NULLPOINTER)",
                    std::string("The output string pointer ") + argumentName + " is null.");
        return true;
    }
    // Two bytes are the least that hold one character and the terminating NUL.
    if (lenout < 2) {
        signalError("SPICE(STRINGTOOSHORT)", std::string("The output string ") + argumentName +
                                                 " has length " + std::to_string(lenout) +
                                                 "; it must be at least 2.");
        return true;
    }
    return false;
}

// Cuts the text to lenout - 1 characters and ends it with NUL, so "REPORT" with lenout 6 becomes
// "REPOR". Callers check the buffer with badOutputString first, as a length of 0 would wrap around
// in the conversion to an unsigned size.
void copyOutputString(const std::string &text, int lenout, char *buffer)
{
    const std::size_t length = std::min(text.size(), static_cast<std::size_t>(lenout - 1));
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

std::string formatErrorDouble(double number)
{
    // Thirteen decimals need at most 21 characters, sign and three-digit exponent included, so the
    // conversion fits. 1.5 gives "1.5000000000000E+00" once the exponent letter is raised.
    std::array<char, 40> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), number,
                                      std::chars_format::scientific, 13);
    std::string text(digits.data(), result.ptr);
    for (char &c : text) {
        if (c == 'e') {
            c = 'E';
        }
    }
    return text;
}

// Keeps the pointer, not a copy, and uses it again in the destructor, so the name must outlive the
// object; string literals do.
CheckIn::CheckIn(const char *module) : module_(module)
{
    chkin_c(module_);
}

// Checking out here covers every return path of a routine, including those taken after an error
// was signalled.
CheckIn::~CheckIn()
{
    chkout_c(module_);
}

void abortProcess()
{
    std::fflush(stdout);
    // exit does not unwind the stack, so CheckIn objects of the running routines are not
    // destroyed.
    std::exit(EXIT_FAILURE);
}

void resetErrorSubsystem()
{
    // Replaces the settings and the module stack as well, unlike reset_c. A CheckIn still alive
    // then finds no entry of its own and its check-out does nothing.
    state() = ErrorState();
}

} // namespace spice

using namespace spice;

extern "C" void chkin_c(ConstSpiceChar *module)
{
    state().modules.emplace_back(module == nullptr ? "" : module);
}

extern "C" void chkout_c(ConstSpiceChar *module)
{
    std::vector<std::string> &modules = state().modules;
    // Only the innermost module can check out. A name that does not match the top is ignored, so a
    // stray call does not remove another routine's entry.
    if (!modules.empty() && module != nullptr && modules.back() == module) {
        modules.pop_back();
    }
}

extern "C" void setmsg_c(ConstSpiceChar *message)
{
    // A refused message must leave the stored one alone, since it belongs to the error still
    // pending.
    if (recordingRefused() || state().action == Action::Ignore) {
        return;
    }
    state().longMessage = std::string(message == nullptr ? "" : message).substr(0, maxLongMessage);
}

// Replaces the first occurrence of the marker only, so a marker used twice needs two calls. A
// marker that does not occur changes nothing, and a null string removes the marker.
extern "C" void errch_c(ConstSpiceChar *marker, ConstSpiceChar *string)
{
    if (recordingRefused() || marker == nullptr || marker[0] == '\0') {
        return;
    }
    std::string &text = state().longMessage;
    const std::size_t at = text.find(marker);
    if (at != std::string::npos) {
        text.replace(at, std::strlen(marker), string == nullptr ? "" : string);
        // The replacement may be longer than the marker, so the length limit is applied again.
        text.resize(std::min(text.size(), maxLongMessage));
    }
}

extern "C" void errdp_c(ConstSpiceChar *marker, SpiceDouble number)
{
    errch_c(marker, formatErrorDouble(number).c_str());
}

extern "C" void errint_c(ConstSpiceChar *marker, SpiceInt number)
{
    errch_c(marker, std::to_string(number).c_str());
}

extern "C" void sigerr_c(ConstSpiceChar *message)
{
    ErrorState &s = state();
    // Under IGNORE nothing is recorded and failed_c stays false.
    if (s.action == Action::Ignore || recordingRefused()) {
        return;
    }
    s.shortMessage = std::string(message == nullptr ? "" : message).substr(0, maxShortMessage);
    // The traceback and the short message have to be stored before the report, which reads both
    // from the state.
    s.traceback = joinedTraceback();
    s.failed = true;
    if (reportsAnything()) {
        writeReport(errorReport());
    }
    // REPORT and RETURN both come back to the caller; they differ in that RETURN makes return_c
    // true from now on.
    if (s.action == Action::Abort || s.action == Action::Default) {
        abortProcess();
    }
}

extern "C" SpiceBoolean failed_c(void)
{
    return state().failed ? SPICETRUE : SPICEFALSE;
}

extern "C" SpiceBoolean return_c(void)
{
    // False in REPORT mode even after an error, so routines that test this run on there, while
    // failed_c already answers true.
    return recordingRefused() ? SPICETRUE : SPICEFALSE;
}

// Clears the error only. The action, device, selection and module stack stay, so routines now
// active can still check out properly.
extern "C" void reset_c(void)
{
    ErrorState &s = state();
    s.failed = false;
    s.shortMessage.clear();
    s.longMessage.clear();
    s.traceback.clear();
}

extern "C" void getmsg_c(ConstSpiceChar *option, SpiceInt lenout, SpiceChar *msg)
{
    // There is no test of return_c here, because the messages must be readable while an error is
    // pending in RETURN mode.
    CheckIn trace("getmsg_c");
    if (badInputString(option, "option") || badOutputString(msg, lenout, "msg")) {
        return;
    }
    const std::string which = upperTrimmed(option);
    const ErrorState &s = state();
    if (which == "SHORT") {
        copyOutputString(s.shortMessage, lenout, msg);
    } else if (which == "LONG") {
        copyOutputString(s.longMessage, lenout, msg);
    } else if (which == "EXPLAIN") {
        copyOutputString(explanationOf(s.shortMessage), lenout, msg);
    } else {
        signalError("SPICE(INVALIDMSGTYPE)", std::string("The message type '") + option +
                                                 "' is not SHORT, LONG or EXPLAIN.");
    }
}

extern "C" void erract_c(ConstSpiceChar *op, SpiceInt lenout, SpiceChar *action)
{
    CheckIn trace("erract_c");
    const Operation operation = operationOf(op, action, lenout, "action");
    if (operation == Operation::Invalid) {
        return;
    }
    if (operation == Operation::Get) {
        for (const auto &[value, name] : actionNames) {
            if (value == state().action) {
                copyOutputString(name, lenout, action);
            }
        }
        return;
    }
    const std::string wanted = upperTrimmed(action);
    for (const auto &[value, name] : actionNames) {
        if (wanted == name) {
            // The new action applies from the next error on; the error flag and messages are not
            // touched.
            state().action = value;
            return;
        }
    }
    signalError("SPICE(INVALIDACTION)", std::string("The error action '") + action +
                                            "' is not ABORT, REPORT, RETURN, IGNORE or DEFAULT.");
}

extern "C" void errprt_c(ConstSpiceChar *op, SpiceInt lenout, SpiceChar *list)
{
    CheckIn trace("errprt_c");
    const Operation operation = operationOf(op, list, lenout, "list");
    if (operation == Operation::Invalid) {
        return;
    }
    std::array<bool, MessageTypeCount> &selected = state().selected;
    if (operation == Operation::Get) {
        std::string text;
        for (int type = 0; type < MessageTypeCount; ++type) {
            if (selected[type]) {
                text += (text.empty() ? "" : ", ") + std::string(messageTypeNames[type]);
            }
        }
        copyOutputString(text, lenout, list);
        return;
    }
    // Changes go to a copy that replaces the selection at the end, so a list with an unknown item
    // changes nothing. Items add to the current selection in order: SHORT alone keeps what was
    // selected before, while NONE followed by SHORT leaves just SHORT.
    std::array<bool, MessageTypeCount> updated = selected;
    for (const std::string &item : splitList(list, ", ")) {
        const std::string word = toUpper(item);
        if (word == "ALL") {
            updated.fill(true);
        } else if (word == "NONE") {
            updated.fill(false);
        } else {
            int type = 0;
            while (type < MessageTypeCount && word != messageTypeNames[type]) {
                ++type;
            }
            // The search ran past the last name without a match.
            if (type == MessageTypeCount) {
                signalError("SPICE(INVALIDLISTITEM)",
                            "The message type '" + item + "' in the list is not recognised.");
                return;
            }
            updated[type] = true;
        }
    }
    selected = updated;
}

extern "C" void errdev_c(ConstSpiceChar *op, SpiceInt lenout, SpiceChar *device)
{
    CheckIn trace("errdev_c");
    const Operation operation = operationOf(op, device, lenout, "device");
    if (operation == Operation::Invalid) {
        return;
    }
    if (operation == Operation::Get) {
        copyOutputString(state().device, lenout, device);
        return;
    }
    const std::string name = trimmed(device);
    if (name.size() > maxDeviceName) {
        signalError("SPICE(DEVICENAMETOOLONG)",
                    "The device name is " + std::to_string(name.size()) +
                        " characters long; at most " + std::to_string(maxDeviceName) +
                        " are allowed.");
        return;
    }
    const std::string upper = toUpper(name);
    // The two reserved names are stored in upper case, the form writeReport compares with. Other
    // names keep their case, since file names may depend on it.
    state().device = upper == "SCREEN" || upper == "NULL" ? upper : name;
}
