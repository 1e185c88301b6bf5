// Lengths in style values: numbers with units turned into pixels.
#pragma once

#include "input/HtmlGlobals.h"

namespace quillon {

enum ThtUnit { luNone, luEm, luEx, luPercent, luPt, luPx, luPc, luIn, luCm, luMm, luRem, luCh, luVw, luVh, luVmin, luVmax };

struct TUnitInfo {
  ThtUnit Unit;
  const char16_t* Name;
  long double Factor;  // pixels at 96 per inch for absolute units; of the base for relative ones
  bool IsAbsolute;
};
extern const TUnitInfo CUnitInfo[16];

// What rem and the viewport units refer to: the root element's font size, in points, and the size
// of the viewer's window, in pixels. Each thread has its own, which a TRelativeBasesScope sets for
// the document it reads or lays out; outside any scope they are a 12 pt root in 800 × 600.
struct TRelativeBases {
  double RootPoints = 12;
  int ViewportWidth = 800, ViewportHeight = 600;
  bool Print = false;  // the document is read for printing: media queries answer for paper
};
const TRelativeBases& RelativeBases();
// The pixels one unit of rem, ch (ExSize), vw, vh, vmin or vmax stands for; 0 for other units.
long double RelativeUnitPixels(ThtStringView Unit, int ExSize);
class TRelativeBasesScope {
 public:
  explicit TRelativeBasesScope(const TRelativeBases& Bases);
  ~TRelativeBasesScope();
  TRelativeBasesScope(const TRelativeBasesScope&) = delete;
  TRelativeBasesScope& operator=(const TRelativeBasesScope&) = delete;
  // Once the root element's font size is known, inside the scope that reads the document.
  static void SetRootPoints(double Points);

 private:
  TRelativeBases FSaved;
};

// S as a number and the unit after it ("2em" is 2 and "em": an "e" never starts an exponent).
// False when S does not start with a number.
bool decodeSize(ThtStringView S, double& Value, ThtString& Units);
// The unit named S, case ignored; false for an unknown unit.
bool TryStrToLenthUnit(ThtStringView S, ThtUnit& Unit);
// Pixels, truncated towards zero, at the screen's resolution: a bare number is Value × Base when
// Relative, else Value; "%" is of Base; em and ex of EmSize and ExSize, ch as ex (the width of a "0"
// taken as half an em); rem, vw, vh, vmin and vmax of RelativeBases(). Anything else gives Default.
int LengthConv(ThtStringView S, bool Relative, int Base, int EmSize, int ExSize, int Default);
// Pixels at 96 per inch, unrounded (used for letter spacing); a bare number is PercentBase × Value
// when Relative, else Default.
double StrToLength(ThtStringView S, bool Relative, double PercentBase, double EmBase, double Default);

}  // namespace quillon
