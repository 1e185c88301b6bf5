// Text runs with the source position of every character.
#pragma once

#include <vector>

#include "input/HtmlGlobals.h"

namespace quillon {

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
  // Text is collected straight into the token: a character, or the text of a character reference,
  // every character of it at the reference's position.
  void Add(ThtChar Ch, int32_t Ind) {
    FC.push_back(Ch);
    FI.push_back(Ind);
  }
  void Add(ThtStringView S, int32_t Ind) {
    FC.append(S);
    FI.insert(FI.end(), S.size(), Ind);
  }
  // Appends S and gives the places of its indices, for the caller to fill.
  int32_t* AddChars(ThtStringView S) {
    FC.append(S);
    FI.resize(FI.size() + S.size());
    return FI.data() + (FI.size() - S.size());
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
