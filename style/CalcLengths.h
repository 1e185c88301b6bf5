// calc() in length values: an expression of lengths, percentages and numbers, read into a sum of so
// much of each unit, so that what depends on the box (percentages, em) is resolved where a plain
// length of that unit would be.
#pragma once

#include <array>
#include <functional>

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

// What min(), max() and clamp() of lengths compare in: Resolve gives a sum's value in Unit, with the
// bases (percentage, em) of where it is used.
struct TCalcContext {
  std::function<long double(const TCalcSum&)> Resolve;
  ThtUnit Unit = luPx;
};

// Whether S (leading blanks aside) is a function of lengths (calc(), min(), max(), clamp()), in
// any case.
bool IsCalc(ThtStringView S);
// Whether such a function is anywhere in S.
bool ContainsCalc(ThtStringView S);
// Reads S, the whole value "calc(...)" (or min(), max(), clamp()). False for what the rules of
// calc() reject: a + or - without blanks on both sides, a product of two lengths, a division by a
// length or by zero, a sum of a number and a length, unbalanced parentheses, an unknown unit or
// function, a result that is not finite; and min() or max() of no arguments or of a number and a
// length, clamp() of other than three. It works with an explicit stack: no input can make it
// recurse. min(), max() and clamp() of lengths come to a value in Context's unit; without a context
// (where only the type matters) to the sum of their arguments.
bool ParseCalc(ThtStringView S, TCalcSum& Sum, const TCalcContext* Context = nullptr);
// Whether every calc() in a declared value is one ParseCalc reads, of a type the property takes: a
// number only where NumberAllowed, a percentage only where PercentAllowed. A value without calc()
// passes.
bool CalcsValid(ThtStringView Value, bool NumberAllowed, bool PercentAllowed);

}  // namespace quillon
