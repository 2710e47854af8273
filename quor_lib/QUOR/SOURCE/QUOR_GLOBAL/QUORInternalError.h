// An internal inconsistency that an engine-core module met, by its number, thrown once the module
// has printed its lines and stopped itself (see QUORAbortedCall): an inconsistency that slipped
// past the checks ends the call, never the host process. Each module throws its own kind.
#ifndef QUOR_INTERNAL_ERROR_H
#define QUOR_INTERNAL_ERROR_H

#include <cstdint>
#include <string>

#include "QUORAbortedCall.h"

class QUORInternalError : public QUORAbortedCall {
public:
    // The text is the first of the module's lines of the error.
    explicit QUORInternalError(int32_t code)
        : QUORAbortedCall("An internal error [code " + std::to_string(code) + "] has occurred"), m_code(code)
    {
    }

    int32_t code() const { return m_code; }

private:
    int32_t m_code;
};

#endif
