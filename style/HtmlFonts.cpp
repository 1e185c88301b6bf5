/*
 * Turns font descriptions into fonts measured by the current platform and keeps them for the whole
 * process. ThtFontCache files one measured prototype per lower-cased name, pixel height, style and
 * requested character set. GetFontLike copies a prototype for a caller, while GetSharedFontLike
 * keeps up to 64 shared copies per prototype that differ only in colours and character spacing.
 * Prototype is the path both take, so a font is measured once per platform generation. The cache,
 * the table of resolved family lists and the character-set table are each emptied when
 * PlatformGeneration changes, since values measured on one platform do not hold on another.
 */
#include "style/HtmlFonts.h"

#include "input/HtmlMath.h"
#include "platform/Platform.h"
#include "style/Lengths.h"

namespace quillon {

namespace {

// Strips one pair of matching quotes, single or double; a lone quote or a mismatched pair is kept.
ThtString RemoveQuotes(ThtStringView S) {
  if (S.size() >= 2 && (S.front() == u'"' || S.front() == u'\'') && S.back() == S.front())
    return ThtString(S.substr(1, S.size() - 2));
  return ThtString(S);
}

// Reads the metrics of Font as the platform makes it.
void Measure(ThtFont& Font) {
  // Asks first with the default set to learn whether the platform picks a symbol set for this
  // name. If so, that set is kept, otherwise the requested one, and metrics are read again only
  // when the kept set is not the default.
  int Requested = Font.CharSet;
  Font.CharSet = DEFAULT_CHARSET;
  TTextMetric M = CurrentPlatform().GetFont(Font.Desc())->Metrics();
  Font.CharSet = M.tmCharSet == SYMBOL_CHARSET ? SYMBOL_CHARSET : Requested;
  if (Font.CharSet != DEFAULT_CHARSET) M = CurrentPlatform().GetFont(Font.Desc())->Metrics();
  Font.tmHeight = M.tmHeight;
  Font.tmDescent = M.tmDescent;
  Font.tmExternalLeading = M.tmExternalLeading;
  Font.tmMaxCharWidth = M.tmMaxCharWidth;
  Font.tmAveCharWidth = M.tmAveCharWidth;
  Font.tmCharset = M.tmCharSet;
  // The em size excludes internal leading, and ex is half of it by integer division: an em of 13
  // gives an ex of 6.
  Font.EmSize = M.tmHeight - M.tmInternalLeading;
  Font.ExSize = Font.EmSize / 2;
}

}  // namespace

int FontHeightFromPoints(double Points) {
  // Negative so the platform matches character height: 12 points at 96 pixels per inch gives -16.
  return -Round(static_cast<long double>(CurrentPlatform().PixelsPerInch()) * Points / 72);
}

void ThtFont::Assign(const ThtFontInfo& Info) {
  Name = Info.iName;
  Height = FontHeightFromPoints(Info.iSize);
  Style = Info.iStyle;
  bgColor = Info.ibgColor;
  Color = Info.iColor;
  CharSet = Info.iCharSet;
  // Dropping the platform font makes PlatformFont fetch it again for the new description;
  // CharExtra and the measured values are left as they were.
  FPlatformFont.reset();
}

void ThtFont::AssignToCanvas(TCanvas& Canvas) const {
  Canvas.SetFont(Name, Height, Style, CharSet, Color);
  Canvas.SetTextCharacterExtra(CharExtra);
}

const TPlatformFont& ThtFont::PlatformFont() const {
  // Refetched when none is held or the platform generation has moved on.
  if (!FPlatformFont || FPlatformGeneration != PlatformGeneration()) {
    FPlatformFont = CurrentPlatform().GetFont(Desc());
    FPlatformGeneration = PlatformGeneration();
  }
  return *FPlatformFont;
}

void ThtFontCache::DropIfPlatformChanged() {
  // Prototypes measured by another platform would measure wrongly on this one.
  if (FGeneration != PlatformGeneration()) {
    FFontsByName.clear();
    FGeneration = PlatformGeneration();
  }
}

const ThtFont* ThtFontCache::Find(const ThtFontInfo& Info) {
  DropIfPlatformChanged();
  auto It = FFontsByName.find(htLowerCase(Info.iName));
  if (It == FFontsByName.end()) return nullptr;
  int Height = FontHeightFromPoints(Info.iSize);
  // Matches on height, style and requested set only; colours play no part in a prototype.
  for (auto& E : It->second)
    if (E.Font->Height == Height && E.Font->Style == Info.iStyle && E.RequestedCharSet == Info.iCharSet)
      return E.Font.get();
  return nullptr;
}

void ThtFontCache::Add(std::unique_ptr<ThtFont> Font, int RequestedCharSet) {
  DropIfPlatformChanged();
  auto& List = FFontsByName[htLowerCase(Font->Name)];
  List.push_back(TEntry{RequestedCharSet, std::move(Font), {}});
}

size_t ThtFontCache::Count() const {
  size_t N = 0;
  for (auto& [Name, List] : FFontsByName) N += List.size();
  return N;
}

ThtFontCache::TEntry& ThtFontCache::Prototype(const ThtFontInfo& Info) {
  DropIfPlatformChanged();
  auto& List = FFontsByName[htLowerCase(Info.iName)];
  const int Height = FontHeightFromPoints(Info.iSize);
  for (auto& E : List)
    if (E.Font->Height == Height && E.Font->Style == Info.iStyle && E.RequestedCharSet == Info.iCharSet) return E;
  auto F = std::make_unique<ThtFont>();
  F->Name = Info.iName;
  F->Height = Height;
  F->Style = Info.iStyle;
  F->CharSet = Info.iCharSet;
  Measure(*F);
  // Filed under the requested set: a symbol font reports set 2 whatever was asked, and filing it
  // under 2 would make a new prototype on every request.
  List.push_back(TEntry{Info.iCharSet, std::move(F), {}});
  return List.back();
}

int ThtFontCache::CharExtraOf(ThtFontInfo& Info, int EmSize) {
  if (auto* I = std::get_if<int>(&Info.iCharExtra)) return *I;
  const ThtString& S = std::get<ThtString>(Info.iCharExtra);
  if (htLowerCase(htTrim(S)) == u"normal") return 0;
  // Any other string is read as a non-relative length, with percentages and em taken of EmSize, 0
  // when unreadable, and rounded. Writing it back lets later calls take the integer path.
  const int Extra = Round(StrToLength(S, false, EmSize, EmSize, 0));
  Info.iCharExtra = Extra;
  return Extra;
}

std::unique_ptr<ThtFont> ThtFontCache::GetFontLike(ThtFontInfo& Info) {
  const ThtFont& Proto = *Prototype(Info).Font;
  // A fresh copy of the prototype, so the caller may change it without touching the cache.
  auto Result = std::make_unique<ThtFont>(Proto);
  Result->bgColor = Info.ibgColor;
  Result->Color = Info.iColor;
  Result->CharExtra = CharExtraOf(Info, Proto.EmSize);
  return Result;
}

std::shared_ptr<const ThtFont> ThtFontCache::GetSharedFontLike(ThtFontInfo& Info) {
  TEntry& E = Prototype(Info);
  const int Extra = CharExtraOf(Info, E.Font->EmSize);
  // Searched newest first; a copy with the same colours and spacing is reused.
  for (auto It = E.Looks.rbegin(); It != E.Looks.rend(); ++It)
    if ((*It)->bgColor == Info.ibgColor && (*It)->Color == Info.iColor && (*It)->CharExtra == Extra) return *It;
  auto Result = std::make_shared<ThtFont>(*E.Font);
  Result->bgColor = Info.ibgColor;
  Result->Color = Info.iColor;
  Result->CharExtra = Extra;
  // A document with a colour for every element does not make the list grow for good.
  if (E.Looks.size() >= 64) E.Looks.erase(E.Looks.begin());
  E.Looks.push_back(Result);
  return Result;
}

ThtFontCache& AllMyFonts() {
  static ThtFontCache Cache;
  return Cache;
}

namespace {

ThtString FindFontName(ThtStringView S) {
  ThtStringView Rest = S;
  while (!Rest.empty()) {
    size_t Comma = Rest.find(u',');
    ThtString Name = htTrim(Rest.substr(0, Comma));
    Rest = Comma == ThtStringView::npos ? ThtStringView() : Rest.substr(Comma + 1);
    ThtString L = htLowerCase(Name);
    // Generic names are replaced before quotes are removed, so a quoted generic name is looked up
    // as an ordinary family.
    if (L == u"serif")
      Name = FontSerif;
    else if (L == u"monospace")
      Name = FontMono;
    else if (L == u"sans-serif")
      Name = FontSans;
    else if (L == u"cursive")
      Name = FontCursive;
    else if (L == u"helvetica")
      Name = FontHelvet;
    Name = RemoveQuotes(Name);
    if (!Name.empty() && CurrentPlatform().IsFontInstalled(Name)) return Name;
  }
  return ThtString();
}

}  // namespace

ThtString ReadFontName(ThtStringView S) {
  // Every element's font asks again for the same few family lists; asking the platform whether a
  // family is installed goes through all its families.
  static std::map<ThtString, ThtString, std::less<>> Found;
  static int Generation = -1;
  // Documents that name a new family list at every element do not make the table grow for good.
  if (Generation != PlatformGeneration() || Found.size() >= 256) {
    Found.clear();
    Generation = PlatformGeneration();
  }
  auto It = Found.find(S);
  // Failed lookups are stored too, as an empty name, so the platform is not asked again for them.
  if (It == Found.end()) It = Found.emplace(ThtString(S), FindFontName(S)).first;
  return It->second;
}

int TranslateCharset(int CharSet) {
  // Values outside 0 to 255 are passed through without asking the platform.
  if (CharSet < 0 || CharSet > 255) return CharSet;
  static std::array<int, 256> Table;
  static int Generation = -1;
  if (Generation != PlatformGeneration()) {
    Table.fill(-1);
    Generation = PlatformGeneration();
  }
  int& Slot = Table[size_t(CharSet)];
  // -1 marks a set not yet asked; the answer comes from the metrics of an unnamed font requested
  // with that set.
  if (Slot < 0) Slot = CurrentPlatform().GetFont(TFontDesc{ThtString(), 0, 0, CharSet, clBlack})->Metrics().tmCharSet;
  return Slot;
}

}  // namespace quillon
