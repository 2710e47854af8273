#ifndef ORVO_BLOCK_HANDLER_H
#define ORVO_BLOCK_HANDLER_H

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ConfigHandlerIF.h"
#include "DefinitionList.h"
#include "MessageHandlerIF.h"
#include "OutputDefinitions.h"
#include "TimelineDefinitions.h"

namespace orvo {

class BlockDefinition;
class BlockReference;
class DirectionDefinition;
class EnvironmentHandler;
class ExtEventTimeline;
class ModuleRegistryIF;
class NamedReference;
class PointingBlock;
class PositionDefinition;
class SurfaceDefinition;

// The registry of every definition of one attitude generator. It owns five lists: positions,
// directions, surfaces, the predefined blocks (blocks added with a current name, found by
// name) and the timeline blocks (blocks added without one, found by the index of their
// addition). Names are matched without regard to the case of the letters a to z, in these
// lists and, from the handler's construction on, in the environment handler.
class BlockHandler : private MessageHandlerIF, private ConfigHandlerIF {
public:
    // Needs the environment handler registered before it.
    explicit BlockHandler(const ModuleRegistryIF* registry);
    ~BlockHandler();

    BlockHandler(const BlockHandler&) = delete;
    BlockHandler& operator=(const BlockHandler&) = delete;

    // Empties the timeline blocks only, or every list with the file name and end-of-line
    // choice; the output settings stay.
    void cleanup(bool timelineOnly);

    // Take the definitions over; duplicates and reserved names are left to the validation.
    void addItem(std::unique_ptr<PositionDefinition> definition);
    void addItem(std::unique_ptr<DirectionDefinition> definition);
    void addItem(std::unique_ptr<SurfaceDefinition> definition);
    // A block with a current name goes to the predefined blocks, any other to the timeline
    // blocks.
    void addItem(std::unique_ptr<BlockDefinition> definition);

    // Non-owning; null when absent.
    PositionDefinition* getPositionDefinition(const std::string& name) const;
    DirectionDefinition* getDirectionDefinition(const std::string& name) const;
    SurfaceDefinition* getSurfaceDefinition(const std::string& name) const;
    // Among the predefined blocks only.
    BlockDefinition* getBlockDefinition(const std::string& name) const;
    // Among the timeline blocks only, in the order of their addition.
    BlockDefinition* getBlockDefByIndex(int32_t index) const;
    int32_t getNrOfBlockDefinitions() const;

    const DefinitionList<PositionDefinition>& getPositionDefList() const;
    const DefinitionList<DirectionDefinition>& getDirectionDefList() const;
    const DefinitionList<SurfaceDefinition>& getSurfaceDefList() const;
    const DefinitionList<BlockDefinition>& getPredefinedBlockList() const;
    const DefinitionList<BlockDefinition>& getTimelineBlockList() const;

    // The settings of this handler's writers.
    void setDefinitionsFileName(const std::string& name);
    void resetDefinitionsFileName();
    const std::string& getDefinitionsFileName() const;
    void setEOLType(OutputDefinitions::EOLType_e type);
    void resetEOLType();
    OutputDefinitions::EOLType_e getEOLType() const;
    // Never changed after construction.
    const OutputDefinitions::OutputDefs_s& getOutputDefs() const;

    // The block definition that the reference names (a predefined block by name, a timeline
    // block by index, or the definition itself), resolved and evaluated. A slew is refused.
    // On failure the pointer found so far, possibly null, is left in definition.
    bool resolveBlockReference(const BlockReference& reference, BlockDefinition*& definition) const;
    // The same for a timeline entry; a CAPTURE block is linked to the block of the entry it
    // captures, or unlinked when it captures none.
    bool resolvePointingBlock(const PointingBlock& entry, BlockDefinition*& definition) const;

    // Sorts the named lists, resolves and evaluates every definition and checks reserved and
    // duplicated names, reporting every problem; true when none was found.
    bool validate();

    // Each list as text: a count line, then each entry under its heading, its lines led by
    // three blanks. Every line ends with a newline and a flush.
    void dumpPositionDefList(std::ostream& os) const;
    void dumpDirectionDefList(std::ostream& os) const;
    void dumpSurfaceDefList(std::ostream& os) const;
    void dumpPredefinedBlockList(std::ostream& os) const;
    void dumpTimelineBlockList(std::ostream& os) const;

    // The definitions file of the user positions, directions and surfaces. On success text
    // points to the handler's copy, valid until the next successful call; a failure leaves
    // both as they were.
    bool writeDefinitions(const char*& text) const;
    // The block element of one timeline entry: a slew here, any other block through its
    // definition's writer for the configured mission. The text is kept as above.
    bool writeSingleBlock(const PointingBlock& entry, const char*& text, const std::string& indent, int32_t vstpNumber,
                          bool writeRelativeTime, std::vector<TimelineDefinitions::PositionError_s> positionErrors) const;

private:
    // Unlinks the predefined CAPTURE blocks from the blocks they captured, before timeline
    // blocks are deleted.
    void unlinkCapturedBlocks();
    // Resolves and evaluates every entry of the list, then checks its name; false when any
    // entry is missing or fails.
    template <class T, class NameCheck>
    bool validateEntries(const DefinitionList<T>& list, bool allowSorted, const char* missing,
                         NameCheck nameIsValid) const;
    // A position may not take the name of an environment object.
    bool checkPositionName(const PositionDefinition& position) const;
    bool checkReservedName(const NamedReference& definition, std::initializer_list<const char*> reserved,
                           const char* error, const char* info) const;
    // The duplicate-name report of one list; false when it has duplicates.
    template <class T>
    bool checkDuplicateNames(const DefinitionList<T>& list, std::initializer_list<const char*> errors,
                             const char* missing) const;
    template <class T>
    void dumpList(std::ostream& os, const DefinitionList<T>& list, const char* none, const char* noun,
                  const char* heading, const char* missing) const;
    template <class T>
    bool countUserDefinitions(const DefinitionList<T>& list, const char* missing, int32_t& count) const;
    template <class T>
    bool writeUserDefinitions(std::ostream& os, const DefinitionList<T>& list, const char* missing) const;
    void writeDefinitionsHeader(std::ostream& os, const std::string& generationTime) const;
    // The counts of the user definitions; false when a list entry cannot be taken.
    bool writeDefinitionsStatistics(std::ostream& os) const;
    // A plain slew as one empty block element, a nadir slew with its direction.
    void writeSlew(std::ostream& os, const PointingBlock& entry, const std::string& indent) const;

    EnvironmentHandler* m_environmentHandler;
    ExtEventTimeline* m_extEventTimeline;
    bool m_caseSensitive = false;
    bool m_reservedNameCaseSensitive = false;
    DefinitionList<PositionDefinition> m_positionDefList{true};
    DefinitionList<DirectionDefinition> m_directionDefList{true};
    DefinitionList<SurfaceDefinition> m_surfaceDefList{true};
    DefinitionList<BlockDefinition> m_predefinedBlockList{true};
    DefinitionList<BlockDefinition> m_timelineBlockList{true};
    std::string m_definitionsFileName;
    OutputDefinitions::EOLType_e m_eolType = OutputDefinitions::EOL_PLATFORM;
    OutputDefinitions::OutputDefs_s m_outputDefs;
};

} // namespace orvo

#endif
