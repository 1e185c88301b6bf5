#include "style/Lengths.h"

#include <cmath>
#include <cstdlib>

#include "input/HtmlMath.h"
#include "platform/Platform.h"

namespace quillon {

const TUnitInfo CUnitInfo[10] = {
    {luNone, u"", 1, true},          {luEm, u"em", 1, false},
    {luEx, u"ex", 0.5L, false},      {luPercent, u"%", 0.01L, false},
    {luPt, u"pt", 0.75L, true},      {luPx, u"px", 1, true},
    {luPc, u"pc", 9, true},          {luIn, u"in", 96, true},
    {luCm, u"cm", 96 / 2.54L, true}, {luMm, u"mm", 9.6L / 2.54L, true},
};

namespace {

// The number and unit, in the precision the conversions are computed in.
bool Decode(ThtStringView Text, long double& Value, ThtString& Units) {
  ThtString S = htTrim(Text);
  if (S.empty()) return false;
  size_t I = 0;
  if (S[0] == u'+' || S[0] == u'-') I = 1;
  while (I < S.size() && (IsDigit(S[I]) || S[I] == DotChar)) ++I;
  std::string Num;
  for (size_t K = 0; K < I; ++K) Num += char(S[K]);
  if (Num.empty() || !(IsDigit(S[0]) || S[0] == u'+' || S[0] == u'-' || S[0] == DotChar)) return false;
  char* End = nullptr;
  long double V = std::strtold(Num.c_str(), &End);
  if (End != Num.c_str() + Num.size() || !std::isfinite(V)) return false;
  Value = V;
  Units = htTrim(ThtStringView(S).substr(I));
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
  ThtString L = htLowerCase(S);
  for (auto& U : CUnitInfo)
    if (L == U.Name) {
      Unit = U.Unit;
      return true;
    }
  return false;
}

int LengthConv(ThtStringView S, bool Relative, int Base, int EmSize, int ExSize, int Default) {
  long double V;
  ThtString U;
  if (!Decode(S, V, U)) return Default;
  U = htLowerCase(U);
  long double Ppi = CurrentPlatform().PixelsPerInch();
  long double R;
  if (U.empty())
    R = Relative ? V * Base : V;
  else if (U == u"%")
    R = Base * V * 0.01L;
  else if (U == u"in")
    R = V * Ppi;
  else if (U == u"cm")
    R = V * Ppi / 2.54L;
  else if (U == u"mm")
    R = V * Ppi / 25.4L;
  else if (U == u"pt")
    R = V * Ppi / 72;
  else if (U == u"pc")
    R = V * Ppi / 6;
  else if (U == u"px")
    R = V;
  else if (U == u"em")
    R = V * EmSize;
  else if (U == u"ex")
    R = V * ExSize;
  else
    return Default;
  return ClampLength(Trunc(R));
}

double StrToLength(ThtStringView S, bool Relative, double PercentBase, double EmBase, double Default) {
  long double V;
  ThtString U;
  if (!Decode(S, V, U)) return Default;
  ThtUnit Unit;
  if (!TryStrToLenthUnit(U, Unit)) return Default;
  const TUnitInfo& I = CUnitInfo[Unit];
  switch (Unit) {
    case luNone: return Relative ? double(PercentBase * V) : Default;
    case luPercent: return double(V * I.Factor * PercentBase);
    case luEm:
    case luEx: return double(V * I.Factor * EmBase);
    default: return double(V * I.Factor);
  }
}

}  // namespace quillon
