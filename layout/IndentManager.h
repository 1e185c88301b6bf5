// TIndentManager: the left and right edges that enclosing blocks and floating boxes impose on one
// stretch of layout, and where a line or a float may go at a given height.
#pragma once

#include <iterator>
#include <memory>
#include <vector>

namespace quillon {

struct TIndentRec {
  int X;           // the edge, relative to the manager's LfEdge
  int YT, YB;      // vertical extent, YT inclusive, YB exclusive
  const void* ID;  // the block that set this edge; nullptr for a float's edge
};

// The records of one side, in the order they were made. A table cell's layout makes one on each
// side and most cells have no floats: the first record is kept in place, so that the thousands of
// cells of a long table take no allocations for them.
class TIndentRecs {
 public:
  size_t size() const { return FCount; }
  bool empty() const { return FCount == 0; }
  TIndentRec* begin() { return FMore && !FMore->empty() ? FMore->data() : &FOne; }
  TIndentRec* end() { return begin() + FCount; }
  const TIndentRec* begin() const { return FMore && !FMore->empty() ? FMore->data() : &FOne; }
  const TIndentRec* end() const { return begin() + FCount; }
  std::reverse_iterator<const TIndentRec*> rbegin() const { return std::reverse_iterator(end()); }
  std::reverse_iterator<const TIndentRec*> rend() const { return std::reverse_iterator(begin()); }
  TIndentRec& operator[](size_t I) { return begin()[I]; }
  const TIndentRec& operator[](size_t I) const { return begin()[I]; }
  void push_back(const TIndentRec& Rec);
  void EraseAt(size_t I);
  void clear();

 private:
  TIndentRec FOne{};
  std::unique_ptr<std::vector<TIndentRec>> FMore;  // all the records once there are two
  size_t FCount = 0;
};

class TIndentManager {
 public:
  // A block's indent is open downwards.
  static constexpr int OpenBottom = 9999999;

  void Init(int Lf, int Wd);
  // A new origin; the records stay.
  void Reset(int Lf);

  int LeftEdge(int Y) const;
  int RightEdge(int Y) const;
  int LeftIndent(int Y) const { return LeftEdge(Y) + LfEdge; }
  int RightSide(int Y) const { return RightEdge(Y) + LfEdge; }

  // The outer box of a float, kept until the next Init.
  void AddLeft(int YT, int YB, int W);
  void AddRight(int YT, int YB, int W);
  // A block's indents for its content, owned by CurrentID; freed by index when the content is done.
  int SetLeftIndent(int XLeft, int Y);
  int SetRightIndent(int XRight, int Y);
  void FreeLeftIndentRec(int I);
  void FreeRightIndentRec(int I);

  // The place of a float of total width W at or below Y: its left x (with LfEdge); Y moves down
  // to where it fits.
  int AlignLeft(int& Y, int W);
  int AlignRight(int& Y, int W);
  // The next height below Y at which a float ends, or Y when none does.
  int GetNextWiderY(int Y) const;
  // One below the lowest left and right float bottoms (0 when there are none).
  void GetClearY(int& CL, int& CR) const;
  int ImageBottom() const;
  // After a line of Height was made at Y: floats of the line that start inside it move below it.
  void AdjustY(int FirstLeftIndex, int FirstRightIndex, int Y, int Height);

  int LCount() const { return int(L.size()); }
  int RCount() const { return int(R.size()); }

  int LfEdge = 0;
  int Width = 0;
  TIndentRecs L, R;
  const void* CurrentID = nullptr;
  int LTopMin = 0, RTopMin = 0;

 private:
  bool Counts(const TIndentRec& Rec) const { return Rec.ID == nullptr || Rec.ID == CurrentID; }
  int Align(int& Y, int W, bool Left);
};

}  // namespace quillon
