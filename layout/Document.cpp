/*
 * Lays out and paints the whole document and keeps its per-document state. DoLogic starts a layout
 * cycle, which drops the print-order caches, restarts animations and tabbing. Draw fixes the page
 * bounds and hands painting to PaintLayer, which paints backgrounds, then deferred blocks by stack
 * level, then content. GetURL, SetHoveredLooks and LButtonDown keep link, picture and box hover
 * state and ask for repaints through OnInvalidate. The control object list pairs with a print
 * copy's through the ControlObjsAlive token, and selected text is walked into a counting or
 * collecting sink.
 */
#include "layout/Document.h"

#include <algorithm>
#include <typeinfo>

#include "layout/Block.h"
#include "layout/ControlObj.h"
#include "layout/FloatingObj.h"
#include "layout/ImageObj.h"
#include "layout/Section.h"
#include "platform/Platform.h"
#include "style/FontSizes.h"

namespace quillon {

// The document passes itself to TCell as its own document, with no parent, and the style list
// starts in the same quirks mode.
ThtDocument::ThtDocument(bool AUseQuirksMode)
    : TCell(this, nullptr), FUseQuirksMode(AUseQuirksMode), Styles(AUseQuirksMode) {}

// Records the block with the state it would have been painted in now: canvas origin, clip (left
// empty when the canvas has none), the indent manager's left edge and current ID, and the table
// nesting level. PaintLayer restores all of these before painting it.
void ThtDocument::DeferBlock(TBlock& B, TCanvas& Canvas, const TRect& ARect, TIndentManager& IMgr, int X, int XRef,
                             int YRef) {
  std::optional<TRegion> Clip;
  if (Canvas.HasClip()) Clip = Canvas.ClipRegion();
  DeferredBlocks.push_back(TDeferredBlock{&B, &IMgr, IMgr.LfEdge, IMgr.CurrentID, Canvas.WindowOrg(), std::move(Clip),
                                          ARect, X, XRef, YRef, TableNestLevel});
}

// Deferred blocks found while DrawFlow runs belong to this layer. The enclosing layer's list is
// swapped out first and swapped back at the end, so nested layers never mix their blocks.
void ThtDocument::PaintLayer(TCanvas& Canvas, TBlock* Root, const std::function<void()>& DrawFlow) {
  std::vector<TDeferredBlock> Outer;
  Outer.swap(DeferredBlocks);
  TBlock* const OuterRoot = PaintingLayer;
  const TPaintPhase OuterPhase = PaintPhase;
  PaintingLayer = Root;
  // Saves the live origin, clip, nesting level and indent state, installs the recorded ones,
  // paints the block as a layer of its own, then puts the live state back. Without the restore,
  // later blocks would paint at the deferred block's origin.
  auto PaintDeferred = [&](const TDeferredBlock& D) {
    const TPoint Org = Canvas.WindowOrg();
    std::optional<TRegion> Clip;
    if (Canvas.HasClip()) Clip = Canvas.ClipRegion();
    const int Nest = TableNestLevel, Lf = D.IMgr->LfEdge;
    const void* ID = D.IMgr->CurrentID;
    Canvas.SetWindowOrg(D.Org);
    Canvas.SelectClipRegion(D.Clip ? &*D.Clip : nullptr);
    TableNestLevel = D.TableNestLevel;
    D.IMgr->LfEdge = D.LfEdge;
    D.IMgr->CurrentID = D.CurrentID;
    PaintLayer(Canvas, D.Block, [&] { D.Block->Draw1(Canvas, D.ARect, *D.IMgr, D.X, D.XRef, D.YRef); });
    D.IMgr->LfEdge = Lf;
    D.IMgr->CurrentID = ID;
    TableNestLevel = Nest;
    Canvas.SelectClipRegion(Clip ? &*Clip : nullptr);
    Canvas.SetWindowOrg(Org);
  };
  // Pages are painted in one pass: where a page ends is found while its content is painted, and
  // backgrounds painted first would run past that end.
  const bool OnePass = Printing || NoOutput;
  // Printing, or painting with no output, takes the one-pass branch: the flow is painted once with
  // every phase, and all deferred blocks follow it.
  PaintPhase = OnePass ? ppAll : ppBackgrounds;
  DrawFlow();
  std::vector<TDeferredBlock> Mine;
  Mine.swap(DeferredBlocks);
  // The stable sort keeps document order among equal levels. Levels 0, -1, 2, -1 become -1, -1 (in
  // their original order), 0, 2.
  std::stable_sort(Mine.begin(), Mine.end(), [](const TDeferredBlock& A, const TDeferredBlock& B) {
    return A.Block->StackLevel() < B.Block->StackLevel();
  });
  size_t I = 0;
  if (!OnePass) {
    // Blocks below level zero paint after the backgrounds and before the content, so the content
    // covers them.
    for (; I < Mine.size() && Mine[I].Block->StackLevel() < 0; ++I) PaintDeferred(Mine[I]);
    PaintPhase = ppContent;
    DrawFlow();
    // Tables are painted whole with the content: what they hold joins the layer now.
    if (!DeferredBlocks.empty()) {
      Mine.erase(Mine.begin(), Mine.begin() + long(I));
      I = 0;
      for (auto& D : DeferredBlocks) Mine.push_back(std::move(D));
      DeferredBlocks.clear();
      std::stable_sort(Mine.begin(), Mine.end(), [](const TDeferredBlock& A, const TDeferredBlock& B) {
        return A.Block->StackLevel() < B.Block->StackLevel();
      });
    }
  }
  for (; I < Mine.size(); ++I) PaintDeferred(Mine[I]);
  PaintPhase = OuterPhase;
  PaintingLayer = OuterRoot;
  DeferredBlocks.swap(Outer);
}

// The line orders and list reaches are valid for one layout only. DoLogic raises CycleNumber, so
// the first request after a new layout empties both maps.
void ThtDocument::KeepPrintOrdersOfThisLayout() {
  if (FPrintOrdersCycle == CycleNumber) return;
  FLineOrders.clear();
  FListReaches.clear();
  FPrintOrdersCycle = CycleNumber;
}

namespace {

// What Work gives for Key, worked out the first time it is asked for.
template <class T>
const T& Remembered(std::unordered_map<const void*, T>& Map, const void* Key, const std::function<T()>& Work) {
  auto It = Map.find(Key);
  // Work runs only for a key not yet stored. References into an unordered_map stay valid while
  // other entries are added, until the next cycle clears it.
  if (It == Map.end()) It = Map.emplace(Key, Work()).first;
  return It->second;
}

}  // namespace

const ThtDocument::TLineOrder& ThtDocument::LineOrderOf(const void* Section, const std::function<TLineOrder()>& Work) {
  KeepPrintOrdersOfThisLayout();
  return Remembered(FLineOrders, Section, Work);
}

const ThtDocument::TListReach& ThtDocument::ListReachOf(const void* Block, const std::function<TListReach()>& Work) {
  KeepPrintOrdersOfThisLayout();
  return Remembered(FListReaches, Block, Work);
}

// The timer's callback calls CheckGIFList on this document, so it is stopped before anything else
// goes.
ThtDocument::~ThtDocument() {
  if (Timer) Timer->SetEnabled(false);
  ReleaseBackgroundImage();
  // The ID list names sections; it goes first, so that nothing is looked up while they go.
  IDNameList.Clear();
  PositionList.clear();
  // Link runs leave the link list as their sections go; an empty list makes that cheap. Their
  // tab controls first stop raising events, which the focus leaving them would.
  for (TFontObj* F : LinkList) F->DetachTabControl();
  LinkList.clear();
  ActiveLink = nullptr;
  ActiveImage = nullptr;
  HoveredLooks.clear();
  HoverHits.clear();
  MapList.clear();
  // What the caches keep goes with the blocks that made it, not after them.
  ReleaseStyleMemos();
  if (Forms) Forms->Detach();
  // Copies stop painting these controls; the lists empty first so that objects going need not
  // look for themselves in them.
  ControlObjsAlive.reset();
  ControlObjList.clear();
  PanelList.clear();
  FItems.clear();
}

// A print copy leaves the ID, position and inline lists and the styles as they are. Everything
// else is emptied in both cases.
void ThtDocument::Clear() {
  if (!IsCopy) {
    IDNameList.Clear();
    PositionList.clear();
    InlineList.Clear();
  }
  SelB = SelE = 0;
  if (!IsCopy) {
    Styles.Clear();
    Styles.FUseQuirksMode = FUseQuirksMode;
  }
  for (TFontObj* F : LinkList) F->DetachTabControl();
  LinkList.clear();
  ActiveLink = nullptr;
  ActiveImage = nullptr;
  HoveredLooks.clear();
  HoverHits.clear();
  if (Timer) Timer->SetEnabled(false);
  ReleaseBackgroundImage();
  BackgroundImageName.clear();
  AniList.clear();
  MissingImages.clear();
  MapList.clear();
  if (Forms) Forms->Detach();
  // A fresh token expires the weak pointers handed out before, so copies paired with the old
  // controls stop reading them.
  ControlObjsAlive = std::make_shared<int>(0);
  ObjectTagAnswers.clear();
  ControlObjList.clear();
  PanelList.clear();
  FItems.clear();
  // The controls went with their sections; the forms only referred to them.
  Forms.reset();
  SectionCount = 0;
}

// Linear search: the first map with the name wins, and null means there is none.
const TMapItem* ThtDocument::FindMap(ThtStringView Name) const {
  for (const auto& M : MapList)
    if (M->MapName == Name) return M.get();
  return nullptr;
}

void ThtDocument::SetQuirksMode(bool Value) {
  FUseQuirksMode = Value;
  Styles.FUseQuirksMode = Value;
}

void ThtDocument::SetFonts(const ThtString& Name, const ThtString& PreName, double ASize, TColor AColor,
                           TColor AHotSpot, TColor AVisitedColor, TColor AActiveColor, TColor ABackground,
                           bool LnksActive, bool LinkUnderLine, int ACodePage, int ACharSet, int MarginHeight,
                           int MarginWidth) {
  Styles.Initialize(Name, PreName, ASize, AColor, AHotSpot, AVisitedColor, AActiveColor, LinkUnderLine, ACodePage,
                    ACharSet, MarginHeight, MarginWidth);
  InitializeFontSizes(ASize);
  PreFontName = PreName;
  HotSpotColor = AHotSpot;
  LinkVisitedColor = AVisitedColor;
  LinkActiveColor = AActiveColor;
  LinksActive = LnksActive;
  SetBackground(ABackground);
}

void ThtDocument::SetBackground(TColor C) {
  BackGround = C;
  if (OnBackgroundChange) OnBackgroundChange(C);
}

// A root size of zero or less falls back to the default point size. Viewport sizes are set only
// after a layout with positive width or height.
TRelativeBases ThtDocument::RelativeBases() const {
  TRelativeBases B;
  B.RootPoints = RootPoints > 0 ? RootPoints : Styles.FDefPointSize;
  if (LastLayoutWidth > 0) B.ViewportWidth = LastLayoutWidth;
  if (LastLayoutHeight > 0) B.ViewportHeight = LastLayoutHeight;
  B.Print = IsCopy;
  return B;
}

// Raising CycleNumber invalidates the print-order caches. The guard clears InDoLogic on every
// exit, exceptions included.
int ThtDocument::DoLogic(TCanvas& Canvas, int Y, int Width, int AHeight, int BlHt, int& ScrollWidth, int& Curs) {
  ++CycleNumber;
  LastLayoutWidth = Width;
  LastLayoutHeight = AHeight;
  const TRelativeBasesScope Bases(RelativeBases());
  struct TPassGuard {
    bool& Flag;
    ~TPassGuard() { Flag = false; }
  } Guard{InDoLogic};
  InDoLogic = true;
  TableNestLevel = 0;
  InLogic2 = false;
  if (Timer) Timer->SetEnabled(false);
  if (Forms) {
    Forms->SetSizes(Canvas);
    Forms->TakeTabOrder();
  }
  Canvas.SetTextJustification(0, 0);
  // Inline records are mapped from source to document positions again, lazily, on their first read
  // after this layout.
  InlineList.NeedsConverting = true;
  int H = TCell::DoLogic(Canvas, Y, Width, AHeight, BlHt, ScrollWidth, Curs);
  // Animations start again from their first frame, but not in a print copy.
  for (TAnimatedImage* A : AniList) {
    A->Hide();
    A->StopAnimation();
    if (!IsCopy) A->StartAnimation();
  }
  if (!IsCopy) {
    if (!Timer) {
      // The first tick comes after 50 ms; CheckGIFList sets 40 ms from then on.
      Timer = CurrentPlatform().CreateTimer();
      Timer->SetInterval(50);
      Timer->FOnTimer = [this] { CheckGIFList(); };
    }
    Timer->SetEnabled(!AniList.empty());
  }
  if (Forms && !IsCopy) Forms->ActivateTabbing();
  // The section position list is built only once, by the first layout of a shown document.
  if (!IsCopy && PositionList.empty()) AddSectionsToList();
  return H;
}

// Every showing animation gets CheckTime. Only a change of the background animation invalidates
// the view here.
void ThtDocument::CheckGIFList() {
  bool BackgroundChanged = false;
  for (TAnimatedImage* A : AniList)
    if (A->Showing() && A->CheckTime() && A == BackgroundAnimation) BackgroundChanged = true;
  if (BackgroundChanged && OnInvalidate) OnInvalidate();
  if (Timer) Timer->SetInterval(40);
}

// The page bottom only moves up, never past Y. It then moves up to the top of any float that
// straddles it and starts below the page top. It repeats, since the new bottom may fall inside
// another float. Example: top 0, bottom min(1000, 900) = 900, floats (850, 950) and (800, 870):
// 900 moves to 850, then to 800.
void ThtDocument::EndPageAt(int Y) {
  int Bottom = std::min(PageBottom, Y);
  for (bool Moved = true; Moved;) {
    Moved = false;
    for (const auto& [Top, Bot] : PageFloats)
      if (Top < Bottom && Bot > Bottom && Top > PageTop) {
        Bottom = Top;
        Moved = true;
      }
  }
  PageBottom = Bottom;
  PageShortened = true;
}

// Page bounds are in document coordinates: ARect shifted by the scroll offset YOff.
int ThtDocument::Draw(TCanvas& Canvas, const TRect& ARect, int ClipWidth, int X, int Y, int XRef, int YRef) {
  PageBottom = YOff + ARect.Bottom;
  PageTop = YOff + ARect.Top;
  PageFloats.clear();
  PageShortened = false;
  FirstPageItem = true;
  TableNestLevel = 0;
  SkipDraw = false;
  if (Timer) Timer->SetEnabled(false);
  int Result = Y;
  PaintLayer(Canvas, nullptr, [&] { Result = TCell::Draw(Canvas, ARect, ClipWidth, X, Y, XRef, YRef); });
  // Controls the scroll took out of view are parked again, still reachable by Tab.
  if ((YOffChange || XOffChange) && Forms && !IsCopy) Forms->ActivateTabbing();
  // SetYOffset cleared ShowIt on every control object, and painting set it again for those drawn.
  // After a scroll, only the ones not drawn are hidden.
  if ((YOffChange || XOffChange) && !IsCopy) HideControlObjs(true);
  YOffChange = XOffChange = false;
  if (Timer && !AniList.empty()) Timer->SetEnabled(true);
  return Result;
}

// The active link, the active picture and the hover hits are cleared and then refilled by
// TCell::GetURL for the point. The differences from before are applied afterwards.
ThtguResultType ThtDocument::GetURL(TCanvas& Canvas, int X, int Y, TUrlTarget& UrlTarg, TFormControlObj*& FormControl,
                                    ThtString& ATitle) {
  TFontObj* Old = ActiveLink;
  TImageObj* OldImage = ActiveImage;
  ActiveLink = nullptr;
  ActiveImage = nullptr;
  HoverHits.clear();
  const ThtguResultType R = TCell::GetURL(Canvas, X, Y, UrlTarg, FormControl, ATitle);
  SetHoveredLooks(HoverHits);
  // A picture the mouse left loses its hover state; the one under it gets it, pressed while the
  // left button is down.
  if (OldImage && OldImage != ActiveImage) OldImage->SetHover(hvOff);
  if (ActiveImage) ActiveImage->SetHover(FLeftButtonDown ? hvOverDown : hvOverUp);
  if ((LinksActive || Styles.LinksActive()) && ActiveLink != Old) {
    if (Old) Old->SetAllHovers(LinkList, false);
    if (ActiveLink) ActiveLink->SetAllHovers(LinkList, true);
    if (OnInvalidate) OnInvalidate();
  }
  return R;
}

// Walks back from the end of the link list while the ID matches. Consecutive runs sharing one
// target get a single copy carrying Last. Example: three runs on target A, then one on B, make two
// copies.
void ThtDocument::SetLinkLast(int ID, int Last) {
  std::shared_ptr<const TUrlTarget> From, To;
  for (auto It = LinkList.rbegin(); It != LinkList.rend() && (*It)->UrlTarget().ID == ID; ++It) {
    // Runs of one section share their target: one copy each.
    if ((*It)->SharedUrlTarget() != From) {
      From = (*It)->SharedUrlTarget();
      auto Copy = std::make_shared<TUrlTarget>(*From);
      Copy->Last = Last;
      To = std::move(Copy);
    }
    (*It)->SetUrlTarget(To);
  }
}

// Sorting and deduplicating by pointer makes the comparison independent of order, and an unchanged
// set causes no repaint. Looks in both sets stay hovered but lose Pressed.
void ThtDocument::SetHoveredLooks(std::vector<THoverLook*> Looks) {
  std::sort(Looks.begin(), Looks.end());
  Looks.erase(std::unique(Looks.begin(), Looks.end()), Looks.end());
  if (Looks == HoveredLooks) return;
  for (THoverLook* L : HoveredLooks) L->Hovered = L->Pressed = false;
  for (THoverLook* L : Looks) L->Hovered = true;
  HoveredLooks = std::move(Looks);
  if (OnInvalidate) OnInvalidate();
}

void ThtDocument::CancelActives() {
  SetHoveredLooks({});
  if (ActiveLink) {
    ActiveLink->SetAllHovers(LinkList, false);
    ActiveLink = nullptr;
    if (OnInvalidate) OnInvalidate();
  }
  if (ActiveImage) {
    ActiveImage->SetHover(hvOff);
    ActiveImage = nullptr;
  }
}

// Changed is set only for a look whose Pressed flips and whose Active and Hover fields differ.
// Only then is a repaint asked for.
void ThtDocument::LButtonDown(bool Down) {
  FLeftButtonDown = Down;
  if (ActiveImage) ActiveImage->SetHover(Down ? hvOverDown : hvOverUp);
  // The boxes under the mouse are pressed while the button is down.
  bool Changed = false;
  for (THoverLook* L : HoveredLooks)
    if (L->Pressed != Down) {
      L->Pressed = Down;
      Changed = Changed || !(L->Active == L->Hover);
    }
  if (Changed && OnInvalidate) OnInvalidate();
}

// Stops at the first section whose y lies below Pos, so the list is read as ordered by y. Example:
// tops 0, 100, 250 and Pos 180 give index 1 and TopPos 100. If the first section is already below
// Pos, the result is null, Index is -1 and TopPos is left untouched.
TSectionBase* ThtDocument::FindSectionAtPosition(int Pos, int& TopPos, int& Index) const {
  TSectionBase* Found = nullptr;
  Index = -1;
  for (size_t I = 0; I < PositionList.size(); ++I) {
    int Y = PositionList[I]->GetYPosition();
    if (Y > Pos) break;
    Found = PositionList[I];
    TopPos = Y;
    Index = int(I);
  }
  return Found;
}

// A negative result from the section list maps to Len, the end of the document.
int ThtDocument::FindDocPos(int SourcePos, bool Prev) {
  int P = TSectionBaseList::FindDocPos(SourcePos, Prev);
  return P < 0 ? Len : P;
}

// A cursor at or past the end takes the last character's place plus 15 pixels. An empty document
// (Len 0) gives C = -1 and returns false.
bool ThtDocument::CursorToXY(TCanvas& Canvas, int Cursor, int& X, int& Y) {
  int C = std::min(Cursor, Len - 1);
  if (C < 0 || !TSectionBaseList::CursorToXY(Canvas, C, X, Y)) return false;
  if (Cursor >= Len) X += 15;  // the caret after the last character
  return true;
}

void ThtDocument::AddChPosObjectToIDNameList(const ThtString& S, int Pos) {
  IDNameList.AddObject(S, std::make_unique<TChPosObj>(this, Pos));
}

// A start adds a record whose end positions are large sentinels until the end is seen. Its margins
// are converted against a 200-pixel base. An end sets EndBDoc on the latest record with the same
// ID. If no record matches, nothing happens.
void ThtDocument::ProcessInlines(int SIndex, const TProperties& Prop, bool Start) {
  if (Start) {
    ThtInlineRec R;
    R.StartBDoc = SIndex;
    R.EndB = 999999;
    R.EndBDoc = 999999999;
    R.ID = Prop.ID;
    ThtVMarginArray VM;
    Prop.GetVMarginArray(VM);
    int AutoCount;
    ConvMargArray(VM, 200, 200, Prop.GetEmSize(), Prop.GetExSize(), 3, AutoCount, R.MargArray);
    InlineList.Add(std::move(R));
    return;
  }
  for (int I = InlineList.Count() - 1; I >= 0; --I)
    if (InlineList[I].ID == Prop.ID) {
      InlineList[I].EndBDoc = SIndex;
      return;
    }
}

void TInlineList::Convert() {
  for (auto& R : FItems) {
    R.StartB = FOwner.FindDocPos(R.StartBDoc, false);
    R.EndB = FOwner.FindDocPos(R.EndBDoc, false);
    // An empty span has its start moved back one, so it still covers a character.
    if (R.StartB == R.EndB) --R.StartB;
  }
  NeedsConverting = false;
}

int TInlineList::GetStartB(int I) {
  // An index out of range gives the 99999999 sentinel and does not trigger conversion.
  if (I < 0 || I >= Count()) return 99999999;
  if (NeedsConverting) Convert();
  return FItems[size_t(I)].StartB;
}

int TInlineList::GetEndB(int I) {
  if (I < 0 || I >= Count()) return 99999999;
  if (NeedsConverting) Convert();
  return FItems[size_t(I)].EndB;
}

void ThtDocument::SetYOffset(int Y) {
  YOff = Y;
  YOffChange = true;
  if (Forms) Forms->MarkNotShown();
  for (TControlObj* C : ControlObjList) C->ShowIt = false;
}

TFormData ThtDocument::GetFormcontrolData() { return Forms ? Forms->GetFormcontrolData() : TFormData(); }

void ThtDocument::SetFormcontrolData(const TFormData& Data) {
  if (Forms) Forms->SetFormcontrolData(Data);
}

void ThtDocument::SetStyleElements(TStyleElements Value) {
  if (Value == FStyleElements) return;
  FStyleElements = Value;
  UpdateStyleElements();
}

void ThtDocument::UpdateStyleElements() {
  if (Forms) Forms->SetStyleElements(FStyleElements);
}

void ThtDocument::HideControls() {
  if (Forms) Forms->HideControls();
  HideControlObjs(false);
}

void ThtDocument::HideControlObjs(bool OnlyNotShown) {
  // Panels, bars and meters scrolled out of view would otherwise stay where they were last painted.
  for (TControlObj* C : ControlObjList)
    if (!OnlyNotShown || !C->ShowIt) C->Hide();
}

// Pairs the objects at equal indexes of the two lists, skipping pairs of different dynamic type,
// and returns the number paired. Only a copy pairs. Shown's token is handed over, so Shown
// clearing or going ends every pairing.
int ThtDocument::ShareControlObjs(const ThtDocument& Shown) {
  if (!IsCopy) return 0;
  int Pairs = 0;
  const size_t N = std::min(ControlObjList.size(), Shown.ControlObjList.size());
  for (size_t I = 0; I < N; ++I) {
    TControlObj* Mine = ControlObjList[I];
    TControlObj* Theirs = Shown.ControlObjList[I];
    if (typeid(*Mine) != typeid(*Theirs)) continue;
    Mine->Share(*Theirs, Shown.ControlObjsAlive);
    ++Pairs;
  }
  return Pairs;
}

int ThtDocument::ShareFormControls(const ThtDocument& Shown) {
  return Forms && Shown.Forms ? Forms->ShareFormControls(*Shown.Forms) : 0;
}

// ---- Text sections: selected text

namespace {
// Characters with codes 2, 4 and 8 are left out of both the count and the text.
bool IsMarker(ThtChar C) { return C == 2 || C == 4 || C == 8; }
}  // namespace

void TSelTextCount::AddText(ThtStringView S) {
  for (ThtChar C : S)
    if (!IsMarker(C)) ++Leng;
}

// A line end counts two, the length of the carriage return and line feed that the buffer sink
// appends.
void TSelTextCount::AddTextCR(ThtStringView S) {
  AddText(S);
  Leng += 2;
}

void TSelTextBuf::AddText(ThtStringView S) {
  for (ThtChar C : S)
    if (!IsMarker(C)) {
      Text += C;
      ++Leng;
    }
}

void TSelTextBuf::AddTextCR(ThtStringView S) {
  AddText(S);
  Text += u"\r\n";
  Leng += 2;
}

// An empty selection terminates the sink untouched. Otherwise CB points at the sink while
// CopyToClipboard walks the selection, then gets its previous value back.
int ThtDocument::CopyToBuffer(TSelTextCount& Sink) {
  if (SelE <= SelB) return Sink.Terminate();
  TSelTextCount* Saved = CB;
  CB = &Sink;
  CopyToClipboard();
  CB = Saved;
  return Sink.Terminate();
}

ThtString ThtDocument::GetSelText() {
  TSelTextBuf B;
  CopyToBuffer(B);
  return B.Text;
}

// The same walk as GetSelText, counting instead of collecting, so both agree on the length.
int ThtDocument::GetSelLength() {
  TSelTextCount C;
  return CopyToBuffer(C);
}

}  // namespace quillon
