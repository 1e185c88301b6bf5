// The blocks that carry a table in the flow: the table block, whose content is exactly the table,
// and the block that holds a captioned table together with its caption.
#pragma once

#include "layout/Table.h"

namespace quillon {

class TTableBlock : public TBlock {
 public:
  // The table is not owned until the reader puts it into the block's content.
  TTableBlock(TCellBasic* Parent, const TAttributeList* Attr, const TProperties* Prop, THtmlTable* ATable,
              int TableLevel);

  bool IsTableBlock() const override { return true; }
  int GetBorderWidth() const override;
  void ConvMargArray(int BaseWidth, int BaseHeight, int& AutoCount) override;
  void MinMaxWidth(TCanvas& Canvas, int& Min, int& Max) override;
  int FindWidth(TCanvas& Canvas, int AWidth, int AHeight, int AutoCount) override;
  // The width a table inside a caption block takes, given the caption block's width.
  int FindWidth1(TCanvas& Canvas, int AWidth, int ExtMarg);
  // The width of a table without a width of its own in P pixels: its natural width, at least the
  // share its columns' percentages ask for, within its minimum and P.
  int AutoWidth(TCanvas& Canvas, int P);
  int DrawLogic1(TCanvas& Canvas, int X, int Y, int XRef, int YRef, int AWidth, int AHeight, int BlHt,
                 TIndentManager& IMgr, int& MaxWidth, int& Curs) override;
  int Draw1(TCanvas& Canvas, const TRect& ARect, TIndentManager& IMgr, int X, int XRef, int YRef) override;

  THtmlTable* Table;
  int WidthAttr = 0;  // tenths of a percent when AsPercent
  bool AsPercent = false;
  TColor BkColor = clNone;
  bool BkGnd = false;
  int HSpace = 0, VSpace = 0;
  bool HasCaption = false;
  bool TableBorder = false;
  int TableIndent = 0;
  bool SpaceMargins = false;  // the horizontal margins are the room HSPACE keeps
};

class TTableAndCaptionBlock : public TBlock {
 public:
  TTableAndCaptionBlock(TCellBasic* Parent, const TAttributeList* Attributes, const TProperties* Prop,
                        TTableBlock* ATableBlock);

  void SetCaptionBlock(TBlock* Value);
  TBlock* CaptionBlock() const { return FCaptionBlock; }
  int FindWidth(TCanvas& Canvas, int AWidth, int AHeight, int AutoCount) override;
  void MinMaxWidth(TCanvas& Canvas, int& Min, int& Max) override;
  int FindDocPos(int SourcePos, bool Prev) override;
  ThtString TagClass() const override { return u"TableAndCaption."; }

  bool TopCaption = true;
  TTableBlock* TableBlock;
  ThtString TableID;

 private:
  TBlock* FCaptionBlock = nullptr;
};

}  // namespace quillon
