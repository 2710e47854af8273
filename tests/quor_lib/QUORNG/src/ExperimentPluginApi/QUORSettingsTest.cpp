/*
 * Checks that the settings given to plug-ins report the input reader's base directory for
 * timelines.
 */
#include <string>

#include <gtest/gtest.h>

#include "IRFileReader.h"
#include "QUORSettings.h"

namespace {

TEST(QUORSettingsTest, TheTimelineBaseDirectoryIsTheInputReadersOne)
{
    // The directory the reader takes a timeline from.
    IRSetBaseDirectory("/data/timelines");
    const quorng::QUORSettings settings;
    const quorng::ISettings& view = settings;
    EXPECT_EQ(view.getTimelineBaseDir(), "/data/timelines");
    // The settings object already exists, so the changed answer shows that the directory is read
    // at each call; an empty one is reported as ".".
    IRSetBaseDirectory("");
    EXPECT_EQ(view.getTimelineBaseDir(), ".");
}

}  // namespace
