// Media queries: which windows a query list matches, and which lists depend on the window.
#include <gtest/gtest.h>

#include "platform/fixed/FixedPlatform.h"
#include "style/Lengths.h"
#include "style/MediaQueries.h"
#include "style/StyleList.h"
#include "style/StyleParser.h"

namespace quillon {
namespace {

// Each query list is parsed once and then asked about three windows 600 high, about whether it
// depends on the window, and about paper 800x600. For example, "not screen and (min-width: 600px)"
// negates the whole query: at 400 wide the width test fails, so the result is true; at 800 it is
// false; on paper "screen" fails, so it is true.
TEST(MediaQueries, ListsMatchTheWindowsTheyName) {
  TFixedPlatform P;
  // The platform is installed before any parsing and cleared at the end, so no later test finds
  // this local object still installed.
  SetCurrentPlatform(&P);
  struct Case {
    const char16_t* Text;
    bool At400x600, At800x600, At1200x600, OnWindow;
    // Passed as the fourth argument, true, to MediaMatches below.
    bool OnPaper800x600;  // read for printing
  };
  // Empty text and "all" match everywhere, but an unreadable list ("nonsense", "screen and",
  // "(min-width: wide)") matches nothing. "(min-height: 700px)" never matches at height 600 yet
  // still counts as window-dependent. A media type alone or "(color)" does not count. Both
  // prefers-color-scheme rows are false, so "not" does not turn that feature true.
  const Case Cases[] = {
      {u"", true, true, true, false, true},
      {u"all", true, true, true, false, true},
      {u"Screen", true, true, true, false, false},
      {u"print", false, false, false, false, true},
      {u"screen, print", true, true, true, false, true},
      {u"not print", true, true, true, false, false},
      {u"only screen", true, true, true, false, false},
      {u"(min-width: 600px)", false, true, true, true, true},
      {u"(max-width: 599.5px)", true, false, false, true, false},
      {u"screen and (min-width: 30em) and (max-width: 60em)", false, true, false, true, false},
      {u"(min-width: 50rem)", false, true, true, true, true},
      {u"(width: 800px)", false, true, false, true, true},
      {u"not screen and (min-width: 600px)", true, false, false, true, true},
      {u"print and (min-width: 600px)", false, false, false, true, true},
      {u"(orientation: portrait)", true, false, false, true, false},
      {u"(orientation: landscape)", false, true, true, true, true},
      {u"(min-height: 700px)", false, false, false, true, false},
      {u"(prefers-color-scheme: dark)", false, false, false, false, false},
      {u"not (prefers-color-scheme: dark)", false, false, false, false, false},
      {u"(min-width: 600px), print", false, true, true, true, true},
      {u"(min-width: wide)", false, false, false, false, false},
      {u"screen and", false, false, false, false, false},
      {u"nonsense", false, false, false, false, false},
      {u"(color)", true, true, true, false, true},
  };
  for (const Case& C : Cases) {
    // Each MediaMatches call below reuses the same parsed list, so evaluating it must not change
    // it.
    const TMediaQueryList L = ParseMediaQueryList(C.Text);
    // The streamed text names the failing row, because the table has no row numbers.
    EXPECT_EQ(MediaMatches(L, 400, 600), C.At400x600) << ToUtf8(C.Text);
    EXPECT_EQ(MediaMatches(L, 800, 600), C.At800x600) << ToUtf8(C.Text);
    EXPECT_EQ(MediaMatches(L, 1200, 600), C.At1200x600) << ToUtf8(C.Text);
    EXPECT_EQ(DependsOnWindow(L), C.OnWindow) << ToUtf8(C.Text);
    EXPECT_EQ(MediaMatches(L, 800, 600, true), C.OnPaper800x600) << ToUtf8(C.Text) << " on paper";
  }
  SetCurrentPlatform(nullptr);
}

// A style list that also lists the declarations it is given.
struct TRecordingStyles : TStyleList {
  // Filled in call order, so the test can compare which rules were given for each window.
  std::vector<std::string> Lines;
  void AddModifyProp(const ThtString& Selector, const ThtString& Prop, const ThtString& Value,
                     bool IsImportant) override {
    Lines.push_back(ToUtf8(Selector) + "|" + ToUtf8(Prop) + "|" + ToUtf8(Value));
    // Forwards to the base, so the list keeps each declaration and can still answer
    // MediaChangesAt.
    TStyleList::AddModifyProp(Selector, Prop, Value, IsImportant);
  }
};

// A sheet's @media rules apply for the window the document is read for, and the style list knows
// which other windows would answer its queries otherwise.
TEST(MediaQueries, SheetRulesFollowTheWindowTheyAreReadFor) {
  TFixedPlatform P;
  SetCurrentPlatform(&P);
  const ThtString Css =
      u"p { color: red } @media (min-width: 600px) { p { color: blue } } @media print { p { color: green } }"
      u" @media (max-width: 300px) { h1 { color: red } }";
  // At 400 only the first rule applies. At 800 the min-width rule adds blue. The print rule never
  // applies, and neither does the max-width 300 rule, since both widths are above 300.
  for (const int Width : {400, 800}) {
    // The scope sets the window for the parse: 12 is passed first, then the width and a height of
    // 600.
    const TRelativeBasesScope Window(TRelativeBases{12, Width, 600});
    TRecordingStyles Styles;
    TBuffer Doc(ThtStringView(Css), u"site.css", CP_UTF16LE);
    // Receives the character where DoStyle stopped; this test does not read it.
    ThtChar C = 0;
    DoStyle(Styles, C, Doc, u"", true, false);
    const std::vector<std::string> Expected = Width >= 600 ? std::vector<std::string>{"p|color|red", "p|color|blue"}
                                                           : std::vector<std::string>{"p|color|red"};
    EXPECT_EQ(Styles.Lines, Expected) << Width;
    // No query in the sheet tests height, so keeping the width and changing only the height to 300
    // changes no answer.
    EXPECT_FALSE(Styles.MediaChangesAt(Width, 300));
    // Moving to 500 wide changes the answer of "(min-width: 600px)" only if the current width is
    // 600 or more.
    EXPECT_EQ(Styles.MediaChangesAt(500, 600), Width >= 600) << Width;
    // At 200 the "(max-width: 300px)" query becomes true, while it is false at both 400 and 800.
    EXPECT_TRUE(Styles.MediaChangesAt(200, 600)) << "the h1 rule's query answers otherwise";
  }
  SetCurrentPlatform(nullptr);
}

}  // namespace
}  // namespace quillon
