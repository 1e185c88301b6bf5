/*
 * Converts CSS length text to pixels: LengthConv gives whole pixels at the screen's resolution,
 * and StrToLength gives fractional pixels on a 96-per-inch basis. Both hand calc() text to
 * ParseCalc with a callback that converts each unit's part. Decode splits a number from its unit,
 * and TryStrToLenthUnit finds the unit in CUnitInfo. Root, viewport and ch units read bases that a
 * TRelativeBasesScope sets for the current thread and restores when it ends, so scopes nest.
 */
#include "style/Lengths.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "input/HtmlMath.h"
#include "platform/Platform.h"
#include "style/CalcLengths.h"

namespace quillon {

// The table is indexed by ThtUnit value throughout, so its entries follow the enum's order; the
// empty name stands for a bare number.
const TUnitInfo CUnitInfo[16] = {
    {luNone, u"", 1, true},          {luEm, u"em", 1, false},
    {luEx, u"ex", 0.5L, false},      {luPercent, u"%", 0.01L, false},
    {luPt, u"pt", 0.75L, true},      {luPx, u"px", 1, true},
    {luPc, u"pc", 9, true},          {luIn, u"in", 96, true},
    {luCm, u"cm", 96 / 2.54L, true}, {luMm, u"mm", 9.6L / 2.54L, true},
    {luRem, u"rem", 1, false},       {luCh, u"ch", 0.5L, false},
    {luVw, u"vw", 0.01L, false},     {luVh, u"vh", 0.01L, false},
    {luVmin, u"vmin", 0.01L, false}, {luVmax, u"vmax", 0.01L, false},
};

namespace {
// Per thread, so layouts on different threads keep separate bases.
thread_local TRelativeBases CurrentBases;
}

const TRelativeBases& RelativeBases() { return CurrentBases; }

TRelativeBasesScope::TRelativeBasesScope(const TRelativeBases& Bases) : FSaved(CurrentBases) {
  CurrentBases = Bases;
  // A root size that is not positive, NaN included, becomes 12 points.
  if (!(CurrentBases.RootPoints > 0)) CurrentBases.RootPoints = 12;
}

TRelativeBasesScope::~TRelativeBasesScope() { CurrentBases = FSaved; }

void TRelativeBasesScope::SetRootPoints(double Points) {
  // Only positive sizes are taken; the change lasts until the scope's destructor restores the
  // saved bases.
  if (Points > 0) CurrentBases.RootPoints = Points;
}

// The pixels one unit of a relative unit other than em, ex and % stands for; 0 for the others.
long double RelativeUnitPixels(ThtStringView U, int ExSize) {
  const TRelativeBases& B = CurrentBases;
  // Root points become pixels: 12 points at 96 pixels per inch is 16 pixels.
  if (U == u"rem") return B.RootPoints * CurrentPlatform().PixelsPerInch() / 72.0L;
  if (U == u"ch") return ExSize;
  if (U == u"vw") return B.ViewportWidth / 100.0L;
  if (U == u"vh") return B.ViewportHeight / 100.0L;
  if (U == u"vmin") return std::min(B.ViewportWidth, B.ViewportHeight) / 100.0L;
  if (U == u"vmax") return std::max(B.ViewportWidth, B.ViewportHeight) / 100.0L;
  return 0;
}

namespace {

ThtStringView TrimView(ThtStringView S) {
  size_t B = 0, E = S.size();
  while (B < E && S[B] <= SpcChar) ++B;
  while (E > B && S[E - 1] <= SpcChar) --E;
  return S.substr(B, E - B);
}

// The number and unit, in the precision the conversions are computed in. Lengths are converted
// each time a box is laid out, so this reads the text where it is.
bool Decode(ThtStringView Text, long double& Value, ThtStringView& Units) {
  const ThtStringView S = TrimView(Text);
  if (S.empty()) return false;
  size_t I = 0;
  if (S[0] == u'+' || S[0] == u'-') I = 1;
  while (I < S.size() && (IsDigit(S[I]) || S[I] == DotChar)) ++I;
  // A text that does not start with a digit, sign or dot is no number.
  if (I == 0 || !(IsDigit(S[0]) || S[0] == u'+' || S[0] == u'-' || S[0] == DotChar)) return false;
  // The number is copied to narrow characters for strtold, on the stack up to 31 characters and on
  // the heap beyond that.
  char Small[32];
  std::string Large;
  char* Num = Small;
  if (I >= sizeof Small) {
    Large.resize(I);
    Num = Large.data();
  }
  for (size_t K = 0; K < I; ++K) Num[K] = char(S[K]);
  Num[I] = 0;
  char* End = nullptr;
  const long double V = std::strtold(Num, &End);
  // strtold must take every scanned character: "1.2.3px" scans 1.2.3, stops at the second dot and
  // is refused. Infinities are refused as well.
  if (End != Num + I || !std::isfinite(V)) return false;
  Value = V;
  // The unit is what follows, trimmed: "12 px" gives 12 and "px".
  Units = TrimView(S.substr(I));
  return true;
}

bool Decode(ThtStringView Text, long double& Value, ThtString& Units) {
  ThtStringView U;
  if (!Decode(Text, Value, U)) return false;
  Units = ThtString(U);
  return true;
}

}  // namespace

bool decodeSize(ThtStringView S, double& Value, ThtString& Units) {
  long double V;
  if (!Decode(S, V, Units)) return false;
  Value = double(V);
  return true;
}

bool TryStrToLenthUnit(ThtStringView S, ThtUnit& Unit) {
  for (auto& U : CUnitInfo) {
    const ThtStringView Name = U.Name;
    if (Name.size() != S.size()) continue;
    size_t I = 0;
    while (I < S.size() && (S[I] >= u'A' && S[I] <= u'Z' ? ThtChar(S[I] + 32) : S[I]) == Name[I]) ++I;
    if (I == S.size()) {
      Unit = U.Unit;
      return true;
    }
  }
  return false;
}

namespace {

// V of Unit in pixels at the screen's resolution; Unit is not luNone.
long double UnitLength(long double V, ThtUnit Unit, int Base, int EmSize, int ExSize) {
  const long double Ppi = CurrentPlatform().PixelsPerInch();
  switch (Unit) {
    case luPercent: return Base * V * 0.01L;
    case luIn: return V * Ppi;
    case luCm: return V * Ppi / 2.54L;
    case luMm: return V * Ppi / 25.4L;
    case luPt: return V * Ppi / 72;
    case luPc: return V * Ppi / 6;
    case luPx: return V;
    case luEm: return V * EmSize;
    case luEx: return V * ExSize;
    // rem, ch and the viewport units go through the current bases.
    default: return V * RelativeUnitPixels(CUnitInfo[Unit].Name, ExSize);
  }
}

// A calc() value: each unit's part converted as a plain length of that unit would be.
int CalcLengthConv(ThtStringView S, bool Relative, int Base, int EmSize, int ExSize, int Default) {
  auto Pixels = [&](const TCalcSum& Part) {
    long double R = 0;
    for (size_t U = 1; U < Part.Units.size(); ++U)
      if (Part.Units[U] != 0) R += UnitLength(Part.Units[U], ThtUnit(U), Base, EmSize, ExSize);
    return R;
  };
  const TCalcContext InPixels{Pixels, luPx};
  TCalcSum Sum;
  if (!ParseCalc(S, Sum, &InPixels)) return Default;
  // A plain number is pixels, or a fraction of Base when Relative: 0.5 with Base 200 gives 100.
  const long double R = Sum.IsNumber ? (Relative ? Sum.Number * Base : Sum.Number) : Pixels(Sum);
  // The result is truncated, not rounded, before ClampLength.
  return ClampLength(Trunc(R));
}

}  // namespace

int LengthConv(ThtStringView S, bool Relative, int Base, int EmSize, int ExSize, int Default) {
  if (IsCalc(S)) return CalcLengthConv(S, Relative, Base, EmSize, ExSize, Default);
  long double V;
  ThtStringView U;
  ThtUnit Unit;
  if (!Decode(S, V, U) || !TryStrToLenthUnit(U, Unit)) return Default;
  // For a bare number, "1.5" with Relative and Base 20 gives 30; without Relative it gives 1.
  if (Unit == luNone) return ClampLength(Trunc(Relative ? V * Base : V));
  // For example, "50%" with Base 300 gives 150; an unknown unit has already returned Default
  // above.
  return ClampLength(Trunc(UnitLength(V, Unit, Base, EmSize, ExSize)));
}

namespace {

// V of Unit in pixels at 96 per inch, em, ex and ch of EmBase; Unit is not luNone.
long double UnitLength96(long double V, ThtUnit Unit, double PercentBase, double EmBase) {
  const TUnitInfo& I = CUnitInfo[Unit];
  switch (Unit) {
    case luPercent: return V * I.Factor * PercentBase;
    case luEm:
    case luEx:
    case luCh: return V * I.Factor * EmBase;
    case luRem:
    case luVw:
    case luVh:
    case luVmin:
    // These bases are in screen pixels and are rescaled here to 96 per inch.
    case luVmax: return V * RelativeUnitPixels(I.Name, 0) * 96 / CurrentPlatform().PixelsPerInch();
    // Absolute units are their factor in CUnitInfo.
    default: return V * I.Factor;
  }
}

}  // namespace

double StrToLength(ThtStringView S, bool Relative, double PercentBase, double EmBase, double Default) {
  if (IsCalc(S)) {
    auto Pixels96 = [&](const TCalcSum& Part) {
      long double R = 0;
      for (size_t U = 1; U < Part.Units.size(); ++U)
        if (Part.Units[U] != 0) R += UnitLength96(Part.Units[U], ThtUnit(U), PercentBase, EmBase);
      return R;
    };
    const TCalcContext InPixels{Pixels96, luPx};
    TCalcSum Sum;
    if (!ParseCalc(S, Sum, &InPixels)) return Default;
    // Unlike LengthConv, a bare number without Relative gives Default, and nothing is truncated.
    if (Sum.IsNumber) return Relative ? double(PercentBase * Sum.Number) : Default;
    return double(Pixels96(Sum));
  }
  long double V;
  ThtStringView U;
  if (!Decode(S, V, U)) return Default;
  ThtUnit Unit;
  if (!TryStrToLenthUnit(U, Unit)) return Default;
  if (Unit == luNone) return Relative ? double(PercentBase * V) : Default;
  return double(UnitLength96(V, Unit, PercentBase, EmBase));
}

}  // namespace quillon
