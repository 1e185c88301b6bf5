#include "style/FontSizes.h"

#include "platform/Platform.h"
#include "style/Lengths.h"

namespace quillon {

void InitializeFontSizes(double Size) {
  for (size_t I = 1; I <= 7; ++I) {
    FontConv[I] = Size * FontConvBase[I] / 12;
    PreFontConv[I] = Size * PreFontConvBase[I] / 12;
  }
}

double IncFontSize(double OldSize, int Increment) {
  // The scale entry nearest to OldSize, walking out from the middle; a tie goes outwards.
  int Start = 4;
  if (OldSize < FontConv[4]) {
    while (Start > 1 && OldSize < FontConv[size_t(Start - 1)]) --Start;
    if (Start > 1 && OldSize - FontConv[size_t(Start - 1)] <= FontConv[size_t(Start)] - OldSize) --Start;
  } else if (OldSize > FontConv[4]) {
    while (Start < 7 && OldSize > FontConv[size_t(Start + 1)]) ++Start;
    if (Start < 7 && FontConv[size_t(Start + 1)] - OldSize <= OldSize - FontConv[size_t(Start)]) ++Start;
  }
  int Target = Start + Increment;
  if (Target < 1) {
    Start += 1 - Target;
    Target = 1;
  } else if (Target > 7) {
    Start -= Target - 7;
    Target = 7;
  }
  // Shifting may carry the start off the scale for large increments; the ratio then uses the
  // nearest entry, and a zero entry (a default size of 0) leaves the size alone.
  Start = Start < 1 ? 1 : (Start > 7 ? 7 : Start);
  if (Target == Start || FontConv[size_t(Start)] == 0) return OldSize;
  return OldSize * FontConv[size_t(Target)] / FontConv[size_t(Start)];
}

double FontSizeConv(ThtStringView S, double OldSize, double DefPointSize, bool UseQuirksMode) {
  double V;
  ThtString U;
  if (decodeSize(S, V, U)) {
    U = htLowerCase(U);
    long double Ppi = CurrentPlatform().PixelsPerInch();
    if (U == u"in") return V * 72;
    if (U == u"cm") return double(V * 72 / 2.54L);
    if (U == u"mm") return double(V * 72 / 25.4L);
    if (U == u"pt") return V;
    if (U == u"px" || U.empty()) return double(V * 72 / Ppi);
    if (U == u"pc") return V * 12;
    if (U == u"em") return V * OldSize;
    if (U == u"ex") return V * OldSize * 0.5;
    if (U == u"%") return V * OldSize * 0.01;
    if (U == u"ch") return V * OldSize * 0.5;
    if (U == u"rem") return V * RelativeBases().RootPoints;
    if (U == u"vw" || U == u"vh" || U == u"vmin" || U == u"vmax")
      return double(V * RelativeUnitPixels(U, 0) * 72 / Ppi);
    return DefPointSize;
  }
  ThtString W = htLowerCase(htTrim(S));
  int Q = UseQuirksMode ? 1 : 0;
  if (W == u"smaller") return IncFontSize(OldSize, -1);
  if (W == u"larger") return IncFontSize(OldSize, 1);
  if (W == u"xx-small" || W == u"x-small") return FontConv[size_t(1 + Q)];
  if (W == u"small") return FontConv[size_t(2 + Q)];
  if (W == u"medium") return FontConv[size_t(3 + Q)];
  if (W == u"large") return FontConv[size_t(4 + Q)];
  if (W == u"x-large") return FontConv[size_t(5 + Q)];
  if (W == u"xx-large") return FontConv[6];
  return DefPointSize;
}

}  // namespace quillon
