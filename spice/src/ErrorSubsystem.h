// Internal interface of the toolkit's error subsystem, for the other toolkit modules.
//
// A routine that can fail follows the toolkit's pattern:
//
//     if (return_c()) return;          // an error is pending under RETURN
//     spice::CheckIn trace("furnsh_c"); // traceback entry for the routine
//     if (spice::badInputString(file, "file")) return;
//     ...
//     spice::signalError("SPICE(NOSUCHFILE)", "The file '" + name + "' does not exist.");
//
// signalError ends the process under ABORT and DEFAULT (through abortProcess only), records
// the error and returns under REPORT and RETURN, and does nothing under IGNORE.
#ifndef SPICE_ERROR_SUBSYSTEM_H
#define SPICE_ERROR_SUBSYSTEM_H

#include <string>

namespace spice {

// Sets the long message and signals the short message, as setmsg_c followed by sigerr_c.
void signalError(const std::string &shortMessage, const std::string &longMessage);

// Signals SPICE(NULLPOINTER) or SPICE(EMPTYSTRING) for a missing or empty input string and
// answers true when it did so.
bool badInputString(const char *text, const char *argumentName);

// Signals SPICE(INVALIDVALUE) for an epoch (or clock value) that is not a finite number and
// answers true when it did so.
bool badEpoch(double epoch, const char *argumentName);

// Signals SPICE(NULLPOINTER) or SPICE(STRINGTOOSHORT) for an unusable output buffer (fewer
// than two bytes) and answers true when it did so.
bool badOutputString(const char *buffer, int lenout, const char *argumentName);

// Copies text into a buffer of lenout bytes, truncated to lenout - 1 characters.
void copyOutputString(const std::string &text, int lenout, char *buffer);

// The text of a double in error messages: 14 significant digits, "1.5000000000000E+01".
std::string formatErrorDouble(double number);

// Puts a routine on the traceback for the lifetime of the object.
class CheckIn {
public:
    explicit CheckIn(const char *module);
    ~CheckIn();
    CheckIn(const CheckIn &) = delete;
    CheckIn &operator=(const CheckIn &) = delete;

private:
    const char *module_;
};

// Ends the process with the failure status of the toolkit. The only place that ends it.
[[noreturn]] void abortProcess();

// Returns the error subsystem to its state at load: action DEFAULT, device SCREEN, every
// message type selected, no error pending, empty traceback.
void resetErrorSubsystem();

} // namespace spice

#endif
