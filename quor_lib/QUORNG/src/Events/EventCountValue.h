#ifndef QUORNG_EVENT_COUNT_VALUE_H
#define QUORNG_EVENT_COUNT_VALUE_H

#include <string>

#include "EventHandler.h"
#include "QUORValueImpl.h"

namespace quorng {

// The count of an event occurrence, read and written in the event handler's record in place
// (not owned): it reads 0 while the occurrence is not counted, and a count above 0 (as a signed
// number) marks it counted. Indices are ignored; the update flag is never touched. The other
// operations work on the value's own signed element.
class EventCountValue : public QUORValueImpl {
public:
    explicit EventCountValue(EHEventItem_t* occurrence);
    ~EventCountValue() override;

    const std::string& getPropertyLabel() const { return m_label; }

    unsigned getUInt(unsigned index) const override;
    void setUInt(unsigned value, unsigned index) override;
    using QUORValueImpl::getValue;
    void getValue(unsigned& out, unsigned index) const override;

private:
    EHEventItem_t* m_occurrence;
    std::string m_label;
};

}  // namespace quorng

#endif
