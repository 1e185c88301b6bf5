// Fonts through the cache, measured by the deterministic platform.
#include <gtest/gtest.h>

#include "platform/fixed/FixedPlatform.h"
#include "style/HtmlFonts.h"

namespace quillon {
namespace {

// Runs the font cache against TFixedPlatform, whose metrics are fixed, so each test can pin exact
// pixel values. SetUp installs the fixture's platform before every test and TearDown clears it.
// Tests that switch to another platform switch back to P before ending. Info builds a request from
// name, point size, style and character set. At the default 96 pixels per inch a 12 point font is
// 16 pixels, stored as a negative Height.
class FontsTest : public ::testing::Test {
 protected:
  void SetUp() override { SetCurrentPlatform(&P); }
  void TearDown() override { SetCurrentPlatform(nullptr); }
  static ThtFontInfo Info(ThtString Name, double Size, TFontStyles Style = 0, int CharSet = DEFAULT_CHARSET) {
    ThtFontInfo I;
    I.iName = std::move(Name);
    I.iSize = Size;
    I.iStyle = Style;
    I.iCharSet = CharSet;
    return I;
  }
  TFixedPlatform P;
};

TEST_F(FontsTest, GetFontLikeMeasuresAndCopiesThePrototype) {
  ThtFontInfo I = Info(u"Arial", 12, fsBold);
  I.iColor = RGB(1, 2, 3);
  I.ibgColor = RGB(4, 5, 6);
  // The returned font is measured by the platform and carries the request's colours.
  auto F = AllMyFonts().GetFontLike(I);
  EXPECT_EQ(F->Name, u"Arial");
  EXPECT_EQ(F->Height, -16);
  EXPECT_EQ(F->tmHeight, 19);
  EXPECT_EQ(F->tmDescent, 3);
  EXPECT_EQ(F->tmExternalLeading, 1);
  EXPECT_EQ(F->tmAveCharWidth, 9);
  EXPECT_EQ(F->tmMaxCharWidth, 17);
  EXPECT_EQ(F->EmSize, 16);
  EXPECT_EQ(F->ExSize, 8);
  EXPECT_EQ(F->CharSet, DEFAULT_CHARSET);
  EXPECT_EQ(F->tmCharset, ANSI_CHARSET);
  EXPECT_EQ(F->Color, RGB(1, 2, 3));
  EXPECT_EQ(F->bgColor, RGB(4, 5, 6));
  size_t N = AllMyFonts().Count();
  I.iColor = clBlack;
  // Differing only in colour, the request adds no cache entry yet returns a separate object with
  // the new colour.
  auto G = AllMyFonts().GetFontLike(I);
  EXPECT_EQ(AllMyFonts().Count(), N) << "the second request is answered from the cache";
  EXPECT_EQ(G->Color, clBlack);
  EXPECT_NE(F.get(), G.get());
}

// A Symbol face reports SYMBOL_CHARSET though the default set was asked for, repeats add no
// entries, and an explicit set such as 238 is kept.
TEST_F(FontsTest, SymbolFontsKeepTheirSetAndAreCachedOnce) {
  ThtFontInfo I = Info(u"Symbol", 10);
  auto F = AllMyFonts().GetFontLike(I);
  EXPECT_EQ(F->CharSet, SYMBOL_CHARSET);
  size_t N = AllMyFonts().Count();
  for (int K = 0; K < 3; ++K) AllMyFonts().GetFontLike(I);
  EXPECT_EQ(AllMyFonts().Count(), N);
  ThtFontInfo E = Info(u"Arial", 10, 0, 238);
  EXPECT_EQ(AllMyFonts().GetFontLike(E)->CharSet, 238);
}

// Shared fonts are one object per look. The same request gives the same pointer, while a change of
// colour or spacing gives another, and the first keeps black.
TEST_F(FontsTest, SharedFontsAreOnePerLook) {
  ThtFontInfo I = Info(u"Arial", 12, fsBold);
  auto A = AllMyFonts().GetSharedFontLike(I);
  EXPECT_EQ(AllMyFonts().GetSharedFontLike(I), A);
  EXPECT_EQ(A->tmHeight, AllMyFonts().GetFontLike(I)->tmHeight);
  ThtFontInfo Red = I;
  Red.iColor = RGB(255, 0, 0);
  auto R = AllMyFonts().GetSharedFontLike(Red);
  EXPECT_NE(R, A);
  EXPECT_EQ(R->Color, RGB(255, 0, 0));
  EXPECT_EQ(A->Color, clBlack) << "a look once handed out does not change";
  ThtFontInfo Spaced = I;
  Spaced.iCharExtra = ThtString(u"0.5em");
  // The caller's request is rewritten too: "0.5em" of a 16 px em becomes the integer 8.
  auto S = AllMyFonts().GetSharedFontLike(Spaced);
  EXPECT_EQ(S->CharExtra, 8);
  EXPECT_EQ(std::get<int>(Spaced.iCharExtra), 8);
  EXPECT_NE(S, A);
}

TEST_F(FontsTest, CharacterSpacingIsConvertedOnceAndWrittenBack) {
  struct Case {
    ThtCharExtra In;
    int Pixels;
  };
  const Case Cases[] = {
      {3, 3}, {ThtString(u"normal"), 0}, {ThtString(u"2pt"), 2}, {ThtString(u"0.5em"), 8}, {ThtString(u"bogus"), 0}};
  for (const auto& K : Cases) {
    ThtFontInfo I = Info(u"Arial", 12);
    I.iCharExtra = K.In;
    EXPECT_EQ(AllMyFonts().GetFontLike(I)->CharExtra, K.Pixels);
    // Write-back is checked for converted strings only; the "normal" row is not checked.
    if (auto* S = std::get_if<ThtString>(&K.In); S && *S != u"normal") {
      EXPECT_EQ(std::get<int>(I.iCharExtra), K.Pixels);
    }
  }
}

TEST_F(FontsTest, HeightsRoundHalfToEvenAtTheScreenResolution) {
  ThtFont F;
  F.Assign(Info(u"Arial", 7.875));  // 10.5 pixels
  EXPECT_EQ(F.Height, -10);
  F.Assign(Info(u"Arial", 8.625));  // 11.5 pixels
  EXPECT_EQ(F.Height, -12);
  P.SetPixelsPerInch(120);
  F.Assign(Info(u"Arial", 12));
  EXPECT_EQ(F.Height, -20);
}

// A cache filled under one platform must not serve another. At 192 pixels per inch the same
// request gives twice the height, 38 instead of 19.
TEST_F(FontsTest, ANewPlatformGetsNewlyMeasuredFonts) {
  ThtFontInfo I = Info(u"Arial", 12);
  EXPECT_EQ(AllMyFonts().GetFontLike(I)->tmHeight, 19);
  TFixedPlatform Other;
  Other.SetPixelsPerInch(192);
  SetCurrentPlatform(&Other);
  EXPECT_EQ(AllMyFonts().GetFontLike(I)->tmHeight, 38);
  SetCurrentPlatform(&P);
}

TEST_F(FontsTest, AssignToCanvasSelectsFontAndSpacing) {
  ThtFontInfo I = Info(u"Courier New", 7.5);
  I.iCharExtra = 1;
  auto F = AllMyFonts().GetFontLike(I);
  TFixedCanvas C(P, 10, 10);
  F->AssignToCanvas(C);
  EXPECT_EQ(C.Font().Name, u"Courier New");
  EXPECT_EQ(C.Font().Height, -10);
  // Each character is 6 px wide here, plus 1 px of spacing per character from iCharExtra.
  EXPECT_EQ(C.TextWidth(u"abc"), 3 * 6 + 3);
}

// The first family the platform reports installed wins, generic names and Helvetica map to
// installed faces, and quotes and blanks are stripped. When nothing matches, the result is an
// empty string.
TEST_F(FontsTest, ReadFontNameTakesTheFirstInstalledFamily) {
  struct Case {
    const char16_t* In;
    const char16_t* Out;
  };
  const Case Cases[] = {
      {u"Foo, \"Courier New\", serif", u"Courier New"},
      {u"Foo, serif", u"Times New Roman"},
      {u"Helvetica", u"Arial"},
      {u"cursive, MONOSPACE", u"Courier New"},  // no handwriting face here
      {u"  'ARIAL'  ", u"ARIAL"},               // spelled as written
      {u"Foo, Bar", u""},
      {u"", u""},
      {u",,", u""},
  };
  for (const auto& K : Cases) EXPECT_EQ(ReadFontName(K.In), K.Out) << ToUtf8(K.In);
}

// The installed-family answer is not kept across platforms. The subclass reports one more family,
// and switching back to P restores the serif fallback.
TEST_F(FontsTest, ReadFontNameAsksANewPlatformAgain) {
  struct TWithExtraFamily : TFixedPlatform {
    bool IsFontInstalled(ThtStringView Family) const override {
      return htLowerCase(Family) == u"quillon sans" || TFixedPlatform::IsFontInstalled(Family);
    }
  } Other;
  EXPECT_EQ(ReadFontName(u"Quillon Sans, serif"), u"Times New Roman");
  SetCurrentPlatform(&Other);
  EXPECT_EQ(ReadFontName(u"Quillon Sans, serif"), u"Quillon Sans");
  SetCurrentPlatform(&P);
  EXPECT_EQ(ReadFontName(u"Quillon Sans, serif"), u"Times New Roman");
}

// Only the default set is translated, here to ANSI; other values, even 1000, pass through.
TEST_F(FontsTest, TranslateCharsetAsksThePlatform) {
  EXPECT_EQ(TranslateCharset(DEFAULT_CHARSET), ANSI_CHARSET);
  EXPECT_EQ(TranslateCharset(238), 238);
  EXPECT_EQ(TranslateCharset(SYMBOL_CHARSET), SYMBOL_CHARSET);
  EXPECT_EQ(TranslateCharset(1000), 1000);
}

}  // namespace
}  // namespace quillon
