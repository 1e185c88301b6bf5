// The two looks at a document before it is read: quirks mode from the document type declaration,
// and the charset of an XML prolog. Both read the raw characters, without the character layer's
// comment handling and line-end folding, and leave the buffer where it was.
#include "input/CodePages.h"
#include "reader/HtmlParser.h"

namespace quillon {

namespace {

// Reads the buffer one raw character at a time, starting just after the byte-order mark. Ch holds
// the current character, and every loop here stops when it is 0. The destructor returns the buffer
// to the position the constructor found, so each prescan leaves it there whichever way it returns.
class TRawScanner {
 public:
  explicit TRawScanner(TBuffer& ADoc) : Doc(ADoc), Saved(ADoc.Position()) {
    Doc.SetPosition(Doc.BomLength());
    Ch = Doc.NextChar();
  }
  ~TRawScanner() { Doc.SetPosition(Saved); }

  void Advance() { Ch = Doc.NextChar(); }
  void SkipWhiteSpace() {
    while (THtmlParser::IsWhiteSpace(Ch)) Advance();
  }
  // Fails without reading anything when Ch cannot start a name, leaving Id empty; hyphens are
  // taken inside a name but not as its first character.
  bool Identifier(ThtString& Id) {
    Id.clear();
    if (!IsAsciiLetter(Ch) && Ch != u'_') return false;
    while (IsAsciiLetter(Ch) || IsDigit(Ch) || Ch == u'_' || Ch == MinusChar) {
      Id += Ch;
      Advance();
    }
    return true;
  }
  // Also takes dots and slashes, so "-//W3C//DTD" and "4.01//EN" each come back as one word; at
  // any other character it returns empty without moving.
  ThtString DTDIdentifier() {
    ThtString Id;
    while (IsAsciiLetter(Ch) || IsDigit(Ch) || Ch == u'_' || Ch == MinusChar || Ch == DotChar || Ch == u'/') {
      Id += Ch;
      Advance();
    }
    return Id;
  }
  void SkipTo(ThtChar Target) {
    while (Ch != 0 && Ch != Target) Advance();
  }
  // Moves past the next "<" that does not open a comment, skipping comments whole; false at the end.
  bool NextTagStart() {
    for (;;) {
      SkipTo(LessChar);
      if (Ch == 0) return false;
      Advance();
      // Only "<!-" is treated as a possible comment. Dashes counts hyphens from after "<!--", so
      // "<!---->" ends at its ">", while in "<!-->" the ">" follows no counted hyphen and the
      // comment runs on to a later "-->".
      if (Ch == u'!' && Doc.PeekChar() == MinusChar) {
        Advance();
        Advance();
        if (Ch != MinusChar) return true;  // "<!-x": not a comment after all
        Advance();
        int Dashes = 0;
        while (Ch != 0 && !(Dashes >= 2 && Ch == GreaterChar)) {
          Dashes = Ch == MinusChar ? Dashes + 1 : 0;
          Advance();
        }
        continue;
      }
      return true;
    }
  }

  TBuffer& Doc;
  int64_t Saved;
  ThtChar Ch = 0;
};

bool StartsWithAny(ThtStringView S, std::initializer_list<const char16_t*> Prefixes) {
  for (const char16_t* P : Prefixes)
    if (TextStartsWith(P, S)) return true;
  return false;
}

// After "<!DOCTYPE": true when the declaration asks for standards mode.
bool ScanDTD(TRawScanner& R) {
  R.SkipWhiteSpace();
  // Any declaration that does not name html keeps quirks mode; a bare "<!DOCTYPE html>" reaches
  // ">" just below and gets standards mode.
  if (htUpperCase(R.DTDIdentifier()) != u"HTML") return false;
  R.SkipWhiteSpace();
  if (R.Ch == GreaterChar) return true;
  ThtString Kind = htUpperCase(R.DTDIdentifier());
  if (Kind != u"PUBLIC" && Kind != u"SYSTEM") return false;
  R.SkipWhiteSpace();
  if (R.Ch == u'"') R.Advance();
  R.SkipWhiteSpace();
  // Only one opening quote is passed over. A public identifier "-//W3C//DTD" is read whole, while
  // a system URL stops at ":" and reads as "HTTP".
  ThtString Id = htUpperCase(R.DTDIdentifier());
  if (Id == u"ABOUT") return true;
  // The rest of the URL, up to the closing quote, must end with one of the strict, basic,
  // transitional or frameset DTD names listed below.
  if (Id == u"HTTP") {
    ThtString Rest;
    while (R.Ch != 0 && R.Ch != u'"') {
      Rest += R.Ch;
      R.Advance();
    }
    for (const char16_t* Tail : {u"html40/strict.dtd", u"xhtml1-strict.dtd", u"xhtml-basic11.dtd",
                                 u"xhtml1-transitional.dtd", u"xhtml1-frameset.dtd", u"xhtml11.dtd"})
      if (TextEndsWith(Tail, Rest)) return true;
    return false;
  }
  if (Id == u"-//W3C//DTD") {
    R.SkipWhiteSpace();
    ThtString Lang = htUpperCase(R.DTDIdentifier());
    R.SkipWhiteSpace();
    // For "-//W3C//DTD HTML 4.01//EN" the version word is "4.01//EN", which starts with "4.01";
    // any "4." version counts, and others such as "3.2" stay in quirks mode.
    if (Lang == u"HTML") return StartsWithAny(R.DTDIdentifier(), {u"4.01", u"4.0/", u"4."});
    if (Lang == u"XHTML") {
      ThtString Next = R.DTDIdentifier();
      if (htUpperCase(Next) == u"BASIC") {
        R.SkipWhiteSpace();
        return TextStartsWith(u"1.", R.DTDIdentifier());
      }
      return TextStartsWith(u"1.", Next);
    }
  }
  return false;
}

// Reads name="value" pairs after "<?xml" until ">" or the end, stepping over anything else one
// character at a time. It returns true only for an encoding that names a known code page, which
// becomes the buffer's.
bool ParseXMLProlog(TRawScanner& R) {
  for (;;) {
    R.SkipWhiteSpace();
    if (R.Ch == 0 || R.Ch == GreaterChar) return false;
    ThtString Name;
    if (!R.Identifier(Name)) {
      R.Advance();  // "?" and anything else between the pseudo-attributes
      continue;
    }
    R.SkipWhiteSpace();
    if (R.Ch != u'=') continue;
    R.Advance();
    R.SkipWhiteSpace();
    if (R.Ch != u'"') continue;
    R.Advance();
    ThtString Value;
    while (R.Ch != 0 && R.Ch != u'"') {
      Value += R.Ch;
      R.Advance();
    }
    if (R.Ch == u'"') R.Advance();
    if (Name == u"encoding") {
      int CodePage = StrToCodePage(Value);
      if (CodePage == -1) return false;
      R.Doc.SetCodePage(CodePage);
      return true;
    }
  }
}

}  // namespace

// Quirks mode unless a DOCTYPE that ScanDTD accepts comes before the first html, head or body tag.
// Other declarations are skipped to ">", and a rejected DOCTYPE lets the search go on.
bool THtmlParser::ShouldUseQuirksMode() {
  if (!Doc) return true;
  TRawScanner R(*Doc);
  while (R.NextTagStart()) {
    ThtString Id;
    if (R.Ch == u'!') {
      R.Advance();
      R.Identifier(Id);
      if (htUpperCase(Id) != u"DOCTYPE") {
        R.SkipTo(GreaterChar);
        continue;
      }
      if (ScanDTD(R)) return false;
    } else {
      R.Identifier(Id);
      R.SkipWhiteSpace();
    }
    ThtString Upper = htUpperCase(Id);
    if (Upper == u"HTML" || Upper == u"HEAD" || Upper == u"BODY") break;
  }
  return true;
}

// A "<?xml" prolog is read only when met before any DOCTYPE and before the first html, head or
// body tag; other processing instructions are passed over.
bool THtmlParser::ExtractCharsetFromXMLProlog() {
  if (!Doc) return false;
  TRawScanner R(*Doc);
  while (R.NextTagStart()) {
    ThtString Id;
    if (R.Ch == u'!') {
      R.Advance();
      R.Identifier(Id);
      if (htUpperCase(Id) == u"DOCTYPE") return false;
      R.SkipTo(GreaterChar);
      continue;
    }
    if (R.Ch == u'?') {
      R.Advance();
      if (R.Identifier(Id) && Id == u"xml") return ParseXMLProlog(R);
      continue;
    }
    R.Identifier(Id);
    ThtString Upper = htUpperCase(Id);
    if (Upper == u"HTML" || Upper == u"HEAD" || Upper == u"BODY") break;
  }
  return false;
}

}  // namespace quillon
