#include "layout/IndentManager.h"

#include <algorithm>
#include <climits>

namespace quillon {

void TIndentRecs::push_back(const TIndentRec& Rec) {
  if (FCount == 0 && (!FMore || FMore->empty())) {
    FOne = Rec;
  } else {
    if (!FMore) FMore = std::make_unique<std::vector<TIndentRec>>();
    if (FMore->empty()) FMore->push_back(FOne);
    FMore->push_back(Rec);
  }
  ++FCount;
}

void TIndentRecs::EraseAt(size_t I) {
  if (I >= FCount) return;
  if (FMore && !FMore->empty()) {
    FMore->erase(FMore->begin() + std::ptrdiff_t(I));
    // One left goes back in place.
    if (FMore->size() == 1) {
      FOne = FMore->front();
      FMore->clear();
    }
  }
  --FCount;
}

void TIndentRecs::clear() {
  if (FMore) FMore->clear();
  FCount = 0;
}

void TIndentManager::Init(int Lf, int Wd) {
  LfEdge = Lf;
  Width = Wd;
  L.clear();
  R.clear();
  LTopMin = RTopMin = 0;
  CurrentID = nullptr;
}

void TIndentManager::Reset(int Lf) {
  LfEdge = Lf;
  CurrentID = nullptr;
}

// Only the floats' records and the current block's own count; the rest belong to the blocks
// around it. One pass finds both the nearest edge at Y and, for heights outside every record, the
// current block's own indent.
int TIndentManager::LeftEdge(int Y) const {
  int Result = INT_MIN, Own = 0;
  for (const TIndentRec *P = L.begin(), *E = P + L.size(); P != E; ++P) {
    if (P->ID != nullptr && P->ID != CurrentID) continue;
    if (P->YT <= Y && Y < P->YB) Result = std::max(Result, P->X);
    if (P->ID) Own = P->X;  // the last of them
  }
  return Result != INT_MIN ? Result : Own;
}

int TIndentManager::RightEdge(int Y) const {
  int Result = INT_MAX;
  for (const TIndentRec *P = R.begin(), *E = P + R.size(); P != E; ++P)
    if ((P->ID == nullptr || P->ID == CurrentID) && P->YT <= Y && Y < P->YB) Result = std::min(Result, P->X);
  if (Result != INT_MAX) return Result;
  for (auto It = L.rbegin(); It != L.rend(); ++It)
    if (It->ID == CurrentID && CurrentID) return Width + It->X;
  return Width;
}

void TIndentManager::AddLeft(int YT, int YB, int W) {
  L.push_back({LeftEdge(YT) + W, YT, YB, nullptr});
  LTopMin = YT;
}

void TIndentManager::AddRight(int YT, int YB, int W) {
  R.push_back({RightEdge(YT) - W, YT, YB, nullptr});
  RTopMin = YT;
}

int TIndentManager::SetLeftIndent(int XLeft, int Y) {
  L.push_back({XLeft, Y, OpenBottom, CurrentID});
  return int(L.size()) - 1;
}

int TIndentManager::SetRightIndent(int XRight, int Y) {
  R.push_back({XRight, Y, OpenBottom, CurrentID});
  return int(R.size()) - 1;
}

void TIndentManager::FreeLeftIndentRec(int I) {
  if (I >= 0) L.EraseAt(size_t(I));
}

void TIndentManager::FreeRightIndentRec(int I) {
  if (I >= 0) R.EraseAt(size_t(I));
}

int TIndentManager::ImageBottom() const {
  int B = 0;
  for (const auto* List : {&L, &R})
    for (const auto& Rec : *List)
      if (!Rec.ID) B = std::max(B, Rec.YB);
  return B;
}

void TIndentManager::GetClearY(int& CL, int& CR) const {
  CL = CR = 0;
  for (const auto& Rec : L)
    if (!Rec.ID) CL = std::max(CL, Rec.YB + 1);
  for (const auto& Rec : R)
    if (!Rec.ID) CR = std::max(CR, Rec.YB + 1);
}

int TIndentManager::GetNextWiderY(int Y) const {
  int Next = INT_MAX;
  for (const auto* List : {&L, &R})
    for (const auto& Rec : *List)
      if (!Rec.ID && Rec.YB > Y) Next = std::min(Next, Rec.YB);
  return Next == INT_MAX ? Y : Next;
}

void TIndentManager::AdjustY(int FirstLeftIndex, int FirstRightIndex, int Y, int Height) {
  auto Shift = [&](TIndentRecs& List, int First) {
    int S = 0;
    for (int I = std::max(First, 0); I < int(List.size()); ++I) {
      TIndentRec& Rec = List[size_t(I)];
      if (Y < Rec.YT) {
        if (Rec.YT < Y + Height) S = Y + Height - Rec.YT;
        Rec.YT += S;
        Rec.YB += S;
      }
    }
  };
  Shift(L, FirstLeftIndex);
  Shift(R, FirstRightIndex);
}

// A float that does not fit at Y goes to the highest float bottom below Y where it fits, on
// either side; failing that, below all the floats in the way.
int TIndentManager::Align(int& Y, int W, bool Left) {
  Y = std::max(Y, Left ? LTopMin : RTopMin);
  if (Left) {
    int B = LeftEdge(Y);
    if (RightEdge(Y) >= B + W) return B + LfEdge;
  } else {
    int X = RightEdge(Y) - W;
    if (X >= LeftEdge(Y)) return X + LfEdge;
  }
  auto Fits = [&](int YB) { return Left ? RightEdge(YB) - LeftEdge(YB) >= W : RightEdge(YB) - W >= LeftEdge(YB); };
  auto XAt = [&](int YB) { return Left ? LeftEdge(YB) : RightEdge(YB) - W; };
  int Lowest = Y;
  int OwnLeft = 0;
  int OwnRight = Width;
  bool HaveOwnRight = false;
  // One side's scan: from the last record back to the current block's own indent.
  auto Scan = [&](const TIndentRecs& List, bool LeftSide, int& CandY, int& CandX) {
    CandY = INT_MAX;
    for (auto It = List.rbegin(); It != List.rend(); ++It) {
      if (It->ID == CurrentID && CurrentID) {
        if (LeftSide) {
          OwnLeft = It->X;
        } else {
          OwnRight = It->X, HaveOwnRight = true;
        }
        break;
      }
      if (It->ID) continue;  // another block's indent
      if (It->YB <= Y) continue;
      int EdgeAbove = LeftSide ? LeftEdge(It->YB - 1) : RightEdge(It->YB - 1);
      if (EdgeAbove != It->X) continue;
      if (CandY != INT_MAX && It->YB >= CandY) continue;
      Lowest = std::max(Lowest, It->YB);
      if (Fits(It->YB)) {
        CandY = It->YB;
        CandX = XAt(It->YB);
      }
    }
  };
  int LY, LX = 0, RY, RX = 0;
  Scan(L, true, LY, LX);
  Scan(R, false, RY, RX);
  if (LY == INT_MAX && RY == INT_MAX) {
    Y = Lowest;
    if (Left) return OwnLeft + LfEdge;
    // Wider than the room: it keeps the left edge, where it can be scrolled to.
    return std::max((HaveOwnRight ? OwnRight : Width) - W, LeftEdge(Y)) + LfEdge;
  }
  if (LY != INT_MAX && (RY == INT_MAX || LY < RY)) {
    Y = LY;
    return LX + LfEdge;
  }
  Y = RY;
  return RX + LfEdge;
}

int TIndentManager::AlignLeft(int& Y, int W) { return Align(Y, W, true); }
int TIndentManager::AlignRight(int& Y, int W) { return Align(Y, W, false); }

}  // namespace quillon
