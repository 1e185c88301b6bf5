// Inline-blocks: an element that takes its place in a line as one unbreakable piece, like a
// picture, while its content is laid out as a block of its own inside it.
#pragma once

#include <memory>

#include "layout/Block.h"
#include "layout/FloatingObj.h"

namespace quillon {

// The block inside: as wide as its width says, or as its content needs up to the room of the
// line (shrink-to-fit); its margins never collapse and automatic ones are 0.
class TInlineBlock : public TBlock {
 public:
  TInlineBlock(TCellBasic* Parent, const TAttributeList* Attributes, const TProperties* Prop);
  int FindWidth(TCanvas& Canvas, int AWidth, int AHeight, int AutoCount) override;
  // Where its baseline is, from the top of its margin box: that of its last line of text, or its
  // bottom margin edge when it has none or hides its overflow.
  int BaselineFromTop() const;

 private:
  // The baseline of the last line of text in Cell, in document coordinates; false when none.
  static bool LastBaseline(const TCellBasic& Cell, int& Y);
};

// The object a text section places at the element's placeholder. Its client box is the block's
// border box; the margins are the spaces around it.
class TInlineBlockObj : public TFloatingObj {
 public:
  // Position: the placeholder's character position in its section.
  TInlineBlockObj(TCellBasic* Parent, int Position, const TAttributeList* Attributes, const TProperties* Prop);
  ~TInlineBlockObj() override;

  TInlineBlock& Block() const { return *FBlock; }
  TInlineBlockObj* AsInlineBlock() override { return this; }

  int GetClientHeight() const override { return FHeight; }
  int GetClientWidth() const override { return FWidth; }
  void SetClientHeight(int Value) override { FHeight = Value; }
  void SetClientWidth(int Value) override { FWidth = Value; }
  // Lays the block out for a line of AvailableWidth, away from where it will stand, to learn its
  // size and baseline. Asked again for the same room in the same layout pass it answers from the
  // first time: nested inline-blocks would otherwise be laid out again at every level.
  void DrawLogicInline(TCanvas& Canvas, TFontObj* FO, int AvailableWidth, int AvailableHeight) override;
  // Lays the block out where its line puts its border box, (X, Y) in document coordinates; its
  // content takes document positions from Curs on.
  void Place(TCanvas& Canvas, int X, int Y, int& Curs);
  void DrawInline(TCanvas& Canvas, int X, int Y, int YBaseline, TFontObj* FO) override;
  // The smallest and the preferred width, margins included.
  void MinMaxWidths(TCanvas& Canvas, int& Min, int& Max);
  int InlineBaseline() const override { return FBaseline; }
  bool PtInDrawRect(int, int, int&, int&) const override { return false; }  // the content answers
  // The border box where it was placed, document coordinates.
  const TRect& PlacedBox() const { return FPlaced; }
  bool Contains(int X, int Y) const {
    return X >= FPlaced.Left && X < FPlaced.Right && Y >= FPlaced.Top && Y < FPlaced.Bottom;
  }
  // The document positions its content took at the last placement.
  int PosStart() const { return FPosStart; }
  int PosEnd() const { return FPosEnd; }

 private:
  int LayOut(TCanvas& Canvas, int X, int Y, int AvailableWidth, int AvailableHeight, int& Curs);
  void TakeSize();

  std::unique_ptr<TInlineBlock> FBlock;
  TIndentManager FIMgr;
  int FWidth = 0, FHeight = 0, FBaseline = 0;
  int FAvailWidth = -1, FAvailHeight = -1, FCycle = -1;
  int FMin = 0, FMax = 0, FMinMaxCycle = -1;
  int FLayoutX = 0;  // the margin box's left at the last layout
  TRect FPlaced{};
  int FPosStart = 0, FPosEnd = 0;
};

}  // namespace quillon
