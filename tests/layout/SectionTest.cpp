/*
 * Tests how a text section is built and laid out: whitespace collapsing, forced breaks, soft
 * hyphens, wrapping and overflow, justification and alignment, floats, cursor mapping, searching,
 * source positions, minimum and maximum widths, selection drawing and links. Fixture builds
 * sections the way the reader does: Open pushes an element's properties on the document's stack,
 * text is fed one character at a time with rising source indices, and Add hands the section to the
 * document, which may drop it. Expected sizes come from the fixed backend's deterministic font
 * metrics through EmOf, Width, LineHt and Baseline, so pixel values are computed rather than
 * written in.
 */
#include <gtest/gtest.h>

#include "layout/Document.h"
#include "layout/Section.h"
#include "platform/Platform.h"
#include "platform/fixed/FixedPlatform.h"
#include "style/StyleList.h"

using namespace quillon;

namespace {

// A picture-like object of a fixed size.
struct TestObj : TFloatingObj {
  int W, H;
  // The object reports W and H as its client size, draws nothing, and floats to the side given by
  // Float.
  TestObj(TCellBasic* Parent, int AW, int AH, ThtAlignmentStyle Float = aNone)
      : TFloatingObj(Parent, 0, nullptr, nullptr), W(AW), H(AH) {
    FFloating = Float;
  }
  int GetClientHeight() const override { return H; }
  int GetClientWidth() const override { return W; }
  void SetClientHeight(int V) override { H = V; }
  void SetClientWidth(int V) override { W = V; }
  void DrawLogicInline(TCanvas&, TFontObj*, int, int) override {}
  void DrawInline(TCanvas&, int, int, int, TFontObj*) override {}
};

// A document whose sections are built the way the reader builds them: elements pushed on the
// document's property stack, text with a source index per character.
struct Fixture {
  ThtDocument Doc;
  TCanvas& Canvas = CurrentPlatform().ScreenCanvas();
  // Holds every parsed inline style for the fixture's lifetime; a null entry is stored when no
  // style is given.
  std::vector<std::shared_ptr<TProperties>> StyleSets;
  int Source = 100;  // source index of the next character

  explicit Fixture(const char* Css = "") {
    Doc.SetFonts(u"Times New Roman", u"Courier New", 12, clBlack, 0xFF0000, 0x800080, 0x0000FF, clWhite, true, true,
                 1252, 0, 8, 8);
    // The style sheet is parsed into Doc.Styles first, and the stack then takes its default entry
    // from those styles, so Open can push on top of it.
    TBuffer Sheet(FromUtf8(Css), u"sheet.css", CP_UTF16LE);
    ThtChar C;
    DoStyle(Doc.Styles, C, Sheet, u"", true, false);
    Doc.FPropStack.InitDefault(Doc.Styles, false);
  }
  const TProperties& Open(TElemSymb Sy, const char* Style = nullptr) {
    std::unique_ptr<TProperties> S;
    if (Style) {
      S = std::make_unique<TProperties>(false);
      ParsePropertyStr(FromUtf8(Style), *S);
    }
    StyleSets.push_back(std::move(S));
    // The pushed properties stay on the stack; a caller pops them where needed, as the link test
    // does.
    return Doc.FPropStack.PushNewProp(Sy, StyleSets.back(), nullptr, u"");
  }
  // A paragraph section with the given style.
  std::unique_ptr<TSection> NewSection(const char* Style = nullptr) {
    const TProperties& P = Open(PSy, Style);
    return std::make_unique<TSection>(&Doc, nullptr, &P, nullptr, true);
  }
  void Text(TSection& S, std::u16string_view T) {
    TTokenObj Tok;
    // Each character takes its own source index, so setting Source between two pieces leaves a gap
    // that reads as markup.
    for (ThtChar C : T) Tok.AddUnicodeChar(C, Source++);
    S.AddTokenObj(Tok);
  }
  TSection& Add(std::unique_ptr<TSection> S) {
    TSection& R = *S;
    // The section itself also consumes a source index.
    Doc.Add(std::move(S), Source++);
    return R;
  }
  // One section of text, added to the document and laid out.
  TSection& Make(std::u16string_view T, const char* Style = nullptr, int Width = 600) {
    auto S = NewSection(Style);
    Text(*S, T);
    TSection& R = Add(std::move(S));
    Layout(Width);
    return R;
  }
  int Layout(int Width) {
    int Scroll = 0, Curs = 0;
    // DoLogic returns the laid-out height; Scroll receives the width the content needs, which the
    // overflow test compares.
    return Doc.DoLogic(Canvas, 0, Width, 400, 0, Scroll, Curs);
  }
};

// Expected measures, from the deterministic backend's formula.
int EmOf(const TSection& S) { return fixedmetrics::EmSize(S.Fonts[0].TheFont->Height); }
int Width(const TSection& S, std::u16string_view T) {
  int W = 0;
  for (ThtChar C : T) W += fixedmetrics::Advance(C, EmOf(S), false, false);
  return W;
}
int LineHt(const TSection& S) {
  int Em = EmOf(S);
  // With Em 16 this gives 16 + 3 + 1 = 20.
  return Em + Em / 5 + Em / 10;  // tmHeight + external leading
}
int Baseline(const TSection& S) {
  int Em = EmOf(S), TmHeight = Em + Em / 5;
  // With Em 16, TmHeight is 19 and the baseline lies at 20 - 19 / 5 = 17.
  return LineHt(S) - TmHeight / 5;
}
std::u16string LineText(const TSection& S, int I) {
  const ThtLineRec& L = S.Lines[size_t(I)];
  // A line is the slice of BuffS given by its Start and Ln.
  return S.BuffS.substr(size_t(L.Start), size_t(L.Ln));
}

}  // namespace

TEST(Section, WhiteSpaceIsCollapsedExceptInPre) {
  struct Case {
    const char16_t* Text;
    const char* Style;
    const char16_t* Expected;
    ThtTextWrap Mark;  // after every character but the last
  } Cases[] = {
      {u"a  b", nullptr, u"a b ", twYes},
      {u"   lead  and trail  ", nullptr, u"lead and trail ", twYes},
      {u"a  b", "white-space: nowrap", u"a b ", twNo},
      {u"a  b", "white-space: pre", u"a  b ", twNo},
      {u"  a  b", "white-space: pre-wrap", u"  a  b", twYes},
  };
  // Every expected buffer ends in one space the section appends; leading and doubled spaces
  // collapse except under pre and pre-wrap, and nowrap and pre give no break chances inside.
  for (const Case& C : Cases) {
    Fixture F;
    TSection& S = F.Make(C.Text, C.Style);
    EXPECT_EQ(S.BuffS, C.Expected) << C.Style;
    EXPECT_EQ(S.Len, int(S.BuffS.size()));
    // The marks read alike whether the section keeps one for all or one each.
    for (int I = 0; I + 1 < S.Len; ++I) EXPECT_EQ(S.WrapAt(I), C.Mark) << C.Style << " at " << I;
    // The position after the last character is always a break chance.
    EXPECT_EQ(S.WrapAt(S.Len), twYes) << C.Style;
  }
}

TEST(Section, EmptyTextIsDroppedUnlessPreformattedOrNamed) {
  Fixture F;
  auto S = F.NewSection();
  F.Text(*S, u"   ");
  F.Add(std::move(S));
  // A section holding only spaces is dropped by Add, while a pre-wrap one or one that holds an
  // anchor is kept even with no text.
  EXPECT_EQ(F.Doc.Count(), 0);
  auto Pre = F.NewSection("white-space: pre-wrap");
  F.Add(std::move(Pre));
  auto Named = F.NewSection();
  Named->HoldsAnchor = true;
  F.Add(std::move(Named));
  EXPECT_EQ(F.Doc.Count(), 2);
}

TEST(Section, ForcedBreaksMakeLinesAndTwoMakeAnEmptyOne) {
  Fixture F;
  auto S = F.NewSection();
  F.Text(*S, u"one ");
  S->AddBr(F.Source++);
  F.Text(*S, u" two");
  S->AddBr(F.Source++);
  S->AddBr(F.Source++);
  F.Text(*S, u"three");
  TSection& R = F.Add(std::move(S));
  int H = F.Layout(600);
  // Spaces around the breaks go; the final space is added.
  EXPECT_EQ(R.BuffS, u"one\btwo\b\bthree ");
  ASSERT_EQ(R.Lines.size(), 4u);
  EXPECT_EQ(LineText(R, 0), u"one\b");
  EXPECT_EQ(LineText(R, 1), u"two\b");
  EXPECT_EQ(LineText(R, 2), u"\b");
  EXPECT_EQ(LineText(R, 3), u"three ");
  int LH = LineHt(R);
  // Each line, the empty one included, takes one full line height.
  for (int I = 0; I < 4; ++I) EXPECT_EQ(R.Lines[size_t(I)].DrawY, I * LH);
  EXPECT_EQ(H, 4 * LH);
}

TEST(Section, SoftHyphenBreaksWithAHyphen) {
  Fixture F;
  auto S = F.NewSection();
  F.Text(*S, u"aaaa\u00ADbbbb");
  TSection& Probe = *S;
  F.Add(std::move(S));
  EXPECT_EQ(Probe.BuffS, u"aaaabbbb ");
  // The soft hyphen is not kept in the buffer; it leaves a twSoft mark after the fourth a.
  EXPECT_EQ(Probe.WrapAt(3), twSoft);
  // Room for "aaaa-" but not for the whole word.
  int W = Width(Probe, u"aaaa-") + 2;
  F.Layout(W);
  ASSERT_EQ(Probe.Lines.size(), 2u);
  EXPECT_EQ(LineText(Probe, 0), u"aaaa");
  // Shy marks a line that ends at a soft hyphen: the hyphen is drawn but not stored, and TextWidth
  // includes it.
  EXPECT_TRUE(Probe.Lines[0].Shy);
  EXPECT_EQ(Probe.TextWidth, Width(Probe, u"aaaa-"));

  auto& Rec = dynamic_cast<TFixedCanvas&>(F.Canvas);
  Rec.ClearLines();
  F.Doc.Draw(F.Canvas, TRect{0, 0, W, 400}, W, 0, 0, 0, 0);
  ASSERT_GE(Rec.Lines().size(), 2u);
  // The fixed canvas logs text as "text x,y" with y at the baseline, so the second line's baseline
  // is one line height lower.
  EXPECT_EQ(Rec.Lines()[0].rfind("text 0," + std::to_string(Baseline(Probe)) + " \"aaaa-\"", 0), 0u) << Rec.Lines()[0];
  EXPECT_EQ(Rec.Lines()[1].rfind("text 0," + std::to_string(Baseline(Probe) + LineHt(Probe)) + " \"bbbb\"", 0), 0u)
      << Rec.Lines()[1];
}

TEST(Section, LongWordOverflowsUnlessBreakWord) {
  Fixture F;
  // The first layout at width 0 only provides the em; the layout at half the word's width below
  // forces the overflow.
  TSection& S = F.Make(u"aaaaaaaaaa bb cc", nullptr, 0);
  int Word = Width(S, u"aaaaaaaaaa");
  int W = Word / 2;
  int Scroll = 0, Curs = 0;
  F.Doc.DoLogic(F.Canvas, 0, W, 400, 0, Scroll, Curs);
  ASSERT_GE(S.Lines.size(), 2u);
  EXPECT_EQ(LineText(S, 0), u"aaaaaaaaaa ");
  // The line keeps the whole word, and Scroll reports the word's width as the width needed.
  EXPECT_EQ(Scroll, Word);

  Fixture B;
  TSection& SB = B.Make(u"aaaaaaaaaa bb", "word-wrap: break-word", W);
  // The word is cut where the room ends.
  int Fit = 0;
  while (Width(SB, std::u16string(size_t(Fit + 1), u'a')) <= W) ++Fit;
  EXPECT_EQ(LineText(SB, 0), std::u16string(size_t(Fit), u'a'));
}

TEST(Section, JustifySpreadsTheRestOverSpacesButNotOnTheLastLine) {
  Fixture F;
  const char16_t* Text = u"aa bb cc dd ee ff gg hh ii";
  int W = 0;
  {
    Fixture Probe;
    // A throwaway fixture measures the text first; 3 spare pixels leave room for four words but
    // not for a fifth.
    W = Width(Probe.Make(u"x"), u"aa bb cc dd") + 3;
  }
  TSection& S = F.Make(Text, "text-align: justify", W);
  ASSERT_GE(S.Lines.size(), 3u);
  for (size_t I = 0; I < S.Lines.size(); ++I) {
    const ThtLineRec& L = S.Lines[I];
    std::u16string T = LineText(S, int(I));
    while (!T.empty() && T.back() == u' ') T.pop_back();
    int Spaces = int(std::count(T.begin(), T.end(), u' '));
    if (I + 1 == S.Lines.size()) {
      // The last line is not stretched.
      EXPECT_EQ(L.Extra, 0);
      continue;
    }
    EXPECT_EQ(L.Spaces, Spaces);
    // Extra is the leftover width, shared out over the line's inner spaces.
    EXPECT_EQ(L.Extra, W - Width(S, T));
    // The last drawn character ends at the right edge.
    int X, Y;
    ASSERT_TRUE(S.CursorToXY(F.Canvas, S.StartCurs + L.Start + int(T.size()) - 1, X, Y));
    // CursorToXY gives the start of the last character, and adding its width must land exactly on
    // W.
    EXPECT_EQ(X + Width(S, T.substr(T.size() - 1)), W);
  }
}

TEST(Section, AlignmentPlacesTheLine) {
  struct Case {
    const char* Style;
    // X gives the expected left offset from the room and the drawn width; centring uses integer
    // division, so with 301 an odd difference rounds down.
    int (*X)(int Room, int W);
  } Cases[] = {
      {"text-align: left", [](int, int) { return 0; }},
      {"text-align: center", [](int Room, int W) { return (Room - W) / 2; }},
      {"text-align: right", [](int Room, int W) { return Room - W; }},
  };
  for (const Case& C : Cases) {
    Fixture F;
    TSection& S = F.Make(u"Hello world", C.Style, 301);
    ASSERT_EQ(S.Lines.size(), 1u);
    EXPECT_EQ(S.Lines[0].DrawXX, C.X(301, Width(S, u"Hello world"))) << C.Style;
  }
  // Lines that wrap, in runs that start and end inside them (spans in the same font): each line
  // is placed by the width of what it draws, its spaces at the end left out.
  for (const Case& C : Cases) {
    Fixture F;
    auto Made = F.NewSection(C.Style);
    TSection& S = *Made;
    const char16_t* Pieces[] = {u"Hello world and ", u"all the words that ", u"do not fit on ",
                                u"one line of it, nor on two lines either, ", u"so they go on"};
    for (const char16_t* Piece : Pieces) {
      // Each piece opens a new span, so runs start and end in the middle of lines.
      S.ChangeFont(F.Open(SpanSy));
      F.Text(S, Piece);
    }
    F.Add(std::move(Made));
    F.Layout(301);
    ASSERT_GE(S.Lines.size(), 3u) << C.Style;
    ASSERT_GE(S.Fonts.Count(), 5) << C.Style;
    for (size_t I = 0; I < S.Lines.size(); ++I) {
      std::u16string T = LineText(S, int(I));
      while (!T.empty() && T.back() == u' ') T.pop_back();
      EXPECT_EQ(S.Lines[I].DrawXX, C.X(301, Width(S, T))) << C.Style << ", line " << I;
    }
  }
}

TEST(Section, LeftFloatShiftsTheFirstLines) {
  Fixture F;
  auto S = F.NewSection();
  // A 50 by 30 left float comes first; the room is 50 plus two words plus 2 pixels.
  S->AddImage(std::make_unique<TestObj>(&F.Doc, 50, 30, aLeft), F.Source++);
  F.Text(*S, u" aa bb cc dd ee ff gg hh");
  TSection& R = F.Add(std::move(S));
  int Word = Width(R, u"aa bb");
  F.Layout(50 + Word + 2);
  EXPECT_EQ(R.BuffS[0], ImgPan);
  EXPECT_EQ(R.BuffS[1], u'a') << "the space after a float goes";
  int LH = LineHt(R);
  ASSERT_GE(R.Lines.size(), 3u);
  // Lines that start above y 30 sit beside the float at x 50; the rest go back to 0.
  for (auto& L : R.Lines) EXPECT_EQ(L.DrawXX, L.DrawY < 30 ? 50 : 0) << "line at " << L.DrawY;
  EXPECT_EQ(R.Lines[0].DrawY, 0);
  EXPECT_EQ(R.Lines[2].DrawY, 2 * LH);
  // The float itself is placed at the section's top left.
  EXPECT_EQ(R.Images[0].DrawXX, 0);
  EXPECT_EQ(R.Images[0].DrawYY, 0);
}

TEST(Section, CursorPositionsRoundTrip) {
  Fixture F;
  // The width comes from a first section, so the document holds two sections.
  TSection& S = F.Make(u"Hello brave new world", nullptr, Width(F.Make(u"x"), u"Hello brave") + 4);
  ASSERT_EQ(F.Doc.Count(), 2);
  ASSERT_GE(S.Lines.size(), 2u);
  for (int P = S.StartCurs; P < S.StartCurs + S.Len - 1; ++P) {
    if (S.BuffS[size_t(P - S.StartCurs)] == u' ') continue;  // trailing spaces are not drawn
    int X, Y, XR, YR, Ht;
    bool In;
    ASSERT_TRUE(S.CursorToXY(F.Canvas, P, X, Y)) << P;
    // FindCursor one pixel inside a character's point returns the same position, with the caret at
    // that character's x.
    EXPECT_EQ(S.FindCursor(F.Canvas, X + 1, Y + 1, XR, YR, Ht, In), P) << P;
    EXPECT_EQ(XR, X);
    EXPECT_EQ(Ht, LineHt(S));
  }
  // Past the middle of a character the caret goes after it.
  int X, Y, XR, YR, Ht;
  bool In;
  ASSERT_TRUE(S.CursorToXY(F.Canvas, S.StartCurs, X, Y));
  int H = Width(S, u"H");
  // H / 2 + 1 past the start of "H" lies over its right half, so the caret goes to position 1.
  EXPECT_EQ(S.FindCursor(F.Canvas, X + H / 2 + 1, Y, XR, YR, Ht, In), S.StartCurs + 1);
  // Above the section, or to the left of it, FindCursor returns -1.
  EXPECT_EQ(S.FindCursor(F.Canvas, X + 5, S.YDraw - 1, XR, YR, Ht, In), -1);
  EXPECT_EQ(S.FindCursor(F.Canvas, X - 11, Y, XR, YR, Ht, In), -1);
}

TEST(Section, FindStringSearchesBothWays) {
  Fixture F;
  TSection& A = F.Make(u"Some Text here");
  TSection& B = F.Make(u"more text");
  int BS = B.StartCurs;
  // Cursor positions run on across sections: B starts where A's length ends.
  EXPECT_EQ(BS, A.Len);
  // The third argument turns on case matching: without it "Text" in A matches at 5; with it only
  // "text" in B matches, at BS + 5.
  EXPECT_EQ(F.Doc.FindString(0, u"text", false), 5);
  EXPECT_EQ(F.Doc.FindString(0, u"text", true), BS + 5);
  EXPECT_EQ(F.Doc.FindString(6, u"text", false), BS + 5);
  EXPECT_EQ(F.Doc.FindString(0, u"absent", false), -1);
  EXPECT_EQ(F.Doc.FindStringR(BS + 9, u"text", false), BS + 5);
  // Searching backwards from BS + 5 skips the match that starts there and finds the one at 5.
  EXPECT_EQ(F.Doc.FindStringR(BS + 5, u"text", false), 5);
}

TEST(Section, DocumentAndSourcePositionsMapBothWays) {
  Fixture F;
  F.Source = 10;
  auto S = F.NewSection();
  F.Text(*S, u"ab");
  F.Source = 20;  // markup between the two pieces
  F.Text(*S, u"cd");
  TSection& R = F.Add(std::move(S));
  F.Layout(600);
  ASSERT_EQ(R.BuffS, u"abcd ");
  // Source 10, 11, 20, 21 and the closing space at the tag index.
  int Tag = R.FindSourcePos(4);
  struct Case {
    int Source;
    bool Prev;
    int Doc;
  } Cases[] = {{10, false, 0}, {11, false, 1}, {15, false, 2},       {15, true, 1},     {21, false, 3},
               {5, false, 0},  {5, true, -1},  {Tag + 1, false, -1}, {Tag + 1, true, 4}};
  // Source 15 falls in the gap between 11 and 20: it maps to the next character, or with Prev to
  // the one before; 5 lies before all the text and Tag + 1 after it.
  for (const Case& C : Cases) EXPECT_EQ(R.FindDocPos(C.Source, C.Prev), C.Doc) << C.Source << " " << C.Prev;
  int Expected[] = {10, 11, 20, 21};
  for (int I = 0; I < 4; ++I) EXPECT_EQ(R.FindSourcePos(I), Expected[I]);
  // Position 5 is past the buffer and maps to -1.
  EXPECT_EQ(R.FindSourcePos(5), -1);
  EXPECT_GT(Tag, 21);
}

TEST(Section, MinMaxWidthFollowsWrapping) {
  struct Case {
    const char* Style;
    bool Wraps;
  } Cases[] = {{nullptr, true}, {"white-space: nowrap", false}, {"white-space: pre", false}};
  for (const Case& C : Cases) {
    Fixture F;
    TSection& S = F.Make(u"aa bbbb c", C.Style);
    int Mn, Mx;
    S.MinMaxWidth(F.Canvas, Mn, Mx);
    EXPECT_EQ(Mx, Width(S, u"aa bbbb c")) << C.Style;
    // Without wrapping the minimum equals the maximum, the whole line.
    EXPECT_EQ(Mn, C.Wraps ? Width(S, u"bbbb") : Mx) << C.Style;
  }
  // The smallest width is the widest piece between break chances: spaces, after a hyphen, slash or
  // question mark, and on either side of a wide (CJK) character.
  struct Pieces {
    const char16_t* Text;
    std::vector<std::u16string> Pieces;
  } Texts[] = {
      {u"well-known ab", {u"well-", u"known", u"ab"}},
      {u"path/to/file why?not", {u"path/", u"to/", u"file", u"why?", u"not"}},
      {u"ab\u6F22\u5B57cdef", {u"ab", u"\u6F22", u"\u5B57", u"cdef"}},
  };
  for (const Pieces& T : Texts) {
    Fixture F;
    TSection& S = F.Make(T.Text);
    int Mn, Mx, Widest = 0;
    S.MinMaxWidth(F.Canvas, Mn, Mx);
    for (const std::u16string& P : T.Pieces) Widest = std::max(Widest, Width(S, P));
    EXPECT_EQ(Mx, Width(S, T.Text)) << ToUtf8(T.Text);
    EXPECT_EQ(Mn, Widest) << ToUtf8(T.Text);
  }
  // The widest line between forced breaks, and the text indent on the first line.
  Fixture F;
  auto S = F.NewSection("text-indent: 10px");
  F.Text(*S, u"aaaa");
  S->AddBr(F.Source++);
  F.Text(*S, u"bbbbb");
  TSection& R = F.Add(std::move(S));
  int Mn, Mx;
  R.MinMaxWidth(F.Canvas, Mn, Mx);
  // The 10 pixel indent counts on the first line only.
  EXPECT_EQ(Mx, std::max(Width(R, u"aaaa") + 10, Width(R, u"bbbbb")));
  EXPECT_EQ(Mn, Width(R, u"bbbbb"));
}

TEST(Section, SelectionIsCopiedWithLineEndsAndPaintedInverted) {
  Fixture F;
  auto S = F.NewSection("color: #000080");
  F.Text(*S, u"one");
  S->AddBr(F.Source++);
  F.Text(*S, u"two");
  F.Add(std::move(S));
  F.Layout(600);
  F.Doc.SelB = 1;
  // Positions 1 to 6 span the forced break, which is copied as CR LF.
  F.Doc.SelE = 6;
  EXPECT_EQ(F.Doc.GetSelText(), u"ne\r\ntw");
  EXPECT_EQ(F.Doc.GetSelLength(), 6);

  auto& Rec = dynamic_cast<TFixedCanvas&>(F.Canvas);
  Rec.ClearLines();
  F.Doc.Draw(F.Canvas, TRect{0, 0, 600, 400}, 600, 0, 0, 0, 0);
  std::vector<std::string> Texts;
  for (const std::string& L : Rec.Lines())
    if (L.rfind("text ", 0) == 0) Texts.push_back(L.substr(0, L.find('"', L.find('"') + 1) + 1));
  const TSection& R = dynamic_cast<TSection&>(F.Doc[0]);
  int B0 = Baseline(R), B1 = B0 + LineHt(R), O = Width(R, u"o"), T = Width(R, u"tw");
  // Each line is drawn in pieces split at the edges of the selection.
  std::vector<std::string> Expected = {
      "text 0," + std::to_string(B0) + " \"o\"", "text " + std::to_string(O) + "," + std::to_string(B0) + " \"ne\"",
      "text 0," + std::to_string(B1) + " \"tw\"", "text " + std::to_string(T) + "," + std::to_string(B1) + " \"o\""};
  EXPECT_EQ(Texts, Expected);
  // Selected text is drawn in the inverted colour (the text's colour is the background).
  int Inverted = 0;
  for (const std::string& L : Rec.Lines())
    if (L.rfind("text ", 0) == 0 && L.find("\"ne\"") != std::string::npos)
      Inverted += L.find("#FFFF7F") != std::string::npos;
  EXPECT_EQ(Inverted, 1);
}

TEST(Section, LinkRunsAnswerGetURLAndLeaveTheLinkListWithTheirSection) {
  Fixture F;
  auto S = F.NewSection();
  F.Text(*S, u"go ");
  TUrlTarget T;
  T.Url = u"page.html";
  T.ID = 1;
  // HRef(true) opens the link with the properties of a pushed A element; the text until
  // HRef(false) belongs to the link.
  S->HRef(true, T, F.Open(ASy));
  F.Text(*S, u"there");
  // The A entry is popped before the link is closed, so the closing call gets the paragraph's
  // properties.
  F.Doc.FPropStack.Pop();
  S->HRef(false, TUrlTarget(), F.Doc.FPropStack.Last());
  F.Text(*S, u" now");
  TSection& R = F.Add(std::move(S));
  F.Layout(600);
  ASSERT_EQ(F.Doc.LinkList.size(), 1u);
  TUrlTarget Got;
  TFormControlObj* FC = nullptr;
  ThtString Title;
  // X falls inside "there", just past "go t".
  int X = Width(R, u"go t"), Y = 2;
  EXPECT_EQ(F.Doc.GetURL(F.Canvas, X, Y, Got, FC, Title), guUrl);
  EXPECT_EQ(Got.Url, u"page.html");
  EXPECT_EQ(F.Doc.ActiveLink, F.Doc.LinkList[0]);
  // At x 1 the word "go" is not linked, and GetURL returns 0.
  EXPECT_EQ(F.Doc.GetURL(F.Canvas, 1, Y, Got, FC, Title), 0);
  // Removing the section also takes its link out of LinkList and clears ActiveLink.
  F.Doc.Remove(0);
  EXPECT_TRUE(F.Doc.LinkList.empty());
  EXPECT_EQ(F.Doc.ActiveLink, nullptr);
}
