/*
 * Turns colour text, as style sheets and attributes write it, into a TColor and an 8-bit opacity.
 * ColorAndOpacityFromString trims and lower-cases the text, then tries the rgb/rgba/hsl/hsla
 * function forms (SplitArguments, ParseArgument, HslDegrees), else a name from the table, else hex
 * digits. A thread-local memo returns the last successful result without parsing again. The name
 * table is copied once into a vector sorted by name, so every name lookup is a binary search.
 * IsCssColor checks the same shapes without keeping a colour, and the HSLtoRGB overloads call
 * HslDegrees with the hue and fractions in different scales.
 */
#include "style/Colors.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "input/HtmlMath.h"
#include "platform/DisplayColors.h"

namespace quillon {

namespace {

// One row of the colour table: a lower-case name and the colour it gives.
struct TNamedColor {
  const char16_t* Name;
  TColor Value;
};

// Hexadecimal 0xRRGGBB as written in colour tables, to a TColor.
constexpr TColor Web(uint32_t RRGGBB) { return RGB(int(RRGGBB >> 16), int((RRGGBB >> 8) & 0xFF), int(RRGGBB & 0xFF)); }
// Ors the index with clSystemColor, so these rows hold a flagged index rather than red, green and
// blue values.
constexpr TColor Sys(int Index) { return clSystemColor | TColor(Index); }

// Row order does not matter, because SortedColors sorts a copy. Names must be lower case, since
// lookups compare them with lower-cased input. Several names share a value, such as "cyan" and
// "aqua" or the "gray" and "grey" spellings.
const TNamedColor Colors[] = {
    {u"none", clNone},
    {u"transparent", clNone},
    {u"black", Web(0x000000)},
    {u"maroon", Web(0x800000)},
    {u"green", Web(0x008000)},
    {u"olive", Web(0x808000)},
    {u"navy", Web(0x000080)},
    {u"purple", Web(0x800080)},
    {u"teal", Web(0x008080)},
    {u"gray", Web(0x808080)},
    {u"silver", Web(0xC0C0C0)},
    {u"red", Web(0xFF0000)},
    {u"lime", Web(0x00FF00)},
    {u"yellow", Web(0xFFFF00)},
    {u"blue", Web(0x0000FF)},
    {u"fuchsia", Web(0xFF00FF)},
    {u"aqua", Web(0x00FFFF)},
    {u"white", Web(0xFFFFFF)},
    {u"aliceblue", Web(0xF0F8FF)},
    {u"antiquewhite", Web(0xFAEBD7)},
    {u"aquamarine", Web(0x7FFFD4)},
    {u"azure", Web(0xF0FFFF)},
    {u"beige", Web(0xF5F5DC)},
    {u"bisque", Web(0xFFE4C4)},
    {u"blanchedalmond", Web(0xFFEBCD)},
    {u"blueviolet", Web(0x8A2BE2)},
    {u"brown", Web(0xA52A2A)},
    {u"burlywood", Web(0xDEB887)},
    {u"cadetblue", Web(0x5F9EA0)},
    {u"chartreuse", Web(0x7FFF00)},
    {u"chocolate", Web(0xD2691E)},
    {u"coral", Web(0xFF7F50)},
    {u"cornflowerblue", Web(0x6495ED)},
    {u"cornsilk", Web(0xFFF8DC)},
    {u"crimson", Web(0xDC143C)},
    {u"cyan", Web(0x00FFFF)},
    {u"darkblue", Web(0x00008B)},
    {u"darkcyan", Web(0x008B8B)},
    {u"darkgoldenrod", Web(0xB8860B)},
    {u"darkgray", Web(0xA9A9A9)},
    {u"darkgreen", Web(0x006400)},
    {u"darkkhaki", Web(0xBDB76B)},
    {u"darkmagenta", Web(0x8B008B)},
    {u"darkolivegreen", Web(0x556B2F)},
    {u"darkorange", Web(0xFF8C00)},
    {u"darkorchid", Web(0x9932CC)},
    {u"darkred", Web(0x8B0000)},
    {u"darksalmon", Web(0xE9967A)},
    {u"darkseagreen", Web(0x8FBC8F)},
    {u"darkslateblue", Web(0x483D8B)},
    {u"darkslategray", Web(0x2F4F4F)},
    {u"darkturquoise", Web(0x00CED1)},
    {u"darkviolet", Web(0x9400D3)},
    {u"deeppink", Web(0xFF1493)},
    {u"deepskyblue", Web(0x00BFFF)},
    {u"dimgray", Web(0x696969)},
    {u"dodgerblue", Web(0x1E90FF)},
    {u"firebrick", Web(0xB22222)},
    {u"floralwhite", Web(0xFFFAF0)},
    {u"forestgreen", Web(0x228B22)},
    {u"gainsboro", Web(0xDCDCDC)},
    {u"ghostwhite", Web(0xF8F8FF)},
    {u"gold", Web(0xFFD700)},
    {u"goldenrod", Web(0xDAA520)},
    {u"greenyellow", Web(0xADFF2F)},
    {u"honeydew", Web(0xF0FFF0)},
    {u"hotpink", Web(0xFF69B4)},
    {u"indianred", Web(0xCD5C5C)},
    {u"indigo", Web(0x4B0082)},
    {u"ivory", Web(0xFFFFF0)},
    {u"khaki", Web(0xF0E68C)},
    {u"lavender", Web(0xE6E6FA)},
    {u"lavenderblush", Web(0xFFF0F5)},
    {u"lawngreen", Web(0x7CFC00)},
    {u"lemonchiffon", Web(0xFFFACD)},
    {u"lightblue", Web(0xADD8E6)},
    {u"lightcoral", Web(0xF08080)},
    {u"lightcyan", Web(0xE0FFFF)},
    {u"lightgoldenrodyellow", Web(0xFAFAD2)},
    {u"lightgreen", Web(0x90EE90)},
    {u"lightgray", Web(0xD3D3D3)},
    {u"lightpink", Web(0xFFB6C1)},
    {u"lightsalmon", Web(0xFFA07A)},
    {u"lightseagreen", Web(0x20B2AA)},
    {u"lightskyblue", Web(0x87CEFA)},
    {u"lightslategray", Web(0x778899)},
    {u"lightsteelblue", Web(0xB0C4DE)},
    {u"lightyellow", Web(0xFFFFE0)},
    {u"limegreen", Web(0x32CD32)},
    {u"linen", Web(0xFAF0E6)},
    {u"magenta", Web(0xFF00FF)},
    {u"mediumaquamarine", Web(0x66CDAA)},
    {u"mediumblue", Web(0x0000CD)},
    {u"mediumorchid", Web(0xBA55D3)},
    {u"mediumpurple", Web(0x9370DB)},
    {u"mediumseagreen", Web(0x3CB371)},
    {u"mediumslateblue", Web(0x7B68EE)},
    {u"mediumspringgreen", Web(0x00FA9A)},
    {u"mediumturquoise", Web(0x48D1CC)},
    {u"mediumvioletred", Web(0xC71585)},
    {u"midnightblue", Web(0x191970)},
    {u"mintcream", Web(0xF5FFFA)},
    {u"mistyrose", Web(0xFFE4E1)},
    {u"moccasin", Web(0xFFE4B5)},
    {u"navajowhite", Web(0xFFDEAD)},
    {u"oldlace", Web(0xFDF5E6)},
    {u"olivedrab", Web(0x6B8E23)},
    {u"orange", Web(0xFFA500)},
    {u"orangered", Web(0xFF4500)},
    {u"orchid", Web(0xDA70D6)},
    {u"palegoldenrod", Web(0xEEE8AA)},
    {u"palegreen", Web(0x98FB98)},
    {u"paleturquoise", Web(0xAFEEEE)},
    {u"palevioletred", Web(0xDB7093)},
    {u"papayawhip", Web(0xFFEFD5)},
    {u"peachpuff", Web(0xFFDAB9)},
    {u"peru", Web(0xCD853F)},
    {u"pink", Web(0xFFC0CB)},
    {u"plum", Web(0xDDA0DD)},
    {u"powderblue", Web(0xB0E0E6)},
    {u"rosybrown", Web(0xBC8F8F)},
    {u"royalblue", Web(0x4169E1)},
    {u"saddlebrown", Web(0x8B4513)},
    {u"salmon", Web(0xFA8072)},
    {u"sandybrown", Web(0xF4A460)},
    {u"seagreen", Web(0x2E8B57)},
    {u"seashell", Web(0xFFF5EE)},
    {u"sienna", Web(0xA0522D)},
    {u"skyblue", Web(0x87CEEB)},
    {u"slateblue", Web(0x6A5ACD)},
    {u"slategray", Web(0x708090)},
    {u"snow", Web(0xFFFAFA)},
    {u"springgreen", Web(0x00FF7F)},
    {u"steelblue", Web(0x4682B4)},
    {u"tan", Web(0xD2B48C)},
    {u"thistle", Web(0xD8BFD8)},
    {u"tomato", Web(0xFF6347)},
    {u"turquoise", Web(0x40E0D0)},
    {u"violet", Web(0xEE82EE)},
    {u"wheat", Web(0xF5DEB3)},
    {u"whitesmoke", Web(0xF5F5F5)},
    {u"yellowgreen", Web(0x9ACD32)},
    {u"grey", Web(0x808080)},
    {u"darkgrey", Web(0xA9A9A9)},
    {u"darkslategrey", Web(0x2F4F4F)},
    {u"dimgrey", Web(0x696969)},
    {u"lightgrey", Web(0xD3D3D3)},
    {u"lightslategrey", Web(0x778899)},
    {u"slategrey", Web(0x708090)},
    {u"rebeccapurple", Web(0x663399)},
    {u"background", Sys(1)},
    {u"activecaption", Sys(2)},
    {u"inactivecaption", Sys(3)},
    {u"menu", Sys(4)},
    {u"window", Sys(5)},
    {u"windowframe", Sys(6)},
    {u"menutext", Sys(7)},
    {u"windowtext", Sys(8)},
    {u"captiontext", Sys(9)},
    {u"activeborder", Sys(10)},
    {u"inactiveborder", Sys(11)},
    {u"appworkspace", Sys(12)},
    {u"highlight", Sys(13)},
    {u"highlighttext", Sys(14)},
    {u"buttonface", Sys(15)},
    {u"buttonshadow", Sys(16)},
    {u"graytext", Sys(17)},
    {u"buttontext", Sys(18)},
    {u"inactivecaptiontext", Sys(19)},
    {u"buttonhighlight", Sys(20)},
    {u"threeddarkshadow", Sys(21)},
    {u"threedlightshadow", Sys(20)},
    {u"infotext", Sys(23)},
    {u"infobackground", Sys(24)},
    {u"scrollbar", Sys(0)},
    {u"threedface", Sys(15)},
    {u"threedhighlight", Sys(22)},
    {u"threedshadow", Sys(16)},
};

// The names with their lengths, sorted for the search.
struct TSortedColor {
  // A view into the static table's strings, which live as long as the program, so the view never
  // dangles.
  ThtStringView Name;
  TColor Value;
};
// Built on the first call by a function-local static, whose initialisation C++ runs once even with
// several threads. Later calls return the same vector.
const std::vector<TSortedColor>& SortedColors() {
  static const std::vector<TSortedColor> Sorted = [] {
    std::vector<TSortedColor> V;
    for (auto& C : Colors) V.push_back(TSortedColor{C.Name, C.Value});
    // Compares code unit by code unit. The search in ColorFromLowerName uses the same ordering,
    // and the two must agree or lookups miss.
    std::sort(V.begin(), V.end(), [](const TSortedColor& A, const TSortedColor& B) { return A.Name < B.Name; });
    return V;
  }();
  return Sorted;
}

// Lower must be lower case already.
bool ColorFromLowerName(ThtStringView Lower, TColor& Color) {
  auto& S = SortedColors();
  // lower_bound gives the first name not less than Lower.
  auto It =
      std::lower_bound(S.begin(), S.end(), Lower, [](const TSortedColor& A, ThtStringView K) { return A.Name < K; });
  // The equality test is needed because the search can stop on a longer name that begins with
  // Lower: "dark" lands on "darkblue".
  if (It == S.end() || It->Name != Lower) return false;
  Color = It->Value;
  return true;
}

// Limits V to Lo..Hi in 64-bit arithmetic before narrowing, so large values clamp instead of
// wrapping.
int Clamp(int64_t V, int Lo, int Hi) { return int(std::clamp<int64_t>(V, Lo, Hi)); }

// Hue in degrees, saturation and lightness as fractions. Each channel is the lightness moved by
// up to the saturation's share, along a curve of the hue in twelfths of a turn.
TColor HslDegrees(double H, double S, double L) {
  // fmod keeps the sign of H, so -30 stays -30 here and becomes 330 on the next line.
  H = std::fmod(H, 360.0);
  if (H < 0) H += 360;
  // Half the chroma. For example, S = 1 and L = 0.5 give A = 0.5.
  const double A = S * std::min(L, 1 - L);
  auto F = [&](double N) {
    const double K = std::fmod(N + H / 30, 12.0);
    // Worked example for pure red, H = 0, S = 1, L = 0.5. F(0): K = 0, the min is -3, the max with
    // -1 is -1, so V = 1 → 255. F(8): K = 8, the min is 1, so V = 0. F(4): K = 4 gives V = 0 as
    // well.
    const double V = L - A * std::max(-1.0, std::min({K - 3, 9 - K, 1.0}));
    return Clamp(Round(std::clamp(V, 0.0, 1.0) * 255), 0, 255);
  };
  // Red samples the curve at N = 0, green at N = 8 and blue at N = 4.
  return RGB(F(0), F(8), F(4));
}

// A number as style values write it: sign, digits, fraction, exponent; the rest is its unit.
bool ParseNumber(ThtStringView S, double& V, ThtStringView& Unit) {
  size_t I = 0;
  // At most one leading sign.
  if (I < S.size() && (S[I] == u'+' || S[I] == u'-')) ++I;
  const size_t IntStart = I;
  while (I < S.size() && IsDigit(S[I])) ++I;
  bool Digits = I > IntStart;
  // A fraction counts only when a digit follows the point, so "5." gives 5 with the unit ".".
  if (I + 1 < S.size() && S[I] == u'.' && IsDigit(S[I + 1])) {
    ++I;
    while (I < S.size() && IsDigit(S[I])) ++I;
    Digits = true;
  }
  // Input needs digits before or after the point, so ".5" parses but "+", "." and "-e3" fail.
  if (!Digits) return false;
  // An exponent only when digits follow: "2em" is 2 and "em".
  if (I + 1 < S.size() && (S[I] == u'e' || S[I] == u'E')) {
    size_t J = I + 1;
    if (J < S.size() && (S[J] == u'+' || S[J] == u'-')) ++J;
    if (J < S.size() && IsDigit(S[J])) {
      I = J;
      while (I < S.size() && IsDigit(S[I])) ++I;
    }
  }
  std::string A;
  for (size_t K = 0; K < I; ++K) A += char(S[K]);
  // strtod sees only the prefix checked above.
  V = std::strtod(A.c_str(), nullptr);
  Unit = S.substr(I);
  // An overflow such as "1e999" becomes infinity and is refused here.
  return std::isfinite(V);
}

enum TArgKind { akNumber, akPercent, akAngle };

// One argument of a colour function: a number, a percentage (V in percent) or, when angles are
// allowed, an angle (V in degrees). "none" is zero.
bool ParseArgument(ThtStringView S, bool AllowAngle, double& V, TArgKind& Kind) {
  // The comparison is exact, so callers must pass lower-cased text.
  if (S == u"none") {
    V = 0;
    Kind = akNumber;
    return true;
  }
  ThtStringView Unit;
  if (!ParseNumber(S, V, Unit)) return false;
  if (Unit.empty()) {
    Kind = akNumber;
    return true;
  }
  if (Unit == u"%") {
    Kind = akPercent;
    return true;
  }
  if (!AllowAngle) return false;
  Kind = akAngle;
  if (Unit == u"deg") return true;
  if (Unit == u"grad") {
    // A turn is 400 grad, so 100grad becomes 90 degrees.
    V *= 0.9;
    return true;
  }
  if (Unit == u"rad") {
    // Radians to degrees: 1rad is about 57.3.
    V *= 180 / 3.14159265358979323846;
    return true;
  }
  if (Unit == u"turn") {
    // 0.5turn becomes 180 degrees.
    V *= 360;
    return true;
  }
  // Any other unit fails, for example "px".
  return false;
}

bool IsBlankChar(ThtChar C) { return C == u' ' || C == u'\t' || C == u'\n' || C == u'\r' || C == u'\f'; }

ThtStringView TrimBlanks(ThtStringView S) {
  while (!S.empty() && IsBlankChar(S.front())) S.remove_prefix(1);
  while (!S.empty() && IsBlankChar(S.back())) S.remove_suffix(1);
  return S;
}

// The arguments of a colour function: "a, b, c[, alpha]" or "a b c [/ alpha]". Sets Comma for the
// first form; false when the text has neither shape.
bool SplitArguments(ThtStringView Inner, std::vector<ThtStringView>& Args, bool& HasAlpha, bool& Comma) {
  Args.clear();
  // A single comma anywhere puts the whole text in the comma form.
  Comma = Inner.find(u',') != ThtStringView::npos;
  HasAlpha = false;
  if (Comma) {
    // The comma form takes no slash.
    if (Inner.find(u'/') != ThtStringView::npos) return false;
    for (;;) {
      const size_t C = Inner.find(u',');
      const ThtStringView A = TrimBlanks(Inner.substr(0, C));
      // An empty argument, as in "1,,2", or one with blanks inside, as in "1 2,3,4", fails.
      if (A.empty() || std::any_of(A.begin(), A.end(), IsBlankChar)) return false;
      Args.push_back(A);
      if (C == ThtStringView::npos) break;
      Inner = Inner.substr(C + 1);
    }
    HasAlpha = Args.size() == 4;
    return Args.size() == 3 || Args.size() == 4;
  }
  // With no slash, substr(0, npos) keeps the whole text.
  const size_t Slash = Inner.find(u'/');
  ThtStringView Main = Inner.substr(0, Slash);
  size_t I = 0;
  while (I < Main.size()) {
    while (I < Main.size() && IsBlankChar(Main[I])) ++I;
    const size_t Start = I;
    while (I < Main.size() && !IsBlankChar(Main[I])) ++I;
    if (I > Start) Args.push_back(Main.substr(Start, I - Start));
  }
  // Exactly three blank-separated values before any slash, so "1 2 3 4" fails.
  if (Args.size() != 3) return false;
  if (Slash != ThtStringView::npos) {
    const ThtStringView A = TrimBlanks(Inner.substr(Slash + 1));
    // The alpha after the slash must be a single token.
    if (A.empty() || std::any_of(A.begin(), A.end(), IsBlankChar)) return false;
    Args.push_back(A);
    HasAlpha = true;
  }
  return true;
}

// Clamps to 0..255 before rounding: 300 gives 255 and -5 gives 0.
int Channel(double V) { return Clamp(Round(std::clamp(V, 0.0, 255.0)), 0, 255); }

// "rgb(...)", "rgba(...)", "hsl(...)" or "hsla(...)", lower case and trimmed, as CSS reads them:
// in the comma form all three colour values are numbers or all percentages (hsl: a hue, then
// percentages); the blank form mixes them and takes "none" and an alpha after "/". An alpha is a
// number from 0 to 1 or a percentage.
bool FunctionColor(ThtStringView S, TColor& Color, uint8_t& Opacity) {
  const size_t Open = S.find(u'(');
  // Open was found, so S is not empty when back() is read.
  if (Open == ThtStringView::npos || S.back() != u')') return false;
  const ThtStringView Name = S.substr(0, Open);
  const bool Hsl = Name == u"hsl" || Name == u"hsla";
  if (!Hsl && Name != u"rgb" && Name != u"rgba") return false;
  // The text between the first '(' and the final ')'.
  const ThtStringView Inner = S.substr(Open + 1, S.size() - Open - 2);
  // Any further parenthesis fails, for example "rgb(1,2,(3))".
  if (Inner.find_first_of(u"()") != ThtStringView::npos) return false;
  std::vector<ThtStringView> Args;
  bool HasAlpha, Comma;
  if (!SplitArguments(Inner, Args, HasAlpha, Comma)) return false;
  double V[4];
  TArgKind K[4];
  for (size_t I = 0; I < Args.size(); ++I) {
    // An angle is allowed only as the first argument of hsl or hsla.
    if (!ParseArgument(Args[I], Hsl && I == 0, V[I], K[I])) return false;
    // "none" is accepted only in the blank form.
    if (Comma && Args[I] == u"none") return false;
    if (I == 3 && K[I] == akAngle) return false;
  }
  if (Hsl) {
    // Saturation and lightness are percentages; the blank form also takes plain numbers.
    if (K[0] == akPercent) return false;
    if (Comma && (K[1] != akPercent || K[2] != akPercent)) return false;
    // Saturation and lightness are clamped to 0..100 and used as fractions. The hue is not bounded
    // here, because HslDegrees wraps it. hsl(120, 100%, 50%) gives RGB(0, 255, 0).
    Color = HslDegrees(V[0], std::clamp(V[1], 0.0, 100.0) / 100, std::clamp(V[2], 0.0, 100.0) / 100);
  } else {
    // In the comma form all three channels must share one kind, so "rgb(255,50%,0)" fails.
    if (Comma && (K[1] != K[0] || K[2] != K[0])) return false;
    int C[3];
    // A percentage is scaled to 0..255 first: 100% gives 255.
    for (int I = 0; I < 3; ++I) C[I] = Channel(K[I] == akPercent ? V[I] * 255 / 100 : V[I]);
    Color = RGB(C[0], C[1], C[2]);
  }
  // Forms without an alpha are fully opaque.
  Opacity = 255;
  if (HasAlpha) {
    // An alpha of 1 or 100% gives 255. Out-of-range values clamp, so 2 or 200% also gives 255.
    const double A = K[3] == akPercent ? V[3] / 100 : V[3];
    Opacity = uint8_t(Channel(A * 255));
  }
  return true;
}

bool ParseReal(ThtStringView S, long double& V) {
  // Trims with htTrim and converts to UTF-8 so strtold can read the text.
  std::string A = ToUtf8(htTrim(S));
  if (A.empty()) return false;
  char* End = nullptr;
  V = std::strtold(A.c_str(), &End);
  // strtold must use every character, so "0.5x" fails. Infinite results fail too.
  return End == A.c_str() + A.size() && std::isfinite(V);
}

// Lower-case letters only; both callers lower-case the text first.
bool IsHexDigit(ThtChar C) { return IsDigit(C) || (C >= u'a' && C <= u'f'); }

bool HexColor(ThtString S, bool NeedPound, TColor& Color, uint8_t& Opacity) {
  // Keeps what follows the last '#', so "a#fff" reads as "fff". Without a '#', bare digits pass
  // only when NeedPound is false.
  size_t Pound = S.rfind(u'#');
  if (Pound != ThtString::npos)
    S = S.substr(Pound + 1);
  else if (NeedPound)
    return false;
  S = htTrim(S);
  // #rgba and #rrggbbaa: the last digits are the alpha.
  ThtString Alpha;
  if (S.size() == 4 || S.size() == 8) {
    // For 4 digits the alpha is the last 1; for 8 digits it is the last 2.
    Alpha = S.substr(S.size() / 4 * 3);
    S.resize(S.size() / 4 * 3);
  }
  if (S.size() <= 3) {
    ThtString D;
    // Each digit is doubled: "f0a" becomes "ff00aa".
    for (ThtChar C : S) D += ThtString(2, C);
    S = D;
  }
  // A single alpha digit is doubled too: "#f0a8" has alpha "88".
  if (Alpha.size() == 1) Alpha += Alpha;
  // Empty text or more than 8 digits fails.
  if (S.empty() || S.size() > 8) return false;
  uint32_t V = 0;
  for (ThtChar C : S + Alpha) {
    if (!IsHexDigit(C)) return false;
    // Colour digits and alpha digits are read as one number: "ff00aa88" gives 0xFF00AA88.
    V = V << 4 | uint32_t(IsDigit(C) ? C - u'0' : C - u'a' + 10);
  }
  if (!Alpha.empty()) {
    // The low byte is the alpha, and the shift leaves 0xFF00AA as the colour.
    Opacity = uint8_t(V & 0xFF);
    V >>= 8;
  }
  // Ors in PalRelative, which colours taken from the name table do not get.
  Color = RGB(int(V >> 16), int(V >> 8), int(V)) | PalRelative;
  return true;
}

// The last successful conversion. Keyed on NeedPound too: "abc" is a colour only without it.
struct TColorMemo {
  ThtString Text = u"?&%@";
  bool NeedPound = false;
  TColor Color = 0;
  uint8_t Opacity = 255;
};
// thread_local gives each thread its own last result, with no lock needed.
thread_local TColorMemo Memo;

}  // namespace

// A case-insensitive lookup in the name table only. Hex digits and function forms are not tried.
bool ColorFromName(ThtStringView Name, TColor& Color) { return ColorFromLowerName(htLowerCase(Name), Color); }

// Counts table rows, including rows whose values repeat.
int NamedColorCount() { return int(std::size(Colors)); }

std::vector<std::pair<ThtString, TColor>> NamedColorList() {
  std::vector<std::pair<ThtString, TColor>> L;
  // Returns the names in sorted order, copied into owned strings.
  for (const TSortedColor& C : SortedColors()) L.emplace_back(ThtString(C.Name), C.Value);
  return L;
}

bool ColorAndOpacityFromString(ThtStringView Text, bool NeedPound, TColor& Color, uint8_t& Opacity) {
  // Set before any check, so failures and forms without an alpha leave 255.
  Opacity = 255;
  ThtString S = htLowerCase(htTrim(Text));
  if (S.empty()) return false;
  // A memo hit needs the same lower-cased text and the same NeedPound.
  if (S == Memo.Text && NeedPound == Memo.NeedPound) {
    Color = Memo.Color;
    Opacity = Memo.Opacity;
    return true;
  }
  bool Ok;
  // Text starting with "rgb" or "hsl" goes only to FunctionColor; if that fails, names and hex are
  // not tried.
  if (S.starts_with(u"rgb") || S.starts_with(u"hsl"))
    Ok = FunctionColor(S, Color, Opacity);
  else
    Ok = (S[0] != u'#' && ColorFromLowerName(S, Color)) || HexColor(S, NeedPound, Color, Opacity);
  if (!Ok) return false;
  // A colour that cannot be seen at all is the same as no colour.
  if (Opacity == 0) Color = clNone;
  // Only successful conversions are remembered.
  Memo = TColorMemo{S, NeedPound, Color, Opacity};
  return true;
}

bool IsCssColor(ThtStringView Text, bool AllowBareHex) {
  // Trims with TrimBlanks, which removes only CSS blanks, unlike the htTrim used elsewhere.
  const ThtString S = htLowerCase(TrimBlanks(Text));
  // "none" is refused here although the table maps it to clNone. "currentcolor" passes without
  // being in the table.
  if (S.empty() || S == u"none") return false;
  if (S == u"currentcolor") return true;
  TColor C;
  uint8_t O;
  if (S.starts_with(u"rgb") || S.starts_with(u"hsl")) return FunctionColor(S, C, O);
  // Bare hex is accepted only with 3 or 6 characters, and only when the text is not a table name.
  if (S[0] == u'#' || (AllowBareHex && (S.size() == 3 || S.size() == 6) && !ColorFromLowerName(S, C))) {
    const ThtStringView Digits = ThtStringView(S).substr(S[0] == u'#' ? 1 : 0);
    // With '#', 3, 4, 6 or 8 hex digits are accepted.
    return (Digits.size() == 3 || Digits.size() == 4 || Digits.size() == 6 || Digits.size() == 8) &&
           std::all_of(Digits.begin(), Digits.end(), IsHexDigit);
  }
  return ColorFromLowerName(S, C);
}

bool TryStrToColor(ThtStringView S, bool NeedPound, TColor& Color) {
  uint8_t Opacity;
  // The opacity is dropped, but Color is clNone when the alpha was zero.
  return ColorAndOpacityFromString(S, NeedPound, Color, Opacity);
}

uint8_t OpacityFromStr(ThtStringView S) {
  long double V;
  // Text that does not parse as a whole number gives full opacity.
  if (!ParseReal(S, V)) return 255;
  // The fraction is scaled to 0..255, so values past 1 or below 0 clamp to 255 or 0.
  return uint8_t(Clamp(Trunc(V * 255), 0, 255));
}

// Saturation and lightness are percentages from 0 to 100.
TColor HSLtoRGB(int H, int S, int L) { return HslDegrees(H, S / 100.0, L / 100.0); }

// Saturation and lightness are fractions from 0 to 1.
TColor HSLtoRGB(int H, double S, double L) { return HslDegrees(H, S, L); }

// The hue is a fraction of a turn, so 0.5 becomes 180 degrees.
TColor HSLtoRGB(double H, double S, double L) { return HslDegrees(H * 360, S, L); }

}  // namespace quillon
