#include "reader/HtmlParser.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "input/CodePages.h"
#include "html/CharReferences.h"

namespace quillon {

namespace {

// The parser's current character as a source for the reference decoder.
struct TParserSource {
  THtmlParser& P;
  ThtChar Cur() const { return P.LCh; }
  void Advance() { P.GetCh(); }
};

struct TStringSource {
  ThtStringView S;
  size_t I = 0;
  ThtChar Cur() const { return I < S.size() ? S[I] : ThtChar(0); }
  void Advance() { ++I; }
};

// Bit 1: a character of a tag name (letters, digits, "_"), bit 2: of an attribute name (letters,
// digits, "$", "-", ":"); a table, as names are read by the million.
constexpr std::array<uint8_t, 128> NameChars = [] {
  std::array<uint8_t, 128> R{};
  for (int C = 0; C < 128; ++C) {
    const bool Alnum = (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9');
    R[size_t(C)] = uint8_t((Alnum || C == '_' ? 1 : 0) | (Alnum || C == '$' || C == '-' || C == ':' ? 2 : 0));
  }
  return R;
}();

bool IsIDChar(ThtChar C) { return C < 128 && (NameChars[C] & 2); }

bool IsTagNameChar(ThtChar C) { return C < 128 && (NameChars[C] & 1); }

// The value of an entity, -1 when there is none of that name.
int EntityValue(ThtStringView Name) {
  int Value;
  return FindEntity(Name, Value) ? Value : -1;
}

// The length of the run of text at P (N units) that TakeNormalText takes: above CR, no "<" or
// "&", and no space after a space (Space: the character before P was one).
size_t NormalTextLength(const ThtChar* P, size_t N, bool Space) {
  const auto Stops = [](ThtChar C) { return C <= CrChar || C == LessChar || C == AmperChar; };
  if (N == 0 || Stops(P[0]) || (Space && P[0] == SpcChar)) return 0;
  size_t I = 1;
#if defined(__SSE2__)
  const __m128i Zero = _mm_setzero_si128(), Cr = _mm_set1_epi16(CrChar), Less = _mm_set1_epi16(LessChar),
                Amper = _mm_set1_epi16(AmperChar), Spc = _mm_set1_epi16(SpcChar);
  const auto Stops8 = [&](size_t At) {
    const __m128i V = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + At));
    const __m128i Before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + At - 1));
    return uint32_t(_mm_movemask_epi8(
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(_mm_subs_epu16(V, Cr), Zero), _mm_cmpeq_epi16(V, Less)),
                     _mm_or_si128(_mm_cmpeq_epi16(V, Amper),
                                  _mm_and_si128(_mm_cmpeq_epi16(V, Spc), _mm_cmpeq_epi16(Before, Spc))))));
  };
  for (; N - I >= 8; I += 8)
    if (const uint32_t M = Stops8(I)) return I + size_t(__builtin_ctz(M)) / 2;
#endif
  for (; I < N; ++I)
    if (Stops(P[I]) || (P[I] == SpcChar && P[I - 1] == SpcChar)) break;
  return I;
}

#if defined(__SSE2__)
// Eight units at a time: all-ones lanes for the units from Lo to Hi.
__m128i InRange(__m128i V, ThtChar Lo, ThtChar Hi) {
  return _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(V, _mm_set1_epi16(short(Lo))), _mm_set1_epi16(short(Hi - Lo))),
                         _mm_setzero_si128());
}
__m128i Equal(__m128i V, ThtChar C) { return _mm_cmpeq_epi16(V, _mm_set1_epi16(short(C))); }
// The units that are not plain (IsPlain).
__m128i NotPlain(__m128i V) { return _mm_or_si128(InRange(V, 0, CrChar), Equal(V, LessChar)); }
// The characters of tag names (IsTagNameChar) or, Id, of attribute names (IsIDChar).
__m128i NameLanes(__m128i V, bool Id) {
  const __m128i Alnum =
      _mm_or_si128(InRange(_mm_or_si128(V, _mm_set1_epi16(0x20)), u'a', u'z'), InRange(V, u'0', u'9'));
  if (!Id) return _mm_or_si128(Alnum, Equal(V, u'_'));
  return _mm_or_si128(Alnum, _mm_or_si128(Equal(V, u'$'), _mm_or_si128(Equal(V, u'-'), Equal(V, u':'))));
}
__m128i UpperLanes(__m128i V) { return _mm_sub_epi16(V, _mm_and_si128(InRange(V, u'a', u'z'), _mm_set1_epi16(0x20))); }
#endif

// Where attribute values end, for TCursor::AppendValue: one unit (Take) or eight at a time (Stop).
struct TUnquotedValue {
  bool Take(ThtChar X) const { return X != GreaterChar && X != SpcChar && X != AmperChar; }
#if defined(__SSE2__)
  __m128i Stop(__m128i V) const {
    return _mm_or_si128(Equal(V, GreaterChar), _mm_or_si128(Equal(V, SpcChar), Equal(V, AmperChar)));
  }
#endif
};
struct TQuotedValue {
  ThtChar Quote;
  bool Take(ThtChar X) const { return X != Quote && X != AmperChar; }
#if defined(__SSE2__)
  __m128i Stop(__m128i V) const { return _mm_or_si128(Equal(V, Quote), Equal(V, AmperChar)); }
#endif
};

}  // namespace

// A tag or attribute name being read: in room of its own while it is short, as names are, and only
// past that in a string.
struct THtmlParser::TName {
  static constexpr size_t Room = 16;
  ThtChar Short[Room] = {};
  size_t Length = 0;
  ThtString Long;
  bool IsLong = false;

  void Clear() {
    Length = 0;
    IsLong = false;
  }
  bool Empty() const { return (IsLong ? Long.size() : Length) == 0; }
  // Whether eight units may be read from the start of View.
  bool Padded() const { return !IsLong; }
  ThtStringView View() const { return IsLong ? ThtStringView(Long) : ThtStringView(Short, Length); }
  void Append(ThtChar C) {
    if (!IsLong && Length < Room) {
      Short[Length++] = C;
      return;
    }
    ToLong();
    Long += C;
  }
#if defined(__SSE2__)
  // The first N of the eight units of V.
  void Append(__m128i V, size_t N) {
    if (!IsLong && Length + 8 <= Room) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(Short + Length), V);
      Length += N;
      return;
    }
    alignas(16) ThtChar Units[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(Units), V);
    for (size_t I = 0; I < N; ++I) Append(Units[I]);
  }
#endif

 private:
  void ToLong() {
    if (IsLong) return;
    Long.assign(Short, Length);
    IsLong = true;
  }
};

// LCh and GetCh for reading a tag or a reference, taken from Lookahead while GetCh would hand its
// units over as they are (IsQuick): then a character costs an index, not a pass through the
// character layer. Ch is the current character: LCh while K is 0, else Run[K - 1], the units
// before it read; anything else, and the end of Run, is read with GetCh. Meanwhile LCh and SIndex
// are behind: Sync leaves the parser where the cursor stands, for its own readers or for good,
// and Resume takes up from there. Run points into the buffer's decoded units, which GetCh may
// overwrite: it is taken anew after every GetCh.
class THtmlParser::TCursor {
 public:
  // The cursor as a source for the reference decoder.
  struct TSource {
    TCursor& C;
    ThtChar Cur() const { return C.Cur(); }
    void Advance() { C.Advance(); }
  };

  explicit TCursor(THtmlParser& Parser) : P(Parser) { Resume(); }
  ThtChar Cur() const { return Ch; }
  [[gnu::always_inline]] void Advance() {
    if (K < Run.size() && IsQuick(Run, K)) [[likely]] {
      Ch = Run[K++];
      return;
    }
    AdvanceByGetCh();
  }
  void SkipWhiteSpace() {
    while (IsWhiteSpace(Ch)) Advance();
  }
  // Appends the current character and reads it, with those after it in Run that are plain and
  // that Value.Take passes; Value.Stop finds, eight at a time, those that it does not.
  template <class F>
  void AppendValue(ThtString& Dest, const F& Value) {
    if (K == 0) {
      Dest += Ch;
      Advance();
      return;
    }
    size_t E = K;
#if defined(__SSE2__)
    for (; Run.size() - E >= 8; E += 8) {
      const __m128i V = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Run.data() + E));
      if (const unsigned M = unsigned(_mm_movemask_epi8(_mm_or_si128(NotPlain(V), Value.Stop(V))))) {
        E += size_t(__builtin_ctz(M)) / 2;
        break;
      }
    }
#endif
    while (E < Run.size() && IsPlain(Run[E]) && Value.Take(Run[E])) ++E;
    Dest.append(Run.substr(K - 1, E - K + 1));
    K = E;
    Advance();
  }
  // Appends the current character, a character of a name (Id: of an attribute, IsIDChar, else
  // of a tag, IsTagNameChar), and those after it, in upper case (htUpperChar, for ASCII).
  [[gnu::always_inline]] void AppendName(TName& Dest, bool Id) {
#if defined(__SSE2__)
    // Names are short: their first eight characters at once, without a loop that ends where the
    // name does.
    if (K > 0 && Run.size() - (K - 1) >= 8) {
      const __m128i V = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Run.data() + K - 1));
      const unsigned Stop = ~unsigned(_mm_movemask_epi8(NameLanes(V, Id))) & 0xFFFF;
      const size_t L = Stop ? size_t(__builtin_ctz(Stop)) / 2 : 8;
      Dest.Append(UpperLanes(V), L);
      K += L - 1;
      Advance();
      return;
    }
#endif
    if (Id)
      AppendUpperWhile(Dest, IsIDChar);
    else
      AppendUpperWhile(Dest, IsTagNameChar);
  }
  // At "&": a reference that ScanCharReference reads (EntityValue as there) read and its text
  // appended. False, nothing read, for anything else.
  template <class F>
  bool AppendScannedReference(ThtString& Dest, int CodePage, F EntityValue) {
    ThtChar Units[2];
    size_t Count = 0;
    const size_t L = ScanCharReference(Run.substr(K), CodePage, EntityValue, Units, Count);
    if (L == 0) return false;
    Dest.append(Units, Count);
    K += L;
    Advance();
    return true;
  }
  // The same for names, which are ASCII and kept in upper case (htUpperChar).
  template <class F>
  void AppendUpperWhile(TName& Dest, F Take) {
    const auto Upper = [](ThtChar X) { return ThtChar(X >= u'a' && X <= u'z' ? X - 32 : X); };
    if (K == 0) {
      Dest.Append(Upper(Ch));
      Advance();
      return;
    }
    size_t E = K;
    while (E < Run.size() && IsPlain(Run[E]) && Take(Run[E])) ++E;
    for (size_t I = K - 1; I < E; ++I) Dest.Append(Upper(Run[I]));
    K = E;
    Advance();
  }
  // Advance, then Sync.
  void AdvanceAndSync() {
    P.ReadAfterAhead(Run, K);
    Run = ThtStringView();
    K = 0;
  }
  // Run is still what Lookahead gives: it is taken anew after every GetCh, and only Sync moves
  // the parser.
  [[gnu::always_inline]] void Sync() {
    if (K > 0) P.ReadAfterAhead(Run, K - 1);
    Run = ThtStringView();
    K = 0;
  }
  void Resume() {
    Run = P.Lookahead();
    K = 0;
    Ch = P.LCh;
  }

 private:
  [[gnu::noinline]] void AdvanceByGetCh() {
    P.SkipAhead(K);
    P.GetCh();
    Resume();
  }

  THtmlParser& P;
  ThtStringView Run;
  size_t K = 0;
  ThtChar Ch = 0;
};

THtmlParser::THtmlParser(TBuffer* ADoc) : Doc(ADoc) { InitSymbolTables(); }

THtmlParser::~THtmlParser() = default;

ThtChar THtmlParser::ReadCharAfterInclude() {
  FIncludes.pop_back();
  Doc = DocStack.back();
  DocStack.pop_back();
  return ReadChar();
}

void THtmlParser::ReadAfterAheadByGetCh(size_t N) {
  SkipAhead(N);
  GetCh();
}

void THtmlParser::ReportProgress() {
  if (!Doc || !htProgress) return;
  int64_t Size = Doc->Size();
  if (Size > 0) htProgress(int(Doc->Position() * int64_t(ProgressStart) / Size));
}

void THtmlParser::GetChBasicControl() {
  // The second character of a CR LF or LF CR pair is dropped.
  if ((LCh == LfChar && LastChar == lcCR) || (LCh == CrChar && LastChar == lcLF)) LCh = ReadChar();
  FWasTab = LCh == TabChar;
  switch (LCh) {
    case TabChar: LCh = SpcChar; break;  // a TAB leaves the line-end memory as it was
    case LfChar:
      LCh = CrChar;
      LastChar = lcLF;
      break;
    case CrChar: LastChar = lcCR; break;
    default: LastChar = lcOther; break;
  }
  if (LCh == 0 && InComment) throw EParseError(OpenCommentMessage);
}

ThtChar THtmlParser::Peek() {
  // Like ReadChar, a finished include gives way to the buffer it interrupted.
  for (;;) {
    ThtChar C = Doc->PeekChar();
    if (C == 0 && !DocStack.empty()) {
      FIncludes.pop_back();
      Doc = DocStack.back();
      DocStack.pop_back();
      continue;
    }
    return C;
  }
}

void THtmlParser::GetChMarkup() {
  for (;;) {
    ThtChar Nx = Peek();
    int32_t At = SIndex;
    if (Nx == u'!') {
      GetChBasic();  // the "!"
      InComment = true;
      GetChBasic();
      if (LCh == MinusChar && Peek() == MinusChar) {
        GetChBasic();  // the second "-"
        GetChBasic();  // the first character of the comment
        bool Include = IncludeEvent && LCh == u'#';
        if (FOnComment) FOnComment(At, Include ? "include" : "comment");
        if (Include)
          DoInclude();
        else
          DoDashDash();
      } else {
        if (FOnComment) FOnComment(At, "declaration");
        ReadToGT();
      }
    } else if (Nx == u'%') {
      if (FOnComment) FOnComment(At, "server-block");
      // A "<% ... %>" block is dropped whole.
      do GetChBasic();
      while (LCh != 0 && !(LCh == PercentChar && Peek() == GreaterChar));
      if (LCh != 0) GetChBasic();  // the ">"
      if (LCh == 0) return;
    } else {
      return;
    }
    GetChBasic();
    if (LCh != LessChar) return;
  }
}

// Ends a "<!--" comment: "--" with any further dashes, spaces, line ends and one "!" before ">".
void THtmlParser::DoDashDash() {
  for (;;) {
    if (LCh == 0) throw EParseError(OpenCommentMessage);
    if (LCh == MinusChar) {
      GetChBasic();
      if (LCh != MinusChar) continue;
      while (LCh == MinusChar) GetChBasic();
      while (LCh == SpcChar || LCh == CrChar) GetChBasic();
      if (LCh == u'!') GetChBasic();
      if (LCh == GreaterChar) break;
      continue;
    }
    // The text of the comment up to the next dash, line end or control character, as that many
    // calls of GetChBasic would read it.
    const ThtStringView A = Lookahead();
    size_t N = 0;
    while (N < A.size() && A[N] > CrChar && A[N] != MinusChar) ++N;
    SkipAhead(N);
    GetChBasic();
  }
  InComment = false;
}

void THtmlParser::ReadToGT() {
  while (LCh != GreaterChar && LCh != 0) GetChBasic();
  InComment = false;
}

bool THtmlParser::GetIdentifier(ThtString& Identifier) {
  Identifier.clear();
  if (!IsAsciiLetter(LCh) && LCh != u'_') return false;
  while (IsAsciiLetter(LCh) || IsDigit(LCh) || LCh == u'_' || LCh == MinusChar) {
    Identifier += LCh;
    GetCh();
  }
  return true;
}

void THtmlParser::DoInclude() {
  TTokenObj SavedToken = std::move(LCToken);
  LCToken = TTokenObj();
  struct RestoreToken {
    THtmlParser& P;
    TTokenObj& Saved;
    ~RestoreToken() { P.LCToken = std::move(Saved); }
  } Guard{*this, SavedToken};

  GetCh();  // past "#"
  ThtString Command;
  GetIdentifier(Command);
  std::vector<ThtString> Params;
  bool Ended = false;
  if (LCh == GreaterChar && Command.size() >= 2 && TextEndsWith(u"--", Command)) {
    // "<!--#date-->": the dashes that close the comment were read as part of the name.
    Command.resize(Command.size() - 2);
    Ended = true;
    InComment = false;
  }
  if (!Ended) {
    for (;;) {
      SkipWhiteSpace();
      ThtString Name;
      if (!GetIdentifier(Name)) break;
      SkipWhiteSpace();
      ThtString Value;
      if (LCh == u'=') {
        GetCh();
        SkipWhiteSpace();
        if (LCh == u'"' || LCh == u'\'') {
          ThtChar Quote = LCh;
          GetCh();
          while (LCh != Quote && LCh != 0) {
            if (LCh == AmperChar) {
              TParserSource Src{*this};
              Value += DecodeCharReference(Src, PropCodePage(), true);
            } else {
              Value += (LCh == CrChar) ? SpcChar : LCh;
              GetCh();
            }
          }
          if (LCh == Quote) GetCh();
        } else {
          while (LCh != 0 && LCh != TabChar && LCh != CrChar && LCh != SpcChar && LCh != MinusChar &&
                 LCh != GreaterChar) {
            Value += LCh;
            GetCh();
          }
        }
      }
      Params.push_back(Name + u"=" + Value);
    }
    DoDashDash();
  }
  std::unique_ptr<TBuffer> Included;
  IncludeEvent(CallingObject, Command, Params, Included);
  if (Included) PushInclude(std::move(Included));
}

void THtmlParser::PushInclude(std::unique_ptr<TBuffer> Buffer) {
  // Included documents nest only so deep, and one already being read is not read again: a file
  // that includes itself would otherwise never end.
  if (int(DocStack.size()) >= MaxIncludeDepth) return;
  if (!Buffer->Name().empty()) {
    if (Buffer->Name() == Doc->Name()) return;
    for (TBuffer* B : DocStack)
      if (B->Name() == Buffer->Name()) return;
  }
  DocStack.push_back(Doc);
  FIncludes.push_back(std::move(Buffer));
  Doc = FIncludes.back().get();
}

ThtString THtmlParser::GetEntityStr(int CodePage, bool InAttribute) {
  TCursor C(*this);
  ThtString R;
  AppendReference(C, R, CodePage, InAttribute);
  C.Sync();
  return R;
}

void THtmlParser::AppendReference(TCursor& C, ThtString& Dest, int CodePage, bool InAttribute) {
  if (C.AppendScannedReference(Dest, CodePage, [this](ThtStringView Name, bool Padded) {
        return FEntityCache.Find(Name, Padded, &EntityValue);
      }))
    return;
  TCursor::TSource Src{C};
  Dest += DecodeCharReference(Src, CodePage, InAttribute);
}

ThtString ReplaceEntities(ThtStringView S, int CodePage) {
  if (S.find(AmperChar) == ThtStringView::npos) return ThtString(S);
  ThtString R;
  TStringSource Src{S};
  while (Src.I < S.size()) {
    if (Src.Cur() == AmperChar) {
      R += DecodeCharReference(Src, CodePage);
    } else {
      R += Src.Cur();
      Src.Advance();
    }
  }
  return R;
}

void THtmlParser::Next() {
  if (FCheckBeforeToken) CheckBeforeToken();
  LCToken.Clear();
  IsXhtmlEndSy = false;
  if (FPendingParseError) {
    FPendingParseError = false;
    throw EParseError(OpenCommentMessage);
  }
  if (LCh == 0) {
    Sy = EofSy;
  } else if (LCh < 9) {
    // A control character reads as an empty text token; the "?" it becomes is text next time.
    Sy = StringSy;
    LCh = u'?';
  } else if (LCh == LessChar) {
    GetTag();
  } else {
    Sy = StringSy;
    CollectText();
  }
}

template <class T>
T THtmlParser::TNameCache<T>::Find(ThtStringView Name, [[maybe_unused]] bool Padded, T (*Lookup)(ThtStringView)) {
  const size_t N = Name.size();
  if (N == 0 || N > 8) return Lookup(Name);
#if defined(__SSE2__)
  // The name as eight lanes, compared at once: no loop that ends where the name does.
  __m128i Key;
  if (Padded) {
    Key = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Name.data()));
  } else {
    alignas(16) char16_t Units[8] = {};
    std::copy(Name.begin(), Name.end(), Units);
    Key = _mm_load_si128(reinterpret_cast<const __m128i*>(Units));
  }
  Key = _mm_and_si128(Key, _mm_cmplt_epi16(_mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7), _mm_set1_epi16(short(N))));
  const uint64_t Mix =
      uint64_t(_mm_cvtsi128_si64(Key)) ^ (uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(Key, Key))) * 31);
  TSlot& S = Slot[((Mix ^ N) * 0x9E3779B97F4A7C15ull) >> 58];
  if (S.Length == N &&
      _mm_movemask_epi8(_mm_cmpeq_epi16(Key, _mm_load_si128(reinterpret_cast<const __m128i*>(S.Name)))) == 0xFFFF)
    return S.Value;
  S.Value = Lookup(Name);
  _mm_store_si128(reinterpret_cast<__m128i*>(S.Name), Key);
#else
  TSlot& S = Slot[(N * 7 + Name[0] * 3 + Name[N / 2] * 5 + Name.back()) % 64];
  if (S.Length == N && std::equal(Name.begin(), Name.end(), S.Name)) return S.Value;
  S.Value = Lookup(Name);
  std::fill(std::copy(Name.begin(), Name.end(), S.Name), S.Name + 8, char16_t(0));
#endif
  S.Length = N;
  return S.Value;
}

THtmlParser::TElementSymbols THtmlParser::ElementSymbols(ThtStringView Name) {
  const TResWord* R = FindElement(Name);
  return R ? TElementSymbols{R->Symbol, R->EndSym} : TElementSymbols();
}

bool THtmlParser::GetTag() {
  TagIndex = SIndex;
  TCursor C(*this);
  C.Advance();
  bool EndTag = false;
  if (C.Cur() == u'/') {
    EndTag = true;
    C.Advance();
  } else if (!IsAsciiLetter(C.Cur()) && C.Cur() != u'!' && C.Cur() != u'?') {
    // A "<" that starts no tag is text.
    C.Sync();
    Sy = StringSy;
    LCToken.AddUnicodeChar(LessChar, TagIndex);
    return false;
  }
  Sy = CommandSy;
  TName Name;
  if (const ThtChar Ch = C.Cur(); Ch == u'/' || Ch == u'!' || Ch == u'?') {
    Name.Append(Ch);
    C.Advance();
  }
  while (IsTagNameChar(C.Cur())) C.AppendName(Name, false);
  if (!Name.Empty()) {
    const TElementSymbols E = FElementCache.Find(Name.View(), Name.Padded(), &ElementSymbols);
    Sy = EndTag ? E.EndSym : E.Symbol;
  }
  C.SkipWhiteSpace();
  Attributes.Clear();
  ThtString& Value = FAttrValue;
  TName AttrName;
  for (;;) {
    TAttrSymb Sym;
    double Val;
    // Most tags end here: no call of GetAttribute to find no name.
    C.SkipWhiteSpace();
    if (!IsIDChar(C.Cur()) || !GetAttribute(C, Sym, Value, Val, AttrName)) break;
    // A repeated name keeps its first value, and a tag keeps only so many attributes: a tag of
    // millions would otherwise cost a hundred bytes and more for each.
    if (Attributes.Count() >= MaxAttributesPerTag || Attributes.Find(AttrName.View())) continue;
    if (Sym == IDSy && !Value.empty() && !LinkSearch) {
      C.Sync();
      AddIDPosition(Value, SIndex);
      C.Resume();
    }
    Attributes.Add(Sym, Val, AttrName.View(), Value, PropCodePage());
  }
  while (C.Cur() != GreaterChar && C.Cur() != 0) {
    if (C.Cur() == u'/') IsXhtmlEndSy = true;
    C.Advance();
  }
  // The raw content of style and script elements is read from the ">" on.
  if (C.Cur() == GreaterChar && !(Sy == StyleSy || Sy == ScriptSy))
    C.AdvanceAndSync();
  else
    C.Sync();
  return EndTag;
}

bool THtmlParser::GetAttribute(TCursor& C, TAttrSymb& Sym, ThtString& St, double& Val, TName& AttrName) {
  C.SkipWhiteSpace();
  AttrName.Clear();
  while (IsIDChar(C.Cur())) C.AppendName(AttrName, true);
  if (AttrName.Empty()) return false;
  Sym = FAttributeCache.Find(AttrName.View(), AttrName.Padded(), &FindAttribute);
  C.SkipWhiteSpace();
  St.clear();
  int32_t Num = Sym == BorderSy ? 1 : 0;
  if (C.Cur() == u'=') {
    C.Advance();
    C.SkipWhiteSpace();
    if (C.Cur() == u'"' || C.Cur() == u'\'') {
      TElemSymb SavedSy = Sy;
      GetQuotedStr(C, St, Sym == AltSy || Sym == TitleSy);
      Sy = SavedSy;
    } else {
      for (ThtChar Ch; (Ch = C.Cur()) != 0 && Ch != GreaterChar && Ch != TabChar && Ch != CrChar && Ch != SpcChar;) {
        if (Ch == AmperChar) {
          AppendReference(C, St, PropCodePage(), true);
        } else {
          C.AppendValue(St, TUnquotedValue());
        }
      }
      C.SkipWhiteSpace();
    }
    if (!StrToInteger(St, Num) && Sym == BorderSy && htLowerCase(St) == u"none") Num = 0;
  }
  Val = Num;
  return true;
}

void THtmlParser::GetQuotedStr(TCursor& C, ThtString& S, bool CrLfBreaks) {
  const ThtChar Quote = C.Cur();
  C.Advance();
  for (ThtChar Ch; (Ch = C.Cur()) != Quote && Ch != 0;) {
    if (Ch == AmperChar) {
      AppendReference(C, S, PropCodePage(), true);
    } else if (Ch == CrChar) {
      S += CrLfBreaks ? CrLf : ThtString(1, SpcChar);
      C.Advance();
    } else {
      C.AppendValue(S, TQuotedValue{Quote});
    }
  }
  if (C.Cur() == Quote) C.Advance();
}

void THtmlParser::CollectText() {
  try {
    if (PropIsPre()) {
      CollectPreText(LCToken);
      // A line end of preformatted text that no PRE block reads line by line (a block styled
      // to keep its white space) breaks the line there; left unread, it would stop the reader for
      // good.
      if (LCToken.Count() == 0 && LCh == CrChar) {
        if (!LinkSearch) LCToken.Add(ThtChar(8), SIndex);
        GetCh();
      }
    } else {
      CollectNormalText(LCToken);
    }
  } catch (const EParseError&) {
    // The text before an unterminated comment is still delivered; the failure follows with the
    // next token, so that the builder keeps the text when it stops.
    FPendingParseError = true;
    LCh = 0;
  }
}

void THtmlParser::CollectNormalText(TTokenObj& Buf) {
  for (;;) {
    ThtChar C = LCh;
    if (C <= 8 || C == LessChar) return;
    if (C == AmperChar) {
      TakeReference(Buf);
      continue;
    }
    // A run of white space is one space.
    bool Space = C == SpcChar || C == CrChar || C == TabChar || C == LfChar;
    if (!LinkSearch) Buf.Add(Space ? SpcChar : C, SIndex);
    Space = TakeNormalText(Buf, Space);
    if (Space)
      while (IsWhiteSpace(LCh)) GetCh();
  }
}

// The text after the character just kept, as far as the buffer has it decoded and up to a control
// character, "<", "&" or a space after a space (Space: the character kept was one), and then the
// character that ends it, as GetCh. Whether the last character of the text is a space.
bool THtmlParser::TakeNormalText(TTokenObj& Buf, bool Space) {
  const ThtStringView A = Lookahead();
  const size_t N = NormalTextLength(A.data(), A.size(), Space);
  if (N > 0) {
    if (!LinkSearch) Doc->AheadIndices(N, Buf.AddChars(A.substr(0, N)));
    Space = A[N - 1] == SpcChar;
  }
  ReadAfterAhead(A, N);
  return Space;
}

// Most references are read from the units ahead (ScanCharReference), the rest as GetEntityStr.
void THtmlParser::TakeReference(TTokenObj& Buf) {
  const int32_t Pos = SIndex;
  const int CodePage = PropCodePage();
  const ThtStringView A = Lookahead();
  ThtChar Units[2];
  size_t Count = 0;
  const auto Value = [this](ThtStringView Name, bool Padded) { return FEntityCache.Find(Name, Padded, &EntityValue); };
  const size_t L = ScanCharReference(A, CodePage, Value, Units, Count);
  if (L == 0) {
    const ThtString S = GetEntityStr(CodePage);
    if (!LinkSearch) Buf.Add(S, Pos);
    return;
  }
  // Read first: an unterminated comment after the reference throws, and the text it ends goes
  // without it.
  ReadAfterAhead(A, L);
  if (!LinkSearch) {
    if (Count == 1)
      Buf.Add(Units[0], Pos);
    else
      Buf.Add(ThtStringView(Units, Count), Pos);
  }
}

void THtmlParser::CollectPreText(TTokenObj& Buf) {
  for (;;) {
    ThtChar C = LCh;
    if (C <= 8 || C == LessChar || C == CrChar) return;
    if (C == AmperChar) {
      TakeReference(Buf);
    } else {
      // A TAB is kept: the text puts it to the next tab stop.
      if (!LinkSearch) Buf.Add(C == SpcChar && FWasTab ? TabChar : C, SIndex);
      TakePreText(Buf);
    }
  }
}

// The preformatted text after the character just kept, as far as the buffer has it decoded and
// up to a control character, "<" or "&", and then the character that ends it, as GetCh. Only a
// control character changes FWasTab, so a space in it is a TAB when the character kept was one.
void THtmlParser::TakePreText(TTokenObj& Buf) {
  const ThtStringView A = Lookahead();
  size_t N = 0;
  while (N < A.size() && IsPlain(A[N]) && A[N] != AmperChar) ++N;
  if (N > 0 && !LinkSearch) {
    if (FWasTab) {
      for (size_t I = 0; I < N; ++I) Buf.Add(A[I] == SpcChar ? TabChar : A[I], LookaheadIndex(I));
    } else {
      Doc->AheadIndices(N, Buf.AddChars(A.substr(0, N)));
    }
  }
  ReadAfterAhead(A, N);
}

bool StrToInteger(ThtStringView S, int32_t& Value) {
  // Most values are no number, and their first character says so: one that is no white space to
  // trim and can start neither a number nor "*".
  if (S.empty()) return false;
  if (const ThtChar F = S[0]; F > SpcChar && !(IsDigit(F) || F == u'+' || F == u'-' || F == u'.' || F == StarChar))
    return false;
  // Without the characters at or below the space at either end (htTrim), as a view: most values
  // are no number, and are known for it without a copy.
  size_t B = 0, E = S.size();
  while (B < E && S[B] <= SpcChar) ++B;
  while (E > B && S[E - 1] <= SpcChar) --E;
  ThtStringView T = S.substr(B, E - B);
  if (T.empty()) return false;
  if (T.back() == PercentChar) {
    T.remove_suffix(1);
  } else if (T.back() == StarChar) {
    T.remove_suffix(1);
    if (T.empty()) {
      Value = 1;  // "*" alone: one share
      return true;
    }
  }
  if (T.empty()) return false;
  ThtChar F = T[0];
  if (!(F == u'+' || F == u'-' || F == u'.' || IsDigit(F))) return false;
  // Convert as a decimal number, independent of the locale; only if all of it converts.
  std::string A;
  A.reserve(T.size());
  for (ThtChar C : T) {
    if (C > 0x7F) return true;
    A += char(C);
  }
  size_t Start = A[0] == '+' ? 1 : 0;
  size_t Digit = Start + (A[Start] == '-' ? 1 : 0);
  if (Digit >= A.size() || !(A[Digit] == '.' || (A[Digit] >= '0' && A[Digit] <= '9'))) return true;
  double D = 0;
  auto [End, Ec] = std::from_chars(A.data() + Start, A.data() + A.size(), D, std::chars_format::general);
  if (End != A.data() + A.size()) return true;
  if (Ec == std::errc::result_out_of_range)
    D = (Digit > Start && A[Start] == '-') ? -1e300 : 1e300;
  else if (Ec != std::errc())
    return true;
  D = std::nearbyint(D);
  if (D > 2147483647.0) D = 2147483647.0;
  if (D < -2147483647.0) D = -2147483647.0;
  Value = int32_t(D);
  return true;
}

ThtString THtmlParser::GetTitle() {
  if (TitleStart >= TitleEnd) return ThtString();
  return ReplaceEntities(Doc->GetString(TitleStart, TitleEnd), Doc->CodePage());
}

}  // namespace quillon
