/*
 * Fills, searches and empties the definition lists of one attitude generator. Definitions move in
 * through addItem, and the lookups hand out plain pointers that callers must not keep beyond the
 * cleanup of the list concerned. Predefined blocks can hold links to timeline blocks, so cleanup
 * cuts these links before it deletes anything.
 */
#include "BlockHandler.h"

#include "BlockDefinition.h"
#include "DirectionDefinition.h"
#include "EnvironmentHandler.h"
#include "ModuleRegistryIF.h"
#include "PositionDefinition.h"
#include "SurfaceDefinition.h"

namespace orvo {

// The registry must not be null, since it is used without a test. Both module pointers are fetched
// once, here, so a module registered later is not picked up.
BlockHandler::BlockHandler(const ModuleRegistryIF* registry)
    : MessageHandlerIF(registry), ConfigHandlerIF(registry), m_environmentHandler(registry->getEnvironmentHandler()),
      m_extEventTimeline(registry->getExtEventTimeline())
{
    setMessagePrefix("BlockHandler");
    // The environment handler is shared through the registry, so this setting also changes name
    // matching for its other users.
    if (m_environmentHandler != nullptr) {
        m_environmentHandler->setCaseSensitive(m_caseSensitive);
    }
    m_positionDefList.setCaseSensitive(m_caseSensitive);
    m_directionDefList.setCaseSensitive(m_caseSensitive);
    m_surfaceDefList.setCaseSensitive(m_caseSensitive);
    m_predefinedBlockList.setCaseSensitive(m_caseSensitive);
    m_timelineBlockList.setCaseSensitive(m_caseSensitive);
    cleanup(false);
}

// The explicit cleanup matters: members are destroyed in reverse order, which would delete the
// timeline blocks while predefined blocks were still linked to them.
BlockHandler::~BlockHandler() { cleanup(false); }

void BlockHandler::cleanup(bool timelineOnly)
{
    // Needed in both modes: with timelineOnly the predefined blocks survive and would otherwise
    // keep pointers to deleted timeline blocks.
    unlinkCapturedBlocks();
    if (!timelineOnly) {
        m_positionDefList.clearList();
        m_directionDefList.clearList();
        m_surfaceDefList.clearList();
        m_predefinedBlockList.clearList();
    }
    m_timelineBlockList.clearList();
    if (!timelineOnly) {
        resetDefinitionsFileName();
        resetEOLType();
    }
}

// Resets every predefined block without looking at its kind, so the order of the visit does not
// matter.
void BlockHandler::unlinkCapturedBlocks()
{
    for (int32_t index = 0; index < m_predefinedBlockList.getNrOfDefinitions(); index++) {
        BlockDefinition* block = m_predefinedBlockList.getDefinition(index, true);
        if (block != nullptr) {
            block->resetCaptureBlockDef();
        }
    }
}

void BlockHandler::addItem(std::unique_ptr<PositionDefinition> definition)
{
    m_positionDefList.appendDefinition(std::move(definition));
}

void BlockHandler::addItem(std::unique_ptr<DirectionDefinition> definition)
{
    m_directionDefList.appendDefinition(std::move(definition));
}

void BlockHandler::addItem(std::unique_ptr<SurfaceDefinition> definition)
{
    m_surfaceDefList.appendDefinition(std::move(definition));
}

void BlockHandler::addItem(std::unique_ptr<BlockDefinition> definition)
{
    std::string name;
    // Only the success of getCurrentName counts; the name itself is dropped. The null test must
    // come first, and a null definition is passed on to the timeline list. The choice is made
    // once, so a block named later does not change lists.
    if (definition != nullptr && definition->getCurrentName(name)) {
        m_predefinedBlockList.appendDefinition(std::move(definition));
    } else {
        m_timelineBlockList.appendDefinition(std::move(definition));
    }
}

// The pointer stays usable across cleanup(true), which leaves the named lists alone, but not
// across cleanup(false).
PositionDefinition* BlockHandler::getPositionDefinition(const std::string& name) const
{
    return m_positionDefList.findDefinition(name);
}

DirectionDefinition* BlockHandler::getDirectionDefinition(const std::string& name) const
{
    return m_directionDefList.findDefinition(name);
}

SurfaceDefinition* BlockHandler::getSurfaceDefinition(const std::string& name) const
{
    return m_surfaceDefList.findDefinition(name);
}

BlockDefinition* BlockHandler::getBlockDefinition(const std::string& name) const
{
    return m_predefinedBlockList.findDefinition(name);
}

// Either form of cleanup ends the life of the returned block, as both clear the timeline list.
BlockDefinition* BlockHandler::getBlockDefByIndex(int32_t index) const
{
    return m_timelineBlockList.getDefinition(index, false);
}

int32_t BlockHandler::getNrOfBlockDefinitions() const { return m_timelineBlockList.getNrOfDefinitions(); }

const DefinitionList<PositionDefinition>& BlockHandler::getPositionDefList() const { return m_positionDefList; }

const DefinitionList<DirectionDefinition>& BlockHandler::getDirectionDefList() const { return m_directionDefList; }

const DefinitionList<SurfaceDefinition>& BlockHandler::getSurfaceDefList() const { return m_surfaceDefList; }

const DefinitionList<BlockDefinition>& BlockHandler::getPredefinedBlockList() const { return m_predefinedBlockList; }

const DefinitionList<BlockDefinition>& BlockHandler::getTimelineBlockList() const { return m_timelineBlockList; }

void BlockHandler::setDefinitionsFileName(const std::string& name) { m_definitionsFileName = name; }

void BlockHandler::resetDefinitionsFileName() { m_definitionsFileName.clear(); }

const std::string& BlockHandler::getDefinitionsFileName() const { return m_definitionsFileName; }

void BlockHandler::setEOLType(OutputDefinitions::EOLType_e type) { m_eolType = type; }

// Restores the same value that the member starts with.
void BlockHandler::resetEOLType() { m_eolType = OutputDefinitions::EOL_PLATFORM; }

OutputDefinitions::EOLType_e BlockHandler::getEOLType() const { return m_eolType; }

const OutputDefinitions::OutputDefs_s& BlockHandler::getOutputDefs() const { return m_outputDefs; }

} // namespace orvo
