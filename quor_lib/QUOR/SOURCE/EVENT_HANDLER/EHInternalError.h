// What an internal error of the event handler throws once its messages are printed and the
// module is stopped (see QUORInternalError).
#ifndef EH_INTERNAL_ERROR_H
#define EH_INTERNAL_ERROR_H

#include "QUORInternalError.h"

class EHInternalError : public QUORInternalError {
public:
    using QUORInternalError::QUORInternalError;
};

#endif
