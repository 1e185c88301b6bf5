#include "reader/HtmlParser.h"

#include <charconv>
#include <cmath>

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

bool IsIDChar(ThtChar C) { return C == u'$' || C == u'-' || C == u':' || IsDigit(C) || IsAsciiLetter(C); }

}  // namespace

THtmlParser::THtmlParser(TBuffer* ADoc) : Doc(ADoc) { InitSymbolTables(); }

THtmlParser::~THtmlParser() = default;

ThtChar THtmlParser::ReadCharAfterInclude() {
  FIncludes.pop_back();
  Doc = DocStack.back();
  DocStack.pop_back();
  return ReadChar();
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
  TParserSource Src{*this};
  return DecodeCharReference(Src, CodePage, InAttribute);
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

bool THtmlParser::GetTag() {
  TagIndex = SIndex;
  GetCh();
  bool EndTag = false;
  if (LCh == u'/') {
    EndTag = true;
    GetCh();
  } else if (!IsAsciiLetter(LCh) && LCh != u'!' && LCh != u'?') {
    // A "<" that starts no tag is text.
    Sy = StringSy;
    LCToken.AddUnicodeChar(LessChar, TagIndex);
    return false;
  }
  Sy = CommandSy;
  FName.clear();
  for (;;) {
    if (IsAsciiLetter(LCh) || IsDigit(LCh) || LCh == u'_' ||
        (FName.empty() && (LCh == u'/' || LCh == u'!' || LCh == u'?'))) {
      FName += htUpperChar(LCh);
      GetCh();
    } else {
      break;
    }
  }
  if (!FName.empty())
    if (const TResWord* R = FindElement(FName)) Sy = EndTag ? R->EndSym : R->Symbol;
  SkipWhiteSpace();
  Attributes.Clear();
  for (;;) {
    TAttrSymb Sym;
    ThtString Value, AttrName;
    double Val;
    if (!GetAttribute(Sym, Value, Val, AttrName)) break;
    // A repeated name keeps its first value, and a tag keeps only so many attributes: a tag of
    // millions would otherwise cost a hundred bytes and more for each.
    if (Attributes.Count() >= MaxAttributesPerTag || Attributes.Find(AttrName)) continue;
    if (Sym == IDSy && !Value.empty() && !LinkSearch) AddIDPosition(Value, SIndex);
    Attributes.Add(std::make_unique<TAttribute>(Sym, Val, AttrName, Value, PropCodePage()));
  }
  while (LCh != GreaterChar && LCh != 0) {
    if (LCh == u'/') IsXhtmlEndSy = true;
    GetCh();
  }
  // The raw content of style and script elements is read from the ">" on.
  if (LCh == GreaterChar && !(Sy == StyleSy || Sy == ScriptSy)) GetCh();
  return EndTag;
}

bool THtmlParser::GetAttribute(TAttrSymb& Sym, ThtString& St, double& Val, ThtString& AttrName) {
  SkipWhiteSpace();
  AttrName.clear();
  while (IsIDChar(LCh)) {
    AttrName += htUpperChar(LCh);
    GetCh();
  }
  if (AttrName.empty()) return false;
  Sym = FindAttribute(AttrName);
  SkipWhiteSpace();
  St.clear();
  int32_t Num = Sym == BorderSy ? 1 : 0;
  if (LCh == u'=') {
    GetCh();
    SkipWhiteSpace();
    if (LCh == u'"' || LCh == u'\'') {
      TElemSymb SavedSy = Sy;
      St = GetQuotedStr(Sym == AltSy || Sym == TitleSy);
      Sy = SavedSy;
    } else {
      while (LCh != 0 && LCh != GreaterChar && LCh != TabChar && LCh != CrChar && LCh != SpcChar) {
        if (LCh == AmperChar) {
          St += GetEntityStr(PropCodePage(), true);
        } else {
          St += LCh;
          GetCh();
        }
      }
      SkipWhiteSpace();
    }
    if (!StrToInteger(St, Num) && Sym == BorderSy && htLowerCase(St) == u"none") Num = 0;
  }
  Val = Num;
  return true;
}

ThtString THtmlParser::GetQuotedStr(bool CrLfBreaks) {
  ThtChar Quote = LCh;
  ThtString S;
  GetCh();
  while (LCh != Quote && LCh != 0) {
    if (LCh == AmperChar) {
      S += GetEntityStr(PropCodePage(), true);
    } else {
      if (LCh == CrChar)
        S += CrLfBreaks ? CrLf : ThtString(1, SpcChar);
      else
        S += LCh;
      GetCh();
    }
  }
  if (LCh == Quote) GetCh();
  return S;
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
    if (C == SpcChar || C == CrChar || C == TabChar || C == LfChar) {
      if (!LinkSearch) Buf.Add(SpcChar, SIndex);
      do GetCh();
      while (IsWhiteSpace(LCh));
    } else if (C == AmperChar) {
      int32_t Pos = SIndex;
      ThtString S = GetEntityStr(PropCodePage());
      if (!LinkSearch) Buf.Add(S, Pos);
    } else {
      if (!LinkSearch) Buf.Add(C, SIndex);
      GetCh();
    }
  }
}

void THtmlParser::CollectPreText(TTokenObj& Buf) {
  for (;;) {
    ThtChar C = LCh;
    if (C <= 8 || C == LessChar || C == CrChar) return;
    if (C == AmperChar) {
      int32_t Pos = SIndex;
      ThtString S = GetEntityStr(PropCodePage());
      if (!LinkSearch) Buf.Add(S, Pos);
    } else {
      // A TAB is kept: the text puts it to the next tab stop.
      if (!LinkSearch) Buf.Add(C == SpcChar && FWasTab ? TabChar : C, SIndex);
      GetCh();
    }
  }
}

bool StrToInteger(ThtStringView S, int32_t& Value) {
  ThtString T = htTrim(S);
  if (T.empty()) return false;
  if (T.back() == PercentChar) {
    T.pop_back();
  } else if (T.back() == StarChar) {
    T.pop_back();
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
