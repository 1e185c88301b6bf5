#include "viewer/HtmlFragment.h"

#include <algorithm>
#include <array>
#include <vector>

namespace quillon {

namespace {

struct TOpenTag {
  ThtString Name;  // lower case
  ThtString Text;  // the start tag as written
};

bool InList(ThtStringView Name, std::initializer_list<std::u16string_view> L) {
  return std::find(L.begin(), L.end(), Name) != L.end();
}

bool IsVoid(ThtStringView N) {
  return InList(N, {u"br", u"img", u"hr", u"input", u"meta", u"link", u"area", u"base", u"basefont", u"col", u"wbr",
                    u"param", u"embed", u"source", u"track", u"frame", u"isindex", u"keygen"});
}

// Elements whose start tags a pasted fragment needs again: formatting, blocks, lists, tables.
bool CarriesFormat(ThtStringView N) {
  return InList(N, {u"a",       u"b",     u"i",    u"u",   u"s",    u"strike",  u"em",  u"strong",     u"code",
                    u"tt",      u"kbd",   u"samp", u"var", u"font", u"span",    u"sub", u"sup",        u"small",
                    u"big",     u"mark",  u"cite", u"q",   u"abbr", u"del",     u"ins", u"p",          u"div",
                    u"h1",      u"h2",    u"h3",   u"h4",  u"h5",   u"h6",      u"pre", u"blockquote", u"center",
                    u"address", u"li",    u"ul",   u"ol",  u"dl",   u"dt",      u"dd",  u"table",      u"thead",
                    u"tbody",   u"tfoot", u"tr",   u"td",  u"th",   u"caption", u"nobr"});
}

bool IsBlock(ThtStringView N) {
  return InList(N, {u"p", u"div", u"h1", u"h2", u"h3", u"h4", u"h5", u"h6", u"pre", u"blockquote", u"center",
                    u"address", u"ul", u"ol", u"dl", u"table", u"hr", u"form"});
}

// A start tag of Name closes an open element of these without an end tag of its own.
bool ClosesImplicitly(ThtStringView Name, ThtStringView Open) {
  if (Open == u"p") return IsBlock(Name) || Name == u"li" || Name == u"dt" || Name == u"dd";
  if (Open == u"li") return Name == u"li";
  if (Open == u"dt" || Open == u"dd") return Name == u"dt" || Name == u"dd";
  if (Open == u"td" || Open == u"th") return Name == u"td" || Name == u"th" || Name == u"tr";
  if (Open == u"tr") return Name == u"tr" || Name == u"tbody" || Name == u"thead" || Name == u"tfoot";
  if (Open == u"thead" || Open == u"tbody" || Open == u"tfoot")
    return Name == u"tbody" || Name == u"thead" || Name == u"tfoot";
  if (Open == u"option") return Name == u"option";
  return false;
}

// Lists and tables bound how far an implicit close reaches.
bool IsBoundary(ThtStringView N) { return InList(N, {u"ul", u"ol", u"dl", u"table", u"body", u"html"}); }

class TTagStack {
 public:
  void Start(const ThtString& Name, ThtStringView Text) {
    // "<tr>" after "<tr><td>" ends both the cell and the row.
    for (bool Closed = true; Closed;) {
      Closed = false;
      for (size_t I = Items.size(); I-- > 0 && !IsBoundary(Items[I].Name);)
        if (ClosesImplicitly(Name, Items[I].Name)) {
          Items.resize(I);
          Closed = true;
          break;
        }
    }
    if (!IsVoid(Name)) Items.push_back(TOpenTag{Name, ThtString(Text)});
  }
  void End(const ThtString& Name) {
    for (size_t I = Items.size(); I-- > 0;)
      if (Items[I].Name == Name) {
        Items.resize(I);
        return;
      }
  }
  std::vector<TOpenTag> Items;
};

ThtString LowerName(ThtStringView S) {
  ThtString N;
  for (char16_t C : S) {
    if (!(IsAsciiLetter(C) || IsDigit(C))) break;
    N += char16_t(C >= u'A' && C <= u'Z' ? C + 32 : C);
  }
  return N;
}

size_t FindNoCase(ThtStringView S, ThtStringView What, size_t From) {
  for (size_t I = From; I + What.size() <= S.size(); ++I) {
    size_t K = 0;
    while (K < What.size() && (S[I + K] | 0x20) == (What[K] | 0x20)) ++K;
    if (K == What.size()) return I;
  }
  return ThtStringView::npos;
}

// Walks the tags of S from From to To, feeding Stack. Comments and the text of scripts and
// styles hold no tags.
void ScanTags(ThtStringView S, size_t From, size_t To, TTagStack& Stack) {
  size_t I = From;
  while (I < To) {
    const size_t Lt = S.find(u'<', I);
    if (Lt == ThtStringView::npos || Lt >= To) return;
    if (S.substr(Lt, 4) == u"<!--") {
      const size_t E = S.find(u"-->", Lt + 4);
      I = E == ThtStringView::npos ? To : E + 3;
      continue;
    }
    const bool Closing = Lt + 1 < S.size() && S[Lt + 1] == u'/';
    const size_t NameAt = Lt + (Closing ? 2 : 1);
    if (NameAt >= S.size() || !IsAsciiLetter(S[NameAt])) {
      I = Lt + 1;
      continue;
    }
    // The tag ends at the first '>' outside quotes.
    size_t Gt = NameAt;
    char16_t Quote = 0;
    for (; Gt < S.size(); ++Gt) {
      const char16_t C = S[Gt];
      if (Quote) {
        if (C == Quote) Quote = 0;
      } else if (C == u'"' || C == u'\'') {
        Quote = C;
      } else if (C == u'>') {
        break;
      }
    }
    if (Gt >= S.size() || Gt >= To) return;
    const ThtString Name = LowerName(S.substr(NameAt));
    if (Closing) {
      Stack.End(Name);
    } else {
      Stack.Start(Name, S.substr(Lt, Gt + 1 - Lt));
      if (Name == u"script" || Name == u"style" || Name == u"textarea" || Name == u"title") {
        const size_t E = FindNoCase(S, u"</" + Name, Gt + 1);
        I = E == ThtStringView::npos ? To : E;
        continue;
      }
    }
    I = Gt + 1;
  }
}

}  // namespace

THtmlFragment MakeHtmlFragment(ThtStringView Source, size_t Start, size_t End) {
  Start = std::min(Start, Source.size());
  End = std::clamp(End, Start, Source.size());
  THtmlFragment F;
  TTagStack Stack;
  ScanTags(Source, 0, Start, Stack);
  std::vector<TOpenTag> Context;
  for (const TOpenTag& T : Stack.Items)
    if (CarriesFormat(T.Name)) Context.push_back(T);
  for (const TOpenTag& T : Context) F.Before += T.Text;
  F.Body = ThtString(Source.substr(Start, End - Start));
  // What the context opened and the selection opened without closing is closed again, innermost
  // first; end tags in the selection for elements of the context close those.
  TTagStack Inside;
  Inside.Items = Context;
  ScanTags(Source, Start, End, Inside);
  for (size_t I = Inside.Items.size(); I-- > 0;) F.After += u"</" + Inside.Items[I].Name + u">";
  return F;
}

}  // namespace quillon
