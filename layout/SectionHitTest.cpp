// A section's queries: the line at a point or position, the cursor, links and titles under the
// mouse, search, source positions and copying the selection.
#include <algorithm>
#include <string>

#include "input/CaseMapping.h"
#include "layout/Document.h"
#include "layout/ImageObj.h"
#include "layout/InlineBlock.h"
#include "layout/Section.h"

namespace quillon {

const ThtLineRec* TSection::LineAtY(int Y) const {
  for (const ThtLineRec& L : Lines)
    if (Y >= L.DrawY && Y < L.DrawY + L.LineImgHt) return &L;
  return nullptr;
}

const ThtLineRec* TSection::LineOfPos(int I) const {
  auto It = std::upper_bound(Lines.begin(), Lines.end(), I, [](int P, const ThtLineRec& L) { return P < L.Start; });
  while (It != Lines.begin()) {
    --It;
    if (It->Ln > 0 && I < It->Start + It->Ln) return &*It;
    if (It->Ln > 0) return nullptr;
  }
  return nullptr;
}

int TSection::FindCursor(TCanvas& Canvas, int X, int Y, int& XR, int& YR, int& CaretHt, bool& Intext) {
  if (Len == 0 || Y < YDraw) return -1;
  int Inner = -1;
  if (AnyInlineBlock([&](TInlineBlockObj& B) {
        return B.Contains(X, Y) && (Inner = B.Block().FindCursor(Canvas, X, Y, XR, YR, CaretHt, Intext)) >= 0;
      }))
    return Inner;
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
  if (I >= Len)
    return AnyInlineBlock([&](TInlineBlockObj& B) {
      return Cursor >= B.PosStart() && Cursor < B.PosEnd() && B.Block().CursorToXY(Canvas, Cursor, X, Y);
    });
  if (I < 0) return false;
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
  // An inline-block: what its content has there, else the link it stands in (its padding and
  // border are the link's too).
  ThtguResultType Inner = 0;
  if (AnyInlineBlock([&](TInlineBlockObj& B) {
        if (!B.Contains(X, Y)) return false;
        Inner = B.Block().GetURL(Canvas, X, Y, UrlTarg, FormControl, ATitle);
        int Count;
        if (TFontObj* FO = Fonts.GetFontObjAt(B.StartCurs, Count); !(Inner & guUrl) && FO && FO->IsLink()) {
          UrlTarg = FO->UrlTarget();
          Inner |= guUrl;
          if (FDocument) FDocument->ActiveLink = FO;
        }
        return true;
      }))
    return Inner;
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
  if (!FO->Title().empty()) {
    ATitle = FO->Title();
    Result |= guTitle;
  }
  return Result;
}

bool TSection::PtInObject(int X, int Y, TSectionBase*& Obj, int& IX, int& IY) {
  if (AnyInlineBlock([&](TInlineBlockObj& B) { return B.Contains(X, Y) && B.Block().PtInObject(X, Y, Obj, IX, IY); }))
    return true;
  return Images.PtInObject(X, Y, Obj, IX, IY) || FormControls.PtInObject(X, Y, Obj, IX, IY);
}

// The content of an inline-block has positions after the section's own characters, but is read
// where the box stands: search goes through the text up to a box, the box, the text after it.
TInlineBlockObj* TSection::InlineBlockAtPos(int Pos) const {
  TInlineBlockObj* Found = nullptr;
  AnyInlineBlock([&](TInlineBlockObj& B) {
    if (Pos >= B.PosStart() && Pos < B.PosEnd()) Found = &B;
    return Found != nullptr;
  });
  return Found;
}

int TSection::FindString(int From, const ThtString& ToFind, bool MatchCase) {
  if (ToFind.empty() || Len == 0 || From >= EndCurs()) return -1;
  int OwnFrom = std::max(From - StartCurs, 0);
  if (From >= StartCurs + Len) {
    TInlineBlockObj* In = InlineBlockAtPos(From);
    if (!In) return -1;
    if (int P = In->Block().FindString(From, ToFind, MatchCase); P >= 0) return P;
    OwnFrom = In->StartCurs + 1;
  }
  size_t M = ThtString::npos;
  if (OwnFrom < Len)
    M = MatchCase ? BuffS.find(ToFind, size_t(OwnFrom)) : htTextLowerCase(BuffS).find(ToFind, size_t(OwnFrom));
  const int OwnEnd = M == ThtString::npos ? Len : int(M);
  int Found = -1;
  AnyInlineBlock([&](TInlineBlockObj& B) {
    return B.StartCurs >= OwnFrom && B.StartCurs < OwnEnd &&
           (Found = B.Block().FindString(B.PosStart(), ToFind, MatchCase)) >= 0;
  });
  if (Found >= 0) return Found;
  return M == ThtString::npos ? -1 : StartCurs + int(M);
}

int TSection::FindStringR(int From, const ThtString& ToFind, bool MatchCase) {
  if (ToFind.empty() || Len == 0 || From <= StartCurs) return -1;
  // Own matches starting before OwnTo.
  int OwnTo = std::min(From - StartCurs, Len);
  if (From > StartCurs + Len && From < EndCurs()) {
    if (TInlineBlockObj* In = InlineBlockAtPos(From)) {
      if (int P = In->Block().FindStringR(From, ToFind, MatchCase); P >= 0) return P;
      OwnTo = In->StartCurs;
    }
  }
  size_t M = ThtString::npos;
  if (OwnTo > 0)
    M = MatchCase ? BuffS.rfind(ToFind, size_t(OwnTo - 1)) : htTextLowerCase(BuffS).rfind(ToFind, size_t(OwnTo - 1));
  const int OwnStart = M == ThtString::npos ? -1 : int(M);
  for (int K = Images.Count() - 1; K >= 0; --K)
    if (TInlineBlockObj* B = Images[K].AsInlineBlock(); B && B->StartCurs > OwnStart && B->StartCurs < OwnTo)
      if (int P = B->Block().FindStringR(B->PosEnd(), ToFind, MatchCase); P >= 0) return P;
  return M == ThtString::npos ? -1 : StartCurs + int(M);
}

// Source positions grow through a section; each index entry covers the characters up to the next.
int TSection::FindDocPos(int SourcePos, bool Prev) {
  int Best = OwnDocPos(SourcePos, Prev);
  // The source of an inline-block lies between characters of the section: of the candidates, the
  // nearest to SourcePos in the source.
  AnyInlineBlock([&](TInlineBlockObj& B) {
    const int P = B.Block().FindDocPos(SourcePos, Prev);
    if (P < 0) return false;
    if (Best < 0) {
      Best = P;
    } else {
      const int SB = FindSourcePos(Best), SP = B.Block().FindSourcePos(P);
      if (Prev ? SP > SB : SP < SB) Best = P;
    }
    return false;
  });
  return Best;
}

int TSection::OwnDocPos(int SourcePos, bool Prev) {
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
  if (I >= Len) {
    int Found = -1;
    AnyInlineBlock([&](TInlineBlockObj& B) {
      return DocPos >= B.PosStart() && DocPos < B.PosEnd() && (Found = B.Block().FindSourcePos(DocPos)) >= 0;
    });
    return Found;
  }
  if (I < 0 || SIndexList.empty()) return -1;
  auto It =
      std::upper_bound(SIndexList.begin(), SIndexList.end(), I, [](int P, const ThtIndexObj& E) { return P < E.Pos; });
  const ThtIndexObj& E = *std::prev(It);
  return E.Index + I - E.Pos;
}

bool TSection::GetChAtPos(int Pos, ThtChar& Ch, TSectionBase*& Obj) {
  int I = Pos - StartCurs;
  if (I >= Len && AnyInlineBlock([&](TInlineBlockObj& B) {
        return Pos >= B.PosStart() && Pos < B.PosEnd() && B.Block().GetChAtPos(Pos, Ch, Obj);
      }))
    return true;
  if (I < 0 || I >= Len) {
    Ch = 0;
    Obj = nullptr;
    return false;
  }
  Ch = BuffS[size_t(I)];
  Obj = this;
  return true;
}

void TSection::AddSectionsToList() {
  TSectionBase::AddSectionsToList();
  AnyInlineBlock([](TInlineBlockObj& B) {
    B.Block().AddSectionsToList();
    return false;
  });
}

void TSection::CopyToClipboard() {
  CopyOwnText();
  // The content of the inline-blocks follows the text they stand in.
  if (FDocument)
    AnyInlineBlock([&](TInlineBlockObj& B) {
      if (B.PosEnd() > FDocument->SelB && B.PosStart() < FDocument->SelE) B.Block().CopyToClipboard();
      return false;
    });
}

void TSection::CopyOwnText() {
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
