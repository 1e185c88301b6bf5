#include <algorithm>

#include "platform/Platform.h"

namespace quillon {

TColor FallbackSysColor(int Index) {
  // A light desktop theme: white fields, light grey chrome, blue selection.
  static const TColor Table[SysColorCount] = {
      RGB(0xEF, 0xEF, 0xEF),  // scroll bar
      RGB(0x2E, 0x34, 0x36),  // desktop background
      RGB(0x30, 0x8C, 0xC6),  // active caption
      RGB(0xBF, 0xCD, 0xDB),  // inactive caption
      RGB(0xFF, 0xFF, 0xFF),  // menu
      RGB(0xFF, 0xFF, 0xFF),  // window
      RGB(0x64, 0x64, 0x64),  // window frame
      RGB(0x00, 0x00, 0x00),  // menu text
      RGB(0x00, 0x00, 0x00),  // window text
      RGB(0xFF, 0xFF, 0xFF),  // caption text
      RGB(0xEF, 0xEF, 0xEF),  // active border
      RGB(0xEF, 0xEF, 0xEF),  // inactive border
      RGB(0x9F, 0x9F, 0x9F),  // application work space
      RGB(0x30, 0x8C, 0xC6),  // highlight
      RGB(0xFF, 0xFF, 0xFF),  // highlight text
      RGB(0xEF, 0xEF, 0xEF),  // button face
      RGB(0x9F, 0x9F, 0x9F),  // button shadow
      RGB(0x80, 0x80, 0x80),  // grey text
      RGB(0x00, 0x00, 0x00),  // button text
      RGB(0x40, 0x40, 0x40),  // inactive caption text
      RGB(0xFF, 0xFF, 0xFF),  // button highlight
      RGB(0x76, 0x76, 0x76),  // 3-D dark shadow
      RGB(0xCA, 0xCA, 0xCA),  // 3-D light
      RGB(0x00, 0x00, 0x00),  // tool tip text
      RGB(0xFF, 0xFF, 0xDC),  // tool tip background
      RGB(0x00, 0x00, 0x00),  // (unused)
      RGB(0x00, 0x00, 0xFF),  // hot-tracked item
      RGB(0x30, 0x8C, 0xC6),  // active caption gradient
      RGB(0xBF, 0xCD, 0xDB),  // inactive caption gradient
      RGB(0x30, 0x8C, 0xC6),  // menu highlight
      RGB(0xEF, 0xEF, 0xEF),  // menu bar
  };
  return Index >= 0 && Index < SysColorCount ? Table[Index] : clBlack;
}

TColor ColorToRGB(TColor C) {
  if (C == clNone) return clNone;
  if (IsSysColor(C)) return CurrentPlatform().SysColor(int(C & 0xFF)) & 0xFFFFFF;
  return C & 0xFFFFFF;
}

TRect IntersectRect(const TRect& A, const TRect& B) {
  TRect R{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right), std::min(A.Bottom, B.Bottom)};
  return R.IsEmpty() ? TRect{} : R;
}

TRect UnionRect(const TRect& A, const TRect& B) {
  if (A.IsEmpty()) return B.IsEmpty() ? TRect{} : B;
  if (B.IsEmpty()) return A;
  return TRect{std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
               std::max(A.Bottom, B.Bottom)};
}

void CheckBitmapSize(int& W, int& H) {
  W = std::max(W, 0);
  H = std::max(H, 0);
  if (int64_t(W) * int64_t(H) > MaxBitmapPixels) OutOfResources();
}

}  // namespace quillon
