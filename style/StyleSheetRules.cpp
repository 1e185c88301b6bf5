// Style elements and style sheet files: rules, their selectors and the at-rules.
#include "input/HtmlBuffer.h"
#include "style/Lengths.h"
#include "style/StyleList.h"
#include "style/StyleParser.h"
#include "style/StyleParserInternal.h"

namespace quillon {

using namespace style_parser_internal;

namespace {

// A query list longer than this is cut there (and, broken, matches nothing).
constexpr size_t MaxMediaText = 4096;

}  // namespace

// ---- Style elements and files

void THtmlStyleTagParser::ProcessProperty(const ThtString& Prop, const ThtString& Value, bool IsImportant) {
  // Each longhand declaration goes to every selector of the current rule. When GetSelectors has
  // emptied the list for an unreadable selector, the declarations are still read but go nowhere.
  for (const auto& Selector : Selectors) Styles->AddModifyProp(Selector, Prop, Value, IsImportant);
}

void THtmlStyleTagParser::DoStyle(TStyleRuleSink& AStyles, ThtChar& C, TBuffer& ADoc, const ThtString& APath,
                                  bool FromLink) {
  // Clears Doc and Styles when DoStyle returns or throws, so the parser keeps no pointer to the
  // caller's buffer or sink between calls.
  struct Reset {
    THtmlStyleTagParser& P;
    ~Reset() {
      P.Doc = nullptr;
      P.Styles = nullptr;
    }
  } Guard{*this};
  Doc = &ADoc;
  Styles = &AStyles;
  LinkPath = APath;
  // Each sheet starts anew, so an @import at its head is followed even when this parser read other
  // rules before.
  FRulesSeen = false;
  // An opening "<!--" is read past.
  do GetCh();
  while (LCh == SpcChar || LCh == u'!' || LCh == u'-' || LCh == u'<' || LCh == u'>');
  for (;;) {
    switch (LCh) {
      // The end of the input ends the sheet and tells the caller so through C.
      case 0: C = 0; return;
      case SpcChar:
      case u'-':
      case u'>': GetCh(); break;
      case u'<': {
        // The place just after the "<", to come back to when the "<" turns out to open the next
        // tag.
        int64_t After = Doc->Position();
        GetCh();
        if (LCh == u'!' || LCh == u'-') {
          // An embedded comment, up to a ">" directly after a "-".
          ThtChar Prev = 0;
          // The loop stops on the ">" of "->". The outer loop then meets that ">" and reads past
          // it.
          while (LCh != 0 && !(LCh == u'>' && Prev == u'-')) {
            Prev = LCh;
            GetCh();
          }
        } else if (!FromLink) {
          // The buffer is set back to just after the "<", and LCh and C hold it, so the caller
          // reads the tag as if it had just met the "<" itself. In a linked file, a "<" that opens
          // no comment is dropped instead, and the character after it is handled by the next turn
          // of the loop.
          Doc->SetPosition(After);
          LCh = C = LessChar;
          return;
        }
        break;
      }
      case u'@': ReadAt(); break;
      default: ReadRule(); break;
    }
  }
}

void THtmlStyleTagParser::ReadRule() {
  // Any rule marks the sheet as begun, so a later @import is passed over.
  FRulesSeen = true;
  Selectors.clear();
  // The sink is told before the selectors are read, so the declarations of this rule make entries
  // that follow those of the rules before it.
  Styles->BeginRule();
  GetSelectors();
  GetRuleCollection();
}

void THtmlStyleTagParser::GetRuleCollection() {
  if (LCh == u'{') {
    // Declarations are read up to the closing brace. A "<" stops them early, as the start of the
    // next tag.
    GetCollection(u"}", u"<");
    if (LCh == u'}') GetCh();
  }
  // DoStyle's loop reads past blanks but not LF, so an LF left here would be taken as the start of
  // a new rule.
  if (LCh == LfChar) LCh = SpcChar;
}

// Called with Depth 1 while LCh is the "{" of the block. It reads to the matching "}" and past it.
// For "{ a { } } x", Depth goes 1, 2, back to 1, and the second "}" ends the block, leaving LCh on
// the blank before "x". End of input or "<" stops it with that character unread.
void THtmlStyleTagParser::SkipRule(int Depth) {
  for (;;) {
    GetCh();
    if (LCh == 0 || LCh == LessChar) return;
    if (LCh == u'{') {
      ++Depth;
    } else if (LCh == u'}') {
      if (Depth == 1) {
        GetCh();
        return;
      }
      --Depth;
    }
  }
}

TMediaQueryList THtmlStyleTagParser::ReadMediaQueryList() {
  ThtString Text;
  bool Cut = false;
  // Brackets are counted so that only a "{" or ";" outside parentheses ends the list. LCh is left
  // on that terminator, on "<" or on 0.
  for (int Depth = 0; LCh != 0 && LCh != LessChar && !(Depth == 0 && (LCh == u'{' || LCh == u';')); GetCh()) {
    if (LCh == u'(') ++Depth;
    if (LCh == u')' && Depth > 0) --Depth;
    if (Text.size() < MaxMediaText)
      Text += LCh;
    else
      Cut = true;
  }
  return Cut ? TMediaQueryList{TMediaQuery{.Unknown = true}} : ParseMediaQueryList(Text);
}

void THtmlStyleTagParser::ReadAt() {
  GetCh();
  ThtString Word;
  GetIdentifier(Word);
  // At-rule names are matched without regard to case: "@MEDIA" works like "@media".
  Word = htLowerCase(Word);
  if (Word == u"import") {
    ReadImport();
    return;
  }
  // "@charset" alone keeps the sheet at its head, so "@charset" then "@import" still imports,
  // while "@media" then "@import" does not.
  if (Word != u"charset") FRulesSeen = true;
  if (Word == u"media") {
    // The query list, up to the block, answered for the window the document is read for.
    const bool Matched = AnswerMediaQueries(ReadMediaQueryList(), Styles);
    // "@media print;" has no block and is simply passed.
    if (LCh == u';') {
      GetCh();
    } else if (LCh == u'{') {
      if (!Matched) {
        // A block whose queries do not match is skipped whole, nested blocks included.
        SkipRule(1);
        return;
      }
      GetCh();
      // Rules and at-rules inside a matching block are read as if they stood outside it. A nested
      // @import is passed over, as FRulesSeen is already set. The closing "}" is consumed.
      for (;;) {
        SkipWhiteSpace();
        if (LCh == 0 || LCh == LessChar) break;
        if (LCh == u'}') {
          GetCh();
          break;
        }
        if (LCh == u'@')
          ReadAt();
        else
          ReadRule();
      }
    } else {
      SkipAtRule();
    }
  } else {
    SkipAtRule();
  }
}

// "url(x.css)", "url('x.css')" or "'x.css'".
bool THtmlStyleTagParser::ReadImportUrl(ThtString& Url) {
  ThtString S;
  // A quoted address stands alone, without "url(".
  if (GetString(S)) {
    Url = RemoveQuotes(S);
    return true;
  }
  // "url" must be followed directly by "(", in any case. "url (x.css)" is refused and the rule is
  // skipped.
  if (!GetIdentifier(S) || htLowerCase(S) != u"url" || LCh != u'(') return false;
  GetCh();
  SkipWhiteSpace();
  if (GetString(S)) {
    Url = RemoveQuotes(S);
  } else {
    Url.clear();
    // An unquoted address ends at ")", white space, a quote or "(". Anything but blanks before ")"
    // then fails the check below.
    while (LCh != 0 && LCh != u')' && LCh != SpcChar && LCh != LfChar && !IsQuote(LCh) && LCh != u'(') {
      Url += LCh;
      GetCh();
    }
  }
  SkipWhiteSpace();
  if (LCh != u')') return false;
  GetCh();
  return true;
}

void THtmlStyleTagParser::ReadImport() {
  SkipWhiteSpace();
  ThtString Url;
  // An @import after other rules, or one without an address, is no rule: it is passed over.
  if (FRulesSeen || !ReadImportUrl(Url)) {
    SkipAtRule();
    return;
  }
  const TMediaQueryList List = ReadMediaQueryList();
  // Anything other than ";" or the end after the query list makes the rule one not to follow.
  if (LCh != u';' && LCh != 0) {
    SkipAtRule();  // a block where the rule should end
    return;
  }
  if (LCh == u';') GetCh();
  // The queries are noted even when no sheet is read, so that a window that answers otherwise reads
  // the document again.
  if (AnswerMediaQueries(List, Styles) && !htTrim(Url).empty()) Import(ResolveUrl(htTrim(Url)));
}

void THtmlStyleTagParser::Import(const ThtString& Url) {
  // Nothing is read without a request function, at the depth limit, or when the address was read
  // already. The address joins Read before it is requested, so one that fails is not asked for
  // again either.
  if (!Imports || !Imports->Request || Imports->Depth >= MaxImportDepth || !Imports->Read.insert(Url).second) return;
  ThtString Path;
  std::unique_ptr<TBuffer> Sheet;
  try {
    // An exception from the request means the sheet is skipped, just as a nullptr is.
    Sheet = Imports->Request(Url, Path);
  } catch (const std::exception&) {
    return;  // a sheet that cannot be had imports nothing
  }
  if (!Sheet) return;
  // The imported rules go where the @import stands: before the importing sheet's own.
  struct TDepth {
    int& D;
    explicit TDepth(int& AD) : D(AD) { ++D; }
    ~TDepth() { --D; }
  } Nested(Imports->Depth);
  // The nested parser shares the Read set and depth through Imports and writes to the same sink.
  // It has its own FRulesSeen, and its LinkPath is the imported sheet's Path, so relative
  // addresses in that sheet resolve against it.
  THtmlStyleTagParser Inner(FUseQuirksMode);
  Inner.Imports = Imports;
  ThtChar C = SpcChar;
  try {
    // FromLink is true, so the imported sheet is read to its end and a "<" in it never ends it.
    Inner.DoStyle(*Styles, C, *Sheet, Path, true);
  } catch (const EParseError&) {
    // An unterminated comment ends the imported sheet; its rules before it stay.
  }
}

bool AnswerMediaQueries(const TMediaQueryList& List, TStyleRuleSink* Notes) {
  // The window's width, height and print flag are what the queries are answered against.
  const TRelativeBases& Window = RelativeBases();
  const bool Matched = MediaMatches(List, Window.ViewportWidth, Window.ViewportHeight, Window.Print);
  if (Notes) Notes->NoteMediaQueries(List, Matched);
  return Matched;
}

void THtmlStyleTagParser::SkipAtRule() {
  int Depth = 0;
  for (;;) {
    // End of input and "<" are left unread for DoStyle.
    if (LCh == 0 || LCh == LessChar) return;
    // A quoted string is read whole, so a ";" or brace inside it does not end the rule. GetString
    // has already moved past it, hence the skip of the GetCh below.
    if (IsQuote(LCh)) {
      ThtString Ignored;
      GetString(Ignored);
      continue;
    }
    if (LCh == u';' && Depth == 0) {
      GetCh();
      return;
    }
    if (LCh == u'{') {
      ++Depth;
    } else if (LCh == u'}') {
      if (Depth == 0) return;  // the end of the block around the at-rule
      // The at-rule's own block is closed: "@font-face { a: b; }" ends on its "}", which is
      // consumed. A ";" inside the block, at Depth 1, does not end the rule.
      if (--Depth == 0) {
        GetCh();
        return;
      }
    }
    GetCh();
  }
}

// ---- Selectors

namespace {

// Name characters are ASCII letters, digits, "-", "_" and every character from 160 up.
bool IsNameChar(ThtChar C) { return IsAsciiLetter(C) || IsDigit(C) || C == u'-' || C == u'_' || C >= 160; }

// Reads selectors; each step leaves Pos after what it read, or fails.
class TSelectorReader {
 public:
  explicit TSelectorReader(ThtStringView AText) : Text(AText) {}

  // Returns nullptr on any failure. A selector reads as up to 32 compounds joined by combinators.
  // Counters and flags build up over all compounds, ":not" arguments included.
  std::shared_ptr<const TComplexSelector> Read(uint32_t& Specificity) {
    auto Sel = std::make_shared<TComplexSelector>();
    std::vector<TSelectorCompound> LeftFirst;
    SkipSpace();
    for (;;) {
      TSelectorCompound C;
      // The size check before the push allows at most 32 compounds.
      if (!Compound(C, false) || LeftFirst.size() >= 32) return nullptr;
      LeftFirst.push_back(std::move(C));
      const bool Spaced = SkipSpace();
      if (Pos == Text.size()) break;
      // A character right after a compound, with no blank before it, that is not a combinator
      // fails the selector: "a,b" read whole fails at ",". A combinator at the end, as in "a >",
      // fails when the next compound cannot be read.
      ThtChar Comb = Text[Pos];
      if (Comb == u'>' || Comb == u'+' || Comb == u'~') {
        ++Pos;
        SkipSpace();
      } else if (Spaced) {
        Comb = u' ';
      } else {
        return nullptr;
      }
      // Combinators are first kept on the compound to their left. Trace "ul > li a": written order
      // is ul('>'), li(' '), a. Reversed, a gets ' ', li gets '>' and ul gets 0.
      LeftFirst.back().Combinator = Comb;  // moved to the compound on its right below
      Sel->Siblings = Sel->Siblings || Comb == u'+' || Comb == u'~';
    }
    // Subject first; each compound names the combinator between it and the one on its left.
    for (size_t I = LeftFirst.size(); I-- > 0;) {
      TSelectorCompound& C = LeftFirst[I];
      C.Combinator = I > 0 ? LeftFirst[I - 1].Combinator : 0;
      Sel->Compounds.push_back(std::move(C));
    }
    // IDs take bits 20 and up, classes, attributes and pseudo-classes bits 10 to 19, types bits 0
    // to 9. Each count is capped at 1023 so it cannot spill into the next field. "div#x.a.b" gives
    // (1<<20)|(2<<10)|1 = 1050625.
    Specificity = Cap(Ids) << 20 | Cap(Classes) << 10 | Cap(Types);
    Sel->Attributes = HasAttributes;
    Sel->Types = HasTypes;
    return Sel;
  }

 private:
  static uint32_t Cap(uint32_t N) { return N < 1023 ? N : 1023; }
  bool SkipSpace() {
    const size_t Start = Pos;
    while (Pos < Text.size() && Text[Pos] == SpcChar) ++Pos;
    return Pos > Start;
  }
  bool Name(ThtString& Out) {
    const size_t Start = Pos;
    while (Pos < Text.size() && IsNameChar(Text[Pos])) ++Pos;
    Out = ThtString(Text.substr(Start, Pos - Start));
    return Pos > Start;
  }
  // A name that does not start with a digit. A class needs one, while "#1a" is taken as an ID.
  bool Ident(ThtString& Out) { return Pos < Text.size() && !IsDigit(Text[Pos]) && Name(Out); }
  bool Expect(ThtChar C) {
    if (Pos >= Text.size() || Text[Pos] != C) return false;
    ++Pos;
    return true;
  }

  // A type or universal selector and the conditions after it; Single: one simple selector only
  // (the argument of ":not").
  bool Compound(TSelectorCompound& C, bool Single) {
    bool Any = false;
    if (Pos < Text.size() && Text[Pos] == u'*') {
      ++Pos;
      Any = true;
    } else if (Ident(C.Tag)) {
      C.Tag = htLowerCase(C.Tag);
      ++Types;
      Any = true;
    }
    // In Single mode reading stops after the first simple selector. In ":not(p.a)" the argument is
    // "p", and the "." left over then fails the closing parenthesis.
    while (Pos < Text.size() && !(Single && Any)) {
      const ThtChar M = Text[Pos];
      if (M == u'.') {
        ++Pos;
        ThtString N;
        if (!Ident(N)) return false;
        C.Classes.push_back(htLowerCase(N));
        ++Classes;
      } else if (M == u'#') {
        ++Pos;
        if (!Name(C.ID)) return false;
        ++Ids;
      } else if (M == u'[') {
        ++Pos;
        if (!Attribute(C)) return false;
        ++Classes;
      } else if (M == u':') {
        ++Pos;
        if (!PseudoClass(C, Single)) return false;
      } else {
        break;
      }
      Any = true;
    }
    // False when nothing was read, such as at the end of the text or on a combinator.
    return Any;
  }

  bool Attribute(TSelectorCompound& C) {
    TSelectorCompound::TAttrTest T;
    SkipSpace();
    if (!Ident(T.Name)) return false;
    T.Name = htLowerCase(T.Name);
    SkipSpace();
    // "[href]" tests only for presence and keeps the default Op. Otherwise Op holds the operator's
    // first character, "=" meaning plain equality.
    if (Pos < Text.size() && Text[Pos] != u']') {
      const ThtChar Op = Text[Pos];
      if (Op == u'=') {
        ++Pos;
      } else if (ThtStringView(u"~|^$*").find(Op) != ThtStringView::npos) {
        ++Pos;
        if (!Expect(u'=')) return false;
      } else {
        return false;
      }
      T.Op = Op;
      SkipSpace();
      // A quoted value is taken verbatim up to the same quote, with no escapes. An unquoted one
      // must be an identifier. Neither is lower-cased, unlike the name.
      if (Pos < Text.size() && (Text[Pos] == u'"' || Text[Pos] == u'\'')) {
        const ThtChar Q = Text[Pos++];
        const size_t End = Text.find(Q, Pos);
        if (End == ThtStringView::npos) return false;
        T.Value = ThtString(Text.substr(Pos, End - Pos));
        Pos = End + 1;
      } else if (!Ident(T.Value)) {
        return false;
      }
      SkipSpace();
    }
    if (!Expect(u']')) return false;
    C.Attrs.push_back(std::move(T));
    HasAttributes = true;
    return true;
  }

  bool PseudoClass(TSelectorCompound& C, bool InNot) {
    // A "::" pseudo-element is counted as a type but marks the compound Never. Inside ":not" it
    // fails the selector.
    if (Pos < Text.size() && Text[Pos] == u':') {  // a pseudo-element: nothing here makes one
      ++Pos;
      ThtString N;
      if (InNot || !Ident(N)) return false;
      N = htLowerCase(N);
      if (N != u"before" && N != u"after" && N != u"first-line" && N != u"first-letter") return false;
      ++Types;
      C.Never = true;
      return true;
    }
    ThtString N;
    if (!Ident(N)) return false;
    N = htLowerCase(N);
    if (Expect(u'(')) {
      SkipSpace();
      // ":not" takes one simple selector and cannot be nested.
      if (N == u"not" && !InNot) {
        TSelectorCompound Arg;
        if (!Compound(Arg, true)) return false;
        C.Nots.push_back(std::move(Arg));
      } else if (N == u"nth-child" || N == u"nth-of-type") {
        std::pair<int, int> AB;
        if (!NthArgument(AB)) return false;
        (N == u"nth-child" ? C.Nth : C.NthOfType).push_back(AB);
        HasTypes = HasTypes || N == u"nth-of-type";
        ++Classes;
      } else if (N == u"lang" || N == u"nth-last-child" || N == u"nth-last-of-type") {
        const size_t End = Text.find(u')', Pos);
        if (End == ThtStringView::npos) return false;
        Pos = End;
        C.Never = true;
        ++Classes;
      } else {
        return false;
      }
      SkipSpace();
      return Expect(u')');
    }
    // Every pseudo-class without parentheses counts as a class for specificity. The pseudo-element
    // case below moves its count to types.
    ++Classes;
    if (N == u"link" || N == u"visited" || N == u"hover" || N == u"active") {
      // Only one of these is kept per compound, so two different ones, such as ":link:visited",
      // mark it Never.
      if (!C.Pseudo.empty() && C.Pseudo != N) C.Never = true;
      C.Pseudo = N;
    } else if (N == u"first-child") {
      // ":first-child" is kept as nth-child(0n+1), the pair (0,1).
      C.Nth.emplace_back(0, 1);
    } else if (N == u"first-of-type") {
      C.NthOfType.emplace_back(0, 1);
      HasTypes = true;
    } else if (N == u"root") {
      C.Root = true;
    } else if (N == u"checked" || N == u"disabled" || N == u"enabled") {
      C.States |= N == u"checked"    ? TSelectorCompound::stChecked
                  : N == u"disabled" ? TSelectorCompound::stDisabled
                                     : TSelectorCompound::stEnabled;
      // States are kept as bits, and the selector is flagged as one with attribute tests.
      HasAttributes = true;
    } else if (N == u"before" || N == u"after" || N == u"first-line" || N == u"first-letter") {
      if (InNot) return false;
      --Classes;
      ++Types;
      C.Never = true;
    } else if (N == u"last-child" || N == u"only-child") {
      // ":only-child" is ":last-child" plus the first-child pair. The of-type pair below works the
      // same way.
      C.Structure |= TSelectorCompound::sLastChild;
      if (N == u"only-child") C.Nth.emplace_back(0, 1);
    } else if (N == u"last-of-type" || N == u"only-of-type") {
      C.Structure |= TSelectorCompound::sLastOfType;
      if (N == u"only-of-type") {
        C.NthOfType.emplace_back(0, 1);
        HasTypes = true;
      }
    } else if (N == u"empty") {
      C.Structure |= TSelectorCompound::sEmpty;
    } else if (N == u"focus" || N == u"target") {
      C.Never = true;  // valid, but decided by what this viewer does not know when it styles
    } else {
      return false;
    }
    return true;
  }

  // "odd", "even", "3", "-n+3", "2n + 1" ...
  bool NthArgument(std::pair<int, int>& AB) {
    ThtString Word;
    const size_t Start = Pos;
    // "odd" gives (2,1) and "even" gives (2,0). Any other identifier, such as the "-n" of "-n+3"
    // or the "n" of "n+1", sends Pos back to be read as a formula.
    if (Ident(Word)) {
      Word = htLowerCase(Word);
      if (Word == u"odd") {
        AB = {2, 1};
        return true;
      }
      if (Word == u"even") {
        AB = {2, 0};
        return true;
      }
      Pos = Start;
    }
    auto Number = [&](int& N) {
      const size_t From = Pos;
      long V = 0;
      while (Pos < Text.size() && IsDigit(Text[Pos]) && V < 100000) V = V * 10 + (Text[Pos++] - u'0');
      N = int(V);
      return Pos > From;
    };
    int Sign = 1;
    if (Pos < Text.size() && (Text[Pos] == u'+' || Text[Pos] == u'-')) Sign = Text[Pos++] == u'-' ? -1 : 1;
    int A = 0;
    const bool HasA = Number(A);
    if (Pos < Text.size() && (Text[Pos] == u'n' || Text[Pos] == u'N')) {
      ++Pos;
      // A missing number before "n" means 1: "-n+3" gives (-1,3). Blanks may stand around the sign
      // of b, so "2n + 1" gives (2,1).
      AB.first = Sign * (HasA ? A : 1);
      SkipSpace();
      AB.second = 0;
      if (Pos < Text.size() && (Text[Pos] == u'+' || Text[Pos] == u'-')) {
        const int BSign = Text[Pos++] == u'-' ? -1 : 1;
        SkipSpace();
        int B;
        if (!Number(B)) return false;
        AB.second = BSign * B;
      }
      return true;
    }
    // A plain number gives (0,b): "3" gives (0,3). A lone sign fails.
    if (!HasA) return false;
    AB = {0, Sign * A};
    return true;
  }

  ThtStringView Text;
  size_t Pos = 0;
  uint32_t Ids = 0, Classes = 0, Types = 0;
  bool HasAttributes = false, HasTypes = false;
};

// Whether the keys can hold the selector: compounds of a type, classes, the link pseudo-classes
// and an ID, joined by descendant and child combinators. Sort tells whether a compound has more
// than one condition (whose order the key fixes).
bool KeyedSelector(ThtStringView S, bool& Sort) {
  // Markers counts "#", "." and ":" within one compound and is reset at a blank or ">". A second
  // marker sets Sort: "ul li.a:hover" sorts, "p.a" does not. Any other character, such as "+",
  // "~", "[", "*" or "(", rejects the selector.
  int Markers = 0;
  Sort = false;
  for (size_t I = 0; I < S.size(); ++I) {
    const ThtChar C = S[I];
    if (C == SpcChar || C == u'>') {
      Markers = 0;
    } else if (C == u'#' || C == u'.' || C == u':') {
      if (++Markers == 2) Sort = true;
      if (C == u':') {
        size_t End = I + 1;
        while (End < S.size() && IsNameChar(S[End])) ++End;
        const ThtString Name = htLowerCase(S.substr(I + 1, End - I - 1));
        if (Name != u"link" && Name != u"visited" && Name != u"hover" && Name != u"active") return false;
      }
    } else if (!IsNameChar(C)) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::shared_ptr<const TComplexSelector> ParseComplexSelector(ThtStringView Text, uint32_t& Specificity) {
  return TSelectorReader(Text).Read(Specificity);
}

void THtmlStyleTagParser::GetSelectors() {
  bool Invalid = false;
  for (;;) {
    SkipWhiteSpace();
    // The selector as written, up to a "," or "{" outside brackets and quotes; runs of white space
    // become one blank.
    ThtString Raw;
    int Depth = 0;
    ThtChar Quote = 0;
    // A "<" or the end of input also ends the selector text.
    while (LCh != 0 && LCh != LessChar) {
      if (Quote) {
        if (LCh == Quote) Quote = 0;
      } else if (LCh == u'"' || LCh == u'\'') {
        Quote = LCh;
      } else if (LCh == u'(' || LCh == u'[') {
        ++Depth;
      } else if ((LCh == u')' || LCh == u']') && Depth > 0) {
        --Depth;
      } else if (Depth == 0 && (LCh == u',' || LCh == u'{' || LCh == u'}' || LCh == u';')) {
        break;
      }
      // Blanks outside quotes are collapsed, so "ul   li" is read as "ul li".
      if (!(LCh == SpcChar && !Quote && !Raw.empty() && Raw.back() == SpcChar)) Raw += LCh;
      GetCh();
    }
    Raw = htTrim(Raw);
    bool Sort;
    uint32_t Specificity;
    if (Raw.empty()) {
      Invalid = true;
    } else if (KeyedSelector(Raw, Sort)) {
      Selectors.push_back(FormatContextualSelector(htLowerCase(Raw), Sort));
    } else if (ParseComplexSelector(Raw, Specificity)) {
      Selectors.push_back(ComplexKeyMarker + Raw);
    } else {
      Invalid = true;
    }
    if (LCh == u',') {
      GetCh();
      continue;
    }
    break;
  }
  // One selector that cannot be read drops the whole rule, and only it.
  if (Invalid) Selectors.clear();
  while (LCh != 0 && LCh != LessChar && LCh != u'{') GetCh();
}

ThtString THtmlStyleTagParser::FormatContextualSelector(ThtString S, bool Sort) {
  // Child combinators: "a > b" and "a>b" both become "a> b".
  while (!S.empty() && S.front() == u'>') S.erase(0, 1);
  while (!S.empty() && S.back() == u'>') S.pop_back();
  // Blanks before each ">" are removed and exactly one blank is kept after it, so "a >b" becomes
  // "a> b".
  for (size_t I = 0; I < S.size(); ++I) {
    if (S[I] != u'>') continue;
    size_t B = I;
    while (B > 0 && S[B - 1] == SpcChar) --B;
    S.erase(B, I - B);
    I = B;
    if (I + 1 >= S.size() || S[I + 1] != SpcChar) S.insert(I + 1, 1, SpcChar);
  }
  auto DoSort = [&](const ThtString& Part) { return Sort ? SortContextualItems(Part) : Part; };
  if (S.find(SpcChar) == ThtString::npos) return DoSort(S);
  std::vector<ThtString> Parts;
  size_t Pos = 0;
  while (Pos < S.size()) {
    size_t Sp = S.find(SpcChar, Pos);
    if (Sp != Pos) Parts.push_back(S.substr(Pos, Sp == ThtString::npos ? ThtString::npos : Sp - Pos));
    if (Sp == ThtString::npos) break;
    Pos = Sp + 1;
  }
  if (Parts.size() <= 1) return DoSort(Parts.empty() ? ThtString() : Parts[0]);
  // The key is the subject compound, a blank, the number of ancestors, the sink's next sequence
  // number, then the ancestors from right to left, each followed by a blank. "ul li.b.a" gives
  // "li.a.b 1", the number, then "ul ". The sequence number makes each selector with ancestors a
  // key of its own.
  ThtString Key = DoSort(Parts.back()) + u" " + FromLatin1(std::to_string(Parts.size() - 1)) + Styles->GetSeqNo();
  for (size_t I = Parts.size() - 1; I-- > 0;) Key += DoSort(Parts[I]) + u" ";
  return Key;
}

void DoStyle(TStyleRuleSink& Styles, ThtChar& C, TBuffer& Doc, const ThtString& APath, bool FromLink,
             bool AUseQuirksMode, TStyleImports* Imports) {
  // A parser made for the one call, with the given quirks mode and import state.
  THtmlStyleTagParser P(AUseQuirksMode);
  P.Imports = Imports;
  P.DoStyle(Styles, C, Doc, APath, FromLink);
}

}  // namespace quillon
