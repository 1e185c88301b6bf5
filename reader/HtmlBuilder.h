// THtmlBuilder: turns the tokenizer's stream into the document model — blocks for block-level
// elements, text sections for inline content — keeping a stack of the open elements' property
// sets in the document.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>

#include "layout/Document.h"
#include "layout/LayoutTypes.h"
#include "reader/HtmlParser.h"
#include "reader/StructureScan.h"

namespace quillon {

class TBlock;
class TBodyBlock;
class TTextAreaFormControlObj;
class TOptionsFormControlObj;
class TSection;
class THtmlTable;
struct TColSpec;

// A background sound (SRC, loop count); Terminate stops the one playing.
using TSoundType = std::function<void(void* Sender, const ThtString& SRC, int Loop, bool Terminate)>;
using TMetaType =
    std::function<void(void* Sender, const ThtString& HttpEq, const ThtString& Name, const ThtString& Content)>;
using TLinkType = std::function<void(void* Sender, const ThtString& Rel, const ThtString& Rev, const ThtString& Href)>;

// The last block of a cell that came with the automatic paragraph margin gives it up, so that its
// parent can carry it instead; true when that happened.
bool CheckLastBottomMargin(TCellBasic& Cell);

class THtmlBuilder : public THtmlParser {
 public:
  explicit THtmlBuilder(TBuffer* ADoc);
  ~THtmlBuilder() override;

  // Reads the whole buffer into Document, whose fonts have been set. Never throws on malformed
  // input; a failure while reading stops the pass and keeps what was built.
  void ParseHtml(ThtDocument& Document);
  // Shows the whole buffer as preformatted text, one line per line of the file: no tags,
  // comments or character references are interpreted.
  void ParseText(ThtDocument& Document);

  int PropCodePage() const override;
  bool PropIsPre() const override;
  void AddIDPosition(const ThtString& ID, int32_t Pos) override;

  // Handlers of head elements and sounds. MetaEvent is raised for every META element, LinkEvent
  // for every LINK element and SoundEvent for a BGSOUND with a source; StyleSheetRequest reads the
  // style sheets LINK elements and @import rules name. Scripts go to the document's ScriptEvent.
  TSoundType SoundEvent;
  TMetaType MetaEvent;
  TLinkType LinkEvent;
  TStyleSheetRequest StyleSheetRequest;

  // The memory by estimate the boxes of the document may take (see Spend); when not given, 18
  // bytes for each byte of input and 32 MB besides.
  std::optional<int64_t> BoxBudgetBytes;
  // The budget is spent: what follows is read without boxes of its own.
  bool OverBudget() const { return FBoxBytesLeft < 0; }

  // The body's margins when its tag gives none (the viewer's settings).
  int MarginWidth = 10, MarginHeight = 5;

  // Block constructs open at once. Deeper elements join their parent's content: reading and layout
  // both recurse per level, and a hostile document must not exhaust the stack.
  static constexpr int MaxBlockDepth = 500;
  // Property sets on the stack beyond which inline elements are no longer opened: each closing out
  // of order recomputes every set above it.
  static constexpr int MaxPropDepth = 1500;
  // Inline-blocks nested deeper than this are read as inline content: each is laid out once to be
  // measured and again where its line puts it, so the work grows with the square of the depth.
  static constexpr int MaxInlineBlockDepth = 32;
  // Tables nested deeper than this are read as if their tags were not there.
  static constexpr int MaxTableLevel = 51;
  // Above this many links they get no tab stops of their own.
  static constexpr int MaxTabLinks = 400;

  // ---- Building state, valid during ParseHtml
  ThtDocument* FDocument = nullptr;
  TBodyBlock* BodyBlock = nullptr;
  TCellBasic* SectionList = nullptr;  // receives new sections
  std::unique_ptr<TSection> Section;  // the open text section
  TUrlTarget CurrentURLTarget;
  int BaseFontSize = 3;
  int ListLevel = 0, TableLevel = 0;
  bool FNoBreak = false;

 private:
  TPropStack& PropStack() const { return FDocument->FPropStack; }
  const TProperties& TopProp() const { return FDocument->FPropStack.Last(); }
  // The innermost set, to change: the element's own from then on (TPropStack::Own).
  TProperties& OwnTopProp() const { return FDocument->FPropStack.OwnLast(); }
  // The innermost set's text takes its background colour (TProperties::SetFontBG).
  void SetTopFontBG() const {
    if (TopProp().ChangesFontBG()) OwnTopProp().SetFontBG();
  }

  void ParseInit(ThtDocument& Document);
  // The pass before building: counts the links and follows the elements for FStructure.
  void CountLinks();
  TStructureScan FStructure;
  void ResetReadingState();

  // ---- Property sets
  // The properties of the style attribute in Attrs, or nullptr.
  std::shared_ptr<const TProperties> StyleAttrOf(const TAttributeList& Attrs) const;
  // Pushes Sym with the current tag's attributes; a STYLE attribute that does not parse adds nothing.
  const TProperties& PushNewProp(TElemSymb Sym, const ThtString& Pseudo = ThtString());
  // The stack learns where the element ends: a bordered inline box ends there.
  void PopAProp(TElemSymb Sym) {
    PropStack().SIndex = SIndex;
    PropStack().PopAProp(Sym);
  }
  void PushHtmlPropsIfAny();
  // The colours of the element just opened, whose set is the innermost one and the one MadeFrom
  // is or copies, and those it takes while hovered and while pressed; false when no rule for
  // ":hover" or ":active" changes them.
  bool HoverColors(const TProperties* MadeFrom, THoverLook& Look);
  ThtString FindAlignment() const;
  void CheckForAlign();
  void SetNoBreak(bool Value);

  // ---- Sections and blocks
  void OpenSection();
  void CloseSection();
  void DiscardSection();
  // Adds a block to the receiving list and makes its cell the receiving list.
  template <class TB>
  TB* EnterBlock(std::unique_ptr<TB> Block);
  void LeaveBlock(TBlock* Block);
  // A block's content is complete: the automatic bottom margin of its last child moves to it, and
  // margins collapse with the children's.
  void FinishBlockMargins(TBlock* Block);
  // The current tag opens one more block construct; false (the tag is passed over) at the limit
  // of depth or of memory.
  bool EnterConstruct();
  // The memory the boxes of a document may take grows with its size. Each box made is charged
  // what it is estimated to take, laid out; once the budget is spent, block constructs, table
  // rows and cells, line breaks and fields are no longer made as boxes of their own: their
  // content flows on in the open section, a forced break standing where a block would begin.
  void Spend(int64_t Bytes) { FBoxBytesLeft -= Bytes; }
  // Ends the open section's line where a box the budget did not allow would have begun.
  void BreakInsteadOfBox();
  // A forced break into the open section past the budget, or a space once its breaks are spent.
  void AddBreakOrSpace();

  // ---- Inline-blocks
  // The element just pushed is an inline-block (its properties make it one, and depth and budget
  // allow a box): it becomes an object at the current place in the open section.
  bool MakesInlineBlock(const TProperties& P) const;
  struct TInlineBlockReading {
    THtmlBuilder* Builder = nullptr;
    TCellBasic* OuterList = nullptr;  // set while the box's content is read
    std::unique_ptr<TSection> Outer;  // the section the object stands in
    // Should reading fail inside the box, the section it stands in is given back.
    ~TInlineBlockReading();
  };
  // Places the object and makes its block's content the receiving list; the open section waits.
  void EnterInlineBlock(const TProperties& P, TInlineBlockReading& R);
  // Back to the section the object stands in.
  void LeaveInlineBlock(TInlineBlockReading& R);
  // The content of the inline-block element at the current tag up to its end tag EndSym or what
  // ends the construct it is in (Ends), into its block; the caller pops the element's set and
  // reads past its end tag.
  void ReadInlineBlock(TElemSymb EndSym, TElemSymbSet Ends);
  // The content of an inline-block or of an inline element laid out as a block, from the token
  // after its start tag up to its end tag (left as the current token).
  void ReadBoxContent(TElemSymb EndSym, TElemSymbSet Ends);
  // Whether an inline element (a span, a link, ...) whose set P has just been pushed is laid out
  // as a block: displayed as one, floated, or placed absolutely.
  bool MakesBlockBox(const TProperties& P) const;
  // Such an element: its content is a block's, up to its end tag (left as the current token);
  // what follows goes on in a new section.
  void ReadBlockBox(TElemSymb EndSym, TElemSymbSet Ends);

  // ---- Reading
  void DoBody(TElemSymbSet TermSet);
  void DoBodyTag();
  void DoCommonSy();
  // DoCommonSy's objects, controls, links and inline elements.
  void DoCommonInline();
  // An IMG into the open section (opened when there is none).
  void AddImage();
  // A PANEL, IFRAME, PROGRESS or METER (the current tag) into the open section.
  void AddControlObj();
  // An OBJECT: with a handler that wants it, a panel stands for it and its content is skipped
  // (true: the OBJECT end tag was the last token read); otherwise its content is read as it comes
  // (false: the token after the PARAMs is the current one, or, InPre, the input was taken back to
  // just after them).
  bool DoObjectTag(bool InPre);
  void DoInlineStart();
  void DoInlineEnd();
  void ChangeTheFont(TElemSymb Sym, bool Pre);
  // Decodes from the character after the current tag on in CodePage, unless the buffer's code page
  // is fixed: that character was read ahead in the old one.
  void SwitchCodePage(int CodePage);
  // The code pages that FONT CHARSET elements replaced, each with the stack depth of its set: when
  // the set is gone, the code page comes back.
  struct TFontCodePage {
    int Depth;
    int Previous;
  };
  std::vector<TFontCodePage> FFontCodePages;
  void CheckBeforeToken() override;
  void DoA();
  void DoAEnd();
  void DoBr(TElemSymbSet TermSet);
  void DoHR();
  void DoPage();
  void DoHeading();
  void DoPre();
  // DoPre's steps; where the PRE's reading stands travels in R.
  struct TPreReading;
  // A tag inside the PRE; true when it ends the PRE.
  bool DoPreTag(TPreReading& R);
  void DoPreBr(TPreReading& R);
  void DoPreParagraph(TPreReading& R);
  void DoPreInline();
  void EndPreLine(TPreReading& R);
  void EndPreParagraph(TPreReading& R);
  void SkipPreLineEnd();
  void FinishPre(TPreReading& R);
  void DoP(TElemSymbSet TermSet);
  void DoDivEtc(TElemSymb Sym, TElemSymbSet TermSet);
  void DoDiv(TElemSymb Sym, TElemSymbSet TermSet);
  void DoCenter(TElemSymbSet TermSet);
  void DoForms(TElemSymbSet TermSet);
  void DoFieldset(TElemSymbSet TermSet);
  void DoLegend(TElemSymbSet TermSet);
  void DoLists(TElemSymb Sym, TElemSymbSet TermSet);
  void DoListItem(TElemSymb BlockType, TElemSymb Sym, int LineCount, ThtChar Index, bool Plain, TElemSymbSet TermSet);
  // A TABLE, from its start tag to past its end tag.
  void DoTable();
  // DoTable's steps; the table being read and where its reading stands travel in T.
  struct TTableReading;
  void StartTable(TTableReading& T);
  // One part of the table at the current token; false at the token that ends the table.
  bool ReadTablePart(TTableReading& T);
  void ReadTableCaption(TTableReading& T);
  void ReadRowGroupTag(TTableReading& T);
  void ReadTableRowTag(TTableReading& T);
  void ReadTableCell(TTableReading& T);
  // The COL or COLGROUP of the cell about to be read, if any.
  const TColSpec* CellColumn(TTableReading& T) const;
  // What its column, the table's rules and borders say of the innermost set, a cell's: as its
  // defaults (SetCellDefaults), and as a key that is the same for all that get the same defaults.
  void SetCellDefaults(TTableReading& T, const TColSpec* Column, TElemSymb CellSym);
  ThtString CellDefaultsKey(const TTableReading& T, const TColSpec* Column) const;
  void EndTableCell(TTableReading& T);
  void EndTableRow(TTableReading& T);
  void PopPropsTo(int Depth);
  void RestoreTableStyle();
  // The table's blocks, with the caption, join the enclosing list.
  void FinishTable(TTableReading& T);
  // COLGROUP and its COL elements; ColOK false reads past them without effect.
  void DoColGroup(THtmlTable& Table, bool ColOK);
  // An INPUT, SELECT or TEXTAREA into the open section, with its content; false when the token
  // that ended a SELECT's options is the current one, still to be read.
  // InPre: the PRE loop reads the next token itself.
  bool DoFormControl(bool InPre);
  void DoTextArea(TTextAreaFormControlObj& TxtArea);
  void GetOptions(TOptionsFormControlObj& Select);
  void DoTitle();
  void DoBase();
  void DoMeta();
  void DoStyleLink();
  TStyleImports& Imports();
  // Whether a MEDIA attribute's queries match the window the document is read for (noted with the
  // document's style list, which tells the viewer when another window needs the document again).
  bool MediaAttributeMatches(const ThtString& Media);
  // A STYLE element's content goes to the document's style list.
  void DoStyle();
  void DoXml();
  void DoText();
  // The raw content of STYLE and SCRIPT, up to and including the end tag; into Text when given,
  // each line end as CR LF.
  void SkipRawContent(ThtString* Text = nullptr);
  void DoScript();
  void DoSound();
  // MAP: its areas into a map of the document, until the end tag, which is the token left; false
  // (nothing kept) when the map was given up. DoMap reads on past the token left.
  bool ReadMap();
  void DoMap();

  // What ends the body construct being read: an inline-block inside ends there too.
  TElemSymbSet FBodyTerms;
  std::unique_ptr<TAttributeList> FHtmlAttributes;  // an HTML start tag's, until the first element
  int FBlockDepth = 0, FInlineBlockDepth = 0;
  int64_t FBoxBytesLeft = 0, FBreakReserve = 0;
  // The linked sheets asked for: each is read once per document, however often it is linked.
  std::set<ThtString> FLinkedSheets;
  TStyleImports FImports;  // the sheets @import rules read, for the whole document
  int FLinkCount = 0;      // numbers the links: the font runs of one link share it
};

}  // namespace quillon
