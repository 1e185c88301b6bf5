// Fonts as the engine uses them: the wanted font (ThtFontInfo), the made and measured font
// (ThtFont), and the process-wide cache of measured fonts.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <variant>
#include <vector>

#include "input/HtmlGlobals.h"
#include "platform/Canvas.h"
#include "platform/Graphics.h"

namespace quillon {

// Generic family names and what they stand for.
inline const ThtString FontSerif = u"Times New Roman";
inline const ThtString FontMono = u"Courier New";
inline const ThtString FontSans = u"Arial";
inline const ThtString FontCursive = u"Lucida Handwriting";
inline const ThtString FontHelvet = u"Arial";

// Extra spacing between characters: whole pixels, or a length or "normal" still to be converted.
using ThtCharExtra = std::variant<int, ThtString>;

struct ThtFontInfo {
  ThtString iName;
  double iSize = 12;  // points
  TFontStyles iStyle = 0;
  TColor iColor = clBlack;
  TColor ibgColor = clNone;
  int iCharSet = DEFAULT_CHARSET;
  ThtCharExtra iCharExtra = ThtString(u"normal");
};

enum FIIndex { LFont, VFont, HLFont, HVFont };

// The fonts of a link: normal, visited, hovered, hovered and visited.
struct TFontInfoArray {
  std::array<ThtFontInfo, 4> Ar;
  void Assign(const TFontInfoArray& Source) { Ar = Source.Ar; }
  ThtFontInfo& operator[](FIIndex I) { return Ar[I]; }
  const ThtFontInfo& operator[](FIIndex I) const { return Ar[I]; }
};

// The font height in pixels for a size in points at the screen's resolution (negative: a
// character height).
int FontHeightFromPoints(double Points);

class ThtFont {
 public:
  ThtFont() = default;

  // The platform font.
  ThtString Name;
  int Height = 0;  // pixels; negative: character height without internal leading
  TFontStyles Style = 0;
  TColor Color = clBlack;
  int CharSet = DEFAULT_CHARSET;
  // Measured and derived values.
  TColor bgColor = clNone;
  int tmHeight = 0, tmDescent = 0, tmExternalLeading = 0, tmAveCharWidth = 0, tmMaxCharWidth = 0;
  int tmCharset = 0;
  int CharExtra = 0;
  int EmSize = 0, ExSize = 0;

  // Everything, the platform font and the measured values.
  void Assign(const ThtFont& Source) { *this = Source; }
  // Name, height, style, background colour, colour and character set of Info.
  void Assign(const ThtFontInfo& Info);
  // Makes this the canvas's font, with its character spacing.
  void AssignToCanvas(TCanvas& Canvas) const;
  TFontDesc Desc() const { return TFontDesc{Name, Height, Style, CharSet, Color}; }
  // The platform's font, made on first use.
  const TPlatformFont& PlatformFont() const;

 private:
  mutable std::shared_ptr<const TPlatformFont> FPlatformFont;
  mutable int FPlatformGeneration = -1;
};

class ThtFontCache {
 public:
  // A new font matching Info, owned by the caller. An iCharExtra given as a length is converted
  // and written back into Info as pixels.
  std::unique_ptr<ThtFont> GetFontLike(ThtFontInfo& Info);
  // The same, shared with every other request for the same look: runs of text keep their font,
  // and a long document has thousands of runs in a few looks.
  std::shared_ptr<const ThtFont> GetSharedFontLike(ThtFontInfo& Info);
  // The measured prototype for Info, or null.
  const ThtFont* Find(const ThtFontInfo& Info);
  // Files Font under the character set it was asked for (a symbol font may report another).
  void Add(std::unique_ptr<ThtFont> Font, int RequestedCharSet);
  size_t Count() const;

 private:
  struct TEntry {
    int RequestedCharSet;
    std::unique_ptr<ThtFont> Font;
    std::vector<std::shared_ptr<const ThtFont>> Looks;  // shared fonts made from Font, newest last
  };
  void DropIfPlatformChanged();
  TEntry& Prototype(const ThtFontInfo& Info);
  // Info's spacing in pixels for a font of that em size; a length is converted and written back.
  static int CharExtraOf(ThtFontInfo& Info, int EmSize);
  std::map<ThtString, std::vector<TEntry>> FFontsByName;  // by lower-cased name
  int FGeneration = -1;
};

// The process-wide font cache.
ThtFontCache& AllMyFonts();

// The first installed family of a comma-separated list, generic names replaced and quotes
// removed, spelled as in S; empty when none is installed.
ThtString ReadFontName(ThtStringView S);

// The character set the platform actually uses for a font asked for with CharSet.
int TranslateCharset(int CharSet);

}  // namespace quillon
