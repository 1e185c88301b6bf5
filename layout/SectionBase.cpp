/*
 * Implements the base of every document node and section, and the cells that hold sections. A node
 * takes its document, owner block and cell from its parent, and keeps its computed properties
 * shared: from the document's property stack, or as a frozen private copy when it has no document.
 * From those properties it derives display, positioning, float, clear and its trimmed id; the id
 * stays in the document's list for as long as the node lives. TSectionBase gives default answers
 * for a section without content: an empty box at the cleared y, no cursor, no text. TCellBasic
 * lays its items out one below another and passes each query to them in order. TCell wraps that
 * layout in its own indent manager's edges.
 */
#include "layout/SectionBase.h"

#include <algorithm>

#include "input/HtmlMath.h"
#include "layout/Block.h"
#include "layout/Document.h"
#include "platform/Platform.h"

namespace quillon {

// ---- Nodes

THtmlNode::THtmlNode(TCellBasic* Parent, const TAttributeList* Attributes, const TProperties* Prop) {
  // Without a parent the node has no document: its properties become a private frozen copy below,
  // and its id is not registered.
  if (Parent) {
    FDocument = Parent->FDocument;
    FOwnerBlock = Parent->FOwnerBlock;
    FOwnerCell = Parent;
  }
  // Most elements have no attributes; they keep no list.
  if (Attributes && Attributes->Count() > 0) FAttributes = TAttributeList::CreateCopy(*Attributes);
  if (Prop) {
    std::shared_ptr<const TProperties> P;
    if (FDocument) {
      P = FDocument->FPropStack.Share(*Prop);
    } else {
      std::shared_ptr<TProperties> Copy = TProperties::CreateCopy(*Prop);
      Copy->Freeze();
      P = std::move(Copy);
    }
    FDisplay = P->GetDisplay();
    FPositioning = P->GetPosition();
    ThtAlignmentStyle F;
    // Only left and right count as floats, and an absolute or fixed box never floats. So
    // float:left with position:absolute ends up aNone.
    FFloating = P->GetFloat(F) ? F : aNone;
    if (FFloating != aLeft && FFloating != aRight) FFloating = aNone;
    if (FPositioning == posAbsolute || FPositioning == posFixed) FFloating = aNone;
    FEmSize = P->GetEmSize();
    FExSize = P->GetExSize();
    // Offsets with base 100: a percentage keeps its number. Only positioned boxes use them.
    if (FPositioning != posStatic) {
      TSharedVMarginArray VM = P->SharedVMarginArray();
      ThtConvData CD = ConvData(100, 100, FEmSize, FExSize, 0);
      ThtMarginArray M;
      for (int I : {piLeft, piTop, piRight, piBottom}) ConvMargProp(I, VM, CD, M);
      Rare().Positions = {M[piLeft], M[piTop], M[piRight], M[piBottom]};
    }
    FProperties = std::move(P);
  }
  ThtClearStyle Clr;
  // The call is qualified because only this class's version could run in a base constructor
  // anyway; TLineBreak runs its own version again in its constructor.
  THtmlNode::TryGetClear(Clr);
  FClearing = Clr;
  if (FAttributes) {
    // An id made only of spaces trims to empty and counts as none, so it is neither stored nor
    // registered.
    if (const TAttribute* A = FAttributes->Find(IDSy))
      if (ThtString Id = htTrim(A->Name); !Id.empty()) Rare().Id = std::move(Id);
  }
  if (FRare && !FRare->Id.empty() && FDocument) FDocument->IDNameList.AddObject(FRare->Id, this);
}

// Removal is guarded by the same test as registration in the constructor: an id and a document.
THtmlNode::~THtmlNode() {
  if (FRare && !FRare->Id.empty() && FDocument) FDocument->IDNameList.RemoveObject(this);
}

const ThtString& THtmlNode::HtmlId() const {
  // A static empty string, so the caller gets a reference that outlives the call even when the
  // node has no rare record.
  static const ThtString None;
  return FRare ? FRare->Id : None;
}

const std::array<int, 4>& THtmlNode::Positions() const {
  static const std::array<int, 4> None{Auto, Auto, Auto, Auto};
  return FRare ? FRare->Positions : None;
}

// Created on first write only; readers go through HtmlId and Positions, which have defaults.
THtmlNode::TRare& THtmlNode::Rare() {
  if (!FRare) FRare = std::make_unique<TRare>();
  return *FRare;
}

TBlock* THtmlNode::GetContainingBlock() const {
  switch (FPositioning) {
    // An absolute box's containing block is its nearest owner block that is positioned relative,
    // absolute or fixed. When there is none the result is null, as it is for fixed boxes.
    case posAbsolute: {
      TBlock* B = FOwnerBlock;
      while (B && B->FPositioning != posRelative && B->FPositioning != posAbsolute && B->FPositioning != posFixed)
        B = B->FOwnerBlock;
      return B;
    }
    case posFixed: return nullptr;
    default: return FOwnerBlock;
  }
}

bool THtmlNode::TryGetClear(ThtClearStyle& Clr) const {
  if (FProperties && FProperties->GetClear(Clr)) return true;
  Clr = clrNone;
  return false;
}

// Outside, inline-block and inline-table behave as inline; inside (CalcDisplayIntern) they behave
// as block and table.
ThtDisplayStyle THtmlNode::CalcDisplayExtern() const {
  return (FDisplay == pdInlineBlock || FDisplay == pdInlineTable) ? pdInline : FDisplay;
}

ThtDisplayStyle THtmlNode::CalcDisplayIntern() const {
  if (FDisplay == pdInlineBlock) return pdBlock;
  if (FDisplay == pdInlineTable) return pdTable;
  return FDisplay;
}

int THtmlNode::GetClearSpace(const TIndentManager& IMgr, int Y) const {
  if (FClearing == clrNone) return 0;
  int CL, CR;
  IMgr.GetClearY(CL, CR);
  // Below gives the pixels needed to move from Y past edge C. For example, Y = 100 and CL = 150
  // gives 49; an edge at or above Y gives 0.
  auto Below = [Y](int C) { return Y < C ? C - Y - 1 : 0; };
  switch (FClearing) {
    case clrLeft: return Below(CL);
    case clrRight: return Below(CR);
    // The larger of the two distances. The result is never below 0, since Below(CR) is at least 0:
    // with CL = 150, CR = 120 and Y = 100 it is max(19, 49) = 49.
    case clrBoth: return std::max(Below(CR), CL - Y - 1);
    default: return 0;
  }
}

// ---- Sections

TSectionBase::TSectionBase(TCellBasic* Parent, const TAttributeList* Attributes, const TProperties* Prop)
    : THtmlNode(Parent, Attributes, Prop) {}

ThtString TSectionBase::TagClass() const {
  ThtString Id, Class, Tag;
  if (FProperties) {
    Id = FProperties->PropID;
    Class = FProperties->PropClass;
    Tag = FProperties->PropTag;
  } else if (FAttributes) {
    Id = FAttributes->TheID();
    Class = FAttributes->TheClass();
  }
  // Builds "Tag.Class#Id". Without properties the tag is empty, so only ".Class#Id" comes out of
  // the attributes.
  return Tag + u"." + Class + u"#" + Id;
}

// Takes no room: the cursor start is recorded with length 0, and every box collapses to y plus
// clearance. The clearance is returned as the height, and a display:none section takes none.
int TSectionBase::DrawLogic1(TCanvas&, int X, int Y, int, int, int, int, int, TIndentManager& IMgr, int& MaxWidth,
                             int& Curs) {
  int Clear = FDisplay == pdNone ? 0 : GetClearSpace(IMgr, Y);
  StartCurs = Curs;
  Len = 0;
  MaxWidth = SectionHeight = DrawHeight = 0;
  YDraw = ContentTop = ContentBot = DrawTop = DrawBot = Y + Clear;
  DrawRect = TRect{X, Y + Clear, X, Y + Clear};
  return Clear;
}

// Paints nothing and returns the bottom laid out by DrawLogic1.
int TSectionBase::Draw1(TCanvas&, const TRect&, TIndentManager&, int, int, int) { return YDraw + SectionHeight; }

// Every page is printed from the top of the document. An item wholly above the page (printed
// before it) or wholly below where the page can end neither shows on it nor moves its end, and is
// passed over: otherwise printing a long document takes time that grows with the square of its
// length. The slack covers glyphs reaching beyond their lines.
namespace {
constexpr int PrintSlack = 32;
}

bool TSectionBase::EndsAbovePage(int64_t Bot, const ThtDocument& D) {
  // INT64_MAX marks an unknown bottom, which is never treated as above the page. With the slack,
  // Bot = 1000 and PageTop = 1040 gives 1032 < 1040, so the item is passed over.
  return Bot != INT64_MAX && Bot + PrintSlack < D.PageTop;
}

bool TSectionBase::StartsBelowPage(int64_t Top, const ThtDocument& D, const TRect& ARect) {
  // INT64_MIN marks an unknown top. Otherwise an item counts as below when its top minus the slack
  // reaches the page end, YOff plus the rectangle's bottom.
  return Top != INT64_MIN && Top - PrintSlack >= int64_t(D.YOff) + ARect.Bottom;
}

bool TSectionBase::PrintedFarFrom(const TRect& ARect) const {
  int64_t Top, Bot;
  PrintExtent(Top, Bot);
  return EndsAbovePage(Bot, *FDocument) || StartsBelowPage(Top, *FDocument, ARect);
}

void TSectionBase::MinMaxWidth(TCanvas&, int& Min, int& Max) { Min = Max = 0; }

ThtguResultType TSectionBase::GetURL(TCanvas&, int, int, TUrlTarget&, TFormControlObj*&, ThtString&) { return 0; }

bool TSectionBase::PtInDrawRect(int X, int Y, int& IX, int& IY) const {
  if (FDisplay == pdNone) return false;
  // The rectangle is half-open. IX and IY are set only on a hit and are relative to its top-left
  // corner.
  if (X < DrawRect.Left || X >= DrawRect.Right || Y < DrawRect.Top || Y >= DrawRect.Bottom) return false;
  IX = X - DrawRect.Left;
  IY = Y - DrawRect.Top;
  return true;
}

bool TSectionBase::PtInObject(int X, int Y, TSectionBase*& Obj, int& IX, int& IY) {
  if (!PtInDrawRect(X, Y, IX, IY)) return false;
  Obj = this;
  return true;
}

int TSectionBase::FindCursor(TCanvas&, int, int, int&, int&, int&, bool&) { return -1; }
bool TSectionBase::CursorToXY(TCanvas&, int, int&, int&) { return false; }
int TSectionBase::FindString(int, const ThtString&, bool) { return -1; }
int TSectionBase::FindStringR(int, const ThtString&, bool) { return -1; }
int TSectionBase::FindDocPos(int, bool) { return -1; }
int TSectionBase::FindSourcePos(int) { return -1; }

bool TSectionBase::GetChAtPos(int, ThtChar& Ch, TSectionBase*& Obj) {
  Ch = 0;
  Obj = nullptr;
  return false;
}

void TSectionBase::AddSectionsToList() {
  if (FDocument) FDocument->PositionList.push_back(this);
}

// ---- Lists

TSectionBaseList::~TSectionBaseList() = default;

bool TSectionBaseList::CursorToXY(TCanvas& Canvas, int Cursor, int& X, int& Y) {
  for (auto& S : FItems)
    if (S->CursorToXY(Canvas, Cursor, X, Y)) return true;
  return false;
}

int TSectionBaseList::FindDocPos(int SourcePos, bool Prev) {
  // With Prev the search runs from the last item back, so the nearest match before the position
  // wins.
  if (Prev) {
    for (auto It = FItems.rbegin(); It != FItems.rend(); ++It)
      if (int P = (*It)->FindDocPos(SourcePos, true); P >= 0) return P;
  } else {
    for (auto& S : FItems)
      if (int P = S->FindDocPos(SourcePos, false); P >= 0) return P;
  }
  return -1;
}

void TCellBasic::Add(std::unique_ptr<TSectionBase> Item, int TagIndex) {
  if (!Item) return;
  if (!Item->ReadyToAdd(TagIndex)) return;  // an empty text section goes away here
  // The item gets the cell's document even if its constructor had none.
  Item->FDocument = FDocument;
  FItems.push_back(std::move(Item));
}

int TCellBasic::DoLogic(TCanvas& Canvas, int Y, int Width, int AHeight, int BlHt, int& ScrollWidth, int& Curs) {
  StartCurs = Curs;
  int H = 0;
  ScrollWidth = 0;
  for (size_t I = 0; I < FItems.size();) {
    int MaxWidth = 0;
    try {
      // Each item is laid out at Y plus the heights returned so far. The saturating add keeps huge
      // heights from overflowing, and Curs runs on through the items in order.
      H = SatAdd(H, FItems[I]->DrawLogic1(Canvas, 0, SatAdd(Y, H), 0, 0, Width, AHeight, BlHt, *IMgr, MaxWidth, Curs));
      ScrollWidth = std::max(ScrollWidth, MaxWidth);
      ++I;
    } catch (const EProcessError&) {
      // A section that cannot be laid out is dropped; the rest of the document still shows.
      FItems.erase(FItems.begin() + long(I));
    }
  }
  // Len is the number of cursor positions all the items took.
  Len = Curs - StartCurs;
  return H;
}

void TCellBasic::MinMaxWidth(TCanvas& Canvas, int& Min, int& Max) {
  Min = Max = 0;
  for (auto& S : FItems) {
    int Mn = 0, Mx = 0;
    S->MinMaxWidth(Canvas, Mn, Mx);
    // Items stack vertically, so the cell needs the widest minimum and the widest maximum of any
    // one item.
    Min = std::max(Min, Mn);
    Max = std::max(Max, Mx);
  }
}

ThtguResultType TCellBasic::GetURL(TCanvas& Canvas, int X, int Y, TUrlTarget& UrlTarg, TFormControlObj*& FormControl,
                                   ThtString& ATitle) {
  auto IsPositioned = [](const std::unique_ptr<TSectionBase>& S) {
    const TBlock* B = S->AsBlock();
    return B && B->Positioned();
  };
  // Positioned boxes are painted over the flow: they answer first, the topmost (the highest
  // z-index, the last of equals) first.
  if (std::any_of(FItems.begin(), FItems.end(), IsPositioned)) {
    std::vector<TBlock*> Boxes;
    for (auto& S : FItems)
      if (IsPositioned(S)) Boxes.push_back(S->AsBlock());
    // The stable sort keeps document order among equal levels, so walking it backwards asks the
    // last of equals first. Levels 2, 0 and -1 are asked as 2 and 0, then the flow, then -1.
    std::stable_sort(Boxes.begin(), Boxes.end(),
                     [](const TBlock* A, const TBlock* B) { return A->StackLevel() < B->StackLevel(); });
    for (auto It = Boxes.rbegin(); It != Boxes.rend(); ++It)
      if ((*It)->StackLevel() >= 0)
        if (ThtguResultType R = (*It)->GetURL(Canvas, X, Y, UrlTarg, FormControl, ATitle)) return R;
    for (auto& S : FItems)
      if (!IsPositioned(S))
        if (ThtguResultType R = S->GetURL(Canvas, X, Y, UrlTarg, FormControl, ATitle)) return R;
    for (auto It = Boxes.rbegin(); It != Boxes.rend(); ++It)
      if ((*It)->StackLevel() < 0)
        if (ThtguResultType R = (*It)->GetURL(Canvas, X, Y, UrlTarg, FormControl, ATitle)) return R;
    return 0;
  }
  for (auto& S : FItems)
    if (ThtguResultType R = S->GetURL(Canvas, X, Y, UrlTarg, FormControl, ATitle)) return R;
  return 0;
}

int TCellBasic::FindCursor(TCanvas& Canvas, int X, int Y, int& XR, int& YR, int& CaretHt, bool& Intext) {
  for (auto& S : FItems)
    if (int P = S->FindCursor(Canvas, X, Y, XR, YR, CaretHt, Intext); P >= 0) return P;
  return -1;
}

bool TCellBasic::PtInObject(int X, int Y, TSectionBase*& Obj, int& IX, int& IY) {
  for (auto& S : FItems)
    if (S->PtInObject(X, Y, Obj, IX, IY)) return true;
  return false;
}

int TCellBasic::FindString(int From, const ThtString& ToFind, bool MatchCase) {
  for (auto& S : FItems)
    if (int P = S->FindString(From, ToFind, MatchCase); P >= 0) return P;
  return -1;
}

int TCellBasic::FindStringR(int From, const ThtString& ToFind, bool MatchCase) {
  for (auto It = FItems.rbegin(); It != FItems.rend(); ++It)
    if (int P = (*It)->FindStringR(From, ToFind, MatchCase); P >= 0) return P;
  return -1;
}

int TCellBasic::FindSourcePos(int DocPos) {
  for (auto& S : FItems)
    if (int P = S->FindSourcePos(DocPos); P >= 0) return P;
  return -1;
}

bool TCellBasic::GetChAtPos(int Pos, ThtChar& Ch, TSectionBase*& Obj) {
  Ch = 0;
  Obj = nullptr;
  // The range includes StartCurs + Len, the position just after the last character.
  if (Pos < StartCurs || Pos > StartCurs + Len) return false;
  for (auto& S : FItems)
    if (S->GetChAtPos(Pos, Ch, Obj)) return true;
  return false;
}

void TCellBasic::CopyToClipboard() {
  if (!FDocument) return;
  for (auto& S : FItems) {
    // Items lie in cursor order: the walk stops at the first item that starts at or after the
    // selection end, and copies each earlier item that ends after the selection start.
    if (S->StartCurs >= FDocument->SelE) break;
    if (S->EndCurs() > FDocument->SelB) S->CopyToClipboard();
  }
}

void TCellBasic::AddSectionsToList() {
  for (auto& S : FItems) S->AddSectionsToList();
}

ThtDisplayStyle TCellBasic::CalcDisplayExtern() const {
  // A single item that is not inline makes the whole cell block.
  for (auto& S : FItems)
    if (S->CalcDisplayExtern() != pdInline) return pdBlock;
  return pdInline;
}

TCell::TCell(ThtDocument* Document, TBlock* OwnerBlock) : TCellBasic(Document, OwnerBlock) { IMgr = &FOwnIMgr; }

// The cell lays its items out between its own edges, 0 and Width, set at Y, and the previous owner
// ID is restored afterwards.
int TCell::DoLogic(TCanvas& Canvas, int Y, int Width, int AHeight, int BlHt, int& ScrollWidth, int& Curs) {
  IMgr->Init(0, Width);
  const void* SavedID = IMgr->CurrentID;
  IMgr->CurrentID = this;
  int LI = IMgr->SetLeftIndent(0, Y);
  int RI = IMgr->SetRightIndent(Width, Y);
  int H = TCellBasic::DoLogic(Canvas, Y, Width, AHeight, BlHt, ScrollWidth, Curs);
  IMgr->FreeLeftIndentRec(LI);
  IMgr->FreeRightIndentRec(RI);
  IMgr->CurrentID = SavedID;
  // Floats taller than the content stretch the cell.
  return std::max(H, IMgr->ImageBottom() - Y);
}

int TCell::Draw(TCanvas& Canvas, const TRect& ARect, int ClipWidth, int X, int Y, int XRef, int YRef) {
  IMgr->Reset(X);
  DrawYY = Y;
  return TCellBasic::Draw(Canvas, ARect, ClipWidth, X, Y, XRef, YRef);
}

// ---- Small sections and targets

int TChPosObj::GetYPosition() const {
  if (!FDocument) return 0;
  // The source position becomes a document position and then screen coordinates; either step
  // failing gives 0.
  int Pos = FDocument->FindDocPos(FChPos, false);
  int X, Y;
  if (Pos >= 0 && FDocument->CursorToXY(CurrentPlatform().ScreenCanvas(), Pos, X, Y)) return Y;
  return 0;
}

int TPage::Draw1(TCanvas& Canvas, const TRect& ARect, TIndentManager& IMgr, int X, int XRef, int YRef) {
  int R = TSectionBase::Draw1(Canvas, ARect, IMgr, X, XRef, YRef);
  // While printing, a break well below the top of the page ends the page there.
  if (FDocument && FDocument->Printing && int64_t(YDraw) - FDocument->YOff > ARect.Top + 5 &&
      YDraw < FDocument->PageBottom)
    FDocument->PageBottom = YDraw;
  return R;
}

TLineBreak::TLineBreak(TCellBasic* Parent, const TAttributeList* Attributes, const TProperties* Prop)
    : TSectionBase(Parent, Attributes, Prop) {
  ThtClearStyle Clr;
  // Rerun here because the base constructor could only reach THtmlNode's version, which reads
  // properties and not the clear attribute.
  TLineBreak::TryGetClear(Clr);
  FClearing = Clr;
}

bool TLineBreak::TryGetClear(ThtClearStyle& Clr) const {
  // The clear attribute, lowercased, comes first; an unrecognized value falls back to the
  // properties, and then to clrNone.
  if (const TAttribute* A = FindAttribute(ClearSy)) {
    if (TryStrToClearStyle(htLowerCase(A->Name), Clr)) return true;
  }
  return THtmlNode::TryGetClear(Clr);
}

}  // namespace quillon
