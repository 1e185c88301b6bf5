// Text runs with the source position of every character.
#pragma once

#include <vector>

#include "input/HtmlGlobals.h"

namespace quillon {

// A growable run of characters and their source positions, filled while text is collected. The
// arrays only grow, so a text run costs no allocation per character.
class TCharCollection {
 public:
  TCharCollection() { Grow(300); }
  void Add(ThtChar C, int32_t Index) {
    if (FCount == FChars.size()) Grow(FCount + 50);
    FChars[FCount] = C;
    FIndices[FCount] = Index;
    ++FCount;
  }
  void Add(ThtStringView S, int32_t Index) {
    if (FCount + S.size() >= FChars.size()) Grow(FCount + S.size() + 50);
    for (size_t K = 0; K < S.size(); ++K) {
      FChars[FCount + K] = S[K];
      FIndices[FCount + K] = Index;
    }
    FCount += S.size();
  }
  ThtString AsString() const { return ThtString(FChars.data(), FCount); }
  ThtStringView View() const { return ThtStringView(FChars.data(), FCount); }
  const int32_t* IndexData() const { return FIndices.data(); }
  int Size() const { return int(FCount); }
  int Capacity() const { return int(FChars.size()); }
  void Clear() { FCount = 0; }

 private:
  void Grow(size_t N) {
    FChars.resize(N);
    FIndices.resize(N);
  }
  ThtString FChars;
  std::vector<int32_t> FIndices;
  size_t FCount = 0;
};

// The text of the current token. C(i) and I(i) are 1-based, as the builders index them.
class TTokenObj {
 public:
  TTokenObj() {
    FC.reserve(300);
    FI.reserve(300);
  }
  void AddUnicodeChar(ThtChar Ch, int32_t Ind) {
    FC.push_back(Ch);
    FI.push_back(Ind);
  }
  void AddString(const TCharCollection& S) {
    FC.append(S.View());
    FI.insert(FI.end(), S.IndexData(), S.IndexData() + S.Size());
  }
  void Clear() {
    FC.clear();
    FI.clear();
  }
  int Count() const { return int(FC.size()); }
  int Capacity() const { return int(FC.capacity()); }
  // Cuts the text when the new capacity is below the count.
  void SetCapacity(int N) {
    if (N < Count()) {
      FC.resize(size_t(N));
      FI.resize(size_t(N));
    }
    FC.reserve(size_t(N));
    FI.reserve(size_t(N));
  }
  const ThtString& S() const { return FC; }
  ThtChar C(int Index) const { return FC[size_t(Index - 1)]; }
  int32_t I(int Index) const { return FI[size_t(Index - 1)]; }
  const std::vector<int32_t>& Indices() const { return FI; }

 private:
  ThtString FC;
  std::vector<int32_t> FI;
};

}  // namespace quillon
