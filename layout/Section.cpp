#include "layout/Section.h"

#include <algorithm>
#include <climits>

#include "input/CaseMapping.h"
#include "input/HtmlMath.h"
#include "layout/Block.h"
#include "layout/Document.h"
#include "layout/ImageObj.h"
#include "platform/DisplayColors.h"
#include "platform/Platform.h"

namespace quillon {

namespace {

bool IsPlaceholder(ThtChar C) { return C == ImgPan || C == FmCtl || C == BrkCh; }
bool IsObjectChar(ThtChar C) { return C == ImgPan || C == FmCtl; }
bool IsJustifySpace(ThtChar C) { return C == u' ' || C == 0xA0; }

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

// A buffer kept between calls gives back what a very long run made it take.
void KeepSmall(std::vector<int>& V) {
  if (V.capacity() > (1u << 16)) std::vector<int>().swap(V);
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
    : FSection(ASection), Pos(Position), TheFont(std::move(AFont)) {
  FontChanged();
}

const TUrlTarget& TFontObj::UrlTarget() const {
  static const TUrlTarget None;
  return FUrl ? *FUrl : None;
}

void TFontObj::CreateTabControl() {
  ThtDocument* Doc = FSection ? FSection->FDocument : nullptr;
  // Print copies and documents without a window have no keyboard focus to give.
  if (!Doc || Doc->IsCopy || !Doc->PPanel || Doc->StopTab || !IsLink()) return;
  TabControl = CurrentPlatform().CreateControl(ctButton, Doc->PPanel);
  TabControl->SetBounds(TRect{TControl::ParkedX, 0, TControl::ParkedX + 1, 1});
  TabControl->SetVisible(true);
  HookTabControl(*Doc);
}

void TFontObj::HookTabControl(ThtDocument& Doc) {
  TabControl->FOnEnter = [this, &Doc] {
    Active = true;
    SetAllHovers(Doc.LinkList, true);
    if (Doc.FormEvents.LinkEnter) Doc.FormEvents.LinkEnter(FYValue);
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
  if (!Doc || TabControl || !From.TabControl || UrlTarget().ID != From.UrlTarget().ID) return;
  TabControl = std::move(From.TabControl);
  HookTabControl(*Doc);
}

void TFontObj::DetachTabControl() {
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

void TFontObj::FontChanged() {
  tmHeight = TheFont->tmHeight;
  FontHeight = TheFont->tmHeight + TheFont->tmExternalLeading;
  tmMaxCharWidth = TheFont->tmMaxCharWidth;
  Descent = TheFont->tmDescent;
  Overhang = (TheFont->Style & fsItalic) ? TheFont->tmHeight / 10 : 0;
}

void TFontObj::SelectStateFont() {
  if (!FIArray) return;
  FIIndex I = FVisited ? (FHover ? HVFont : VFont) : (FHover ? HLFont : LFont);
  ThtFontInfo Info = (*FIArray)[I];
  TheFont = AllMyFonts().GetFontLike(Info);
  FontChanged();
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

int TFontList::IndexAt(int Posn) const {
  auto It = std::upper_bound(FItems.begin(), FItems.end(), Posn,
                             [](int P, const std::unique_ptr<TFontObj>& F) { return P < F->Pos; });
  return std::max(int(It - FItems.begin()) - 1, 0);
}

TFontObj* TFontList::GetFontObjAt(int Posn, int& Count) const {
  if (FItems.empty()) {
    Count = 0;
    return nullptr;
  }
  int I = IndexAt(Posn);
  int End = I + 1 < int(FItems.size()) ? FItems[size_t(I) + 1]->Pos : int(FItems[0]->FSection->BuffS.size());
  Count = std::max(End - Posn, 0);
  return FItems[size_t(I)].get();
}

const ThtFont* TFontList::GetFontAt(int Posn, int& OHang) const {
  int Count;
  TFontObj* F = GetFontObjAt(Posn, Count);
  OHang = F ? F->Overhang : 0;
  return F ? F->TheFont.get() : nullptr;
}

void TFontList::Remap(const std::vector<int>& Removed) {
  int Last = int(Removed.size()) - 1;
  for (auto& F : FItems) F->Pos -= Removed[size_t(std::clamp(F->Pos, 0, Last))];
  DropEmptyRuns();
}

void TFontList::RemapOne(int At) {
  for (auto& F : FItems)
    if (F->Pos > At) --F->Pos;
  DropEmptyRuns();
}

void TFontList::DropEmptyRuns() {
  // A run whose characters all went away starts where the next one does; the next run of the
  // same link keeps its tab control.
  for (size_t I = 0; I + 1 < FItems.size();) {
    if (FItems[I]->Pos >= FItems[I + 1]->Pos) {
      FItems[I + 1]->AdoptTabControl(*FItems[I]);
      FItems.erase(FItems.begin() + long(I));
    } else
      ++I;
  }
  if (!FItems.empty()) FItems[0]->Pos = 0;
}

// ---- Building

TSection::TSection(TCellBasic* Parent, const TAttributeList* Attributes, TProperties* Prop, const TUrlTarget* AnURL,
                   bool FirstItem)
    : TSectionBase(Parent, Attributes, Prop) {
  std::unique_ptr<TFontObj> FO;
  if (Prop) {
    FO = std::make_unique<TFontObj>(this, Prop->SharedFont(), 0);
    FO->Title = Prop->PropTitle;
  } else {
    ThtFontInfo Info;
    Info.iName = FontSerif;
    FO = std::make_unique<TFontObj>(this, AllMyFonts().GetFontLike(Info), 0);
  }
  if (AnURL && AnURL->IsUrl()) {
    FO->SetUrlTarget(std::make_shared<const TUrlTarget>(*AnURL));
    if (Prop) FO->FIArray = Prop->SharedLinkFonts();
  }
  StartRun(std::move(FO));
  if (Prop) {
    LineHeight = Prop->GetLineHeight(Fonts[0].TheFont->EmSize);
    if (FirstItem) {
      bool IsPercent;
      int V = Prop->GetTextIndent(IsPercent);
      if (IsPercent)
        FLPercent = std::min(V, 90);  // keeps the min-width scaling away from a division by zero
      else
        FirstLineIndent = V;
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
  if (XP.capacity() == 0) {
    const size_t Room = std::max<size_t>(S.size(), 256);
    BuffS.reserve(Room);
    XP.reserve(Room);
    Brk.reserve(Room + 1);
  }
  if (S.find_first_of(std::u16string_view(u"\t\b", 2)) == ThtStringView::npos) {
    BuffS.append(S);
    XP.insert(XP.end(), Indices, Indices + S.size());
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
      XP.insert(XP.end(), N, Indices[I]);
      Brk.insert(Brk.end(), N, W);
      continue;
    }
    BuffS += C;
    XP.push_back(Indices[I]);
    Brk.push_back(C == BrkCh ? twYes : W);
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
  if (Run->IsLink() && !Run->TabControl && (N == 1 || Fonts[N - 2].UrlTarget().ID != Run->UrlTarget().ID))
    Run->CreateTabControl();
}

void TSection::AddTokenObj(const TTokenObj& T) {
  if (T.Count() == 0) return;
  TProperties* Cur = (FDocument && FDocument->FPropStack.Count() > 0) ? &FDocument->FPropStack.Last() : nullptr;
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

void TSection::AddOpBrk() {
  if (!Brk.empty()) Brk.back() = twOptional;
}

void TSection::ChangeFont(TProperties& Prop) {
  auto F = std::make_unique<TFontObj>(this, Prop.SharedFont(), int(BuffS.size()));
  F->Title = Prop.PropTitle;
  ThtAlignmentStyle VA;
  if (Prop.GetVertAlign(VA) && (VA == aSub || VA == aSuper)) F->SScript = VA;
  if (Fonts.Count() > 0 && Fonts.Last().IsLink()) {
    F->SetUrlTarget(Fonts.Last().SharedUrlTarget());
    F->FIArray = Prop.SharedLinkFonts();
  }
  StartRun(std::move(F));
}

void TSection::HRef(bool IsHRef, const TUrlTarget& AnURL, TProperties& Prop) {
  auto F = std::make_unique<TFontObj>(this, Prop.SharedFont(), int(BuffS.size()));
  F->Title = Prop.PropTitle;
  ThtAlignmentStyle VA;
  if (Prop.GetVertAlign(VA) && (VA == aSub || VA == aSuper)) F->SScript = VA;
  if (IsHRef && AnURL.IsUrl()) {
    F->SetUrlTarget(std::make_shared<const TUrlTarget>(AnURL));
    F->FIArray = Prop.SharedLinkFonts();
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
  size_t K = 0;
  for (size_t I = 0; I < BuffS.size(); ++I) {
    if (Drop[I]) continue;
    BuffS[K] = BuffS[I];
    Brk[K] = Brk[I];
    XP[K] = XP[I];
    ++K;
  }
  BuffS.resize(K);
  Brk.resize(K);
  XP.resize(K);
  Fonts.Remap(Removed);
  Images.Remap(Removed);
  FormControls.Remap(Removed);
}

void TSection::RemoveChar(int I) {
  // As RemoveChars with only I marked, without going through every character to find it.
  const size_t At = size_t(I);
  const int OldSize = int(BuffS.size());
  BuffS.erase(At, 1);
  Brk.erase(Brk.begin() + long(At));
  XP.erase(XP.begin() + long(At));
  Fonts.RemapOne(I);
  Images.RemapOne(I, OldSize);
  FormControls.RemapOne(I, OldSize);
}

void TSection::ProcessText(int TagIndex) {
  if (FFinished) return;
  if (WhiteSpaceStyle == wsPre) {
    AddChar(u' ', XP.empty() ? TagIndex : XP.back() + 1);
    Finish();
    return;
  }
  // Wrapping preformatted text keeps every space, leading ones too.
  if (WhiteSpaceStyle == wsPreWrap) {
    Finish();
    return;
  }
  size_t N = BuffS.size();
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
    if (BuffS.find(BrkCh) != ThtString::npos) {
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

void TSection::Finish() {
  Len = int(BuffS.size());
  Brk.push_back(twYes);
  SIndexList.clear();
  for (int I = 0; I < Len; ++I)
    if (I == 0 || XP[size_t(I)] != XP[size_t(I) - 1] + 1) SIndexList.push_back({I, XP[size_t(I)]});
  XP.clear();
  XP.shrink_to_fit();
  // The text is complete: what was reserved for more goes back.
  BuffS.shrink_to_fit();
  Brk.shrink_to_fit();
  SIndexList.shrink_to_fit();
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
  if (!FHtmlId.empty()) {
    FDocument->IDNameList.RemoveObject(this);
    FHtmlId.clear();
  }
}

bool TSection::ReadyToAdd(int TagIndex) {
  if (!FFinished) ProcessText(TagIndex);
  bool Preformatted = WhiteSpaceStyle == wsPre || WhiteSpaceStyle == wsPreWrap || WhiteSpaceStyle == wsPreLine;
  if (Len == 0 && !Preformatted && AnchorName.empty() && FClearing == clrNone) {
    CheckFree();
    return false;
  }
  return true;
}

// ---- Measuring

template <typename TOnObject, typename TOnText>
void TSection::ForEachPiece(TCanvas& Canvas, int Start, int Count, TOnObject OnObject, TOnText OnText) const {
  const int End = Start + Count;
  for (int I = Start; I < End;) {
    const ThtChar C = BuffS[size_t(I)];
    if (IsObjectChar(C)) {
      TFloatingObj* O = (C == ImgPan ? Images : FormControls).FindObject(I);
      if (O && !O->IsFloating() && !O->OutOfLine()) OnObject(I, O->TotalWidth());
      ++I;
      continue;
    }
    if (C == BrkCh) {
      ++I;
      continue;
    }
    int RunCount;
    TFontObj* FO = Fonts.GetFontObjAt(I, RunCount);
    int J = I;
    const int Lim = std::min(End, I + std::max(RunCount, 1));
    while (J < Lim && !IsPlaceholder(BuffS[size_t(J)])) ++J;
    FO->TheFont->AssignToCanvas(Canvas);
    OnText(I, J, *FO);
    I = J;
  }
}

void TSection::Advances(TCanvas& Canvas, int Start, int Count, std::vector<int>& Adv) const {
  Adv.assign(size_t(std::max(Count, 0)), 0);
  ForEachPiece(
      Canvas, Start, Count, [&](int I, int Width) { Adv[size_t(I - Start)] = Width; },
      [&](int I, int J, const TFontObj& FO) {
        Canvas.CharAdvances(ThtStringView(BuffS).substr(size_t(I), size_t(J - I)), Adv.data() + (I - Start));
        Adv[size_t(J - 1 - Start)] += FO.Overhang;
      });
}

// The sum of what Advances gives, run by run, without the characters' own widths.
int TSection::FindTextWidth(TCanvas& Canvas, int Start, int Count) const {
  int64_t W = 0;
  ForEachPiece(
      Canvas, Start, Count, [&](int, int Width) { W += Width; },
      [&](int I, int J, const TFontObj& FO) {
        W += int64_t(Canvas.TextWidth(ThtStringView(BuffS).substr(size_t(I), size_t(J - I)))) + FO.Overhang;
      });
  return int(std::min<int64_t>(W, INT_MAX));
}

int TSection::HyphenWidth(TCanvas& Canvas, int At) const {
  int Count;
  TFontObj* FO = Fonts.GetFontObjAt(At, Count);
  if (!FO) return 0;
  FO->TheFont->AssignToCanvas(Canvas);
  return Canvas.TextWidth(u"-");
}

void TSection::SizeObjects(TCanvas& Canvas, int AvailableWidth) {
  for (TFloatingObjList* List : {&Images, &FormControls})
    for (int I = 0; I < List->Count(); ++I) {
      TFloatingObj& O = (*List)[I];
      int Count;
      O.DrawLogicInline(Canvas, Fonts.GetFontObjAt(O.StartCurs, Count), AvailableWidth, 0);
    }
}

// The drawn characters of a line: without its trailing spaces and forced break.
int TSection::DrawnCount(const ThtLineRec& L) const {
  int D = L.Ln;
  while (D > 0 && (BuffS[size_t(L.Start + D - 1)] == u' ' || BuffS[size_t(L.Start + D - 1)] == BrkCh)) --D;
  return D;
}

void TSection::LineAdvances(TCanvas& Canvas, const ThtLineRec& L, std::vector<int>& Adv) const {
  Advances(Canvas, L.Start, DrawnCount(L), Adv);
  if (L.Spaces <= 0) return;
  // The canvas spreads justification this way: break K gets its share of the running total.
  int64_t K = 0;
  for (size_t I = 0; I < Adv.size(); ++I)
    if (IsJustifySpace(BuffS[size_t(L.Start) + I]) && K < L.Spaces) {
      Adv[I] += int((K + 1) * L.Extra / L.Spaces - K * L.Extra / L.Spaces);
      ++K;
    }
}

// ---- Minimum and maximum width

void TSection::MinMaxWidth(TCanvas& Canvas, int& Min, int& Max) {
  Min = Max = 0;
  if (Len == 0) return;
  bool NoObjects = Images.Empty() && FormControls.Empty();
  if ((WhiteSpaceStyle == wsNoWrap || WhiteSpaceStyle == wsPre) && !BreakWord) {
    if (StoredMax < 0 || !NoObjects) {
      int D = Len;
      while (D > 0 && (BuffS[size_t(D - 1)] == u' ' || BuffS[size_t(D - 1)] == BrkCh)) --D;
      StoredMax = FindTextWidth(Canvas, 0, D);
    }
    Max = StoredMax;
    Min = std::min(StoredMax, 100000);
    return;
  }
  if (NoObjects && StoredMin >= 0) {
    Min = StoredMin;
    Max = StoredMax;
    return;
  }
  if (!NoObjects) SizeObjects(Canvas, 0);
  std::vector<int> Adv;
  Advances(Canvas, 0, Len, Adv);
  int64_t LineW = 0, LineSpaces = 0, Piece = 0, PieceSpaces = 0, Floats = 0, MaxW = 0, MinW = 0;
  bool First = true;
  auto EndLine = [&]() {
    int64_t W = LineW;
    if (First) W = FLPercent > 0 ? W * 100 / (100 - FLPercent) : W + FirstLineIndent;
    MaxW = std::max(MaxW, W);
    LineW = LineSpaces = 0;
    First = false;
  };
  auto EndPiece = [&](int64_t Extra) {
    MinW = std::max(MinW, Piece + Extra);
    Piece = PieceSpaces = 0;
  };
  for (int I = 0; I < Len; ++I) {
    ThtChar C = BuffS[size_t(I)];
    int64_t A = Adv[size_t(I)];
    if (!NoObjects && IsObjectChar(C)) {
      TFloatingObj* O = (C == ImgPan ? Images : FormControls).FindObject(I);
      if (!O || O->PercentWidth) continue;  // a percentage width follows the room it gets
      if (O->IsFloating()) {
        Floats += O->TotalWidth();
        MinW = std::max<int64_t>(MinW, O->TotalWidth());
        EndPiece(0);
        continue;
      }
      if (O->FPositioning == posAbsolute || O->FPositioning == posFixed) {
        EndPiece(0);
        continue;
      }
      MinW = std::max(MinW, A);
    }
    if (C == BrkCh) {
      EndPiece(0);
      EndLine();
      continue;
    }
    // Spaces at the end of a line or piece take no room; between words they do.
    if (C == u' ') {
      LineSpaces += A;
      PieceSpaces += A;
    } else {
      LineW += LineSpaces + A;
      Piece += PieceSpaces + A;
      LineSpaces = PieceSpaces = 0;
    }
    if (BreakWord)
      EndPiece(0);
    else if (BreakAfter(I))
      EndPiece(Brk[size_t(I)] == twSoft ? HyphenWidth(Canvas, I) : 0);
  }
  EndPiece(0);
  EndLine();
  MaxW += Floats;
  Max = int(std::min<int64_t>(MaxW, INT_MAX));
  Min = int(std::min<int64_t>(MinW, INT_MAX));
  if (NoObjects) {
    StoredMin = Min;
    StoredMax = Max;
  }
}

// ---- Layout

struct TSection::TFit {
  int Count;     // characters that fit (0: none beside the floats)
  bool ToBreak;  // everything up to a forced break fits
};

TSection::TFit TSection::FindCountThatFits1(TCanvas& Canvas, int Start, int Y, bool FirstLine, bool NoLimit,
                                            TIndentManager& IMgr, int& NextBr, int& FloatsPlaced) {
  if (BuffS[size_t(Start)] == BrkCh) return {1, false};
  if (NextBr < Start) {
    size_t P = BuffS.find(BrkCh, size_t(Start));
    NextBr = P == ThtString::npos ? Len : int(P);
  }
  int Max = NextBr - Start;
  bool HasBr = NextBr < Len;
  // One buffer for every line.
  thread_local std::vector<int> Ext;
  for (;;) {  // again from the start whenever a float narrows the line
    int Left = IMgr.LeftIndent(Y) + (FirstLine ? FirstLineIndent : 0);
    int Avail = NoLimit ? INT_MAX / 2 : IMgr.RightSide(Y) - Left;
    if (Start == 0 && Images.Empty() && FormControls.Empty() && Fonts.Count() == 1 &&
        int64_t(Max) * (Fonts[0].tmMaxCharWidth + Fonts[0].TheFont->CharExtra) <= Avail)
      return {Max, HasBr};
    int Used = 0, I = Start;
    bool Full = false, Restart = false;
    while (I < Start + Max && !Full && !Restart) {
      ThtChar C = BuffS[size_t(I)];
      if (IsObjectChar(C)) {
        TFloatingObj* O = (C == ImgPan ? Images : FormControls).FindObject(I);
        if (O && O->IsFloating()) {
          if (I > FloatsPlaced) {
            int YF = Y, TW = O->TotalWidth(), TH = O->TotalHeight();
            if (O->FFloating == aLeft) {
              O->DrawXX = IMgr.AlignLeft(YF, TW);
              IMgr.AddLeft(YF, YF + TH, TW);
            } else {
              O->DrawXX = IMgr.AlignRight(YF, TW);
              IMgr.AddRight(YF, YF + TH, TW);
            }
            O->DrawYY = YF;
            FloatsPlaced = I;
            Restart = true;
          } else {
            ++I;
          }
          continue;
        }
        int TW = O ? O->TotalWidth() : 0;
        if (Used + TW > Avail) {
          Full = true;
        } else {
          Used += TW;
          ++I;
        }
        continue;
      }
      int RunCount;
      TFontObj* FO = Fonts.GetFontObjAt(I, RunCount);
      const int Lim = std::min(Start + Max, I + std::max(RunCount, 1));
      FO->TheFont->AssignToCanvas(Canvas);
      // The text up to the next object or the end of the run, measured a line's worth at a time:
      // every character is at least a pixel wide, so a long run costs no more than the room there
      // is. Nothing looks further ahead than that, or a paragraph of many lines would be read to
      // its end once per line.
      while (I < Lim && !IsObjectChar(BuffS[size_t(I)])) {
        int Room = Avail - Used;
        const int Most = int(std::min<int64_t>(Lim - I, int64_t(std::max(Room, 0)) + 2));
        int Chunk = 1;
        while (Chunk < Most && !IsObjectChar(BuffS[size_t(I + Chunk)])) ++Chunk;
        Ext.resize(size_t(Chunk));
        int Fit = Canvas.TextFit(ThtStringView(BuffS).substr(size_t(I), size_t(Chunk)), Room, Ext.data());
        if (Fit < Chunk) {
          if (Fit > 0 && Brk[size_t(I + Fit - 1)] == twSoft && Ext[size_t(Fit - 1)] + Canvas.TextWidth(u"-") > Room)
            --Fit;
          I += Fit;
          Full = true;
          break;
        }
        Used += Ext[size_t(Chunk - 1)];
        I += Chunk;
      }
      if (!Full) Used += FO->Overhang;
    }
    if (Restart) continue;
    KeepSmall(Ext);
    return {I - Start, !Full && HasBr};
  }
}

// The first break chance at or after From, for a word longer than the line; the line takes the
// spaces and a forced break that follow.
int TSection::ForwardBreak(int From, int /*Remaining*/) const {
  int End = Len;
  for (int I = From; I < Len; ++I) {
    ThtChar C = BuffS[size_t(I)];
    ThtTextWrap B = Brk[size_t(I)];
    if (C == BrkCh) {
      End = I;
      break;
    }
    if (B == twSoft || B == twOptional || (B == twYes && CanWrapAfter(C))) {
      End = I + 1;
      break;
    }
    if (B == twYes && I + 1 < Len) {
      ThtChar N = BuffS[size_t(I) + 1];
      if (IsPlaceholder(N) || N == u' ' || WrapChar(N)) {
        End = I + 1;
        break;
      }
    }
  }
  while (End < Len && BuffS[size_t(End)] == u' ') ++End;
  if (End < Len && BuffS[size_t(End)] == BrkCh) ++End;
  return End;
}

// Where a line that does not hold everything ends, given the N characters that fit. Negative:
// nothing breakable fits, -End is where the over-long word ends.
int TSection::ChooseBreak(TCanvas&, int Start, int N, int /*Remaining*/) {
  auto TakeSpaces = [this](int End) {
    while (End < Len && BuffS[size_t(End)] == u' ') ++End;
    return End;
  };
  int Last = Start + N - 1, Next = Start + N;
  ThtChar LC = BuffS[size_t(Last)];
  bool LastBreaks = Brk[size_t(Last)] != twNo;
  if (LC == BrkCh || (LastBreaks && (LC == u' ' || IsObjectChar(LC) || WrapChar(LC)))) return TakeSpaces(Next);
  if (BuffS[size_t(Next)] == u' ' && LastBreaks) return TakeSpaces(Next);
  for (int I = Last; I >= Start; --I)
    if (BreakAfter(I)) return TakeSpaces(I + 1);
  if (BreakWord) return Next;
  return -ForwardBreak(Next, 0);
}

int TSection::AddEmptyLine(int Y, int Height) {
  auto L = std::make_unique<ThtLineRec>();
  L->DrawY = Y;
  L->LineHt = L->LineImgHt = Height;
  L->Start = Lines.empty() ? 0 : Lines.back()->Start + Lines.back()->Ln;
  Lines.push_back(std::move(L));
  return Height;
}

int TSection::LineComplete(TCanvas& Canvas, int Start, int N, int Y, bool FirstLine, bool LastLine,
                           TIndentManager& IMgr, int& DrawnWidth) {
  auto L = std::make_unique<ThtLineRec>();
  // The text's height: every run of the line but a closing forced break.
  int HEnd = Start + N;
  if (N > 1 && BuffS[size_t(HEnd - 1)] == BrkCh) --HEnd;
  int Ht = 0, Desc = 0;
  int I0 = Fonts.IndexAt(Start);
  for (int I = I0; I < Fonts.Count() && (I == I0 || Fonts[I].Pos < HEnd); ++I) {
    Ht = std::max(Ht, Fonts[I].FontHeight);
    Desc = std::max(Desc, Fonts[I].Descent);
    Fonts[I].FYValue = Y;
  }
  int SB = 0, SA = 0;
  if (LineHeight >= 0) {
    // The leading is shared above and below the text, as browsers do.
    const int D = LineHeight - Ht;
    SB = D / 2;
    SA = D - SB;
  }
  for (int I = Start; I < Start + N; ++I) {
    ThtChar C = BuffS[size_t(I)];
    if (!IsObjectChar(C)) continue;
    TFloatingObj* O = (C == ImgPan ? Images : FormControls).FindObject(I);
    if (O && O->OutOfLine()) O->StaticY = Y;
    if (!O || O->IsFloating() || O->OutOfLine()) continue;
    int H = O->TotalHeight(), Above = 0, Below = 0;
    switch (O->VertAlign) {
      case aTop: Below = H - Ht; break;
      case aMiddle:
        Above = (H - Ht) / 2;
        Below = H - Ht - Above;
        break;
      case aBaseline: Above = H - (Ht - Desc); break;
      default: Above = H - Ht; break;
    }
    SB = std::max(SB, Above);
    SA = std::max(SA, Below);
    O->DrawYY = Y;
  }
  L->Start = Start;
  L->Ln = N;
  L->LineHt = Ht;
  L->Descent = Desc;
  L->SpaceBefore = SB;
  L->SpaceAfter = SA;
  L->DrawY = Y;
  L->Shy = Brk[size_t(Start + N - 1)] == twSoft;
  int D = DrawnCount(*L);
  DrawnWidth = FindTextWidth(Canvas, Start, D);
  int Width = DrawnWidth + (L->Shy ? HyphenWidth(Canvas, Start + N - 1) : 0);
  TextWidth = std::max(TextWidth, Width);
  int LeftX = IMgr.LeftIndent(Y) + (FirstLine ? FirstLineIndent : 0);
  int RightX = IMgr.RightSide(Y);
  int X = LeftX;
  // An over-long line starts at the left edge whatever the alignment: text left of it could
  // never be scrolled to.
  if (Justify == Centered)
    X = std::max(LeftX, int((int64_t(LeftX) + RightX - Width) / 2));
  else if (Justify == Right)
    X = std::max(LeftX, RightX - Width);
  else if (Justify == FullJustify && !LastLine) {
    int Spaces = 0;
    for (int I = Start; I < Start + D; ++I)
      if (IsJustifySpace(BuffS[size_t(I)])) ++Spaces;
    int Extra = RightX - LeftX - Width;
    if (Spaces > 0 && Extra > 0) {
      L->Spaces = Spaces;
      L->Extra = Extra;
    }
  }
  L->DrawXX = X;
  L->LineIndent = X - IMgr.LfEdge;
  L->DrawWidth = RightX - LeftX;
  L->LineImgHt = SB + Ht + SA;
  int H = L->LineImgHt;
  Lines.push_back(std::move(L));
  return H;
}

int TSection::DrawLogic1(TCanvas& Canvas, int X, int Y, int, int, int AWidth, int, int, TIndentManager& IMgr,
                         int& MaxWidth, int& Curs) {
  StartCurs = Curs;
  Lines.clear();
  TextWidth = 0;
  FLayoutLf = IMgr.LfEdge;
  if (FLPercent != 0) FirstLineIndent = MulDiv(FLPercent, AWidth, 100);
  int W = std::min(IMgr.RightEdge(Y) - IMgr.LeftEdge(Y), AWidth);
  MaxWidth = W;
  if (!Images.Empty() || !FormControls.Empty()) {
    SizeObjects(Canvas, W);
    bool Hidden = FOwnerBlock && FOwnerBlock->Properties() && FOwnerBlock->Properties()->IsOverflowHidden();
    for (TFloatingObjList* List : {&Images, &FormControls})
      for (int I = 0; I < List->Count(); ++I) {
        TFloatingObj& O = (*List)[I];
        if (O.TotalWidth() <= W) continue;
        if (Hidden)
          O.SetClientWidth(std::max(W - O.HSpaceL - O.HSpaceR, 0));
        else
          MaxWidth = std::max(MaxWidth, O.TotalWidth());
      }
  }
  int Y0 = Y;
  YDraw = Y0;
  if (int Clear = GetClearSpace(IMgr, Y); Clear > 0) Y += AddEmptyLine(Y, Clear);
  ContentTop = Y;
  bool Wrap = WhiteSpaceStyle == wsNormal || WhiteSpaceStyle == wsPreWrap || WhiteSpaceStyle == wsPreLine || BreakWord;
  int Start = 0, NextBr = -1, FloatsPlaced = -1;
  bool First = true;
  while (Start < Len) {
    int Remaining = Len - Start;
    int FirstL = IMgr.LCount(), FirstR = IMgr.RCount(), FloatsBefore = FloatsPlaced;
    TFit F = FindCountThatFits1(Canvas, Start, Y, First, !Wrap, IMgr, NextBr, FloatsPlaced);
    int N = F.Count;
    if (N == 0) {
      // Nothing fits beside the floats: go down to where they leave more room.
      if (int NY = IMgr.GetNextWiderY(Y); NY > Y) {
        Y += AddEmptyLine(Y, NY - Y);
        continue;
      }
      N = 1;
    }
    if (F.ToBreak) {
      N = std::min(N + 1, Remaining);  // the forced break ends this line
    } else if (N < Remaining && Wrap) {
      int End = ChooseBreak(Canvas, Start, N, Remaining);
      if (End < 0) {
        End = -End;
        int D = End - Start;
        while (D > 1 && (BuffS[size_t(Start + D - 1)] == u' ' || BuffS[size_t(Start + D - 1)] == BrkCh)) --D;
        int Room = IMgr.RightSide(Y) - IMgr.LeftIndent(Y) - (First ? FirstLineIndent : 0);
        if (FindTextWidth(Canvas, Start, D) > Room) {
          if (int NY = IMgr.GetNextWiderY(Y); NY > Y) {
            Y += AddEmptyLine(Y, NY - Y);
            continue;
          }
        }
      }
      N = End - Start;
    }
    bool LastLine = Start + N >= Len;
    int DrawnWidth;
    int H = LineComplete(Canvas, Start, N, Y, First, LastLine, IMgr, DrawnWidth);
    const ThtLineRec& L = *Lines.back();
    // Measured from the section's own left: the blocks around it add their indents themselves.
    MaxWidth = std::max(MaxWidth, L.DrawXX - X + DrawnWidth);
    IMgr.AdjustY(FirstL, FirstR, Y, H);
    // Floats of this line that start inside it went below it with their edges.
    for (TFloatingObjList* List : {&Images, &FormControls})
      for (int I = 0; I < List->Count(); ++I) {
        TFloatingObj& O = (*List)[I];
        if (O.IsFloating() && O.StartCurs > FloatsBefore && O.StartCurs <= FloatsPlaced && Y < O.DrawYY &&
            O.DrawYY < Y + H)
          O.DrawYY = Y + H;
      }
    Y = SatAdd(Y, H);
    Start += N;
    First = false;
  }
  // Floats placed: their boxes for hit tests.
  int Bottom = Y;
  for (TFloatingObjList* List : {&Images, &FormControls})
    for (int I = 0; I < List->Count(); ++I) {
      TFloatingObj& O = (*List)[I];
      if (!O.IsFloating()) continue;
      O.DrawRect = TRect{O.DrawXX + O.HSpaceL, O.DrawYY + O.VSpaceT, O.DrawXX + O.HSpaceL + O.GetClientWidth(),
                         O.DrawYY + O.VSpaceT + O.GetClientHeight()};
      Bottom = std::max(Bottom, O.DrawYY + O.TotalHeight());
    }
  Curs += Len;
  SectionHeight = Y - Y0;
  DrawHeight = Bottom - Y0;
  ContentBot = Y;
  DrawTop = Y0;
  DrawBot = Bottom;
  DrawRect = TRect{X, Y0, X + std::max(MaxWidth, 0), Bottom};
  if (FDocument && FDocument->FirstLineHtPtr && *FDocument->FirstLineHtPtr == 0)
    for (auto& L : Lines)
      if (L->Ln > 0) {
        *FDocument->FirstLineHtPtr = L->Baseline();
        break;
      }
  return SectionHeight;
}

// ---- Painting

namespace {

// How far a relative offset moves an object from its place in the line, which keeps its room.
TPoint RelativeOffset(const TFloatingObj& O) {
  if (O.FPositioning != posRelative) return TPoint{};
  const std::array<int, 4>& P = O.FPositions;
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
    case aBaseline: Top = B - H - Obj.VSpaceB - L.Descent; break;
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
  const std::array<int, 4>& P = O.FPositions;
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
      Top = std::min(Top, Baseline - (FO->tmHeight - FO->Descent) + 1);
      Bottom = std::max(Bottom, Baseline + FO->Descent);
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
      Y -= FO->FontHeight / 3;
    else if (FO->SScript == aSub)
      Y += FO->Descent / 2 + 1;
    int W = Canvas.TextWidth(Piece);  // before drawing: it sees the justification drawing uses up
    Canvas.TextOut(X, Y, Piece);
    if (FO->IsLink() && Doc) {
      const int Bottom = Baseline + FO->Descent;
      const TRect Box{X, Bottom - FO->FontHeight, X + W + 1, Bottom};
      // The link that has the keyboard is framed, unless the viewer keeps focus frames off.
      if (FO->Active && Doc->FormEvents.ShowFocusRect && !Doc->Printing) Canvas.DrawFocusRect(Box);
      if (Doc->LinkDrawnEvent) Doc->LinkDrawnEvent(Doc->LinkPage, FO->UrlTarget().Url, FO->UrlTarget().Target, Box);
    }
    X += W + (J == SegEnd ? FO->Overhang : 0);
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

int TSection::Draw1(TCanvas& Canvas, const TRect& ARect, TIndentManager& IMgr, int, int, int) {
  int Result = YDraw + SectionHeight;
  if (Len == 0) return Result;
  int YOffset = FDocument ? FDocument->YOff : 0;
  for (auto& LP : Lines) {
    const ThtLineRec& L = *LP;
    if (L.Ln == 0) continue;
    int Top = L.DrawY - YOffset;
    int Bot = Top + std::max(L.LineImgHt, L.SpaceBefore + L.LineHt);
    if (FDocument && FDocument->Printing) {
      // A printed page never cuts a line: one that starts below the page's top and crosses its
      // end moves the end up to the line's top and goes to the next page. A line taller than the
      // page is printed cut, or it would never be printed.
      ThtDocument& D = *FDocument;
      if (L.DrawY >= D.PageBottom) continue;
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

// ---- Queries

const ThtLineRec* TSection::LineAtY(int Y) const {
  for (auto& L : Lines)
    if (Y >= L->DrawY && Y < L->DrawY + L->LineImgHt) return L.get();
  return nullptr;
}

const ThtLineRec* TSection::LineOfPos(int I) const {
  auto It = std::upper_bound(Lines.begin(), Lines.end(), I,
                             [](int P, const std::unique_ptr<ThtLineRec>& L) { return P < L->Start; });
  while (It != Lines.begin()) {
    --It;
    if ((*It)->Ln > 0 && I < (*It)->Start + (*It)->Ln) return It->get();
    if ((*It)->Ln > 0) return nullptr;
  }
  return nullptr;
}

int TSection::FindCursor(TCanvas& Canvas, int X, int Y, int& XR, int& YR, int& CaretHt, bool& Intext) {
  if (Len == 0 || Y < YDraw) return -1;
  const ThtLineRec* L = LineAtY(Y);
  if (!L || L->Ln == 0) return -1;
  if (X < L->DrawXX - 10 || X > L->DrawXX + L->DrawWidth) return -1;
  CaretHt = L->LineHt;
  YR = L->DrawY + L->SpaceBefore;
  if (X < L->DrawXX) {
    XR = L->DrawXX;
    Intext = false;
    return StartCurs + L->Start;
  }
  std::vector<int> Adv;
  LineAdvances(Canvas, *L, Adv);
  int64_t Acc = 0, Rel = X - L->DrawXX;
  size_t N = 0;
  while (N < Adv.size() && Acc + Adv[N] <= Rel) Acc += Adv[N++];
  Intext = N < Adv.size();
  // Beyond the middle of a character the caret goes after it.
  if (N < Adv.size() && Rel > Acc + Adv[N] / 2) Acc += Adv[N++];
  XR = L->DrawXX + int(Acc);
  return StartCurs + L->Start + int(N);
}

bool TSection::CursorToXY(TCanvas& Canvas, int Cursor, int& X, int& Y) {
  int I = Cursor - StartCurs;
  if (I < 0 || I >= Len) return false;
  const ThtLineRec* L = LineOfPos(I);
  if (!L) return false;
  std::vector<int> Adv;
  LineAdvances(Canvas, *L, Adv);
  int64_t W = 0;
  for (int K = 0; K < int(Adv.size()) && L->Start + K < I; ++K) W += Adv[size_t(K)];
  X = L->DrawXX + int(W);
  Y = L->DrawY;
  return true;
}

ThtguResultType TSection::GetURL(TCanvas& Canvas, int X, int Y, TUrlTarget& UrlTarg, TFormControlObj*& FormControl,
                                 ThtString& ATitle) {
  // A picture: its map's area, else the link it stands in, and its title.
  for (int K = 0; K < Images.Count(); ++K) {
    auto* Img = dynamic_cast<TImageObj*>(&Images[K]);
    int IX, IY;
    if (!Img || !Img->PtInDrawRect(X, Y, IX, IY)) continue;
    if (FDocument) FDocument->ActiveImage = Img;
    ThtguResultType R = 0;
    if (Img->UseMap) {
      const TMapItem* Map = FDocument ? FDocument->FindMap(Img->MapName) : nullptr;
      ThtString AreaTitle;
      if (Map && Map->GetURL(IX, IY, UrlTarg, AreaTitle)) {
        R |= guUrl;
        if (!AreaTitle.empty()) {
          ATitle = AreaTitle;
          R |= guTitle;
        }
      }
    } else {
      int Count;
      if (TFontObj* FO = Fonts.GetFontObjAt(Img->StartCurs, Count); FO && FO->IsLink()) {
        UrlTarg = FO->UrlTarget();
        // A server-side map: the point in the picture goes with the link.
        if (Img->IsMap) {
          const std::string Point = "?" + std::to_string(IX) + "," + std::to_string(IY);
          UrlTarg.Url += ThtString(Point.begin(), Point.end());
        }
        R |= guUrl;
      }
    }
    if (!(R & guTitle) && !Img->Title.empty()) {
      ATitle = Img->Title;
      R |= guTitle;
    }
    // An image submit button: the point is kept for its click.
    if (Img->MyFormControl) {
      Img->XTmp = IX;
      Img->YTmp = IY;
      FormControl = Img->MyFormControl;
      R |= guControl;
    }
    return R;
  }
  const ThtLineRec* L = LineAtY(Y);
  if (!L || L->Ln == 0 || X < L->DrawXX) return 0;
  std::vector<int> Adv;
  LineAdvances(Canvas, *L, Adv);
  int64_t Acc = 0, Rel = X - L->DrawXX;
  size_t N = 0;
  while (N < Adv.size() && Acc + Adv[N] <= Rel) Acc += Adv[N++];
  if (N >= Adv.size()) return 0;
  int I = L->Start + int(N);
  // A live control answers for itself; a print copy's pictures of controls are not under the mouse.
  if (IsObjectChar(BuffS[size_t(I)])) return 0;
  int Count;
  TFontObj* FO = Fonts.GetFontObjAt(I, Count);
  if (!FO) return 0;
  ThtguResultType Result = 0;
  if (FO->IsLink()) {
    UrlTarg = FO->UrlTarget();
    Result |= guUrl;
    if (FDocument) FDocument->ActiveLink = FO;
  }
  if (!FO->Title.empty()) {
    ATitle = FO->Title;
    Result |= guTitle;
  }
  return Result;
}

bool TSection::PtInObject(int X, int Y, TSectionBase*& Obj, int& IX, int& IY) {
  return Images.PtInObject(X, Y, Obj, IX, IY) || FormControls.PtInObject(X, Y, Obj, IX, IY);
}

int TSection::FindString(int From, const ThtString& ToFind, bool MatchCase) {
  if (ToFind.empty() || Len == 0 || From >= StartCurs + Len) return -1;
  size_t I = size_t(std::max(From - StartCurs, 0));
  size_t P = MatchCase ? BuffS.find(ToFind, I) : htTextLowerCase(BuffS).find(ToFind, I);
  return P == ThtString::npos ? -1 : StartCurs + int(P);
}

int TSection::FindStringR(int From, const ThtString& ToFind, bool MatchCase) {
  if (ToFind.empty() || Len == 0 || From <= StartCurs) return -1;
  // A match starting before From.
  size_t Last = size_t(std::min(From - StartCurs, Len) - 1);
  size_t P = MatchCase ? BuffS.rfind(ToFind, Last) : htTextLowerCase(BuffS).rfind(ToFind, Last);
  return P == ThtString::npos ? -1 : StartCurs + int(P);
}

// Source positions grow through a section; each index entry covers the characters up to the next.
int TSection::FindDocPos(int SourcePos, bool Prev) {
  if (Len == 0 || SIndexList.empty()) return -1;
  size_t Count = SIndexList.size();
  auto Extent = [&](size_t K) { return (K + 1 < Count ? SIndexList[K + 1].Pos : Len) - SIndexList[K].Pos; };
  if (!Prev) {
    // The first character at or after SourcePos.
    for (size_t K = 0; K < Count; ++K) {
      const ThtIndexObj& E = SIndexList[K];
      if (SourcePos <= E.Index + Extent(K) - 1) return StartCurs + E.Pos + std::max(SourcePos - E.Index, 0);
    }
  } else {
    // The last character at or before SourcePos.
    for (size_t K = Count; K-- > 0;) {
      const ThtIndexObj& E = SIndexList[K];
      if (SourcePos >= E.Index) return StartCurs + E.Pos + std::min(SourcePos - E.Index, Extent(K) - 1);
    }
  }
  return -1;
}

int TSection::FindSourcePos(int DocPos) {
  int I = DocPos - StartCurs;
  if (I < 0 || I >= Len || SIndexList.empty()) return -1;
  auto It =
      std::upper_bound(SIndexList.begin(), SIndexList.end(), I, [](int P, const ThtIndexObj& E) { return P < E.Pos; });
  const ThtIndexObj& E = *std::prev(It);
  return E.Index + I - E.Pos;
}

bool TSection::GetChAtPos(int Pos, ThtChar& Ch, TSectionBase*& Obj) {
  int I = Pos - StartCurs;
  if (I < 0 || I >= Len) {
    Ch = 0;
    Obj = nullptr;
    return false;
  }
  Ch = BuffS[size_t(I)];
  Obj = this;
  return true;
}

void TSection::CopyToClipboard() {
  if (!FDocument || !FDocument->CB) return;
  int B = std::max(FDocument->SelB - StartCurs, 0), E = std::min(FDocument->SelE - StartCurs, Len);
  ThtStringView S(BuffS);
  // A section ends its lines: when the selection goes past its end, the closing space becomes a
  // line end.
  const bool Ends = FDocument->SelE - StartCurs >= Len && E > B && E == int(S.size()) && S[size_t(E - 1)] == u' ';
  if (Ends) --E;
  // Forced breaks become line ends.
  while (B < E) {
    size_t Br = S.find(BrkCh, size_t(B));
    if (Br == ThtStringView::npos || int(Br) >= E) {
      if (Ends)
        FDocument->CB->AddTextCR(S.substr(size_t(B), size_t(E - B)));
      else
        FDocument->CB->AddText(S.substr(size_t(B), size_t(E - B)));
      return;
    }
    FDocument->CB->AddTextCR(S.substr(size_t(B), Br - size_t(B)));
    B = int(Br) + 1;
  }
  if (Ends) FDocument->CB->AddTextCR(ThtStringView());
}

}  // namespace quillon
