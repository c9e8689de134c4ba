// One line-break style out of any mix of CR LF, lone LF and lone CR, in both text widths.
#include "platform/qt/edit/linebreaks.h"

#include <gtest/gtest.h>

namespace vlm {
namespace {

// One row: the text as it comes in, the style wanted and the text expected; the same row checks
// both the 8-bit and the 16-bit version.
struct BreakCase {
  const char *name;
  std::string in;
  LineBreakStyle style;
  std::string out;
};

// A lone CR followed by LF is one CR LF, but LF then CR is two breaks. "a\r\r\nb" is a lone CR and
// then a CR LF, so it gives two LFs.
const BreakCase kCases[] = {
  {"MixedToCrLf", "a\r\nb\nc\rd", LineBreakStyle::CrLf, "a\r\nb\r\nc\r\nd"},
  {"MixedToLf", "a\r\nb\nc\rd\r\n", LineBreakStyle::Lf, "a\nb\nc\nd\n"},
  {"MixedToCr", "a\r\nb\nc\rd", LineBreakStyle::Cr, "a\rb\rc\rd"},
  {"LfThenCrIsTwoBreaks", "a\n\rb", LineBreakStyle::CrLf, "a\r\n\r\nb"},
  {"CrCrLfIsTwoBreaks", "a\r\r\nb", LineBreakStyle::Lf, "a\n\nb"},
  {"BreaksAtBothEnds", "\nx\r", LineBreakStyle::CrLf, "\r\nx\r\n"},
  {"CrLfAloneStays", "a\r\nb\r\n", LineBreakStyle::CrLf, "a\r\nb\r\n"},
  {"NoBreaks", "abc", LineBreakStyle::Lf, "abc"},
  {"Empty", "", LineBreakStyle::CrLf, ""},
};

class LineBreaks : public testing::TestWithParam<BreakCase> {};

TEST_P(LineBreaks, EveryBreakTakesTheOneStyle)
{
  const BreakCase &c = GetParam();
  // The call changes its argument in place, so it gets a copy and c.in stays whole for the wide
  // run.
  std::string narrow = c.in;
  normaliseLineBreaks(narrow, c.style);
  EXPECT_EQ(narrow, c.out);
  // Each byte becomes one UTF-16 unit, which holds only because every row is ASCII.
  std::u16string wide(c.in.begin(), c.in.end());
  normaliseLineBreaks(wide, c.style);
  EXPECT_EQ(wide, std::u16string(c.out.begin(), c.out.end()));
}

// Each row's name becomes the test's name, so names must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, LineBreaks, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<BreakCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace vlm
