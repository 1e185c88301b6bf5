// Style elements and style sheet files: rules, their selectors and the at-rules.
#include "input/HtmlBuffer.h"
#include "style/StyleParser.h"
#include "style/StyleParserInternal.h"

namespace quillon {

using namespace style_parser_internal;

namespace {

constexpr ThtMediaTypes AvailableMedia = (1u << mtAll) | (1u << mtScreen);

}  // namespace

// ---- Style elements and files

void THtmlStyleTagParser::ProcessProperty(const ThtString& Prop, const ThtString& Value, bool IsImportant) {
  for (const auto& Selector : Selectors) Styles->AddModifyProp(Selector, Prop, Value, IsImportant);
}

void THtmlStyleTagParser::DoStyle(TStyleRuleSink& AStyles, ThtChar& C, TBuffer& ADoc, const ThtString& APath,
                                  bool FromLink) {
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
  // An opening "<!--" is read past.
  do GetCh();
  while (LCh == SpcChar || LCh == u'!' || LCh == u'-' || LCh == u'<' || LCh == u'>');
  for (;;) {
    switch (LCh) {
      case 0: C = 0; return;
      case SpcChar:
      case u'-':
      case u'>': GetCh(); break;
      case u'<': {
        int64_t After = Doc->Position();
        GetCh();
        if (LCh == u'!' || LCh == u'-') {
          // An embedded comment, up to a ">" directly after a "-".
          ThtChar Prev = 0;
          while (LCh != 0 && !(LCh == u'>' && Prev == u'-')) {
            Prev = LCh;
            GetCh();
          }
        } else if (!FromLink) {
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
  Selectors.clear();
  Styles->BeginRule();
  GetSelectors();
  GetRuleCollection();
}

void THtmlStyleTagParser::GetRuleCollection() {
  if (LCh == u'{') {
    GetCollection(u"}", u"<");
    if (LCh == u'}') GetCh();
  }
  if (LCh == LfChar) LCh = SpcChar;
}

ThtMediaTypes THtmlStyleTagParser::GetMediaTypes() {
  ThtMediaTypes Media = 0;
  for (;;) {
    SkipWhiteSpace();
    ThtString Word;
    if (GetIdentifier(Word)) {
      ThtMediaType M;
      if (TryStrToMediaType(htLowerCase(Word), M)) Media |= 1u << M;
    }
    SkipWhiteSpace();
    if (LCh != u',') break;
    GetCh();
  }
  return Media ? Media : (1u << mtAll);
}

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

void THtmlStyleTagParser::ReadAt() {
  GetCh();
  ThtString Word;
  GetIdentifier(Word);
  Word = htLowerCase(Word);
  if (Word == u"media") {
    ThtMediaTypes Media = GetMediaTypes();
    if (LCh == u';') {
      GetCh();
    } else if (LCh == u'{') {
      if (!(Media & AvailableMedia)) {
        SkipRule(1);
        return;
      }
      GetCh();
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
      SkipAtRule();  // a media query ("and (min-width: ...)") this reader does not evaluate
    }
  } else if (Word == u"import") {
    SkipWhiteSpace();
    ThtString S, Url;
    bool Accepted = GetString(S);
    if (!Accepted && GetIdentifier(Url) && htLowerCase(Url) == u"url" && LCh == u'(') {
      GetCh();
      SkipWhiteSpace();
      if (GetString(S)) {
        SkipWhiteSpace();
        if (LCh == u')') {
          GetCh();
          Accepted = true;
        }
      }
    }
    // Imported sheets are not loaded.
    if (Accepted) GetMediaTypes();
    SkipAtRule();
  } else {
    SkipAtRule();
  }
}

void THtmlStyleTagParser::SkipAtRule() {
  int Depth = 0;
  for (;;) {
    if (LCh == 0 || LCh == LessChar) return;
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
      if (--Depth == 0) {
        GetCh();
        return;
      }
    }
    GetCh();
  }
}

void THtmlStyleTagParser::GetSelectors() {
  for (;;) {
    SkipWhiteSpace();
    ThtString S;
    bool Ignore = false, Sort = false;
    int Markers = 0;
    for (;;) {
      ThtChar C = LCh;
      if (C == SpcChar) {
        Markers = 0;
        S += C;
      } else if (C == u'#' || C == u'.' || C == u':') {
        if (Markers == 1) Sort = true;
        ++Markers;
        S += C;
      } else if (C == u'*') {
        S += SpcChar;  // the universal selector matches what a descendant combinator does
        if (Doc->PeekChar() == u'/') GetCh();
      } else if (C == u'+') {
        Ignore = true;  // sibling combinators are not supported: the selector is dropped
        S += C;
      } else if (IsAsciiLetter(C) || IsDigit(C) || C == u'-' || C == u'_' || C == u'>') {
        S += C;
      } else {
        break;
      }
      GetCh();
    }
    if (!Ignore) Selectors.push_back(FormatContextualSelector(htLowerCase(htTrim(S)), Sort));
    if (LCh == u',') {
      GetCh();
      continue;
    }
    while (LCh != 0 && LCh != LessChar && LCh != u'{') GetCh();
    return;
  }
}

ThtString THtmlStyleTagParser::FormatContextualSelector(ThtString S, bool Sort) {
  // Child combinators: "a > b" and "a>b" both become "a> b".
  while (!S.empty() && S.front() == u'>') S.erase(0, 1);
  while (!S.empty() && S.back() == u'>') S.pop_back();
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
  ThtString Key = DoSort(Parts.back()) + u" " + FromLatin1(std::to_string(Parts.size() - 1)) + Styles->GetSeqNo();
  for (size_t I = Parts.size() - 1; I-- > 0;) Key += DoSort(Parts[I]) + u" ";
  return Key;
}

void DoStyle(TStyleRuleSink& Styles, ThtChar& C, TBuffer& Doc, const ThtString& APath, bool FromLink,
             bool AUseQuirksMode) {
  THtmlStyleTagParser P(AUseQuirksMode);
  P.DoStyle(Styles, C, Doc, APath, FromLink);
}

}  // namespace quillon
