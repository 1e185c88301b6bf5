// The font an element's values describe, and a link's fonts, made once and shared.
#include <cstring>

#include "platform/Platform.h"
#include "style/Properties.h"
#include "style/PropertiesInternal.h"

namespace quillon {

using namespace properties_internal;

// Fills Info from the element's values: black when no colour is set, bold from the weight, italic
// for italic or oblique, the size in points or FDefPointSize when it is not a number, and the
// first installed family or DefFontname when none is installed.
void TProperties::GetSingleFontInfo(ThtFontInfo& Info) const {
  Info.ibgColor = FontBG;
  Info.iColor = ColorOf(Props[Color], clBlack);
  Info.iStyle = 0;
  if (IsBoldWeight(Props[FontWeight])) Info.iStyle |= fsBold;
  const ThtString& St = VarStr(Props[FontStyle]);
  if (htIs(St, u"italic") || htIs(St, u"oblique")) Info.iStyle |= fsItalic;
  const ThtString& Dec = VarStr(Props[TextDecoration]);
  // These are substring tests, so a value such as "underline line-through" sets both flags.
  if (Dec.find(u"underline") != ThtString::npos) Info.iStyle |= fsUnderline;
  if (Dec.find(u"line-through") != ThtString::npos) Info.iStyle |= fsStrikeOut;
  double Size;
  Info.iSize = NumberOf(Props[FontSize], Size) ? Size : FDefPointSize;
  Info.iCharSet = FCharSet;
  // Integer spacing is passed on as pixels, and a string is left for ThtFontCache to convert
  // against the font's em size; anything else means normal.
  if (VarIsInt(Props[LetterSpacing]))
    Info.iCharExtra = int(std::get<int32_t>(Props[LetterSpacing]));
  else if (VarIsStr(Props[LetterSpacing]))
    Info.iCharExtra = VarStr(Props[LetterSpacing]);
  else
    Info.iCharExtra = ThtString(u"normal");
  ThtString Name = ReadFontName(VarStr(Props[FontFamily]));
  Info.iName = Name.empty() ? DefFontname.str() : Name;
}

const ThtFont& TProperties::GetFont() const { return *SharedFont(); }

namespace {

// What GetSingleFontInfo reads, for the fonts made last: most elements change no font value, and
// making the font description again costs more than comparing these.
constexpr ThtPropertyIndex FontValues[] = {FontFamily,     FontSize, FontStyle,    FontWeight,
                                           TextDecoration, Color,    LetterSpacing};
// One remembered font with every input that made it; a slot whose Font is empty matches nothing.
struct TRecentFont {
  std::array<TPropValue, std::size(FontValues)> Values;
  TColor FontBG = clNone;
  int CharSet = 0;
  double DefPointSize = 0;
  TPropString DefFontname;
  int Generation = -1;
  std::shared_ptr<const ThtFont> Font;
};

}  // namespace

std::shared_ptr<const ThtFont> TProperties::SharedFont() const {
  // This element's own font comes first, used only while the platform generation it was made under
  // is current.
  if (TheFont && FFontGeneration == PlatformGeneration()) return TheFont;
  FFontGeneration = PlatformGeneration();
  // Four slots are shared by all properties objects and overwritten in turn; RegisterMemo is given
  // a callback that empties them.
  static std::array<TRecentFont, 4> Recent;
  static size_t NextRecent = 0;
  [[maybe_unused]] static const bool Registered = RegisterMemo([] { Recent = {}; });
  auto Matches = [this](const TRecentFont& R) {
    // memcmp compares the doubles bit for bit, so 0.0 and -0.0 differ and a NaN size matches
    // itself.
    if (!R.Font || R.Generation != PlatformGeneration() || R.FontBG != FontBG || R.CharSet != FCharSet ||
        std::memcmp(&R.DefPointSize, &FDefPointSize, sizeof(double)) != 0 || !(R.DefFontname == DefFontname))
      return false;
    for (size_t K = 0; K < std::size(FontValues); ++K)
      if (!SameValue(R.Values[K], Props[FontValues[K]])) return false;
    return true;
  };
  for (const TRecentFont& R : Recent)
    if (Matches(R)) return TheFont = R.Font;
  ThtFontInfo Info;
  GetSingleFontInfo(Info);
  TheFont = AllMyFonts().GetSharedFontLike(Info);
  // The slots are filled round robin: the fifth font made overwrites the slot the first one
  // filled.
  TRecentFont& R = Recent[NextRecent];
  NextRecent = (NextRecent + 1) % Recent.size();
  for (size_t K = 0; K < std::size(FontValues); ++K) R.Values[K] = Props[FontValues[K]];
  R.FontBG = FontBG;
  R.CharSet = FCharSet;
  R.DefPointSize = FDefPointSize;
  R.DefFontname = DefFontname;
  R.Generation = PlatformGeneration();
  R.Font = TheFont;
  return TheFont;
}

std::shared_ptr<const TFontInfoArray> TProperties::SharedLinkFonts() const {
  // Null when there are no link fonts; otherwise the result is a const copy that many elements may
  // share.
  if (!FIArray) return nullptr;
  // Links in one document mostly look alike: the last copy made serves while they do.
  static std::shared_ptr<const TFontInfoArray> Last;
  [[maybe_unused]] static const bool Registered = RegisterMemo([] { Last.reset(); });
  if (Last) {
    bool Same = true;
    for (size_t I = 0; Same && I < FIArray->Ar.size(); ++I) Same = SameFontInfo(FIArray->Ar[I], Last->Ar[I]);
    if (Same) return Last;
  }
  Last = std::make_shared<const TFontInfoArray>(*FIArray);
  return Last;
}

int TProperties::GetEmSize() const { return GetFont().EmSize; }
int TProperties::GetExSize() const { return GetFont().ExSize; }

// A is left as it was when there are no link fonts.
void TProperties::GetFontInfo(TFontInfoArray& A) const {
  if (FIArray) A.Assign(*FIArray);
}

}  // namespace quillon
