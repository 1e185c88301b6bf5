// Lengths in style values: numbers with units turned into pixels.
#pragma once

#include "input/HtmlGlobals.h"

namespace quillon {

enum ThtUnit { luNone, luEm, luEx, luPercent, luPt, luPx, luPc, luIn, luCm, luMm };

struct TUnitInfo {
  ThtUnit Unit;
  const char16_t* Name;
  long double Factor;  // pixels at 96 per inch for absolute units; of the base for relative ones
  bool IsAbsolute;
};
extern const TUnitInfo CUnitInfo[10];

// S as a number and the unit after it ("2em" is 2 and "em": an "e" never starts an exponent).
// False when S does not start with a number.
bool decodeSize(ThtStringView S, double& Value, ThtString& Units);
// The unit named S, case ignored; false for an unknown unit.
bool TryStrToLenthUnit(ThtStringView S, ThtUnit& Unit);
// Pixels, truncated towards zero, at the screen's resolution: a bare number is Value × Base when
// Relative, else Value; "%" is of Base; em and ex of EmSize and ExSize. Anything else gives Default.
int LengthConv(ThtStringView S, bool Relative, int Base, int EmSize, int ExSize, int Default);
// Pixels at 96 per inch, unrounded (used for letter spacing); a bare number is PercentBase × Value
// when Relative, else Default.
double StrToLength(ThtStringView S, bool Relative, double PercentBase, double EmBase, double Default);

}  // namespace quillon
