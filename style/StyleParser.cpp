#include "style/StyleParser.h"

#include <algorithm>

#include "input/UrlPaths.h"
#include "style/CalcLengths.h"
#include "style/Colors.h"
#include "style/Lengths.h"
#include "style/StyleParserInternal.h"

namespace quillon {

using namespace style_parser_internal;

namespace {

constexpr ThtStringView MediaWords[] = {u"all",        u"braille", u"embossed", u"handheld", u"print",
                                        u"projection", u"screen",  u"speech",   u"tty",      u"tv"};

constexpr ThtStringView BorderStyleWords[] = {u"none",   u"solid", u"dashed", u"dotted", u"double",
                                              u"groove", u"inset", u"outset", u"ridge"};

constexpr ThtStringView ShorthandWords[] = {
    u"margin",      u"padding", u"border-width", u"border",     u"border-top",   u"border-right", u"border-bottom",
    u"border-left", u"font",    u"background",   u"list-style", u"border-color", u"border-style", u"border-spacing"};
enum {
  shMargin,
  shPadding,
  shBorderWidth,
  shBorder,
  shBorderTop,
  shBorderRight,
  shBorderBottom,
  shBorderLeft,
  shFont,
  shBackground,
  shListStyle,
  shBorderColor,
  shBorderStyle,
  shBorderSpacing
};

const char16_t* const Sides[] = {u"top", u"right", u"bottom", u"left"};

// The longhand names the box shorthands expand into, made once: [shorthand][side], and for the
// border shorthands [border, border-top … border-left][color, width, style].
struct TLonghandNames {
  ThtString Box[5][4];
  ThtString Border[5][3];
  TLonghandNames() {
    for (int Side = 0; Side < 4; ++Side) {
      const ThtString S = Sides[Side];
      Box[0][Side] = u"margin-" + S;
      Box[1][Side] = u"padding-" + S;
      Box[2][Side] = u"border-" + S + u"-width";
      Box[3][Side] = u"border-" + S + u"-color";
      Box[4][Side] = u"border-" + S + u"-style";
    }
    const char16_t* const Suffixes[] = {u"-color", u"-width", u"-style"};
    for (int P = 0; P < 5; ++P)
      for (int K = 0; K < 3; ++K)
        Border[P][K] = (P == 0 ? ThtString(u"border") : u"border-" + ThtString(Sides[P - 1])) + Suffixes[K];
  }
};
const TLonghandNames& Longhands() {
  static const TLonghandNames Names;
  return Names;
}

// A length or one of the width keywords; anything else in a border shorthand is not its width.
bool IsBorderWidth(const ThtString& S) {
  if (S == u"thin" || S == u"medium" || S == u"thick" || IsCalc(S)) return true;
  return !S.empty() && (IsDigit(S[0]) || S[0] == u'.' || ((S[0] == u'-' || S[0] == u'+') && S.size() > 1));
}
bool Contains(ThtStringView S, ThtStringView Sub) { return S.find(Sub) != ThtStringView::npos; }

// The word lists are string views, so that a comparison does not first measure the word.
int IndexOf(const ThtStringView* Words, size_t N, ThtStringView W) {
  for (size_t I = 0; I < N; ++I)
    if (W == Words[I]) return int(I);
  return -1;
}

// Items of a shorthand value: spaces separate them, quoted text stays whole, "a, b" stays one
// item, and "12px/1.5" gives "12px" and "/1.5".
std::vector<ThtString> SplitString(ThtStringView Value, int Max) {
  // Runs of blanks become one, and a blank after a comma goes: "a ,  b" gives "a ,b". One pass,
  // so that a value with many commas costs no more than its length.
  ThtString S;
  const ThtString T = htTrim(Value);
  S.reserve(T.size());
  for (char16_t C : T) {
    if (C == SpcChar && !S.empty() && (S.back() == SpcChar || S.back() == u',')) continue;
    S += C;
  }
  std::vector<ThtString> Items;
  Items.reserve(size_t(std::max(Max, 0)) + 2);  // at most Max + 1 items, one of them split at "/"
  const ThtStringView V(S);
  size_t Pos = 0;
  while (int(Items.size()) <= Max && Pos < V.size()) {
    // An item runs to the next blank outside quotes; a quote left open takes the rest.
    size_t End = Pos;
    // A function's arguments stay with it: "rgb(0 0 0 / 50%)" is one item.
    int Depth = 0;
    size_t Slash = ThtStringView::npos;
    while (End < V.size() && (V[End] != SpcChar || Depth > 0)) {
      if (V[End] == u'\'' || V[End] == u'"') {
        const size_t Close = V.find(V[End], End + 1);
        End = Close == ThtStringView::npos ? V.size() : Close + 1;
      } else {
        if (V[End] == u'(')
          ++Depth;
        else if (V[End] == u')' && Depth > 0)
          --Depth;
        else if (V[End] == u'/' && Depth == 0 && Slash == ThtStringView::npos)
          Slash = End - Pos;
        ++End;
      }
    }
    const ThtStringView Item = V.substr(Pos, End - Pos);
    Pos = End < V.size() ? End + 1 : V.size();
    if (Slash != ThtStringView::npos && Slash >= 1) {
      Items.emplace_back(Item.substr(0, Slash));
      Items.emplace_back(Item.substr(Slash));
    } else {
      Items.emplace_back(Item);
    }
  }
  return Items;
}

// Takes functional notations (url(), rgb(), rgba(), hsla(), hsl()) out of S, whole.
std::vector<ThtString> ExtractParn(ThtString& S, int Max) {
  std::vector<ThtString> Items;
  while (int(Items.size()) < Max + 1) {
    size_t P = ThtString::npos;
    static const char16_t* const Keywords[] = {u"url(", u"rgb(", u"rgba(", u"hsla(", u"hsl("};
    for (const char16_t* Kw : Keywords) {
      P = S.find(Kw);
      if (P != ThtString::npos) break;
    }
    if (P == ThtString::npos) break;
    size_t Close = S.find(u')', P);
    if (Close == ThtString::npos) break;
    Items.push_back(S.substr(P, Close + 1 - P));
    S.erase(P, Close + 1 - P);
  }
  return Items;
}

bool IsBlank(ThtChar C) { return C == SpcChar || C == TabChar || C == LfChar || C == CrChar || C == FfChar; }

constexpr ThtStringView SystemFontWords[] = {u"caption",     u"icon",          u"menu",
                                             u"message-box", u"small-caption", u"status-bar"};
constexpr ThtStringView FontSizeWords[] = {u"xx-small", u"x-small",  u"small",     u"medium", u"large",
                                           u"x-large",  u"xx-large", u"xxx-large", u"larger", u"smaller"};
constexpr ThtStringView FontStretchWords[] = {u"ultra-condensed", u"extra-condensed", u"condensed",
                                              u"semi-condensed",  u"semi-expanded",   u"expanded",
                                              u"extra-expanded",  u"ultra-expanded"};

// A number with one of the length units, "%" when Percent, none at all when Bare; "0" always.
bool IsNumberWithUnit(ThtStringView S, bool Percent, bool Bare, bool AllowNegative) {
  if (TCalcSum Sum; IsCalc(S)) return ParseCalc(S, Sum) && (Sum.IsNumber ? Bare : Percent || !Sum.Has(luPercent));
  double V;
  ThtString Unit;
  if (S.empty() || !decodeSize(S, V, Unit)) return false;
  if (V < 0 && !AllowNegative) return false;
  if (Unit.empty()) return Bare || V == 0;
  if (Unit == u"%") return Percent;
  ThtUnit U;
  return TryStrToLenthUnit(Unit, U) && U != luPercent && U != luNone;
}

bool IsFontSize(ThtStringView S) {
  return IndexOf(FontSizeWords, std::size(FontSizeWords), S) >= 0 || IsNumberWithUnit(S, true, false, false);
}

// A weight word, or a number from 1 to 1000.
bool IsFontWeight(ThtStringView S) {
  if (S == u"bold" || S == u"bolder" || S == u"lighter") return true;
  double V;
  ThtString Unit;
  return decodeSize(S, V, Unit) && Unit.empty() && V >= 1 && V <= 1000;
}

bool IsLineHeight(ThtStringView S) { return S == u"normal" || IsNumberWithUnit(S, true, true, false); }

// A comma list of families, each quoted or a run of names, as the font-family value it gives
// (lower case, ", " between them); empty when S is no such list.
ThtString FontFamilyList(ThtStringView S) {
  ThtString R;
  size_t Pos = 0;
  for (;;) {
    while (Pos < S.size() && IsBlank(S[Pos])) ++Pos;
    if (Pos == S.size()) return ThtString();  // nothing after a comma, or nothing at all
    const size_t Start = Pos;
    if (IsQuote(S[Pos])) {
      const size_t Close = S.find(S[Pos], Pos + 1);
      if (Close == ThtStringView::npos) return ThtString();
      Pos = Close + 1;
    } else {
      // Names separated by blanks; none may start with a digit or be a number.
      bool WordStart = true;
      while (Pos < S.size() && S[Pos] != u',') {
        const ThtChar C = S[Pos];
        if (IsQuote(C) || C == u'/' || C == u'(' || C == u';') return ThtString();
        if (WordStart && !IsBlank(C) && (IsDigit(C) || C == u'.')) return ThtString();
        WordStart = IsBlank(C);
        ++Pos;
      }
    }
    if (!R.empty()) R += u", ";
    R += htLowerCase(htTrim(S.substr(Start, Pos - Start)));
    while (Pos < S.size() && IsBlank(S[Pos])) ++Pos;
    if (Pos == S.size()) return R;
    if (S[Pos] != u',') return ThtString();
    ++Pos;
  }
}

// A name a list marker style may have: a name that is not one of the words every property takes.
bool IsCounterStyleName(ThtStringView S) {
  if (S.empty() || IsDigit(S[0]) || S == u"inherit" || S == u"initial" || S == u"unset" || S == u"default")
    return false;
  if (S[0] == u'-' && (S.size() == 1 || IsDigit(S[1]))) return false;
  return std::all_of(S.begin(), S.end(),
                     [](ThtChar C) { return IsAsciiLetter(C) || IsDigit(C) || C == u'-' || C == u'_' || C >= 160; });
}

bool IsColor(ThtStringView S) { return IsCssColor(S, false); }

bool IsColorProperty(ThtStringView Prop) {
  return Prop == u"color" || Prop == u"background-color" || (Prop.starts_with(u"border-") && Prop.ends_with(u"-color"));
}

bool IsWideKeyword(ThtStringView S) { return S == u"inherit" || S == u"initial" || S == u"unset"; }

// The properties whose values are lengths (or percentages) and never plain numbers.
bool IsLengthProperty(ThtStringView Prop) {
  for (ThtStringView P : {u"margin", u"padding", u"border", u"width", u"height", u"min-", u"max-", u"top", u"right",
                          u"bottom", u"left", u"text-indent", u"font-size", u"letter-spacing", u"word-spacing"})
    if (Prop.starts_with(P)) return true;
  return false;
}

// Whether the calc(), min(), max() and clamp() functions in a value are ones the property takes: CSS drops the declaration
// of one that is malformed or of the wrong type. Borders take no percentages.
bool CalcsFit(ThtStringView Prop, ThtStringView Value) {
  if (!ContainsCalc(Value)) return true;
  return CalcsValid(Value, !IsLengthProperty(Prop), !Prop.starts_with(u"border"));
}

}  // namespace

bool TryStrToMediaType(ThtStringView S, ThtMediaType& MediaType) {
  int I = IndexOf(MediaWords, std::size(MediaWords), S);
  if (I < 0) return false;
  MediaType = ThtMediaType(I);
  return true;
}

ThtString LowerCaseUnquotedStr(ThtStringView S) {
  if (S.find_first_of(u"'(\"") == ThtStringView::npos) return htLowerCase(S);
  ThtString R;
  R.reserve(S.size());
  std::vector<ThtChar> Stack;
  for (ThtChar C : S) {
    if (IsQuote(C)) {
      if (!Stack.empty() && Stack.back() == C)
        Stack.pop_back();
      else
        Stack.push_back(C);
    } else if (C == u'(') {
      Stack.push_back(u')');
    } else if (C == u')' && !Stack.empty() && Stack.back() == u')') {
      Stack.pop_back();
    }
    R += (Stack.empty() && C >= u'A' && C <= u'Z') ? ThtChar(C + 32) : C;
  }
  return R;
}

ThtString RemoveQuotes(ThtStringView S) {
  if (S.size() >= 2 && IsQuote(S.front()) && S.back() == S.front()) return ThtString(S.substr(1, S.size() - 2));
  return ThtString(S);
}

ThtString ReadURL(ThtStringView Value) {
  size_t P = Value.find(u"url(");
  if (P == ThtStringView::npos) return ThtString();
  P += 4;
  while (P < Value.size() && (Value[P] == LfChar || Value[P] == FfChar || Value[P] == CrChar || Value[P] == SpcChar))
    ++P;
  if (P < Value.size() && IsQuote(Value[P]) && P + 1 < Value.size()) {
    size_t End = Value.find(Value[P], P + 1);
    return ThtString(Value.substr(P + 1, End == ThtStringView::npos ? ThtStringView::npos : End - P - 1));
  }
  int Level = 0;
  size_t E = P;
  for (; E < Value.size(); ++E) {
    ThtChar C = Value[E];
    if (C == u'(') {
      ++Level;
    } else if (C == u')') {
      if (Level == 0) break;
      --Level;
    } else if (Level == 0 && (C == SpcChar || C == TabChar || C == LfChar || C == CrChar || C == FfChar)) {
      break;
    }
  }
  return ThtString(Value.substr(P, E - P));
}

ThtString SortContextualItems(ThtStringView S) {
  std::vector<ThtString> Items;
  size_t I = 0;
  while (I < S.size()) {
    size_t J = I + 1;
    while (J < S.size() && (S[J] == u'-' || S[J] == u'_' || IsDigit(S[J]) || (S[J] >= u'a' && S[J] <= u'z'))) ++J;
    ThtChar Prefix = S[I] == u'#' ? u'3' : S[I] == u'.' ? u'1' : S[I] == u':' ? u'2' : u'0';
    Items.push_back(Prefix + ThtString(S.substr(I, J - I)));
    I = J;
  }
  std::stable_sort(Items.begin(), Items.end(),
                   [](const ThtString& A, const ThtString& B) { return htLowerCase(A) < htLowerCase(B); });
  ThtString R;
  for (const auto& It : Items) R += It.substr(1);
  return R;
}

// ---- Reading characters

void THtmlStyleParser::GetCh(bool WantLfChar) {
  LCh = Doc->NextChar();
  switch (LCh) {
    case TabChar: LCh = SpcChar; break;
    case LfChar:
    case FfChar: LCh = WantLfChar ? LfChar : SpcChar; break;
    case CrChar:
      if (Doc->PeekChar() == LfChar) Doc->NextChar();
      LCh = WantLfChar ? LfChar : SpcChar;
      break;
    case u'/':
      if (Doc->PeekChar() == u'*') {
        Doc->NextChar();
        // The "*" that opens the comment cannot also close it: "/*/" is no comment, "/**/" is.
        ThtChar Prev = 0;
        for (;;) {
          ThtChar C = Doc->NextChar();
          if (C == 0) throw EParseError("Unterminated comment in style file: " + ToUtf8(Doc->Name()));
          if (C == u'/' && Prev == u'*') break;
          Prev = C;
        }
        LCh = SpcChar;
      }
      break;
    default: break;
  }
}

void THtmlStyleParser::SkipWhiteSpace() {
  while (LCh == SpcChar || LCh == LfChar) GetCh();
}

bool THtmlStyleParser::GetIdentifier(ThtString& Identifier) {
  Identifier.clear();
  if (IsDigit(LCh)) return false;
  if (LCh == u'-') {
    ThtChar N = Doc->PeekChar();
    if (N == u'-' || IsDigit(N)) return false;
  }
  while (IsAsciiLetter(LCh) || IsDigit(LCh) || LCh == u'-' || LCh == u'_' || LCh >= 160) {
    Identifier += LCh;
    GetCh();
  }
  return !Identifier.empty();
}

bool THtmlStyleParser::GetString(ThtString& S) {
  S.clear();
  if (!IsQuote(LCh)) return false;
  ThtChar Quote = LCh;
  S += LCh;
  GetCh();
  while (LCh != Quote) {
    if (LCh == 0) return false;  // an unterminated string is no string
    if (LCh == u'\\') {
      S += LCh;
      GetCh();
      if (LCh == 0) return false;
    }
    S += LCh;
    GetCh();
  }
  S += LCh;
  GetCh();
  return true;
}

// ---- Declaration blocks

ThtTermCharKind THtmlStyleParser::Kind(ThtChar C, ThtStringView Good, ThtStringView Bad) const {
  if (Good.find(C) != ThtStringView::npos) return tckGood;
  if (C == 0 || Bad.find(C) != ThtStringView::npos) return tckBad;
  return tckNone;
}

void THtmlStyleParser::Push(ThtChar C) {
  if (Top != 0) FStack.push_back(Top);
  Top = C;
}

void THtmlStyleParser::Pop() {
  if (FStack.empty()) {
    Top = 0;
  } else {
    Top = FStack.back();
    FStack.pop_back();
  }
}

// A line end inside a string ends the string: everything down through the innermost single and
// double quotes is dropped.
void THtmlStyleParser::CloseStrings() {
  for (ThtChar Q : {u'\'', u'"'}) {
    bool Present = Top == Q || std::find(FStack.begin(), FStack.end(), Q) != FStack.end();
    if (!Present) continue;
    while (Top != 0 && Top != Q) Pop();
    Pop();
  }
  MoreStack = 0;
  InString = false;
}

void THtmlStyleParser::QuoteSeen() {
  if (LCh == Top) {
    Pop();
    if (--MoreStack <= 0) {
      InString = false;
      MoreStack = 0;
    }
  } else {
    Push(LCh);
    ++MoreStack;
    InString = true;
  }
}

void THtmlStyleParser::GetCollection(ThtStringView GoodTermChars, ThtStringView BadTermChars) {
  FStack.clear();
  Top = 0;
  InString = false;
  MoreStack = 0;
  GetCh();
  for (;;) {
    SkipWhiteSpace();
    size_t ImportantSepPos = 0;
    ThtString Prop;
    if (GetIdentifier(Prop)) {
      SkipWhiteSpace();
      if (LCh == u':' || LCh == u'=') {
        GetCh(true);
        SkipWhiteSpace();
        ThtString Value;
        while (LCh != u';' || Top != 0) {
          if (Kind(LCh, GoodTermChars, BadTermChars) != tckNone) break;
          if (LCh == LfChar && InString) {
            CloseStrings();
            break;
          }
          if (LCh == u'!' && !InString) {
            ImportantSepPos = Value.size() + 1;
            break;
          }
          if (IsQuote(LCh))
            QuoteSeen();
          else if (LCh == u'(' && !InString)
            Push(u')');
          else if (LCh == u')' && Top == u')')
            Pop();
          Value += LCh;
          GetCh(true);
        }
        bool Important = false;
        if (ImportantSepPos >= 1) {
          GetCh();
          SkipWhiteSpace();
          ThtString Word;
          GetIdentifier(Word);
          SkipWhiteSpace();
          if (htLowerCase(Word) == u"important") {
            Important = true;
            Value.resize(std::min(Value.size(), ImportantSepPos - 1));
          }
        }
        ProcessPropertyOrShortHand(Prop, Value, Important);
      }
    }
    // The rest of the declaration, up to ";" or the end of the block.
    ThtTermCharKind K = Kind(LCh, GoodTermChars, BadTermChars);
    while (LCh != 0) {
      if (K == tckNone) {
        if (LCh == LfChar && InString) {
          CloseStrings();
          break;
        }
        if (IsQuote(LCh)) {
          QuoteSeen();
        } else if (!InString && (LCh == u'(' || LCh == u'[' || LCh == u'{')) {
          Push(LCh == u'(' ? u')' : LCh == u'[' ? u']' : u'}');
        } else if (LCh == u';' && Top == 0) {
          GetCh(true);
          break;
        } else if (LCh == Top) {
          Pop();
        }
      } else if (K == tckBad) {
        if (!InString && Top == 0) break;
      } else if (!InString) {
        if (LCh == Top) Pop();
        if (Top == 0) break;
      }
      GetCh(true);
      K = Kind(LCh, GoodTermChars, BadTermChars);
    }
    if (K != tckNone) return;
  }
}

// ---- Declarations and shorthands

ThtString THtmlStyleParser::ResolveUrl(ThtString U) const {
  if (LinkPath.empty()) return U;
  if (LinkPath.find(u"://") == ThtString::npos) {
    U = UrlToFileName(U);
    if (!IsAbsoluteFileName(U)) U = CombineFileName(LinkPath, U);
  } else if (!IsFullUrl(U)) {
    U = CombineUrl(LinkPath, U);
  }
  return U;
}

ThtString THtmlStyleParser::AddPath(const ThtString& S) const { return u"url(\"" + ResolveUrl(ReadURL(S)) + u"\")"; }

void THtmlStyleParser::ProcessPropertyOrShortHand(ThtString Prop, const ThtString& Value, bool IsImportant) {
  // Every declaration passes here: the copies are made only where something changes.
  ThtStringView Trimmed = Value;
  while (!Trimmed.empty() && Trimmed.front() <= SpcChar) Trimmed.remove_prefix(1);
  while (!Trimmed.empty() && Trimmed.back() <= SpcChar) Trimmed.remove_suffix(1);
  ThtString OrigValue = LowerCaseUnquotedStr(Trimmed);
  const bool Quoted = OrigValue.size() >= 2 && IsQuote(OrigValue.front()) && OrigValue.back() == OrigValue.front();
  ThtString StrippedValue = Quoted ? RemoveQuotes(OrigValue) : ThtString();
  const ThtString& Stripped = Quoted ? StrippedValue : OrigValue;
  if (std::any_of(Prop.begin(), Prop.end(), [](ThtChar C) { return C >= u'A' && C <= u'Z'; })) Prop = htLowerCase(Prop);
  // A colour that is none drops its declaration and nothing else.
  if (IsColorProperty(Prop) && !IsWideKeyword(OrigValue)) {
    const std::vector<ThtString> Items = Prop == u"border-color" ? SplitString(OrigValue, 4) : std::vector{OrigValue};
    if (Items.empty() || Items.size() > 4) return;
    for (const ThtString& Item : Items)
      if (!IsCssColor(Item, FUseQuirksMode)) return;
  } else if (!CalcsFit(Prop, OrigValue))
    return;
  const int Shorthand = IndexOf(ShorthandWords, std::size(ShorthandWords), Prop);
  if (Shorthand >= 0 && OrigValue == u"inherit") {
    InheritShorthand(Shorthand, IsImportant);
    return;
  }
  switch (Shorthand) {
    case shMargin:
    case shPadding:
    case shBorderWidth:
    case shBorderColor:
    case shBorderStyle:
      DoMarginItems(IndexOf(ShorthandWords, std::size(ShorthandWords), Prop), OrigValue, IsImportant);
      return;
    case shBorder:
    case shBorderTop:
    case shBorderRight:
    case shBorderBottom:
    case shBorderLeft: DoBorder(Prop, OrigValue, IsImportant); return;
    case shFont: DoFont(OrigValue, IsImportant); return;
    case shBackground: DoBackground(OrigValue, IsImportant); return;
    case shListStyle: DoListStyle(OrigValue, IsImportant); return;
    case shBorderSpacing: DoBorderSpacing(OrigValue, IsImportant); return;
    default: break;
  }
  if (Prop == u"font-family") {
    ProcessProperty(Prop, htLowerCase(OrigValue), IsImportant);
    return;
  }
  if (!LinkPath.empty() && Contains(Stripped, u"url(")) {
    ProcessProperty(Prop, AddPath(Stripped), IsImportant);
    return;
  }
  ProcessProperty(Prop, Stripped, IsImportant);
}

void THtmlStyleParser::InheritShorthand(int Shorthand, bool IsImportant) {
  const ThtString Inherit = u"inherit";
  auto Send = [&](const ThtString& Name) { ProcessProperty(Name, Inherit, IsImportant); };
  switch (Shorthand) {
    case shBorder:
    case shBorderTop:
    case shBorderRight:
    case shBorderBottom:
    case shBorderLeft:
      for (int Side = 1; Side <= 4; ++Side)
        if (Shorthand == shBorder || Shorthand == shBorderTop + Side - 1)
          for (int K = 0; K < 3; ++K) Send(Longhands().Border[Side][K]);
      return;
    case shFont:
      for (const char16_t* N :
           {u"font-style", u"font-variant", u"font-weight", u"font-size", u"line-height", u"font-family"})
        Send(N);
      return;
    case shBackground:
      for (const char16_t* N : {u"background-color", u"background-image", u"background-repeat",
                                u"background-attachment", u"background-position"})
        Send(N);
      return;
    case shListStyle:
      for (const char16_t* N : {u"list-style-type", u"list-style-position", u"list-style-image"}) Send(N);
      return;
    case shBorderSpacing: DoBorderSpacing(Inherit, IsImportant); return;
    default: DoMarginItems(Shorthand, Inherit, IsImportant); return;
  }
}

void THtmlStyleParser::DoMarginItems(int Shorthand, const ThtString& Value, bool IsImportant) {
  if (Value.empty()) return;
  const int Row = Shorthand == shMargin        ? 0
                  : Shorthand == shPadding     ? 1
                  : Shorthand == shBorderWidth ? 2
                  : Shorthand == shBorderColor ? 3
                                               : 4;
  auto Name = [&](int Side) -> const ThtString& { return Longhands().Box[Row][Side]; };
  std::vector<ThtString> I = SplitString(Value, 3);
  if (I.empty()) return;
  ThtString Top = I[0], Right, Bottom, Left;
  switch (I.size()) {
    case 1: Right = Bottom = Left = I[0]; break;
    case 2: Bottom = I[0], Right = Left = I[1]; break;
    case 3: Bottom = I[2], Right = Left = I[1]; break;
    default: Right = I[1], Bottom = I[2], Left = I[3]; break;
  }
  ProcessProperty(Name(0), Top, IsImportant);
  ProcessProperty(Name(1), Right, IsImportant);
  ProcessProperty(Name(2), Bottom, IsImportant);
  ProcessProperty(Name(3), Left, IsImportant);
}

void THtmlStyleParser::DoBorder(const ThtString& Prop, ThtString Value, bool IsImportant) {
  // What the shorthand leaves out takes its initial value, the colour included: an earlier
  // border colour does not survive "border: none" or "border: 1px solid".
  ThtString Width = u"medium", Style = u"none", Color = u"currentcolor";
  for (const auto& F : ExtractParn(Value, 6))
    if (IsColor(F)) Color = F;
  for (const auto& Item : SplitString(Value, 6)) {
    // The style words first: no colour is called like one, and they cost no colour parsing.
    if (IndexOf(BorderStyleWords, std::size(BorderStyleWords), Item) >= 0)
      Style = Item;
    else if (Item == u"currentcolor" || IsColor(Item))
      Color = Item;
    else if (IsBorderWidth(Item))
      Width = Item;
  }
  // Suffix: 0 colour, 1 width, 2 style; "border" sets all four sides.
  int Which = 0;
  for (int Side = 0; Side < 4 && Prop != u"border"; ++Side)
    if (ThtStringView(Prop).substr(7) == Sides[Side]) Which = Side + 1;
  auto Send = [&](int Suffix, const ThtString& V) {
    if (Which == 0) {
      for (int Side = 1; Side <= 4; ++Side) ProcessProperty(Longhands().Border[Side][Suffix], V, IsImportant);
    } else {
      ProcessProperty(Longhands().Border[Which][Suffix], V, IsImportant);
    }
  };
  Send(0, Color);
  Send(1, Width);
  Send(2, Style);
}

void THtmlStyleParser::DoBackground(ThtString Value, bool IsImportant) {
  ThtString Color = u"transparent", Image = u"none", Repeat = u"repeat", Attachment = u"scroll";
  for (const auto& F : ExtractParn(Value, 6)) {
    if (Contains(F, u"rgb(") || Contains(F, u"rgba(") || Contains(F, u"hsla(") || Contains(F, u"hsl("))
      Color = F;
    else if (Contains(F, u"url("))
      Image = LinkPath.empty() ? F : AddPath(F);
  }
  std::vector<ThtString> Items = SplitString(Value, 6);
  std::vector<ThtString> Left;
  for (const auto& Item : Items) {
    if (Item == u"none")
      Image = Item;
    else if (IsColor(Item))
      Color = Item;
    else
      Left.push_back(Item);
  }
  ProcessProperty(u"background-color", Color, IsImportant);
  ProcessProperty(u"background-image", Image, IsImportant);
  Items.swap(Left);
  Left.clear();
  for (const auto& Item : Items) {
    if (Contains(Item, u"repeat"))
      Repeat = Item;
    else
      Left.push_back(Item);
  }
  ProcessProperty(u"background-repeat", Repeat, IsImportant);
  Items.swap(Left);
  Left.clear();
  for (const auto& Item : Items) {
    if (Item == u"fixed" || Item == u"scroll")
      Attachment = Item;
    else
      Left.push_back(Item);
  }
  ProcessProperty(u"background-attachment", Attachment, IsImportant);
  ThtString Position;
  for (size_t I = Left.size() >= 2 ? Left.size() - 2 : 0; I < Left.size(); ++I) Position += Left[I] + u" ";
  ProcessProperty(u"background-position", Position.empty() ? ThtString(u"0% 0%") : Position, IsImportant);
}

void THtmlStyleParser::DoFont(const ThtString& Value, bool IsImportant) {
  // [style || variant || weight || stretch]? size [/ line-height]? family-list, or a system font.
  // What is left out goes back to its initial value; a value that does not fit is dropped whole.
  ThtString Style = u"normal", Variant = u"normal", Weight = u"normal", LineHeight = u"normal", Size, Family;
  const ThtStringView V = Value;
  if (IndexOf(SystemFontWords, std::size(SystemFontWords), V) >= 0) {
    // The system's fonts are the viewer's own: its sans-serif face at the size of its controls.
    Size = u"small";
    Family = u"sans-serif";
  } else {
    size_t Pos = 0;
    auto SkipBlanks = [&] {
      while (Pos < V.size() && IsBlank(V[Pos])) ++Pos;
    };
    // The next item, up to a blank or a "/".
    auto NextItem = [&] {
      SkipBlanks();
      const size_t Start = Pos;
      while (Pos < V.size() && !IsBlank(V[Pos]) && V[Pos] != u'/') ++Pos;
      return V.substr(Start, Pos - Start);
    };
    bool HaveStyle = false, HaveVariant = false, HaveWeight = false, HaveStretch = false;
    for (int Count = 0;; ++Count) {
      const ThtStringView Item = NextItem();
      if (Item.empty()) return;
      if (IsFontSize(Item)) {
        Size = Item;
        break;
      }
      if (Count == 4) return;
      if (Item == u"normal") continue;  // a "normal" stands for any of the four
      if (!HaveStyle && (Item == u"italic" || Item == u"oblique")) {
        HaveStyle = true;
        Style = Item;
      } else if (!HaveVariant && Item == u"small-caps") {
        HaveVariant = true;
        Variant = Item;
      } else if (!HaveWeight && IsFontWeight(Item)) {
        HaveWeight = true;
        Weight = Item;
      } else if (!HaveStretch && IndexOf(FontStretchWords, std::size(FontStretchWords), Item) >= 0) {
        HaveStretch = true;  // no font of the viewer is narrowed or widened
      } else {
        return;
      }
    }
    SkipBlanks();
    if (Pos < V.size() && V[Pos] == u'/') {
      ++Pos;
      const ThtStringView Item = NextItem();
      if (!IsLineHeight(Item)) return;
      LineHeight = Item;
    }
    SkipBlanks();
    Family = FontFamilyList(V.substr(Pos));
    if (Family.empty()) return;
  }
  ProcessProperty(u"font-style", Style, IsImportant);
  ProcessProperty(u"font-variant", Variant, IsImportant);
  ProcessProperty(u"font-weight", Weight, IsImportant);
  ProcessProperty(u"font-size", Size, IsImportant);
  ProcessProperty(u"line-height", LineHeight, IsImportant);
  ProcessProperty(u"font-family", Family, IsImportant);
}

void THtmlStyleParser::DoListStyle(const ThtString& Value, bool IsImportant) {
  // A position, an image and a type in any order, each once; what is left out takes its initial
  // value. "none" is the type or the image, whichever the value does not give otherwise, or both.
  ThtString Type, Position, Image;
  int Nones = 0;
  std::vector<ThtString> Items = SplitString(Value, 3);
  if (Items.empty() || Items.size() > 3) return;
  for (const ThtString& Item : Items) {
    if (Item == u"none") {
      ++Nones;
    } else if (Item == u"inside" || Item == u"outside") {
      if (!Position.empty()) return;
      Position = Item;
    } else if (Item.starts_with(u"url(")) {
      if (!Image.empty() || Item.back() != u')') return;
      Image = LinkPath.empty() ? Item : AddPath(Item);
    } else if (IsCounterStyleName(Item)) {
      if (!Type.empty()) return;
      Type = Item;
    } else {
      return;
    }
  }
  // "none" goes to every place the other items leave; there must be room for each.
  if (Nones > int(Type.empty()) + int(Image.empty())) return;
  if (Nones > 0) {
    if (Image.empty()) Image = u"none";
    if (Type.empty()) Type = u"none";
  }
  ProcessProperty(u"list-style-type", Type.empty() ? ThtString(u"disc") : Type, IsImportant);
  ProcessProperty(u"list-style-position", Position.empty() ? ThtString(u"outside") : Position, IsImportant);
  ProcessProperty(u"list-style-image", Image.empty() ? ThtString(u"none") : Image, IsImportant);
}

void THtmlStyleParser::DoBorderSpacing(const ThtString& Value, bool IsImportant) {
  std::vector<ThtString> I = SplitString(Value, 1);
  if (I.size() == 1) {
    ProcessProperty(u"thv-border-spacing-horz", I[0], IsImportant);
    ProcessProperty(u"thv-border-spacing-vert", I[0], IsImportant);
  } else if (I.size() == 2) {
    ProcessProperty(u"thv-border-spacing-horz", I[0], IsImportant);
    ProcessProperty(u"thv-border-spacing-vert", I[1], IsImportant);
  }
}

// ---- Style attributes

void THtmlStyleAttrParser::ProcessProperty(const ThtString& Prop, const ThtString& Value, bool IsImportant) {
  Propty->AddPropertyByName(Prop, Value, IsImportant);
}

void THtmlStyleAttrParser::ParseProperties(TBuffer& ADoc, TStylePropertySink& APropty) {
  struct Reset {
    THtmlStyleAttrParser& P;
    ~Reset() {
      P.Doc = nullptr;
      P.Propty = nullptr;
    }
  } Guard{*this};
  Doc = &ADoc;
  Propty = &APropty;
  LinkPath.clear();
  // The end of the text is the only terminator: "}" and "<" are ordinary characters here.
  static const ThtChar Zero[1] = {0};
  GetCollection(ThtStringView(Zero, 1), ThtStringView(Zero, 1));
}

void ParseProperties(TBuffer& Doc, TStylePropertySink& Propty) {
  THtmlStyleAttrParser P(Propty.UseQuirksMode());
  P.ParseProperties(Doc, Propty);
}

void ParsePropertyStr(const ThtString& PropertyStr, TStylePropertySink& Propty) {
  TBuffer Doc(PropertyStr, u"", CP_UTF16LE);
  // An unterminated comment spoils this attribute only: what was read before it stays, and the
  // document goes on.
  try {
    ParseProperties(Doc, Propty);
  } catch (const EParseError&) {
  }
}

}  // namespace quillon
