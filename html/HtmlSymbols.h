// The reader's vocabulary: element and attribute symbols, their name tables and the entity table.
#pragma once

#include <bitset>
#include <cstdint>

#include "input/HtmlGlobals.h"

namespace quillon {

// The order matters: the builders use ranges and sets of symbols. The first five are token kinds.
enum TElemSymb : uint8_t {
  OtherChar, CommandSy, StringSy, EolSy, EofSy, XmlSy, DocTypeSy, HtmlSy,
  HeadSy, HtmlEndSy, HeadEndSy, FrameSetSy, FrameSetEndSy, FrameSy, NoFramesSy, NoFramesEndSy,
  TitleElemSy, TitleEndSy, BaseSy, LinkElemSy, MetaSy, StyleSy, StyleEndSy, ScriptSy,
  ScriptEndSy, BaseFontSy, BgSoundSy, HRSy, BRSy, ImageSy, PanelSy, IFrameSy,
  IFrameEndSy, ProgressSy, ProgressEndSy, MeterSy, MeterEndSy, MapSy, MapEndSy, AreaSy,
  PageSy, ObjectSy, ObjectEndSy, ParamSy, SpanSy, NoBrSy, SpanEndSy, NoBrEndSy,
  WbrSy, FontSy, BSy, ISy, SSy, StrikeSy, USy, SubSy,
  SupSy, BigSy, SmallSy, TTSy, FontEndSy, BEndSy, IEndSy, SEndSy,
  StrikeEndSy, UEndSy, SubEndSy, SupEndSy, BigEndSy, SmallEndSy, TTEndSy, EmSy,
  StrongSy, CodeSy, KbdSy, SampSy, CiteSy, VarSy, AbbrSy, AcronymSy,
  DfnSy, EmEndSy, StrongEndSy, CodeEndSy, KbdEndSy, SampEndSy, CiteEndSy, VarEndSy,
  AbbrEndSy, AcronymEndSy, DfnEndSy, DelSy, InsSy, MarkSy, TimeSy, DelEndSy,
  InsEndSy, MarkEndSy, TimeEndSy, ASy, AEndSy, BodySy, PSy, DivSy,
  CenterSy, BodyEndSy, PEndSy, DivEndSy, CenterEndSy, ArticleSy, SectionSy, MainSy,
  NavSy, AsideSy, ArticleEndSy, SectionEndSy, MainEndSy, NavEndSy, AsideEndSy, H1Sy,
  H2Sy, H3Sy, H4Sy, H5Sy, H6Sy, H1EndSy, H2EndSy, H3EndSy,
  H4EndSy, H5EndSy, H6EndSy, HGroupSy, HeaderSy, FooterSy, AddressSy, BlockQuoteSy,
  PreSy, HGroupEndSy, HeaderEndSy, FooterEndSy, AddressEndSy, BlockQuoteEndSy, PreEndSy, OLSy,
  LISy, ULSy, DirSy, MenuSy, DLSy, DDSy, DTSy, OLEndSy,
  LIEndSy, ULEndSy, DirEndSy, MenuEndSy, DLEndSy, DDEndSy, DTEndSy, liAloneSy,
  TableSy, TableEndSy, ColGroupSy, ColGroupEndSy, ColSy, CaptionSy, CaptionEndSy, THeadSy,
  TBodySy, TFootSy, THeadEndSy, TBodyEndSy, TFootEndSy, TRSy, TREndSy, THSy,
  TDSy, THEndSy, TDEndSy, FormSy, FormEndSy, FieldsetSy, FieldsetEndSy, LegendSy,
  LegendEndSy, LabelSy, LabelEndSy, TextAreaSy, SelectSy, OptionSy, ButtonSy, ButtonEndSy,
  InputSy, TextAreaEndSy, SelectEndSy, OptionEndSy,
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

constexpr int ElemSymbCount = int(OptionEndSy) + 1;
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
