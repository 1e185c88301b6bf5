// Reading style sheets: the content of style elements, linked style sheet files and style
// attributes, turned into declarations on a style list or a property set.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "input/HtmlBuffer.h"
#include "style/MediaQueries.h"

namespace quillon {

enum ThtMediaType { mtAll, mtBraille, mtEmbossed, mtHandheld, mtPrint, mtProjection, mtScreen, mtSpeech, mtTty, mtTv };
using ThtMediaTypes = uint32_t;  // a set of ThtMediaType bits
bool TryStrToMediaType(ThtStringView S, ThtMediaType& MediaType);

// Where the rules of a style element or file go. The document's style list is one.
class TStyleRuleSink {
 public:
  virtual ~TStyleRuleSink() = default;
  // The next sequence number of a selector with ancestors, as five digits.
  virtual ThtString GetSeqNo() = 0;
  virtual void AddModifyProp(const ThtString& Selector, const ThtString& Prop, const ThtString& Value,
                             bool IsImportant) = 0;
  // A new rule starts: its declarations make entries of their own, which follow the earlier rules'.
  virtual void BeginRule() {}
  // A media query list met while reading, and whether it matched the window then.
  virtual void NoteMediaQueries(const TMediaQueryList& /*List*/, bool /*Matched*/) {}
};

// Where the declarations of a style attribute go: the element's own property set.
class TStylePropertySink {
 public:
  virtual ~TStylePropertySink() = default;
  virtual void AddPropertyByName(const ThtString& Name, const ThtString& Value, bool IsImportant) = 0;
  virtual bool UseQuirksMode() const = 0;
};

// Supplies a linked or imported style sheet: a buffer on its content, or nullptr when it cannot be
// had, and in Path the folder or base URL its own addresses are relative to.
using TStyleSheetRequest = std::function<std::unique_ptr<TBuffer>(const ThtString& Url, ThtString& Path)>;

// The sheets "@import" rules read for one document. Each address is read once, which also ends a
// chain of sheets that import each other; imports nest at most MaxImportDepth deep.
struct TStyleImports {
  TStyleSheetRequest Request;
  std::set<ThtString> Read;
  int Depth = 0;
};
constexpr int MaxImportDepth = 16;

enum ThtTermCharKind { tckNone, tckGood, tckBad };

class THtmlStyleParser {
 public:
  explicit THtmlStyleParser(bool AUseQuirksMode) : FUseQuirksMode(AUseQuirksMode) {}
  virtual ~THtmlStyleParser() = default;

 protected:
  // Receives every longhand declaration, after shorthands are expanded.
  virtual void ProcessProperty(const ThtString& Prop, const ThtString& Value, bool IsImportant) = 0;

  void GetCh(bool WantLfChar = false);
  void SkipWhiteSpace();
  bool GetIdentifier(ThtString& Identifier);
  bool GetString(ThtString& S);
  void GetCollection(ThtStringView GoodTermChars, ThtStringView BadTermChars);
  void ProcessPropertyOrShortHand(ThtString Prop, const ThtString& Value, bool IsImportant);
  ThtString AddPath(const ThtString& S) const;
  // An address written in the sheet, made absolute against the sheet's own (LinkPath); a sheet
  // without one (a style element) leaves it to the document.
  ThtString ResolveUrl(ThtString U) const;

  TBuffer* Doc = nullptr;
  ThtChar LCh = 0;
  ThtString LinkPath;
  bool FUseQuirksMode;

 private:
  ThtTermCharKind Kind(ThtChar C, ThtStringView Good, ThtStringView Bad) const;
  void Push(ThtChar C);
  void Pop();
  void CloseStrings();
  void QuoteSeen();
  // Every longhand of the shorthand takes its parent's value.
  void InheritShorthand(int Shorthand, bool IsImportant);
  void DoMarginItems(int Shorthand, const ThtString& Value, bool IsImportant);
  void DoBorder(const ThtString& Prop, ThtString Value, bool IsImportant);
  void DoBackground(ThtString Value, bool IsImportant);
  void DoFont(const ThtString& Value, bool IsImportant);
  void DoListStyle(const ThtString& Value, bool IsImportant);
  void DoBorderSpacing(const ThtString& Value, bool IsImportant);

  // The expected closing characters of the value being read; Top is held apart, 0 when empty.
  std::vector<ThtChar> FStack;
  ThtChar Top = 0;
  bool InString = false;
  int MoreStack = 0;
};

class THtmlStyleTagParser : public THtmlStyleParser {
 public:
  using THtmlStyleParser::THtmlStyleParser;
  // Reads the rules of a style element (stopping at the "<" of the next tag, C then "<") or of a
  // linked file (to its end, C then 0). APath is a linked file's folder or base URL.
  void DoStyle(TStyleRuleSink& Styles, ThtChar& C, TBuffer& ADoc, const ThtString& APath, bool FromLink);

  // Where "@import" rules get their sheets; without it they are read and ignored.
  TStyleImports* Imports = nullptr;

  std::vector<ThtString> Selectors;

 protected:
  void ProcessProperty(const ThtString& Prop, const ThtString& Value, bool IsImportant) override;

 private:
  void ReadAt();
  // The query list of an @media or @import rule, up to its block or ";".
  TMediaQueryList ReadMediaQueryList();
  // "@import" with its address read: the rest of the rule, and the sheet when the rule is one to
  // follow.
  void ReadImport();
  bool ReadImportUrl(ThtString& Url);
  void Import(const ThtString& Url);
  void SkipRule(int Depth);
  // The rest of an at-rule that is not applied: up to a ";" outside any block or to the end of its
  // block, nested blocks and quoted strings included.
  void SkipAtRule();
  void GetSelectors();
  void GetRuleCollection();
  void ReadRule();
  ThtString FormatContextualSelector(ThtString S, bool Sort);

  TStyleRuleSink* Styles = nullptr;
  // A rule other than @charset and @import has been read: an @import after it is ignored.
  bool FRulesSeen = false;
};

class THtmlStyleAttrParser : public THtmlStyleParser {
 public:
  using THtmlStyleParser::THtmlStyleParser;
  // Reads a list of declarations, without braces, to the end of ADoc.
  void ParseProperties(TBuffer& ADoc, TStylePropertySink& APropty);

 protected:
  void ProcessProperty(const ThtString& Prop, const ThtString& Value, bool IsImportant) override;

 private:
  TStylePropertySink* Propty = nullptr;
};

void DoStyle(TStyleRuleSink& Styles, ThtChar& C, TBuffer& Doc, const ThtString& APath, bool FromLink,
             bool AUseQuirksMode, TStyleImports* Imports = nullptr);
// Whether List matches the window the document is read for (RelativeBases), the answer noted with
// Notes when there is one.
bool AnswerMediaQueries(const TMediaQueryList& List, TStyleRuleSink* Notes);
void ParseProperties(TBuffer& Doc, TStylePropertySink& Propty);
void ParsePropertyStr(const ThtString& PropertyStr, TStylePropertySink& Propty);

// Value helpers shared with the property code.
// Lower case outside quotes and parentheses: "URL(Pic.GIF) RED" gives "url(Pic.GIF) red".
ThtString LowerCaseUnquotedStr(ThtStringView S);
ThtString RemoveQuotes(ThtStringView S);
// The address inside "url(...)", or empty.
ThtString ReadURL(ThtStringView Value);
// "p#x.b.a" gives "p.a.b#x": the element first, then classes, pseudo-classes and IDs, each sorted.
ThtString SortContextualItems(ThtStringView S);

}  // namespace quillon
