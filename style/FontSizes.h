// The font-size scale of the HTML sizes 1 to 7 and the conversion of font-size values to points.
#pragma once

#include <array>

#include "input/HtmlGlobals.h"

namespace quillon {

inline constexpr std::array<double, 8> FontConvBase = {0, 8, 10, 12, 14, 18, 24, 36};
inline constexpr std::array<double, 8> PreFontConvBase = {0, 7, 8, 10, 12, 15, 20, 30};
// Sizes in points indexed 1 to 7 (index 0 unused), for the document's default size; shared by the
// whole process and changed by InitializeFontSizes.
inline std::array<double, 8> FontConv = FontConvBase;
inline std::array<double, 8> PreFontConv = PreFontConvBase;

// Scales both tables so that size 3 of FontConv is Size points.
void InitializeFontSizes(double Size);
// OldSize moved Increment steps along the scale, keeping its ratio to the nearest scale entry.
double IncFontSize(double OldSize, int Increment);
// A font-size value in points: lengths, percentages, "larger"/"smaller" relative to OldSize (the
// parent's size), the keywords by the scale; anything else gives DefPointSize.
double FontSizeConv(ThtStringView S, double OldSize, double DefPointSize, bool UseQuirksMode);

}  // namespace quillon
