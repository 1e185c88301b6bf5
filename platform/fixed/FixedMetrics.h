// The deterministic backend's measurements: one closed formula of (family, pixel height, bold,
// italic), the same on every machine. Layout tests and benchmarks depend on these numbers; change
// them only together with every golden layout.
//
//   em              = -Height when Height < 0; Height × 5 div 6 when Height > 0; 16 when 0
//                     (clamped to 1 … MaxFontHeight)
//   internal leading = em div 5           tmHeight  = em + internal leading
//   descent         = tmHeight div 5      ascent    = tmHeight - descent
//   external leading = em div 10
//   advance(c)      = 0 when units(c) = 0, else max(1, (em × units(c) + 5) div 10) + (1 when bold)
//                     monospaced families ("courier" or "mono" in the name): units 6 for every
//                     character that has any, and no extra pixel for bold
//   units(c)        = 0  controls below U+0020, soft hyphen, zero-width space and joiners, the
//                        second unit of a surrogate pair
//                     3  space, no-break space and the narrow  i j l I f t r . , : ; ' ! | ( ) [ ]
//                     9  the wide  m w M W @ %
//                     7  other capitals A–Z
//                     6  digits
//                     10 CJK and other wide scripts (U+2E80 … U+D7FF, U+F900 … U+FFEF) and the first
//                        unit of a surrogate pair
//                     5  everything else
//   tmAveCharWidth  = advance('x')        tmMaxCharWidth = advance of 10 units (monospaced: of 6)
//   character set   = 2 (symbol) for "Symbol", "Wingdings" and "Webdings"; 0 when 1 is asked for;
//                     otherwise the one asked for
//   underline       = max(1, descent div 2) below the baseline; strike-out = em × 3 div 10 above;
//                     both max(1, em div 16) thick
//   the box family "QBox": every character that has units advances exactly 1 em; ascent = em -
//                     em div 5, descent = em div 5, no leading (the box font of the browser
//                     comparisons, so that both engines measure text alike)
// Italic changes nothing that is measured.
#pragma once

#include <algorithm>

#include "input/HtmlGlobals.h"
#include "platform/Graphics.h"

namespace quillon::fixedmetrics {

constexpr int PixelsPerInch = 96;
constexpr int ScreenWidth = 1280;
constexpr int ScreenHeight = 1024;

constexpr int EmSize(int Height) {
  int Em = Height < 0 ? (Height < -MaxFontHeight ? MaxFontHeight : -Height)
                      : (Height == 0 ? 16 : std::min(Height, MaxFontHeight) * 5 / 6);
  return Em < 1 ? 1 : Em;
}

inline bool IsMonospaced(ThtStringView Family) {
  ThtString L = htLowerCase(Family);
  return L.find(u"courier") != ThtString::npos || L.find(u"mono") != ThtString::npos;
}

inline bool IsBoxFamily(ThtStringView Family) { return htLowerCase(Family) == u"qbox"; }

inline bool IsSymbolFamily(ThtStringView Family) {
  ThtString L = htLowerCase(Family);
  return L == u"symbol" || L == u"wingdings" || L == u"webdings";
}

constexpr int Units(ThtChar C) {
  if (C < 0x20 || C == 0xAD || (C >= 0x200B && C <= 0x200D) || (C >= 0xDC00 && C <= 0xDFFF)) return 0;
  if (C == u' ' || C == 0xA0) return 3;
  switch (C) {
    case u'i':
    case u'j':
    case u'l':
    case u'I':
    case u'f':
    case u't':
    case u'r':
    case u'.':
    case u',':
    case u':':
    case u';':
    case u'\'':
    case u'!':
    case u'|':
    case u'(':
    case u')':
    case u'[':
    case u']': return 3;
    case u'm':
    case u'w':
    case u'M':
    case u'W':
    case u'@':
    case u'%': return 9;
    default: break;
  }
  if (C >= u'A' && C <= u'Z') return 7;
  if (C >= u'0' && C <= u'9') return 6;
  if ((C >= 0x2E80 && C <= 0xD7FF) || (C >= 0xF900 && C <= 0xFFEF) || (C >= 0xD800 && C <= 0xDBFF)) return 10;
  return 5;
}

constexpr int AdvanceOfUnits(int Em, int U, bool Bold) {
  if (U == 0) return 0;
  int A = (Em * U + 5) / 10;
  return (A < 1 ? 1 : A) + (Bold ? 1 : 0);
}

inline int Advance(ThtChar C, int Em, bool Bold, bool Mono, bool Box = false) {
  int U = Units(C);
  if (Box) return U == 0 ? 0 : Em;
  if (Mono) return U == 0 ? 0 : AdvanceOfUnits(Em, 6, false);
  return AdvanceOfUnits(Em, U, Bold);
}

inline TTextMetric Metrics(ThtStringView Family, int Height, bool Bold, bool /*Italic*/, int CharSet) {
  TTextMetric M;
  int Em = EmSize(Height);
  bool Mono = IsMonospaced(Family);
  M.tmInternalLeading = Em / 5;
  M.tmHeight = Em + M.tmInternalLeading;
  M.tmDescent = M.tmHeight / 5;
  M.tmAscent = M.tmHeight - M.tmDescent;
  M.tmExternalLeading = Em / 10;
  M.tmAveCharWidth = Advance(u'x', Em, Bold, Mono);
  M.tmMaxCharWidth = Mono ? AdvanceOfUnits(Em, 6, false) : AdvanceOfUnits(Em, 10, Bold);
  if (IsBoxFamily(Family)) {
    M.tmInternalLeading = M.tmExternalLeading = 0;
    M.tmHeight = Em;
    M.tmDescent = Em / 5;
    M.tmAveCharWidth = M.tmMaxCharWidth = Em;
  }
  M.tmAscent = M.tmHeight - M.tmDescent;
  M.tmCharSet = IsSymbolFamily(Family) ? SYMBOL_CHARSET : (CharSet == DEFAULT_CHARSET ? ANSI_CHARSET : CharSet);
  M.UnderlinePos = std::max(1, M.tmDescent / 2);
  M.StrikeOutPos = Em * 3 / 10;
  M.LineThickness = std::max(1, Em / 16);
  return M;
}

}  // namespace quillon::fixedmetrics
