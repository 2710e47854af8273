#ifndef QUORNG_EXP_TIMELINE_ENTRY_H
#define QUORNG_EXP_TIMELINE_ENTRY_H

#include "IExpTimelineEntry.h"
#include "ITimelineInstance.h"

namespace quorng {

// A thin view of a timeline entry instance, which it never owns.
class ExpTimelineEntry : public IExpTimelineEntry {
public:
    explicit ExpTimelineEntry(ITimelineInstance* instance) : instance(instance) {}
    ~ExpTimelineEntry() override = default;

    // The instance parameter's value, or null.
    QUORValue* getParameter(const std::string& name) const override;
    std::string getInstanceLabel() const override;

private:
    ITimelineInstance* instance;
};

}  // namespace quorng

#endif
