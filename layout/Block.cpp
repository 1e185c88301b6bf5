/*
 * Lays out a block box and the list of sections inside it. TBlockCell::DoLogicX lays out each
 * child with DrawLogic1, stacking their heights and gathering draw and paint extents. TBlock's
 * constructor reads the box properties and folds its top margin into a preceding sibling's. At
 * layout, DrawLogic1 goes to DrawLogicAsBlock, which resolves widths (ResolveBoxValues, then
 * FindWidth), places the box (PlaceBox), lays out the content with an indent manager, sets the
 * bottoms and reserves a float's room. The queries move coordinates into the content and hand on
 * to MyCell or DrawList, topmost first.
 */
#include "layout/Block.h"

#include <algorithm>

#include "input/HtmlMath.h"
#include "layout/Borders.h"
#include "layout/Document.h"
#include "layout/Section.h"
#include "layout/Table.h"
#include "layout/TableBlocks.h"

namespace quillon {

// Margin collapsing: two positive margins give the larger, two negative ones the more negative,
// and mixed signs their sum. So 20 and 10 give 20, -5 and -8 give -8, and 20 and -5 give 15.
int CollapseMargins(int A, int B) {
  if (A >= 0 && B >= 0) return std::max(A, B);
  if (A < 0 && B < 0) return std::min(A, B);
  return A + B;
}

namespace {

bool IsFloating(const TSectionBase& S) { return S.FFloating == aLeft || S.FFloating == aRight; }
int AutoAsZero(int V) { return V == Auto ? 0 : V; }

}  // namespace

// ---- The content list

int TBlockCell::DoLogicX(TCanvas& Canvas, int X, int Y, int XRef, int YRef, int Width, int AHeight, int BlHt,
                         int& ScrollWidth, int& Curs) {
  // Every extent is reset before the children are laid out again. The paint bounds start at half
  // the int range from the far side, so the first child's values replace them.
  StartCurs = Curs;
  CellHeight = 0;
  TextWidth = 0;
  ScrollWidth = 0;
  tcDrawTop = 990000;
  tcContentBot = 0;
  tcDrawBot = 0;
  tcPaintTop = INT32_MAX / 2;
  tcPaintBot = INT32_MIN / 2;
  for (size_t I = 0; I < FItems.size();) {
    TSectionBase& S = *FItems[I];
    int MaxWidth = 0;
    // A child whose layout throws EProcessError is removed from FItems. The loop goes on at the
    // same index, which now holds the next child.
    try {
      // Each child is placed below the ones before it: its Y is the cell's top plus the height
      // stacked so far, kept finite by SatAdd.
      CellHeight = SatAdd(CellHeight, S.DrawLogic1(Canvas, X, SatAdd(Y, CellHeight), XRef, YRef, Width, AHeight, BlHt,
                                                   *IMgr, MaxWidth, Curs));
    } catch (const EProcessError&) {
      FItems.erase(FItems.begin() + long(I));
      continue;
    }
    ScrollWidth = std::max(ScrollWidth, MaxWidth);
    tcDrawTop = std::min(tcDrawTop, S.DrawTop);
    auto* B = S.AsBlock();
    // Absolutely placed blocks do not push the content bottom down, but they still extend the draw
    // and paint bounds.
    if (!(B && B->FPositioning == posAbsolute)) tcContentBot = std::max(tcContentBot, S.ContentBot);
    tcDrawBot = std::max(tcDrawBot, S.DrawBot);
    // A block reports its own paint extent, which already covers its descendants. Other sections
    // use their draw and content extents.
    tcPaintTop = std::min(tcPaintTop, B ? B->PaintTop : std::min(S.DrawTop, S.YDraw));
    tcPaintBot = std::max(tcPaintBot, B ? B->PaintBot : std::max(S.DrawBot, S.ContentBot));
    ++I;
  }
  // A block that hides its overflow reports its width as the scroll width, whatever its content
  // needs.
  if (FOwnerBlock && FOwnerBlock->HideOverflow) ScrollWidth = Width;
  Len = Curs - StartCurs;
  return CellHeight;
}

// Measures how far right of X the content reaches. Text counts by the lines that hold characters.
// An in-flow block counts its own content's reach, or its width for a table, plus its right
// padding and border, recursing into nested blocks. Other sections add nothing.
int TBlockCell::ContentReach(int X) const {
  int Reach = 0;
  for (const auto& P : FItems) {
    const TSectionBase& S = *P;
    if (auto* T = dynamic_cast<const TSection*>(&S)) {
      // Text to its widest line.
      for (const auto& L : T->Lines)
        if (L.Ln > 0) Reach = std::max(Reach, L.DrawXX + T->TextWidth - X);
      continue;
    }
    auto* B = dynamic_cast<const TBlock*>(&S);
    if (!B || !B->IsInFlow()) continue;
    // A block to its content's reach and its right padding and border, a table to its width.
    const ThtMarginArray& M = B->MargArray;
    const int Inner = B->IsTableBlock() ? B->ContentWidth : B->MyCell->ContentReach(B->FContentLeft);
    Reach = std::max(Reach, B->FContentLeft - X + Inner + M[PaddingRight] + M[BorderRightWidth]);
  }
  return Reach;
}

// ---- Creation and margins

TBlock::TBlock(TCellBasic* Parent, const TAttributeList* Attributes, const TProperties* Prop, bool Collapse)
    : TSectionBase(Parent, Attributes, Prop) {
  MyCell = std::make_unique<TBlockCell>(FDocument, this);
  if (FProperties) {
    const TProperties& P = *FProperties;
    MargArrayO = P.SharedVMarginArray();
    HasBorderStyle = P.HasBorderStyle();
    // Only an integer colour value is taken; any other kind leaves FGColor unchanged.
    if (auto C = std::get_if<int32_t>(&P.Props[Color])) FGColor = TColor(uint32_t(*C));
    Visibility = P.GetVisibility();
    P.GetPageBreaks(BreakBefore, BreakAfter, KeepIntact);
    // A positioned box gets ten times its z-index, so 2 gives 20. Absolute boxes and floats left
    // at 0 get 1, so DrawSort puts them after the flow's zero entries.
    if (Positioned()) ZIndex = 10 * P.GetZIndex();
    if (ZIndex == 0 && (FPositioning == posAbsolute || IsFloating(*this))) ZIndex = 1;
    HideOverflow = P.IsOverflowHidden();
    const ThtString& Align = VarStr(P.Props[TextAlign]);
    // Any text-align other than right or center counts as Left.
    Justify = Align == u"right" ? Right : Align == u"center" ? Centered : Left;
  } else {
    // Without properties, every box value is IntNull and every border style is bssNone. This array
    // is built once and shared by all such blocks.
    static const TSharedVMarginArray Unset = [] {
      auto VM = std::make_shared<ThtVMarginArray>();
      for (int I = FirstBoxIndex; I <= LastBoxIndex; ++I) (*VM)[I] = IntNull;
      for (int I = BorderTopStyle; I <= BorderLeftStyle; ++I) (*VM)[I] = int32_t(bssNone);
      return TSharedVMarginArray(VM);
    }();
    MargArrayO = Unset;
  }
  if (FAttributes) {
    ThtString Title = FAttributes->TheTitle();
    // The title and the background picture's name and position go into TRare only when present, so
    // blocks without them carry no extra record.
    if (!Title.empty()) Rare().Title = std::move(Title);
  }
  if (FProperties) {
    ThtString Url;
    if (FProperties->GetBackgroundImage(Url)) {
      Url = htTrim(Url);
      if (!Url.empty()) {
        TRare& R = Rare();
        R.BGImageName = std::move(Url);
        FProperties->GetBackgroundPos(FEmSize, FExSize, R.PRec);
      }
    }
  }
  // Floats and positioned boxes get an indent manager of their own for their content. In-flow
  // blocks borrow their parent's at layout (see ContentIndentManager).
  if (!IsInFlow()) {
    MyIMgr = std::make_unique<TIndentManager>();
    MyCell->IMgr = MyIMgr.get();
  }
  if (Collapse) CollapseAdjoiningMargins();
}

TBlock::~TBlock() {
  // The cell's IMgr is cleared only when it points at the manager this block owns. RemoveMissing
  // stops the document delivering a picture to this block later, and EndUse releases the one it
  // holds.
  if (MyCell && MyCell->IMgr == MyIMgr.get()) MyCell->IMgr = nullptr;
  if (FDocument) FDocument->RemoveMissing(this);
  if (BGImage()) BGImage()->EndUse();
}

// ---- The background picture

TBlock::TRare& TBlock::Rare() {
  // TRare is created on first need. Until then the accessors (EmptyString, BGPosition) return
  // static defaults.
  if (!FRare) FRare = std::make_unique<TRare>();
  return *FRare;
}

const ThtString& TBlock::EmptyString() {
  static const ThtString Empty;
  return Empty;
}

const PtPositionRec& TBlock::BGPosition() const {
  static const PtPositionRec Default;
  return FRare ? FRare->PRec : Default;
}

void TBlock::SetBGImageFromAttribute(const ThtString& Name) {
  // A name already set, from the style sheet, wins over the attribute. An empty attribute does not
  // create TRare, and a new name resets the position to its default.
  if (!BGImageName().empty()) return;
  ThtString N = htTrim(Name);
  if (N.empty() && !FRare) return;
  TRare& R = Rare();
  R.BGImageName = std::move(N);
  R.PRec = PtPositionRec{};
}

void TBlock::FetchBackgroundImage() {
  if (!FRare || FRare->BGImage || FRare->BGImageName.empty() || !FDocument || !FDocument->ShowImages) return;
  TRare& R = *FRare;
  // A pending load is reported later through InsertImage, so it is not asked for twice.
  if (FDocument->IsMissing(R.BGImageName)) return;  // already asked for, and waiting
  ThtImageTransparency Tr = itrNone;
  bool FromCache, Delay;
  R.BGImage = FDocument->GetTheImage(R.BGImageName, Tr, FromCache, Delay);
  // A delayed picture registers this block with the document, which calls InsertImage when the
  // picture arrives.
  if (!R.BGImage && Delay) FDocument->AddMissing(R.BGImageName, this);
  if (!R.BGImage && !Delay) R.BGImageName.clear();  // none to be had: not asked for again
}

bool TBlock::InsertImage(ThtImage* Image, bool Error) {
  TRare& R = Rare();
  // The picture held before is released first. On Error the delivered one is released too, and the
  // name is cleared so FetchBackgroundImage gives up. The result is always false.
  if (R.BGImage) R.BGImage->EndUse();
  R.BGImage = Error ? nullptr : Image;
  if (Error) {
    if (Image) Image->EndUse();
    R.BGImageName.clear();
  }
  if (FDocument && FDocument->OnInvalidate) FDocument->OnInvalidate();
  return false;
}

// ---- Collapsing margins

void TBlock::CollapseAdjoiningMargins() {
  // The vertical margins are converted ahead of layout. CD records which of top and bottom were
  // automatic, and BottomAuto keeps the bottom one.
  ThtConvData CD = ConvData(100, 100, FEmSize, FExSize, GetBorderWidth());
  ConvVertMargins(MargArrayO, CD, MargArray);
  BottomAuto = CD.IsAutoParagraph[MarginBottom];
  const bool TopAuto = CD.IsAutoParagraph[MarginTop];
  // The block's own padding and border lie inside its margin: a bordered box's margin meets its
  // sibling's as any other does. A table block, whose margins its table sets up afterwards, keeps
  // them when it has a border or padding.
  if (IsTableBlock() && (MargArray[PaddingTop] != 0 || MargArray[BorderTopWidth] != 0)) return;
  // Absolute boxes skip both the sibling rule and the body rule; they only lose an automatic top
  // margin.
  if (FPositioning != posAbsolute) {
    if (IsFloating(*this) || FDisplay == pdNone) return;
    TSectionBase* Sibling = nullptr;
    if (FOwnerCell) {
      // The last entry of the owner cell that is displayed and not absolutely placed is the
      // sibling whose bottom margin meets this block's top.
      for (int I = FOwnerCell->Count() - 1; I >= 0; --I) {
        TSectionBase& S = (*FOwnerCell)[I];
        if (S.FDisplay == pdNone) continue;
        if (auto* B = S.AsBlock(); B && B->FPositioning == posAbsolute) continue;
        Sibling = &S;
        break;
      }
    }
    if (Sibling) {
      auto* SB = Sibling->AsBlock();
      if (SB && SB->IsTableBlock() && IsFloating(*SB) && TopAuto) {
        MargArray[MarginTop] = 0;
      } else if (SB && IsFloating(*SB)) {
        // A float's margins meet no other: both keep theirs.
      } else if (SB) {
        // The sibling's bottom margin moves into this block's top: a bottom of 20 and a top of 10
        // leave the sibling 0 and this block 20. Relatively placed and fixed siblings keep their
        // margins.
        if (SB->FPositioning != posRelative && SB->FPositioning != posFixed) {
          int B = SB->MargArray[MarginBottom];
          SB->MargArray[MarginBottom] = 0;
          MargArray[MarginTop] = CollapseMargins(B, MargArray[MarginTop]);
        }
      } else if (TopAuto && FOwnerBlock && FOwnerBlock->GetSymbol() == LISy &&
                 (GetSymbol() == OLSy || GetSymbol() == ULSy)) {
        MargArray[MarginTop] = 0;  // a list right after the text of a list item
      }
      // Once a sibling is found, the body rule and the automatic-top rule below do not apply.
      return;
    }
    if (FOwnerBlock && FOwnerBlock->GetSymbol() == BodySy) {
      // The first block in the body keeps only the part of its top margin beyond the body's: 16
      // against 8 gives 8, and 5 against 8 gives 0.
      MargArray[MarginTop] = std::max(0, MargArray[MarginTop] - FOwnerBlock->MargArray[MarginTop]);
      return;
    }
  }
  // An automatic top margin becomes 0 when no rule above set it.
  if (TopAuto) MargArray[MarginTop] = 0;
}

void TBlock::CollapseNestedMargins() {
  // Blocks placed directly in the document have no parent block to collapse into. A given height
  // or min-height keeps the parent's margins apart from its children's.
  if (FOwnerCell == static_cast<TCellBasic*>(FDocument)) return;
  if (MargArray[piHeight] != 0 || MargArray[piMinHeight] != 0) return;
  // A box that lays its content out on its own (a float, a box placed absolutely, an inline-block,
  // one that clips its overflow) keeps its children's margins inside.
  if (IsFloating(*this) || FPositioning == posAbsolute || FPositioning == posFixed || HideOverflow ||
      FDisplay == pdInlineBlock)
    return;
  // Hidden children, absolute boxes and floats are passed over when looking for the first and last
  // child whose margins meet the parent's.
  auto Skipped = [](TSectionBase& S) {
    if (S.FDisplay == pdNone) return true;
    auto* B = S.AsBlock();
    return B && (B->FPositioning == posAbsolute || IsFloating(*B));
  };
  const int N = MyCell->Count();
  int First = 0;
  // The child's margin meets the parent's where no border or padding of the parent lies between;
  // the child's own padding is inside its margin and changes nothing.
  if (MargArray[BorderTopWidth] == 0 && MargArray[PaddingTop] == 0) {
    while (First < N && Skipped((*MyCell)[First])) ++First;
    if (First < N) {
      auto* B = (*MyCell)[First].AsBlock();
      if (B && B->FPositioning == posStatic) {
        int M = B->MargArray[MarginTop];
        B->MargArray[MarginTop] = 0;
        // The first static child's top margin folds into the parent's: a parent of 10 and a child
        // of 20 give the parent 20 and the child 0.
        MargArray[MarginTop] = CollapseMargins(MargArray[MarginTop], M);
      }
    }
  } else {
    First = 0;
  }
  if (MargArray[BorderBottomWidth] == 0 && MargArray[PaddingBottom] == 0) {
    // The search stops at First, so a single child can pass both its top and bottom margins to the
    // parent. When border or padding blocks the top, First is 0 and every child is a candidate.
    int Last = N - 1;
    while (Last >= First && Last >= 0 && Skipped((*MyCell)[Last])) --Last;
    if (Last >= 0 && Last >= First) {
      auto* B = (*MyCell)[Last].AsBlock();
      if (B && B->FPositioning == posStatic) {
        int M = B->MargArray[MarginBottom];
        B->MargArray[MarginBottom] = 0;
        MargArray[MarginBottom] = CollapseMargins(MargArray[MarginBottom], M);
      }
    }
  }
}

// ---- Widths

void TBlock::ConvMargArray(int BaseWidth, int BaseHeight, int& AutoCount) {
  quillon::ConvMargArray(MargArrayO, BaseWidth, BaseHeight, FEmSize, FExSize, GetBorderWidth(), AutoCount, MargArray);
}

void TBlock::MinMaxWidth(TCanvas& Canvas, int& Min, int& Max) {
  // Hidden and out-of-flow blocks add nothing to their container's widths.
  if (FDisplay == pdNone || FPositioning == posAbsolute || FPositioning == posFixed) {
    Min = Max = 0;
    return;
  }
  // During a layout pass (InDoLogic), the result is cached per CycleNumber. DrawLogicAsBlock sets
  // FMinMaxCycle to -1, so this block's next layout measures again.
  if (MinMaxStored()) {
    Min = FStoredMin;
    Max = FStoredMax;
    return;
  }
  int AutoCount;
  // A width base of 0 makes percentage values contribute nothing.
  ConvMargArray(0, 400, AutoCount);  // percentages count as 0
  int CMin, CMax;
  if (HideOverflow && MargArray[piWidth] > 20)
    CMin = CMax = MargArray[piWidth];
  else
    ContentMinMaxWidth(Canvas, CMin, CMax);
  const int LeftExtra = AutoAsZero(MargArray[MarginLeft]) + MargArray[BorderLeftWidth] + MargArray[PaddingLeft];
  const int RightExtra = AutoAsZero(MargArray[MarginRight]) + MargArray[BorderRightWidth] + MargArray[PaddingRight];
  const int W = AutoAsZero(MargArray[piWidth]);
  // Without a given width, the content's limits apply; a given width fixes both results. For
  // example, margins of 10, a border of 2 and padding of 5 per side, with content of 100-300, give
  // 134 and 334; a width of 200 gives 234 for both.
  if (W < 1) {
    Min = LeftExtra + std::max(W, CMin) + RightExtra;
    Max = LeftExtra + std::max(W, CMax) + RightExtra;
  } else {
    Min = Max = LeftExtra + W + RightExtra;
  }
  if (FDocument && FDocument->InDoLogic) {
    FMinMaxCycle = FDocument->CycleNumber;
    FStoredMin = Min;
    FStoredMax = Max;
  }
}

bool TBlock::MinMaxStored() const {
  return FDocument && FDocument->InDoLogic && FMinMaxCycle == FDocument->CycleNumber;
}

int TBlock::FindWidth(TCanvas& Canvas, int AWidth, int, int AutoCount) {
  int CMin, CMax;
  ContentMinMaxWidth(Canvas, CMin, CMax);
  ThtMarginArray& M = MargArray;
  const int BordPad = M[BorderLeftWidth] + M[BorderRightWidth] + M[PaddingLeft] + M[PaddingRight];
  const bool Floating = IsFloating(*this);
  auto BordWidth = [&] { return BordPad + AutoAsZero(M[MarginLeft]) + AutoAsZero(M[MarginRight]); };
  // CalcWidth fills in an automatic width. A positioned box set by both left and right spans its
  // room, at least CMin; otherwise it shrinks to fit, so a room of 400 with content of 100-250
  // gives 250. An in-flow block takes the room, at least CMin. A float takes its content's
  // maximum, at most the room.
  auto CalcWidth = [&] {
    if (FPositioning == posAbsolute || FPositioning == posFixed) {
      // Placed by both sides it spans between them; otherwise it is as wide as its content
      // needs, up to the room it has.
      const int L = M[piLeft] == Auto ? 0 : M[piLeft], R = M[piRight] == Auto ? 0 : M[piRight];
      const int Room = AWidth - BordWidth() - L - R;
      M[piWidth] =
          M[piLeft] != Auto && M[piRight] != Auto ? std::max(CMin, Room) : std::min(CMax, std::max(CMin, Room));
    } else if (!Floating)
      M[piWidth] = std::max(CMin, AWidth - BordWidth());
    else
      M[piWidth] = std::min(CMax, AWidth - BordWidth());
  };
  auto CalcMargRt = [&] { M[MarginRight] = std::max(0, AWidth - BordPad - M[MarginLeft] - M[piWidth]); };
  auto CalcMargLf = [&] { M[MarginLeft] = std::max(0, AWidth - BordPad - M[MarginRight] - M[piWidth]); };
  const bool AutoWidth = M[piWidth] == Auto;
  const bool LeftAuto = M[MarginLeft] == Auto, RightAuto = M[MarginRight] == Auto;
  // The cases follow the number of automatic values that ConvMargArray counted.
  switch (AutoCount) {
    case 0:
      // With nothing automatic, a static in-flow block with zero side margins is aligned by its
      // text-align. AWidth 500, width 300 and no border or padding leave 200: split 100 and 100
      // when centred, or all on the left when right-aligned.
      if ((Justify == Centered || Justify == Right) && FPositioning == posStatic && !Floating && M[MarginLeft] == 0 &&
          M[MarginRight] == 0) {
        ApplyBoxWidthSettings(M, CMin, CMax, FDocument && FDocument->FUseQuirksMode);
        int Rest = std::max(0, AWidth - M[piWidth] - BordPad);
        if (Justify == Centered)
          M[MarginLeft] = M[MarginRight] = Rest / 2;
        else
          M[MarginLeft] = Rest;
      }
      break;
    case 1:
      if (!AutoWidth) {
        // With a given width, the one automatic margin takes the rest of the line. An automatic
        // right margin is zeroed first, and a float keeps it at 0.
        if (M[MarginLeft] == Auto)
          CalcMargLf();
        else if (M[MarginRight] == Auto)
          M[MarginRight] = 0, Floating ? void() : CalcMargRt();
      } else {
        ApplyBoxWidthSettings(M, CMin, CMax, FDocument && FDocument->FUseQuirksMode);
        CalcWidth();
      }
      break;
    case 2:
      if (!AutoWidth) {
        // A given width with both margins automatic centres the block, with the odd pixel going
        // right: a Rest of 201 gives 100 and 101.
        int Rest = std::max(0, AWidth - M[piWidth] - BordPad);
        M[MarginLeft] = Rest / 2;
        M[MarginRight] = Rest - Rest / 2;
      } else {
        // With the width and one margin automatic, the margin becomes 0 and the width fills the
        // rest.
        if (M[MarginLeft] == Auto) M[MarginLeft] = 0;
        if (M[MarginRight] == Auto) M[MarginRight] = 0;
        ApplyBoxWidthSettings(M, CMin, CMax, FDocument && FDocument->FUseQuirksMode);
        CalcWidth();
      }
      break;
    default:
      // When every value is automatic, the margins become 0 and the width comes from CalcWidth.
      M[MarginLeft] = M[MarginRight] = 0;
      ApplyBoxWidthSettings(M, CMin, CMax, FDocument && FDocument->FUseQuirksMode);
      CalcWidth();
      break;
  }
  // Only in-flow, non-floating blocks with an automatic width get the max-width limit afterwards.
  if (AutoWidth && !Floating && FPositioning != posAbsolute && FPositioning != posFixed)
    LimitAutoWidth(AWidth, BordPad, LeftAuto, RightAuto);
  return M[piWidth];
}

// In standards mode max-width limits a width taken from the room as it limits a given one (the
// minimum is in CalcWidth already, through the content's minimum): the block is as wide as the
// limit, and automatic margins share what is left, both halves when both are automatic.
void TBlock::LimitAutoWidth(int AWidth, int BordPad, bool LeftAuto, bool RightAuto) {
  ThtMarginArray& M = MargArray;
  if ((FDocument && FDocument->FUseQuirksMode) || M[piMaxWidth] <= 0) return;
  // With border-box sizing, the limits include border and padding, so those are taken off: a
  // max-width of 400 with BordPad 20 gives a content width of 380.
  const int Less = M[BoxSizing] == BorderBox ? BordPad : 0;
  int W = std::min(M[piWidth], std::max(0, M[piMaxWidth] - Less));
  if (M[piMinWidth] > 0) W = std::max(W, M[piMinWidth] - Less);
  if (W >= M[piWidth]) return;
  M[piWidth] = W;
  const int Rest = AWidth - BordPad - W;
  // AWidth 800, BordPad 20 and W 400 leave a Rest of 380, split 190 and 190 when both margins are
  // automatic.
  if (LeftAuto && RightAuto) {
    M[MarginLeft] = std::max(0, Rest / 2);
    M[MarginRight] = std::max(0, Rest - M[MarginLeft]);
  } else if (LeftAuto) {
    M[MarginLeft] = std::max(0, Rest - M[MarginRight]);
  } else if (RightAuto) {
    M[MarginRight] = std::max(0, Rest - M[MarginLeft]);
  }
}

// ---- Layout

int TBlock::GetClientContentBot(int Bot) const {
  const int H = MargArray[piHeight];
  // A given height fixes the content bottom of an ordinary block. A table block, or any block
  // without a given height, reaches at least Bot, the lowest of its content.
  int Result = (H > 0 && !IsTableBlock()) ? ContentTop + H : std::max({Bot, ContentTop, ContentTop + H});
  // min-height and max-height limit the content height, given or taken from the content; the
  // minimum wins over the maximum. 0 is "none" for both.
  if (!IsTableBlock()) {
    if (MargArray[piMaxHeight] > 0) Result = std::min(Result, ContentTop + MargArray[piMaxHeight]);
    // This is applied after the maximum, so the minimum wins: content reaching 250 from a top of
    // 100, with max-height 100 and min-height 120, ends at 220.
    if (MargArray[piMinHeight] > 0) Result = std::max(Result, ContentTop + MargArray[piMinHeight]);
  }
  return Result;
}

int TBlock::DrawLogic1(TCanvas& Canvas, int X, int Y, int XRef, int YRef, int AWidth, int AHeight, int BlHt,
                       TIndentManager& IMgr, int& MaxWidth, int& Curs) {
  // A hidden block takes no height or width and consumes no cursor positions. Its draw rectangle
  // has zero height at DrawTop.
  if (CalcDisplayIntern() == pdNone) {
    StartCurs = Curs;
    Len = 0;
    SectionHeight = DrawHeight = ContentBot = DrawBot = MaxWidth = 0;
    DrawRect = TRect{X, DrawTop, X + ContentWidth, DrawTop};
    return 0;
  }
  return DrawLogicAsBlock(Canvas, X, Y, XRef, YRef, AWidth, AHeight, BlHt, IMgr, MaxWidth, Curs);
}

int TBlock::DrawLogicAsBlock(TCanvas& Canvas, int X, int Y, int XRef, int YRef, int AWidth, int AHeight, int BlHt,
                             TIndentManager& IMgr, int& MaxWidth, int& Curs) {
  ThtMarginArray& M = MargArray;
  // Cancels the min/max cache, so widths asked for during this layout are measured again.
  FMinMaxCycle = -1;
  YDraw = Y;
  const int X0 = X;
  // Clearance from floats above is worked out before placing. PlaceBox adds it to the top of a
  // non-floating in-flow block.
  ClearAddon = GetClearSpace(IMgr, Y);
  StartCurs = Curs;
  MaxWidth = AWidth;
  const TRect Box = PlacementBox(AWidth, AHeight);
  // A positioned box takes its width from the block it is placed against.
  if (FPositioning == posAbsolute || FPositioning == posFixed) AWidth = std::max(Box.Width(), 0);
  ResolveBoxValues(Canvas, AWidth, AHeight);
  const int LeftExtra = AutoAsZero(M[MarginLeft]) + M[PaddingLeft] + M[BorderLeftWidth];
  const int RightExtra = AutoAsZero(M[MarginRight]) + M[PaddingRight] + M[BorderRightWidth];
  const int TotalWidth = LeftExtra + RightExtra + ContentWidth;

  // PlaceBox sets DrawTop, FIndent and the offsets, and returns YY, the line the box starts at.
  // ContentTop below depends on that DrawTop.
  const int YY = PlaceBox(IMgr, Box, LeftExtra, TotalWidth, X, Y);
  X += FIndent;
  FContentLeft = X;
  ContentTop = DrawTop + M[PaddingTop] + M[BorderTopWidth];

  // The block marks itself as the manager's current owner while its content is laid out. Its
  // content edges become left and right indents from YY, which are freed again afterwards.
  TIndentManager* CM = ContentIndentManager(IMgr);
  const void* SavedID = CM->CurrentID;
  CM->CurrentID = this;
  const int LIndex = CM->SetLeftIndent(X, YY);
  const int RIndex = CM->SetRightIndent(X + ContentWidth, YY);

  const int ScrollWidth = LayOutContent(Canvas, X, XRef, YRef, AHeight, BlHt, *CM, Curs);
  // A positioned box reports its width measured from its own placement (LeftP) relative to the X
  // it was given. An in-flow block reports its indent plus its content and right extras.
  if (Positioned())
    MaxWidth = ScrollWidth + LeftExtra + RightExtra + LeftP - AutoAsZero(M[MarginRight]) - X0;
  else
    MaxWidth = FIndent + ScrollWidth + RightExtra;
  Len = Curs - StartCurs;
  SetContentBottom(YY);
  const int Height = ContentBot - Y;
  // The background picture is fetched at the first layout.
  FetchBackgroundImage();
  SectionHeight = Height;
  CM->FreeRightIndentRec(RIndex);
  CM->FreeLeftIndentRec(LIndex);
  // Runs after this block's content indents are freed. The previous CurrentID is restored only
  // after it.
  const int Result = TakeRoomInFlow(IMgr, Y, YY, TotalWidth);
  CM->CurrentID = SavedID;
  // The draw order is built at the first layout and kept afterwards.
  if (DrawList.empty()) DrawSort();
  const int Left = X - M[PaddingLeft] - M[BorderLeftWidth];
  // DrawRect starts at the outer edge of the left border.
  DrawRect = TRect{Left, DrawTop, Left + ContentWidth, DrawTop + SectionHeight};
  SetPaintExtent();
  return Result;
}

TRect TBlock::PlacementBox(int AWidth, int AHeight) const {
  // An absolute box is placed against its containing block's content box, whose height is that
  // block's given height or 0. Without a containing block it uses the viewport, as a fixed box
  // always does. Other boxes use the room they were given.
  if (FPositioning == posAbsolute) {
    if (TBlock* C = GetContainingBlock())
      return TRect{C->FContentLeft, C->ContentTop, C->FContentLeft + C->ContentWidth,
                   C->ContentTop + std::max(C->MargArray[piHeight], 0)};
    if (FDocument) return FDocument->GetViewPort();
  } else if (FPositioning == posFixed && FDocument) {
    return FDocument->GetViewPort();
  }
  return TRect{0, 0, AWidth, AHeight};
}

void TBlock::ResolveBoxValues(TCanvas& Canvas, int AWidth, int AHeight) {
  ThtMarginArray& M = MargArray;
  int AutoCount = 0;
  ConvMargArray(AWidth, AHeight, AutoCount);
  HasBorderStyle = false;
  // HasBorderStyle is reset and derived again from the converted border styles on every layout.
  for (int I = BorderTopStyle; I <= BorderLeftStyle; ++I)
    if (M[I] != int(bssNone)) HasBorderStyle = true;
  ApplyBoxSettings(M, FDocument && FDocument->FUseQuirksMode);
  // FindWidth needs the automatic count from the conversion, so the two must run in this order.
  ContentWidth = FindWidth(Canvas, AWidth, AHeight, AutoCount);
}

int TBlock::PlaceBox(TIndentManager& IMgr, const TRect& Box, int LeftExtra, int TotalWidth, int& X, int& Y) {
  const ThtMarginArray& M = MargArray;
  FIndent = LeftExtra;
  TopP = LeftP = 0;
  int YY;
  if (FPositioning == posStatic || FPositioning == posRelative) {
    if (FPositioning == posRelative) {
      // A relative box stays where the flow puts it. Its first two Positions entries become LeftP
      // and TopP, shifts that apply only to painting.
      if (Positions()[0] != Auto) LeftP += Positions()[0];
      if (Positions()[1] != Auto) TopP += Positions()[1];
    }
    if (FFloating == aLeft) {
      YY = Y;
      // AlignLeft and AlignRight may move YY down to where the float fits. FIndent is then the
      // float's content offset from X.
      FIndent = IMgr.AlignLeft(YY, TotalWidth) + LeftExtra - X;
    } else if (FFloating == aRight) {
      YY = Y;
      FIndent = IMgr.AlignRight(YY, TotalWidth) + LeftExtra - X;
    } else {
      YY = Y + ClearAddon;
    }
    // A negative margin pulls the block, content and all, up over what is above it.
    DrawTop = YY + (IsFloating(*this) ? std::max(M[MarginTop], 0) : M[MarginTop]);
  } else {
    // Left wins over right, and top over bottom; bottom is used only with a positive given height.
    // A box right edge of 800, right 20 and a total width of 300 give X = 480.
    if (M[piLeft] != Auto)
      X = Box.Left + M[piLeft];
    else if (M[piRight] != Auto)
      X = Box.Right - M[piRight] - TotalWidth;
    LeftP = X;
    if (M[piTop] != Auto)
      Y = Box.Top + M[piTop];
    else if (M[piBottom] != Auto && M[piHeight] != Auto && M[piHeight] > 0)
      Y = Box.Bottom - M[piBottom] - M[piHeight];
    TopP = Y;
    YY = Y;
    // A negative top margin is ignored for positioned boxes, as it is for floats.
    DrawTop = Y + std::max(M[MarginTop], 0);
  }
  return YY;
}

TIndentManager* TBlock::ContentIndentManager(TIndentManager& IMgr) {
  // An in-flow block shares its parent's indent manager, so floats inside and around it push each
  // other's text. Other boxes reset their own manager to the span 0..ContentWidth on every layout
  // and keep RefIMgr pointing at the outer one.
  if (IsInFlow()) {
    MyCell->IMgr = &IMgr;
    return &IMgr;
  }
  RefIMgr = &IMgr;
  if (!MyIMgr) MyIMgr = std::make_unique<TIndentManager>();
  MyCell->IMgr = MyIMgr.get();
  MyIMgr->Init(0, ContentWidth);
  return MyIMgr.get();
}

int TBlock::LayOutContent(TCanvas& Canvas, int X, int XRef, int YRef, int AHeight, int BlHt, TIndentManager& CM,
                          int& Curs) {
  const ThtMarginArray& M = MargArray;
  // The height the children see is the given height, else the container's height, else BlHt.
  const int ChildHeight = M[piHeight] > 0 ? M[piHeight] : (AHeight > 0 ? AHeight : BlHt);
  int ScrollWidth = 0;
  if (FPositioning == posRelative) {
    // Laid out where the flow puts it; the offset moves the painting only.
    MyCell->DoLogicX(Canvas, X, ContentTop, XRef, YRef, ContentWidth, M[piHeight], ChildHeight, ScrollWidth, Curs);
    ClientContentBot = GetClientContentBot(MyCell->tcContentBot);
  } else if (FPositioning == posAbsolute || FPositioning == posFixed) {
    // The reference coordinates are moved by the box's placement, left margin and border, so the
    // children are positioned relative to the box.
    MyCell->DoLogicX(Canvas, X, ContentTop, XRef + LeftP + AutoAsZero(M[MarginLeft]) + M[BorderLeftWidth],
                     YRef + TopP + M[MarginTop] + M[BorderTopWidth], ContentWidth, M[piHeight], ChildHeight,
                     ScrollWidth, Curs);
    // Floats inside a positioned box live in its own manager, and their bottom extends the box.
    ClientContentBot = std::max(GetClientContentBot(MyCell->tcContentBot), CM.ImageBottom());
  } else {
    MyCell->DoLogicX(Canvas, X, ContentTop, XRef, YRef, ContentWidth, M[piHeight], ChildHeight, ScrollWidth, Curs);
    ClientContentBot = GetClientContentBot(MyCell->tcContentBot);
  }
  return ScrollWidth;
}

void TBlock::SetContentBottom(int YY) {
  const ThtMarginArray& M = MargArray;
  // ContentBot includes the bottom margin, while DrawBot below stops at the border.
  ContentBot = ClientContentBot + M[PaddingBottom] + M[BorderBottomWidth] + M[MarginBottom];
  if (IsInFlow() && ContentBot == ContentTop) {
    // An empty block without margins, paddings and borders takes no room.
    DrawTop = ContentTop = ClientContentBot = ContentBot = YY;
  }
  DrawBot = std::max(MyCell->tcDrawBot, ClientContentBot) + M[PaddingBottom] + M[BorderBottomWidth];
}

int TBlock::TakeRoomInFlow(TIndentManager& IMgr, int Y, int YY, int TotalWidth) {
  if (IsInFlow()) {
    // DrawHeight also covers floats inside the block that reach below it.
    DrawHeight = std::max(IMgr.ImageBottom() - Y, SectionHeight);
    return SectionHeight;
  }
  DrawHeight = 0;
  // A float reserves its whole box, from YY to ContentBot and TotalWidth wide, on its side of the
  // outer manager.
  if (FFloating == aLeft)
    IMgr.AddLeft(YY, ContentBot, TotalWidth);
  else if (FFloating == aRight)
    IMgr.AddRight(YY, ContentBot, TotalWidth);
  return 0;  // a float or a positioned box takes no height in the flow
}

void TBlock::SetPaintExtent() {
  const ThtMarginArray& M = MargArray;
  if (FPositioning == posFixed) {
    // Painted where the window is, wherever that is in the document.
    PaintTop = INT32_MIN / 2;
    PaintBot = INT32_MAX / 2;
    return;
  }
  // An absolutely placed block paints at its offset; any other at its place in the flow.
  const int Y = FPositioning == posAbsolute ? TopP : YDraw;
  // The top is the lowest of the draw top, the flow position and the position after the top
  // margin, so a negative margin extends the area upward. The children's paint bounds are then
  // merged in.
  int64_t Top = std::min({DrawTop, Y, Y + M[MarginTop]});
  int64_t Bot = std::max({DrawBot, ContentBot, Y + SectionHeight});
  Top = std::min<int64_t>(Top, MyCell->tcPaintTop);
  Bot = std::max<int64_t>(Bot, MyCell->tcPaintBot);
  if (FPositioning == posRelative) {
    // The box and everything in it are painted moved by the offset.
    Top += TopP;
    Bot += TopP;
  }
  // The bounds are computed in 64 bits and clamped to half the int range, the same limits DoLogicX
  // starts from.
  PaintTop = int(std::clamp<int64_t>(Top, INT32_MIN / 2, INT32_MAX / 2));
  PaintBot = int(std::clamp<int64_t>(Bot, INT32_MIN / 2, INT32_MAX / 2));
}

void TBlock::DrawSort() {
  DrawList.clear();
  for (int I = 0; I < MyCell->Count(); ++I) {
    TSectionBase& S = (*MyCell)[I];
    // Each child gets its owner block set here.
    S.FOwnerBlock = this;
    DrawList.push_back(&S);
  }
  // Negative z-index first, then the flow in document order, then positive z-index: a stable sort
  // keeps document order within equal values.
  std::stable_sort(DrawList.begin(), DrawList.end(),
                   [](const TSectionBase* A, const TSectionBase* B) { return A->ZIndex < B->ZIndex; });
}

// ---- Queries

ThtguResultType TBlock::GetURL(TCanvas& Canvas, int X, int Y, TUrlTarget& UrlTarg, TFormControlObj*& FormControl,
                               ThtString& ATitle) {
  if (FDisplay == pdNone) return 0;
  ToContent(X, Y);
  // The coordinates are made relative to the content first, and the children answer before the
  // block's own title is considered.
  ThtguResultType R = MyCell->GetURL(Canvas, X, Y, UrlTarg, FormControl, ATitle);
  // MyRect is compared against Y less the document's scroll offset.
  const int YW = Y - (FDocument ? FDocument->YOff : 0);
  const bool InBox = X >= MyRect.Left && X < MyRect.Right && YW >= MyRect.Top && YW < MyRect.Bottom;
  // A box with a hovered look is under the mouse when it is where it was last painted, in this
  // layout and at this scroll position.
  if (THoverLook* H = HoverLook();
      H && FDocument && InBox && H->PaintedCycle == FDocument->CycleNumber && H->PaintedYOff == FDocument->YOff)
    FDocument->HoverHits.push_back(H);
  // The block's title is used only when no child supplied one and the point lies inside the block.
  if (!(R & guTitle) && !BlockTitle().empty() && InBox) {
    ATitle = BlockTitle();
    R |= guTitle;
  }
  return R;
}

int TBlock::FindCursor(TCanvas& Canvas, int X, int Y, int& XR, int& YR, int& CaretHt, bool& Intext) {
  if (FDisplay == pdNone) return -1;
  ToContent(X, Y);
  const TPoint Shift = PaintShift();
  // DrawList is walked from the end, topmost first, so the box painted on top answers. The caret
  // found is moved by the paint shift.
  for (auto It = DrawList.rbegin(); It != DrawList.rend(); ++It)
    if (int P = (*It)->FindCursor(Canvas, X, Y, XR, YR, CaretHt, Intext); P >= 0) {
      XR += Shift.X;
      YR += Shift.Y;
      return P;
    }
  return -1;
}

bool TBlock::PtInObject(int X, int Y, TSectionBase*& Obj, int& IX, int& IY) {
  if (FDisplay == pdNone) return false;
  ToContent(X, Y);
  for (auto It = DrawList.rbegin(); It != DrawList.rend(); ++It)
    if ((*It)->PtInObject(X, Y, Obj, IX, IY)) return true;
  // Falls back to the block itself when no child claims the point.
  return TSectionBase::PtInObject(X, Y, Obj, IX, IY);
}

int TBlock::FindString(int From, const ThtString& ToFind, bool MatchCase) {
  // A hidden block is never searched, and neither is any text inside it.
  return FDisplay == pdNone ? -1 : MyCell->FindString(From, ToFind, MatchCase);
}

int TBlock::FindStringR(int From, const ThtString& ToFind, bool MatchCase) {
  return FDisplay == pdNone ? -1 : MyCell->FindStringR(From, ToFind, MatchCase);
}

int TBlock::FindDocPos(int SourcePos, bool Prev) {
  return FDisplay == pdNone ? -1 : MyCell->TSectionBaseList::FindDocPos(SourcePos, Prev);
}

int TBlock::FindSourcePos(int DocPos) { return FDisplay == pdNone ? -1 : MyCell->FindSourcePos(DocPos); }

bool TBlock::GetChAtPos(int Pos, ThtChar& Ch, TSectionBase*& Obj) {
  if (FDisplay == pdNone) {
    Ch = 0;
    Obj = nullptr;
    return false;
  }
  return MyCell->GetChAtPos(Pos, Ch, Obj);
}

bool TBlock::CursorToXY(TCanvas& Canvas, int Cursor, int& X, int& Y) {
  if (FDisplay == pdNone || !MyCell->CursorToXY(Canvas, Cursor, X, Y)) return false;
  const TPoint Shift = PaintShift();
  X += Shift.X;
  Y += Shift.Y;
  return true;
}

void TBlock::CopyToClipboard() {
  // After a paragraph's text, an empty line is added when the selection goes on past its end, that
  // is when StartCurs + Len is below SelE.
  MyCell->CopyToClipboard();
  // Paragraphs copied are separated by an empty line.
  if (FDocument && FDocument->CB && GetSymbol() == PSy && StartCurs + Len < FDocument->SelE)
    FDocument->CB->AddTextCR(ThtStringView());
}

void TBlock::AddSectionsToList() { MyCell->AddSectionsToList(); }

ThtDisplayStyle TBlock::CalcDisplayExtern() const {
  ThtDisplayStyle D = THtmlNode::CalcDisplayExtern();
  // A block displayed inline reports its cell's external display instead of its own.
  if (D == pdInline) return MyCell->CalcDisplayExtern();
  return D;
}

}  // namespace quillon
