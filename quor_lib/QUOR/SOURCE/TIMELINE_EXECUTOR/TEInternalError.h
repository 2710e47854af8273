// What an internal error of the executor throws once its messages are printed and the run is
// aborted (see QUORInternalError).
#ifndef TE_INTERNAL_ERROR_H
#define TE_INTERNAL_ERROR_H

#include "QUORInternalError.h"

class TEInternalError : public QUORInternalError {
public:
    using QUORInternalError::QUORInternalError;
};

#endif
