#include "style/Colors.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "input/HtmlMath.h"
#include "platform/DisplayColors.h"

namespace quillon {

namespace {

struct TNamedColor {
  const char16_t* Name;
  TColor Value;
};

// Hexadecimal 0xRRGGBB as written in colour tables, to a TColor.
constexpr TColor Web(uint32_t RRGGBB) { return RGB(int(RRGGBB >> 16), int((RRGGBB >> 8) & 0xFF), int(RRGGBB & 0xFF)); }
constexpr TColor Sys(int Index) { return clSystemColor | TColor(Index); }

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
  ThtStringView Name;
  TColor Value;
};
const std::vector<TSortedColor>& SortedColors() {
  static const std::vector<TSortedColor> Sorted = [] {
    std::vector<TSortedColor> V;
    for (auto& C : Colors) V.push_back(TSortedColor{C.Name, C.Value});
    std::sort(V.begin(), V.end(), [](const TSortedColor& A, const TSortedColor& B) { return A.Name < B.Name; });
    return V;
  }();
  return Sorted;
}

// Lower must be lower case already.
bool ColorFromLowerName(ThtStringView Lower, TColor& Color) {
  auto& S = SortedColors();
  auto It =
      std::lower_bound(S.begin(), S.end(), Lower, [](const TSortedColor& A, ThtStringView K) { return A.Name < K; });
  if (It == S.end() || It->Name != Lower) return false;
  Color = It->Value;
  return true;
}

// The text between the first "(" and the first ")" after it, split at the first three commas.
bool SplitArguments(ThtStringView T, ThtString Parts[4], bool& HasAlpha) {
  size_t Open = T.find(u'(');
  if (Open == ThtStringView::npos) return false;
  size_t Close = T.find(u')', Open + 1);
  if (Close == ThtStringView::npos) return false;
  ThtStringView Inner = T.substr(Open + 1, Close - Open - 1);
  HasAlpha = false;
  for (int I = 0; I < 4; ++I) {
    size_t Comma = I < 3 ? Inner.find(u',') : ThtStringView::npos;
    Parts[I] = htTrim(Inner.substr(0, Comma));
    if (I == 3) HasAlpha = true;
    if (Comma == ThtStringView::npos) break;
    Inner = Inner.substr(Comma + 1);
  }
  return true;
}

bool ParseReal(ThtStringView S, long double& V) {
  std::string A = ToUtf8(htTrim(S));
  if (A.empty()) return false;
  char* End = nullptr;
  V = std::strtold(A.c_str(), &End);
  return End == A.c_str() + A.size() && std::isfinite(V);
}

// A whole number, 0 when S is not one (or is beyond 32 bits).
int64_t IntOrZero(ThtStringView S) {
  std::string A = ToUtf8(htTrim(S));
  if (A.empty() || A.size() > 18) return 0;
  size_t I = (A[0] == '+' || A[0] == '-') ? 1 : 0;
  if (I == A.size()) return 0;
  for (size_t K = I; K < A.size(); ++K)
    if (A[K] < '0' || A[K] > '9') return 0;
  int64_t V = std::strtoll(A.c_str(), nullptr, 10);
  return (V > INT32_MAX || V < INT32_MIN) ? 0 : V;
}

int Clamp(int64_t V, int Lo, int Hi) { return int(std::clamp<int64_t>(V, Lo, Hi)); }

bool FindRGBColor(ThtStringView T, TColor& Color, uint8_t& Opacity) {
  ThtString P[4];
  bool HasAlpha;
  if (!SplitArguments(T, P, HasAlpha)) return false;
  int C[3];
  for (int I = 0; I < 3; ++I) {
    size_t Pct = P[I].find(PercentChar);
    if (Pct != ThtString::npos) {
      long double V;
      C[I] = ParseReal(ThtStringView(P[I]).substr(0, Pct), V) ? Clamp(Round(V * 2.55L), 0, 255) : 0;
    } else {
      C[I] = Clamp(IntOrZero(P[I]), 0, 255);
    }
  }
  if (HasAlpha) Opacity = OpacityFromStr(P[3]);
  Color = RGB(C[0], C[1], C[2]);
  return true;
}

bool FindHSLColor(ThtStringView T, TColor& Color, uint8_t& Opacity) {
  ThtString P[4];
  bool HasAlpha;
  if (!SplitArguments(T, P, HasAlpha)) return false;
  int64_t H = IntOrZero(P[0]) % 360;
  if (H < 0) H += 360;
  auto Pct = [](ThtString S) {
    std::erase(S, PercentChar);
    return Clamp(IntOrZero(S), 0, 100);
  };
  if (HasAlpha) Opacity = OpacityFromStr(P[3]);
  Color = HSLtoRGB(int(H), Pct(P[1]), Pct(P[2]));
  return true;
}

bool HexColor(ThtString S, bool NeedPound, TColor& Color) {
  size_t Pound = S.rfind(u'#');
  if (Pound != ThtString::npos)
    S = S.substr(Pound + 1);
  else if (NeedPound)
    return false;
  S = htTrim(S);
  // #rgba and #rrggbbaa: the alpha digits go, as opacity goes everywhere else.
  if (S.size() == 4 || S.size() == 8) S.resize(S.size() / 4 * 3);
  if (S.size() <= 3) {
    ThtString D;
    for (ThtChar C : S) D += ThtString(2, C);
    S = D;
  }
  if (S.empty() || S.size() > 8) return false;
  uint32_t V = 0;
  for (ThtChar C : S) {
    int Digit;
    if (IsDigit(C))
      Digit = C - u'0';
    else if (C >= u'a' && C <= u'f')
      Digit = C - u'a' + 10;
    else
      return false;
    V = V << 4 | uint32_t(Digit);
  }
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
thread_local TColorMemo Memo;

}  // namespace

bool ColorFromName(ThtStringView Name, TColor& Color) { return ColorFromLowerName(htLowerCase(Name), Color); }

int NamedColorCount() { return int(std::size(Colors)); }

std::vector<std::pair<ThtString, TColor>> NamedColorList() {
  std::vector<std::pair<ThtString, TColor>> L;
  for (const TSortedColor& C : SortedColors()) L.emplace_back(ThtString(C.Name), C.Value);
  return L;
}

bool ColorAndOpacityFromString(ThtStringView Text, bool NeedPound, TColor& Color, uint8_t& Opacity) {
  Opacity = 255;
  ThtString S = htLowerCase(htTrim(Text));
  if (S.empty()) return false;
  if (S == Memo.Text && NeedPound == Memo.NeedPound) {
    Color = Memo.Color;
    Opacity = Memo.Opacity;
    return true;
  }
  bool Ok;
  if (size_t P = S.find(u"hsl"); P != ThtString::npos) {
    Ok = FindHSLColor(ThtStringView(S).substr(P + 3), Color, Opacity);
  } else if (size_t Q = S.find(u"rgb"); Q != ThtString::npos) {
    Ok = FindRGBColor(ThtStringView(S).substr(Q + 3), Color, Opacity);
  } else {
    Ok = S[0] != u'#' && ColorFromLowerName(S, Color);
    if (!Ok) Ok = HexColor(S, NeedPound, Color);
  }
  if (Ok) Memo = TColorMemo{S, NeedPound, Color, Opacity};
  return Ok;
}

bool TryStrToColor(ThtStringView S, bool NeedPound, TColor& Color) {
  uint8_t Opacity;
  return ColorAndOpacityFromString(S, NeedPound, Color, Opacity);
}

uint8_t OpacityFromStr(ThtStringView S) {
  long double V;
  if (!ParseReal(S, V)) return 255;
  return uint8_t(Clamp(Trunc(V * 255), 0, 255));
}

TColor HSLtoRGB(int H, int S, int L) { return HSLtoRGB(H / 360.0, S / 100.0, L / 100.0); }

TColor HSLtoRGB(int H, double S, double L) { return HSLtoRGB(H / 360.0, S, L); }

TColor HSLtoRGB(double H, double S, double L) {
  if (S == 0) {
    int V = Clamp(Round(L * 255), 0, 255);
    return RGB(V, V, V);
  }
  double T2 = L <= 0.5 ? L * (1 + S) : L + S - L * S;
  double T1 = 2 * L - T2;
  auto Channel = [&](double X) {
    if (X < 0) X += 1;
    if (X > 1) X -= 1;
    double V;
    if (6 * X < 1)
      V = T1 + (T2 - T1) * 6 * X;
    else if (2 * X < 1)
      V = T2;
    else if (3 * X < 2)
      V = T1 + (T2 - T1) * (2.0 / 3 - X) * 6;
    else
      V = T1;
    return Clamp(Round(V * 255), 0, 255);
  };
  return RGB(Channel(H + 1.0 / 3), Channel(H), Channel(H - 1.0 / 3));
}

}  // namespace quillon
