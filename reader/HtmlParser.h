// THtmlParser: reads a TBuffer character by character and delivers one token at a time.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "html/Attributes.h"
#include "html/HtmlSymbols.h"
#include "html/TokenObj.h"
#include "input/HtmlBuffer.h"

namespace quillon {

inline constexpr const char* OpenCommentMessage = "Open Comment at End of HTML File";

// Answers a server-side include: the command ("include", "date", ...), its parameters as
// "name=value" lines, and a buffer to read in place of the comment, or none.
using TIncludeType = std::function<void(void* Sender, const ThtString& Command, const std::vector<ThtString>& Params,
                                        std::unique_ptr<TBuffer>& IncludedDocument)>;

enum TLastChar { lcOther, lcCR, lcLF };

class THtmlParser {
 public:
  explicit THtmlParser(TBuffer* ADoc);
  virtual ~THtmlParser();
  THtmlParser(const THtmlParser&) = delete;
  THtmlParser& operator=(const THtmlParser&) = delete;

  // Prescans; both leave the buffer's position where it was.
  bool ShouldUseQuirksMode();
  bool ExtractCharsetFromXMLProlog();

  ThtString GetTitle();

  // The character layer: advances LCh past comments, "<% %>" blocks and includes.
  [[gnu::always_inline]] void GetCh() {
    GetChBasic();
    // Inside a comment (an include's parameters are read with this layer) markup is plain text,
    // so comments never nest.
    if (LCh == LessChar && !InScript && !InComment) GetChMarkup();
  }
  // Reads the next token into Sy, Attributes, LCToken, IsXhtmlEndSy and TagIndex.
  void Next();
  ThtChar Peek();
  void SkipWhiteSpace() {
    while (IsWhiteSpace(LCh)) GetCh();
  }
  bool GetIdentifier(ThtString& Identifier);
  ThtString GetEntityStr(int CodePage, bool InAttribute = false);
  static bool IsWhiteSpace(ThtChar Ch) { return Ch == 9 || Ch == 10 || Ch == 12 || Ch == 13 || Ch == 32; }

  // True while an included buffer is being read.
  bool InInclude() const { return !DocStack.empty(); }
  // Where the builder's state is not there yet, these give what the innermost property set would:
  // the code page in force and whether white space is preserved.
  virtual int PropCodePage() const { return Doc ? Doc->CodePage() : 0; }
  virtual bool PropIsPre() const { return FPreformatted; }
  // An element's ID met at byte position Pos of the document.
  virtual void AddIDPosition(const ThtString& ID, int32_t Pos) {
    if (FOnID) FOnID(ID, Pos);
  }

  int32_t TitleStart = 0, TitleEnd = 0;
  ThtString FBase, FBaseTarget;
  ThtChar LCh = 0;
  TLastChar LastChar = lcOther;
  bool FWasTab = false;  // the current character was a TAB, read as a space
  TTokenObj LCToken;
  TBuffer* Doc;
  int64_t CharCount = 0;
  TElemSymb Sy = OtherChar;
  bool IsXhtmlEndSy = false;
  TAttributeList Attributes;
  int32_t TagIndex = 0;
  // Byte position, in the main document, of the character most recently read.
  int32_t SIndex = 0;
  bool InComment = false, InHref = false, InScript = false, LinkSearch = false;
  TIncludeType IncludeEvent;
  void* CallingObject = nullptr;
  bool FUseQuirksMode = false, FIsXHTML = false;
  // Preformatted text collection, for callers without a property stack.
  bool FPreformatted = false;
  // The document's share of the progress range, and the report of progress in it.
  int ProgressStart = 100;
  std::function<void(int Percent)> htProgress;
  std::function<void(const ThtString& ID, int32_t Pos)> FOnID;
  // Told of every comment, declaration and "<% %>" block the character layer drops, with the
  // position of its "<" and its kind ("comment", "declaration", "server-block", "include").
  std::function<void(int32_t Pos, const char* Kind)> FOnComment;

  // Includes nest no deeper than this.
  static constexpr int MaxIncludeDepth = 16;
  // Attributes past this many in one tag are read and dropped.
  static constexpr int MaxAttributesPerTag = 1000;

 protected:
  // One character of the current buffer; a finished include gives way to the one it interrupted.
  [[gnu::always_inline]] ThtChar ReadChar() {
    if (DocStack.empty()) SIndex = int32_t(Doc->Position());
    ThtChar C = Doc->NextChar();
    if (C == 0 && !DocStack.empty()) return ReadCharAfterInclude();
    if (!LinkSearch) {
      ++CharCount;
      if (C == 0 || (CharCount & 4095) == 0) ReportProgress();
    }
    return C;
  }
  // Line ends reach the builder as one CR; a TAB is a space.
  [[gnu::always_inline]] void GetChBasic() {
    LCh = ReadChar();
    if (LCh > CrChar) {
      LastChar = lcOther;
      return;
    }
    GetChBasicControl();
  }
  ThtChar ReadCharAfterInclude();
  // A place in the input to come back to, for a reader that looked one token too far. Only the
  // document's own buffer rewinds: no include may be open between saving and restoring.
  struct TReadPoint {
    ThtChar Ch;
    int64_t Pos;
    int32_t Index;
    TLastChar Last;
  };
  bool CanRewind() const { return DocStack.empty(); }
  TReadPoint SaveReadPoint() const { return TReadPoint{LCh, Doc->Position(), SIndex, LastChar}; }
  void RestoreReadPoint(const TReadPoint& P) {
    Doc->SetPosition(P.Pos);
    LCh = P.Ch;
    SIndex = P.Index;
    LastChar = P.Last;
  }
  void ReportProgress();
  void GetChBasicControl();
  // The units of the document's own buffer decoded after LCh and not read yet, at most as many as
  // GetCh may read before it reports progress again; none while an include is read. A reader may
  // take a run of them that GetCh would hand over as they are (IsQuick) and read it with
  // SkipAhead, instead of one GetCh each.
  ThtStringView Lookahead() const {
    if (!DocStack.empty()) return ThtStringView();
    const ThtStringView A = Doc->Ahead();
    return LinkSearch ? A : A.substr(0, size_t(4095 - (CharCount & 4095)));
  }
  // Above CR, and no "<", which may start a comment.
  static bool IsPlain(ThtChar C) { return C > CrChar && C != LessChar; }
  // Whether GetCh would hand over A[I] as it is: plain, or a "<" that starts no comment, "<%"
  // block or declaration (GetChMarkup looks at the unit after it and returns).
  [[gnu::always_inline]] static bool IsQuick(ThtStringView A, size_t I) {
    return IsPlain(A[I]) || (A[I] == LessChar && I + 1 < A.size() && A[I + 1] != u'!' && A[I + 1] != u'%');
  }
  // Reads N units of A (Lookahead) and then the next character, as N + 1 calls of GetCh would;
  // without the character layer when A has it and GetCh would hand it over as it is, or it is a
  // line end that is no second half of a pair, or a TAB (GetChBasicControl).
  [[gnu::always_inline]] void ReadAfterAhead(ThtStringView A, size_t N) {
    if (N < A.size()) {
      const ThtChar C = A[N];
      if (IsQuick(A, N)) {
        SIndex = LookaheadIndex(N);
        LCh = C;
        SkipAhead(N + 1);
        return;
      }
      const TLastChar Before = N > 0 ? lcOther : LastChar;
      if ((C == LfChar && Before != lcCR) || (C == CrChar && Before != lcLF) || C == TabChar) {
        SIndex = LookaheadIndex(N);
        SkipAhead(N + 1);
        FWasTab = C == TabChar;
        LCh = C == TabChar ? SpcChar : CrChar;
        LastChar = C == LfChar ? lcLF : C == CrChar ? lcCR : Before;
        return;
      }
    }
    ReadAfterAheadByGetCh(N);
  }
  void ReadAfterAheadByGetCh(size_t N);
  int32_t LookaheadIndex(size_t I) const { return int32_t(Doc->AheadPosition(I)); }
  // Reads K units of Lookahead as K calls of GetCh would, but for LCh and SIndex, which the call of
  // GetCh that must follow sets.
  void SkipAhead(size_t K) {
    Doc->Skip(K);
    if (!LinkSearch) CharCount += int64_t(K);
    if (K) LastChar = lcOther;
  }
  bool TakeNormalText(TTokenObj& Buf, bool Space);
  void TakePreText(TTokenObj& Buf);
  // Set while a reader wants to look before each token (CheckBeforeToken).
  bool FCheckBeforeToken = false;
  virtual void CheckBeforeToken() {}
  // After a "<": drops comments, declarations, "<% %>" blocks and includes.
  void GetChMarkup();
  bool GetTag();
  // LCh and GetCh for reading a tag or a reference, taken from the decoded units ahead while they
  // last, and a tag or attribute name being read (see the .cpp).
  class TCursor;
  struct TName;
  bool GetAttribute(TCursor& C, TAttrSymb& Sym, ThtString& St, double& Val, TName& AttrName);
  // Appends the quoted text at C to S (empty), the quotes read.
  void GetQuotedStr(TCursor& C, ThtString& S, bool CrLfBreaks);
  // Appends the text of the reference at C ("&").
  void AppendReference(TCursor& C, ThtString& Dest, int CodePage, bool InAttribute);
  // Reads the reference at LCh ("&") and keeps its text in Buf, at the position of the "&".
  void TakeReference(TTokenObj& Buf);
  void CollectText();
  void CollectNormalText(TTokenObj& Buf);
  void CollectPreText(TTokenObj& Buf);
  void DoDashDash();
  void ReadToGT();
  void DoInclude();
  void PushInclude(std::unique_ptr<TBuffer> Buffer);

 private:
  std::vector<TBuffer*> DocStack;                   // suspended buffers, innermost last
  std::vector<std::unique_ptr<TBuffer>> FIncludes;  // the include buffers being read, owned
  // Reused for every attribute, whose values are often too long for a string's own room.
  ThtString FAttrValue;
  bool FPendingParseError = false;
  // The answers of FindElement, FindAttribute and FindEntity for the names met last: the tables
  // hash or search for each whole name, which costs more than reading a short tag.
  template <class T>
  struct TNameCache {
    // Names of up to eight units, zeros after them.
    struct TSlot {
      alignas(16) char16_t Name[8] = {};
      size_t Length = 0;  // none
      T Value{};
    };
    TSlot Slot[64];
    // Padded: eight units may be read from the start of Name, whatever its length.
    T Find(ThtStringView Name, bool Padded, T (*Lookup)(ThtStringView));
  };
  // An element's start and end symbols, CommandSy for names of no element.
  struct TElementSymbols {
    TElemSymb Symbol = CommandSy, EndSym = CommandSy;
  };
  static TElementSymbols ElementSymbols(ThtStringView Name);
  TNameCache<TElementSymbols> FElementCache;
  TNameCache<TAttrSymb> FAttributeCache;
  TNameCache<int> FEntityCache;  // the values of entities (FindEntity), -1 for none
};

// StrToInteger: the numeric value of an attribute (see GetAttribute); true when the text looks
// numeric, Value changed only when all of it converts.
bool StrToInteger(ThtStringView S, int32_t& Value);
// S with every character reference replaced, by the same rules as the tokenizer.
ThtString ReplaceEntities(ThtStringView S, int CodePage);

}  // namespace quillon
