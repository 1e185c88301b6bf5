#include "style/CalcLengths.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quillon {

namespace {

bool IsBlankChar(ThtChar C) { return C == SpcChar || C == TabChar || C == LfChar || C == CrChar || C == FfChar; }
bool IsNameChar(ThtChar C) { return IsAsciiLetter(C) || IsDigit(C) || C == u'-' || C == u'_' || C >= 160; }

// The functions of lengths: each opens with its name and "(" and is kept on the operator stack by
// a marker of its own; a plain parenthesis is "(".
struct TFunction {
  ThtStringView Name;
  ThtChar Marker;
};
constexpr TFunction Functions[] = {{u"calc(", u'('}, {u"min(", u'm'}, {u"max(", u'M'}, {u"clamp(", u'c'}};

// The function whose name and "(" stand at P, in any case, or nullptr.
const TFunction* FunctionAt(ThtStringView S, size_t P) {
  for (const TFunction& F : Functions) {
    if (S.size() - P < F.Name.size()) continue;
    size_t I = 0;
    while (I < F.Name.size() && htLowerChar(S[P + I]) == F.Name[I]) ++I;
    if (I == F.Name.size()) return &F;
  }
  return nullptr;
}

bool IsOpener(ThtChar Op) { return Op == u'(' || Op == u'm' || Op == u'M' || Op == u'c'; }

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

// min(), max() or clamp() of Args, all of one type. Numbers compare as they are; lengths compare in
// the caller's unit when it gives a context, and otherwise (when only the type matters) come out
// as their sum, which has every unit any of them has.
bool ApplyFunction(ThtChar Fn, const TCalcSum* Args, size_t N, const TCalcContext* Context, TCalcSum& Out) {
  if (N == 0 || (Fn == u'c' && N != 3)) return false;
  for (size_t I = 1; I < N; ++I)
    if (Args[I].IsNumber != Args[0].IsNumber) return false;
  if (!Args[0].IsNumber && !Context) {
    Out = Args[0];
    for (size_t I = 1; I < N; ++I) Apply(u'+', Out, Args[I]);
    return Finite(Out);
  }
  std::vector<long double> V(N);
  for (size_t I = 0; I < N; ++I) V[I] = Args[I].IsNumber ? Args[I].Number : Context->Resolve(Args[I]);
  long double R;
  if (Fn == u'c')
    R = std::max(V[0], std::min(V[1], V[2]));  // the lower bound wins over the upper
  else if (Fn == u'm')
    R = *std::min_element(V.begin(), V.end());
  else
    R = *std::max_element(V.begin(), V.end());
  Out = TCalcSum();
  if (Args[0].IsNumber) {
    Out.IsNumber = true;
    Out.Number = R;
  } else {
    Out.Units[size_t(Context->Unit)] = R;
  }
  return Finite(Out);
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
  explicit TCalcReader(const TCalcContext* AContext) : Context(AContext) {}

  bool Read(ThtStringView S, TCalcSum& Sum) {
    size_t P = 0;
    while (P < S.size() && IsBlankChar(S[P])) ++P;
    const TFunction* Outer = FunctionAt(S, P);
    if (!Outer) return false;
    P += Outer->Name.size();
    Open(Outer->Marker);
    bool WantOperand = true;
    while (!Ops.empty()) {
      const bool BlankBefore = SkipBlanks(S, P);
      if (P >= S.size()) return false;  // a parenthesis left open
      const ThtChar C = S[P];
      if (WantOperand) {
        const TFunction* F = C == u'(' ? nullptr : FunctionAt(S, P);
        if (C == u'(' || F) {
          if (++Depth >= MaxCalcDepth) return false;
          Open(F ? F->Marker : u'(');
          P += F ? F->Name.size() : 1;
          continue;
        }
        TCalcSum V;
        if (!ReadOperand(S, P, V)) return false;
        Values.push_back(V);
        WantOperand = false;
      } else if (C == u',') {
        // The arguments of min(), max() and clamp() stay on the value stack until the function ends.
        if (!Reduce(0) || Ops.back() == u'(') return false;
        ++Args.back();
        ++P;
        WantOperand = true;
      } else if (C == u')') {
        if (!Reduce(0) || !Close()) return false;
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
  void Open(ThtChar Marker) {
    Ops.push_back(Marker);
    Args.push_back(1);
    Bases.push_back(Values.size());
  }
  // Ends the innermost parenthesis or function: a parenthesis holds one value, a function as many
  // as it has arguments, which it turns into one.
  bool Close() {
    const ThtChar Marker = Ops.back();
    const size_t Base = Bases.back(), N = Args.back();
    Ops.pop_back();
    Args.pop_back();
    Bases.pop_back();
    if (Values.size() != Base + N) return false;
    if (Marker == u'(') return true;
    TCalcSum R;
    if (!ApplyFunction(Marker, Values.data() + Base, N, Context, R)) return false;
    Values.resize(Base);
    Values.push_back(R);
    return true;
  }
  // Applies the operators on top of the stack down to the innermost opening while they bind at
  // least as tightly as MinPrecedence.
  bool Reduce(int MinPrecedence) {
    while (!Ops.empty() && !IsOpener(Ops.back()) && Precedence(Ops.back()) >= MinPrecedence) {
      if (Values.size() < 2) return false;
      const TCalcSum B = Values.back();
      Values.pop_back();
      if (!Apply(Ops.back(), Values.back(), B)) return false;
      Ops.pop_back();
    }
    return !Ops.empty();
  }

  const TCalcContext* Context;
  std::vector<ThtChar> Ops;
  std::vector<TCalcSum> Values;
  // For each opening on Ops: its arguments so far and where its values begin on Values.
  std::vector<size_t> Args, Bases;
  int Depth = 0;
};

}  // namespace

bool IsCalc(ThtStringView S) {
  size_t P = 0;
  while (P < S.size() && IsBlankChar(S[P])) ++P;
  return FunctionAt(S, P) != nullptr;
}

bool ContainsCalc(ThtStringView S) {
  for (size_t P = 0; P < S.size(); ++P)
    if (FunctionAt(S, P) && (P == 0 || !IsNameChar(S[P - 1]))) return true;
  return false;
}

bool ParseCalc(ThtStringView S, TCalcSum& Sum, const TCalcContext* Context) {
  return TCalcReader(Context).Read(S, Sum);
}

bool CalcsValid(ThtStringView Value, bool NumberAllowed, bool PercentAllowed) {
  size_t P = 0;
  while (P < Value.size()) {
    const TFunction* F = FunctionAt(Value, P);
    if (!F || (P > 0 && IsNameChar(Value[P - 1]))) {
      ++P;
      continue;
    }
    // The function runs to its closing parenthesis; one left open spoils the value.
    size_t End = P + F->Name.size();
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
