/*
 * Builds pointing blocks from block texts and asks the generator for the attitude of the current
 * one, from which the times of its first slew are read. The three setters share one parsing
 * routine and differ in the slot they fill; position and fitting are just stored until
 * calculateSlew passes them on. The current block must be set before that call, while a neighbour
 * that was not set is passed as null.
 */
#include "SlewEstimationEngine.h"

#include <iostream>
#include <new>

#include "AttitudeProfileList.h"
#include "BlockDefinition.h"
#include "GeneratorMessagePrinter.h"
#include "PointingBlock.h"
#include "VELD.h"

namespace {

// The engine prints the generator's messages from Warning up, the line number after a blank.
const int QUIET_STATUS = 2;
const char* const LINE_LABEL = " ";

} // namespace

SlewEstimationEngine::SlewEstimationEngine(orvo::VELD* generator, ReportHandler* log)
    : ReportHelper("SLE", log), m_generator(generator)
{
}

SlewEstimationEngine::~SlewEstimationEngine() = default;

int SlewEstimationEngine::setBlockBefore(const std::string& blockText, double start, double end)
try {
    return pointingBlockFromString(blockText, start, end, m_blockBefore);
} catch (const std::bad_alloc&) {
    return answerOutOfMemory(-1);
}

int SlewEstimationEngine::setCurrentBlock(const std::string& blockText, double start, double end)
try {
    return pointingBlockFromString(blockText, start, end, m_currentBlock);
} catch (const std::bad_alloc&) {
    return answerOutOfMemory(-1);
}

int SlewEstimationEngine::setBlockAfter(const std::string& blockText, double start, double end)
try {
    return pointingBlockFromString(blockText, start, end, m_blockAfter);
} catch (const std::bad_alloc&) {
    return answerOutOfMemory(-1);
}

int SlewEstimationEngine::pointingBlockFromString(const std::string& blockText, double start, double end,
                                                  Slot_s& slot)
{
    auto definition = std::make_unique<orvo::BlockDefinition>(m_generator->getNewBlockDefinition());
    m_generator->getBlockFromDefinition(blockText.c_str(), *definition, true);
    // A Warning is printed and the block is still built; from Error up the call leaves before the
    // slot is touched.
    if (reportError(0.0, &std::cout) >= orvo::MessageDefinitions::MS_ERROR) {
        return -1;
    }
    // Both new objects exist before the slot changes, so running out of memory here leaves the old
    // pair whole. The block is assigned first: the old block is then released while the definition
    // it refers to is still alive, and the old definition goes last.
    slot.block = std::make_unique<orvo::PointingBlock>(definition.get(), start, end, nullptr);
    slot.definition = std::move(definition);
    return 0;
}

int SlewEstimationEngine::setBlockPos(RelPosition_e position)
{
    m_position = position;
    return 0;
}

int SlewEstimationEngine::setSlewType(RelFitting_e fitting)
{
    m_fitting = fitting;
    return 0;
}

int SlewEstimationEngine::calculateSlew(AbsTime& slewStart, AbsTime& slewEnd, double& duration)
try {
    if (!m_currentBlock.block) {
        return -1;
    }
    orvo::AttitudeProfileList list;
    // The casts change the type alone, as both enums take their values from the generator's own.
    const bool generated = m_generator->generateAttitude(
        *m_currentBlock.block, static_cast<orvo::AttitudeDefinitions::RelPosition_e>(m_position),
        static_cast<orvo::AttitudeDefinitions::RelFitting_e>(m_fitting), m_blockBefore.block.get(),
        m_blockAfter.block.get(), false, orvo::AttitudeDefinitions::PO_NO_ATTITUDE, list);
    if (!generated) {
        reportError(0.0, &std::cout);
        return -1;
    }
    for (int index = 0; index < list.getNrOfProfiles(); ++index) {
        const orvo::AttitudeProfileList::AttitudeProfileData_s* entry = list.getProfileData(index);
        if (entry->profileType == orvo::AttitudeProfileList::SLEW) {
            // The outputs are written here and nowhere else, so a list without a slew leaves them
            // as they were. An entry from 100 to 160 gives a duration of 60.
            slewStart = AbsTime(entry->startTime);
            slewEnd = AbsTime(entry->endTime);
            duration = entry->endTime - entry->startTime;
            return 0;
        }
    }
    return -1;
} catch (const std::bad_alloc&) {
    return answerOutOfMemory(-1);
}

int SlewEstimationEngine::reportError(double referenceTime, std::ostream* out)
{
    return printGeneratorMessages(*m_generator, referenceTime, out, QUIET_STATUS, LINE_LABEL);
}
