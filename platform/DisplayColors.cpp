/*
 * Builds per-channel lookup tables during static initialisation and maps colours through them to
 * shade 3-D borders. It also records the screen's colour depth and lays out the 8-bit palette.
 */
#include "platform/DisplayColors.h"

#include "input/HtmlMath.h"

namespace quillon {

namespace {

std::array<uint8_t, 256> MakeTable(bool Dark) {
  std::array<uint8_t, 256> T{};
  // For C = 200, the dark table gives round(125.49) = 125 and the light table gives 128 + 100 =
  // 228; light(255) stays 255.
  for (int C = 0; C < 256; ++C) T[size_t(C)] = uint8_t(Dark ? Round(C * 160.0L / 255) : 128 + C / 2);
  return T;
}

TColor MapChannels(TColor Color, const std::array<uint8_t, 256>& T) {
  TColor C = ColorToRGB(Color);
  if (C == clNone) return clNone;
  return RGB(T[size_t(GetRValue(C))], T[size_t(GetGValue(C))], T[size_t(GetBValue(C))]);
}

}  // namespace

const std::array<uint8_t, 256> DarkerColors = MakeTable(true);
const std::array<uint8_t, 256> LighterColors = MakeTable(false);

void SetDisplayColorBits(int BitsPerPixel) {
  // A depth of 16 becomes 24, and depths 5 to 8 become 8.
  ColorBits = BitsPerPixel <= 4 ? 4 : (BitsPerPixel <= 8 ? 8 : 24);
  PalRelative = ColorBits <= 8 ? clPaletteRelative : 0;
}

TColor ThemedColor(TColor AColor, bool /*AUseThemes*/) { return ColorToRGB(AColor); }

TColor Darker(TColor Color) { return MapChannels(Color, DarkerColors); }
TColor Lighter(TColor Color) { return MapChannels(Color, LighterColors); }

std::array<TColor, 256> CalcPalette(const std::array<TColor, 256>& SystemEntries) {
  std::array<TColor, 256> P = SystemEntries;
  static const int Levels[6] = {55, 115, 165, 205, 235, 255};
  size_t I = 10;
  for (int R = 0; R < 6; ++R)
    for (int G = 0; G < 6; ++G)
      for (int B = 0; B < 6; ++B)
        if (R < 5 || G < 5 || B < 5) P[I++] = RGB(Levels[R], Levels[G], Levels[B]);
  // Greys run from 135 to 250 in steps of 5, skipping 165, 205 and 235, which already lie on the
  // cube's diagonal. They fill entries 225 to 245.
  for (int G = 1; G <= 24; ++G)
    if (G != 7 && G != 15 && G != 21) {
      int V = 5 * G + 130;
      P[I++] = RGB(V, V, V);
    }
  P[245] = RGB(255, 255, 254);
  return P;
}

}  // namespace quillon
