// TSection: a run of inline content between two block boundaries — characters, font runs and
// links, inline objects and forced line breaks — and its breaking into lines, painting and
// queries.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "html/TokenObj.h"
#include "layout/Borders.h"
#include "layout/FloatingObj.h"
#include "layout/ObjectPool.h"
#include "platform/Controls.h"

namespace quillon {

class TSection;

// Whether a line may break after a character.
enum ThtTextWrap : uint8_t {
  twNo,       // no break after this character
  twYes,      // a break is allowed
  twSoft,     // a soft hyphen followed: breaking shows "-"
  twOptional  // a WBR element followed
};

// Placeholder characters in a section's text.
constexpr ThtChar ImgPan = 4;  // image, frame, panel, progress bar, meter
constexpr ThtChar FmCtl = 2;   // form control
constexpr ThtChar BrkCh = 8;   // forced line break
constexpr ThtChar ShyChar = 0xAD;

// A run of consecutive source positions: text position Pos came from source position Index.
struct ThtIndexObj {
  int Pos;
  int Index;
};

// Where a section's characters came from: an entry for each stretch of consecutive source
// positions, in text order. Most sections, a table cell's text above all, come from one stretch,
// which is kept in place.
class TIndexList {
 public:
  bool empty() const { return FCount == 0; }
  size_t size() const { return FCount; }
  const ThtIndexObj* begin() const { return FCount > 1 ? FMany.get() : &FOne; }
  const ThtIndexObj* end() const { return begin() + FCount; }
  const ThtIndexObj& operator[](size_t I) const { return begin()[I]; }
  // Room for N entries, to be filled in through the pointer.
  ThtIndexObj* Reset(size_t N) {
    FCount = uint32_t(N);
    FMany.reset(N > 1 ? new ThtIndexObj[N] : nullptr);
    return N > 1 ? FMany.get() : &FOne;
  }

 private:
  ThtIndexObj FOne{0, 0};
  std::unique_ptr<ThtIndexObj[]> FMany;
  uint32_t FCount = 0;
};

// One laid-out line.
struct ThtLineRec {
  int Start = 0;  // first character, relative to the section
  int SpaceBefore = 0, SpaceAfter = 0;
  int LineHt = 0;     // text height
  int LineImgHt = 0;  // everything the line takes vertically: space before, text, space after
  int Ln = 0;         // characters, trailing spaces and a forced break included
  int Descent = 0;
  int LineIndent = 0;  // x of the text relative to the indent manager's origin
  int DrawXX = 0;      // x of the text, document coordinates
  int DrawWidth = 0;   // room between the edges
  int DrawY = 0;
  int Spaces = 0, Extra = 0;  // justification: Extra pixels over Spaces spaces
  bool Shy = false;           // ends at a soft hyphen
  int Baseline() const { return DrawY + SpaceBefore + LineHt - Descent; }
};

// One font run of a section; a link run carries its target and the fonts of its states.
// A page has tens of thousands of runs, few of them links or titled: what only those need is kept
// apart, and the measured values are read from the font.
class TFontObj : public TPooled<TFontObj> {
 public:
  TFontObj(TSection* ASection, std::shared_ptr<const ThtFont> AFont, int Position);
  ~TFontObj();

  void SetVisited(bool Value);
  void SetHover(bool Value);
  bool Visited() const { return FVisited; }
  bool Hover() const { return FHover; }
  // SetHover for every run of the document's link list that belongs to this link.
  void SetAllHovers(std::vector<TFontObj*>& List, bool Value);
  bool IsLink() const { return FExtra && FExtra->Url && FExtra->Url->IsUrl(); }
  // Where the run links to, empty for text that is no link. The runs of one link share it.
  const TUrlTarget& UrlTarget() const;
  std::shared_ptr<const TUrlTarget> SharedUrlTarget() const { return FExtra ? FExtra->Url : nullptr; }
  void SetUrlTarget(std::shared_ptr<const TUrlTarget> Url);
  // Link runs: the fonts of the states normal, visited, hover and both.
  const TFontInfoArray* LinkFonts() const { return FExtra ? FExtra->LinkFonts.get() : nullptr; }
  void SetLinkFonts(std::shared_ptr<const TFontInfoArray> Fonts);

  TSection* FSection;
  std::shared_ptr<const ThtFont> TheFont;  // shared with the property set it came from
  int Pos;
  ThtAlignmentStyle SScript : 8 = aNone;
  bool Active = false;
  // The TITLE of the element the run is in.
  const ThtString& Title() const;
  void SetTitle(const ThtString& T);
  // Measured values of TheFont.
  int tmHeight() const { return TheFont->tmHeight; }
  int FontHeight() const { return TheFont->tmHeight + TheFont->tmExternalLeading; }
  int tmMaxCharWidth() const { return TheFont->tmMaxCharWidth; }
  int Descent() const { return TheFont->tmDescent; }
  int Overhang() const { return (TheFont->Style & fsItalic) ? TheFont->tmHeight / 10 : 0; }
  // The y of the last line a link run was laid out on, where the view goes when the link gets the
  // keyboard focus; other runs keep none.
  int YValue() const { return FExtra ? FExtra->YValue : 0; }
  void SetYValue(int Y) {
    if (FExtra) FExtra->YValue = Y;
  }
  // The first run of a link in a section has an invisible control, parked off screen, that gives
  // the link the keyboard focus: Tab reaches it, Enter follows the link.
  TControl* TabControl() const { return FExtra ? FExtra->TabControl.get() : nullptr; }
  void CreateTabControl();
  // Takes over the tab control of a run of the same link that goes away.
  void AdoptTabControl(TFontObj& From);
  // The document goes: the control raises no more events and leaves the tab order.
  void DetachTabControl();

 private:
  struct TExtra {
    std::shared_ptr<const TUrlTarget> Url;
    std::shared_ptr<const TFontInfoArray> LinkFonts;
    std::unique_ptr<TControl> TabControl;
    ThtString Title;
    int YValue = 0;
  };
  TExtra& Extra();
  void SelectStateFont();
  void HookTabControl(ThtDocument& Doc);
  bool FVisited = false, FHover = false;
  std::unique_ptr<TExtra> FExtra;
};

// The font runs of a section, owned, ordered by Pos; the first starts at 0.
class TFontList {
 public:
  TFontList() = default;
  ~TFontList();
  TFontList(const TFontList&) = delete;
  TFontList& operator=(const TFontList&) = delete;

  int Count() const { return int(FCount); }
  TFontObj& operator[](int I) const { return *Items()[I]; }
  TFontObj& Last() const { return *Items()[FCount - 1]; }
  void Add(std::unique_ptr<TFontObj> F);
  // There is a run.
  void ReplaceLast(std::unique_ptr<TFontObj> F);
  // The run holding Posn and how many of its characters lie from Posn on; for a position beyond
  // the text, the last run and 0.
  TFontObj* GetFontObjAt(int Posn, int& Count) const;
  int IndexAt(int Posn) const;
  const ThtFont* GetFontAt(int Posn, int& OHang) const;
  // Shifts every run by the number of characters removed before it (Removed[p]: removed
  // characters below position p) and drops runs left empty.
  void Remap(const std::vector<int>& Removed);
  // The same when only the character at At went.
  void RemapOne(int At);

 private:
  void DropEmptyRuns();
  void Erase(int I);
  // Most sections have one run: it is held in place, and an array is made for a second.
  TFontObj* const* Items() const { return FCapacity > 0 ? FMany : &FOne; }
  TFontObj** Items() { return FCapacity > 0 ? FMany : &FOne; }
  union {
    TFontObj* FOne = nullptr;
    TFontObj** FMany;
  };
  uint32_t FCount = 0;
  uint32_t FCapacity = 0;  // of FMany; none while FOne holds the one run
};

class TSection : public TSectionBase, public TPooled<TSection> {
 public:
  // Prop is the element's computed set (the innermost open element). FirstItem: the section
  // starts its block, so the text indent applies.
  TSection(TCellBasic* Parent, const TAttributeList* Attributes, const TProperties* Prop, const TUrlTarget* AnURL,
           bool FirstItem);
  ~TSection() override;

  // ---- Building
  virtual void AddTokenObj(const TTokenObj& T);
  virtual void AddChar(ThtChar C, int Index);
  // A forced line break (the br element).
  void AddBr(int Index);
  // The last character may break (WBR).
  void AddOpBrk();
  // Later text goes in Prop's font, keeping the current link.
  void ChangeFont(const TProperties& Prop);
  // Later text is, or stops being, a link to AnURL.
  void HRef(bool IsHRef, const TUrlTarget& AnURL, const TProperties& Prop);
  // Takes an object placed at the current end: an image-like object (placeholder 4) or a form
  // control (placeholder 2).
  void AddImage(std::unique_ptr<TFloatingObj> Obj, int Index);
  void AddFormControl(std::unique_ptr<TFloatingObj> Obj, int Index);
  virtual void ProcessText(int TagIndex);
  void Finish();
  // Before a section is discarded: its link runs leave the document's link list.
  void CheckFree();
  bool ReadyToAdd(int TagIndex) override;
  bool Finished() const { return FFinished; }

  // ---- Layout and queries
  void MinMaxWidth(TCanvas& Canvas, int& Min, int& Max) override;
  int DrawLogic1(TCanvas& Canvas, int X, int Y, int XRef, int YRef, int AWidth, int AHeight, int BlHt,
                 TIndentManager& IMgr, int& MaxWidth, int& Curs) override;
  int Draw1(TCanvas& Canvas, const TRect& ARect, TIndentManager& IMgr, int X, int XRef, int YRef) override;
  void PrintExtent(int64_t& Top, int64_t& Bot) const override;
  ThtguResultType GetURL(TCanvas& Canvas, int X, int Y, TUrlTarget& UrlTarg, TFormControlObj*& FormControl,
                         ThtString& ATitle) override;
  bool PtInObject(int X, int Y, TSectionBase*& Obj, int& IX, int& IY) override;
  int FindCursor(TCanvas& Canvas, int X, int Y, int& XR, int& YR, int& CaretHt, bool& Intext) override;
  bool CursorToXY(TCanvas& Canvas, int Cursor, int& X, int& Y) override;
  int FindString(int From, const ThtString& ToFind, bool MatchCase) override;
  int FindStringR(int From, const ThtString& ToFind, bool MatchCase) override;
  int FindDocPos(int SourcePos, bool Prev) override;
  int FindSourcePos(int DocPos) override;
  bool GetChAtPos(int Pos, ThtChar& Ch, TSectionBase*& Obj) override;
  void CopyToClipboard() override;
  void AddSectionsToList() override;
  int EndCurs() const override { return std::max(FEndCurs, StartCurs + Len); }

  // Placeholders: of an object, and of an object or a forced break.
  static bool IsObjectChar(ThtChar C) { return C == ImgPan || C == FmCtl; }
  static bool IsPlaceholder(ThtChar C) { return C == ImgPan || C == FmCtl || C == BrkCh; }
  // Character classes of line breaking.
  static bool WrapChar(ThtChar C) { return C > 0x2FFF; }
  static bool CanWrapAfter(ThtChar C) { return C == u'-' || C == u'/' || C == u'?'; }
  static bool CanWrap(ThtChar C) {
    return C == FmCtl || C == ImgPan || C == BrkCh || C == u' ' || CanWrapAfter(C) || WrapChar(C);
  }

  ThtString BuffS;
  TIndexList SIndexList;
  // Whether a line may break after character I, for I up to Len (the end breaks).
  ThtTextWrap WrapAt(int I) const { return FMarks ? FMarks[size_t(I)] : I < Len ? FAllWrap : twYes; }
  // Sets the mark after the last character so far, while the text is built.
  void SetLastWrap(ThtTextWrap W) {
    if (std::vector<ThtTextWrap>& M = Building().Brk; !M.empty()) M.back() = W;
  }
  TFontList Fonts;
  TFloatingObjList Images, FormControls;
  std::vector<ThtLineRec> Lines;
  ThtJustify Justify : 8 = Left;
  ThtWhiteSpaceStyle WhiteSpaceStyle : 8 = wsNormal;
  bool BreakWord = false;
  bool HoldsAnchor = false;  // an A with a NAME starts in it: kept when it has no text
  int LineHeight = -1;       // -1: normal
  int FirstLineIndent = 0;
  int FLPercent = 0;
  int FLFixed = 0;  // the lengths a calc() indent adds to its percentage
  int TextWidth = 0;
  int StoredMin = -1, StoredMax = -1;
  int SectionNumber = 0;
  // The width of all the text on one line, and of the part of it that is drawn (without the
  // spaces at its end), once measured: a layout in which the text fits whole on its first line
  // then measures nothing. -1 until then, and for text whose widths could not be summed so (with
  // objects, forced breaks, overhanging italics, or characters narrower than nothing).
  int FOneLineWidth = -1, FOneLineDrawn = -1;

  // Width of the characters [Start, Start + Count), relative to the section, as they are drawn.
  int FindTextWidth(TCanvas& Canvas, int Start, int Count) const;
  // After a change of font: the widths kept from measuring are measured again when next needed.
  void ForgetMeasuredWidths() { StoredMin = StoredMax = FOneLineWidth = FOneLineDrawn = -1; }
  void NoteOneLineWidths(const int* Adv);
  // The box an object of this section takes (inside its margins), in layout coordinates; empty
  // when it is in no line.
  TRect ObjectBox(TCanvas& Canvas, const TFloatingObj& O, bool IsControl) const;

 private:
  struct TFit;
  // ---- building
  void AppendText(ThtStringView S, const int32_t* Indices, ThtTextWrap W);
  ThtTextWrap NewCharWrap() const;
  void StartRun(std::unique_ptr<TFontObj> F);
  void RemoveChars(const std::vector<char>& Drop);
  void RemoveChar(int I);
  // ---- measuring
  // Per-character advances of [Start, Start + Count): text run by run (the run's overhang on its
  // last character), in-flow objects by their total width, floats and forced breaks 0.
  void Advances(TCanvas& Canvas, int Start, int Count, std::vector<int>& Adv) const;
  // The pieces of [Start, Start + Count) in order: an in-flow object, OnObject(I, Width); a run
  // of text in one font, selected on the canvas, OnText(I, End, FontObj). Floats and forced
  // breaks take no room and are passed over.
  template <typename TOnObject, typename TOnText>
  void ForEachPiece(TCanvas& Canvas, int Start, int Count, TOnObject OnObject, TOnText OnText) const;
  int HyphenWidth(TCanvas& Canvas, int At) const;
  // Pictures, panels or form controls stand among the characters.
  bool HasObjects() const { return !Images.Empty() || !FormControls.Empty(); }
  // Asked of every character while measuring: kept in line.
  bool BreakAfter(int I) const {
    ThtTextWrap B = WrapAt(I);
    if (B == twSoft || B == twOptional) return true;
    if (B != twYes) return false;
    return CanWrap(BuffS[size_t(I)]) || (I + 1 < Len && WrapChar(BuffS[size_t(I) + 1]));
  }
  // ForMinMax: only what a minimum and maximum width needs.
  void SizeObjects(TCanvas& Canvas, int AvailableWidth, bool ForMinMax = false);
  // ---- layout
  TFit FindCountThatFits1(TCanvas& Canvas, int Start, int Y, bool FirstLine, bool NoLimit, TIndentManager& IMgr,
                          int& NextBr, int& FloatsPlaced);
  int ChooseBreak(TCanvas& Canvas, int Start, int N, int Remaining);
  int ForwardBreak(int Start, int Remaining) const;
  int AddEmptyLine(int Y, int Height);
  // Adds the line; returns its height, and the width of its drawn characters in DrawnWidth.
  int LineComplete(TCanvas& Canvas, int Start, int N, int Y, bool FirstLine, bool LastLine, TIndentManager& IMgr,
                   int& DrawnWidth);
  // Sizes the objects for a line W wide. One that is wider is narrowed to it in a block that hides
  // its overflow, and otherwise widens MaxWidth.
  void FitObjectsToWidth(TCanvas& Canvas, int W, int& MaxWidth);
  // Breaks the text into lines from Y; returns the y below the last. MaxWidth grows to the widest
  // line, measured from X.
  int BreakIntoLines(TCanvas& Canvas, int X, int Y, TIndentManager& IMgr, int& MaxWidth);
  // Whether the over-long word [Start, End), without its trailing spaces and forced break, is
  // wider than the room at Y.
  bool WordOverflows(TCanvas& Canvas, int Start, int End, int Y, bool First, TIndentManager& IMgr) const;
  // The floats placed for the line [Y, Y + H) (after FloatsBefore, up to FloatsPlaced) whose top
  // falls inside it go below it, as the indent manager moved their edges.
  void MoveFloatsBelowLine(int FloatsBefore, int FloatsPlaced, int Y, int H);
  // The boxes of the floats, for hit tests; returns the lowest float bottom, or Y when none is
  // lower.
  int SetFloatRects(int Y);
  // The document's first baseline, when it asks for one and has none yet: that of the first line
  // with characters.
  void NoteFirstBaseline();
  // ---- painting and queries
  void DrawLine(TCanvas& Canvas, const ThtLineRec& L, int XLine, int YOffset);
  // The top of an object in line L, in layout coordinates, its relative offset included.
  int ObjectTop(const ThtLineRec& L, const TFloatingObj& Obj, bool IsControl) const;
  // Where an object placed absolutely goes, given where it would stand in its line.
  TPoint OutOfLinePlace(const TFloatingObj& O, int StaticX, int StaticY) const;
  void DrawObject(TCanvas& Canvas, TFloatingObj& Obj, bool IsControl, const ThtLineRec& L, int X, int YOffset,
                  TFontObj* FO);
  void DrawCaret(TCanvas& Canvas, TIndentManager& IMgr, int YOffset);
  const ThtLineRec* LineAtY(int Y) const;
  const ThtLineRec* LineOfPos(int I) const;
  // Justified advances of a line's drawn characters.
  void LineAdvances(TCanvas& Canvas, const ThtLineRec& L, std::vector<int>& Adv) const;
  int DrawnCount(const ThtLineRec& L) const { return DrawnCount(L.Start, L.Ln); }
  // The same for Ln characters from Start.
  int DrawnCount(int Start, int Ln) const;
  void DrawInlineBorders(TCanvas& Canvas, const ThtLineRec& L, int XLine, int YOffset);

  // The inline-blocks in the section's lines, in order, until Fn answers true; whether it did.
  template <typename F>
  bool AnyInlineBlock(F Fn) const {
    for (int I = 0; I < Images.Count(); ++I)
      if (TInlineBlockObj* B = Images[I].AsInlineBlock())
        if (Fn(*B)) return true;
    return false;
  }
  // Lays each inline-block out where its line put it; their content takes positions from Curs.
  void PlaceInlineBlocks(TCanvas& Canvas, int& Curs);

  // The inline-block whose content has the position Pos, or null.
  TInlineBlockObj* InlineBlockAtPos(int Pos) const;
  // FindDocPos and CopyToClipboard in the section's own characters.
  int OwnDocPos(int SourcePos, bool Prev);
  void CopyOwnText();

  int FEndCurs = 0;
  // While the text is built: the source index of each character and the break mark after it, and
  // room for the text itself. A document is read one section after another, so what a finished
  // section built with is handed to the next (TakeBuilding, GiveBackBuilding) with the room it
  // grew: a table of thousands of small cells does not reserve and give back room for each.
  struct TBuilding {
    std::vector<int> XP;
    std::vector<ThtTextWrap> Brk;
    ThtString Room;  // BuffS's buffer while the text is built; empty
  };
  TBuilding& Building() {
    if (!FBuilding) StartBuilding();
    return *FBuilding;
  }
  void StartBuilding();
  static std::unique_ptr<TBuilding> TakeBuilding();
  static void GiveBackBuilding(std::unique_ptr<TBuilding> B);
  static std::vector<std::unique_ptr<TBuilding>>& SpareBuildings();
  std::unique_ptr<TBuilding> FBuilding;
  // The break marks once the text is complete: most sections' marks are all alike, and those keep
  // the one mark (FAllWrap) and no list.
  std::unique_ptr<ThtTextWrap[]> FMarks;
  bool FFinished = false;
  ThtTextWrap FAllWrap = twYes;
  bool FHasBreaks = false;  // a forced break was added (it may have been removed since)
  int FLayoutLf = 0;        // the indent manager's origin at layout, for floats painted elsewhere
};

}  // namespace quillon
