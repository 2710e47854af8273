#include "NamedReference.h"

#include "ModuleRegistryIF.h"

namespace orvo {

// Not complete yet: only the block handler and the file and line traces.
NamedReference::NamedReference(const ModuleRegistryIF* registry) : m_blockHandler(registry->getBlockHandler()) {}

// Not complete yet: the evaluation state is not kept.
bool NamedReference::evaluateDefinition() { return true; }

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

void NamedReference::resetAllTracing()
{
    m_fileTrace.clear();
    m_hasFileTrace = false;
    m_lineTrace = 0;
    m_hasLineTrace = false;
}

} // namespace orvo
