/*
 * Checks how LibraryLoader opens plug-in libraries by name, keeps their handles, finds factory
 * functions in them and prints version numbers. Failures are observed through the messages that
 * the IRTest fixture collects. Two tests need a real plug-in library and skip themselves when its
 * directory is not on the search path. Those two go from name to handle, from handle to factory
 * symbol, and from factory to a plug-in object that the test owns.
 */
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../../../QUOR/SOURCE/INPUT_READER/IRTestSupport.h"
#include "IPluginApi.h"
#include "LibraryLoader.h"

using quorng::LibraryLoader;

namespace {

// The plug-in library that CMake builds for these tests, on the search path that CTest sets.
const char* const TEST_PLUGIN = "quortestplugin";

bool TestPluginOnSearchPath()
{
    // getenv gives null for an unset variable, which must be ruled out before strstr reads it.
    const char* path = getenv("LD_LIBRARY_PATH");
    return path != nullptr && strstr(path, QUOR_TEST_PLUGIN_DIR) != nullptr;
}

using LibraryLoaderTest = IRTest;

TEST_F(LibraryLoaderTest, VersionsArePrintedByteByByte)
{
    // Each byte is printed in decimal, the highest first: 01, 00, 00 and 10 hex become 1, 0, 0 and
    // r16.
    EXPECT_EQ(LibraryLoader::versionText(0x01000010), "v1.0.0r16");
    EXPECT_EQ(LibraryLoader::versionText(0x01000011), "v1.0.0r17");
    EXPECT_EQ(LibraryLoader::versionText(0x0100000C), "v1.0.0r12");
    EXPECT_EQ(LibraryLoader::versionText(0xFF020304), "v255.2.3r4");
}

TEST_F(LibraryLoaderTest, ALibraryThatCannotBeOpenedIsReportedAtEveryRequest)
{
    LibraryLoader loader;
    EXPECT_EQ(loader.getLibraryHandle("quor_no_such_plugin"), nullptr);
    // A failed open is not remembered, so the second request tries again and reports again, giving
    // two messages.
    EXPECT_EQ(loader.getLibraryHandle("quor_no_such_plugin"), nullptr);
    const std::vector<IRMessage> messages = TakeMessages();
    ASSERT_EQ(messages.size(), 2u);
    for (const IRMessage& message : messages) {
        EXPECT_EQ(message.severity, QUOR_ERROR);
        // rfind with position 0 only tests the start of the text, because the reason after it
        // comes from the system and can differ.
        EXPECT_EQ(message.text.rfind("Cannot open library libquor_no_such_plugin.so because: ", 0), 0u)
            << message.text;
    }
    // Unloading a name that was never opened has to be harmless.
    loader.unloadLibrary("quor_no_such_plugin");
}

TEST_F(LibraryLoaderTest, ANameIsOpenedOnceAndForgottenWhenUnloaded)
{
    if (!TestPluginOnSearchPath()) {
        GTEST_SKIP() << "the test plug-in library is on the search path only when run through CTest";
    }
    LibraryLoader loader;
    void* handle = loader.getLibraryHandle(TEST_PLUGIN);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(loader.getLibraryHandle(TEST_PLUGIN), handle);

    using Factory = quorng::IPlugin* (*)();
    Factory create = reinterpret_cast<Factory>(dlsym(handle, "create"));
    ASSERT_NE(create, nullptr);
    std::unique_ptr<quorng::IPlugin> plugin(create());
    EXPECT_EQ(LibraryLoader::versionText(plugin->getApiVersion()), "v1.0.0r16");
    // The plug-in must be destroyed while its library is still loaded, since its code may be
    // unmapped by the unload that follows.
    plugin.reset();

    loader.unloadLibrary(TEST_PLUGIN);
    EXPECT_NE(loader.getLibraryHandle(TEST_PLUGIN), nullptr);
    EXPECT_EQ(TakeMessages(), std::vector<IRMessage>{});
}

TEST_F(LibraryLoaderTest, AFactoryIsFoundByItsSymbolAndAMissingOneIsNull)
{
    if (!TestPluginOnSearchPath()) {
        GTEST_SKIP() << "the test plug-in library is on the search path only when run through CTest";
    }
    // Declared before the plug-in, the loader is destroyed after it, so the library outlives the
    // object.
    LibraryLoader loader;
    void* handle = loader.getLibraryHandle(TEST_PLUGIN);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(LibraryLoader::findFactory<quorng::IPlugin>(handle, "createCGPlugin"), nullptr);
    quorng::PluginFactory<quorng::IPlugin> create = LibraryLoader::findFactory<quorng::IPlugin>(handle, "create");
    ASSERT_NE(create, nullptr);
    std::unique_ptr<quorng::IPlugin> plugin(create());
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->getApiVersion(), 0x01000010u);
}

}  // namespace
