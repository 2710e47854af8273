#ifndef ORVO_PROGRESS_HANDLER_IF_H
#define ORVO_PROGRESS_HANDLER_IF_H

namespace orvo {

// The caller's progress callback for long timeline operations.
class ProgressHandlerIF {
public:
    virtual ~ProgressHandlerIF() = default;
    // Given the new percentage done; false asks the operation to stop.
    virtual bool updateProgress(int percent) = 0;
};

} // namespace orvo

#endif
