/*
 * Each case turns a layout, width, precision and value into an output rule, lets formatStream set
 * up a stream from it and compares the printed text. The stream's state shows only through that
 * text.
 */
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "OutputFormatStream.h"

namespace {

struct FormatCase {
    CRFormatType_t formatType;
    int width;
    int precision;
    double value;
    const char* text;
};

CROutputFormat_t formatOf(const FormatCase& format)
{
    CROutputFormat_t rule = {2, CR_SCOPE_ALL, "", "", "Mbytes", 1.0, CR_FORMAT_FP, 0, 0};
    rule.formatType = format.formatType;
    rule.fieldWidth = format.width;
    rule.accuracy = format.precision;
    return rule;
}

TEST(OutputFormatStreamTest, LayoutWidthFillAndPrecisionFollowTheRule)
{
    const std::vector<FormatCase> cases = {
        {CR_FORMAT_FP, 8, 2, 3.14159, "00003.14"},
        {CR_FORMAT_EXP, 10, 2, 1234.5, "001.23e+03"},
        {CR_FORMAT_EXP_CAP, 10, 2, 1234.5, "001.23E+03"},
        {CR_FORMAT_AUTO, 6, 3, 0.5, "0000.5"},
        {CR_FORMAT_AUTO_CAP, 10, 2, 1.5e-7, "0001.5E-07"},
        {CR_FORMAT_FP, 0, 1, 2.0, "2.0"},
    };
    for (const FormatCase& format : cases) {
        SCOPED_TRACE(format.text);
        const CROutputFormat_t rule = formatOf(format);
        std::stringstream stream;
        // These flags must not survive the rule: if they did, the first case would print 3.14E+00
        // instead of 00003.14.
        stream << std::scientific << std::uppercase;
        quorng::formatStream(stream, &rule);
        stream << format.value;
        EXPECT_EQ(stream.str(), format.text);
    }
}

TEST(OutputFormatStreamTest, WidthHoldsForTheNextNumberOnly)
{
    const CROutputFormat_t rule = formatOf({CR_FORMAT_FP, 8, 2, 0.0, ""});
    std::stringstream stream;
    quorng::formatStream(stream, &rule);
    // A stream drops its width after the first number, while fixed layout and precision stay, so
    // the second number prints as 3.14 without zeros in front.
    stream << 3.14159 << "," << 3.14159;
    EXPECT_EQ(stream.str(), "00003.14,3.14");
}

TEST(OutputFormatStreamTest, NoRuleLeavesTheStreamAlone)
{
    std::stringstream untouched;
    quorng::formatStream(untouched, nullptr);
    untouched << 3.25;
    EXPECT_EQ(untouched.str(), "3.25");
}

}  // namespace
