#include "layout/ListItems.h"

#include <algorithm>

#include "layout/Document.h"
#include "layout/ImageObj.h"
#include "platform/DisplayColors.h"

namespace quillon {

TBlockLI::TBlockLI(TCellBasic* Parent, const TAttributeList* Attributes, const TProperties* Prop, TElemSymb ListKind,
                   bool Plain, ThtChar ListType, int ListNumb, int Level)
    : TBlock(Parent, Attributes, Prop) {
  ThtBulletStyle Given = lbBlank;
  if (FProperties) Given = FProperties->GetListStyleType();
  switch (ListKind) {
    case OLSy:
      FListType = Ordered;
      FListStyleType = ListType == u'A'   ? lbUpperAlpha
                       : ListType == u'I' ? lbUpperRoman
                       : ListType == u'a' ? lbLowerAlpha
                       : ListType == u'i' ? lbLowerRoman
                                          : lbDecimal;
      break;
    case ULSy:
    case DirSy:
    case MenuSy:
      FListType = Unordered;
      if (ListType == u'c')
        FListStyleType = lbCircle;
      else if (ListType == u'd')
        FListStyleType = lbDisc;
      else if (ListType == u's')
        FListStyleType = lbSquare;
      else
        FListStyleType = Level % 3 == 1 ? lbDisc : Level % 3 == 2 ? lbCircle : lbSquare;
      break;
    case DLSy: FListType = Definition; break;
    default:
      FListType = liAlone;
      FListStyleType = lbDisc;
      break;
  }
  if (Given != lbBlank) FListStyleType = Given;
  if (FListType == Unordered && (Plain || FDisplay == pdInline)) FListStyleType = lbNone;
  // The item's own left margin: none inside a list, room for the marker for a lone item.
  // Inside a list an unset margin stays unset: it converts to none, and the item keeps sharing its
  // box values with the items like it.
  const TPropValue& ML = MargArrayO[MarginLeft];
  if (FListType == liAlone && VarIsInt(ML)) {
    const int32_t V = std::get<int32_t>(ML);
    if (V == IntNull || V == 0) MargArrayO.Set(MarginLeft, int32_t(16));
  }
  FListNumb = ListNumb;
  if (FProperties) FListFont = FProperties->SharedFont();
  if (FProperties) {
    FInside = FProperties->ListStyleInside();
    const ThtString Url = htTrim(FProperties->GetListStyleImage());
    if (!Url.empty() && htLowerCase(Url) != u"none") {
      Image = std::make_unique<TImageObj>(MyCell.get(), 0, nullptr, nullptr);
      Image->FSource = Url;
    }
  }
}

TBlockLI::~TBlockLI() = default;

int TBlockLI::DrawLogic1(TCanvas& Canvas, int X, int Y, int XRef, int YRef, int AWidth, int AHeight, int BlHt,
                         TIndentManager& IMgr, int& MaxWidth, int& Curs) {
  // The first text line inside the item reports its baseline here.
  FirstLineHt = 0;
  struct Restore {
    ThtDocument* D;
    int* Saved;
    ~Restore() {
      if (D) D->FirstLineHtPtr = Saved;
    }
  } Guard{FDocument, FDocument ? FDocument->FirstLineHtPtr : nullptr};
  if (FDocument) FDocument->FirstLineHtPtr = &FirstLineHt;
  // A marker picture that cannot be had gives way to the bullet or number.
  if (Image) {
    Image->DrawLogicInline(Canvas, nullptr, AWidth, AHeight);
    if (Image->Image() == &ErrorImage()) Image.reset();
  }
  // An inside marker waits for the first section with text in the item; an inner item's marker
  // does not take the place of this one's.
  FMarker = ThtDocument::TInsideMarker{};
  ThtDocument::TInsideMarker* const OuterMarker = FDocument ? FDocument->InsideMarker : nullptr;
  if (FDocument && FInside && HasMarker()) {
    FMarker.Width = InsideMarkerWidth(Canvas);
    FDocument->InsideMarker = &FMarker;
  }
  int R = TBlock::DrawLogic1(Canvas, X, Y, XRef, YRef, AWidth, AHeight, BlHt, IMgr, MaxWidth, Curs);
  if (FDocument) {
    FDocument->FirstLineHtPtr = nullptr;
    FDocument->InsideMarker = OuterMarker;
  }
  Guard.D = nullptr;
  return R;
}

bool TBlockLI::HasMarker() const {
  if (Image) return true;
  return FListType != None && FListType != Definition && FListStyleType != lbBlank && FListStyleType != lbNone;
}

// A bullet is as wide as a circle is drawn, 7 pixels; a number is its text. A space of the item's
// font follows either.
int TBlockLI::InsideMarkerWidth(TCanvas& Canvas) const {
  const TFontDesc Saved = Canvas.Font();
  if (FListFont) Canvas.SetFont(FListFont->Desc());
  const int Space = Canvas.TextWidth(u" ");
  int W = 7;
  if (Image)
    W = Image->GetClientWidth();
  else if (const ThtString Text = MarkerText(); !Text.empty())
    W = Canvas.TextWidth(Text);
  Canvas.SetFont(Saved);
  return W + Space;
}

namespace {

const char16_t* const LowerRoman[26] = {u"i",   u"ii", u"iii", u"iv",   u"v",     u"vi",   u"vii", u"viii", u"ix",
                                        u"x",   u"xi", u"xii", u"xiii", u"xiv",   u"xv",   u"xvi", u"xvii", u"xviii",
                                        u"xix", u"xx", u"xxi", u"xxii", u"xxiii", u"xxiv", u"xxv", u"xxvi"};

}  // namespace

ThtString TBlockLI::MarkerText() const {
  ThtString S;
  // Letters and roman numerals stop at the 26th; a number below 1 shows as the first.
  const int N = std::clamp(FListNumb, 1, 26);
  switch (FListStyleType) {
    case lbDecimal: S = FromLatin1(std::to_string(FListNumb)); break;
    case lbLowerAlpha: S = ThtString(1, ThtChar(u'a' + N - 1)); break;
    case lbUpperAlpha: S = ThtString(1, ThtChar(u'A' + N - 1)); break;
    case lbLowerRoman: S = LowerRoman[N - 1]; break;
    case lbUpperRoman: S = htUpperCase(LowerRoman[N - 1]); break;
    default: return S;
  }
  return S + u".";
}

void TBlockLI::DrawDecorations(TCanvas& Canvas, const TRect& ARect, int X) {
  if (!FDocument || FirstLineHt <= 0) return;
  const int Y = FirstLineHt - FDocument->YOff;
  if (Y < ARect.Top - 50 || Y > ARect.Bottom + 50) return;
  const int MX = X + FIndent;
  // Outside, the marker stands in a gutter left of the content, 16 pixels for a bullet, its right
  // edge 10 pixels from the text for a number. Inside, it starts where its line made room for it
  // (at the content's left when no text did).
  const bool Inside = FInside && FMarker.Width > 0;
  const int InsideLeft = MX + (FMarker.Placed ? FMarker.X - FContentLeft : 0);
  if (Image && FDocument->ShowImages && Image->Image() && Image->Image() != &DefImage()) {
    // The picture's bottom is on the first line's baseline; a wider one reaches further left,
    // never over the text.
    const int W = Image->GetClientWidth();
    Image->DrawInline(Canvas, Inside ? InsideLeft : MX - std::max(16, W), Y - Image->GetClientHeight(), Y, nullptr);
    return;
  }
  if (FListType == None || FListType == Definition || FListStyleType == lbBlank || FListStyleType == lbNone) return;
  const TColor C = FListFont ? ThemedColor(FListFont->Color, (FDocument->FStyleElements & seFont) != 0) : clBlack;
  switch (FListStyleType) {
    case lbCircle:
    case lbDisc:
    case lbSquare: DrawBullet(Canvas, C, Inside ? InsideLeft : MX - 16, Y); break;
    default: {
      const ThtString Text = MarkerText();
      if (FListFont) {
        TFontDesc F = FListFont->Desc();
        F.Color = C;
        Canvas.SetFont(F);
      }
      const TBkMode SavedMode = Canvas.BkMode();
      const int SavedAlign = Canvas.TextAlign();
      Canvas.SetBkMode(bkTransparent);
      Canvas.SetTextAlign(TA_BASELINE);
      Canvas.TextOut(Inside ? InsideLeft : MX - Canvas.TextWidth(Text) - 10, Y, Text);
      Canvas.SetBkMode(SavedMode);
      Canvas.SetTextAlign(SavedAlign);
      break;
    }
  }
}

// A circle fills the 7 pixels from Left, a disc and a square the 5 inside them; their bottom is a
// pixel above the baseline Y.
void TBlockLI::DrawBullet(TCanvas& Canvas, TColor C, int Left, int Y) const {
  const TPen SavedPen = Canvas.Pen();
  const TBrush SavedBrush = Canvas.Brush();
  TPen P = SavedPen;
  P.Color = C;
  P.Style = psSolid;
  Canvas.SetPen(P);
  if (FListStyleType == lbCircle) {
    Canvas.SetBrush(TBrush{C, bsClear});
    Canvas.Ellipse(TRect{Left, Y - 7, Left + 7, Y});
  } else {
    Canvas.SetBrush(TBrush{C, bsSolid});
    if (FListStyleType == lbDisc)
      Canvas.Ellipse(TRect{Left + 1, Y - 6, Left + 6, Y - 1});
    else
      Canvas.FillRect(TRect{Left + 1, Y - 6, Left + 6, Y - 1});
  }
  Canvas.SetPen(SavedPen);
  Canvas.SetBrush(SavedBrush);
}

}  // namespace quillon
