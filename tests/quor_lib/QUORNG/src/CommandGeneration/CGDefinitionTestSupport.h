// Shared set-up of the tests of definitions, activity instances and cross-check hooks: a fresh
// command-generation object (with the SOC experiment and its hooks) per test, and definitions built in
// memory and filed under it.
#ifndef CG_DEFINITION_TEST_SUPPORT_H
#define CG_DEFINITION_TEST_SUPPORT_H

#include <string>
#include <vector>

#include "ActivityDefinition.h"
#include "CGTestSupport.h"
#include "ExperimentDefinition.h"
#include "IRCrossCheckerExt.h"
#include "InputReaderExt.h"
#include "ObservationDefinition.h"

// Deletes the command-generation object with its definitions (which clears its hooks) and
// forgets the definitions being read: the state at load.
inline void CGResetDefinitions()
{
    delete quorng::InputReaderExt::Instance();
    quorng::IRCrossCheckerExt* checker = quorng::IRCrossCheckerExt::Instance();
    checker->setActivity(nullptr);
    checker->setObservation(nullptr);
    checker->setExperiment(nullptr);
}

class CGDefinitionTest : public CGTimelineTest {
protected:
    void SetUp() override
    {
        CGTimelineTest::SetUp();
        reader_ = quorng::InputReaderExt::Instance();
        reader_->InputReaderExtInitialise();  // no file: the SOC experiment and the hooks only
    }

    void TearDown() override
    {
        CGResetDefinitions();
        CGTimelineTest::TearDown();
    }

    // A new activity of experiment with parameters valued "default <name>", filed under it.
    quorng::ActivityDefinition* AddActivity(const std::string& experiment, const std::string& label,
                                            const std::vector<std::string>& parameters = {})
    {
        auto* definition = new quorng::ActivityDefinition(label);
        definition->setExperiment(experiment);
        CGSetParameters(*definition, parameters);
        EXPECT_TRUE(reader_->addActivityEntry(definition));
        return definition;
    }

    quorng::ObservationDefinition* AddObservation(const std::string& experiment, const std::string& label,
                                                  const std::vector<std::string>& parameters = {})
    {
        auto* definition = new quorng::ObservationDefinition(label);
        definition->setExperiment(experiment);
        CGSetParameters(*definition, parameters);
        EXPECT_TRUE(reader_->addObservationEntry(definition));
        return definition;
    }

    quorng::InputReaderExt* reader_ = nullptr;
};

#endif
