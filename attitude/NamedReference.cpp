/*
 * Holds the names, progress flags and source trace of a definition that may refer to another by
 * name. Progress runs from resolved to evaluated to dynamic: clearing one flag clears those after
 * it, while setting one leaves the others alone. While resolving, needsResolution says whether a
 * lookup is due, a ResolutionScope marks the definition as busy, and checkReferenceTarget refuses
 * a target that is missing or busy, which stops circular references.
 */
#include "NamedReference.h"

#include "MessageHandlerIF.h"
#include "ModuleRegistryIF.h"

namespace orvo {

NamedReference::NamedReference(const ModuleRegistryIF* registry) : m_blockHandler(registry->getBlockHandler()) {}

// Goes through the assignment, so copying a named definition yields a reference to it, not a
// second holder of its name.
NamedReference::NamedReference(const NamedReference& source) : m_blockHandler(nullptr) { *this = source; }

NamedReference& NamedReference::operator=(const NamedReference& source)
{
    if (this == &source) {
        return *this;
    }
    m_blockHandler = source.m_blockHandler;
    // A source named A that itself refers to B gives a reference to A, not B; only an unnamed
    // source passes on its own reference. The current name and traces of this object stay.
    if (source.m_hasCurrentName) {
        m_referenceName = source.m_currentName;
        m_hasReferenceName = true;
    } else {
        m_referenceName = source.m_referenceName;
        m_hasReferenceName = source.m_hasReferenceName;
    }
    m_isResolved = source.m_isResolved;
    m_isEvaluated = source.m_isEvaluated;
    m_isDynamic = source.m_isDynamic;
    m_isPredefined = source.m_isPredefined;
    return *this;
}

bool NamedReference::evaluateDefinition()
{
    setIsEvaluated(true);
    return true;
}

// A failed resolution skips the evaluation.
bool NamedReference::resolveAndEvaluate() { return resolveReference() && evaluateDefinition(); }

bool NamedReference::getCurrentName(std::string& name) const
{
    name = m_hasCurrentName ? m_currentName : std::string();
    return m_hasCurrentName;
}

bool NamedReference::getReferenceName(std::string& name) const
{
    // The result tells a missing name from one set to an empty string; both give an empty output.
    name = m_hasReferenceName ? m_referenceName : std::string();
    return m_hasReferenceName;
}

void NamedReference::setCurrentName(const std::string& name)
{
    m_currentName = name;
    m_hasCurrentName = true;
}

void NamedReference::resetCurrentName()
{
    m_currentName.clear();
    m_hasCurrentName = false;
}

void NamedReference::setReferenceName(const std::string& name)
{
    m_referenceName = name;
    m_hasReferenceName = true;
    // A new target makes the earlier result stale, so evaluated and dynamic fall too, even if the
    // same name is set again.
    resetIsResolved();
}

void NamedReference::resetReferenceName()
{
    m_referenceName.clear();
    m_hasReferenceName = false;
    resetIsResolved();
}

bool NamedReference::getIsResolved() const { return m_isResolved; }

void NamedReference::setIsResolved(bool isResolved)
{
    m_isResolved = isResolved;
    if (!isResolved) {
        resetIsEvaluated();
    }
}

void NamedReference::resetIsResolved() { setIsResolved(false); }

bool NamedReference::getIsEvaluated() const { return m_isEvaluated; }

void NamedReference::setIsEvaluated(bool isEvaluated)
{
    m_isEvaluated = isEvaluated;
    // Clearing this leaves resolved set, so a definition can be evaluated again without a new
    // lookup.
    if (!isEvaluated) {
        resetIsDynamic();
    }
}

void NamedReference::resetIsEvaluated() { setIsEvaluated(false); }

bool NamedReference::getIsDynamic() const { return m_isDynamic; }

void NamedReference::setIsDynamic(bool isDynamic) { m_isDynamic = isDynamic; }

void NamedReference::resetIsDynamic() { m_isDynamic = false; }

bool NamedReference::getIsPredefined() const { return m_isPredefined; }

void NamedReference::setIsPredefined(bool isPredefined) { m_isPredefined = isPredefined; }

void NamedReference::resetIsPredefined() { m_isPredefined = false; }

void NamedReference::setFileAndLineTrace(const std::string& fileName, int line)
{
    setFileTrace(fileName);
    setLineTrace(line);
}

void NamedReference::setFileTrace(const std::string& fileName)
{
    m_fileTrace = fileName;
    m_hasFileTrace = true;
}

void NamedReference::setLineTrace(int line)
{
    m_lineTrace = line;
    m_hasLineTrace = true;
}

bool NamedReference::getFileTrace(std::string& fileName) const
{
    fileName = m_fileTrace;
    return m_hasFileTrace;
}

bool NamedReference::getLineTrace(int& line) const
{
    line = m_lineTrace;
    return m_hasLineTrace;
}

void NamedReference::resetFileTrace()
{
    m_fileTrace.clear();
    m_hasFileTrace = false;
}

void NamedReference::resetLineTrace()
{
    m_lineTrace = 0;
    m_hasLineTrace = false;
}

void NamedReference::resetAllTracing()
{
    resetFileTrace();
    resetLineTrace();
}

// Saves the earlier mark so that scopes can nest: an inner one restores true, and the outermost
// restores false, also on an early return or exception.
NamedReference::ResolutionScope::ResolutionScope(NamedReference& definition)
    : m_definition(definition), m_wasUnderResolution(definition.m_isUnderResolution)
{
    m_definition.m_isUnderResolution = true;
}

NamedReference::ResolutionScope::~ResolutionScope() { m_definition.m_isUnderResolution = m_wasUnderResolution; }

// On true, name holds the reference to look up. It is untouched if already resolved, and empty if
// there is no reference, in which case the definition counts as resolved at once.
bool NamedReference::needsResolution(std::string& name)
{
    if (m_isResolved) {
        return false;
    }
    if (!getReferenceName(name)) {
        setIsResolved(true);
        return false;
    }
    return true;
}

bool NamedReference::checkReferenceTarget(const NamedReference* found, const std::string& name, const std::string& kind,
                                          const MessageHandlerIF& reporter) const
{
    // With A referring to B and B to A, resolving B inside A's scope finds A busy and fails here;
    // a self-reference fails likewise.
    if (found != nullptr && !found->m_isUnderResolution) {
        return true;
    }
    reporter.reportError("Cannot resolve " + kind + " definition " + name, this, 0.0);
    if (found != nullptr) {
        reporter.reportInfo("Circular reference to " + kind + " definition " + name, this, 0.0);
    }
    return false;
}

} // namespace orvo
