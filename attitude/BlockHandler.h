#ifndef ORVO_BLOCK_HANDLER_H
#define ORVO_BLOCK_HANDLER_H

#include <cstdint>
#include <memory>
#include <string>

#include "ConfigHandlerIF.h"
#include "DefinitionList.h"
#include "MessageHandlerIF.h"
#include "OutputDefinitions.h"

namespace orvo {

class BlockDefinition;
class DirectionDefinition;
class EnvironmentHandler;
class ExtEventTimeline;
class ModuleRegistryIF;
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

private:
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
