#include "style/FontSizes.h"

#include <algorithm>

#include "platform/Platform.h"
#include "style/CalcLengths.h"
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

namespace {

// V of Unit as a font size in points; a bare number is pixels. False for an unknown unit.
bool UnitPoints(long double V, ThtStringView U, double OldSize, double& Points) {
  const long double Ppi = CurrentPlatform().PixelsPerInch();
  if (U == u"in")
    Points = double(V * 72);
  else if (U == u"cm")
    Points = double(V * 72 / 2.54L);
  else if (U == u"mm")
    Points = double(V * 72 / 25.4L);
  else if (U == u"pt")
    Points = double(V);
  else if (U == u"px" || U.empty())
    Points = double(V * 72 / Ppi);
  else if (U == u"pc")
    Points = double(V * 12);
  else if (U == u"em")
    Points = double(V * OldSize);
  else if (U == u"ex" || U == u"ch")
    Points = double(V * OldSize * 0.5);
  else if (U == u"%")
    Points = double(V * OldSize * 0.01);
  else if (U == u"rem")
    Points = double(V * RelativeBases().RootPoints);
  else if (U == u"vw" || U == u"vh" || U == u"vmin" || U == u"vmax")
    Points = double(V * RelativeUnitPixels(U, 0) * 72 / Ppi);
  else
    return false;
  return true;
}

// A calc() font size: each unit's part as a font size of that unit; a plain number is no size.
double SumPoints(const TCalcSum& Sum, double OldSize) {
  double Total = 0;
  for (size_t U = 1; U < Sum.Units.size(); ++U) {
    double Points = 0;
    if (Sum.Units[U] != 0 && UnitPoints(Sum.Units[U], CUnitInfo[U].Name, OldSize, Points)) Total += Points;
  }
  return Total;
}

double CalcFontSize(ThtStringView S, double OldSize, double DefPointSize) {
  TCalcSum Sum;
  const TCalcContext InPoints{[&](const TCalcSum& Part) { return (long double)SumPoints(Part, OldSize); }, luPt};
  if (!ParseCalc(S, Sum, &InPoints) || Sum.IsNumber) return DefPointSize;
  return std::max(0.0, SumPoints(Sum, OldSize));  // a negative result is held to the smallest size
}

}  // namespace

double FontSizeConv(ThtStringView S, double OldSize, double DefPointSize, bool UseQuirksMode) {
  if (IsCalc(S)) return CalcFontSize(S, OldSize, DefPointSize);
  double V;
  ThtString U;
  if (decodeSize(S, V, U)) {
    double Points;
    return UnitPoints(V, htLowerCase(U), OldSize, Points) ? Points : DefPointSize;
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
