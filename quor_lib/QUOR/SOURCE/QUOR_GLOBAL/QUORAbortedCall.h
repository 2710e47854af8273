// What the engine core throws when it cannot finish the call it is in (an internal
// inconsistency found in its records): its messages are printed first, and the text is the one
// line that the session log receives. The caller's state may be half updated, so the engine does
// not go on: the session driver that catches it releases every engine module and answers
// failure. The host process goes on, and a later session starts clean.
#ifndef QUOR_ABORTED_CALL_H
#define QUOR_ABORTED_CALL_H

#include <stdexcept>

class QUORAbortedCall : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

#endif
