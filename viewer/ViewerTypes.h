// The viewer's types and the decisions it makes without a window: document types by file
// extension, its option and state sets, the scroll-bar decision, the encoded scroll position,
// clamps of settings and the scroll steps of keys, wheel and auto-scroll. Everything here is
// plain C++ so that tests reach it without a widget.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "input/HtmlGlobals.h"

namespace quillon {

// ---- Document types
enum ThtDocType { HTMLType, TextType, ImgType, XHtmlType, OtherType };

struct TFileTypeRec {
  const char16_t* FileExt;
  ThtDocType FileType;
};

// The 23 known extensions, with their dots, sorted as the look-up needs them.
const TFileTypeRec* FileTypeDefinitions(int& Count);
// The type of FileName from its lower-cased extension (with the dot); OtherType when unknown.
ThtDocType GetFileType(ThtStringView FileName);

// ---- Settings and state
enum THtQuirksMode { qmDetect, qmStandards, qmQuirks };
enum THTMLBorderStyle { htFocused, htNone, htSingle };
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

enum THtmlViewerOption {
  htOverLinksActive,
  htNoLinkUnderline,
  htPrintTableBackground,
  htPrintBackground,
  htPrintMonochromeBlack,
  htShowDummyCaret,
  htShowVScroll,
  htNoWheelMouse,
  htNoLinkHilite,
  htNoFocusRect,
  htAllowHotSpotDblClick
};

enum THtmlViewerStateBit {
  vsBGFixed,
  vsDontDraw,
  vsCreating,
  vsProcessing,
  vsLocalImageCache,
  vsHotSpotAction,
  vsMouseScrolling,
  vsLeftButtonDown,
  vsMiddleScrollOn,
  vsHiliting
};

// A small set over an enumeration, one bit per value.
template <typename E, typename Bits>
class TEnumSet {
 public:
  constexpr TEnumSet() = default;
  constexpr TEnumSet(std::initializer_list<E> L) {
    for (E V : L) Include(V);
  }
  constexpr bool Contains(E V) const { return unsigned(V) < sizeof(Bits) * 8 && (FBits >> unsigned(V)) & 1u; }
  constexpr void Include(E V) {
    if (unsigned(V) < sizeof(Bits) * 8) FBits = Bits(FBits | (Bits(1) << unsigned(V)));
  }
  constexpr void Exclude(E V) {
    if (unsigned(V) < sizeof(Bits) * 8) FBits = Bits(FBits & ~(Bits(1) << unsigned(V)));
  }
  constexpr void Set(E V, bool On) { On ? Include(V) : Exclude(V); }
  constexpr Bits Raw() const { return FBits; }
  constexpr bool operator==(const TEnumSet&) const = default;

 private:
  Bits FBits = 0;
};

using THtmlViewerOptions = TEnumSet<THtmlViewerOption, uint16_t>;
using THtmlViewerState = TEnumSet<THtmlViewerStateBit, uint16_t>;

// ---- Failures
// A file to be loaded is not there.
class EhtLoadError : public EhtException {
 public:
  using EhtException::EhtException;
};
class EIllegalArgument : public EhtException {
 public:
  using EhtException::EhtException;
};
class EExcessiveSizeError : public EhtException {
 public:
  using EhtException::EhtException;
};

// Url split at its first "#": Name before it, Dest from it on (with the "#"), or empty.
void SplitDest(ThtStringView Url, ThtString& Name, ThtString& Dest);

// "Can't locate '%s'." for Name.
std::string CantLocateMessage(ThtStringView Name);

// ---- Scroll bars
// The room a viewer has and what it needs: the control's size, the thickness of its border and
// of a scroll bar, its scroll-bar style and whether the vertical bar is always shown.
struct TScrollRoom {
  int ControlWidth = 0, ControlHeight = 0;
  int BorderWidth2 = 0;  // both sides of the border together
  int SbWidth = 16;
  TScrollStyle ScrollBars = ssBoth;
  bool ShowVScroll = false;
};

struct TScrollInfo {
  int BWidth = 0, BWidth2 = 0, HWidth = 0, VHeight = 0;
  bool HBar = false, VBar = false;
};

// Which bars a document of DocWidth × DocHeight needs and the room left for the paint panel.
TScrollInfo GetScrollInfo(const TScrollRoom& Room, int DocWidth, int DocHeight);

// The result of one layout pass at a given width: the document's widest line and its height.
struct TLayoutPassResult {
  int ScrollWidth = 0;
  int MaxVertical = 0;
};

// Lays out with as few passes as the scroll-bar decision allows: the first pass guesses from
// VScrollBalance whether a vertical bar will be needed, later passes happen only when the guess
// was wrong. Pass lays out at a width and reports its result; the last pass's result is returned
// and Passes (when given) counts the passes made.
TLayoutPassResult LayoutWithScrollBars(const TScrollRoom& Room, const std::function<TLayoutPassResult(int Width)>& Pass,
                                       int* Passes = nullptr);

// Whether vertical bars were needed more often than not so far, for all viewers of the process.
int& VScrollBalance();

// ---- The encoded scroll position
// A position that survives re-layout: (section index + 1) × 65536 + offset within the section,
// or the plain position when no section is known.
int64_t EncodePosition(int SectionIndex, int SectionTop, int ScrollPos);
// The scroll position for Value given the current tops of the listed sections; -1 when the
// encoded section is not there. TopOf(I) gives section I's current top; Count the list's size.
int DecodePosition(int64_t Value, int Count, const std::function<int(int Index)>& TopOf);

// ---- Clamps
int ClampImageCacheCount(int Value);
double ClampPrintScale(double Value);
// Position clamped to 0 .. Max − Page (never below 0).
int ClampScroll(int64_t Position, int Max, int Page);

// ---- Scroll steps
enum TShiftBits : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4 };

// Key codes the viewer reacts to, as the host reports them.
enum TViewerKey {
  vkSpace = 32,
  vkPrior = 33,
  vkNext = 34,
  vkEnd = 35,
  vkHome = 36,
  vkLeft = 37,
  vkUp = 38,
  vkRight = 39,
  vkDown = 40,
  vkF5 = 116
};

// The new vertical position after Key with Shift, from P with small change S and large change L,
// clamped to 0 .. MaxVertical − PageHeight.
int KeyScrollPosition(int Key, unsigned Shift, int P, int S, int L, int MaxVertical, int PageHeight);
// The new horizontal position after Key: Left and Right move by S.
int KeyScrollHorizontal(int Key, unsigned Shift, int Q, int S, int Max, int PageWidth);

// Accumulates wheel deltas (120 per notch; touchpads send fractions) into whole notches.
class TWheelAccumulator {
 public:
  // Adds Delta and returns the whole notches now complete, signed as the delta (positive: up).
  int Add(int Delta);
  void Reset() { FRest = 0; }

 private:
  int FRest = 0;
};

// The new position after one wheel notch of sign Delta (positive: towards the top) with the
// system's wheel scroll lines N: 16 × N pixels per notch, or half the delta when N ≤ 0.
int WheelScrollPosition(int Position, int Delta, int Lines);

// Auto-scroll steps: in middle-button mode from the distance D below (positive) or above the
// press point, a quarter of what lies beyond a 16-pixel dead zone; while dragging a selection out
// of the window, one small change S or eight of them more than 15 pixels outside.
int MiddleScrollStep(int D);
int DragScrollStep(int Y, int ViewerHeight, int S);

}  // namespace quillon
