// What an internal error of the executor throws once its messages are printed and the run is
// aborted (see QUORAbortedCall): an inconsistency that slipped past the checks ends the run,
// never the host process.
#ifndef TE_INTERNAL_ERROR_H
#define TE_INTERNAL_ERROR_H

#include <cstdint>
#include <string>

#include "QUORAbortedCall.h"

class TEInternalError : public QUORAbortedCall {
public:
    // The text is the executor's first line of the error.
    explicit TEInternalError(int32_t code)
        : QUORAbortedCall("An internal error [code " + std::to_string(code) + "] has occurred"), m_code(code)
    {
    }

    int32_t code() const { return m_code; }

private:
    int32_t m_code;
};

#endif
