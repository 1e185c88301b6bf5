// Where a background picture sits and how far it repeats.
#include <vector>

#include "style/Lengths.h"
#include "style/Properties.h"

namespace quillon {

// Splits the value at its first space into at most two parts, the first taken for X and the second
// for Y unless a keyword places it. For "top left", "top" sets Y and steers the next part to X,
// which "left" then fills.
void TProperties::GetBackgroundPos(int EmSize, int ExSize, PtPositionRec& P) const {
  P.X = PositionRec{};
  P.Y = PositionRec{};
  if (VarIsStr(Props[BackgroundPosition])) {
    ThtString S = htTrim(VarStr(Props[BackgroundPosition]));
    std::vector<ThtString> Parts;
    size_t Sp = S.find(SpcChar);
    Parts.push_back(S.substr(0, Sp));
    if (Sp != ThtString::npos) Parts.push_back(htTrim(ThtStringView(S).substr(Sp + 1)));
    PositionRec* Cur = &P.X;
    PositionRec* First = nullptr;
    for (size_t K = 0; K < Parts.size(); ++K) {
      const ThtString& Part = Parts[K];
      PositionRec* Next = &P.Y;
      Cur->PosType = bpDim;
      if (Part == u"center") {
        Cur->PosType = bpCenter;
      } else if (Part.find(u'%') != ThtString::npos) {
        Cur->PosType = bpPercent;
      } else if (Part == u"left" || Part == u"right") {
        // When "left" or "right" comes second, the first part was read as X; its type and value
        // move to Y before X takes the keyword, as in "30% left".
        if (K == 1 && First) {
          P.Y.PosType = First->PosType;
          P.Y.Value = First->Value;
        }
        P.X.PosType = Part == u"left" ? bpLeft : bpRight;
        Cur = &P.X;
      } else if (Part == u"top" || Part == u"bottom") {
        P.Y.PosType = Part == u"top" ? bpTop : bpBottom;
        Cur = &P.Y;
        if (K == 0) Next = &P.X;
      }
      // Only percentages and lengths carry a number, read against base 100 so GetPositionInRange
      // can scale a percentage later; keywords keep Value at zero.
      if (Cur->PosType == bpPercent || Cur->PosType == bpDim)
        Cur->Value = LengthConv(Part, false, 100, EmSize, ExSize, 0);
      if (K == 0) First = Cur;
      Cur = Next;
    }
    // A lone part centres the other axis: "top" centres X, while "left" or a single length centres
    // Y.
    if (Parts.size() == 1) {
      if (Parts[0] == u"top" || Parts[0] == u"bottom")
        P.X.PosType = bpCenter;
      else
        P.Y.PosType = bpCenter;
    }
  }
  const ThtString& Rep = VarStr(Props[BackgroundRepeat]);
  if (Rep == u"no-repeat") {
    P.X.RepeatD = P.Y.RepeatD = false;
  } else if (Rep == u"repeat-x") {
    P.Y.RepeatD = false;
  } else if (Rep == u"repeat-y") {
    P.X.RepeatD = false;
  }
  P.X.Fixed = P.Y.Fixed = VarStr(Props[BackgroundAttachment]) == u"fixed";
}

// ---- Background position and tiling

int GetPositionInRange(ThtBackgroundPosition Which, int Where, int Range) {
  switch (Which) {
    case bpCenter: return Range / 2;
    case bpBottom:
    case bpRight: return Range;
    // The free space can be large, so the product is taken in 64 bits: 25% of 400 gives 100.
    case bpPercent: return int(int64_t(Where) * Range / 100);
    case bpDim: return Where;
    default: return 0;
  }
}

void AdjustForTiling(bool Tiled, int TileAreaMin, int TileAreaMax, int TileSize, int& Pos, int& TiledEnd) {
  if (TileSize <= 0) {
    TiledEnd = Pos;  // nothing to tile: drawing stops before it starts
    return;
  }
  // Moves Pos back by whole tiles to the last tile start at or before TileAreaMin. With Pos 130,
  // area start 0 and tile 50, Pos becomes -20; with Pos -120 it also becomes -20.
  if (Tiled) {
    int64_t P = Pos, Min = TileAreaMin, Size = TileSize;
    if (Min - P >= Size)
      P = Min - (Min - P) % Size;
    else if (P > Min)
      P = Min + (P - Min) % Size - Size;
    Pos = int(P);
    TiledEnd = TileAreaMax;
  } else {
    // An untiled picture gets TiledEnd one past Pos only when its single tile overlaps the area.
    TiledEnd = (int64_t(TileAreaMin) < int64_t(Pos) + TileSize && Pos < TileAreaMax) ? Pos + 1 : Pos;
  }
}

void CalcBackgroundLocationAndTiling(const PtPositionRec& PRec, int ALeft, int ATop, int ARight, int ABottom, int XOff,
                                     int YOff, int IW, int IH, int BW, int BH, int& X, int& XEnd, int& Y, int& YEnd) {
  // The range is the room left beside the picture, negative when the picture is larger.
  X = GetPositionInRange(PRec.X.PosType, PRec.X.Value, IW - BW) - XOff;
  AdjustForTiling(PRec.X.RepeatD, ALeft, ARight, BW, X, XEnd);
  Y = GetPositionInRange(PRec.Y.PosType, PRec.Y.Value, IH - BH) - YOff;
  AdjustForTiling(PRec.Y.RepeatD, ATop, ABottom, BH, Y, YEnd);
}

}  // namespace quillon
