// Blocks with behaviour of their own: the body (the whole width; its background goes to the
// document), the horizontal rule and its line, and the fieldset with its legend.
#pragma once

#include "layout/Block.h"

namespace quillon {

class TBodyBlock : public TBlock {
 public:
  TBodyBlock(TCellBasic* Parent, const TAttributeList* Attributes, const TProperties* Prop);
  int DrawLogic1(TCanvas& Canvas, int X, int Y, int XRef, int YRef, int AWidth, int AHeight, int BlHt,
                 TIndentManager& IMgr, int& MaxWidth, int& Curs) override;
  int Draw1(TCanvas& Canvas, const TRect& ARect, TIndentManager& IMgr, int X, int XRef, int YRef) override;
  ThtguResultType GetURL(TCanvas& Canvas, int X, int Y, TUrlTarget& UrlTarg, TFormControlObj*& FormControl,
                         ThtString& ATitle) override;
};

// The line of a horizontal rule; its block aligns it.
class THorzLine : public TSectionBase {
 public:
  THorzLine(TCellBasic* Parent, const TAttributeList* Attributes, const TProperties* Prop);
  // What the rule's attributes say about its box ("width", "height", "color"), written into the
  // element's properties before its block is made from them.
  static void AdjustProperties(TProperties& Prop, const TAttributeList* Attributes);

  int DrawLogic1(TCanvas& Canvas, int X, int Y, int XRef, int YRef, int AWidth, int AHeight, int BlHt,
                 TIndentManager& IMgr, int& MaxWidth, int& Curs) override;
  int Draw1(TCanvas& Canvas, const TRect& ARect, TIndentManager& IMgr, int X, int XRef, int YRef) override;
  void PrintExtent(int64_t& Top, int64_t& Bot) const override {
    Top = YDraw;
    Bot = int64_t(YDraw) + SectionHeight;
  }

  int VSize = 2;
  TColor Color = clNone;
  ThtJustify Align = Centered;
  bool UseDefBorder = true, NoShade = false;
  int Width = 0, Indent = 0;
};

class THRBlock : public TBlock {
 public:
  using TBlock::TBlock;
  int FindWidth(TCanvas& Canvas, int AWidth, int AHeight, int AutoCount) override;

  ThtJustify Align = Centered;
  THorzLine* MyHRule = nullptr;
};

class TFieldsetBlock : public TBlock {
 public:
  TFieldsetBlock(TCellBasic* Parent, const TAttributeList* Attributes, const TProperties* Prop);
  void ContentMinMaxWidth(TCanvas& Canvas, int& Min, int& Max) override;
  void ConvMargArray(int BaseWidth, int BaseHeight, int& AutoCount) override;
  int DrawLogic1(TCanvas& Canvas, int X, int Y, int XRef, int YRef, int AWidth, int AHeight, int BlHt,
                 TIndentManager& IMgr, int& MaxWidth, int& Curs) override;
  void DrawBlock(TCanvas& Canvas, const TRect& ARect, TIndentManager& IMgr, int X, int Y, int XRef, int YRef) override;
  void DrawBlockBorder(TCanvas& Canvas, const TRect& BRect, const TRect& IRect) override;

  std::unique_ptr<TBlockCell> FLegend;

 private:
  TRect FLegendGap;    // where the border leaves room for the legend, while painting
  int FLegendTop = 0;  // the legend's top at the last layout
};

}  // namespace quillon
