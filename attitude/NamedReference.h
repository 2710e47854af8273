#ifndef ORVO_NAMED_REFERENCE_H
#define ORVO_NAMED_REFERENCE_H

#include <string>

namespace orvo {

class BlockHandler;
class ModuleRegistryIF;

// Base of every named definition. Not complete yet: it holds the block handler and the
// input file and line at which the definition was read, which messages about the
// definition carry; names and the resolution and evaluation state come later.
class NamedReference {
public:
    explicit NamedReference(const ModuleRegistryIF* registry);
    virtual ~NamedReference() = default;

    virtual bool resolveReference() = 0;
    virtual bool evaluateDefinition();

    void setFileAndLineTrace(const std::string& fileName, int line);
    void setFileTrace(const std::string& fileName);
    void setLineTrace(int line);
    // Copies the file name (empty when none) and answers whether the definition has one.
    bool getFileTrace(std::string& fileName) const;
    // Copies the line (0 when none) and answers whether the definition has one.
    bool getLineTrace(int& line) const;
    void resetAllTracing();

protected:
    BlockHandler* m_blockHandler;

private:
    bool m_hasFileTrace = false;
    std::string m_fileTrace;
    bool m_hasLineTrace = false;
    int m_lineTrace = 0;
};

} // namespace orvo

#endif
