#include "layout/TableBlocks.h"

#include <algorithm>
#include <cstdlib>

#include "input/HtmlMath.h"
#include "layout/Document.h"
#include "style/Colors.h"

namespace quillon {

namespace {

int AutoAsZero(int V) { return V == Auto ? 0 : V; }
bool IsFloating(const TSectionBase& S) { return S.FFloating == aLeft || S.FFloating == aRight; }

ThtString NumberText(int V) {
  const std::string S = std::to_string(V);
  return ThtString(S.begin(), S.end());
}

// The table's style with what the table element's attributes imply filled in where the style
// sheets give nothing.
std::unique_ptr<TProperties> TableBlockProperties(const TProperties* Prop, const THtmlTable& T) {
  auto P = Prop ? TProperties::CreateCopy(*Prop) : std::make_unique<TProperties>();
  TColor BC = T.BorderColor;
  if (BC == clNone) BC = T.HasBorderWidthAttr ? TColor(0x808080) : clNone;
  P->SetPropertyDefaults({BorderTopColor, BorderRightColor, BorderBottomColor, BorderLeftColor}, int32_t(BC));
  P->SetPropertyDefault(BorderSpacingHorz, TPropString(NumberText(T.CellSpacingHorz)));
  P->SetPropertyDefault(BorderSpacingVert, TPropString(NumberText(T.CellSpacingVert)));
  if (T.HasBorderWidthAttr)
    P->SetPropertyDefaults({BorderTopWidth, BorderRightWidth, BorderBottomWidth, BorderLeftWidth},
                           int32_t(T.brdWidthAttr));
  auto Styles = [&](ThtBorderStyle Top, ThtBorderStyle Right, ThtBorderStyle Bottom, ThtBorderStyle Left) {
    P->SetPropertyDefault(BorderTopStyle, int32_t(Top));
    P->SetPropertyDefault(BorderRightStyle, int32_t(Right));
    P->SetPropertyDefault(BorderBottomStyle, int32_t(Bottom));
    P->SetPropertyDefault(BorderLeftStyle, int32_t(Left));
  };
  switch (T.Frame) {
    case tfAbove: Styles(bssSolid, bssNone, bssNone, bssNone); break;
    case tfBelow: Styles(bssNone, bssNone, bssSolid, bssNone); break;
    case tfHSides: Styles(bssSolid, bssNone, bssSolid, bssNone); break;
    case tfLhs: Styles(bssNone, bssNone, bssNone, bssSolid); break;
    case tfRhs: Styles(bssNone, bssSolid, bssNone, bssNone); break;
    case tfVSides: Styles(bssNone, bssSolid, bssNone, bssSolid); break;
    case tfBox:
    case tfBorder: Styles(bssOutset, bssOutset, bssOutset, bssOutset); break;
    case tfVoid:
      if (T.HasBorderWidthAttr) {
        const ThtBorderStyle S = T.brdWidthAttr > 0 ? bssOutset : bssNone;
        Styles(S, S, S, S);
      }
      break;
  }
  return P;
}

// Auto margins share what a table leaves of the width it is given, as browsers place tables:
// both auto centre it, one auto puts it against the other side. Width is the table's border box.
void PlaceByAutoMargins(ThtMarginArray& M, bool AutoLeft, bool AutoRight, int AWidth, int Width) {
  if (!AutoLeft && !AutoRight) return;
  const int64_t Given = (AutoLeft ? 0 : int64_t(M[MarginLeft])) + (AutoRight ? 0 : int64_t(M[MarginRight]));
  const int S = int(std::clamp<int64_t>(int64_t(AWidth) - Width - Given, 0, MaxLayoutPosition));
  if (AutoLeft && AutoRight) {
    M[MarginLeft] = S / 2;
    M[MarginRight] = S - S / 2;
  } else if (AutoLeft) {
    M[MarginLeft] = S;
  } else {
    M[MarginRight] = S;
  }
}

}  // namespace

// ---- The table block

TTableBlock::TTableBlock(TCellBasic* Parent, const TAttributeList* Attr, const TProperties* Prop, THtmlTable* ATable,
                         int /*TableLevel*/)
    : TBlock(Parent, Attr, TableBlockProperties(Prop, *ATable).get(), false), Table(ATable) {
  // A table is aligned by its own ALIGN, or by the reader from the text it stands in; not by the
  // text alignment its cells inherit.
  Justify = NoJustify;
  bool HeightFromStyle = !VarIsEmptyOrIntNull(MargArrayO[piHeight]);
  if (Attr) {
    for (int I = 0; I < Attr->Count(); ++I) {
      const TAttribute& A = (*Attr)[I];
      switch (A.Which) {
        case AlignSy: {
          const ThtString V = htUpperCase(A.Name);
          if (V == u"CENTER")
            Justify = Centered;
          else if ((V == u"LEFT" || V == u"RIGHT") && !IsFloating(*this))
            FFloating = V == u"LEFT" ? aLeft : aRight;
          break;
        }
        case BackgroundSy:
          // The block's picture, from the top left and repeated both ways, unless the style gives one.
          SetBGImageFromAttribute(A.Name);
          break;
        case BGColorSy: {
          TColor C;
          if (TryStrToColor(A.Name, false, C)) {
            BkColor = C;
            BkGnd = true;
          }
          break;
        }
        case HeightSy:
          if (!HeightFromStyle) {
            if (A.Name.find(u'%') != ThtString::npos)
              MargArrayO.Set(piHeight, TPropString(A.Name));
            else
              MargArrayO.Set(piHeight, int32_t(ClampLength(A.Value)));
          }
          break;
        case HSpaceSy: HSpace = int(std::min<int64_t>(std::llabs(A.Value), 40)); break;
        case VSpaceSy: VSpace = int(std::min<int64_t>(std::llabs(A.Value), 200)); break;
        case WidthSy:
          if (A.Name.find(u'%') == ThtString::npos) {
            WidthAttr = ClampLength(A.Value);
          } else {
            if (A.Value >= 1 && A.Value <= 100) WidthAttr = A.Value * 10;
            AsPercent = true;
          }
          break;
        default: break;
      }
    }
  }
  // HSPACE and VSPACE keep room beside and above and below the table, where the style gives no
  // margin of its own.
  SpaceMargins =
      HSpace > 0 && VarIsEmptyOrIntNull(MargArrayO[MarginLeft]) && VarIsEmptyOrIntNull(MargArrayO[MarginRight]);
  for (auto [Side, Space] : {std::pair{MarginLeft, HSpace}, std::pair{MarginRight, HSpace},
                             std::pair{MarginTop, VSpace}, std::pair{MarginBottom, VSpace}})
    if (Space > 0 && VarIsEmptyOrIntNull(MargArrayO[Side])) MargArrayO.Set(Side, int32_t(Space));
  // A style width wins over the attribute.
  int AutoCount = 0;
  ConvMargArray(100, 100, AutoCount);
  if (MargArray[piWidth] > 0 && MargArray[piWidth] != Auto) {
    if (VarIsStr(MargArrayO[piWidth]) && VarStr(MargArrayO[piWidth]).find(u'%') != ThtString::npos) {
      AsPercent = true;
      WidthAttr = std::min(MargArray[piWidth] * 10, 1000);
    } else {
      AsPercent = false;
      WidthAttr = MargArray[piWidth];
    }
  }
  // The table's background shows in its cells unless a picture covers the block.
  TColor Bg = FProperties ? FProperties->GetBackgroundColor() : clNone;
  if (Bg == clNone && BkGnd) Bg = BkColor;
  const bool Picture = !BGImageName().empty() && htLowerCase(BGImageName()) != u"none";
  Table->BkGnd = Bg != clNone && !Picture;
  Table->BkColor = Bg;
  CollapseAdjoiningMargins();
  Table->Float = IsFloating(*this);
  if (IsFloating(*this)) {
    if (ZIndex == 0) ZIndex = 1;
    if (!MyIMgr) {
      MyIMgr = std::make_unique<TIndentManager>();
      MyCell->IMgr = MyIMgr.get();
    }
  }
}

void TTableBlock::ConvMargArray(int BaseWidth, int BaseHeight, int& AutoCount) {
  TBlock::ConvMargArray(BaseWidth, BaseHeight, AutoCount);
  // A table's height, like its width, counts its border and padding, as browsers count them.
  int& H = MargArray[piHeight];
  if (H > 0)
    H = std::max(0, H - (MargArray[PaddingTop] + MargArray[PaddingBottom] + MargArray[BorderTopWidth] +
                         MargArray[BorderBottomWidth]));
}

int TTableBlock::GetBorderWidth() const { return Table && Table->BorderWidth > 0 ? Table->BorderWidth : 3; }

namespace {
int HorzPadBorder(const ThtMarginArray& M) {
  return M[PaddingLeft] + M[BorderLeftWidth] + M[PaddingRight] + M[BorderRightWidth];
}
}  // namespace

void TTableBlock::MinMaxWidth(TCanvas& Canvas, int& Min, int& Max) {
  int AutoCount = 0;
  ConvMargArray(0, 400, AutoCount);
  const int TmpWidth = AsPercent ? 0 : std::max(0, WidthAttr - HorzPadBorder(MargArray));
  Table->tblWidthAttr = TmpWidth;
  TBlock::MinMaxWidth(Canvas, Min, Max);
  if (TmpWidth > 0) Min = Max = std::max(TmpWidth, Min);
}

int TTableBlock::FindWidth(TCanvas& Canvas, int AWidth, int AHeight, int AutoCount) {
  ThtMarginArray& M = MargArray;
  const bool AutoLeft = !HasCaption && M[MarginLeft] == Auto, AutoRight = !HasCaption && M[MarginRight] == Auto;
  if (HasCaption) {
    M[MarginLeft] = M[MarginRight] = 0;
  } else {
    TBlock::FindWidth(Canvas, AWidth, AHeight, AutoCount);
  }
  // Auto margins take what is left once the table's width is known.
  if (AutoLeft) M[MarginLeft] = 0;
  if (AutoRight) M[MarginRight] = 0;
  if (BkGnd && TColor(M[BackgroundColor]) == clNone) M[BackgroundColor] = int(BkColor);
  const int LeftSide = AutoAsZero(M[MarginLeft]) + M[PaddingLeft] + M[BorderLeftWidth];
  const int RightSide = AutoAsZero(M[MarginRight]) + M[PaddingRight] + M[BorderRightWidth];
  if (!HasCaption) Table->tblWidthAttr = 0;
  int Result;
  if (WidthAttr > 0) {
    if (!HasCaption) {
      const int W = AsPercent ? MulDiv(AWidth, WidthAttr, 1000) - LeftSide - RightSide : WidthAttr - HorzPadBorder(M);
      Table->tblWidthAttr = W;
      int Min, Max;
      Table->MinMaxWidth(Canvas, Min, Max);
      Table->tblWidthAttr = std::max(W, Min);
    }
    Result = Table->tblWidthAttr;
  } else {
    Result = AutoWidth(Canvas, AWidth - LeftSide - RightSide);
  }
  M[piWidth] = Result;
  PlaceByAutoMargins(M, AutoLeft, AutoRight, AWidth, SatAdd(Result, HorzPadBorder(M)));
  // Alignment shares out what is left beside the table, beyond the room HSPACE keeps.
  if (((M[MarginLeft] == 0 && M[MarginRight] == 0) || (SpaceMargins && !AutoLeft && !AutoRight)) &&
      int64_t(Result) + LeftSide + RightSide < AWidth) {
    const int S = AWidth - Result - LeftSide - RightSide;
    switch (Justify) {
      case Left: M[MarginRight] += S; break;
      case Centered:
        M[MarginLeft] += S / 2;
        M[MarginRight] += S - S / 2;
        break;
      case Right: M[MarginLeft] += S; break;
      default: break;
    }
  }
  return Result;
}

int TTableBlock::AutoWidth(TCanvas& Canvas, int P) {
  int Min, Max;
  Table->MinMaxWidth(Canvas, Min, Max);
  const int Natural = Max;
  int64_t Pct = 0;
  for (int V : Table->Percents) Pct += V;
  if (Pct > 0) {
    const int Share = MulDiv(P, int(std::min<int64_t>(Pct, 1000)), 1000);
    Min = std::max(Min, Share);
    Max = std::max(Max, Share);
  }
  const int Result = P > Max ? Max : std::max(P, Min);
  // Made wider than its columns need by their percentages, the table fills the width as if it
  // were given: the columns must add up to the frame.
  if (Result > Natural) Table->tblWidthAttr = Result;
  return Result;
}

int TTableBlock::FindWidth1(TCanvas& Canvas, int AWidth, int ExtMarg) {
  ThtMarginArray& M = MargArray;
  int AutoCount = 0;
  ConvMargArray(AWidth, 400, AutoCount);
  M[MarginLeft] = M[MarginRight] = 0;
  const int PaddingAndBorder = HorzPadBorder(M);
  Table->tblWidthAttr = 0;
  int Min, Max, Result;
  if (WidthAttr <= 0) {
    Result = AutoWidth(Canvas, AWidth - PaddingAndBorder);
  } else {
    int W = WidthAttr;
    if (AsPercent) W = std::min(MulDiv(AWidth, WidthAttr, 1000), AWidth - ExtMarg);
    W -= PaddingAndBorder;
    Table->tblWidthAttr = W;
    Table->MinMaxWidth(Canvas, Min, Max);
    Table->tblWidthAttr = std::max(W, Min);
    Result = Table->tblWidthAttr;
  }
  return Result + PaddingAndBorder;
}

int TTableBlock::DrawLogic1(TCanvas& Canvas, int X, int Y, int XRef, int YRef, int AWidth, int AHeight, int BlHt,
                            TIndentManager& IMgr, int& MaxWidth, int& Curs) {
  if (IsFloating(*this)) {
    TableIndent = 0;
    return TBlock::DrawLogic1(Canvas, X, Y, XRef, YRef, AWidth, AHeight, BlHt, IMgr, MaxWidth, Curs);
  }
  // Beside the floats at its top, not over them.
  const int X1 = std::max(IMgr.LeftIndent(Y), X);
  TableIndent = X1 - X;
  const int W = std::max(0, std::min(X + AWidth, IMgr.RightSide(Y)) - X1);
  const int H = TBlock::DrawLogic1(Canvas, X1, Y, XRef, YRef, W, AHeight, BlHt, IMgr, MaxWidth, Curs);
  MaxWidth += TableIndent;
  return H;
}

int TTableBlock::Draw1(TCanvas& Canvas, const TRect& ARect, TIndentManager& IMgr, int X, int XRef, int YRef) {
  return TBlock::Draw1(Canvas, ARect, IMgr, X + TableIndent, XRef, YRef);
}

// ---- The block of a table and its caption

TTableAndCaptionBlock::TTableAndCaptionBlock(TCellBasic* Parent, const TAttributeList* Attributes,
                                             const TProperties* Prop, TTableBlock* ATableBlock)
    : TBlock(Parent, Attributes, Prop, false), TableBlock(ATableBlock) {
  Justify = ATableBlock->Justify;
  if (const TAttribute* A = FindAttribute(AlignSy)) {
    const ThtString V = htUpperCase(A->Name);
    if (V == u"CENTER") {
      Justify = Centered;
    } else if ((V == u"LEFT" || V == u"RIGHT") && !IsFloating(*this)) {
      FFloating = V == u"LEFT" ? aLeft : aRight;
      if (ZIndex == 0) ZIndex = 1;
      if (!MyIMgr) {
        MyIMgr = std::make_unique<TIndentManager>();
        MyCell->IMgr = MyIMgr.get();
      }
    }
  }
  TableID = HtmlId();
  // The outer block stands in the flow with the table's vertical margins.
  MargArrayO.Set(MarginTop, ATableBlock->MargArrayO[MarginTop]);
  MargArrayO.Set(MarginBottom, ATableBlock->MargArrayO[MarginBottom]);
  // The table's HSPACE is room beside the whole, caption included.
  if (ATableBlock->HSpace > 0)
    for (int Side : {MarginLeft, MarginRight})
      if (VarIsEmptyOrIntNull(MargArrayO[Side])) MargArrayO.Set(Side, int32_t(ATableBlock->HSpace));
  for (int I : {PaddingTop, PaddingRight, PaddingBottom, PaddingLeft, BorderTopWidth, BorderRightWidth,
                BorderBottomWidth, BorderLeftWidth})
    MargArrayO.Set(I, int32_t(0));
  for (int I : {BorderTopStyle, BorderRightStyle, BorderBottomStyle, BorderLeftStyle})
    MargArrayO.Set(I, int32_t(bssNone));
  MargArrayO.Set(BackgroundColor, int32_t(clNone));
  ClearBGImageName();  // the table block paints the table's background picture
  CollapseAdjoiningMargins();
}

void TTableAndCaptionBlock::SetCaptionBlock(TBlock* Value) {
  FCaptionBlock = Value;
  TableBlock->HasCaption = Value != nullptr;
  if (!Value) return;
  // With a caption the outer block stands in the flow with the table's vertical margins; the
  // table inside keeps none, so they count once. A table without a caption keeps its own.
  TableBlock->MargArrayO.Set(MarginTop, int32_t(0));
  TableBlock->MargArrayO.Set(MarginBottom, int32_t(0));
  TableBlock->MargArray[MarginTop] = TableBlock->MargArray[MarginBottom] = 0;
}

int TTableAndCaptionBlock::FindWidth(TCanvas& Canvas, int AWidth, int, int) {
  ThtMarginArray& M = MargArray;
  for (int I : {PaddingTop, PaddingRight, PaddingBottom, PaddingLeft, BorderTopWidth, BorderRightWidth,
                BorderBottomWidth, BorderLeftWidth})
    M[I] = 0;
  M[BackgroundColor] = int(clNone);
  // Floating belongs to the outer block, from its own ALIGN.
  TableBlock->FFloating = aNone;
  TableBlock->Table->Float = false;
  int CapMin = 0, CapMax = 0;
  if (FCaptionBlock) FCaptionBlock->MinMaxWidth(Canvas, CapMin, CapMax);
  const bool AutoLeft = M[MarginLeft] == Auto, AutoRight = M[MarginRight] == Auto;
  const int ML = AutoAsZero(M[MarginLeft]), MR = AutoAsZero(M[MarginRight]);
  const int TableW = TableBlock->FindWidth1(Canvas, AWidth, ML + MR);
  // A caption wider than the table widens the table's columns to it, as browsers do: the frame
  // and the columns stay as wide as the caption.
  if (CapMin > TableW) TableBlock->Table->tblWidthAttr = CapMin - HorzPadBorder(TableBlock->MargArray);
  int Result = std::max(TableW, CapMin);
  if (AutoLeft || AutoRight) {
    PlaceByAutoMargins(M, AutoLeft, AutoRight, AWidth, Result);
  } else if (((M[MarginLeft] == 0 && M[MarginRight] == 0) || TableBlock->SpaceMargins) &&
             int64_t(Result) + ML + MR < AWidth) {
    // What is left beside the table, beyond the room HSPACE keeps.
    const int S = AWidth - Result - ML - MR;
    if (Justify == Centered) {
      M[MarginLeft] += S / 2;
      M[MarginRight] += S - S / 2;
    } else if (Justify == Right) {
      M[MarginLeft] += S;
    }
  }
  TableBlock->Justify = Centered;
  M[piWidth] = Result;
  return Result;
}

void TTableAndCaptionBlock::MinMaxWidth(TCanvas& Canvas, int& Min, int& Max) {
  int TMin = 0, TMax = 0, CMin = 0, CMax = 0;
  TableBlock->MinMaxWidth(Canvas, TMin, TMax);
  if (FCaptionBlock) FCaptionBlock->MinMaxWidth(Canvas, CMin, CMax);
  Min = std::max(TMin, CMin);
  Max = std::max(TMax, CMax);
}

int TTableAndCaptionBlock::FindDocPos(int SourcePos, bool Prev) {
  // Backwards the table comes first, forwards the caption, whichever is on top.
  TSectionBase* First = Prev ? static_cast<TSectionBase*>(TableBlock) : FCaptionBlock;
  TSectionBase* Second = Prev ? static_cast<TSectionBase*>(FCaptionBlock) : TableBlock;
  for (TSectionBase* S : {First, Second})
    if (S)
      if (int P = S->FindDocPos(SourcePos, Prev); P >= 0) return P;
  return -1;
}

}  // namespace quillon
