// The block handler's text dumps of its five lists.
#include "BlockHandler.h"

#include "BlockDefinition.h"
#include "DirectionDefinition.h"
#include "DumpUtils.h"
#include "PositionDefinition.h"
#include "SurfaceDefinition.h"

namespace orvo {

// The noun begins with a space and the heading ends with one, because the pieces are joined
// without separators: a count of 2 with " position definition" gives "Found 2 position
// definitions", and a count of 1 drops the plural "s".
template <class T>
void BlockHandler::dumpList(std::ostream& os, const DefinitionList<T>& list, const char* none, const char* noun,
                            const char* heading, const char* missing) const
{
    const int32_t count = list.getNrOfDefinitions();
    // An empty list yields the none text alone, without a "Found" line.
    if (count < 1) {
        DumpUtils::writeLine(os, "", none);
        return;
    }
    os << "Found " << count << noun << (count != 1 ? "s" : "") << '\n' << std::flush;
    for (int32_t index = 0; index < count; index++) {
        // The heading counts from one and the bracket from zero, so the first entry reads
        // "Position definition: 1 (index = 0)".
        os << heading << index + 1 << " (index = " << index << ")" << '\n' << std::flush;
        const T* definition = list.getDefinition(index, true);
        // A failed lookup puts the missing text under its heading and the loop goes on, so one
        // unavailable entry does not hide the later ones.
        if (definition == nullptr) {
            DumpUtils::writeLine(os, "", missing);
        } else {
            definition->dumpData(os, DumpUtils::NESTING);
        }
    }
}

void BlockHandler::dumpPositionDefList(std::ostream& os) const
{
    dumpList(os, m_positionDefList, "No position definitions found", " position definition", "Position definition: ",
             "Error getting position definition");
}

void BlockHandler::dumpDirectionDefList(std::ostream& os) const
{
    dumpList(os, m_directionDefList, "No direction definitions found", " direction definition",
             "Direction definition: ", "Error getting direction definition");
}

void BlockHandler::dumpSurfaceDefList(std::ostream& os) const
{
    dumpList(os, m_surfaceDefList, "No surface definitions found", " surface definition", "Surface definition: ",
             "Error getting surface definition");
}

void BlockHandler::dumpPredefinedBlockList(std::ostream& os) const
{
    dumpList(os, m_predefinedBlockList, "No predefined blocks found", " predefined block", "Predefined block: ",
             "Error getting predefined block");
}

void BlockHandler::dumpTimelineBlockList(std::ostream& os) const
{
    dumpList(os, m_timelineBlockList, "No timeline blocks found", " timeline block", "Timeline block: ",
             "Error getting timeline block");
}

} // namespace orvo
