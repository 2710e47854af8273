/*
 * Turns the keyword lines of an activity definition file into activities. The constructor binds
 * each keyword to a handler, process() reads the lines, and the handlers fill the one activity
 * held in pending. An ActivityName: line opens it and has to come first, since the handlers that
 * fill it report an error while none is open. The next such line or the end of the reading
 * completes it, which either passes its ownership to the input reader object or drops it.
 */
#include "ActivityDefinitionFile.h"

#include "IRCrossCheckerExt.h"
#include "IRErrorHandler.h"
#include "InputReaderExt.h"
#include "QUOROwned.h"
#include "QUORGlobal.h"

namespace quorng {

ActivityDefinitionFile::ActivityDefinitionFile(const std::string& fileName, const std::string& directory)
    : GenericDefFile(fileName, directory)
{
    typedef ActivityDefinitionFile Self;
    addKeyword<Self, &Self::processActivityNameKeyword>("ActivityName:", this);
    addKeyword<Self, &Self::processExperimentKeyword>("Experiment:", this);
    addKeyword<Self, &Self::processTimelineStartKeyword>("TimelineStart:", this);
    addKeyword<GenericDefFile, &GenericDefFile::processTimelineEndKeyword>("TimelineEnd:", this);
    addKeyword<Self, &Self::processParametersKeyword>("Parameters:", this);
    addKeyword<Self, &Self::processPluginTimelineKeyword>("PluginEntry:", this);
}

// process completes every activity; one left pending (a reading cut short) is still owned.
ActivityDefinitionFile::~ActivityDefinitionFile() = default;

bool ActivityDefinitionFile::process()
{
    const bool read = readLines();
    // An activity is otherwise completed only by the next ActivityName: line, so the last one read
    // is still pending here: in a file with A and B, B's line completes A and this call completes
    // B.
    if (pending) {
        completeActivity("No experiment defined for Activity: ", "\n");
    }
    popTrace();
    return read;
}

void ActivityDefinitionFile::completeActivity(const std::string& before, const std::string& after)
{
    // Moving the activity out empties pending at once, and the local owner deletes it on every
    // path that does not reach release().
    std::unique_ptr<ActivityDefinition> activity = std::move(pending);
    if (activity->getExperiment().empty()) {
        std::ostringstream text;
        text << before << activity->getLabel() << after;
        reportError(text);
        return;
    }
    if (InputReaderExt::Instance()->addActivityEntry(activity.get())) {
        activity.release();
    }
}

void ActivityDefinitionFile::processActivityNameKeyword()
{
    const std::string name = readKeywordItems();
    // The previous activity is completed first, since reset() would delete it.
    if (pending) {
        completeActivity("Cannot complete activity:", "No experiment defined for activity");
    }
    pending.reset(new ActivityDefinition(name));
}

void ActivityDefinitionFile::processExperimentKeyword()
{
    const std::string experiment = readKeywordItems();
    std::ostringstream message;
    if (!pending) {
        message << "No activity defined for keyword Experiment:";
    } else if (experiment.empty()) {
        message << "No text found after Experiment keyword";
    } else {
        pending->setExperiment(experiment);
        return;
    }
    reportError(message);
}

// The refusal of a second timeline carries no file and line.
void ActivityDefinitionFile::processTimelineStartKeyword()
{
    if (!pending) {
        std::ostringstream message;
        message << "No activity defined for TimelineStart:";
        reportError(message);
        return;
    }
    if (pending->getNrOfTimelineEntries() >= 1) {
        IRReportError(QUOR_ERROR, QUOR_TRACE_NONE, ("Activity " + pending->getLabel() + " already has a timeline").c_str());
        return;
    }
    // The entries' parameter values may name this activity's parameters; as for an observation's
    // timeline, the comparison ends also when the reading is aborted.
    IRCrossCheckerExt* checker = IRCrossCheckerExt::Instance();
    // Both settings must be in place before the base class reads the entries. The guard owns
    // nothing: its deleter leaves the checker alive and only undoes the two settings when the
    // scope ends.
    IRCompareWithActivity = 1;
    checker->setActivity(pending.get());
    const QUOROwned<IRCrossCheckerExt> compared(checker, [](IRCrossCheckerExt* done) {
        IRCompareWithActivity = 0;
        done->setActivity(nullptr);
    });
    GenericDefFile::processTimelineStartKeyword();
}

void ActivityDefinitionFile::saveTimelineEntries()
{
    pending->setTimelineEntries(IRNrOfTimelineEntries, IRTimelineEntry);
    GenericDefFile::saveTimelineEntries();
}

void ActivityDefinitionFile::processParametersKeyword()
{
    std::ostringstream message;
    if (!pending) {
        message << "No activity defined for Parameters:";
    } else if (pending->getNrOfParameters() > 0) {
        message << "Activity " << pending->getLabel() << " already has parameters";
    } else {
        GenericDefFile::processParametersKeyword();
        givePendingCallsTo(*pending);
        return;
    }
    reportError(message);
}

void ActivityDefinitionFile::processPluginTimelineKeyword()
{
    const std::string name = readKeywordItems();
    if (!pending) {
        std::ostringstream message;
        message << "No activity defined for keyword PluginTimeline:";
        reportError(message);
        return;
    }
    // The claim uses the experiment label known at this point, so the Experiment: line has to
    // stand before PluginEntry:. The name is kept only when the claim succeeds.
    if (claimExperimentFunction(pending->getExperiment(), name, false)) {
        pending->setTimelinePlugin(name);
    }
}

}  // namespace quorng
