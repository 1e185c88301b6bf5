// Colours in style values: names, system colour names, hexadecimal, rgb() and hsl() notations.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "input/HtmlGlobals.h"
#include "platform/Graphics.h"

namespace quillon {

// The value of a colour name (case ignored): CSS names, "none"/"transparent" as clNone, and the
// system colour names as system colours.
bool ColorFromName(ThtStringView Name, TColor& Color);
// The number of names ColorFromName knows.
int NamedColorCount();
// The names ColorFromName knows with their colours, sorted by name (for colour pickers).
std::vector<std::pair<ThtString, TColor>> NamedColorList();

// S as a colour and its opacity (255 unless an alpha value says otherwise; a colour with no
// opacity at all is clNone). Names, "#rgb", "#rgba", "#rrggbb", "#rrggbbaa", and rgb(), rgba(),
// hsl(), hsla() with commas or blanks, an alpha after "/", percentages and hue angles. A bare
// hexadecimal value without "#" is refused when NeedPound. Remembers the last conversion, so a
// repeated text costs one comparison.
bool ColorAndOpacityFromString(ThtStringView S, bool NeedPound, TColor& Color, uint8_t& Opacity);
bool TryStrToColor(ThtStringView S, bool NeedPound, TColor& Color);
// Whether a style sheet may give S as a colour: a name (not "none"), "currentcolor", "#" with 3,
// 4, 6 or 8 hexadecimal digits, or a colour function. AllowBareHex takes 3 or 6 digits without
// "#", as pages in quirks mode write them.
bool IsCssColor(ThtStringView S, bool AllowBareHex);
// 255 when S is not a number, else Trunc(number × 255), kept within 0…255.
uint8_t OpacityFromStr(ThtStringView S);

// Hue in degrees, saturation and lightness in percent.
TColor HSLtoRGB(int H, int S, int L);
// Hue in degrees, saturation and lightness as fractions.
TColor HSLtoRGB(int H, double S, double L);
// Hue as a fraction of a turn, saturation and lightness as fractions.
TColor HSLtoRGB(double H, double S, double L);

}  // namespace quillon
