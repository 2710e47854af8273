/*
 * Places entries on the timeline and fills in their parameters. An instance works on its private
 * entry copy: init() adds the definition's missing default parameters, and expand() makes a child
 * for each suitable entry of the definition, gives it this instance's parameter values and a
 * resolved plain time, and adds it to the timeline. The entry's time kind decides which part may
 * be read, so the two setters that replace a part change the kind with it. An instance built from
 * a type alone has no entry, and needs createTimelineInstance() before its time or event methods
 * are used.
 */
#include "TimelineEntryInstance.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "EventHandler.h"
#include "IRActionChecks.h"
#include "IRRecordMemory.h"
#include "IRTimelineEntry.h"
#include "ITimeline.h"
#include "QUORStringUtils.h"
#include "QUORValue.h"
#include "TimelineEntryDefinition.h"
#include "TimelineEntryFactory.h"
#include "Utils.h"

namespace quorng {

namespace {

const char UNKNOWN_LABEL[] = "UNKNOWN";

// Longest text a value keeps in place; a longer string goes whole into the long text.
const size_t VALUE_TEXT_MAX = sizeof(DRParamValue_t::text) - 1;

// Runs before every new text is written, so that a long text from an earlier value cannot remain
// beside the new short one.
void clearLongText(DRParamValue_t* target)
{
    IRFreeSafeMemory(&target->longText);
    target->hasLongText = 0;
}

// A string value: kept whole when it fits, else cut in the text and whole in the long text.
void setStringText(DRParamValue_t* target, const char* text)
{
    clearLongText(target);
    // A string of exactly VALUE_TEXT_MAX characters still fits, since the constant already leaves
    // one byte for the terminator.
    if (strlen(text) <= VALUE_TEXT_MAX) {
        QUORStringCopy(target->text, sizeof(target->text), text);
        return;
    }
    IRKeepShortText(target, text);
    target->hasLongText = 1;
    target->longText = IRDuplicateText(text);
}

// The format must match the type of number, because snprintf cannot convert it; this is why
// setParamValue casts unsigned fields to int before using "%d".
template <typename Number>
void setNumberText(DRParamValue_t* target, const char* format, Number number)
{
    clearLongText(target);
    snprintf(target->text, sizeof(target->text), format, number);
}

// "%f" in the C locale whatever the process locale; cut to the text field.
void setRealText(DRParamValue_t* target, double number)
{
    clearLongText(target);
    // The largest double has 309 digits before the point; with sign, point and six decimals that
    // makes 317 characters, so the conversion fits. 1.5 becomes "1.500000".
    char buffer[400];
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof(buffer) - 1, number, std::chars_format::fixed, 6);
    *result.ptr = '\0';
    QUORStringCopy(target->text, sizeof(target->text), buffer);
}

// The prefixes are part of the text: 8 in octal gives "010" and 255 in hexadecimal gives "0xff".
// Any other output format falls back to decimal.
const char* unsignedFormat(QUORValueOutputFormat_e format)
{
    if (format == OF_OCTAL) {
        return "0%o";
    }
    return format == OF_HEXADECIMAL ? "0x%x" : "%u";
}

// The match is exact, unlike getInstanceParameter(), which ignores letter case; names that differ
// only in case count as two parameters here.
bool isNamedAmong(DRParameterCall_t* const* calls, int count, const char* name)
{
    for (int i = 0; i < count; i++) {
        if (strcmp(calls[i]->name, name) == 0) {
            return true;
        }
    }
    return false;
}

// The first of the count calls that has a value and is labelled name, or null.
const DRParameterCall_t* findValuedCall(DRParameterCall_t* const* calls, int count, const char* name)
{
    for (int i = 0; i < count; i++) {
        if (calls[i]->hasValue && calls[i]->value != nullptr && strcmp(calls[i]->name, name) == 0) {
            return calls[i];
        }
    }
    return nullptr;
}

}  // namespace

TimelineEntryInstance::TimelineEntryInstance(TimelineInstanceType_e type) : m_instanceType(type) {}

TimelineEntryInstance::TimelineEntryInstance(IRTimelineEntry_t* entry, TimelineInstanceType_e type)
    : m_entry(Utils::copyTimelineEntry(entry)), m_instanceType(type)
{
}

TimelineEntryInstance::TimelineEntryInstance(const TimelineEntryInstance& other)
    : ITimelineInstance(), m_instanceType(other.m_instanceType)
{
    copyFrom(other);
}

TimelineEntryInstance& TimelineEntryInstance::operator=(const TimelineEntryInstance& other)
{
    // Without this test a self-assignment would free the entry and the parameters before copying
    // them.
    if (this != &other) {
        release();
        m_instanceType = other.m_instanceType;
        copyFrom(other);
    }
    return *this;
}

TimelineEntryInstance::~TimelineEntryInstance()
{
    release();
}

// The base class answers no values here, even when it holds parameter records; those are reached
// through getInstanceParameters() or getInstanceParameter().
QUORValue* TimelineEntryInstance::getParameter(char const* /*name*/) const
{
    return nullptr;
}

std::map<std::string, QUORValue*> TimelineEntryInstance::getParameters() const
{
    return std::map<std::string, QUORValue*>();
}

double TimelineEntryInstance::getExecutionTime() const
{
    if (m_entry->timeType == IR_TIME_PLAIN) {
        return IRGetTimelineRefDate() + m_entry->timeEntry->time;
    }
    // An entry tagged to an observation has no event part: it has no time of its own yet.
    const IREventEntry_t* event = m_entry->eventEntry;
    return EHEventRefDate + (event != nullptr ? event->executionTime : 0.0);
}

bool TimelineEntryInstance::setExecutionTime(double dateTime)
{
    // Start and end are offsets from the reference date, as is the stored time. With reference
    // 1000 and bounds 0 to 50, a dateTime of 1020 is stored as 20, 1050 is still accepted and 1051
    // is refused.
    const double referenceDate = IRGetTimelineRefDate();
    const double start = referenceDate + IRGetTimelineStartTime();
    const double end = referenceDate + IRGetTimelineEndTime();
    if (dateTime < start) {
        reportError("Cannot set execution time: " + Utils::dateStringITL(dateTime) +
                    " before timeline start: " + Utils::dateStringITL(start));
        return false;
    }
    if (dateTime > end) {
        reportError("Cannot set execution time: " + Utils::dateStringITL(dateTime) +
                    " after timeline end: " + Utils::dateStringITL(end));
        return false;
    }
    // The range is tested first, so an event entry with a date out of range gets the range message
    // instead of this one.
    if (m_entry->timeType != IR_TIME_PLAIN) {
        reportError("Cannot set execution time for event entry");
        return false;
    }
    m_entry->timeEntry->time = dateTime - referenceDate;
    return true;
}

// The time kind is tested before a part is read, because setting one part frees the other. An
// entry of any other kind, such as a tagged one, answers an empty label, and getEventCount()
// answers 0 in the same case.
std::string TimelineEntryInstance::getQuorEventState() const
{
    if (m_entry->timeType == IR_TIME_PLAIN) {
        return m_entry->timeEntry->eventLabel;
    }
    if (m_entry->timeType == IR_TIME_EVENT) {
        return m_entry->eventEntry->eventLabel;
    }
    return std::string();
}

int TimelineEntryInstance::getEventCount() const
{
    if (m_entry->timeType == IR_TIME_PLAIN) {
        return m_entry->timeEntry->eventCount;
    }
    if (m_entry->timeType == IR_TIME_EVENT) {
        return m_entry->eventEntry->count;
    }
    return 0;
}

// With a length of 0, an entry tagged to the end lands at the same time as one tagged to the
// start, unless a subclass overrides this.
double TimelineEntryInstance::getDuration() const
{
    return 0.0;
}

const char* TimelineEntryInstance::getExperimentLabel() const
{
    return UNKNOWN_LABEL;
}

const char* TimelineEntryInstance::getInstanceLabel() const
{
    return UNKNOWN_LABEL;
}

void TimelineEntryInstance::setObservationPrime(bool /*prime*/)
{
    reportError("Timeline entry is not an observation entry. Not possible to set observation as prime.");
}

// Copies through the base class copy constructor, so a subclass must override it to be cloned as
// its own type.
TimelineEntryInstance* TimelineEntryInstance::clone() const
{
    return new TimelineEntryInstance(*this);
}

void TimelineEntryInstance::setDuration(const double& /*duration*/) {}

// Each call makes a new deep copy that the instance does not keep, whereas getTimelineInstance()
// returns the instance's own entry.
IRTimelineEntry_t* TimelineEntryInstance::getUpdatedInstance()
{
    return Utils::copyTimelineEntry(m_entry);
}

int TimelineEntryInstance::init()
{
    return updateParameters();
}

void TimelineEntryInstance::expand(ITimeline* timeline, const CGExpLevel_t& /*level*/)
{
    if (m_definition == nullptr) {
        return;
    }
    // The expansion reads this instance's plain time part to place the children, so any other kind
    // has to stop here.
    if (m_entry->timeType != IR_TIME_PLAIN) {
        // A timeline can hold such an entry: it is reported and skipped, the expansion goes on.
        reportError("Unresolved Event Entry during timeline expansion");
        return;
    }
    expandTimeBasedEntry(timeline);
}

// Returned by reference so that updateParameters() can grow the list in place. A subclass that
// keeps its list elsewhere must override this together with getNrOfInstanceParameters(), as the
// two are always used as a pair.
DRParameterCall_t**& TimelineEntryInstance::getInstanceParameters()
{
    return m_instanceParameters;
}

int& TimelineEntryInstance::getNrOfInstanceParameters()
{
    return m_nrOfInstanceParameters;
}

int TimelineEntryInstance::updateParameters()
{
    if (m_definition == nullptr) {
        return 0;
    }
    DRParameterCall_t**& parameters = getInstanceParameters();
    int& count = getNrOfInstanceParameters();
    // The count is fixed before the loop, so names are compared only with parameters present at
    // the start, not with copies just appended. With 2 given and 3 defined, one of them already
    // given, the list grows to 4 and the method returns 3.
    const int given = count;
    for (int i = 0; i < m_definition->getNrOfParameters(); i++) {
        DRParameterCall_t* parameter = m_definition->getParameter(i);
        if (!isNamedAmong(parameters, given, parameter->name)) {
            IRAppendToList(&parameters, &count, Utils::copyParameterCall(parameter));
        }
    }
    return m_definition->getNrOfParameters();
}

// A value text is treated as a possible parameter name: if it reads "X" and calls holds X with the
// text "5", it becomes "5". Each parameter is looked up once, so a replacement that is itself a
// name is not followed further.
void TimelineEntryInstance::applyParameters(const int& count, DRParameterCall_t**& calls)
{
    DRParameterCall_t** parameters = getInstanceParameters();
    const int nrOfParameters = getNrOfInstanceParameters();
    for (int i = 0; i < nrOfParameters; i++) {
        DRParamValue_t* value = parameters[i]->value;
        if (!parameters[i]->hasValue || value == nullptr) {
            continue;
        }
        const DRParameterCall_t* named = findValuedCall(calls, count, value->text);
        if (named != nullptr) {
            QUORStringCopy(value->text, sizeof(value->text), named->value->text);
        }
    }
}

// timeEntry->time must still be the offset from the definition entry, not the final time. With
// duration 10, offset 5 and an own delta of 2 the result is 17.
void TimelineEntryInstance::modifyEndTaggedEntry(IRTimeEntry_t* timeEntry)
{
    const IRTimeEntry_t* own = m_entry->timeEntry;
    timeEntry->eventDelta = getDuration() + timeEntry->time + (own->hasEventDelta ? own->eventDelta : 0.0);
}

IRTimelineEntry_t* TimelineEntryInstance::getTimelineInstance() const
{
    return m_entry;
}

TimelineInstanceType_e TimelineEntryInstance::getInstanceType() const
{
    return m_instanceType;
}

TimelineEntryDefinition* TimelineEntryInstance::getDefinition() const
{
    return m_definition;
}

void TimelineEntryInstance::setDefinition(TimelineEntryDefinition* definition)
{
    m_definition = definition;
}

DRParameterCall_t* TimelineEntryInstance::getInstanceParameter(const char* name)
{
    DRParameterCall_t** parameters = getInstanceParameters();
    const int count = getNrOfInstanceParameters();
    for (int i = 0; i < count; i++) {
        if (QUORCompareLabels(parameters[i]->name, name)) {
            return parameters[i];
        }
    }
    return nullptr;
}

void TimelineEntryInstance::reportError(const std::string& text) const
{
    m_logger.logError(text);
}

void TimelineEntryInstance::reportWarning(const std::string& text) const
{
    m_logger.logWarning(text);
}

void TimelineEntryInstance::reportInfo(const std::string& text) const
{
    m_logger.logInfo(text);
}

// Takes ownership, so timeEntry must not be the part already held, which is freed first. An entry
// that was tagged or event-based becomes plain, and its time then counts from the timeline
// reference date.
void TimelineEntryInstance::setTimeEntry(IRTimeEntry_t* timeEntry)
{
    if (m_entry->eventEntry != nullptr) {
        IRFreeEventEntry(m_entry->eventEntry);
        m_entry->eventEntry = nullptr;
    }
    IRFreeSafeMemory(&m_entry->timeEntry);
    m_entry->timeEntry = timeEntry;
    m_entry->timeType = IR_TIME_PLAIN;
}

void TimelineEntryInstance::setEventEntry(IREventEntry_t* eventEntry)
{
    // The time part goes away here, so later readers must test timeType before they touch
    // timeEntry.
    IRFreeSafeMemory(&m_entry->timeEntry);
    if (m_entry->eventEntry != nullptr) {
        IRFreeEventEntry(m_entry->eventEntry);
    }
    m_entry->eventEntry = eventEntry;
    m_entry->timeType = IR_TIME_EVENT;
}

// The target's type, not the value's, chooses the conversion, and number and text are written
// together so that they agree. A true boolean stores 1 and "1"; dates and times are stored as
// reals with six decimals; a null string becomes an empty text. An unlisted type only has its text
// emptied. Neither pointer may be null.
void TimelineEntryInstance::setParamValue(DRParamValue_t* target, QUORValue* value)
{
    switch (target->type) {
    case DR_VALUE_BOOLEAN:
        target->unsignedValue = value->getBool(0) ? 1 : 0;
        setNumberText(target, "%d", static_cast<int>(target->unsignedValue));
        break;
    case DR_VALUE_ENUMERATION:
        target->unsignedValue = value->getUInt(0);
        setNumberText(target, "%d", static_cast<int>(target->unsignedValue));
        break;
    case DR_VALUE_UNSIGNED:
        target->unsignedValue = value->getUInt(0);
        setNumberText(target, unsignedFormat(value->getValueOutputFormat()), target->unsignedValue);
        break;
    case DR_VALUE_INTEGER:
        target->intValue = value->getInt(0);
        setNumberText(target, "%d", target->intValue);
        break;
    case DR_VALUE_REAL:
    case DR_VALUE_DATE:
    case DR_VALUE_TIME:
        target->realValue = value->getDouble(0);
        setRealText(target, target->realValue);
        break;
    case DR_VALUE_UNTYPED:
    case DR_VALUE_OCTET_STRING:
    case DR_VALUE_STRING:
    case DR_VALUE_TEXT:
    case DR_VALUE_FROM_PARAMETER: {
        const char* text = value->getString();
        setStringText(target, text != nullptr ? text : "");
        break;
    }
    default:
        setStringText(target, "");
        break;
    }
}

// Equal times answer false in both directions, as the standard sorting algorithms require of a
// comparison.
bool TimelineEntryInstance::compareTimelineEntryInstances(TimelineEntryInstance* first, TimelineEntryInstance* second)
{
    return first->getExecutionTime() < second->getExecutionTime();
}

void TimelineEntryInstance::createTimelineInstance()
{
    if (m_entry != nullptr) {
        IRFreeTimelineEntry(m_entry);
    }
    m_entry = IRNewRecord<IRTimelineEntry_t>();
    m_entry->timeType = IR_TIME_PLAIN;
    m_entry->timeEntry = IRNewRecord<IRTimeEntry_t>();
}

void TimelineEntryInstance::expandTimeBasedEntry(ITimeline* timeline)
{
    for (int i = 0; i < m_definition->getNrOfTimelineEntries(); i++) {
        IRTimelineEntry_t* definitionEntry = m_definition->getTimelineEntry(i);
        // Pointing, include and event-based entries produce no child here; tagged entries pass and
        // are resolved to a plain time below.
        if (definitionEntry->requestType == IR_REQUEST_POINTING || definitionEntry->requestType == IR_REQUEST_INCLUDE ||
            definitionEntry->timeType == IR_TIME_EVENT) {
            continue;
        }
        TimelineEntryInstance* child = TimelineEntryFactory::createTimelineInstance(definitionEntry);
        // The factory has already logged why the child could not be made; the remaining entries
        // are still expanded.
        if (child == nullptr) {
            continue;
        }
        // The child works on its own copy, so filling in values and time leaves the definition's
        // entry unchanged for other instances that share it. Both steps come before the child is
        // handed to the timeline.
        child->applyParameters(getNrOfInstanceParameters(), getInstanceParameters());
        child->setTimeEntry(newChildTimeEntry(definitionEntry));
        timeline->addTimelineInstance(child);
    }
}

// Appends to the parameter list, so the list must be empty on entry: a new object starts that way,
// and assignment calls release() first. The definition pointer is shared, not copied.
void TimelineEntryInstance::copyFrom(const TimelineEntryInstance& other)
{
    m_entry = other.m_entry != nullptr ? Utils::copyTimelineEntry(other.m_entry) : nullptr;
    m_definition = other.m_definition;
    for (int i = 0; i < other.m_nrOfInstanceParameters; i++) {
        IRAppendToList(&m_instanceParameters, &m_nrOfInstanceParameters,
                       Utils::copyParameterCall(other.m_instanceParameters[i]));
    }
}

void TimelineEntryInstance::release()
{
    if (m_entry != nullptr) {
        IRFreeTimelineEntry(m_entry);
        m_entry = nullptr;
    }
    Utils::cleanupParameterCall(m_instanceParameters, m_nrOfInstanceParameters);
    // The cleanup works on a copy of the pointer, so the members are reset here; assignment then
    // refills them from empty.
    m_instanceParameters = nullptr;
    m_nrOfInstanceParameters = 0;
}

// The time part of the instance made from a definition entry: at this instance's time plus the
// entry's (plus the duration when tagged to the end), and relative to the same event as this
// instance when this one was placed from an event.
IRTimeEntry_t* TimelineEntryInstance::newChildTimeEntry(const IRTimelineEntry_t* definitionEntry)
{
    const IRTimeEntry_t* own = m_entry->timeEntry;
    const double offset = definitionEntry->timeEntry->time;
    const bool endTagged = definitionEntry->timeType == IR_TIME_TAGGED && definitionEntry->tag == IR_TAG_END;
    IRTimeEntry_t* part = IRNewRecord<IRTimeEntry_t>();
    // Holds the bare offset for now, because modifyEndTaggedEntry() reads it from here; the final
    // time replaces it at the end.
    part->time = offset;
    if (own->hasEventRef) {
        part->hasEventRef = 1;
        QUORStringCopy(part->eventLabel, sizeof(part->eventLabel), own->eventLabel);
        part->eventResolveType = own->eventResolveType;
        part->eventCount = own->eventCount;
        part->hasEventNumber = own->hasEventNumber;
        part->eventNumber = own->eventNumber;
        part->eventResolve = own->eventResolve;
        if (endTagged) {
            modifyEndTaggedEntry(part);
        } else {
            part->eventDelta = offset + (own->hasEventDelta ? own->eventDelta : 0.0);
        }
        // A delta that cancels out is marked as absent: offset -2 with an own delta of 2 gives 0.
        part->hasEventDelta = std::fabs(part->eventDelta) > 0.0 ? 1 : 0;
    }
    // With own time 100, offset 5 and duration 10, a child tagged to the end is placed at 115 and
    // any other at 105.
    part->time = own->time + offset + (endTagged ? getDuration() : 0.0);
    return part;
}

}  // namespace quorng
