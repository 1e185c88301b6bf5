// The reader's vocabulary: element and attribute symbols, their name tables and the entity table.
#pragma once

#include <bitset>
#include <cstdint>

#include "html/ElementSymbols.h"
#include "input/HtmlGlobals.h"

namespace quillon {

// The order is that of QUILLON_ELEMENT_SYMBOLS.
enum TElemSymb : uint8_t {
#define QUILLON_ELEMENT_SYMBOL_ENUM(Name) Name,
  QUILLON_ELEMENT_SYMBOLS(QUILLON_ELEMENT_SYMBOL_ENUM)
#undef QUILLON_ELEMENT_SYMBOL_ENUM
};

enum TAttrSymb : uint8_t {
  OtherAttribute, ActionSy, ActiveSy, AlignSy, AltSy, BackgroundSy, BGColorSy, BGPropertiesSy,
  BorderSy, BorderColorSy, BorderColorDarkSy, BorderColorLightSy, CellPaddingSy, CellSpacingSy, CharSetSy, CheckBoxSy,
  CheckedSy, ClassSy, ClearSy, ColorSy, ColsSy, ColSpanSy, ContentSy, CoordsSy,
  DisabledSy, EncodingSy, EncTypeSy, FaceSy, FrameAttrSy, FrameBorderSy, HeightSy, HighSy,
  HrefSy, HSpaceSy, HttpEqSy, IDSy, IsMapSy, LabelAttrSy, LanguageSy, LeftMarginSy,
  LinkSy, LoopSy, LowSy, MarginHeightSy, MarginWidthSy, MaxSy, MaxLengthSy, MediaSy,
  MethodSy, MinSy, MultipleSy, NameSy, NoHrefSy, NoResizeSy, NoShadeSy, NoWrapSy,
  OLinkSy, OnBlurSy, OnChangeSy, OnClickSy, OnFocusSy, OptimumSy, PlaceholderSy, PlainSy,
  RadioSy, RatioSy, ReadonlySy, RelSy, RevSy, RowsSy, RowSpanSy, RulesSy,
  ScrollingSy, SelectedSy, ShapeSy, SizeSy, SpanAttrSy, SpellCheckSy, SrcSy, StartSy,
  StyleAttrSy, TabIndexSy, TargetSy, TextSy, TitleSy, TopMarginSy, TranspSy, TypeSy,
  UseMapSy, VAlignSy, ValueSy, VersionSy, VLinkSy, VSpaceSy, WidthSy, WrapSy,
};

#define QUILLON_ELEMENT_SYMBOL_COUNT(Name) +1
constexpr int ElemSymbCount = 0 QUILLON_ELEMENT_SYMBOLS(QUILLON_ELEMENT_SYMBOL_COUNT);
#undef QUILLON_ELEMENT_SYMBOL_COUNT
static_assert(ElemSymbCount <= 256, "TElemSymb is stored in one byte");
constexpr int AttrSymbCount = int(WrapSy) + 1;
using TElemSymbSet = std::bitset<ElemSymbCount>;
using TAttrSymbSet = std::bitset<AttrSymbCount>;

struct TResWord {
  const char16_t* Name;  // upper case
  TElemSymb Symbol;
  TElemSymb EndSym;  // CommandSy when the element has no end tag
};

struct TSymbolRec {
  const char16_t* Name;  // upper case
  TAttrSymb Value;
};

struct TEntity {
  const char16_t* Name;  // as written; look-ups are case-sensitive
  int Value;
};

extern const TEntity EntityDefinitions[];
extern const int EntityDefinitionCount;

// The lower-case element name of a start or end symbol; empty for the token kinds and liAloneSy.
const ThtString& SymbToStr(TElemSymb Sy);
const ThtString& AttrSymbToStr(TAttrSymb Sy);
// The start (or end) symbol of the element Sy belongs to; CommandSy when there is none.
TElemSymb EndSymbToSymb(TElemSymb Sy);
TElemSymb EndSymbFromSymb(TElemSymb Sy);
// Index of the symbol's record in the sorted element list, or -1.
int ElementNamesIndex(TElemSymb Sy);

// Look-ups by the upper-case name, exact. nullptr / OtherAttribute when unknown.
const TResWord* FindElement(ThtStringView UpperName);
TAttrSymb FindAttribute(ThtStringView UpperName);
// The value of an entity name, exact and case-sensitive; false when unknown.
bool FindEntity(ThtStringView Name, int& Value);

// The symbol's own name ("TableSy"), for dumps and messages.
const char* SymbolIdent(TElemSymb Sy);

// Builds the tables; runs by itself on first use, callable at start-up to do it early.
void InitSymbolTables();

}  // namespace quillon
