// The value types every drawing and measuring call speaks: colours, points, rectangles, pens,
// brushes, font descriptions and text metrics.
#pragma once

#include <cstdint>

#include "input/HtmlGlobals.h"

namespace quillon {

// Red in the low byte, then green, then blue. A top byte of FF marks a system colour whose low byte
// is the system colour index; clNone means "no colour".
using TColor = uint32_t;

constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clGray = 0x808080;
constexpr TColor clSystemColor = 0xFF000000;
// The palette-relative flag some colours carry; painting ignores it on true-colour displays.
constexpr TColor clPaletteRelative = 0x02000000;

// System colour indices, as the named system colours of style sheets number them.
enum TSysColorIndex : int {
  COLOR_SCROLLBAR = 0,
  COLOR_BACKGROUND = 1,
  COLOR_ACTIVECAPTION = 2,
  COLOR_INACTIVECAPTION = 3,
  COLOR_MENU = 4,
  COLOR_WINDOW = 5,
  COLOR_WINDOWFRAME = 6,
  COLOR_MENUTEXT = 7,
  COLOR_WINDOWTEXT = 8,
  COLOR_CAPTIONTEXT = 9,
  COLOR_ACTIVEBORDER = 10,
  COLOR_INACTIVEBORDER = 11,
  COLOR_APPWORKSPACE = 12,
  COLOR_HIGHLIGHT = 13,
  COLOR_HIGHLIGHTTEXT = 14,
  COLOR_BTNFACE = 15,
  COLOR_BTNSHADOW = 16,
  COLOR_GRAYTEXT = 17,
  COLOR_BTNTEXT = 18,
  COLOR_INACTIVECAPTIONTEXT = 19,
  COLOR_BTNHIGHLIGHT = 20,
  COLOR_3DDKSHADOW = 21,
  COLOR_3DLIGHT = 22,
  COLOR_INFOTEXT = 23,
  COLOR_INFOBK = 24,
  COLOR_HOTLIGHT = 26,
  COLOR_GRADIENTACTIVECAPTION = 27,
  COLOR_GRADIENTINACTIVECAPTION = 28,
  COLOR_MENUHILIGHT = 29,
  COLOR_MENUBAR = 30
};
constexpr int SysColorCount = 31;

constexpr TColor clScrollBar = clSystemColor | COLOR_SCROLLBAR;
constexpr TColor clWindow = clSystemColor | COLOR_WINDOW;
constexpr TColor clWindowText = clSystemColor | COLOR_WINDOWTEXT;
constexpr TColor clHighlight = clSystemColor | COLOR_HIGHLIGHT;
constexpr TColor clHighlightText = clSystemColor | COLOR_HIGHLIGHTTEXT;
constexpr TColor clBtnFace = clSystemColor | COLOR_BTNFACE;
constexpr TColor clBtnShadow = clSystemColor | COLOR_BTNSHADOW;
constexpr TColor clGrayText = clSystemColor | COLOR_GRAYTEXT;
constexpr TColor clBtnText = clSystemColor | COLOR_BTNTEXT;
constexpr TColor clBtnHighlight = clSystemColor | COLOR_BTNHIGHLIGHT;
constexpr TColor cl3DDkShadow = clSystemColor | COLOR_3DDKSHADOW;
constexpr TColor cl3DLight = clSystemColor | COLOR_3DLIGHT;
constexpr TColor clInfoText = clSystemColor | COLOR_INFOTEXT;
constexpr TColor clInfoBk = clSystemColor | COLOR_INFOBK;

constexpr TColor RGB(int R, int G, int B) { return TColor(R & 0xFF) | TColor(G & 0xFF) << 8 | TColor(B & 0xFF) << 16; }
constexpr int GetRValue(TColor C) { return int(C & 0xFF); }
constexpr int GetGValue(TColor C) { return int((C >> 8) & 0xFF); }
constexpr int GetBValue(TColor C) { return int((C >> 16) & 0xFF); }
constexpr bool IsSysColor(TColor C) { return (C & 0xFF000000) == clSystemColor; }

// A Linux desktop's light theme, used where the host offers no palette of its own.
TColor FallbackSysColor(int Index);
// The RGB value of any colour: system colours resolved through the current platform, flags dropped.
// clNone stays clNone.
TColor ColorToRGB(TColor C);

struct TPoint {
  int X = 0, Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
  int cx = 0, cy = 0;
  friend bool operator==(const TSize&, const TSize&) = default;
};

// Right and bottom are exclusive, as everywhere in the engine.
struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  bool Contains(TPoint P) const { return P.X >= Left && P.X < Right && P.Y >= Top && P.Y < Bottom; }
  friend bool operator==(const TRect&, const TRect&) = default;
};
inline TRect Rect(int L, int T, int R, int B) { return TRect{L, T, R, B}; }
TRect IntersectRect(const TRect& A, const TRect& B);
TRect UnionRect(const TRect& A, const TRect& B);

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TBrushStyle { bsSolid, bsClear };

struct TPen {
  TColor Color = clBlack;
  TPenStyle Style = psSolid;
  int Width = 1;
};

// How a geometric pen ends an open path and joins its segments.
enum TPenEndCap { pecRound, pecSquare, pecFlat };
enum TPenJoin { pjRound, pjBevel, pjMiter };

// A pen whose width is in logical units and whose dashes and dots scale with that width, for
// stroked paths (dashed and dotted borders).
struct TGeometricPen {
  TColor Color = clBlack;
  TPenStyle Style = psSolid;
  int Width = 1;
  TPenEndCap EndCap = pecRound;
  TPenJoin Join = pjRound;
};

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = bsSolid;
};

using TFontStyles = uint8_t;
constexpr TFontStyles fsBold = 1;
constexpr TFontStyles fsItalic = 2;
constexpr TFontStyles fsUnderline = 4;
constexpr TFontStyles fsStrikeOut = 8;

constexpr int DEFAULT_CHARSET = 1;
constexpr int SYMBOL_CHARSET = 2;
constexpr int ANSI_CHARSET = 0;

// Font heights beyond this are clamped when a font is made: a style sheet must not be able to ask
// for glyph caches of gigabytes.
constexpr int MaxFontHeight = 5000;

// A wanted font. Height in pixels: negative, the character height (em) without internal leading;
// positive, the cell height; 0, the platform's default.
struct TFontDesc {
  ThtString Name;
  int Height = 0;
  TFontStyles Style = 0;
  int CharSet = DEFAULT_CHARSET;
  TColor Color = clBlack;

  // The part that selects a face; the colour does not.
  bool SameFace(const TFontDesc& O) const {
    return Name == O.Name && Height == O.Height && Style == O.Style && CharSet == O.CharSet;
  }
};

// The measured metrics of a font, in whole pixels.
struct TTextMetric {
  int tmHeight = 0;  // ascent + descent
  int tmAscent = 0;
  int tmDescent = 0;
  int tmInternalLeading = 0;  // tmHeight minus the em size
  int tmExternalLeading = 0;  // extra space the font suggests between lines
  int tmAveCharWidth = 0;
  int tmMaxCharWidth = 0;
  int tmCharSet = 0;
  int UnderlinePos = 0;  // below the baseline, to the top of the line
  int StrikeOutPos = 0;  // above the baseline, to the top of the line
  int LineThickness = 1;
};

}  // namespace quillon
