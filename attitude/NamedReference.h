#ifndef ORVO_NAMED_REFERENCE_H
#define ORVO_NAMED_REFERENCE_H

#include <string>

namespace orvo {

class BlockHandler;
class MessageHandlerIF;
class ModuleRegistryIF;

// Base of every named definition (position, direction, surface, pointing block). A
// definition has its own name (its current name) and may stand for another definition of its
// kind (its reference name), which the derived definition resolves through the block handler
// on its first query. It keeps the state of that lazy resolution and evaluation in a chain of
// flags, resolved then evaluated then dynamic: clearing a flag clears the ones after it. It
// also keeps the input file and line at which it was read, which messages about it carry.
class NamedReference {
public:
    explicit NamedReference(const ModuleRegistryIF* registry);
    // A copy has no name and no traces: it stands for its source by name (or for what the
    // source stands for) and keeps the source's four flags.
    NamedReference(const NamedReference& source);
    virtual ~NamedReference() = default;

    // The same as the copy, but the current name and the traces stay. Assigning a definition
    // to itself changes nothing.
    NamedReference& operator=(const NamedReference& source);

    virtual bool resolveReference() = 0;
    // Marks the definition evaluated; the derived definitions check their content first.
    virtual bool evaluateDefinition();
    // Resolves, then evaluates: what every query of a definition does first.
    bool resolveAndEvaluate();

    // Copy the name into the argument (empty when it is not set) and answer whether it is set.
    bool getCurrentName(std::string& name) const;
    bool getReferenceName(std::string& name) const;
    void setCurrentName(const std::string& name);
    void resetCurrentName();
    // A new reference name must be resolved again: the three chained flags are cleared.
    void setReferenceName(const std::string& name);
    void resetReferenceName();

    bool getIsResolved() const;
    void setIsResolved(bool isResolved);
    void resetIsResolved();
    bool getIsEvaluated() const;
    void setIsEvaluated(bool isEvaluated);
    void resetIsEvaluated();
    bool getIsDynamic() const;
    void setIsDynamic(bool isDynamic);
    void resetIsDynamic();
    bool getIsPredefined() const;
    void setIsPredefined(bool isPredefined);
    void resetIsPredefined();

    void setFileAndLineTrace(const std::string& fileName, int line);
    void setFileTrace(const std::string& fileName);
    void setLineTrace(int line);
    // Copies the file name (empty when none) and answers whether the definition has one.
    bool getFileTrace(std::string& fileName) const;
    // Copies the line (0 when none) and answers whether the definition has one.
    bool getLineTrace(int& line) const;
    void resetFileTrace();
    void resetLineTrace();
    void resetAllTracing();

protected:
    // Marks a definition as being resolved or evaluated for as long as it lives. A reference
    // name that leads back to a definition so marked would otherwise recurse without end.
    class ResolutionScope {
    public:
        explicit ResolutionScope(NamedReference& definition);
        ~ResolutionScope();
        ResolutionScope(const ResolutionScope&) = delete;
        ResolutionScope& operator=(const ResolutionScope&) = delete;

    private:
        NamedReference& m_definition;
        bool m_wasUnderResolution;
    };

    // The first steps of every resolution: false when there is nothing left to resolve (the
    // definition is resolved, or is marked resolved now for want of a reference name), else
    // true with the reference name.
    bool needsResolution(std::string& name);

    // Resolves the definition as a copy of the one found for its reference name, once that one
    // is resolved and evaluated. Reports, traced with this definition, "Cannot resolve <kind>
    // definition <name>" when none was found, and adds "Circular reference to <kind>
    // definition <name>" when the one found is being resolved or evaluated further up the
    // call chain; a found definition that fails has reported why.
    template <class T>
    bool resolveAsCopyOf(T& self, T* found, const std::string& name, const std::string& kind,
                         const MessageHandlerIF& reporter)
    {
        if (!checkReferenceTarget(found, name, kind, reporter) || !found->resolveAndEvaluate()) {
            return false;
        }
        self = *found;
        setIsResolved(true);
        return true;
    }

    BlockHandler* m_blockHandler;

private:
    bool m_hasCurrentName = false;
    std::string m_currentName;
    bool m_hasReferenceName = false;
    std::string m_referenceName;
    bool m_isResolved = false;
    bool m_isEvaluated = false;
    bool m_isDynamic = false;
    bool m_isPredefined = false;
    bool m_hasFileTrace = false;
    std::string m_fileTrace;
    bool m_hasLineTrace = false;
    int m_lineTrace = 0;
    // Not copied: it belongs to the call chain working on this very object.
    bool m_isUnderResolution = false;

    bool checkReferenceTarget(const NamedReference* found, const std::string& name, const std::string& kind,
                              const MessageHandlerIF& reporter) const;
};

} // namespace orvo

#endif
