// A section's painting: its lines with their text, selection and inline borders, its objects in
// line, floating and placed absolutely, and the caret.
#include <algorithm>

#include "layout/Block.h"
#include "layout/Document.h"
#include "layout/Section.h"
#include "platform/DisplayColors.h"

namespace quillon {

namespace {

// How far a relative offset moves an object from its place in the line, which keeps its room.
TPoint RelativeOffset(const TFloatingObj& O) {
  if (O.FPositioning != posRelative) return TPoint{};
  const std::array<int, 4>& P = O.Positions();
  return TPoint{P[0] != Auto ? P[0] : (P[2] != Auto ? -P[2] : 0), P[1] != Auto ? P[1] : (P[3] != Auto ? -P[3] : 0)};
}

}  // namespace

int TSection::ObjectTop(const ThtLineRec& L, const TFloatingObj& Obj, bool IsControl) const {
  const int B = L.Baseline() + L.Descent;
  const int H = Obj.GetClientHeight();
  int Top;
  switch (Obj.VertAlign) {
    case aNone:
    case aTop: Top = L.DrawY + Obj.VSpaceT; break;
    case aMiddle: Top = B - (H + L.LineHt) / 2; break;
    case aBaseline:
      if (const int OB = Obj.InlineBaseline(); OB >= 0)
        Top = L.Baseline() - OB + Obj.VSpaceT;
      else
        Top = B - H - Obj.VSpaceB - L.Descent;
      break;
    default: Top = B - H - Obj.VSpaceB; break;
  }
  // Radio buttons and check boxes sit 2 and 1 pixels lower.
  if (IsControl) Top += Obj.AlignShift();
  return Top + RelativeOffset(Obj).Y;
}

TPoint TSection::OutOfLinePlace(const TFloatingObj& O, int StaticX, int StaticY) const {
  TRect Box = FDocument ? FDocument->GetViewPort() : TRect{};
  if (O.FPositioning == posAbsolute)
    if (TBlock* C = O.GetContainingBlock())
      Box = TRect{C->FContentLeft, C->ContentTop, C->FContentLeft + C->ContentWidth, C->ContentBot};
  const int W = O.GetClientWidth(), H = O.GetClientHeight();
  const std::array<int, 4>& P = O.Positions();
  int X = StaticX + O.HSpaceL, Y = StaticY + O.VSpaceT;
  if (P[0] != Auto)
    X = Box.Left + P[0] + O.HSpaceL;
  else if (P[2] != Auto)
    X = Box.Right - P[2] - O.HSpaceR - W;
  if (P[1] != Auto)
    Y = Box.Top + P[1] + O.VSpaceT;
  else if (P[3] != Auto)
    Y = Box.Bottom - P[3] - O.VSpaceB - H;
  return TPoint{X, Y};
}

TRect TSection::ObjectBox(TCanvas& Canvas, const TFloatingObj& O, bool IsControl) const {
  const int W = O.GetClientWidth(), H = O.GetClientHeight();
  if (O.IsFloating())
    return TRect{O.DrawXX + O.HSpaceL, O.DrawYY + O.VSpaceT, O.DrawXX + O.HSpaceL + W, O.DrawYY + O.VSpaceT + H};
  const ThtLineRec* L = LineOfPos(O.StartCurs);
  if (!L) return TRect{};
  const int X = L->DrawXX + FindTextWidth(Canvas, L->Start, O.StartCurs - L->Start);
  if (O.OutOfLine()) {
    const TPoint P = OutOfLinePlace(O, X, L->DrawY);
    return TRect{P.X, P.Y, P.X + W, P.Y + H};
  }
  const int Left = X + O.HSpaceL + RelativeOffset(O).X, Top = ObjectTop(*L, O, IsControl);
  return TRect{Left, Top, Left + W, Top + H};
}

void TSection::DrawObject(TCanvas& Canvas, TFloatingObj& Obj, bool IsControl, const ThtLineRec& L, int X, int YOffset,
                          TFontObj* FO) {
  const int Baseline = L.Baseline() - YOffset;
  const int H = Obj.GetClientHeight();
  const int Top = ObjectTop(L, Obj, IsControl) - YOffset;
  X += RelativeOffset(Obj).X;
  Obj.DrawRect = TRect{X + Obj.HSpaceL, Top + YOffset, X + Obj.HSpaceL + Obj.GetClientWidth(), Top + YOffset + H};
  Obj.DrawInline(Canvas, X + Obj.HSpaceL, Top, Baseline, FO);
}

// The bordered inline elements on a line: their background and border, under the text. An element
// split over lines is open where it goes on.
void TSection::DrawInlineBorders(TCanvas& Canvas, const ThtLineRec& L, int XLine, int YOffset) {
  ThtDocument* Doc = FDocument;
  if (!Doc || Doc->InlineList.Count() == 0) return;
  const int Drawn = DrawnCount(L);
  const int LineStart = StartCurs + L.Start, LineEnd = LineStart + Drawn;
  std::vector<int> Adv;
  bool Measured = false;
  const int Baseline = L.Baseline() - YOffset;
  for (int I = 0; I < Doc->InlineList.Count(); ++I) {
    const int SB = Doc->InlineList.GetStartB(I), EB = Doc->InlineList.GetEndB(I);
    if (EB <= LineStart || SB >= LineEnd) continue;
    if (!Measured) {
      LineAdvances(Canvas, L, Adv);
      Measured = true;
    }
    ThtBorderRec R;
    R.BStart = std::max(SB, LineStart) - StartCurs;
    R.BEnd = std::min(EB, LineEnd) - StartCurs;
    R.OpenStart = SB < LineStart;
    R.OpenEnd = EB > LineEnd;
    // An object that frames itself paints its own border, around its box rather than the text's.
    if (R.BEnd - R.BStart == 1 && IsObjectChar(BuffS[size_t(R.BStart)])) {
      const ThtChar C = BuffS[size_t(R.BStart)];
      if (TFloatingObj* O = (C == ImgPan ? Images : FormControls).FindObject(R.BStart); O && O->PaintsOwnBorder())
        continue;
    }
    R.MargArray = Doc->InlineList[I].MargArray;
    int X1 = XLine, X2 = XLine;
    for (int K = 0; K < R.BEnd - L.Start && K < int(Adv.size()); ++K) {
      if (K < R.BStart - L.Start) X1 += Adv[size_t(K)];
      X2 += Adv[size_t(K)];
    }
    // From the highest ascent (plus 1) to the lowest descent of the runs it covers.
    int Top = Baseline, Bottom = Baseline;
    for (int P = R.BStart; P < R.BEnd;) {
      int Count;
      TFontObj* FO = Fonts.GetFontObjAt(P, Count);
      if (!FO) break;
      Top = std::min(Top, Baseline - (FO->tmHeight() - FO->Descent()) + 1);
      Bottom = std::max(Bottom, Baseline + FO->Descent());
      P += std::max(Count, 1);
    }
    R.BRect = TRect{X1, Top, X2, Bottom};
    R.DrawTheBorder(Canvas, 0, 0, Doc->Printing, Doc->FStyleElements);
  }
}

void TSection::DrawLine(TCanvas& Canvas, const ThtLineRec& L, int XLine, int YOffset) {
  DrawInlineBorders(Canvas, L, XLine, YOffset);
  ThtDocument* Doc = FDocument;
  bool HasSel = Doc && !Doc->IsCopy && Doc->SelE > Doc->SelB;
  int SelB = HasSel ? Doc->SelB - StartCurs : 0, SelE = HasSel ? Doc->SelE - StartCurs : 0;
  int Baseline = L.Baseline() - YOffset;
  int End = L.Start + DrawnCount(L);
  Canvas.SetTextJustification(L.Extra, L.Spaces);
  Canvas.SetTextAlign(TA_LEFT | TA_BASELINE);
  int X = XLine;
  for (int I = L.Start; I < End;) {
    ThtChar C = BuffS[size_t(I)];
    if (IsObjectChar(C)) {
      TFloatingObj* O = (C == ImgPan ? Images : FormControls).FindObject(I);
      if (O && O->OutOfLine()) {
        // Where it would stand in the line: the place its unset offsets keep. It is painted after
        // the lines.
        O->StaticX = X + L.DrawXX - XLine;
        O->StaticY = L.DrawY;
      } else if (O && !O->IsFloating()) {
        int Count;
        DrawObject(Canvas, *O, C == FmCtl, L, X, YOffset, Fonts.GetFontObjAt(I, Count));
        // Hit tests come in layout coordinates, as for the text: the object's place is kept in
        // them, whatever origin the painting had.
        O->DrawXX += L.DrawXX - XLine;
        X += O->TotalWidth();
      }
      ++I;
      continue;
    }
    if (C == BrkCh) {
      ++I;
      continue;
    }
    int RunCount;
    TFontObj* FO = Fonts.GetFontObjAt(I, RunCount);
    int SegEnd = I, Lim = std::min(End, I + std::max(RunCount, 1));
    while (SegEnd < Lim && !IsPlaceholder(BuffS[size_t(SegEnd)])) ++SegEnd;
    int J = SegEnd;
    bool Selected = HasSel && I >= SelB && I < SelE;
    if (HasSel) {
      if (I < SelB && J > SelB) J = SelB;
      if (I < SelE && J > SelE) J = SelE;
    }
    ThtString Piece = BuffS.substr(size_t(I), size_t(J - I));
    if (L.Shy && J == End) Piece += u'-';
    FO->TheFont->AssignToCanvas(Canvas);
    TColor FC = ColorToRGB(FO->TheFont->Color);
    TColor BG = FO->TheFont->bgColor == clNone ? clNone : ColorToRGB(FO->TheFont->bgColor);
    if (Doc && Doc->Printing) {
      if (Doc->PrintMonoBlack && Canvas.BitsPerPixel() < 3 && FC != clWhite) FC = clBlack;
      if (!Doc->PrintTableBackground && (FC & 0xE0E0) == 0xE0E0) FC = 0xA0A0A0 + PalRelative;
    }
    TBrush Brush;
    if (Selected) {
      Brush.Color = FC;
      FC = BG != clNone ? BG : (FC ^ 0xFFFFFF);
    } else if (BG != clNone) {
      Brush.Color = BG;
    } else {
      Brush.Style = bsClear;
    }
    Canvas.SetBrush(Brush);
    Canvas.SetBkMode(Brush.Style == bsClear ? bkTransparent : bkOpaque);
    Canvas.SetFontColor(FC);
    int Y = Baseline;
    if (FO->SScript == aSuper)
      Y -= FO->FontHeight() / 3;
    else if (FO->SScript == aSub)
      Y += FO->Descent() / 2 + 1;
    int W = Canvas.TextWidth(Piece);  // before drawing: it sees the justification drawing uses up
    Canvas.TextOut(X, Y, Piece);
    if (FO->IsLink() && Doc) {
      const int Bottom = Baseline + FO->Descent();
      const TRect Box{X, Bottom - FO->FontHeight(), X + W + 1, Bottom};
      // The link that has the keyboard is framed, unless the viewer keeps focus frames off.
      if (FO->Active && Doc->FormEvents.ShowFocusRect && !Doc->Printing) Canvas.DrawFocusRect(Box);
      if (Doc->LinkDrawnEvent) Doc->LinkDrawnEvent(Doc->LinkPage, FO->UrlTarget().Url, FO->UrlTarget().Target, Box);
    }
    X += W + (J == SegEnd ? FO->Overhang() : 0);
    I = J;
  }
  Canvas.SetTextJustification(0, 0);
}

void TSection::DrawCaret(TCanvas& Canvas, TIndentManager& IMgr, int YOffset) {
  ThtDocument* Doc = FDocument;
  if (!Doc || Doc->IsCopy || !Doc->ShowDummyCaret || Doc->SelB != Doc->SelE) return;
  int I = Doc->SelB - StartCurs;
  // The place after the last character belongs to this section only at the end of the document.
  bool AtEnd = I == Len && Doc->SelB >= Doc->Len;
  if (I < 0 || I > Len || (I == Len && !AtEnd) || Len == 0) return;
  const ThtLineRec* L = LineOfPos(std::min(I, Len - 1));
  if (!L) return;
  std::vector<int> Adv;
  LineAdvances(Canvas, *L, Adv);
  int64_t W = 0;
  for (int K = 0; K < int(Adv.size()) && L->Start + K < I; ++K) W += Adv[size_t(K)];
  int X = IMgr.LfEdge + L->LineIndent + int(W);
  int Top = L->DrawY + L->SpaceBefore - YOffset;
  int Count;
  TFontObj* FO = Fonts.GetFontObjAt(std::min(I, Len - 1), Count);
  Canvas.SetBrush(TBrush{FO ? FO->TheFont->Color : clBlack, bsSolid});
  Canvas.FillRect(TRect{X, Top, X + 1, Top + L->LineHt});
}

// A section paints its lines and its floats; objects placed away from the text may stand anywhere,
// and keep a section from being passed over.
void TSection::PrintExtent(int64_t& Top, int64_t& Bot) const {
  Top = std::min(YDraw, DrawTop);
  Bot = std::max(DrawBot, ContentBot);
  for (const TFloatingObjList* List : {&Images, &FormControls})
    for (int I = 0; I < List->Count(); ++I)
      if ((*List)[I].OutOfLine()) {
        Top = INT64_MIN;
        Bot = INT64_MAX;
        return;
      }
}

int TSection::Draw1(TCanvas& Canvas, const TRect& ARect, TIndentManager& IMgr, int, int, int) {
  int Result = YDraw + SectionHeight;
  if (Len == 0) return Result;
  int YOffset = FDocument ? FDocument->YOff : 0;
  if (FDocument && FDocument->Printing && PrintedFarFrom(ARect)) return Result;
  // Every page is printed from the top of the document. Of a section of many lines in order, the
  // lines that end above the page are passed over without a look, and the first line below where
  // the page ends stops the walk: a long text file would otherwise take time that grows with the
  // square of its length to print.
  size_t From = 0;
  bool InOrder = false;
  if (FDocument && FDocument->Printing && Lines.size() >= 64) {
    const ThtDocument::TLineOrder& O = FDocument->LineOrderOf(this, [this] {
      ThtDocument::TLineOrder R;
      R.InOrder = std::is_sorted(Lines.begin(), Lines.end(),
                                 [](const ThtLineRec& A, const ThtLineRec& B) { return A.DrawY < B.DrawY; });
      for (const ThtLineRec& L : Lines) R.Reach = std::max({R.Reach, L.LineImgHt, L.SpaceBefore + L.LineHt});
      return R;
    });
    if (O.InOrder) {
      InOrder = true;
      // A line that starts this far up ends above the page.
      const int64_t Above = int64_t(ARect.Top) + YOffset - O.Reach;
      From = size_t(std::partition_point(Lines.begin(), Lines.end(),
                                         [Above](const ThtLineRec& L) { return int64_t(L.DrawY) <= Above; }) -
                    Lines.begin());
    }
  }
  for (size_t I = From; I < Lines.size(); ++I) {
    const ThtLineRec& L = Lines[I];
    if (L.Ln == 0) continue;
    int Top = L.DrawY - YOffset;
    int Bot = Top + std::max(L.LineImgHt, L.SpaceBefore + L.LineHt);
    if (FDocument && FDocument->Printing) {
      // A printed page never cuts a line: one that starts below the page's top and crosses its
      // end moves the end up to the line's top and goes to the next page. A line taller than the
      // page is printed cut, or it would never be printed.
      ThtDocument& D = *FDocument;
      if (L.DrawY >= D.PageBottom) {
        if (InOrder) break;  // so do all after it: the page's end only moves up
        continue;
      }
      if (L.DrawY + (Bot - Top) > D.PageBottom && Top > ARect.Top) {
        D.EndPageAt(L.DrawY);
        continue;
      }
    }
    if (Bot <= ARect.Top || Top >= ARect.Bottom) continue;
    // Once something is on the page, a block that asks for a page break before it gets one.
    if (FDocument) FDocument->FirstPageItem = false;
    if (FDocument && FDocument->NoOutput) continue;
    DrawLine(Canvas, L, IMgr.LfEdge + L.LineIndent, YOffset);
  }
  // Floats are painted wherever their line is, since they reach beyond it.
  for (TFloatingObjList* List : {&Images, &FormControls})
    for (int I = 0; I < List->Count(); ++I) {
      TFloatingObj& O = (*List)[I];
      if (!O.IsFloating()) continue;
      int Top = O.DrawYY - YOffset;
      if (FDocument && FDocument->Printing) {
        // As a line: a float that would be cut by the page's end goes to the next page whole,
        // unless it is taller than a page.
        ThtDocument& D = *FDocument;
        if (O.DrawYY >= D.PageBottom) continue;
        if (O.DrawYY + O.TotalHeight() > D.PageBottom && Top > ARect.Top && O.TotalHeight() <= ARect.Height()) {
          D.EndPageAt(O.DrawYY);
          continue;
        }
        D.PageFloats.push_back({O.DrawYY, O.DrawYY + O.TotalHeight()});
        if (D.NoOutput) continue;
      }
      if (Top + O.TotalHeight() <= ARect.Top || Top >= ARect.Bottom) continue;
      int Count;
      O.DrawInline(Canvas, O.DrawXX - FLayoutLf + IMgr.LfEdge + O.HSpaceL, Top + O.VSpaceT, Top,
                   Fonts.GetFontObjAt(O.StartCurs, Count));
    }
  if (FDocument && FDocument->NoOutput) return Result;
  // Objects placed absolutely: at their offsets from the block that contains them, or where they
  // would stand in the line.
  for (TFloatingObjList* List : {&Images, &FormControls})
    for (int I = 0; I < List->Count(); ++I) {
      TFloatingObj& O = (*List)[I];
      if (!O.OutOfLine()) continue;
      const int H = O.GetClientHeight();
      const TPoint P = OutOfLinePlace(O, O.StaticX, O.StaticY);
      const int X = P.X, Y = P.Y;
      // A fixed object stays where it is in the window.
      const int WY = O.FPositioning == posFixed ? Y : Y - YOffset;
      if (WY + H <= ARect.Top || WY >= ARect.Bottom) continue;
      int Count;
      O.DrawInline(Canvas, X - FLayoutLf + IMgr.LfEdge, WY, WY + H, Fonts.GetFontObjAt(O.StartCurs, Count));
      O.DrawXX = X;
      O.DrawYY = Y;
    }
  DrawCaret(Canvas, IMgr, YOffset);
  return Result;
}

}  // namespace quillon
