// Text runs with the source position of every character.
#pragma once

#include <vector>

#include "input/HtmlGlobals.h"

namespace quillon {

// A growable run of characters and their source positions, filled while text is collected.
class TCharCollection {
 public:
  TCharCollection() { Reserve(300); }
  void Add(ThtChar C, int32_t Index) {
    FChars.push_back(C);
    FIndices.push_back(Index);
  }
  void Add(ThtStringView S, int32_t Index) {
    FChars.append(S);
    FIndices.insert(FIndices.end(), S.size(), Index);
  }
  const ThtString& AsString() const { return FChars; }
  int Size() const { return int(FChars.size()); }
  int Capacity() const { return int(FChars.capacity()); }
  void Clear() {
    FChars.clear();
    FIndices.clear();
  }
  const std::vector<int32_t>& Indices() const { return FIndices; }

 private:
  void Reserve(size_t N) {
    FChars.reserve(N);
    FIndices.reserve(N);
  }
  ThtString FChars;
  std::vector<int32_t> FIndices;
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
    FC.append(S.AsString());
    FI.insert(FI.end(), S.Indices().begin(), S.Indices().end());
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
