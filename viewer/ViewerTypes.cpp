/*
 * Decides, without a window, how the viewer types files and scrolls. A binary search over a sorted
 * extension table gives a document type. GetScrollInfo decides which bars fit.
 * LayoutWithScrollBars calls a caller's layout pass one to three times: it checks each result with
 * GetScrollInfo and guesses the first width from a process-wide counter kept by VScrollBalance.
 * Positions are encoded relative to a section so that DecodePosition can restore them after
 * re-layout, and the key and wheel helpers compute in 64 bits before clamping.
 */
#include "viewer/ViewerTypes.h"

#include <algorithm>
#include <cstdlib>

namespace quillon {

namespace {

// Sorted by code unit, as GetFileType searches them.
constexpr TFileTypeRec FileTypes[] = {
    {u".asp", HTMLType}, {u".bmp", ImgType},    {u".css", HTMLType},    {u".dib", ImgType},  {u".emf", ImgType},
    {u".gif", ImgType},  {u".htm", HTMLType},   {u".html", HTMLType},   {u".ico", ImgType},  {u".jfif", ImgType},
    {u".jpe", ImgType},  {u".jpeg", ImgType},   {u".jpg", ImgType},     {u".php", HTMLType}, {u".png", ImgType},
    {u".rle", ImgType},  {u".shtml", HTMLType}, {u".tif", ImgType},     {u".tiff", ImgType}, {u".txt", TextType},
    {u".wmf", ImgType},  {u".xht", XHtmlType},  {u".xhtml", XHtmlType},
};

}  // namespace

const TFileTypeRec* FileTypeDefinitions(int& Count) {
  // Count is the table's size, 23; the array is static, so the returned pointer stays valid for
  // the whole program.
  Count = int(std::size(FileTypes));
  return FileTypes;
}

ThtDocType GetFileType(ThtStringView FileName) {
  const size_t Dot = FileName.find_last_of(u'.');
  if (Dot == ThtStringView::npos) return OtherType;
  // An extension ends at the last path delimiter: "dir.htm/file" has none.
  if (FileName.find_first_of(u"/\\", Dot) != ThtStringView::npos) return OtherType;
  // Ext keeps the dot, as the table's keys do: "Page.HTM" gives ".HTM".
  ThtString Ext(FileName.substr(Dot));
  for (char16_t& C : Ext)
    if (C >= u'A' && C <= u'Z') C = char16_t(C + 32);
  const auto* End = std::end(FileTypes);
  // lower_bound needs FileTypes sorted by char16_t code units, the order ThtStringView's < uses;
  // an entry placed out of that order makes look-ups miss.
  const auto* It = std::lower_bound(std::begin(FileTypes), End, Ext, [](const TFileTypeRec& R, const ThtString& E) {
    return ThtStringView(R.FileExt) < E;
  });
  // lower_bound gives the first entry not less than Ext, so the exact comparison is still needed:
  // ".ht" lands on ".htm" and yields OtherType.
  if (It != End && ThtStringView(It->FileExt) == Ext) return It->FileType;
  return OtherType;
}

void SplitDest(ThtStringView Url, ThtString& Name, ThtString& Dest) {
  // With no "#", Hash is npos and substr keeps the whole Url: "a.htm#top" gives "a.htm" and
  // "#top", while "a.htm" gives "a.htm" and an empty Dest.
  const size_t Hash = Url.find(u'#');
  Name = ThtString(Url.substr(0, Hash));
  Dest = Hash == ThtStringView::npos ? ThtString() : ThtString(Url.substr(Hash));
}

std::string CantLocateMessage(ThtStringView Name) { return "Can't locate '" + ToUtf8(ThtString(Name)) + "'."; }

TScrollInfo GetScrollInfo(const TScrollRoom& Room, int DocWidth, int DocHeight) {
  TScrollInfo R;
  R.BWidth2 = Room.BorderWidth2;
  R.BWidth = R.BWidth2 / 2;
  R.HWidth = Room.ControlWidth - R.BWidth2;
  R.VHeight = Room.ControlHeight - R.BWidth2;
  // In ssBoth a horizontal bar can force a vertical one: with 496×296 of room, SbWidth 16 and a
  // 500×290 document, VBar starts false, HBar is set, VHeight drops to 280 < 290, so VBar follows
  // and HWidth becomes 480.
  switch (Room.ScrollBars) {
    case ssHorizontal:
      R.HBar = R.HWidth < DocWidth;
      if (R.HBar) R.VHeight -= Room.SbWidth;
      break;
    case ssVertical:
      R.VBar = Room.ShowVScroll || R.VHeight < DocHeight;
      if (R.VBar) R.HWidth -= Room.SbWidth;
      break;
    case ssBoth:
      R.VBar = Room.ShowVScroll || R.VHeight < DocHeight;
      if (R.VBar) R.HWidth -= Room.SbWidth;
      R.HBar = R.HWidth < DocWidth;
      if (R.HBar) {
        R.VHeight -= Room.SbWidth;
        if (!R.VBar && R.VHeight < DocHeight) {
          R.VBar = true;
          R.HWidth -= Room.SbWidth;
        }
      }
      break;
    case ssNone: break;
  }
  return R;
}

int& VScrollBalance() {
  // A function-local static shared by every viewer in the process; positive means documents
  // needing a vertical bar have outnumbered those that did not.
  static int Balance = 0;
  return Balance;
}

TLayoutPassResult LayoutWithScrollBars(const TScrollRoom& Room, const std::function<TLayoutPassResult(int Width)>& Pass,
                                       int* Passes) {
  int Count = 0;
  TLayoutPassResult Res;
  auto Run = [&](int Width) {
    ++Count;
    Res = Pass(Width);
  };
  // The room without any bar: the passes below take a vertical bar's room off themselves, also
  // when the bar is always shown (taking it off twice would leave a gap of one bar's width).
  TScrollRoom Bare = Room;
  Bare.ShowVScroll = false;
  // Each width handed to Pass is R0.HWidth, or that minus SbWidth for a vertical bar.
  const TScrollInfo R0 = GetScrollInfo(Bare, 0, 0);
  const bool Vertical = Room.ScrollBars == ssVertical || Room.ScrollBars == ssBoth;
  bool NeedsVBar = false;
  if (!Vertical) {
    Run(R0.HWidth);
  } else if (VScrollBalance() >= 0) {
    // Most documents so far needed a vertical bar: lay out with room for one first.
    Run(R0.HWidth - Room.SbWidth);
    NeedsVBar = true;
    // With MaxVertical 0 or the bar always shown, the narrow pass stands and NeedsVBar stays true.
    if (!Room.ShowVScroll && Res.MaxVertical > 0) {
      const TScrollInfo R1 = GetScrollInfo(Room, Res.ScrollWidth, Res.MaxVertical);
      NeedsVBar = R1.VBar;
      // Much taller than two windows: the bar is needed whatever the width.
      if (!(R1.VBar && int64_t(Res.MaxVertical) > 2 * int64_t(R0.VHeight))) {
        Run(R0.HWidth);
        const TScrollInfo R2 = GetScrollInfo(Room, Res.ScrollWidth, Res.MaxVertical);
        NeedsVBar = R2.VBar;
        if (R2.VBar) Run(R0.HWidth - Room.SbWidth);
      }
    }
  } else if (Room.ShowVScroll) {
    Run(R0.HWidth - Room.SbWidth);
    NeedsVBar = true;
  } else {
    // A negative balance guesses no bar: full width first, narrow only when the result overflows,
    // then back to full width if the narrow layout fits.
    Run(R0.HWidth);
    const TScrollInfo R1 = GetScrollInfo(Room, Res.ScrollWidth, Res.MaxVertical);
    NeedsVBar = R1.VBar;
    if (R1.VBar) {
      Run(R0.HWidth - Room.SbWidth);
      const TScrollInfo R2 = GetScrollInfo(Room, Res.ScrollWidth, Res.MaxVertical);
      NeedsVBar = R2.VBar;
      if (!R2.VBar) Run(R0.HWidth);
    }
  }
  // Only documents whose need was actually decided move the balance, not those with the bar forced
  // on by ShowVScroll or with zero height.
  if (Vertical && Res.MaxVertical > 0 && !Room.ShowVScroll) {
    int& B = VScrollBalance();
    // Bounded, so that a long run of one kind cannot overflow it.
    if (NeedsVBar)
      B = std::min(B + 1, 1 << 20);
    else
      B = std::max(B - 1, -(1 << 20));
  }
  if (Passes) *Passes = Count;
  return Res;
}

int64_t EncodePosition(int SectionIndex, int SectionTop, int ScrollPos) {
  // The double modulo keeps the offset non-negative: section 2 at top 1000 with position 1300
  // gives 3 × 65536 + 300 = 196908, and position 990 gives offset 65526.
  const int64_t Offset = ((int64_t(ScrollPos) - SectionTop) % 65536 + 65536) % 65536;
  return (int64_t(SectionIndex) + 1) * 65536 + Offset;
}

int DecodePosition(int64_t Value, int Count, const std::function<int(int Index)>& TopOf) {
  // Values up to 65535 are plain positions; negative ones become 0.
  if (Value <= 65535) return int(std::max<int64_t>(Value, 0));
  const int64_t Index = Value / 65536 - 1;
  if (Index >= Count) return -1;
  // Decoding 196908 with section 2 now at top 1200 gives 1200 + 300 = 1500.
  return int(std::clamp<int64_t>(int64_t(TopOf(int(Index))) + Value % 65536, 0, INT32_MAX));
}

int ClampImageCacheCount(int Value) { return std::clamp(Value, 0, 20); }

double ClampPrintScale(double Value) {
  if (!(Value >= 0.125)) return 0.125;  // NaN too
  return std::min(Value, 8.0);
}

int ClampScroll(int64_t Position, int Max, int Page) {
  // Max 1000 and Page 300 allow 0 .. 700; a page taller than Max pins the position at 0.
  const int64_t Top = std::max<int64_t>(int64_t(Max) - Page, 0);
  return int(std::clamp<int64_t>(Position, 0, Top));
}

int KeyScrollPosition(int Key, unsigned Shift, int P, int S, int L, int MaxVertical, int PageHeight) {
  // Other bits are ignored; any combination of these three not listed below leaves P unchanged.
  const unsigned Mods = Shift & (ssShift | ssAlt | ssCtrl);
  int64_t N = P;
  switch (Key) {
    case vkSpace:
      if (Mods == 0)
        N = int64_t(P) + L;
      else if (Mods == ssShift)
        N = int64_t(P) - L;
      break;
    case vkPrior:
      if (Mods == 0) N = int64_t(P) - L;
      break;
    case vkNext:
      if (Mods == 0) N = int64_t(P) + L;
      break;
    // Home and End go to the top and bottom with or without Ctrl, as in other viewers.
    case vkEnd:
      // MaxVertical lies above the clamp's top, so End lands at MaxVertical − PageHeight.
      if (Mods == ssCtrl || Mods == 0) N = MaxVertical;
      break;
    case vkHome:
      if (Mods == ssCtrl || Mods == 0) N = 0;
      break;
    case vkUp:
      if (Mods == 0) N = int64_t(P) - S;
      break;
    case vkDown:
      if (Mods == 0) N = int64_t(P) + S;
      break;
    // Unlisted keys still pass P through ClampScroll, so an out-of-range position is pulled back
    // in.
    default: break;
  }
  return ClampScroll(N, MaxVertical, PageHeight);
}

int KeyScrollHorizontal(int Key, unsigned Shift, int Q, int S, int Max, int PageWidth) {
  int64_t N = Q;
  // Any of Shift, Alt or Ctrl blocks the move, but the position is clamped either way.
  if ((Shift & (ssShift | ssAlt | ssCtrl)) == 0) {
    if (Key == vkLeft) N = int64_t(Q) - S;
    if (Key == vkRight) N = int64_t(Q) + S;
  }
  return ClampScroll(N, Max, PageWidth);
}

int TWheelAccumulator::Add(int Delta) {
  // A change of direction drops what was left over from the other way.
  if ((Delta > 0 && FRest < 0) || (Delta < 0 && FRest > 0)) FRest = 0;
  FRest = int(std::clamp<int64_t>(int64_t(FRest) + Delta, -(1 << 24), 1 << 24));
  // The rest is bounded to ±2^24, and division truncates toward zero, so it keeps the delta's
  // sign: deltas of 40, 40 and 50 give one notch and leave 10, and a later −30 clears those 10 and
  // leaves −30 with no notch.
  const int Notches = FRest / 120;
  FRest -= Notches * 120;
  return Notches;
}

int WheelScrollPosition(int Position, int Delta, int Lines) {
  int64_t N;
  if (Lines <= 0)
    N = int64_t(Position) - Delta / 2;
  else if (Delta > 0)
    N = int64_t(Position) - 16 * int64_t(Lines);
  else
    N = int64_t(Position) + 16 * int64_t(Lines);
  return int(std::clamp<int64_t>(N, INT32_MIN, INT32_MAX));
}

// D 36 gives (36 − 16) / 4 = 5; D −36 gives −5.
int MiddleScrollStep(int D) { return D > 0 ? (D - 16) / 4 : (D + 16) / 4; }

int DragScrollStep(int Y, int ViewerHeight, int S) {
  // More than 15 pixels above the top scrolls eight steps up, and up to 15 above scrolls one step
  // up; more than 15 below ViewerHeight scrolls eight steps down, and every other Y scrolls one
  // step down.
  if (Y < -15) return -8 * S;
  if (Y <= 0) return -S;
  if (Y > ViewerHeight + 15) return 8 * S;
  return S;
}

}  // namespace quillon
