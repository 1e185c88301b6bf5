// The display's colour state and the colour helpers of painting: system colours resolved the way
// the desktop shows them, and the darker and lighter shades of 3-D borders.
#pragma once

#include <array>
#include <cstdint>

#include "platform/Graphics.h"

namespace quillon {

// Bits per pixel of the screen, normalised to 4, 8 or 24. Every current Linux display is 24.
inline uint8_t ColorBits = 24;
// Or'ed into colours from documents so palette displays match them; 0 on true-colour displays.
inline TColor PalRelative = 0;
// Sets ColorBits and PalRelative from a screen's bits per pixel (times planes).
void SetDisplayColorBits(int BitsPerPixel);

// Which parts of the host's controls follow the desktop's style: the colours of their text, their
// client area, their frame. Decides whether system colours are themed.
enum TStyleElement : uint8_t { seFont = 1, seClient = 2, seBorder = 4 };
using TStyleElements = uint8_t;
constexpr TStyleElements AllStyleElements = seFont | seClient | seBorder;

// The RGB value of AColor; system colours as the desktop's palette shows them (AUseThemes is kept
// for callers that distinguish styled controls; the desktop palette already is the style).
TColor ThemedColor(TColor AColor, bool AUseThemes = true);

// Per channel: darker(c) = round(c × 160 / 255); lighter(c) = 128 + c div 2.
extern const std::array<uint8_t, 256> DarkerColors;
extern const std::array<uint8_t, 256> LighterColors;
TColor Darker(TColor Color);
TColor Lighter(TColor Color);

// The 256-entry palette for 8-bit displays, built over the system's entries: a 6×6×6 colour cube
// from entry 10 (without its white), 21 grey levels, and entry 245 as near-white.
std::array<TColor, 256> CalcPalette(const std::array<TColor, 256>& SystemEntries);

}  // namespace quillon
