// What TextFit must give whichever way a font measures: the running sums of the characters'
// advances, and as many characters as fit before the first running width that is too wide.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/Canvas.h"

namespace quillon {

inline void ExpectFitAgreesWithAdvances(TCanvas& C, ThtStringView Text, bool SmallExpected) {
  const size_t N = Text.size();
  std::vector<int> Adv(N + 1), Ext(N + 1), FirstExt(N + 1);
  // Fitted first, before the advances are asked for, as a line is with a font's first text.
  bool FirstSmall = !SmallExpected;
  const int FirstFit = C.TextFit(Text, 0, FirstExt.data(), &FirstSmall);
  C.CharAdvances(Text, Adv.data());
  std::vector<int> Running(N);
  int64_t W = 0;
  for (size_t I = 0; I < N; ++I) Running[I] = int(W += Adv[I]);
  const int Total = N ? Running[N - 1] : 0;
  EXPECT_EQ(std::vector<int>(FirstExt.begin(), FirstExt.begin() + N), Running) << "fitted first";
  auto FitsIn = [&](int Max) {
    size_t Fits = 0;
    while (Fits < N && Running[Fits] <= Max) ++Fits;
    return int(Fits);
  };
  EXPECT_EQ(FirstFit, FitsIn(0)) << "fitted first";
  EXPECT_EQ(FirstSmall, SmallExpected) << "fitted first";
  for (int Max : {-1, 0, Total / 2, Total - 1, Total, Total + 1000}) {
    const int Fits = FitsIn(Max);
    bool Small = !SmallExpected;
    EXPECT_EQ(C.TextFit(Text, Max, Ext.data(), &Small), Fits) << "room " << Max;
    EXPECT_EQ(std::vector<int>(Ext.begin(), Ext.begin() + N), Running) << "room " << Max;
    EXPECT_EQ(Small, SmallExpected);
    EXPECT_EQ(C.TextFit(Text, Max), Fits) << "room " << Max << ", no extents";
  }
}

// Texts that take every way through the measuring: Latin, characters beyond Latin-1, a surrogate
// pair, spaces and nothing at all.
inline const std::vector<ThtString>& FittingTexts() {
  static const std::vector<ThtString> Texts = {
      u"", u"Hello", u"caf\u00E9 \u00FF \u4E2D\u6587 \u03BB\u0436 end", u"\U0001F600x\U0001F600", u"\u2014\u2014 a \u2014"};
  return Texts;
}

}  // namespace quillon
