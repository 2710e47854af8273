#ifndef QUORNG_EVENT_PROPERTY_VALUE_H
#define QUORNG_EVENT_PROPERTY_VALUE_H

#include <string>

#include "EventHandler.h"
#include "QUORValueImpl.h"

namespace quorng {

// One property value of an event occurrence, read and written in the event handler's record
// in place (the record is not owned). A numeric property is a double whose text is "ERROR"; a
// text property reads as 0.0 and ignores numbers. Indices are ignored; the update flag is
// never touched.
class EventPropertyValue : public QUORValueImpl {
public:
    explicit EventPropertyValue(EHPropertyValue_t* property);
    ~EventPropertyValue() override;

    const std::string& getPropertyLabel() const { return m_label; }

    double getDouble(unsigned index) const override;
    void setDouble(double value, unsigned index) override;
    const char* getString() const override;
    using QUORValueImpl::setString;
    // Copies a text into a text property's record; a record left without text (no memory) is
    // the event handler's Fatal.
    void setString(const char* text) override;
    using QUORValueImpl::getValue;
    void getValue(double& out, unsigned index) const override;
    void getValue(char* out) const override;

private:
    EHPropertyValue_t* m_property;
    std::string m_label;
};

}  // namespace quorng

#endif
