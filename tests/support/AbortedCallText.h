// The text of the call abort (QUORAbortedCall) that a statement of the engine core throws, for
// the tests of its Fatal messages, which abort the call in progress instead of ending the
// process: "<not aborted>" when the statement returns.
#ifndef ABORTED_CALL_TEXT_H
#define ABORTED_CALL_TEXT_H

#include <string>

#include "QUORAbortedCall.h"

template <typename Statement>
std::string AbortedCallText(Statement statement)
{
    try {
        statement();
    } catch (const QUORAbortedCall& abort) {
        return abort.what();
    }
    return "<not aborted>";
}

#endif
