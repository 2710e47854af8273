/*
 * Forwards lookups to the wrapped instance and turns a null label into an empty string for
 * callers.
 */
#include "ExpTimelineEntry.h"

namespace quorng {

QUORValue* ExpTimelineEntry::getParameter(const std::string& name) const
{
    return instance->getParameter(name.c_str());
}

std::string ExpTimelineEntry::getInstanceLabel() const
{
    const char* label = instance->getInstanceLabel();
    return label != nullptr ? label : "";
}

}  // namespace quorng
