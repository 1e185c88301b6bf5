/*
 * Lays out and paints three kinds of block with rules of their own. The body's constructor hands
 * its background colour and image to the document. Its layout sizes the content from the indent
 * manager's whole width, gives spare width to its automatic margins, and lays out its cell between
 * indents it sets and then frees. A horizontal rule has three steps: AdjustProperties turns the
 * rule's attributes into properties before the block exists, THRBlock::FindWidth fixes the width
 * and alignment margins and copies the height through MyHRule, and THorzLine places and paints the
 * line. The fieldset lays out its legend cell before its own content, moves its top margin and
 * padding around the legend, and cuts the legend's gap out of the border when painting.
 */
#include "layout/BodyRuleFieldsetBlocks.h"

#include <algorithm>

#include "layout/Document.h"
#include "platform/DisplayColors.h"
#include "style/Colors.h"

namespace quillon {

// ---- Body

TBodyBlock::TBodyBlock(TCellBasic* Parent, const TAttributeList* Attributes, const TProperties* Prop)
    : TBlock(Parent, Attributes, Prop) {
  // The body is static whatever its style says.
  FPositioning = posStatic;
  if (FDocument && FProperties) {
    // The body's background is the page's: the viewer paints it for the whole window.
    const TColor Bg = FProperties->GetBackgroundColor();
    if (Bg != clNone) FDocument->SetBackground(Bg | PalRelative);
    if (!BGImageName().empty()) FDocument->SetBackgroundImage(BGImageName(), BGPosition());
  }
  // Runs even without a document or properties, so in that case the image name is dropped.
  ClearBGImageName();
}

// X is ignored: the body's left edge comes only from its margins, border and padding within
// IMgr.Width.
int TBodyBlock::DrawLogic1(TCanvas& Canvas, int, int Y, int, int, int AWidth, int AHeight, int BlHt,
                           TIndentManager& IMgr, int& MaxWidth, int& Curs) {
  ThtMarginArray& M = MargArray;
  YDraw = Y;
  StartCurs = Curs;
  int AutoCount;
  ConvMargArray(AWidth, AHeight, AutoCount);
  // Automatic margins are noted and counted as 0, so Full is the widest the content can be; the
  // spare width is given back to them below.
  const bool AutoLeft = M[MarginLeft] == Auto, AutoRight = M[MarginRight] == Auto;
  if (AutoLeft) M[MarginLeft] = 0;
  if (AutoRight) M[MarginRight] = 0;
  const bool Quirks = FDocument && FDocument->FUseQuirksMode;
  ApplyBoxSettings(M, Quirks);
  // The body fills the window unless its style gives it a width or limits one ("max-width: 40em;
  // margin: auto" makes a centred column); what it leaves goes to its automatic margins, else to
  // the right one.
  const int Frame = M[PaddingLeft] + M[BorderLeftWidth] + M[PaddingRight] + M[BorderRightWidth];
  const int Full = IMgr.Width - M[MarginLeft] - M[MarginRight] - Frame;
  int Wanted = M[piWidth] >= 0 ? M[piWidth] : Full;
  // In quirks mode only an explicit width counts; max-width and min-width are ignored.
  if (!Quirks) {
    // With border-box the limits include border and padding, so the frame comes off them: a
    // max-width of 600 with a frame of 20 allows 580.
    const int Outside = M[BoxSizing] == BorderBox ? Frame : 0;
    if (M[piMaxWidth] > 0) Wanted = std::min(Wanted, std::max(0, M[piMaxWidth] - Outside));
    if (M[piMinWidth] > 0) Wanted = std::max(Wanted, M[piMinWidth] - Outside);
  }
  // Only a narrower body moves margins. A width or min-width above Full changes nothing, because
  // ContentWidth below is taken from the margins. Example: Full 784 and max-width 600 give Extra
  // 184; with both margins automatic each gets 92, and with Extra 185 the right margin gets the
  // odd pixel (92 and 93).
  if (Wanted < Full) {
    const int Extra = Full - Wanted;
    if (AutoLeft && AutoRight) {
      M[MarginLeft] += Extra / 2;
      M[MarginRight] += Extra - Extra / 2;
    } else if (AutoLeft) {
      M[MarginLeft] += Extra;
    } else {
      // With no automatic margin the content stays at the left and the right margin takes the
      // rest.
      M[MarginRight] += Extra;
    }
  }
  const int X = M[MarginLeft] + M[PaddingLeft] + M[BorderLeftWidth];
  ContentWidth = IMgr.Width - M[MarginRight] - X - M[PaddingRight] - M[BorderRightWidth];
  DrawTop = M[MarginTop];
  MyCell->IMgr = &IMgr;
  // The indents below are set under this block's ID; the caller's ID is put back after layout.
  const void* SavedID = IMgr.CurrentID;
  IMgr.CurrentID = this;
  const int LIndex = IMgr.SetLeftIndent(X, Y);
  const int RIndex = IMgr.SetRightIndent(X + ContentWidth, Y);
  ContentTop = Y + M[MarginTop] + M[PaddingTop] + M[BorderTopWidth];
  int ScrollWidth = 0;
  MyCell->DoLogicX(Canvas, X, ContentTop, 0, 0, ContentWidth, AHeight - M[MarginTop] - M[MarginBottom], BlHt,
                   ScrollWidth, Curs);
  Len = Curs - StartCurs;
  // CB is at least ContentTop, so an empty body still has a content height of zero or more.
  const int CB = std::max(ContentTop, MyCell->tcContentBot);
  ContentBot = CB + M[PaddingBottom] + M[BorderBottomWidth] + M[MarginBottom];
  DrawBot = std::max(MyCell->tcDrawBot, CB) + M[PaddingBottom] + M[BorderBottomWidth];
  // The cell's fields are reset only after CB and DrawBot above have read them.
  MyCell->tcDrawTop = 0;
  MyCell->tcContentBot = 999000;
  SectionHeight = DrawBot + M[MarginBottom] - Y;
  IMgr.FreeRightIndentRec(RIndex);
  IMgr.FreeLeftIndentRec(LIndex);
  // ImageBottom can reach below the section, for example with floating images, and DrawHeight
  // covers that.
  DrawHeight = std::max(IMgr.ImageBottom() - Y, SectionHeight);
  IMgr.CurrentID = SavedID;
  // MaxWidth is never less than the window width.
  MaxWidth = std::max(IMgr.Width, std::max(ContentWidth, ScrollWidth) + M[MarginLeft] + M[MarginRight]);
  // The draw list is sorted only once, on the first layout that finds it empty.
  if (DrawList.empty()) DrawSort();
  const int Left = X - M[PaddingLeft] - M[BorderLeftWidth];
  DrawRect = TRect{Left, DrawTop, Left + ContentWidth, DrawTop + SectionHeight};
  return SectionHeight;
}

// Draws no matter where ARect lies and always returns the section's bottom. Here DrawRect starts
// at the content edge, while layout set it at the border edge.
int TBodyBlock::Draw1(TCanvas& Canvas, const TRect& ARect, TIndentManager& IMgr, int, int, int) {
  const ThtMarginArray& M = MargArray;
  const int CX = IMgr.LfEdge + M[MarginLeft] + M[BorderLeftWidth] + M[PaddingLeft];
  const void* SavedID = IMgr.CurrentID;
  IMgr.CurrentID = this;
  DrawTheList(Canvas, ARect, ContentWidth, CX, IMgr.LfEdge, 0);
  IMgr.CurrentID = SavedID;
  DrawRect = TRect{CX, YDraw, CX + ContentWidth, YDraw + DrawHeight};
  return YDraw + SectionHeight;
}

// A title found in the cell wins; the block's own title is used only when the cell gave none.
ThtguResultType TBodyBlock::GetURL(TCanvas& Canvas, int X, int Y, TUrlTarget& UrlTarg, TFormControlObj*& FormControl,
                                   ThtString& ATitle) {
  ThtguResultType R = MyCell->GetURL(Canvas, X, Y, UrlTarg, FormControl, ATitle);
  if (!(R & guTitle) && !BlockTitle().empty()) {
    ATitle = BlockTitle();
    R |= guTitle;
  }
  return R;
}

// ---- Horizontal rule

void THorzLine::AdjustProperties(TProperties& Prop, const TAttributeList* Attributes) {
  // Without attributes nothing is written, not even the default height.
  if (!Attributes) return;
  if (TAttribute* A = Attributes->Find(ColorSy)) {
    TColor C;
    // A colour that cannot be parsed is ignored.
    if (TryStrToColor(A->Name, false, C)) Prop.Props[ThtPropertyIndex::Color] = int32_t(C);
  }
  int VSize = 2;
  // A size outside 1 to 20 falls back to 2, so size=30 gives a 2px height.
  if (TAttribute* A = Attributes->Find(SizeSy); A && A->Value >= 1 && A->Value <= 20) VSize = A->Value;
  if (TAttribute* A = Attributes->Find(WidthSy); A && A->Value > 0) {
    // "50%" becomes "50%" and "200" becomes "200px"; a percentage over 100 or a value of 0 or less
    // leaves the width unset.
    if (A->Name.find(u'%') != ThtString::npos) {
      if (A->Value <= 100) Prop.Props[piWidth] = FromLatin1(std::to_string(A->Value)) + u"%";
    } else {
      Prop.Props[piWidth] = FromLatin1(std::to_string(A->Value)) + u"px";
    }
  }
  // The height is always written, even when there is no size attribute.
  Prop.Props[piHeight] = FromLatin1(std::to_string(VSize)) + u"px";
  Prop.ValuesChanged();
}

THorzLine::THorzLine(TCellBasic* Parent, const TAttributeList* Attributes, const TProperties* Prop)
    : TSectionBase(Parent, Attributes, Prop) {
  if (FDisplay == pdUnassigned) FDisplay = pdBlock;
  if (FAttributes) {
    if (TAttribute* A = FAttributes->Find(AlignSy)) {
      // Only "left" and "right" change the alignment; anything else keeps the default, Centered.
      ThtString V = htLowerCase(A->Name);
      if (V == u"left") Align = Left;
      if (V == u"right") Align = Right;
    }
    if (TAttribute* A = FAttributes->Find(ColorSy)) {
      TColor C;
      if (TryStrToColor(A->Name, false, C)) Color = C;
    }
    // The noshade attribute counts if it is present at all, whatever its value.
    NoShade = FAttributes->Find(NoShadeSy) != nullptr;
    if (TAttribute* A = FAttributes->Find(SizeSy); A && A->Value >= 1 && A->Value <= 20) VSize = A->Value;
  }
  // Style wins over attributes: a given border style turns off the default sunken line, a
  // foreground colour replaces the color attribute, and an explicit text-align replaces align.
  if (FProperties) {
    UseDefBorder = !FProperties->HasBorderStyle();
    const TColor Fg = FProperties->GetOriginalForegroundColor();
    if (Fg != clNone) Color = Fg;
    if (FProperties->Originals[TextAlign]) {
      const ThtString& T = VarStr(FProperties->Props[TextAlign]);
      if (T == u"left") Align = Left;
      if (T == u"right") Align = Right;
      if (T == u"center") Align = Centered;
    }
  }
}

// The line takes up no cursor positions. Indent is how far the left indent reaches past X.
// Example: X 10, left indent 110, right side 500, AWidth 600 give Indent 100 and Width min(600,
// 490) - 100 = 390.
int THorzLine::DrawLogic1(TCanvas&, int X, int Y, int, int, int AWidth, int, int, TIndentManager& IMgr, int& MaxWidth,
                          int& Curs) {
  YDraw = ContentTop = DrawTop = Y;
  StartCurs = Curs;
  Len = 0;
  Indent = std::max(0, IMgr.LeftIndent(Y) - X);
  Width = std::min(AWidth, IMgr.RightSide(Y) - X) - Indent;
  MaxWidth = Width;
  SectionHeight = DrawHeight = VSize;
  ContentBot = DrawBot = Y + VSize;
  DrawRect = TRect{X + Indent, Y, X + Indent + Width, Y + VSize};
  return VSize;
}

int THorzLine::Draw1(TCanvas& Canvas, const TRect& ARect, TIndentManager&, int X, int, int) {
  // The same bottom is returned whether or not the line is painted, so the caller moves on either
  // way.
  const int Result = YDraw + SectionHeight;
  if (!FDocument) return Result;
  const int T = YDraw - FDocument->YOff;
  // Skipped when wholly outside ARect or, when printing, at or below the page bottom.
  if (T + SectionHeight < ARect.Top || T >= ARect.Bottom || (FDocument->Printing && YDraw >= FDocument->PageBottom))
    return Result;
  // R is the last column drawn, which is why the fill below runs to R + 1.
  const int L = X + Indent, R = L + Width - 1;
  const bool ThemedClient = (FDocument->FStyleElements & seClient) != 0;
  const bool ThemedFont = (FDocument->FStyleElements & seFont) != 0;
  // A given colour paints a flat bar the line's full height, with no shading.
  if (Color != clNone) {
    Canvas.SetBrush(TBrush{ThemedColor(Color, ThemedClient) | PalRelative, bsSolid});
    Canvas.FillRect(TRect{L, T, R + 1, T + VSize});
  } else if (UseDefBorder) {
    // A sunken line: light below and right, dark above and left.
    const bool Black = NoShade || (FDocument->Printing && Canvas.BitsPerPixel() == 1);
    const bool White = FDocument->Printing || ThemedColor(FDocument->BackGround, ThemedFont) == clWhite;
    const TPen Saved = Canvas.Pen();
    TPen P = Saved;
    P.Color = Black ? clBlack : White ? clSilver : ThemedColor(clSystemColor | 20, ThemedFont);
    Canvas.SetPen(P);
    // One pen path from the top-right corner, down, left, up and back, changing colour halfway;
    // the caller's pen is restored afterwards.
    Canvas.MoveTo(R, T);
    Canvas.LineTo(R, T + VSize - 1);
    Canvas.LineTo(L, T + VSize - 1);
    P.Color = Black ? clBlack : ThemedColor(clSystemColor | 16, ThemedFont);
    Canvas.SetPen(P);
    Canvas.LineTo(L, T);
    Canvas.LineTo(R, T);
    Canvas.SetPen(Saved);
  }
  // Reached only when something was painted.
  FDocument->FirstPageItem = false;
  return Result;
}

int THRBlock::FindWidth(TCanvas&, int AWidth, int, int) {
  ThtMarginArray& M = MargArray;
  // An absolutely positioned rule is always aligned left.
  if (FPositioning == posAbsolute) Align = Left;
  // Negative margins count as 0. A width that is unset, zero or larger than Avail ends up as
  // Avail.
  const int Avail = AWidth - std::max(M[MarginLeft], 0) - std::max(M[MarginRight], 0) - M[PaddingLeft] -
                    M[PaddingRight] - M[BorderLeftWidth] - M[BorderRightWidth];
  int W = M[piWidth];
  if (W < 1) W = Avail > 14 ? Avail : 15;
  if (W >= Avail) W = Avail;
  M[piWidth] = W;
  // Example: Avail 600 and width 200 add 200 to the left margin when centred and 400 when aligned
  // right.
  if (Align != Left) {
    const int Rest = Avail - W;
    if (Rest > 0) {
      if (M[MarginLeft] == Auto) M[MarginLeft] = 0;
      M[MarginLeft] += Align == Centered ? Rest / 2 : Rest;
    }
  }
  if (M[MarginLeft] == Auto) M[MarginLeft] = 0;
  if (M[MarginRight] == Auto) M[MarginRight] = 0;
  // The height from the style goes into the line, but only when it is positive and the document is
  // not a copy.
  if (MyHRule && FDocument && !FDocument->IsCopy && M[piHeight] > 0) MyHRule->VSize = M[piHeight];
  return W;
}

// ---- Fieldset

TFieldsetBlock::TFieldsetBlock(TCellBasic* Parent, const TAttributeList* Attributes, const TProperties* Prop)
    : TBlock(Parent, Attributes, Prop, false) {
  HasBorderStyle = true;
  // What the style leaves unset gets the fieldset's look: a thin solid grey border, roomy padding.
  auto Unset = [&](int I) { return !FProperties || VarIsEmptyOrIntNull(FProperties->Props[size_t(I)]); };
  for (int I = BorderTopStyle; I <= BorderLeftStyle; ++I)
    if (Unset(I)) MargArrayO.Set(I, int32_t(bssSolid));
  for (int I = BorderTopColor; I <= BorderLeftColor; ++I)
    if (Unset(I)) MargArrayO.Set(I, int32_t(0xB2ACA5));
  for (int I = BorderTopWidth; I <= BorderLeftWidth; ++I)
    if (Unset(I)) MargArrayO.Set(I, int32_t(1));
  for (int I = PaddingTop; I <= PaddingLeft; ++I)
    if (Unset(I)) MargArrayO.Set(I, int32_t(10));
  // Margins are collapsed only after the defaults above are in place.
  CollapseAdjoiningMargins();
  FLegend = std::make_unique<TBlockCell>(FDocument, this);
}

// Whichever is wider, the legend or the content, sets the fieldset's widths.
void TFieldsetBlock::ContentMinMaxWidth(TCanvas& Canvas, int& Min, int& Max) {
  int LMin, LMax;
  FLegend->MinMaxWidth(Canvas, LMin, LMax);
  TBlock::ContentMinMaxWidth(Canvas, Min, Max);
  Min = std::max(Min, LMin);
  Max = std::max(Max, LMax);
}

void TFieldsetBlock::ConvMargArray(int BaseWidth, int BaseHeight, int& AutoCount) {
  TBlock::ConvMargArray(BaseWidth, BaseHeight, AutoCount);
  ThtMarginArray& M = MargArray;
  const int Margin = VMargToMarg(MargArrayO[MarginTop], false, BaseHeight, FEmSize, FExSize, 10);
  M[MarginTop] = Margin;
  // The legend, laid out below the margin, straddles the top border, which runs through its
  // middle; the content starts below both.
  const int LegendHt = FLegend->CellHeight, BT = M[BorderTopWidth];
  // A legend no taller than the border leaves the margins as they are. Example: Margin 10, legend
  // 20 and border 1 give a top margin of 19 and padding of at least 10, so the content starts at
  // 30, just below the legend.
  if (FLegend->Count() > 0 && LegendHt > BT) {
    M[MarginTop] = Margin + (LegendHt - BT) / 2;
    M[PaddingTop] = std::max(M[PaddingTop], Margin + LegendHt - M[MarginTop] - BT);
  }
}

int TFieldsetBlock::DrawLogic1(TCanvas& Canvas, int X, int Y, int XRef, int YRef, int AWidth, int AHeight, int BlHt,
                               TIndentManager& IMgr, int& MaxWidth, int& Curs) {
  // Nothing is laid out, and every size is zero.
  if (FDisplay == pdNone) {
    SectionHeight = DrawHeight = ContentBot = DrawBot = MaxWidth = 0;
    return 0;
  }
  int AutoCount;
  // Only the base conversion is used: the legend shift in the override depends on the legend,
  // which is laid out below.
  TBlock::ConvMargArray(AWidth, AHeight, AutoCount);
  ApplyBoxSettings(MargArray, FDocument && FDocument->FUseQuirksMode);
  const ThtMarginArray& M = MargArray;
  const int LX = X + std::max(M[MarginLeft], 0) + M[BorderLeftWidth] + M[PaddingLeft];
  const int LW = AWidth - std::max(M[MarginLeft], 0) - std::max(M[MarginRight], 0) - M[BorderLeftWidth] -
                 M[BorderRightWidth] - M[PaddingLeft] - M[PaddingRight];
  FLegend->IMgr = &IMgr;
  const void* SavedID = IMgr.CurrentID;
  IMgr.CurrentID = this;
  const int LI = IMgr.SetLeftIndent(LX, Y);
  const int RI = IMgr.SetRightIndent(LX + LW, Y);
  // The legend's height base is the block's own height if set, else AHeight, else BlHt.
  const int Base = M[piHeight] > 0 ? M[piHeight] : (AHeight > 0 ? AHeight : BlHt);
  int Scroll = 0, LegendCurs = Curs;
  // The legend sits below the top margin from the style; a negative margin counts as 0.
  FLegendTop = Y + std::max(VMargToMarg(MargArrayO[MarginTop], false, AHeight, FEmSize, FExSize, 10), 0);
  FLegend->DoLogicX(Canvas, LX, FLegendTop, 0, 0, LW, Base, BlHt, Scroll, LegendCurs);
  // TextWidth is how far the legend's content reaches from LX, and it sets the width of the border
  // gap.
  FLegend->TextWidth = FLegend->ContentReach(LX);
  IMgr.FreeRightIndentRec(RI);
  IMgr.FreeLeftIndentRec(LI);
  IMgr.CurrentID = SavedID;
  // The block's content is numbered after the legend's characters.
  Curs = LegendCurs;
  return TBlock::DrawLogic1(Canvas, X, Y, XRef, YRef, AWidth, AHeight, BlHt, IMgr, MaxWidth, Curs);
}

void TFieldsetBlock::DrawBlock(TCanvas& Canvas, const TRect& ARect, TIndentManager& IMgr, int X, int Y, int XRef,
                               int YRef) {
  if (!FDocument) return;
  const ThtMarginArray& M = MargArray;
  const int LX = X + std::max(M[MarginLeft], 0) + M[BorderLeftWidth] + M[PaddingLeft];
  const int Top = FLegendTop - FDocument->YOff;
  FLegendGap =
      FLegend->Count() > 0 ? TRect{LX - 2, Top, LX + FLegend->TextWidth + 2, Top + FLegend->CellHeight} : TRect{};
  // Border and background are painted first, then the legend over them, but only once layout has
  // given the legend an indent manager.
  TBlock::DrawBlock(Canvas, ARect, IMgr, X, Y, XRef, YRef);
  // The legend stands over the border and the background, in the gap the border leaves.
  if (FLegend->IMgr) FLegend->Draw(Canvas, ARect, ContentWidth, LX, YDraw, 0, 0);
}

void TFieldsetBlock::DrawBlockBorder(TCanvas& Canvas, const TRect& BRect, const TRect& IRect) {
  if (FLegendGap.Right <= FLegendGap.Left) return TBlock::DrawBlockBorder(Canvas, BRect, IRect);
  std::optional<TRegion> Saved;
  // The old clip is saved only if there was one; otherwise clipping is turned off again
  // afterwards.
  if (Canvas.HasClip()) Saved = Canvas.ClipRegion();
  Canvas.ExcludeClipRect(FLegendGap);
  TBlock::DrawBlockBorder(Canvas, BRect, IRect);
  Canvas.SelectClipRegion(Saved ? &*Saved : nullptr);
}

}  // namespace quillon
