// A section's line breaking: measuring its text and objects, its minimum and maximum width, and
// laying it out in lines beside the floats.
#include <algorithm>
#include <climits>

#include "input/HtmlMath.h"
#include "layout/Block.h"
#include "layout/Document.h"
#include "layout/InlineBlock.h"
#include "layout/Section.h"

namespace quillon {

namespace {

bool IsJustifySpace(ThtChar C) { return C == u' ' || C == 0xA0; }

// A buffer kept between calls gives back what a very long run made it take.
void KeepSmall(std::vector<int>& V) {
  if (V.capacity() > (1u << 16)) std::vector<int>().swap(V);
}

// The running widths of the line being broken. Finding how much of a line fits measures its
// characters from the line's start; the width of what the line then takes is read from those
// widths rather than measured again. Kept only while its section breaks its text into lines, and
// only while the line holds nothing but text in runs without overhang.
struct TLineWidths {
  const TSection* Owner = nullptr;
  int Start = -1;
  int Known = 0;  // characters from Start whose running widths W holds
  bool Usable = false;
  std::vector<int> W;

  void Begin(const TSection* S, int AStart) {
    if (Owner != S) return;
    Start = AStart;
    Known = 0;
    Usable = true;
  }
};
thread_local TLineWidths LineWidths;

// Lends the line widths to a section for the time it breaks its text into lines. A section broken
// into lines meanwhile takes them over; the first gets them back empty.
class TLineWidthsLoan {
 public:
  explicit TLineWidthsLoan(const TSection* S) : FPrevious(LineWidths.Owner) {
    LineWidths.Owner = S;
    LineWidths.Start = -1;
    LineWidths.Known = 0;
  }
  ~TLineWidthsLoan() {
    LineWidths.Owner = FPrevious;
    LineWidths.Start = -1;
    LineWidths.Known = 0;
    KeepSmall(LineWidths.W);
  }
  TLineWidthsLoan(const TLineWidthsLoan&) = delete;
  TLineWidthsLoan& operator=(const TLineWidthsLoan&) = delete;

 private:
  const TSection* FPrevious;
};

}  // namespace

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
        Adv[size_t(J - 1 - Start)] += FO.Overhang();
      });
}

// The sum of what Advances gives, run by run, without the characters' own widths.
int TSection::FindTextWidth(TCanvas& Canvas, int Start, int Count) const {
  const TLineWidths& LW = LineWidths;
  if (LW.Owner == this && LW.Usable && LW.Start == Start && Count > 0 && Count <= LW.Known)
    return LW.W[size_t(Count - 1)];
  if (Start == 0 && FOneLineDrawn >= 0 && Count == DrawnCount(0, Len)) return FOneLineDrawn;
  int64_t W = 0;
  ForEachPiece(
      Canvas, Start, Count, [&](int, int Width) { W += Width; },
      [&](int I, int J, const TFontObj& FO) {
        W += int64_t(Canvas.TextWidth(ThtStringView(BuffS).substr(size_t(I), size_t(J - I)))) + FO.Overhang();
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

// From the advances of all the text (Adv), or else from the line widths of a line that took it all.
void TSection::NoteOneLineWidths(const int* Adv) {
  if (Len == 0 || HasObjects() || FHasBreaks) return;
  for (int I = 0; I < Fonts.Count(); ++I)
    if (Fonts[I].Overhang() != 0) return;
  const int D = DrawnCount(0, Len);
  int64_t Width = 0, Drawn = 0;
  if (Adv) {
    for (int I = 0; I < Len; ++I) {
      if (Adv[I] < 0) return;
      Width += Adv[I];
      if (I + 1 == D) Drawn = Width;
    }
  } else {
    Width = LineWidths.W[size_t(Len - 1)];
    Drawn = D > 0 ? LineWidths.W[size_t(D - 1)] : 0;
  }
  if (Width > INT_MAX / 4) return;
  FOneLineWidth = int(Width);
  FOneLineDrawn = int(Drawn);
}

void TSection::SizeObjects(TCanvas& Canvas, int AvailableWidth, bool ForMinMax) {
  for (TFloatingObjList* List : {&Images, &FormControls})
    for (int I = 0; I < List->Count(); ++I) {
      TFloatingObj& O = (*List)[I];
      // An inline-block's widths come from its content, without laying it out.
      if (ForMinMax && O.AsInlineBlock()) continue;
      int Count;
      O.DrawLogicInline(Canvas, Fonts.GetFontObjAt(O.StartCurs, Count), AvailableWidth, 0);
    }
}

// The drawn characters of a line: without its trailing spaces and forced break.
int TSection::DrawnCount(int Start, int Ln) const {
  int D = Ln;
  while (D > 0 && (BuffS[size_t(Start + D - 1)] == u' ' || BuffS[size_t(Start + D - 1)] == BrkCh)) --D;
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
  const bool NoObjects = !HasObjects();
  if ((WhiteSpaceStyle == wsNoWrap || WhiteSpaceStyle == wsPre) && !BreakWord) {
    if (StoredMax < 0 || !NoObjects) StoredMax = FindTextWidth(Canvas, 0, DrawnCount(0, Len));
    Max = StoredMax;
    Min = std::min(StoredMax, 100000);
    return;
  }
  if (NoObjects && StoredMin >= 0) {
    Min = StoredMin;
    Max = StoredMax;
    return;
  }
  if (!NoObjects) SizeObjects(Canvas, 0, true);
  // Without objects nothing measured below comes back here, and one buffer serves every section.
  thread_local std::vector<int> Kept;
  std::vector<int> Own;
  std::vector<int>& Adv = NoObjects ? Kept : Own;
  Advances(Canvas, 0, Len, Adv);
  int64_t LineW = 0, LineSpaces = 0, Piece = 0, PieceSpaces = 0, Floats = 0, MaxW = 0, MinW = 0;
  bool First = true;
  auto EndLine = [&]() {
    int64_t W = LineW;
    if (First) W = FLPercent > 0 ? (W + FLFixed) * 100 / (100 - FLPercent) : W + FirstLineIndent;
    MaxW = std::max(MaxW, W);
    LineW = LineSpaces = 0;
    First = false;
  };
  auto EndPiece = [&](int64_t Extra) {
    MinW = std::max(MinW, Piece + Extra);
    Piece = PieceSpaces = 0;
  };
  // Plain text that may break wherever its characters allow, as most is: a space ends a piece
  // (and the spaces before a piece never join it), so does a character that may break after
  // itself or before a wide one.
  const bool Plain = NoObjects && !FHasBreaks && !BreakWord && !FMarks && FAllWrap == twYes;
  const ThtChar* T = BuffS.data();
  if (Plain) NoteOneLineWidths(Adv.data());
  for (int I = 0; Plain && I < Len; ++I) {
    const ThtChar C = T[I];
    const int64_t A = Adv[size_t(I)];
    if (C == u' ') {
      LineSpaces += A;
      MinW = std::max(MinW, Piece);
      Piece = 0;
      continue;
    }
    LineW += LineSpaces + A;
    LineSpaces = 0;
    Piece += A;
    if (CanWrap(C) || (I + 1 < Len && WrapChar(T[I + 1]))) {
      MinW = std::max(MinW, Piece);
      Piece = 0;
    }
  }
  for (int I = 0; !Plain && I < Len; ++I) {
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
      if (TInlineBlockObj* B = O->AsInlineBlock()) {
        // Its preferred width in the line, its smallest in the piece it is part of.
        int OMin, OMax;
        B->MinMaxWidths(Canvas, OMin, OMax);
        LineW += LineSpaces + OMax;
        Piece += PieceSpaces + OMin;
        LineSpaces = PieceSpaces = 0;
        if (BreakWord || BreakAfter(I)) EndPiece(0);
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
      EndPiece(WrapAt(I) == twSoft ? HyphenWidth(Canvas, I) : 0);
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
    size_t P = FHasBreaks ? BuffS.find(BrkCh, size_t(Start)) : ThtString::npos;
    NextBr = P == ThtString::npos ? Len : int(P);
  }
  int Max = NextBr - Start;
  bool HasBr = NextBr < Len;
  TLineWidths& LW = LineWidths;
  LW.Begin(this, Start);
  // Without objects, no character of the text stands for one.
  const bool NoObjects = !HasObjects();
  // One buffer for every line.
  thread_local std::vector<int> Ext;
  // Where the scan stood when a float narrowed the line: what lies before it still fits when it
  // takes no more than the narrower room, and the scan goes on from there; else it starts again.
  // A line of many floats is then not read again from its start for each of them.
  int ResumeAt = -1, ResumeUsed = 0;
  // Whether every running width measured rose from the one before.
  bool Rising = true;
  for (;;) {  // again whenever a float narrows the line
    int Left = IMgr.LeftIndent(Y) + (FirstLine ? FirstLineIndent : 0);
    int Avail = NoLimit ? INT_MAX / 2 : IMgr.RightSide(Y) - Left;
    // All of it on one line, as measured before (the widths rise, so no part is wider).
    if (Start == 0 && FOneLineWidth >= 0 && FOneLineWidth <= Avail) return {Max, HasBr};
    if (Start == 0 && NoObjects && Fonts.Count() == 1 &&
        int64_t(Max) * (Fonts[0].tmMaxCharWidth() + Fonts[0].TheFont->CharExtra) <= Avail)
      return {Max, HasBr};
    int Used = 0, I = Start;
    if (ResumeAt >= 0 && ResumeUsed <= Avail) {
      I = ResumeAt;
      Used = ResumeUsed;
    }
    bool Full = false, Restart = false;
    while (I < Start + Max && !Full && !Restart) {
      ThtChar C = BuffS[size_t(I)];
      if (IsObjectChar(C)) {
        LW.Usable = false;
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
            ResumeAt = I + 1;
            ResumeUsed = Used;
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
      if (FO->Overhang() != 0) LW.Usable = false;
      FO->TheFont->AssignToCanvas(Canvas);
      // The text up to the next object or the end of the run, measured a line's worth at a time:
      // every character is at least a pixel wide, so a long run costs no more than the room there
      // is. Nothing looks further ahead than that, or a paragraph of many lines would be read to
      // its end once per line. A chunk holds a little over the characters of average width that
      // the room takes, since what is measured past the line's end is measured again for the next
      // line; a chunk that fits whole is followed by the next.
      const int Ave = std::max(FO->TheFont->tmAveCharWidth + FO->TheFont->CharExtra, 1);
      while (I < Lim && !IsObjectChar(BuffS[size_t(I)])) {
        int Room = Avail - Used;
        const int64_t Guess = int64_t(std::max(Room, 0)) * 5 / (4 * int64_t(Ave)) + 8;
        const int Most = int(std::min<int64_t>({Lim - I, int64_t(std::max(Room, 0)) + 2, Guess}));
        int Chunk = 1;
        if (NoObjects)
          Chunk = std::max(Most, 1);
        else
          while (Chunk < Most && !IsObjectChar(BuffS[size_t(I + Chunk)])) ++Chunk;
        // The running widths go straight to the line's when they continue them.
        const bool Record = LW.Owner == this && LW.Usable && I - Start == LW.Known;
        int* E;
        if (Record) {
          if (LW.W.size() < size_t(LW.Known + Chunk)) LW.W.resize(size_t(LW.Known + Chunk));
          E = LW.W.data() + LW.Known;
        } else {
          Ext.resize(size_t(Chunk));
          E = Ext.data();
        }
        bool Small;
        int Fit = Canvas.TextFit(ThtStringView(BuffS).substr(size_t(I), size_t(Chunk)), Room, E, &Small);
        Rising = Rising && Small;
        const int FitWidth = Fit > 0 ? E[Fit - 1] : 0, ChunkWidth = E[Chunk - 1];
        if (Record) {
          // From the chunk's start to the line's, while the widths stay far from overflowing.
          const int Base = LW.Known > 0 ? LW.W[size_t(LW.Known - 1)] : 0;
          int Lo = Base, Hi = Base;
          if (Small) {
            // Rising from at least 0: the last is the widest.
            Hi = std::max(Hi, Base + ChunkWidth);
          } else {
            for (int K = 0; K < Chunk; ++K) {
              Lo = std::min(Lo, E[K]);
              Hi = std::max(Hi, E[K]);
            }
          }
          if (Lo >= -INT_MAX / 4 && Hi <= INT_MAX / 4) {
            for (int K = 0; K < Chunk; ++K) E[K] += Base;
            LW.Known += Chunk;
          } else {
            LW.Usable = false;
          }
        }
        if (Fit < Chunk) {
          if (Fit > 0 && WrapAt(I + Fit - 1) == twSoft && FitWidth + Canvas.TextWidth(u"-") > Room) --Fit;
          I += Fit;
          Full = true;
          break;
        }
        Used += ChunkWidth;
        I += Chunk;
      }
      if (!Full) Used += FO->Overhang();
    }
    if (Restart) continue;
    KeepSmall(Ext);
    // The whole text measured on one line, from its start: kept for the next layout.
    if (Start == 0 && !Full && I == Len && Rising && LW.Owner == this && LW.Usable && LW.Known >= Len)
      NoteOneLineWidths(nullptr);
    return {I - Start, !Full && HasBr};
  }
}

// The first break chance at or after From, for a word longer than the line; the line takes the
// spaces and a forced break that follow.
int TSection::ForwardBreak(int From, int /*Remaining*/) const {
  int End = Len;
  for (int I = From; I < Len; ++I) {
    ThtChar C = BuffS[size_t(I)];
    ThtTextWrap B = WrapAt(I);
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
  bool LastBreaks = WrapAt(Last) != twNo;
  if (LC == BrkCh || (LastBreaks && (LC == u' ' || IsObjectChar(LC) || WrapChar(LC)))) return TakeSpaces(Next);
  if (BuffS[size_t(Next)] == u' ' && LastBreaks) return TakeSpaces(Next);
  for (int I = Last; I >= Start; --I)
    if (BreakAfter(I)) return TakeSpaces(I + 1);
  if (BreakWord) return Next;
  return -ForwardBreak(Next, 0);
}

int TSection::AddEmptyLine(int Y, int Height) {
  ThtLineRec L;
  L.DrawY = Y;
  L.LineHt = L.LineImgHt = Height;
  L.Start = Lines.empty() ? 0 : Lines.back().Start + Lines.back().Ln;
  Lines.push_back(L);
  return Height;
}

int TSection::LineComplete(TCanvas& Canvas, int Start, int N, int Y, bool FirstLine, bool LastLine,
                           TIndentManager& IMgr, int& DrawnWidth) {
  ThtLineRec L;
  // The text's height: every run of the line but a closing forced break.
  int HEnd = Start + N;
  if (N > 1 && BuffS[size_t(HEnd - 1)] == BrkCh) --HEnd;
  int Ht = 0, Desc = 0;
  int I0 = Fonts.IndexAt(Start);
  for (int I = I0; I < Fonts.Count() && (I == I0 || Fonts[I].Pos < HEnd); ++I) {
    Ht = std::max(Ht, Fonts[I].FontHeight());
    Desc = std::max(Desc, Fonts[I].Descent());
    Fonts[I].SetYValue(Y);
  }
  int SB = 0, SA = 0;
  if (LineHeight >= 0) {
    // The leading is shared above and below the text, as browsers do.
    const int D = LineHeight - Ht;
    SB = D / 2;
    SA = D - SB;
  }
  int TopHung = 0;
  const bool NoObjects = !HasObjects();
  for (int I = Start; !NoObjects && I < Start + N; ++I) {
    ThtChar C = BuffS[size_t(I)];
    if (!IsObjectChar(C)) continue;
    TFloatingObj* O = (C == ImgPan ? Images : FormControls).FindObject(I);
    if (O && O->OutOfLine()) O->StaticY = Y;
    if (!O || O->IsFloating() || O->OutOfLine()) continue;
    int H = O->TotalHeight(), Above = 0, Below = 0;
    switch (O->VertAlign) {
      case aTop:
        // Hangs from the line's top: what it needs below is known once the rest is placed.
        TopHung = std::max(TopHung, H);
        break;
      case aMiddle:
        Above = (H - Ht) / 2;
        Below = H - Ht - Above;
        break;
      case aBaseline:
        if (const int B = O->InlineBaseline(); B >= 0) {
          // An inline-block's own baseline on the line's.
          Above = B - (Ht - Desc);
          Below = H - B - Desc;
        } else {
          Above = H - (Ht - Desc);
        }
        break;
      default: Above = H - Ht; break;
    }
    SB = std::max(SB, Above);
    SA = std::max(SA, Below);
    O->DrawYY = Y;
  }
  SA = std::max(SA, TopHung - SB - Ht);
  L.Start = Start;
  L.Ln = N;
  L.LineHt = Ht;
  L.Descent = Desc;
  L.SpaceBefore = SB;
  L.SpaceAfter = SA;
  L.DrawY = Y;
  L.Shy = WrapAt(Start + N - 1) == twSoft;
  int D = DrawnCount(L);
  DrawnWidth = FindTextWidth(Canvas, Start, D);
  int Width = DrawnWidth + (L.Shy ? HyphenWidth(Canvas, Start + N - 1) : 0);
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
      L.Spaces = Spaces;
      L.Extra = Extra;
    }
  }
  L.DrawXX = X;
  L.LineIndent = X - IMgr.LfEdge;
  L.DrawWidth = RightX - LeftX;
  L.LineImgHt = SB + Ht + SA;
  int H = L.LineImgHt;
  Lines.push_back(L);
  return H;
}

int TSection::DrawLogic1(TCanvas& Canvas, int X, int Y, int, int, int AWidth, int, int, TIndentManager& IMgr,
                         int& MaxWidth, int& Curs) {
  StartCurs = Curs;
  Lines.clear();
  TextWidth = 0;
  FLayoutLf = IMgr.LfEdge;
  if (FLPercent != 0) FirstLineIndent = MulDiv(FLPercent, AWidth, 100) + FLFixed;
  int W = std::min(IMgr.RightEdge(Y) - IMgr.LeftEdge(Y), AWidth);
  MaxWidth = W;
  if (HasObjects()) FitObjectsToWidth(Canvas, W, MaxWidth);
  int Y0 = Y;
  YDraw = Y0;
  if (int Clear = GetClearSpace(IMgr, Y); Clear > 0) Y += AddEmptyLine(Y, Clear);
  ContentTop = Y;
  // A list item's marker inside its box is the first thing on the item's first line of text.
  ThtDocument::TInsideMarker* Marker = FDocument && Len > 0 ? FDocument->InsideMarker : nullptr;
  if (Marker) {
    FDocument->InsideMarker = nullptr;
    FirstLineIndent += Marker->Width;
  }
  const size_t FirstTextLine = Lines.size();  // after a line that clears floats
  Y = BreakIntoLines(Canvas, X, Y, IMgr, MaxWidth);
  Curs += Len;
  PlaceInlineBlocks(Canvas, Curs);
  FEndCurs = Curs;
  if (Marker) {
    FirstLineIndent -= Marker->Width;
    if (Lines.size() > FirstTextLine) {
      Marker->Placed = true;
      Marker->X = Lines[FirstTextLine].DrawXX - Marker->Width;
    }
  }
  int Bottom = SetFloatRects(Y);
  SectionHeight = Y - Y0;
  DrawHeight = Bottom - Y0;
  ContentBot = Y;
  DrawTop = Y0;
  DrawBot = Bottom;
  DrawRect = TRect{X, Y0, X + std::max(MaxWidth, 0), Bottom};
  NoteFirstBaseline();
  return SectionHeight;
}

void TSection::PlaceInlineBlocks(TCanvas& Canvas, int& Curs) {
  AnyInlineBlock([&](TInlineBlockObj& B) {
    const TRect Box = ObjectBox(Canvas, B, false);
    if (LineOfPos(B.StartCurs)) B.Place(Canvas, Box.Left, Box.Top, Curs);
    return false;
  });
}

void TSection::FitObjectsToWidth(TCanvas& Canvas, int W, int& MaxWidth) {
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

int TSection::BreakIntoLines(TCanvas& Canvas, int X, int Y, TIndentManager& IMgr, int& MaxWidth) {
  TLineWidthsLoan Loan(this);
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
        if (WordOverflows(Canvas, Start, End, Y, First, IMgr)) {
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
    const ThtLineRec& L = Lines.back();
    // Measured from the section's own left: the blocks around it add their indents themselves.
    MaxWidth = std::max(MaxWidth, L.DrawXX - X + DrawnWidth);
    IMgr.AdjustY(FirstL, FirstR, Y, H);
    MoveFloatsBelowLine(FloatsBefore, FloatsPlaced, Y, H);
    Y = SatAdd(Y, H);
    Start += N;
    First = false;
  }
  return Y;
}

bool TSection::WordOverflows(TCanvas& Canvas, int Start, int End, int Y, bool First, TIndentManager& IMgr) const {
  int D = End - Start;
  while (D > 1 && (BuffS[size_t(Start + D - 1)] == u' ' || BuffS[size_t(Start + D - 1)] == BrkCh)) --D;
  int Room = IMgr.RightSide(Y) - IMgr.LeftIndent(Y) - (First ? FirstLineIndent : 0);
  return FindTextWidth(Canvas, Start, D) > Room;
}

void TSection::MoveFloatsBelowLine(int FloatsBefore, int FloatsPlaced, int Y, int H) {
  // Floats of this line that start inside it went below it with their edges. Only the objects
  // placed with this line are looked at: a section of many lines and objects is not read again
  // for every line.
  if (FloatsPlaced <= FloatsBefore) return;
  for (TFloatingObjList* List : {&Images, &FormControls})
    for (int I = List->IndexAtOrAfter(FloatsBefore + 1); I < List->Count() && (*List)[I].StartCurs <= FloatsPlaced;
         ++I) {
      TFloatingObj& O = (*List)[I];
      if (O.IsFloating() && Y < O.DrawYY && O.DrawYY < Y + H) O.DrawYY = Y + H;
    }
}

int TSection::SetFloatRects(int Y) {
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
  return Bottom;
}

void TSection::NoteFirstBaseline() {
  if (FDocument && FDocument->FirstLineHtPtr && *FDocument->FirstLineHtPtr == 0)
    for (const ThtLineRec& L : Lines)
      if (L.Ln > 0) {
        *FDocument->FirstLineHtPtr = L.Baseline();
        break;
      }
}

}  // namespace quillon
