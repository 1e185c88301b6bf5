// TBlock: the box of a block-level element, with its content list; and TBlockCell, that list.
#pragma once

#include <optional>

#include "layout/ImageRequester.h"
#include "layout/SectionBase.h"

namespace quillon {

// The content of a block: sections laid out one below the other.
class TBlockCell : public TCellBasic {
 public:
  using TCellBasic::TCellBasic;
  int DoLogicX(TCanvas& Canvas, int X, int Y, int XRef, int YRef, int Width, int AHeight, int BlHt, int& ScrollWidth,
               int& Curs);
  // How far right of X the laid-out content reaches.
  int ContentReach(int X) const;
  int CellHeight = 0;
  int TextWidth = 0;  // for a legend: the width its content takes
};

class TBlock : public TSectionBase, public TImageRequester {
 public:
  // Collapse false leaves the sibling margins to the derived block, which first sets defaults of
  // its own.
  TBlock(TCellBasic* Parent, const TAttributeList* Attributes, const TProperties* Prop, bool Collapse = true);
  ~TBlock() override;
  TBlock* AsBlock() override { return this; }

  // The width of a border whose style is set and whose width is not.
  virtual int GetBorderWidth() const { return 3; }
  virtual void ContentMinMaxWidth(TCanvas& Canvas, int& Min, int& Max) { MyCell->MinMaxWidth(Canvas, Min, Max); }
  virtual void ConvMargArray(int BaseWidth, int BaseHeight, int& AutoCount);
  virtual void DrawBlockBorder(TCanvas& Canvas, const TRect& BRect, const TRect& IRect);
  // The content width for the available width AWidth.
  virtual int FindWidth(TCanvas& Canvas, int AWidth, int AHeight, int AutoCount);
  void LimitAutoWidth(int AWidth, int BordPad, bool LeftAuto, bool RightAuto);
  virtual bool IsTableBlock() const { return false; }

  // Sibling margins collapse when the block is made; a block's margins with its children's when its
  // content is complete.
  void CollapseAdjoiningMargins();
  void CollapseNestedMargins();

  void MinMaxWidth(TCanvas& Canvas, int& Min, int& Max) override;
  int DrawLogic1(TCanvas& Canvas, int X, int Y, int XRef, int YRef, int AWidth, int AHeight, int BlHt,
                 TIndentManager& IMgr, int& MaxWidth, int& Curs) override;
  int Draw1(TCanvas& Canvas, const TRect& ARect, TIndentManager& IMgr, int X, int XRef, int YRef) override;
  void PrintExtent(int64_t& Top, int64_t& Bot) const override;
  virtual void DrawBlock(TCanvas& Canvas, const TRect& ARect, TIndentManager& IMgr, int X, int Y, int XRef, int YRef);
  // What the block paints beside its content, with the content (a list item's marker).
  virtual void DrawDecorations(TCanvas& /*Canvas*/, const TRect& /*ARect*/, int /*X*/) {}
  // Where the block's layer goes among the positioned boxes of its parent layer.
  int StackLevel() const { return ZIndex / 10; }
  // How far the block and everything in it is painted from where it was laid out: a relative
  // offset, or for a fixed box the scrolling it does not follow.
  TPoint PaintShift() const;
  void DrawTheList(TCanvas& Canvas, const TRect& ARect, int ClipWidth, int X, int XRef, int YRef);
  void DrawSort();

  ThtguResultType GetURL(TCanvas& Canvas, int X, int Y, TUrlTarget& UrlTarg, TFormControlObj*& FormControl,
                         ThtString& ATitle) override;
  int FindCursor(TCanvas& Canvas, int X, int Y, int& XR, int& YR, int& CaretHt, bool& Intext) override;
  bool PtInObject(int X, int Y, TSectionBase*& Obj, int& IX, int& IY) override;
  int FindString(int From, const ThtString& ToFind, bool MatchCase) override;
  int FindStringR(int From, const ThtString& ToFind, bool MatchCase) override;
  int FindDocPos(int SourcePos, bool Prev) override;
  int FindSourcePos(int DocPos) override;
  bool GetChAtPos(int Pos, ThtChar& Ch, TSectionBase*& Obj) override;
  bool CursorToXY(TCanvas& Canvas, int Cursor, int& X, int& Y) override;
  void CopyToClipboard() override;
  void AddSectionsToList() override;
  ThtDisplayStyle CalcDisplayExtern() const override;

  std::unique_ptr<TBlockCell> MyCell;
  TSharedVMarginArray MargArrayO;  // the box values as the properties give them
  ThtMarginArray MargArray;
  TColor FGColor = clBlack;
  bool HasBorderStyle = false;
  ThtVisibilityStyle Visibility = viVisible;
  bool BottomAuto = false;
  bool BreakBefore = false, BreakAfter = false, KeepIntact = false;
  bool HideOverflow = false;
  ThtJustify Justify = Left;
  int ContentWidth = 0;
  int ClearAddon = 0;
  // What few blocks have, kept apart so that the many others do not carry it: the title, and the
  // background picture (its name, its place, and one use of the picture once fetched).
  struct TRare {
    ThtString Title;
    ThtString BGImageName;
    PtPositionRec PRec;
    ThtImage* BGImage = nullptr;
    TBackgroundPainter BGPainter;
    std::optional<THoverLook> Hover;
  };
  const ThtString& BlockTitle() const { return FRare ? FRare->Title : EmptyString(); }
  const ThtString& BGImageName() const { return FRare ? FRare->BGImageName : EmptyString(); }
  ThtImage* BGImage() const { return FRare ? FRare->BGImage : nullptr; }
  const PtPositionRec& BGPosition() const;
  // The picture named by the attribute BACKGROUND, from the top left, when the style gives none.
  void SetBGImageFromAttribute(const ThtString& Name);
  // No picture is asked for (another box paints it).
  void ClearBGImageName() {
    if (FRare) FRare->BGImageName.clear();
  }
  // The block's colours while hovered, for a block whose rules change them; nothing for the others.
  THoverLook* HoverLook() const { return FRare && FRare->Hover ? &*FRare->Hover : nullptr; }
  void SetHoverLook(const THoverLook& Look) { Rare().Hover = Look; }
  bool InsertImage(ThtImage* Image, bool Error) override;
  int TopP = 0, LeftP = 0;
  std::vector<TSectionBase*> DrawList;  // the content in painting order, not owned
  int ClientContentBot = 0;
  // The rows of the document this block and everything inside it may paint on, positioned
  // descendants included, so that painting passes over blocks far from the visible band. Blocks
  // that do not know theirs paint everywhere.
  int PaintTop = INT32_MIN / 2, PaintBot = INT32_MAX / 2;
  TRect MyRect;
  std::unique_ptr<TIndentManager> MyIMgr;
  TIndentManager* RefIMgr = nullptr;
  int FContentLeft = 0;  // x of the content box at the last layout

 protected:
  // Hit tests come in document coordinates; the content answers in the coordinates it was laid
  // out in.
  void ToContent(int& X, int& Y) const {
    const TPoint P = PaintShift();
    X -= P.X;
    Y -= P.Y;
  }

 public:
  bool Positioned() const {
    return FPositioning == posRelative || FPositioning == posAbsolute || FPositioning == posFixed;
  }

 private:
  // Whether MinMaxWidth may answer from FStoredMin and FStoredMax.
  bool MinMaxStored() const;
  int DrawLogicAsBlock(TCanvas& Canvas, int X, int Y, int XRef, int YRef, int AWidth, int AHeight, int BlHt,
                       TIndentManager& IMgr, int& MaxWidth, int& Curs);
  // The steps of DrawLogicAsBlock.
  // The box a block placed absolutely or fixed is placed against: its containing block's content
  // box, or the viewport; for any other block the available room.
  TRect PlacementBox(int AWidth, int AHeight) const;
  // Margins, paddings and borders for the available width, and the content width.
  void ResolveBoxValues(TCanvas& Canvas, int AWidth, int AHeight);
  // Places the box: in the flow, floated or not (a relative offset is kept in LeftP and TopP), or
  // at its offsets in Box, where X and Y move to. Sets FIndent and DrawTop; returns the top of the
  // margin box.
  int PlaceBox(TIndentManager& IMgr, const TRect& Box, int LeftExtra, int TotalWidth, int& X, int& Y);
  // The indent manager the content is laid out with: the flow's, or for a box out of the flow one
  // of its own, started afresh.
  TIndentManager* ContentIndentManager(TIndentManager& IMgr);
  // Lays out the content from X at ContentTop and sets ClientContentBot; returns the width the
  // content reaches to.
  int LayOutContent(TCanvas& Canvas, int X, int XRef, int YRef, int AHeight, int BlHt, TIndentManager& CM, int& Curs);
  // ContentBot and DrawBot below the laid-out content; YY is where the box was placed.
  void SetContentBottom(int YY);
  // Sets DrawHeight and returns the height the box takes in the flow: a float instead leaves its
  // outer box to IMgr.
  int TakeRoomInFlow(TIndentManager& IMgr, int Y, int YY, int TotalWidth);
  int GetClientContentBot(int Bot) const;
  void SetPaintExtent();
  // MinMaxWidth's answer in layout pass FMinMaxCycle. Every enclosing block asks for it again while
  // finding its own width, and nothing inside changes before this block is laid out; laying it
  // out drops the answer.
  int FMinMaxCycle = -1, FStoredMin = 0, FStoredMax = 0;
  std::unique_ptr<TRare> FRare;
  TRare& Rare();
  static const ThtString& EmptyString();
  bool PageBreakStopsPainting(const TRect& ARect);
  void FetchBackgroundImage();
  // The background colour and picture in the padding box.
  void DrawBackgroundOf(TCanvas& Canvas, const TRect& ARect, const TRect& Padding);
};

// Margins meeting each other: both positive give the larger, both negative the smaller, and one of
// each their sum.
int CollapseMargins(int A, int B);

}  // namespace quillon
