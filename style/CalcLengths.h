// calc() in length values: an expression of lengths, percentages and numbers, read into a sum of so
// much of each unit, so that what depends on the box (percentages, em) is resolved where a plain
// length of that unit would be.
#pragma once

#include <array>

#include "style/Lengths.h"

namespace quillon {

// A calc() expression reduced to its value: a plain number, or so much of each unit (indexed by
// ThtUnit; luNone is unused).
struct TCalcSum {
  bool IsNumber = false;
  long double Number = 0;
  std::array<long double, 16> Units{};
  bool Has(ThtUnit U) const { return !IsNumber && Units[size_t(U)] != 0; }
};

// Parentheses, calc() included, nest at most this deep; deeper expressions are rejected.
constexpr int MaxCalcDepth = 32;

// Whether S (leading blanks aside) is a calc() function, in any case.
bool IsCalc(ThtStringView S);
// Reads S, the whole value "calc(...)". False for what the rules of calc() reject: a + or - without
// blanks on both sides, a product of two lengths, a division by a length or by zero, a sum of a
// number and a length, unbalanced parentheses, an unknown unit or function, a result that is not
// finite. It works with an explicit stack: no input can make it recurse.
bool ParseCalc(ThtStringView S, TCalcSum& Sum);
// Whether every calc() in a declared value is one ParseCalc reads, of a type the property takes: a
// number only where NumberAllowed, a percentage only where PercentAllowed. A value without calc()
// passes.
bool CalcsValid(ThtStringView Value, bool NumberAllowed, bool PercentAllowed);

}  // namespace quillon
