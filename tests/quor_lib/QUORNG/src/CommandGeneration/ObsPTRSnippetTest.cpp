/*
 * Checks that a snippet holds its start and end offsets twice, as text and as reference with
 * number, and that setting one form does not update the other.
 */
#include "ObsPTRSnippet.h"

#include <gtest/gtest.h>

using quorng::ObsPTRSnippet;

namespace {

TEST(ObsPTRSnippetTest, NewSnippetSpansTheObservationAndTextsAndValuesAreIndependent)
{
    ObsPTRSnippet snippet("S", ObsPTRSnippet::PTR_INCLUDE_FILE, "file.ptr");
    EXPECT_EQ(snippet.getType(), ObsPTRSnippet::PTR_INCLUDE_FILE);
    EXPECT_EQ(snippet.getPtrStartTimeDeltaStr(), "");
    EXPECT_EQ(snippet.getPtrEndTimeDeltaStr(), "");
    EXPECT_EQ(snippet.getPtrStartTimeDelta().reference, ObsPTRSnippet::START);
    EXPECT_EQ(snippet.getPtrStartTimeDelta().offset, 0.0);
    EXPECT_EQ(snippet.getPtrEndTimeDelta().reference, ObsPTRSnippet::END);
    EXPECT_EQ(snippet.getPtrEndTimeDelta().offset, 0.0);

    // The text now says CENTER while the value stays at START; the next pair shows the same in the
    // other direction.
    snippet.setPtrStartTimeDeltaStr("CENTER 10");
    EXPECT_EQ(snippet.getPtrStartTimeDelta().reference, ObsPTRSnippet::START);
    snippet.setPtrEndTimeDelta({ObsPTRSnippet::CENTER, -5.0});
    EXPECT_EQ(snippet.getPtrEndTimeDeltaStr(), "");
    EXPECT_EQ(snippet.getPtrEndTimeDelta().offset, -5.0);

    // Changes to the copy must not reach the original, whose value, start text and end reference
    // are checked afterwards.
    ObsPTRSnippet copy = snippet;
    copy.setValue("other.ptr");
    copy.setPtrStartTimeDeltaStr("END 0");
    copy.setPtrEndTimeDelta({ObsPTRSnippet::END, 1.0});
    EXPECT_EQ(snippet.getValue(), "file.ptr");
    EXPECT_EQ(snippet.getPtrStartTimeDeltaStr(), "CENTER 10");
    EXPECT_EQ(snippet.getPtrEndTimeDelta().reference, ObsPTRSnippet::CENTER);
}

}  // namespace
