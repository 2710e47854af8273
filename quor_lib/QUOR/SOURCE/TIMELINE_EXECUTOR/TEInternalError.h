// What an internal error of the executor throws once its messages are printed and the run is
// aborted: the caller's state may be half updated, so the executor does not go on, and the session
// driver that catches it releases the engine. An inconsistency that slipped past the checks thus
// ends the run, never the host process.
#ifndef TE_INTERNAL_ERROR_H
#define TE_INTERNAL_ERROR_H

#include <cstdint>
#include <stdexcept>
#include <string>

class TEInternalError : public std::runtime_error {
public:
    // The text is the executor's first line of the error.
    explicit TEInternalError(int32_t code)
        : std::runtime_error("An internal error [code " + std::to_string(code) + "] has occurred"), m_code(code)
    {
    }

    int32_t code() const { return m_code; }

private:
    int32_t m_code;
};

#endif
