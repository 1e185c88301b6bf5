// Pages as authors write them, read by the builder: several classes on one element, at-rules
// among the rules, colour keywords. The results are taken from the document's text runs.
#include <gtest/gtest.h>

#include <string>

#include "layout/Block.h"
#include "layout/Document.h"
#include "layout/Section.h"
#include "reader/HtmlBuilder.h"

using namespace quillon;

namespace {

// Each Page owns the buffer, the document and the builder, and reads the whole page as it is
// built. Members are set up in the order they are declared, so Buf exists before Builder is handed
// its address; moving Builder above Buf would give it a buffer not yet built.
struct Page {
  TBuffer Buf;
  ThtDocument Doc;
  THtmlBuilder Builder;
  // The code page says how the raw bytes are first decoded; by default it is 65001 (UTF-8). The
  // character-set test passes other pages to show where a declared charset takes over.
  explicit Page(const std::string& Html, int CodePage = 65001)
      : Buf(std::vector<uint8_t>(Html.begin(), Html.end()), CodePage, u"test.htm"), Builder(&Buf) {
    // Fonts and colours are set on the document before parsing, since the runs the builder makes
    // take their defaults from here.
    Doc.SetFonts(u"Times New Roman", u"Courier New", 12, clBlack, 0xFF0000, 0x800080, 0xFF0000, clWhite, false, true,
                 1252, 0, 8, 8);
    // ParseHtml runs inside the constructor, so Doc already holds the finished blocks and sections
    // when a test reads it.
    Builder.ParseHtml(Doc);
  }
};

// The run of text that holds Word, searched through every block of the cell.
const TFontObj* RunOf(const TCellBasic& Cell, const std::u16string& Word) {
  // The search goes depth first in document order: a nested block is searched as soon as it is
  // met, before any later sibling. The first section whose text holds Word wins, and nullptr means
  // no section in the cell or its nested blocks has it.
  for (int I = 0; I < Cell.Count(); ++I) {
    if (auto* S = dynamic_cast<const TSection*>(&Cell[I])) {
      // find gives the first place Word occurs. That index into BuffS is used as the character
      // position for the font lookup, so the run returned is the one covering the word's first
      // character.
      const size_t At = S->BuffS.find(Word);
      if (At != std::u16string::npos) {
        int Count;
        return S->Fonts.GetFontObjAt(int(At), Count);
      }
    } else if (auto* B = dynamic_cast<const TBlock*>(&Cell[I])) {
      if (const TFontObj* F = RunOf(*B->MyCell, Word)) return F;
    }
  }
  return nullptr;
}

// All the text of a cell, sections one after the other.
std::u16string TextOf(const TCellBasic& Cell) {
  // Texts are joined with nothing between them, so each section's own text must carry any spaces
  // between words.
  std::u16string R;
  for (int I = 0; I < Cell.Count(); ++I) {
    std::u16string Part;
    if (auto* S = dynamic_cast<const TSection*>(&Cell[I]))
      Part = S->BuffS;
    else if (auto* B = dynamic_cast<const TBlock*>(&Cell[I]))
      Part = TextOf(*B->MyCell);
    while (!Part.empty() && Part.back() == u' ') Part.pop_back();  // the space closing a section adds
    R += Part;
  }
  return R;
}

// The document's first item is taken to be the body block. The reference dynamic_cast throws
// std::bad_cast if it is not, and a missing word throws too, so gtest reports a failure instead of
// following a null pointer.
const TFontObj& RunOf(const Page& P, const std::u16string& Word) {
  const TFontObj* F = P.Doc.Count() ? RunOf(*dynamic_cast<TBlock&>(P.Doc[0]).MyCell, Word) : nullptr;
  if (!F) throw std::runtime_error("no run holds the word");
  return *F;
}

// Each call parses a fresh page, so the cases share no state. The result is the height of the run
// that holds "word".
int HeightOf(const std::string& Html) {
  Page P(Html);
  return RunOf(P, u"word").TheFont->Height;
}

TColor ColorOf(const std::string& Html, const std::u16string& Word = u"word") {
  Page P(Html);
  return RunOf(P, Word).TheFont->Color;
}

// The lowest byte is red and the highest is blue. The cases bear this out: "#F00F" must read as
// Red, which is 0x0000FF.
constexpr TColor Red = 0x0000FF, Blue = 0xFF0000, Green = 0x008000;

}  // namespace

TEST(StyledPages, EachRuleAppliesOnceHoweverManyClassesTheElementHas) {
  // Each pair must give the same size: several classes change nothing no rule asks for.
  struct Case {
    const char* Many;
    const char* One;
  } Cases[] = {
      {"<h1 class=\"title main\">word</h1>", "<h1>word</h1>"},
      {"<h1 class=\"a b c\">word</h1>", "<h1>word</h1>"},
      {"<p class=\"a b\" style=\"font-size: 1.2em\">word</p>", "<p class=a style=\"font-size: 1.2em\">word</p>"},
      {"<style>p { font-size: 150% }</style><p class=\"a b c d\">word</p>",
       "<style>p { font-size: 150% }</style><p>word"},
      {"<style>.a { font-size: 2em } .b { color: red }</style><p class=\"a b\">word</p>",
       "<style>.a { font-size: 2em }</style><p class=a>word"},
  };
  // If h1 and p gave the same height, every pair below would match whether the classes were
  // handled or not.
  EXPECT_NE(HeightOf("<h1>word</h1>"), HeightOf("<p>word</p>")) << "the comparison would prove nothing";
  // Each pair differs only in how many classes the element carries, so a rule applied once per
  // class would change the height of the "Many" page.
  for (const Case& C : Cases) EXPECT_EQ(HeightOf(C.Many), HeightOf(C.One)) << C.Many;
}

TEST(StyledPages, ClassRulesWinOverTagRulesOnElementsWithSeveralClasses) {
  struct Case {
    const char* Html;
    TColor Want;
  } Cases[] = {
      {"<style>p { color: #333 } .intro { color: blue }</style><p class=\"intro extra\">word", Blue},
      {"<style>p { color: #333 } .intro { color: blue }</style><p class=\"extra intro\">word", Blue},
      {"<style>.intro { color: blue } p { color: red }</style><p class=\"intro extra\">word", Blue},
      {"<style>p.b { color: green } p { color: red }</style><p class=\"a b c\">word", Green},
      // Rules that ask for several classes at once: any of the element's, the more classes the stronger.
      {"<style>.a.c { color: green }</style><p class=\"c b a\">word", Green},
      {"<style>.a.b { color: green } .a { color: red } .b { color: blue }</style><p class=\"b a\">word", Green},
      {"<style>.a.b { color: green }</style><p class=\"a\">word", clBlack},
      {"<style>.c.h { color: green } .c { color: red }</style><p class=\"a b c d e f g h i j\">word", Green},
      {"<style>div .a.b { color: green }</style><div><p class=\"x b a\">word</div>", Green},
  };
  // The ".a.b" case against class "a" alone expects clBlack: a rule naming two classes must not
  // match when only one is present, and the page then keeps its default colour.
  for (const Case& C : Cases) EXPECT_EQ(ColorOf(C.Html), C.Want) << C.Html;
}

TEST(StyledPages, LinkStatesApplyToLinksWithSeveralClasses) {
  Page P(
      "<style>.nav:hover { color: red } .nav:visited { color: green } a.nav { color: blue }</style>"
      "<a class=\"nav active\" href=\"x.htm\">word</a>");
  const TFontObj& Run = RunOf(P, u"word");
  // ASSERT stops the test here, so the lines below never dereference a null link-font array.
  ASSERT_TRUE(Run.LinkFonts());
  // The plain link colour comes from "a.nav". The ":visited" and ":hover" rules fill only their
  // own slots, VFont and HLFont, even though ".nav:hover" would outrank "a.nav".
  EXPECT_EQ((*Run.LinkFonts())[LFont].iColor, Blue);
  EXPECT_EQ((*Run.LinkFonts())[VFont].iColor, Green);
  EXPECT_EQ((*Run.LinkFonts())[HLFont].iColor, Red);
}

// The cases cover braces inside quoted strings ("X}", 'x{'), blocks nested three deep, at-rules
// ending in ";" and an at-rule nested in another. In each one, the "h2" rule that follows must
// still be read.
TEST(StyledPages, AtRulesAreSkippedWholeAndTheNextRuleApplies) {
  const char* AtRules[] = {
      "@keyframes f{from{opacity:0}to{opacity:1}}",
      "@-webkit-keyframes f { 0% { top: 0 } 100% { top: 9px } }",
      "@supports (display: grid) { p { color: red } div { color: red } }",
      "@font-face { font-family: \"X}\"; src: url('x{.woff') }",
      "@page :first { margin: 1in }",
      "@charset \"utf-8\";",
      "@namespace svg url(http://www.w3.org/2000/svg);",
      "@import url(other.css) screen and (orientation: landscape);",
      "@media screen and (min-width: 600px) { .wide { color: red } }",
      "@media print { p { color: red } }",
      "@unknown-thing a b { x { y { z } } }",
      "@media screen { @font-face { font-family: y } }",
  };
  for (const char* At : AtRules) {
    // The at-rule and the "h2" rule share one style sheet, so an at-rule that is skipped too far,
    // or not far enough, swallows the "h2" rule or garbles it.
    const std::string Html = std::string("<style>") + At + " h2{color:green}</style><h2>word</h2>";
    EXPECT_EQ(ColorOf(Html), Green) << At;
  }
  // A nested at-rule must end where its own block ends; the enclosing @media block goes on, and
  // its "p" rule applies.
  EXPECT_EQ(ColorOf("<style>@media screen { @font-face { font-family: y } p { color: green } }</style><p>word"), Green)
      << "rules after an at-rule inside a block still apply";
}

TEST(StyledPages, ColourKeywordsAndHexWithAlpha) {
  struct Case {
    const char* Html;
    TColor Want;
  } Cases[] = {
      {"<div style=\"color: green\"><span style=\"color: inherit\">word</span></div>", Green},
      {"<div style=\"color: green\"><span style=\"color: currentColor\">word</span></div>", Green},
      {"<style>span { color: red } .x { color: inherit }</style><div style=\"color: green\"><span class=x>word</span>",
       Green},
      {"<style>a { color: inherit }</style><p style=\"color: green\"><a href=\"x.htm\">word</a>", Green},
      {"<style>div p { color: inherit } p { color: red }</style><div style=\"color: green\"><p>word</div>", Green},
      {"<p style=\"color: #00800080\">word", Green},
      {"<p style=\"color: #0808\">word", TColor(0x008800)},
      {"<p style=\"color: #F00F\">word", Red},
      {"<p style=\"color: #0000ffff\">word", Blue},
      {"<p style=\"color: #008000\">word", Green},
  };
  // "inherit" and "currentColor" take the parent's colour, even where a matching class or tag rule
  // sets something else. Alpha digits are dropped, and a short form doubles each digit: "#0808"
  // gives 00, 88, 00 plus alpha 88, which is TColor 0x008800.
  for (const Case& C : Cases) EXPECT_EQ(ColorOf(C.Html), C.Want) << C.Html;
}

TEST(StyledPages, BorderShorthandsWithCurrentColor) {
  struct Case {
    const char* Style;
    int Width;
    TColor Color;
  } Cases[] = {
      {"color: green; border: 2px solid currentColor", 2, Green},
      {"color: green; border: currentColor 2px solid", 2, Green},
      {"color: green; border-color: red; border: 3px solid", 3, Green},
      {"color: green; border-left-color: red; border: none; border-left-style: solid", 4, Green},
      {"color: green; border: 1px solid red; border-color: currentColor", 1, Green},
      {"color: green; border: 4px solid #0000ff80", 4, Blue},
      {"color: green; border: 2px bogus solid red", 2, Red},
      {"color: green; background-color: currentColor", 0, Green},
  };
  // Cases with a width check the left border's colour. Width-0 cases check the background colour
  // instead, which is how "background-color: currentColor" is tested.
  for (const Case& C : Cases) {
    Page P(std::string("<div style=\"") + C.Style + "\">word</div>");
    // The outer cast reaches the body block and throws if Doc[0] is not a block. The inner pointer
    // cast yields null if the div's first item is not a block, and the ASSERT below catches that.
    auto* B = dynamic_cast<const TBlock*>(&dynamic_cast<TBlock&>(P.Doc[0]).MyCell->operator[](0));
    ASSERT_TRUE(B) << C.Style;
    ThtVMarginArray VM;
    B->Properties()->GetVMarginArray(VM);
    ThtMarginArray M;
    int AutoCount;
    // ConvMargArray turns the declared values into numbers in M. AutoCount is filled but never
    // checked here.
    ConvMargArray(VM, 400, 300, 16, 8, 3, AutoCount, M);
    EXPECT_EQ(M[BorderLeftWidth], C.Width) << C.Style;
    if (C.Width)
      EXPECT_EQ(TColor(M[BorderLeftColor]), C.Color) << C.Style;
    else
      EXPECT_EQ(TColor(M[BackgroundColor]), C.Color) << C.Style;
  }
}

// Not styles, but the same pages: declared character sets take effect at once and only where meant.
TEST(StyledPages, DeclaredCharacterSetsApplyFromTheNextCharacter) {
  // Each case starts the buffer in a code page that would read the bytes differently. With 1252,
  // "\xC3\xA9" would be two characters, so a single U+00E9 in the result shows the meta tag
  // switched decoding right after itself.
  struct Case {
    const char* Html;
    int CodePage;
    const char16_t* Text;
  } Cases[] = {
      {"<meta charset=utf-8>\xC3\xA9t\xC3\xA9", 1252, u"\u00E9t\u00E9"},
      {"<meta http-equiv=content-type content=\"text/html; charset=utf-8\">\xC3\xA9", 1252, u"\u00E9"},
      {"<meta charset=windows-1251>\xC0\xE1", 65001, u"\u0410\u0431"},
      {"<meta charset=utf-8>\r\n\xC3\xA9", 1252, u"\u00E9"},
      // FONT CHARSET switches the text inside the element, and back after it.
      {"<p>\xC0<font charset=windows-1251>\xC0\xE1</font>\xC0</p>", 1252, u"\u00C0\u0410\u0431\u00C0"},
      {"<p><font charset=koi8-r>\xC1<b>\xC2</b></font>\xC1", 1252, u"\u0430\u0431\u00C1"},
      {"<p><font charset=nonsense>\xC0</font>", 1252, u"\u00C0"},
  };
  for (const Case& C : Cases) {
    Page P(C.Html, C.CodePage);
    ASSERT_GT(P.Doc.Count(), 0) << C.Html;
    // The whole body is compared, so a charset that applied too early or too late would change the
    // characters before or after the tag.
    EXPECT_EQ(TextOf(*dynamic_cast<TBlock&>(P.Doc[0]).MyCell), C.Text) << C.Html;
  }
}

namespace {

// Only blocks are searched, depth first, each block before its children. The first match wins, so
// a repeated id finds the earliest block.
const TBlock* BlockById(const TCellBasic& Cell, const std::u16string& Id) {
  for (int I = 0; I < Cell.Count(); ++I)
    if (auto* B = dynamic_cast<const TBlock*>(&Cell[I])) {
      if (B->HtmlId() == Id) return B;
      if (const TBlock* In = BlockById(*B->MyCell, Id)) return In;
    }
  return nullptr;
}

}  // namespace

// A box's hovered look is its cascade run again with the element hovered: rules for ":hover" win
// or lose by importance, specificity and order as any other; the look is kept only where it differs.
TEST(StyledPages, HoveredLooksOfBoxesFollowTheCascade) {
  struct TCase {
    const char* Sheet;
    const char* Body;
    // Looks says whether the block must keep a hover look at all; Background is checked only when
    // one is expected.
    bool Looks;
    TColor Background;
  };
  // The cases trace the cascade. "#t" outranks ".b:hover" by specificity, "!important" outranks
  // "#t", three classes outrank one class plus ":hover", and an inline style outranks a sheet
  // rule. "a:hover" styles the link, not div t, so t keeps no look.
  const TCase Cases[] = {
      {".b:hover { background: red }", "<div class=b id=t>x</div>", true, Red},
      {"#t { background: blue } .b:hover { background: red }", "<div class=b id=t>x</div>", false, 0},
      {".b:hover { background: red !important } #t { background: blue }", "<div class=b id=t>x</div>", true, Red},
      {".x .y .b { background: blue } .b:hover { background: red }",
       "<div class=x><div class=y><div class=b id=t>x</div></div></div>", false, 0},
      {".b:hover { background: red }", "<div class=b id=t style='background: blue'>x</div>", false, 0},
      {"div > .b:hover { background: red }", "<div><p class=b id=t>x</p></div>", true, Red},
      {"section .b:hover { background: red }", "<div><p class=b id=t>x</p></div>", false, 0},
      {"li:nth-child(2):hover { background: green }", "<ul><li id=o>one<li id=t>two</ul>", true, Green},
      {"li:nth-child(2):hover { background: green }", "<ul><li id=t>one<li>two</ul>", false, 0},
      {"a:hover { background: red }", "<div id=t><a href=x>x</a></div>", false, 0},
      {":hover { background: red }", "<div id=t>x</div>", true, Red},
  };
  for (const TCase& C : Cases) {
    Page P(std::string("<style>") + C.Sheet + "</style>" + C.Body);
    const TBlock* B = P.Doc.Count() ? BlockById(*dynamic_cast<TBlock&>(P.Doc[0]).MyCell, u"t") : nullptr;
    ASSERT_NE(B, nullptr) << C.Body;
    const THoverLook* H = B->HoverLook();
    EXPECT_EQ(H != nullptr, C.Looks) << C.Sheet;
    // Hover must differ from Normal: a look whose hovered background equals the plain one would
    // not be kept.
    if (H && C.Looks) {
      EXPECT_EQ(H->Hover.Background, C.Background) << C.Sheet;
      EXPECT_NE(H->Normal.Background, C.Background) << C.Sheet;
    }
  }
  // Pressed: the :active rules over the hovered look, which stays where they say nothing.
  {
    Page P("<style>.b:hover { background: red; border-color: green } .b:active { background: blue } "
           ".b { border: 1px solid black }</style><div class=b id=t>x</div>");
    const THoverLook* H = BlockById(*dynamic_cast<TBlock&>(P.Doc[0]).MyCell, u"t")->HoverLook();
    ASSERT_NE(H, nullptr);
    EXPECT_EQ(H->Hover.Background, Red);
    EXPECT_EQ(H->Active.Background, Blue);
    // ":active" says nothing about borders, so the green border colour comes over from ":hover".
    EXPECT_EQ(H->Active.Borders[0], Green);
  }
  // Borders alone: the background stays as it was.
  Page P("<style>.b { border: 2px solid blue; background: green } .b:hover { border-color: red }</style>"
         "<div class=b id=t>x</div>");
  // Only border-color changes on hover, yet a look is kept. The hovered background stays the plain
  // green.
  const THoverLook* H = BlockById(*dynamic_cast<TBlock&>(P.Doc[0]).MyCell, u"t")->HoverLook();
  ASSERT_NE(H, nullptr);
  EXPECT_EQ(H->Hover.Background, Green);
  EXPECT_EQ(H->Hover.Borders, (std::array<TColor, 4>{Red, Red, Red, Red}));
  EXPECT_EQ(H->Normal.Borders, (std::array<TColor, 4>{Blue, Blue, Blue, Blue}));
}

// Inline elements displayed as blocks, floated or placed absolutely are laid out as blocks; a link
// so displayed stays a link over all its text, and what follows it is no longer part of it.
TEST(StyledPages, InlineElementsDisplayedAsBlocksAreBlocks) {
  Page P("<div><a href=x.htm id=t style='display: block'>one <b>two</b></a>after"
         "<span id=s style='float: right'>side</span></div>");
  const TBlock* Body = dynamic_cast<const TBlock*>(&P.Doc[0]);
  ASSERT_NE(Body, nullptr);
  const TBlock* Link = BlockById(*Body->MyCell, u"t");
  ASSERT_NE(Link, nullptr);
  EXPECT_EQ(TextOf(*Link->MyCell), u"one two");
  // Both words sit inside the block-displayed link, so both runs must carry its URL; ToUtf8 only
  // labels a failure.
  for (const char16_t* W : {u"one", u"two"}) {
    const TFontObj& Run = RunOf(P, W);
    EXPECT_TRUE(Run.IsLink()) << ToUtf8(W);
    EXPECT_EQ(Run.UrlTarget().Url, u"x.htm");
  }
  // The text after the link's end tag must not carry the link on.
  EXPECT_FALSE(RunOf(P, u"after").IsLink());
  const TBlock* Side = BlockById(*Body->MyCell, u"s");
  ASSERT_NE(Side, nullptr);
  // Floating an inline span turns it into a block, which BlockById can then find.
  EXPECT_EQ(Side->FFloating, aRight);
}
