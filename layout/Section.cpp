// A section's building: its text, font runs and links, objects and forced breaks, and the white
// space and case its style asks for; and the font runs themselves.
#include "layout/Section.h"

#include <algorithm>

#include "input/CaseMapping.h"
#include "layout/Document.h"
#include "platform/Platform.h"

namespace quillon {

namespace {

// Inline text elements whose text is dropped when they are not displayed.
bool IsInlineTextElement(TElemSymb Sy) {
  return (Sy >= SpanSy && Sy <= NoBrEndSy) || (Sy >= FontSy && Sy <= DfnEndSy) || (Sy >= DelSy && Sy <= MarkSy) ||
         Sy == ASy;
}

ThtJustify JustifyOf(const TProperties& Prop) {
  const TPropValue& V = Prop.Props[TextAlign];
  if (!VarIsStr(V)) return Left;
  const ThtString& S = VarStr(V);
  if (S == u"right") return Right;
  if (S == u"center") return Centered;
  if (S == u"justify") return FullJustify;
  return Left;
}

// Removed[p]: how many of the dropped characters lie below position p (p = 0 … size).
std::vector<int> RemovedBelow(const std::vector<char>& Drop) {
  std::vector<int> R(Drop.size() + 1, 0);
  for (size_t I = 0; I < Drop.size(); ++I) R[I + 1] = R[I] + (Drop[I] ? 1 : 0);
  return R;
}

bool AnyDropped(const std::vector<char>& Drop) { return std::find(Drop.begin(), Drop.end(), 1) != Drop.end(); }

}  // namespace

// ---- Font runs

TFontObj::TFontObj(TSection* ASection, std::shared_ptr<const ThtFont> AFont, int Position)
    : FSection(ASection), TheFont(std::move(AFont)), Pos(Position) {}

TFontObj::TExtra& TFontObj::Extra() {
  if (!FExtra) FExtra = std::make_unique<TExtra>();
  return *FExtra;
}

const ThtString& TFontObj::Title() const {
  static const ThtString None;
  return FExtra ? FExtra->Title : None;
}

void TFontObj::SetTitle(const ThtString& T) {
  if (!T.empty() || FExtra) Extra().Title = T;
}

const TUrlTarget& TFontObj::UrlTarget() const {
  static const TUrlTarget None;
  return FExtra && FExtra->Url ? *FExtra->Url : None;
}

void TFontObj::SetUrlTarget(std::shared_ptr<const TUrlTarget> Url) {
  if (Url || FExtra) Extra().Url = std::move(Url);
}

void TFontObj::SetLinkFonts(std::shared_ptr<const TFontInfoArray> Fonts) {
  if (Fonts || FExtra) Extra().LinkFonts = std::move(Fonts);
}

void TFontObj::CreateTabControl() {
  ThtDocument* Doc = FSection ? FSection->FDocument : nullptr;
  // Print copies and documents without a window have no keyboard focus to give.
  if (!Doc || Doc->IsCopy || !Doc->PPanel || Doc->StopTab || !IsLink()) return;
  auto& TabControl = Extra().TabControl;
  TabControl = CurrentPlatform().CreateControl(ctButton, Doc->PPanel);
  TabControl->SetBounds(TRect{TControl::ParkedX, 0, TControl::ParkedX + 1, 1});
  TabControl->SetVisible(true);
  HookTabControl(*Doc);
}

void TFontObj::HookTabControl(ThtDocument& Doc) {
  TControl* TabControl = FExtra->TabControl.get();
  TabControl->FOnEnter = [this, &Doc] {
    Active = true;
    SetAllHovers(Doc.LinkList, true);
    if (Doc.FormEvents.LinkEnter) Doc.FormEvents.LinkEnter(YValue());
    if (Doc.FormEvents.Invalidate) Doc.FormEvents.Invalidate();
  };
  TabControl->FOnExit = [this, &Doc] {
    Active = false;
    SetAllHovers(Doc.LinkList, false);
    if (Doc.FormEvents.Invalidate) Doc.FormEvents.Invalidate();
  };
  // Enter follows the link; other keys are the viewer's (scrolling).
  TabControl->FOnKeyDown = [this, &Doc](int& Key, unsigned Shift) {
    if (Key == 13) {
      if (Doc.FormEvents.LinkAction) Doc.FormEvents.LinkAction(UrlTarget());
    } else if (Doc.FormEvents.KeyDown) {
      Doc.FormEvents.KeyDown(Key, Shift);
    }
    Key = 0;
  };
}

void TFontObj::AdoptTabControl(TFontObj& From) {
  ThtDocument* Doc = FSection ? FSection->FDocument : nullptr;
  if (!Doc || TabControl() || !From.TabControl() || UrlTarget().ID != From.UrlTarget().ID) return;
  Extra().TabControl = std::move(From.FExtra->TabControl);
  HookTabControl(*Doc);
}

void TFontObj::DetachTabControl() {
  TControl* TabControl = this->TabControl();
  if (!TabControl) return;
  TabControl->FOnEnter = TabControl->FOnExit = nullptr;
  TabControl->FOnKeyDown = nullptr;
  TabControl->SetVisible(false);
}

TFontObj::~TFontObj() {
  DetachTabControl();
  ThtDocument* Doc = FSection ? FSection->FDocument : nullptr;
  if (!Doc || !IsLink()) return;
  auto& L = Doc->LinkList;
  if (auto It = std::find(L.rbegin(), L.rend(), this); It != L.rend()) L.erase(std::next(It).base());
  if (Doc->ActiveLink == this) Doc->ActiveLink = nullptr;
}

void TFontObj::SelectStateFont() {
  const TFontInfoArray* Fonts = LinkFonts();
  if (!Fonts) return;
  FIIndex I = FVisited ? (FHover ? HVFont : VFont) : (FHover ? HLFont : LFont);
  ThtFontInfo Info = (*Fonts)[I];
  std::shared_ptr<const ThtFont> Font = AllMyFonts().GetFontLike(Info);
  if (Font == TheFont) return;
  TheFont = std::move(Font);
  // A visited or hovered link may be bolder or larger: what was measured in the old font is
  // measured again at the next layout.
  if (FSection) FSection->ForgetMeasuredWidths();
}

void TFontObj::SetVisited(bool Value) {
  if (Value == FVisited) return;
  FVisited = Value;
  SelectStateFont();
}

void TFontObj::SetHover(bool Value) {
  if (Value == FHover) return;
  FHover = Value;
  SelectStateFont();
}

void TFontObj::SetAllHovers(std::vector<TFontObj*>& List, bool Value) {
  auto It = std::find(List.begin(), List.end(), this);
  if (It == List.end()) {
    SetHover(Value);
    return;
  }
  // A link broken into several runs (a font change inside it) lights up as one.
  int ID = UrlTarget().ID;
  auto First = It;
  while (First != List.begin() && (*(First - 1))->UrlTarget().ID == ID) --First;
  for (auto K = First; K != List.end() && (*K)->UrlTarget().ID == ID; ++K) (*K)->SetHover(Value);
}

TFontList::~TFontList() {
  TFontObj** P = Items();
  for (uint32_t I = 0; I < FCount; ++I) delete P[I];
  if (FCapacity > 0) delete[] FMany;
}

void TFontList::Add(std::unique_ptr<TFontObj> F) {
  if (FCapacity == 0 && FCount == 0) {
    FOne = F.release();
    FCount = 1;
    return;
  }
  if (FCount >= FCapacity) {
    const uint32_t NewCapacity = std::max<uint32_t>(4, FCapacity * 2);
    TFontObj** A = new TFontObj*[NewCapacity];
    std::copy_n(Items(), FCount, A);
    if (FCapacity > 0) delete[] FMany;
    FMany = A;
    FCapacity = NewCapacity;
  }
  FMany[FCount++] = F.release();
}

void TFontList::ReplaceLast(std::unique_ptr<TFontObj> F) {
  TFontObj*& P = Items()[FCount - 1];
  delete P;
  P = F.release();
}

void TFontList::Erase(int I) {
  TFontObj** P = Items();
  delete P[I];
  std::copy(P + I + 1, P + FCount, P + I);
  --FCount;
}

int TFontList::IndexAt(int Posn) const {
  TFontObj* const* P = Items();
  auto It = std::upper_bound(P, P + FCount, Posn, [](int Pos, const TFontObj* F) { return Pos < F->Pos; });
  return std::max(int(It - P) - 1, 0);
}

TFontObj* TFontList::GetFontObjAt(int Posn, int& Count) const {
  if (FCount == 0) {
    Count = 0;
    return nullptr;
  }
  TFontObj* const* P = Items();
  int I = IndexAt(Posn);
  int End = I + 1 < int(FCount) ? P[I + 1]->Pos : int(P[0]->FSection->BuffS.size());
  Count = std::max(End - Posn, 0);
  return P[I];
}

const ThtFont* TFontList::GetFontAt(int Posn, int& OHang) const {
  int Count;
  TFontObj* F = GetFontObjAt(Posn, Count);
  OHang = F ? F->Overhang() : 0;
  return F ? F->TheFont.get() : nullptr;
}

void TFontList::Remap(const std::vector<int>& Removed) {
  int Last = int(Removed.size()) - 1;
  TFontObj** P = Items();
  for (uint32_t I = 0; I < FCount; ++I) P[I]->Pos -= Removed[size_t(std::clamp(P[I]->Pos, 0, Last))];
  DropEmptyRuns();
}

void TFontList::RemapOne(int At) {
  TFontObj** P = Items();
  for (uint32_t I = 0; I < FCount; ++I)
    if (P[I]->Pos > At) --P[I]->Pos;
  DropEmptyRuns();
}

void TFontList::DropEmptyRuns() {
  // A run whose characters all went away starts where the next one does; the next run of the
  // same link keeps its tab control.
  for (int I = 0; I + 1 < int(FCount);) {
    TFontObj** P = Items();
    if (P[I]->Pos >= P[I + 1]->Pos) {
      P[I + 1]->AdoptTabControl(*P[I]);
      Erase(I);
    } else
      ++I;
  }
  if (FCount > 0) Items()[0]->Pos = 0;
}

// ---- Building

TSection::TSection(TCellBasic* Parent, const TAttributeList* Attributes, const TProperties* Prop,
                   const TUrlTarget* AnURL, bool FirstItem)
    : TSectionBase(Parent, Attributes, Prop) {
  std::unique_ptr<TFontObj> FO;
  if (Prop) {
    FO = std::make_unique<TFontObj>(this, Prop->SharedFont(), 0);
    FO->SetTitle(Prop->PropTitle);
  } else {
    ThtFontInfo Info;
    Info.iName = FontSerif;
    FO = std::make_unique<TFontObj>(this, AllMyFonts().GetFontLike(Info), 0);
  }
  if (AnURL && AnURL->IsUrl()) {
    FO->SetUrlTarget(std::make_shared<const TUrlTarget>(*AnURL));
    if (Prop) FO->SetLinkFonts(Prop->SharedLinkFonts());
  }
  StartRun(std::move(FO));
  if (Prop) {
    LineHeight = Prop->GetLineHeight(Fonts[0].TheFont->EmSize);
    if (FirstItem) {
      int Percent;
      FirstLineIndent = FLFixed = Prop->GetTextIndent(Percent);
      FLPercent = std::min(Percent, 90);  // keeps the min-width scaling away from a division by zero
    }
    Justify = JustifyOf(*Prop);
    BreakWord = VarIsStr(Prop->Props[WordWrap]) && VarStr(Prop->Props[WordWrap]) == u"break-word";
    WhiteSpaceStyle = Prop->GetWhiteSpace();
  }
  if (FDocument && FDocument->FNoBreak) WhiteSpaceStyle = wsNoWrap;
}

TSection::~TSection() = default;

ThtTextWrap TSection::NewCharWrap() const {
  if (FDocument && FDocument->FNoBreak) return twNo;
  return (WhiteSpaceStyle == wsNoWrap || WhiteSpaceStyle == wsPre || WhiteSpaceStyle == wsPreLine) ? twNo : twYes;
}

void TSection::AppendText(ThtStringView S, const int32_t* Indices, ThtTextWrap W) {
  // Text comes a word or a run at a time; room for a few lines at once spares the small steps
  // of growing (Finish gives back what is left over).
  TBuilding& B = Building();
  std::vector<int>& Xs = B.XP;
  std::vector<ThtTextWrap>& Brk = B.Brk;
  if (Xs.capacity() == 0) {
    const size_t Room = std::max<size_t>(S.size(), 256);
    BuffS.reserve(Room);
    Xs.reserve(Room);
    Brk.reserve(Room + 1);
  }
  if (S.find_first_of(std::u16string_view(u"\t\b", 2)) == ThtStringView::npos) {
    BuffS.append(S);
    Xs.insert(Xs.end(), Indices, Indices + S.size());
    Brk.insert(Brk.end(), S.size(), W);
    return;
  }
  // Kept white space: a line end breaks the line; a TAB goes on to the next stop of eight
  // characters.
  for (size_t I = 0; I < S.size(); ++I) {
    const ThtChar C = S[I];
    if (C == u'\t') {
      const size_t LineStart = BuffS.rfind(BrkCh);
      const size_t Column = BuffS.size() - (LineStart == ThtString::npos ? 0 : LineStart + 1);
      const size_t N = 8 - Column % 8;
      BuffS.append(N, u' ');
      Xs.insert(Xs.end(), N, Indices[I]);
      Brk.insert(Brk.end(), N, W);
      continue;
    }
    BuffS += C;
    Xs.push_back(Indices[I]);
    Brk.push_back(C == BrkCh ? twYes : W);
    FHasBreaks = FHasBreaks || C == BrkCh;
  }
}

void TSection::StartRun(std::unique_ptr<TFontObj> F) {
  TFontObj* Run = F.get();
  // A run that got no text yet is replaced rather than left empty.
  if (Fonts.Count() > 0 && Fonts.Last().Pos >= int(BuffS.size())) {
    Run->AdoptTabControl(Fonts.Last());
    Fonts.ReplaceLast(std::move(F));
  } else {
    Fonts.Add(std::move(F));
  }
  if (Run->IsLink() && FDocument) FDocument->LinkList.push_back(Run);
  // One tab stop per link and section: at its first run.
  const int N = Fonts.Count();
  if (Run->IsLink() && !Run->TabControl() && (N == 1 || Fonts[N - 2].UrlTarget().ID != Run->UrlTarget().ID))
    Run->CreateTabControl();
}

void TSection::AddTokenObj(const TTokenObj& T) {
  if (T.Count() == 0) return;
  const TProperties* Cur = (FDocument && FDocument->FPropStack.Count() > 0) ? &FDocument->FPropStack.Last() : nullptr;
  if (Cur && Cur->GetDisplay() == pdNone && IsInlineTextElement(Cur->PropSym)) return;
  // The token's own text unless it is transformed: most text is appended as it was read.
  ThtString Transformed;
  ThtStringView S = T.S();
  switch (Cur ? Cur->GetTextTransform() : txNone) {
    case txUpper: S = Transformed = htTextUpperCase(S); break;
    case txLower: S = Transformed = htTextLowerCase(S); break;
    default: break;
  }
  const int32_t* Ix = T.Indices().data();
  ThtTextWrap W = NewCharWrap();
  if (!Cur || VarStr(Cur->Props[FontVariant]) != u"small-caps") {
    AppendText(S, Ix, W);
    return;
  }
  // Small capitals: everything upper-cased, the letters that were lower-case in a smaller font.
  ThtString U = htTextUpperCase(S);
  auto IsLower = [&](size_t I, bool Prev) {
    ThtChar C = S[I];
    if (C == u' ' || (C >= u'0' && C <= u'9')) return Prev;
    return U[I] != C;
  };
  TPropStack& Stack = FDocument->FPropStack;
  bool Lower = false;
  for (size_t I = 0; I < S.size();) {
    Lower = IsLower(I, Lower);
    size_t J = I + 1;
    while (J < S.size() && IsLower(J, Lower) == Lower) ++J;
    ThtStringView Piece(U.data() + I, J - I);
    if (Lower) {
      ChangeFont(Stack.OpenElement(SmallSy, nullptr, nullptr, u""));
      AppendText(Piece, Ix + I, W);
      Stack.Pop();
      ChangeFont(Stack.Last());
    } else {
      AppendText(Piece, Ix + I, W);
    }
    I = J;
  }
}

void TSection::AddChar(ThtChar C, int Index) {
  int32_t Ix = Index;
  AppendText(ThtStringView(&C, 1), &Ix, NewCharWrap());
}

void TSection::AddBr(int Index) {
  ThtChar C = BrkCh;
  int32_t Ix = Index;
  AppendText(ThtStringView(&C, 1), &Ix, twYes);
}

void TSection::AddOpBrk() { SetLastWrap(twOptional); }

void TSection::ChangeFont(const TProperties& Prop) {
  auto F = std::make_unique<TFontObj>(this, Prop.SharedFont(), int(BuffS.size()));
  F->SetTitle(Prop.PropTitle);
  ThtAlignmentStyle VA;
  if (Prop.GetVertAlign(VA) && (VA == aSub || VA == aSuper)) F->SScript = VA;
  if (Fonts.Count() > 0 && Fonts.Last().IsLink()) {
    F->SetUrlTarget(Fonts.Last().SharedUrlTarget());
    F->SetLinkFonts(Prop.SharedLinkFonts());
  }
  StartRun(std::move(F));
}

void TSection::HRef(bool IsHRef, const TUrlTarget& AnURL, const TProperties& Prop) {
  auto F = std::make_unique<TFontObj>(this, Prop.SharedFont(), int(BuffS.size()));
  F->SetTitle(Prop.PropTitle);
  ThtAlignmentStyle VA;
  if (Prop.GetVertAlign(VA) && (VA == aSub || VA == aSuper)) F->SScript = VA;
  if (IsHRef && AnURL.IsUrl()) {
    F->SetUrlTarget(std::make_shared<const TUrlTarget>(AnURL));
    F->SetLinkFonts(Prop.SharedLinkFonts());
  }
  StartRun(std::move(F));
}

void TSection::AddImage(std::unique_ptr<TFloatingObj> Obj, int Index) {
  Obj->StartCurs = int(BuffS.size());
  Images.Add(std::move(Obj));
  AddChar(ImgPan, Index);
}

void TSection::AddFormControl(std::unique_ptr<TFloatingObj> Obj, int Index) {
  Obj->StartCurs = int(BuffS.size());
  FormControls.Add(std::move(Obj));
  AddChar(FmCtl, Index);
}

// Drops the marked characters in one pass; runs and objects move down by what went before them.
void TSection::RemoveChars(const std::vector<char>& Drop) {
  if (!AnyDropped(Drop)) return;  // the usual case: each pass looks for what is rarely there
  std::vector<int> Removed = RemovedBelow(Drop);
  TBuilding& B = Building();
  std::vector<int>& Xs = B.XP;
  std::vector<ThtTextWrap>& Brk = B.Brk;
  size_t K = 0;
  for (size_t I = 0; I < BuffS.size(); ++I) {
    if (Drop[I]) continue;
    BuffS[K] = BuffS[I];
    Brk[K] = Brk[I];
    Xs[K] = Xs[I];
    ++K;
  }
  BuffS.resize(K);
  Brk.resize(K);
  Xs.resize(K);
  Fonts.Remap(Removed);
  Images.Remap(Removed);
  FormControls.Remap(Removed);
}

void TSection::RemoveChar(int I) {
  // As RemoveChars with only I marked, without going through every character to find it.
  const size_t At = size_t(I);
  const int OldSize = int(BuffS.size());
  TBuilding& B = Building();
  std::vector<int>& Xs = B.XP;
  std::vector<ThtTextWrap>& Brk = B.Brk;
  BuffS.erase(At, 1);
  Brk.erase(Brk.begin() + long(At));
  Xs.erase(Xs.begin() + long(At));
  Fonts.RemapOne(I);
  Images.RemapOne(I, OldSize);
  FormControls.RemapOne(I, OldSize);
}

void TSection::ProcessText(int TagIndex) {
  if (FFinished) return;
  if (WhiteSpaceStyle == wsPre) {
    const std::vector<int>& Xs = Building().XP;
    AddChar(u' ', Xs.empty() ? TagIndex : Xs.back() + 1);
    Finish();
    return;
  }
  // Wrapping preformatted text keeps every space, leading ones too.
  if (WhiteSpaceStyle == wsPreWrap) {
    Finish();
    return;
  }
  size_t N = BuffS.size();
  std::vector<ThtTextWrap>& Brk = Building().Brk;
  thread_local std::vector<char> Drop;  // nothing below comes back here
  Drop.assign(N, 0);
  // Leading spaces, and soft hyphens, which become break chances of the character before them.
  size_t Lead = 0;
  while (Lead < N && BuffS[Lead] == u' ') Drop[Lead++] = 1;
  int Prev = -1;
  for (size_t I = Lead; I < N; ++I) {
    if (BuffS[I] == ShyChar) {
      Drop[I] = 1;
      if (Prev >= 0 && Brk[size_t(Prev)] == twYes) Brk[size_t(Prev)] = twSoft;
    } else {
      Prev = int(I);
    }
  }
  RemoveChars(Drop);

  if (WhiteSpaceStyle == wsNormal || WhiteSpaceStyle == wsNoWrap || WhiteSpaceStyle == wsPreLine) {
    // Runs of spaces: of two neighbours the second goes when the first may break, else the first.
    N = BuffS.size();
    Drop.assign(N, 0);
    int Survivor = -1;
    for (size_t I = 0; I < N; ++I) {
      if (BuffS[I] != u' ') {
        Survivor = -1;
      } else if (Survivor < 0) {
        Survivor = int(I);
      } else if (Brk[size_t(Survivor)] != twNo) {
        Drop[I] = 1;
      } else {
        Drop[size_t(Survivor)] = 1;
        Survivor = int(I);
      }
    }
    RemoveChars(Drop);

    // A float takes no room in the line, so the space after it would start the line.
    if (!Images.Empty()) {
      N = BuffS.size();
      Drop.assign(N, 0);
      for (int I = 0; I < Images.Count(); ++I) {
        const TFloatingObj& O = Images[I];
        size_t P = size_t(O.StartCurs) + 1;
        if (O.IsFloating() && P < N && BuffS[P] == u' ') Drop[P] = 1;
      }
      RemoveChars(Drop);
    }

    // Spaces around forced breaks.
    if (FHasBreaks && BuffS.find(BrkCh) != ThtString::npos) {
      N = BuffS.size();
      Drop.assign(N, 0);
      for (size_t I = 0; I < N; ++I) {
        if (BuffS[I] != BrkCh) continue;
        for (size_t J = I + 1; J < N && BuffS[J] == u' '; ++J) Drop[J] = 1;
        for (size_t J = I; J > 0 && BuffS[J - 1] == u' '; --J) Drop[J - 1] = 1;
      }
      RemoveChars(Drop);
    }

    if (BuffS.size() > 1 && BuffS.back() == BrkCh) RemoveChar(int(BuffS.size()) - 1);
    if (BuffS.size() > 1 && BuffS.back() == u' ') RemoveChar(int(BuffS.size()) - 1);
    if (!BuffS.empty() && !(BuffS.size() == 1 && BuffS[0] == BrkCh)) AddChar(u' ', TagIndex);
  }
  Finish();
}

namespace {

// What finished sections built with, for the next ones: a few, for sections built at once (a
// section is finished after the sections of the cells and blocks inside it are made), none that
// grew very large.
constexpr size_t MaxSpareBuildings = 4;
constexpr size_t MaxSpareRoom = size_t(1) << 16;  // characters

}  // namespace

std::vector<std::unique_ptr<TSection::TBuilding>>& TSection::SpareBuildings() {
  thread_local std::vector<std::unique_ptr<TSection::TBuilding>> Spare;
  return Spare;
}

std::unique_ptr<TSection::TBuilding> TSection::TakeBuilding() {
  auto& Spare = SpareBuildings();
  if (Spare.empty()) return std::make_unique<TBuilding>();
  std::unique_ptr<TBuilding> B = std::move(Spare.back());
  Spare.pop_back();
  return B;
}

void TSection::GiveBackBuilding(std::unique_ptr<TBuilding> B) {
  auto& Spare = SpareBuildings();
  if (!B || Spare.size() >= MaxSpareBuildings || B->XP.capacity() > MaxSpareRoom || B->Room.capacity() > MaxSpareRoom)
    return;
  B->XP.clear();
  B->Brk.clear();
  B->Room.clear();
  Spare.push_back(std::move(B));
}

void TSection::StartBuilding() {
  FBuilding = TakeBuilding();
  // The text built so far (none, as a rule) moves into the room kept.
  if (FBuilding->Room.capacity() > BuffS.capacity()) {
    FBuilding->Room.assign(BuffS);
    BuffS.swap(FBuilding->Room);
    FBuilding->Room.clear();
  }
}

void TSection::Finish() {
  Len = int(BuffS.size());
  TBuilding& B = Building();
  // The stretches are counted first, so that the table is made once and at its size.
  const int32_t* X = B.XP.data();
  size_t Stretches = Len > 0;
  for (int I = 1; I < Len; ++I) Stretches += X[I] != X[I - 1] + 1;
  if (ThtIndexObj* E = SIndexList.Reset(Stretches); Len > 0) {
    *E++ = {0, X[0]};
    for (int I = 1; I < Len; ++I)
      if (X[I] != X[I - 1] + 1) *E++ = {I, X[I]};
  }
  const std::vector<ThtTextWrap>& Brk = B.Brk;
  const ThtTextWrap First = Len > 0 ? Brk[0] : twYes;
  if (std::all_of(Brk.begin(), Brk.begin() + Len, [First](ThtTextWrap W) { return W == First; })) {
    FAllWrap = First;
  } else {
    FMarks = std::make_unique_for_overwrite<ThtTextWrap[]>(size_t(Len) + 1);
    std::copy_n(Brk.begin(), Len, FMarks.get());
    FMarks[size_t(Len)] = twYes;
  }
  // The text is complete: the section keeps a copy at its size, and the room it was built in goes
  // to the next section.
  if (BuffS.capacity() > BuffS.size()) {
    ThtString Exact(BuffS);
    BuffS.swap(Exact);
    B.Room = std::move(Exact);
  }
  GiveBackBuilding(std::move(FBuilding));
  if (FDocument) SectionNumber = FDocument->NextSectionNumber();
  FFinished = true;
}

void TSection::CheckFree() {
  if (!FDocument) return;
  auto& L = FDocument->LinkList;
  for (int I = 0; I < Fonts.Count(); ++I) {
    TFontObj* F = &Fonts[I];
    L.erase(std::remove(L.begin(), L.end(), F), L.end());
    if (FDocument->ActiveLink == F) FDocument->ActiveLink = nullptr;
  }
  if (!HtmlId().empty()) {
    FDocument->IDNameList.RemoveObject(this);
    ClearHtmlId();
  }
}

bool TSection::ReadyToAdd(int TagIndex) {
  if (!FFinished) ProcessText(TagIndex);
  bool Preformatted = WhiteSpaceStyle == wsPre || WhiteSpaceStyle == wsPreWrap || WhiteSpaceStyle == wsPreLine;
  if (Len == 0 && !Preformatted && !HoldsAnchor && FClearing == clrNone) {
    CheckFree();
    return false;
  }
  return true;
}

}  // namespace quillon
