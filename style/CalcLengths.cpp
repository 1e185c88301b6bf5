#include "style/CalcLengths.h"

#include <cmath>
#include <vector>

namespace quillon {

namespace {

bool IsBlankChar(ThtChar C) { return C == SpcChar || C == TabChar || C == LfChar || C == CrChar || C == FfChar; }
bool IsNameChar(ThtChar C) { return IsAsciiLetter(C) || IsDigit(C) || C == u'-' || C == u'_' || C >= 160; }

// "calc(" at P, in any case.
bool CalcAt(ThtStringView S, size_t P) {
  static constexpr ThtStringView Name = u"calc(";
  if (S.size() - P < Name.size()) return false;
  for (size_t I = 0; I < Name.size(); ++I)
    if (htLowerChar(S[P + I]) != Name[I]) return false;
  return true;
}

bool Finite(const TCalcSum& V) {
  if (!std::isfinite(V.Number)) return false;
  for (long double U : V.Units)
    if (!std::isfinite(U)) return false;
  return true;
}

void Scale(TCalcSum& V, long double F) {
  V.Number *= F;
  for (long double& U : V.Units) U *= F;
}

// A op B into A; false where the types do not allow it.
bool Apply(ThtChar Op, TCalcSum& A, const TCalcSum& B) {
  switch (Op) {
    case u'+':
    case u'-': {
      if (A.IsNumber != B.IsNumber) return false;
      const long double Sign = Op == u'+' ? 1 : -1;
      A.Number += Sign * B.Number;
      for (size_t I = 0; I < A.Units.size(); ++I) A.Units[I] += Sign * B.Units[I];
      break;
    }
    case u'*':
      if (A.IsNumber) {
        const long double F = A.Number;
        A = B;
        Scale(A, F);
      } else if (B.IsNumber) {
        Scale(A, B.Number);
      } else {
        return false;
      }
      break;
    case u'/':
      if (!B.IsNumber || B.Number == 0) return false;
      Scale(A, 1 / B.Number);
      break;
    default: return false;
  }
  return Finite(A);
}

int Precedence(ThtChar Op) { return Op == u'*' || Op == u'/' ? 2 : Op == u'+' || Op == u'-' ? 1 : 0; }

// A number with its unit at S[P], P moved past it; a sign belongs to the number only when a digit
// or a point follows it.
bool ReadOperand(ThtStringView S, size_t& P, TCalcSum& V) {
  size_t I = P;
  if (I < S.size() && (S[I] == u'+' || S[I] == u'-')) ++I;
  const size_t DigitsStart = I;
  bool Dot = false, Digits = false;
  for (; I < S.size(); ++I) {
    if (IsDigit(S[I])) {
      Digits = true;
    } else if (S[I] == DotChar && !Dot && I + 1 < S.size() && IsDigit(S[I + 1])) {
      Dot = true;
    } else {
      break;
    }
  }
  if (!Digits || I == DigitsStart) return false;
  std::string Num;
  for (size_t K = P; K < I; ++K) Num += char(S[K]);
  const long double N = std::strtold(Num.c_str(), nullptr);
  size_t UnitEnd = I;
  if (UnitEnd < S.size() && S[UnitEnd] == u'%')
    ++UnitEnd;
  else
    while (UnitEnd < S.size() && IsNameChar(S[UnitEnd])) ++UnitEnd;
  ThtUnit Unit;
  if (!TryStrToLenthUnit(S.substr(I, UnitEnd - I), Unit)) return false;
  V = TCalcSum();
  if (Unit == luNone) {
    V.IsNumber = true;
    V.Number = N;
  } else {
    V.Units[size_t(Unit)] = N;
  }
  P = UnitEnd;
  return std::isfinite(N);
}

// Operators are applied as soon as their precedence allows, so both stacks stay within a few
// entries per level of parentheses, and the parentheses are bounded by MaxCalcDepth.
class TCalcReader {
 public:
  bool Read(ThtStringView S, TCalcSum& Sum) {
    size_t P = 0;
    while (P < S.size() && IsBlankChar(S[P])) ++P;
    if (!CalcAt(S, P)) return false;
    P += 5;
    Ops.push_back(u'(');
    bool WantOperand = true;
    while (!Ops.empty()) {
      const bool BlankBefore = SkipBlanks(S, P);
      if (P >= S.size()) return false;  // a parenthesis left open
      const ThtChar C = S[P];
      if (WantOperand) {
        if (C == u'(' || CalcAt(S, P)) {
          if (++Depth >= MaxCalcDepth) return false;
          Ops.push_back(u'(');
          P += C == u'(' ? 1 : 5;
          continue;
        }
        TCalcSum V;
        if (!ReadOperand(S, P, V)) return false;
        Values.push_back(V);
        WantOperand = false;
      } else if (C == u')') {
        if (!Reduce(0)) return false;
        Ops.pop_back();  // its "("
        --Depth;
        ++P;
      } else if (C == u'*' || C == u'/') {
        if (!Reduce(2)) return false;
        Ops.push_back(C);
        ++P;
        WantOperand = true;
      } else if (C == u'+' || C == u'-') {
        // Blanks on both sides tell the operator from the sign of a number.
        if (!BlankBefore || P + 1 >= S.size() || !IsBlankChar(S[P + 1])) return false;
        if (!Reduce(1)) return false;
        Ops.push_back(C);
        ++P;
        WantOperand = true;
      } else {
        return false;
      }
    }
    SkipBlanks(S, P);
    if (P != S.size() || Values.size() != 1) return false;
    Sum = Values.back();
    return true;
  }

 private:
  static bool SkipBlanks(ThtStringView S, size_t& P) {
    const size_t Start = P;
    while (P < S.size() && IsBlankChar(S[P])) ++P;
    return P > Start;
  }
  // Applies the operators on top of the stack down to the innermost "(" while they bind at least as
  // tightly as MinPrecedence.
  bool Reduce(int MinPrecedence) {
    while (!Ops.empty() && Ops.back() != u'(' && Precedence(Ops.back()) >= MinPrecedence) {
      if (Values.size() < 2) return false;
      const TCalcSum B = Values.back();
      Values.pop_back();
      if (!Apply(Ops.back(), Values.back(), B)) return false;
      Ops.pop_back();
    }
    return !Ops.empty();
  }

  std::vector<ThtChar> Ops;
  std::vector<TCalcSum> Values;
  int Depth = 0;
};

}  // namespace

bool IsCalc(ThtStringView S) {
  size_t P = 0;
  while (P < S.size() && IsBlankChar(S[P])) ++P;
  return CalcAt(S, P);
}

bool ParseCalc(ThtStringView S, TCalcSum& Sum) { return TCalcReader().Read(S, Sum); }

bool CalcsValid(ThtStringView Value, bool NumberAllowed, bool PercentAllowed) {
  size_t P = 0;
  while (P < Value.size()) {
    if (!CalcAt(Value, P) || (P > 0 && IsNameChar(Value[P - 1]))) {
      ++P;
      continue;
    }
    // The function runs to its closing parenthesis; one left open spoils the value.
    size_t End = P + 5;
    for (int Open = 1; Open > 0; ++End) {
      if (End >= Value.size()) return false;
      if (Value[End] == u'(') ++Open;
      if (Value[End] == u')') --Open;
    }
    TCalcSum Sum;
    if (!ParseCalc(Value.substr(P, End - P), Sum)) return false;
    if (Sum.IsNumber && !NumberAllowed) return false;
    if (Sum.Has(luPercent) && !PercentAllowed) return false;
    P = End;
  }
  return true;
}

}  // namespace quillon
