/*
 * Checks a registry that hands out pointers to the program's modules. Getters answer null until
 * the matching registerUnit overload, chosen by the pointer's type, has stored something, and a
 * later registration for the same type overwrites the earlier one. The tests compare addresses
 * only, so bytes of a local array stand for the modules and nothing is ever dereferenced.
 */
#include <gtest/gtest.h>

#include "ModuleRegistry.h"

using orvo::ModuleRegistry;

namespace {

// Modules that are not built here are only stored, never used, so any address serves.
template <typename Module>
Module* fakeModule(char& storage)
{
    // The same byte and type give the same address each time, so a test can call this again to get
    // the expected pointer instead of keeping it.
    return reinterpret_cast<Module*>(&storage);
}

TEST(ModuleRegistryTest, FreshRegistryAnswersNullEverywhere)
{
    const ModuleRegistry registry;
    EXPECT_EQ(registry.getSPICEWrapperIF(), nullptr);
    EXPECT_EQ(registry.getEnvironmentIF(), nullptr);
    EXPECT_EQ(registry.getMessageHandler(), nullptr);
    EXPECT_EQ(registry.getConfigHandler(), nullptr);
    EXPECT_EQ(registry.getEnvironmentHandler(), nullptr);
    EXPECT_EQ(registry.getBlockHandler(), nullptr);
    EXPECT_EQ(registry.getSlewEstimator(), nullptr);
    EXPECT_EQ(registry.getAttitudeHandler(), nullptr);
    EXPECT_EQ(registry.getTimelineHandler(), nullptr);
    EXPECT_EQ(registry.getExtEventTimeline(), nullptr);
}

TEST(ModuleRegistryTest, EachRegistrationFillsItsOwnGetterAndTheEnvironmentStaysNull)
{
    // Nine separate bytes give nine different addresses, so a module stored in the wrong slot
    // cannot pass for the right one.
    char storage[9] = {};
    ModuleRegistry registry;
    registry.registerUnit(fakeModule<orvo::SPICEWrapperIF>(storage[0]));
    registry.registerUnit(fakeModule<orvo::MessageHandler>(storage[1]));
    registry.registerUnit(fakeModule<orvo::ConfigHandler>(storage[2]));
    registry.registerUnit(fakeModule<orvo::EnvironmentHandler>(storage[3]));
    registry.registerUnit(fakeModule<orvo::BlockHandler>(storage[4]));
    registry.registerUnit(fakeModule<orvo::SlewEstimator>(storage[5]));
    registry.registerUnit(fakeModule<orvo::AttitudeHandler>(storage[6]));
    registry.registerUnit(fakeModule<orvo::TimelineHandler>(storage[7]));
    registry.registerUnit(fakeModule<orvo::ExtEventTimeline>(storage[8]));

    // Reading through the interface checks the getters as users of ModuleRegistryIF reach them.
    const orvo::ModuleRegistryIF& view = registry;
    EXPECT_EQ(view.getSPICEWrapperIF(), fakeModule<orvo::SPICEWrapperIF>(storage[0]));
    EXPECT_EQ(view.getMessageHandler(), fakeModule<orvo::MessageHandler>(storage[1]));
    EXPECT_EQ(view.getConfigHandler(), fakeModule<orvo::ConfigHandler>(storage[2]));
    EXPECT_EQ(view.getEnvironmentHandler(), fakeModule<orvo::EnvironmentHandler>(storage[3]));
    EXPECT_EQ(view.getBlockHandler(), fakeModule<orvo::BlockHandler>(storage[4]));
    EXPECT_EQ(view.getSlewEstimator(), fakeModule<orvo::SlewEstimator>(storage[5]));
    EXPECT_EQ(view.getAttitudeHandler(), fakeModule<orvo::AttitudeHandler>(storage[6]));
    EXPECT_EQ(view.getTimelineHandler(), fakeModule<orvo::TimelineHandler>(storage[7]));
    EXPECT_EQ(view.getExtEventTimeline(), fakeModule<orvo::ExtEventTimeline>(storage[8]));
    // No call above passes an environment interface; registering the EnvironmentHandler must not
    // fill this slot.
    EXPECT_EQ(view.getEnvironmentIF(), nullptr);
}

TEST(ModuleRegistryTest, RegisteringAgainReplacesTheModule)
{
    char storage[2] = {};
    ModuleRegistry registry;
    registry.registerUnit(fakeModule<orvo::MessageHandler>(storage[0]));
    registry.registerUnit(fakeModule<orvo::MessageHandler>(storage[1]));
    EXPECT_EQ(registry.getMessageHandler(), fakeModule<orvo::MessageHandler>(storage[1]));

    // The cast selects the overload, since a bare nullptr would fit several pointer types.
    // Registering null empties the slot again.
    registry.registerUnit(static_cast<orvo::MessageHandler*>(nullptr));
    EXPECT_EQ(registry.getMessageHandler(), nullptr);
}

} // namespace
