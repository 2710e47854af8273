// The Heron parser's readers of a block's metadata and planning properties.
#include "FDXmlParserHeron.h"

#include <string>
#include <vector>

#include <rapidxml.hpp>

#include "BlockDefinition.h"
#include "DialectMetadataReader.h"

namespace orvo {

// Runs the steps shared by the dialects first, with parsePlanning as the callback for the planning
// element, and then the two equipment requests. A false from the common steps ends the reading at
// once; a failed equipment request only marks the reader, so the other one is still read and
// finish() gives the result.
bool FDXmlParserHeron::parseMetadata(const XmlNode* metadata, BlockDefinition& definition)
{
    const SubDef_s elementDefs[] = {{"vstpNumber", ST_OPTIONAL},    {"planning", ST_OPTIONAL},
                                    {"mntBlockNumber", ST_OPTIONAL}, {"positionError", ST_OPTIONAL},
                                    {"hgaRequest", ST_OPTIONAL},     {"comment", ST_MULTIPLE},
                                    {"wheelMomentumTarget", ST_OPTIONAL}, {"solarArrays", ST_OPTIONAL}};
    DialectMetadataReader reader(*this, blockState, metadata, definition);
    // The count must match the number of entries in elementDefs.
    reader.checkSchema(8, elementDefs);
    const bool readOn = reader.readCommonSteps([this](const XmlNode* planning, BlockDefinition& block) {
        return parsePlanning(planning, block);
    });
    if (!readOn) {
        return false;
    }
    const XmlNode* wheelMomentumTarget = reader.child("wheelMomentumTarget");
    if (wheelMomentumTarget != nullptr && !parseWheelMomentumTarget(wheelMomentumTarget, definition)) {
        reader.markFailed();
    }
    const XmlNode* solarArrays = reader.child("solarArrays");
    if (solarArrays != nullptr && !parseSolarArraysNode(solarArrays, definition)) {
        reader.markFailed();
    }
    return reader.finish();
}

// Two kinds of failure run through this method. A setter that returns false ends the reading at
// once, while findings collect in error so that later attributes are still examined. Flags stored
// before a failure stay in the block.
bool FDXmlParserHeron::parsePlanning(const XmlNode* planning, BlockDefinition& definition)
{
    const SubDef_s attributeDefs[] = {{"isMaintenance", ST_MANDATORY},   {"hasInternalSlews", ST_MANDATORY},
                                      {"allowAttitude", ST_MANDATORY},   {"allowHgaRequest", ST_MANDATORY},
                                      {"resetWheelMomentum", ST_OPTIONAL}};
    // Four slew durations and "source" make the five elements passed to checkNode below.
    std::vector<SubDef_s> elementDefs = slewDurationDefs();
    elementDefs.push_back({"source", ST_OPTIONAL});
    // The block writer writes planning elements of a "source" alone, also on timeline entries
    // that may carry no planning, so timelines skip the schema and a "source" turns the
    // schema and permission findings into messages only. Findings of the attributes still
    // fail the element.
    bool structureError =
        parseType != TIMELINE_BLOCKS && !checkNode(planning, 5, attributeDefs, 5, elementDefs.data(), DT_NONE);
    // A separate step rather than part of the condition above, so the permission is also checked
    // on timelines and after a schema failure.
    if (!isPlanningNodeAllowed(blockState.planningAllowed, parseType, planning)) {
        structureError = true;
    }
    const XmlNode* source = findElement(planning, "source");
    // Where planning is not allowed and there is no "source", error starts as true: the first four
    // attributes are examined but not stored. With a "source" it starts as false and they are
    // stored.
    bool error = structureError && source == nullptr;
    if (!setIsMaintenanceBlock(planning, definition, error) || !setHasInternalSlews(planning, definition, error) ||
        !setAllowAttitude(planning, definition, error) || !setAllowHgaRequest(planning, definition, error) ||
        !setResetWheelMomentum(planning, definition, error)) {
        return false;
    }
    if (source != nullptr && !parseBlockMetadata(source, definition, error)) {
        error = true;
    }
    if (error) {
        reportInfo("When parsing timeline block metadata source", 0.0);
        return false;
    }
    return true;
}

// Uses a local found because storeBlockFlag stores nothing once its error argument is true. After
// an unreadable isMaintenance, a valid resetWheelMomentum="true" therefore still reaches the
// block, although the element fails.
bool FDXmlParserHeron::setResetWheelMomentum(const XmlNode* planning, BlockDefinition& definition, bool& error)
{
    // Stored whatever was found before: the attribute's own findings only hold it back.
    bool found = false;
    const bool stored =
        storeBlockFlag(planning, "resetWheelMomentum", &BlockDefinition::setAllowResetWheelMomentum, definition, found);
    error = error || found;
    return stored;
}

// The three texts are stored together or not at all. An absent child keeps the default of its
// field, but a child that is present and empty is an error; the loop goes on after one so that
// each empty child is reported.
bool FDXmlParserHeron::parseBlockMetadata(const XmlNode* source, BlockDefinition& definition, bool& error)
{
    BlockDefinition::BlockDefMetadata_s metadata;
    const struct {
        const char* name;
        std::string* text;
    } fields[] = {{"inst_name", &metadata.instName},
                  {"obs_name", &metadata.obsName},
                  {"obsQuorEventState", &metadata.obsQuorEventState}};
    bool empty = false;
    for (const auto& field : fields) {
        const XmlNode* node = findElement(source, field.name);
        if (node == nullptr) {
            continue;
        }
        // The size is passed along because rapidxml does not promise a terminated value in its
        // non-destructive mode.
        field.text->assign(node->value(), node->value_size());
        if (field.text->empty()) {
            reportTraced(std::string("Node \"") + field.name + "\" has been defined but the value is empty",
                         traceLine(node, true));
            empty = true;
        }
    }
    if (empty) {
        error = true;
        return false;
    }
    definition.setMetaData(metadata);
    return true;
}

} // namespace orvo
