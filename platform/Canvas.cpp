/*
 * Implements the canvas that all backends share, turning drawing calls into the backend's Do*
 * primitives. It keeps the state those calls use: font, brush, pen, clip region, coordinate
 * mapping and text justification. Text goes through Advances, which adds character spacing and
 * justification shares to the platform font's widths; TextExtent, TextFit and DrawRun all build on
 * it. Platform fonts are resolved lazily and kept in a small ring of recent fonts. The clip is an
 * optional region in device units, where no region means unclipped, and calls that clip only for a
 * while save and restore it.
 */
#include "platform/Canvas.h"

#include <algorithm>
#include <cstdint>

#include "input/HtmlMath.h"

namespace quillon {

namespace {

// These are the characters that receive the justification extra: space and no-break space.
bool IsBreakChar(ThtChar C) { return C == SpcChar || C == 0xA0; }
// A low surrogate is the second half of a pair, so character spacing is added once per character
// rather than once per code unit.
bool IsLowSurrogate(ThtChar C) { return C >= 0xDC00 && C <= 0xDFFF; }

// A clip that removes nothing, for excluding from "no clip".
const TRect Everything{-(1 << 29), -(1 << 29), 1 << 29, 1 << 29};

// Without "&" prefixes: "&&" shows one "&", a single "&" nothing.
ThtString StripPrefixes(ThtStringView S) {
  ThtString R;
  for (size_t I = 0; I < S.size(); ++I) {
    // The character after an "&" is kept, so "&File" gives "File" and "&&" gives "&".
    if (S[I] == AmperChar && I + 1 < S.size())
      ++I;
    else if (S[I] == AmperChar)
      continue;
    R += S[I];
  }
  return R;
}

}  // namespace

TCanvas::TCanvas() = default;
TCanvas::~TCanvas() = default;

void TCanvas::SetFont(const TFontDesc& F) {
  // Only a change of face drops the resolved font, so PlatformFont resolves it again; otherwise
  // the cached pointer stays.
  if (!FFont.SameFace(F)) FPlatformFont = nullptr;
  FFont = F;
}

void TCanvas::SetFont(const ThtString& Name, int Height, TFontStyles Style, int CharSet, TColor Color) {
  // A change of colour alone keeps the resolved font, because colour is applied at drawing time
  // from FFont.Color.
  if (Height != FFont.Height || Style != FFont.Style || CharSet != FFont.CharSet || Name != FFont.Name) {
    FPlatformFont = nullptr;
    FFont.Name = Name;
    FFont.Height = Height;
    FFont.Style = Style;
    FFont.CharSet = CharSet;
  }
  FFont.Color = Color;
}

// Turns advances into running sums in place. It returns false as soon as AddRunning fails, and
// TextFit then takes its general path.
bool TPlatformFont::RunningWidths(ThtStringView Text, int* Out) const {
  Advances(Text, Out);
  int64_t W = 0;
  for (size_t I = 0; I < Text.size(); ++I)
    if (!AddRunning(Out[I], W, Out[I])) return false;
  return true;
}

const TPlatformFont& TCanvas::PlatformFont() {
  if (FPlatformFont) return *FPlatformFont;
  // Font names are compared without regard to case, and the other three fields must match exactly.
  for (const auto& [Desc, Font] : FRecentFonts)
    if (Font && Desc.Height == FFont.Height && Desc.Style == FFont.Style && Desc.CharSet == FFont.CharSet &&
        htSameText(Desc.Name, FFont.Name)) {
      FPlatformFont = Font.get();
      return *FPlatformFont;
    }
  // The places are taken in turn.
  auto& Slot = FRecentFonts[FNextRecent];
  // With N places, the (N+1)th font resolved replaces the first one. FPlatformFont is repointed
  // straight away, so it never refers to the font that was released.
  FNextRecent = (FNextRecent + 1) % FRecentFonts.size();
  Slot = {FFont, ResolveFont(FFont)};
  FPlatformFont = Slot.second.get();
  return *FPlatformFont;
}

// The returned buffer stays valid only until the next call to Scratch.
int* TCanvas::Scratch(size_t N) {
  // What a very long text made it take is given back the next time.
  if (FScratch.size() > (1u << 16) && N <= (1u << 16)) std::vector<int>().swap(FScratch);
  if (FScratch.size() < N) FScratch.resize(N);
  return FScratch.data();
}

void TCanvas::SetTextJustification(int Extra, int BreakCount) {
  // FJustUsed goes back to zero, so the next run drawn starts with break 0.
  FJustExtra = BreakCount > 0 ? Extra : 0;
  FJustCount = std::max(BreakCount, 0);
  FJustUsed = 0;
}

void TCanvas::Advances(ThtStringView Text, int* Adv, bool UseUpBreaks) {
  if (Text.empty()) return;
  PlatformFont().Advances(Text, Adv);
  if (FCharExtra == 0 && FJustCount == 0) return;  // nothing to add and no breaks to use up
  // K carries on from the breaks that earlier drawn runs used up, so one justified line can be
  // drawn as several runs.
  int K = FJustUsed;
  for (size_t I = 0; I < Text.size(); ++I) {
    if (!IsLowSurrogate(Text[I])) Adv[I] += FCharExtra;
    if (FJustCount > 0 && IsBreakChar(Text[I])) {
      // Break K gets its share of the running total, so the shares add up to exactly Extra.
      if (K < FJustCount)
        Adv[I] += int(int64_t(K + 1) * FJustExtra / FJustCount - int64_t(K) * FJustExtra / FJustCount);
      ++K;
    }
  }
  // Only drawing passes true. Measuring calls pass false so they do not use up breaks before the
  // text is drawn.
  if (UseUpBreaks) FJustUsed = K;
}

TSize TCanvas::TextExtent(ThtStringView Text) {
  int* Adv = Scratch(Text.size());
  Advances(Text, Adv, false);
  int64_t W = 0;
  for (size_t I = 0; I < Text.size(); ++I) W += Adv[I];
  return TSize{ClampToInt(W), GetTextMetrics().tmHeight};
}

namespace {

int SaturatedInt(int64_t V) { return V > INT32_MAX ? INT32_MAX : (V < INT32_MIN ? INT32_MIN : int(V)); }

}  // namespace

int TCanvas::TextFit(ThtStringView Text, int MaxWidth, int* Extents, bool* Small) {
  const size_t N = Text.size();
  // Widths that only rise: those that fit are the ones up to the first too wide.
  if (Extents && FCharExtra == 0 && FJustCount == 0 && PlatformFont().RunningWidths(Text, Extents)) {
    if (Small) *Small = true;
    return int(std::upper_bound(Extents, Extents + N, MaxWidth) - Extents);
  }
  if (Small) *Small = false;
  // The advances go where their running sums will: each is read before its place is written.
  int* Adv = Extents ? Extents : Scratch(N);
  Advances(Text, Adv, false);
  int64_t W = 0;
  size_t I = 0;
  // What fits, then the rest: once a running width is too wide, no later one counts.
  for (; I < N; ++I) {
    const int64_t Next = W + Adv[I];
    if (Next > MaxWidth) break;
    W = Next;
    Adv[I] = SaturatedInt(W);
  }
  const int Count = int(I);
  if (!Extents) return Count;
  // The caller gets running widths for the whole text, and those past the fitting count are still
  // summed.
  for (; I < N; ++I) {
    W += Adv[I];
    Adv[I] = SaturatedInt(W);
  }
  return Count;
}

void TCanvas::DrawRun(int X, int Y, ThtStringView Text, bool FillCells) {
  if (Text.empty()) return;
  std::vector<int> Adv(Text.size());
  Advances(Text, Adv.data(), true);
  const TTextMetric& M = PlatformFont().Metrics();
  int64_t W = 0;
  for (int A : Adv) W += A;
  int Left = X;
  // Center and baseline are compared against their whole mask and tested first, so a value that
  // includes the right or bottom bit still takes its own case.
  if ((FTextAlign & TA_CENTER) == TA_CENTER)
    Left = ClampToInt(X - W / 2);
  else if (FTextAlign & TA_RIGHT)
    Left = ClampToInt(X - W);
  int Top = Y;
  if ((FTextAlign & TA_BASELINE) == TA_BASELINE)
    Top = Y - M.tmAscent;
  else if (FTextAlign & TA_BOTTOM)
    Top = Y - M.tmHeight;
  int Right = ClampToInt(Left + W);
  // The background fill covers the run's full width and one line height from Top.
  if (FillCells) DoFillRect(TRect{Left, Top, Right, Top + M.tmHeight}, BkColor());
  std::vector<int> Xs(Text.size());
  // Positions are summed in 64 bits and clamped one by one, so a very long run cannot wrap around.
  int64_t Pos = Left;
  for (size_t I = 0; I < Text.size(); ++I) {
    Xs[I] = ClampToInt(Pos);
    Pos += Adv[I];
  }
  TColor C = ColorToRGB(FFont.Color);
  int Baseline = Top + M.tmAscent;
  DoDrawText(PlatformFont(), FFont, Baseline, Text, Xs.data(), C);
  // Underline and strike-out are drawn as filled strips across the run's width, placed from the
  // font metrics relative to the baseline.
  if (FFont.Style & fsUnderline)
    DoFillRect(TRect{Left, Baseline + M.UnderlinePos, Right, Baseline + M.UnderlinePos + M.LineThickness}, C);
  if (FFont.Style & fsStrikeOut)
    DoFillRect(TRect{Left, Baseline - M.StrikeOutPos, Right, Baseline - M.StrikeOutPos + M.LineThickness}, C);
}

void TCanvas::TextOut(int X, int Y, ThtStringView Text) { DrawRun(X, Y, Text, FBkMode == bkOpaque); }

void TCanvas::ExtTextOut(int X, int Y, int Options, const TRect* R, ThtStringView Text) {
  // When the given rectangle is filled, the run does not fill its own box as well.
  bool FillRectInstead = R && (Options & ETO_OPAQUE);
  if (FillRectInstead) DoFillRect(*R, BkColor());
  if (R && (Options & ETO_CLIPPED)) {
    std::optional<TRegion> Saved = FClip;
    IntersectClipRect(*R);
    DrawRun(X, Y, Text, !FillRectInstead && FBkMode == bkOpaque);
    SetClip(std::move(Saved));
  } else {
    DrawRun(X, Y, Text, !FillRectInstead && FBkMode == bkOpaque);
  }
}

int TCanvas::DrawText(ThtStringView Text, TRect& R, unsigned Flags) {
  ThtString S = (Flags & DT_NOPREFIX) ? ThtString(Text) : StripPrefixes(Text);
  std::vector<ThtString> Lines;
  if (Flags & DT_SINGLELINE) {
    Lines.push_back(S);
  } else {
    // Paragraphs end at CR, LF or CR LF; with word breaks each is filled greedily, a word wider
    // than the rectangle standing alone on its line.
    size_t P = 0;
    // Using <= lets text ending in a break yield a final empty line: "a\n" gives "a" and "".
    while (P <= S.size()) {
      size_t E = S.find_first_of(u"\r\n", P);
      if (E == ThtString::npos) E = S.size();
      ThtStringView Para(S.data() + P, E - P);
      if (!(Flags & DT_WORDBREAK)) {
        Lines.emplace_back(Para);
      } else {
        size_t I = 0;
        // The do-while gives an empty paragraph one empty line.
        do {
          size_t LineStart = I, LastFit = I;
          while (I < Para.size()) {
            size_t WordEnd = Para.find(SpcChar, I);
            if (WordEnd == ThtStringView::npos) WordEnd = Para.size();
            // The check on LastFit puts the first word on the line even when it is wider than R,
            // so the loop always advances.
            if (LastFit > LineStart && TextWidth(Para.substr(LineStart, WordEnd - LineStart)) > R.Width()) break;
            LastFit = WordEnd;
            I = WordEnd;
            while (I < Para.size() && Para[I] == SpcChar) ++I;
          }
          Lines.emplace_back(Para.substr(LineStart, LastFit - LineStart));
          I = std::max(I, LastFit);
          while (I < Para.size() && Para[I] == SpcChar) ++I;
        } while (I < Para.size());
      }
      if (E >= S.size()) break;
      // A CR followed by LF counts as a single break.
      P = E + ((S[E] == CrChar && E + 1 < S.size() && S[E + 1] == LfChar) ? 2 : 1);
    }
  }
  const TTextMetric M = GetTextMetrics();
  int Height = int(Lines.size()) * M.tmHeight;
  // DT_CALCRECT only measures: R takes the widest line's width and the total height, and nothing
  // is drawn.
  if (Flags & DT_CALCRECT) {
    int W = 0;
    for (auto& L : Lines) W = std::max(W, TextWidth(L));
    R.Right = R.Left + W;
    R.Bottom = R.Top + Height;
    return Height;
  }
  int Y = R.Top;
  if (Flags & DT_SINGLELINE) {
    // Vertical centring and bottom placement apply only to single-line text; multi-line text
    // starts at R.Top.
    if (Flags & DT_VCENTER)
      Y = R.Top + (R.Height() - M.tmHeight) / 2;
    else if (Flags & DT_BOTTOM)
      Y = R.Bottom - M.tmHeight;
  }
  std::optional<TRegion> Saved = FClip;
  if (!(Flags & DT_NOCLIP)) IntersectClipRect(R);
  int SavedAlign = FTextAlign;
  // Each line is drawn from its top-left corner, so the caller's alignment is set aside and
  // restored afterwards.
  FTextAlign = TA_LEFT | TA_TOP;
  for (auto& L : Lines) {
    int X = R.Left;
    if (Flags & DT_CENTER)
      X = R.Left + (R.Width() - TextWidth(L)) / 2;
    else if (Flags & DT_RIGHT)
      X = R.Right - TextWidth(L);
    DrawRun(X, Y, L, FBkMode == bkOpaque);
    Y += M.tmHeight;
  }
  FTextAlign = SavedAlign;
  if (!(Flags & DT_NOCLIP)) SetClip(std::move(Saved));
  return Height;
}

void TCanvas::htTextRect(const TRect& R, int X, int Y, ThtStringView Text) {
  int Options = ETO_CLIPPED;
  if (FBrush.Style != bsClear) Options |= ETO_OPAQUE;
  // For right-to-left reading, X is moved right by the text's width plus one before drawing.
  if (FTextAlign & TA_RTLREADING) X += TextWidth(Text) + 1;
  ExtTextOut(X, Y, Options, &R, Text);
}

void TCanvas::SetBrush(const TBrush& B) {
  FBrush = B;
  // A clear brush makes text backgrounds transparent, and any other style makes them opaque.
  FBkMode = B.Style == bsClear ? bkTransparent : bkOpaque;
}

void TCanvas::FillRect(const TRect& R) {
  if (FBrush.Style != bsClear && FBrush.Color != clNone && !R.IsEmpty()) DoFillRect(R, BkColor());
}

void TCanvas::Rectangle(const TRect& R) {
  if (R.IsEmpty()) return;
  FillRect(R);
  if (FPen.Style == psClear || FPen.Color == clNone) return;
  TPen P = FPen;
  P.Color = ColorToRGB(P.Color);
  // The pen width is capped at half the smaller side plus one. For a 10 x 4 rectangle and width 5
  // that gives min(5, 3) = 3.
  int W = std::max(1, std::min(P.Width, std::min(R.Width(), R.Height()) / 2 + 1));
  if (P.Style == psSolid || P.Style == psInsideFrame) {
    // Solid frames are four strips inside R, so they cover the same pixels on every backend.
    DoFillRect(TRect{R.Left, R.Top, R.Right, R.Top + W}, P.Color);
    DoFillRect(TRect{R.Left, R.Bottom - W, R.Right, R.Bottom}, P.Color);
    DoFillRect(TRect{R.Left, R.Top + W, R.Left + W, R.Bottom - W}, P.Color);
    DoFillRect(TRect{R.Right - W, R.Top + W, R.Right, R.Bottom - W}, P.Color);
  } else {
    // Other pen styles trace a closed outline. The right and bottom edges are drawn at R.Right - 1
    // and R.Bottom - 1, so the line stays inside R.
    DoPolyline(
        {{R.Left, R.Top}, {R.Right - 1, R.Top}, {R.Right - 1, R.Bottom - 1}, {R.Left, R.Bottom - 1}, {R.Left, R.Top}},
        P);
  }
}

void TCanvas::LineTo(int X, int Y) {
  if (FPen.Style != psClear && FPen.Color != clNone) {
    TPen P = FPen;
    P.Color = ColorToRGB(P.Color);
    DoPolyline({FPenPos, TPoint{X, Y}}, P);
  }
  // The pen position moves even when a clear pen draws nothing.
  FPenPos = TPoint{X, Y};
}

void TCanvas::Ellipse(const TRect& R) {
  TBrush B{BkColor(), bsSolid};
  TPen P = FPen;
  P.Color = ColorToRGB(P.Color);
  bool HasFill = FBrush.Style != bsClear && FBrush.Color != clNone;
  bool HasPen = FPen.Style != psClear && FPen.Color != clNone;
  if (HasFill || HasPen) DoEllipse(R, HasFill ? &B : nullptr, HasPen ? &P : nullptr);
}

void TCanvas::Arc(const TRect& R, TPoint Start, TPoint End) {
  if (FPen.Style == psClear || FPen.Color == clNone) return;
  TPen P = FPen;
  P.Color = ColorToRGB(P.Color);
  DoArc(R, Start, End, P);
}

void TCanvas::Polygon(const std::vector<TPoint>& Points) {
  if (Points.size() < 2) return;
  TBrush B{BkColor(), bsSolid};
  TPen P = FPen;
  P.Color = ColorToRGB(P.Color);
  bool HasFill = FBrush.Style != bsClear && FBrush.Color != clNone;
  bool HasPen = FPen.Style != psClear && FPen.Color != clNone;
  if (HasFill || HasPen) DoPolygon(Points, HasFill ? &B : nullptr, HasPen ? &P : nullptr);
}

void TCanvas::Polyline(const std::vector<TPoint>& Points) {
  if (Points.size() < 2 || FPen.Style == psClear || FPen.Color == clNone) return;
  TPen P = FPen;
  P.Color = ColorToRGB(P.Color);
  DoPolyline(Points, P);
}

void TCanvas::StrokePath(const std::vector<TPoint>& Points, bool Closed, const TGeometricPen& Pen) {
  if (Points.size() < 2 || Pen.Width < 1 || Pen.Style == psClear || Pen.Color == clNone) return;
  TGeometricPen P = Pen;
  P.Color = ColorToRGB(P.Color);
  DoStrokePath(Points, Closed, P);
}

void TCanvas::DrawFocusRect(const TRect& R) {
  if (!R.IsEmpty()) DoFocusRect(R);
}

void TCanvas::FillRegion(const TRegion& R, TColor C) {
  if (C != clNone && !R.IsEmpty()) DoFillRegion(R, ColorToRGB(C));
}

void TCanvas::SetClip(std::optional<TRegion> R) {
  FClip = std::move(R);
  ApplyClip(FClip ? &*FClip : nullptr);
}

void TCanvas::SelectClipRegion(const TRegion* R) { SetClip(R ? std::optional<TRegion>(*R) : std::nullopt); }

void TCanvas::IntersectClipRect(const TRect& R) {
  TRegion Rg = TRegion::FromRect(LPtoDP(R));
  // Without a current clip, the rectangle itself becomes the clip.
  SetClip(FClip ? FClip->Combine(Rg, rgnAnd) : Rg);
}

void TCanvas::ExcludeClipRect(const TRect& R) {
  TRegion Rg = TRegion::FromRect(LPtoDP(R));
  // Without a current clip, the rectangle is cut from a region large enough to stand for no clip.
  SetClip((FClip ? *FClip : TRegion::FromRect(Everything)).Combine(Rg, rgnDiff));
}

// Here an empty region means no clip, not that everything is clipped away.
const TRegion& TCanvas::ClipRegion() const {
  static const TRegion Empty;
  return FClip ? *FClip : Empty;
}

TRect TCanvas::ClipBox() const {
  // The device bounds are cut to the clip's bounds, then mapped back to logical units.
  TRect D = DeviceBounds();
  if (FClip) D = IntersectRect(D, FClip->Bounds());
  return DPtoLP(D);
}

void TCanvas::SetWindowOrg(TPoint P) {
  FWindowOrg = P;
  ApplyMapping();
}

void TCanvas::SetMapping(TSize WindowExt, TSize ViewportExt) {
  // A zero extent would divide by zero; it means "unscaled".
  if (WindowExt.cx == 0 || WindowExt.cy == 0 || ViewportExt.cx == 0 || ViewportExt.cy == 0)
    WindowExt = ViewportExt = TSize{1, 1};
  FWindowExt = WindowExt;
  FViewportExt = ViewportExt;
  ApplyMapping();
}

TRect TCanvas::LPtoDP(const TRect& R) const {
  // The origin is subtracted, then the value is scaled by viewport/window. With window extent 2,
  // viewport extent 1 and origin 10, logical 30 becomes 20 * 1 / 2 = 10.
  auto X = [&](int V) { return MulDiv(V - FWindowOrg.X, FViewportExt.cx, FWindowExt.cx); };
  auto Y = [&](int V) { return MulDiv(V - FWindowOrg.Y, FViewportExt.cy, FWindowExt.cy); };
  return TRect{X(R.Left), Y(R.Top), X(R.Right), Y(R.Bottom)};
}

TRect TCanvas::DPtoLP(const TRect& R) const {
  // This is the inverse of LPtoDP: scale by window/viewport, then add the origin back.
  auto X = [&](int V) { return MulDiv(V, FWindowExt.cx, FViewportExt.cx) + FWindowOrg.X; };
  auto Y = [&](int V) { return MulDiv(V, FWindowExt.cy, FViewportExt.cy) + FWindowOrg.Y; };
  return TRect{X(R.Left), Y(R.Top), X(R.Right), Y(R.Bottom)};
}

void TCanvas::StretchDraw(const TRect& Dest, const TBitmap& Src, const TRect& SrcRect, TRasterOp Op) {
  if (!Dest.IsEmpty() && !SrcRect.IsEmpty() && !Src.Empty()) DoStretchDraw(Dest, Src, SrcRect, Op);
}

void TCanvas::Draw(int X, int Y, const TBitmap& Src) {
  StretchDraw(TRect{X, Y, X + Src.Width(), Y + Src.Height()}, Src, TRect{0, 0, Src.Width(), Src.Height()});
}

void TCanvas::DrawMasked(const TRect& Dest, const TBitmap& Src, const TRect& SrcRect, const TBitmap& Mask) {
  if (!Dest.IsEmpty() && !SrcRect.IsEmpty() && !Src.Empty() && !Mask.Empty()) DoDrawMasked(Dest, Src, SrcRect, Mask);
}

void TCanvas::PlayMetafile(const TMetafile& M, const TRect& Dest) {
  if (!Dest.IsEmpty()) DoPlayMetafile(M, Dest);
}

// The bounding square has side Rad and its lower-left corner at (X, Y).
void Circle(TCanvas& ACanvas, int X, int Y, int Rad) { ACanvas.Ellipse(TRect{X, Y - Rad, X + Rad, Y}); }

}  // namespace quillon
