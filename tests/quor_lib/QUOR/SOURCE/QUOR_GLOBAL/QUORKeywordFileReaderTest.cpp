#include "QUORKeywordFileReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "QUORMemoryUtils.h"

namespace {

// A reader whose mode 1 knows "C" comment lines; it collects the logical lines it hands over.
QUORFileReaderState_t testState = {};
std::vector<std::string> handedOver;

void ReleaseBlock(void *block)
{
    CRFreeMemory(block);
}

void IgnoreMessage(int32_t, int32_t, const char *) {}

const QUORKeywordFileReader_t testReader = {CRAllocateMemory, CRReallocateMemory, CRMaxAllocateMemory, ReleaseBlock,
                                            IgnoreMessage,    1,                  &testState};

void CollectLine(void *, const char *text, int, int, const int *, const int *)
{
    handedOver.push_back(text);
}

std::vector<std::string> LogicalLines(const std::string &text, int mode)
{
    handedOver.clear();
    FILE *stream = tmpfile();
    fputs(text.c_str(), stream);
    rewind(stream);
    QUORFileReaderPushFile(&testReader, "test.res");
    QUORFileReaderReadLines(&testReader, stream, mode, CollectLine, nullptr);
    QUORFileReaderPopFile(&testReader);
    QUORFileReaderResetLoadedFiles(&testReader);
    fclose(stream);
    return handedOver;
}

using Lines = std::vector<std::string>;

TEST(QUORKeywordFileReaderTest, CCommentLinesOfTheResourceMode)
{
    const struct {
        const char *text;
        int mode;
        Lines lines;
    } cases[] = {
        {"C comment\nc comment\n", 1, {}},
        {"C# the letter alone before a comment\n", 1, {}},
        {"a\nc", 1, {"a"}},  // the letter alone at the end of the file, without a line end
        {"C\nc\r\n", 1, {"C", "c"}},  // the letter alone before its line end holds data
        {"Cx\nC\tx\n", 1, {"Cx", "C\tx"}},
        {"C comment\n", 0, {"C comment"}},
        {"C 5\" probe\nK: x # comment\n", 1, {"K: x"}},  // the quote of a comment line opens nothing
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LogicalLines(c.text, c.mode), c.lines);
    }
}

}  // namespace
