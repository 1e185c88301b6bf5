/*
 * Builds, once and on first use, the tables that link HTML element and attribute names to their
 * symbols: upper-case name to symbol for the tokenizer, symbol to lower-case name, start and end
 * symbol to each other, and symbol to its position among the elements sorted by name. The two
 * definition arrays are the only source; TSymbolTables derives every table from them in its
 * constructor, and each public function reads through Tables(). Entity names are looked up apart
 * from these, by binary search in EntityDefinitions.
 */
#include "html/HtmlSymbols.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <vector>

namespace quillon {

namespace {

// Each record is the upper-case tag name, its start symbol and its end symbol; CommandSy as the
// end marks a tag with no end symbol (BR, IMG, META, and the ?XML and !DOCTYPE declarations).
// Order here does not matter, because the constructor sorts pointers to the records.
const TResWord ElementDefinitions[] = {
    {u"?XML", XmlSy, CommandSy},
    {u"!DOCTYPE", DocTypeSy, CommandSy},
    {u"HTML", HtmlSy, HtmlEndSy},
    {u"TITLE", TitleElemSy, TitleEndSy},
    {u"BODY", BodySy, BodyEndSy},
    {u"HEAD", HeadSy, HeadEndSy},
    {u"B", BSy, BEndSy},
    {u"I", ISy, IEndSy},
    {u"H1", H1Sy, H1EndSy},
    {u"H2", H2Sy, H2EndSy},
    {u"H3", H3Sy, H3EndSy},
    {u"H4", H4Sy, H4EndSy},
    {u"H5", H5Sy, H5EndSy},
    {u"H6", H6Sy, H6EndSy},
    {u"EM", EmSy, EmEndSy},
    {u"STRONG", StrongSy, StrongEndSy},
    {u"U", USy, UEndSy},
    {u"INS", InsSy, InsEndSy},
    {u"DEL", DelSy, DelEndSy},
    {u"CITE", CiteSy, CiteEndSy},
    {u"VAR", VarSy, VarEndSy},
    {u"ABBR", AbbrSy, AbbrEndSy},
    {u"ACRONYM", AcronymSy, AcronymEndSy},
    {u"DFN", DfnSy, DfnEndSy},
    {u"TT", TTSy, TTEndSy},
    {u"CODE", CodeSy, CodeEndSy},
    {u"KBD", KbdSy, KbdEndSy},
    {u"SAMP", SampSy, SampEndSy},
    {u"OL", OLSy, OLEndSy},
    {u"UL", ULSy, ULEndSy},
    {u"DIR", DirSy, DirEndSy},
    {u"MENU", MenuSy, MenuEndSy},
    {u"DL", DLSy, DLEndSy},
    {u"A", ASy, AEndSy},
    {u"ADDRESS", AddressSy, AddressEndSy},
    {u"BLOCKQUOTE", BlockQuoteSy, BlockQuoteEndSy},
    {u"PRE", PreSy, PreEndSy},
    {u"CENTER", CenterSy, CenterEndSy},
    {u"TABLE", TableSy, TableEndSy},
    {u"TD", TDSy, TDEndSy},
    {u"TH", THSy, THEndSy},
    {u"CAPTION", CaptionSy, CaptionEndSy},
    {u"FORM", FormSy, FormEndSy},
    {u"TEXTAREA", TextAreaSy, TextAreaEndSy},
    {u"SELECT", SelectSy, SelectEndSy},
    {u"OPTION", OptionSy, OptionEndSy},
    {u"FONT", FontSy, FontEndSy},
    {u"SUB", SubSy, SubEndSy},
    {u"SUP", SupSy, SupEndSy},
    {u"BIG", BigSy, BigEndSy},
    {u"SMALL", SmallSy, SmallEndSy},
    {u"P", PSy, PEndSy},
    {u"MAP", MapSy, MapEndSy},
    {u"FRAMESET", FrameSetSy, FrameSetEndSy},
    {u"NOFRAMES", NoFramesSy, NoFramesEndSy},
    {u"SCRIPT", ScriptSy, ScriptEndSy},
    {u"DIV", DivSy, DivEndSy},
    {u"S", SSy, SEndSy},
    {u"STRIKE", StrikeSy, StrikeEndSy},
    {u"TR", TRSy, TREndSy},
    {u"NOBR", NoBrSy, NoBrEndSy},
    {u"STYLE", StyleSy, StyleEndSy},
    {u"SPAN", SpanSy, SpanEndSy},
    {u"COLGROUP", ColGroupSy, ColGroupEndSy},
    {u"LABEL", LabelSy, LabelEndSy},
    {u"THEAD", THeadSy, THeadEndSy},
    {u"TBODY", TBodySy, TBodyEndSy},
    {u"TFOOT", TFootSy, TFootEndSy},
    {u"OBJECT", ObjectSy, ObjectEndSy},
    {u"DD", DDSy, DDEndSy},
    {u"DT", DTSy, DTEndSy},
    {u"LI", LISy, LIEndSy},
    {u"FIELDSET", FieldsetSy, FieldsetEndSy},
    {u"LEGEND", LegendSy, LegendEndSy},
    {u"IFRAME", IFrameSy, IFrameEndSy},
    {u"BUTTON", ButtonSy, ButtonEndSy},
    {u"MAIN", MainSy, MainEndSy},
    {u"HEADER", HeaderSy, HeaderEndSy},
    {u"SECTION", SectionSy, SectionEndSy},
    {u"NAV", NavSy, NavEndSy},
    {u"ARTICLE", ArticleSy, ArticleEndSy},
    {u"ASIDE", AsideSy, AsideEndSy},
    {u"FIGURE", FigureSy, FigureEndSy},
    {u"FIGCAPTION", FigCaptionSy, FigCaptionEndSy},
    {u"FOOTER", FooterSy, FooterEndSy},
    {u"HGROUP", HGroupSy, HGroupEndSy},
    {u"MARK", MarkSy, MarkEndSy},
    {u"TIME", TimeSy, TimeEndSy},
    {u"PROGRESS", ProgressSy, ProgressEndSy},
    {u"METER", MeterSy, MeterEndSy},
    {u"BR", BRSy, CommandSy},
    {u"HR", HRSy, CommandSy},
    {u"IMG", ImageSy, CommandSy},
    {u"BASE", BaseSy, CommandSy},
    {u"INPUT", InputSy, CommandSy},
    {u"BASEFONT", BaseFontSy, CommandSy},
    {u"AREA", AreaSy, CommandSy},
    {u"FRAME", FrameSy, CommandSy},
    {u"PAGE", PageSy, CommandSy},
    {u"BGSOUND", BgSoundSy, CommandSy},
    {u"META", MetaSy, CommandSy},
    {u"PANEL", PanelSy, CommandSy},
    {u"WBR", WbrSy, CommandSy},
    {u"LINK", LinkElemSy, CommandSy},
    {u"COL", ColSy, CommandSy},
    {u"PARAM", ParamSy, CommandSy},
};

// Upper-case attribute names and their symbols; a name not listed here comes back from
// FindAttribute as OtherAttribute.
const TSymbolRec AttribDefinitions[] = {
    {u"ACTION", ActionSy},
    {u"ACTIVE", ActiveSy},
    {u"ALIGN", AlignSy},
    {u"ALT", AltSy},
    {u"BACKGROUND", BackgroundSy},
    {u"BGCOLOR", BGColorSy},
    {u"BGPROPERTIES", BGPropertiesSy},
    {u"BORDER", BorderSy},
    {u"BORDERCOLOR", BorderColorSy},
    {u"BORDERCOLORDARK", BorderColorDarkSy},
    {u"BORDERCOLORLIGHT", BorderColorLightSy},
    {u"CELLPADDING", CellPaddingSy},
    {u"CELLSPACING", CellSpacingSy},
    {u"CHARSET", CharSetSy},
    {u"CHECKBOX", CheckBoxSy},
    {u"CHECKED", CheckedSy},
    {u"CLASS", ClassSy},
    {u"CLEAR", ClearSy},
    {u"COLOR", ColorSy},
    {u"COLS", ColsSy},
    {u"COLSPAN", ColSpanSy},
    {u"CONTENT", ContentSy},
    {u"COORDS", CoordsSy},
    {u"DISABLED", DisabledSy},
    {u"ENCODING", EncodingSy},
    {u"ENCTYPE", EncTypeSy},
    {u"FACE", FaceSy},
    {u"FRAME", FrameAttrSy},
    {u"FRAMEBORDER", FrameBorderSy},
    {u"HEIGHT", HeightSy},
    {u"HIGH", HighSy},
    {u"HREF", HrefSy},
    {u"HSPACE", HSpaceSy},
    {u"HTTP-EQUIV", HttpEqSy},
    {u"ID", IDSy},
    {u"ISMAP", IsMapSy},
    {u"LABEL", LabelAttrSy},
    {u"LANGUAGE", LanguageSy},
    {u"LEFTMARGIN", LeftMarginSy},
    {u"LINK", LinkSy},
    {u"LOOP", LoopSy},
    {u"LOW", LowSy},
    {u"MARGINHEIGHT", MarginHeightSy},
    {u"MARGINWIDTH", MarginWidthSy},
    {u"MAX", MaxSy},
    {u"MAXLENGTH", MaxLengthSy},
    {u"MEDIA", MediaSy},
    {u"METHOD", MethodSy},
    {u"MIN", MinSy},
    {u"MULTIPLE", MultipleSy},
    {u"NAME", NameSy},
    {u"NOHREF", NoHrefSy},
    {u"NORESIZE", NoResizeSy},
    {u"NOSHADE", NoShadeSy},
    {u"NOWRAP", NoWrapSy},
    {u"OLINK", OLinkSy},
    {u"ONBLUR", OnBlurSy},
    {u"ONCHANGE", OnChangeSy},
    {u"ONCLICK", OnClickSy},
    {u"ONFOCUS", OnFocusSy},
    {u"OPTIMUM", OptimumSy},
    {u"PLACEHOLDER", PlaceholderSy},
    {u"PLAIN", PlainSy},
    {u"RADIO", RadioSy},
    {u"RATIO", RatioSy},
    {u"READONLY", ReadonlySy},
    {u"REL", RelSy},
    {u"REV", RevSy},
    {u"ROWS", RowsSy},
    {u"ROWSPAN", RowSpanSy},
    {u"RULES", RulesSy},
    {u"SCROLLING", ScrollingSy},
    {u"SELECTED", SelectedSy},
    {u"SHAPE", ShapeSy},
    {u"SIZE", SizeSy},
    {u"SPAN", SpanAttrSy},
    {u"SPELLCHECK", SpellCheckSy},
    {u"SRC", SrcSy},
    {u"START", StartSy},
    {u"STYLE", StyleAttrSy},
    {u"TABINDEX", TabIndexSy},
    {u"TARGET", TargetSy},
    {u"TEXT", TextSy},
    {u"TITLE", TitleSy},
    {u"TOPMARGIN", TopMarginSy},
    {u"TRANSP", TranspSy},
    {u"TYPE", TypeSy},
    {u"USEMAP", UseMapSy},
    {u"VALIGN", VAlignSy},
    {u"VALUE", ValueSy},
    {u"VERSION", VersionSy},
    {u"VLINK", VLinkSy},
    {u"VSPACE", VSpaceSy},
    {u"WIDTH", WidthSy},
    {u"WRAP", WrapSy},
};

// Everything is filled in the constructor and only read afterwards; the arrays are indexed
// directly by symbol value, with one slot per enumerator.
struct TSymbolTables {
  std::vector<const TResWord*> Elements;      // sorted by name
  std::vector<const TSymbolRec*> Attributes;  // sorted by name
  std::array<ThtString, ElemSymbCount> ElemSymbolNames;
  std::array<ThtString, AttrSymbCount> AttrSymbolNames;
  // Position of the element's record in the sorted Elements, shared by its start and end symbol;
  // -1 for a symbol that no record names.
  std::array<int, ElemSymbCount> ElementNamesIndex;
  // Value-initialised to nullptr, which the start/end mapping functions read as "no record".
  std::array<const TResWord*, ElemSymbCount> RecordOf{};
  // The tokenizer looks up every tag and attribute name: hashed rather than searched.
  std::unordered_map<ThtStringView, const TResWord*> ElementByName;
  std::unordered_map<ThtStringView, TAttrSymb> AttributeByName;

  TSymbolTables() {
    for (const auto& R : AttribDefinitions) {
      Attributes.push_back(&R);
      // Lower-cased for output, so HrefSy's entry is "href"; symbols not listed keep an empty
      // name.
      AttrSymbolNames[R.Value] = htLowerCase(R.Name);
    }
    // Sorted by code unit, so "A" comes before "ABBR", and "!DOCTYPE" and "?XML" sort ahead of
    // every letter.
    std::sort(Attributes.begin(), Attributes.end(),
              [](auto* A, auto* B) { return ThtStringView(A->Name) < ThtStringView(B->Name); });
    // The keys are views of the definition arrays' literals, which live as long as the program, so
    // the maps never copy text; emplace would keep the first entry for a repeated name.
    for (const auto& R : AttribDefinitions) AttributeByName.emplace(R.Name, R.Value);
    for (const auto& R : ElementDefinitions) {
      Elements.push_back(&R);
      ElementByName.emplace(R.Name, &R);
    }
    std::sort(Elements.begin(), Elements.end(),
              [](auto* A, auto* B) { return ThtStringView(A->Name) < ThtStringView(B->Name); });
    // Filled with -1 first, so the token kinds and any other symbol no record names keep it.
    ElementNamesIndex.fill(-1);
    for (size_t I = 0; I < Elements.size(); ++I) {
      const TResWord* R = Elements[I];
      ElementNamesIndex[R->Symbol] = int(I);
      ElemSymbolNames[R->Symbol] = htLowerCase(R->Name);
      RecordOf[R->Symbol] = R;
      // Only a real end symbol is mapped; otherwise every tag without one would write its own
      // index and name over the CommandSy slot.
      if (R->EndSym != CommandSy) {
        ElementNamesIndex[R->EndSym] = int(I);
        // An end symbol gets the tag's own name: SymbToStr(BEndSy) is "b", not "/b".
        ElemSymbolNames[R->EndSym] = htLowerCase(R->Name);
        RecordOf[R->EndSym] = R;
      }
    }
  }
};

// The function-local static is built on the first call, exactly once even if threads race to it,
// and serves every later lookup.
TSymbolTables& Tables() {
  static TSymbolTables T;
  return T;
}

}  // namespace

// Every lookup below goes through Tables(), so calling this early only moves the one-time
// construction out of the first lookup.
void InitSymbolTables() { Tables(); }

// An empty string for a symbol no record names, such as the token kinds.
const ThtString& SymbToStr(TElemSymb Sy) { return Tables().ElemSymbolNames[Sy]; }
const ThtString& AttrSymbToStr(TAttrSymb Sy) { return Tables().AttrSymbolNames[Sy]; }

// BEndSy gives BSy; a start symbol maps to itself, and a symbol with no record gives CommandSy.
TElemSymb EndSymbToSymb(TElemSymb Sy) {
  const TResWord* R = Tables().RecordOf[Sy];
  return R ? R->Symbol : CommandSy;
}

// BSy gives BEndSy, and so does BEndSy; a tag without an end symbol (BRSy) gives CommandSy, as
// does a symbol with no record.
TElemSymb EndSymbFromSymb(TElemSymb Sy) {
  const TResWord* R = Tables().RecordOf[Sy];
  return R ? R->EndSym : CommandSy;
}

int ElementNamesIndex(TElemSymb Sy) { return Tables().ElementNamesIndex[Sy]; }

// The name must already be upper case: "B" finds the bold record, while "b" finds nothing and
// gives nullptr.
const TResWord* FindElement(ThtStringView UpperName) {
  const auto& M = Tables().ElementByName;
  auto It = M.find(UpperName);
  return It == M.end() ? nullptr : It->second;
}

TAttrSymb FindAttribute(ThtStringView UpperName) {
  const auto& M = Tables().AttributeByName;
  auto It = M.find(UpperName);
  return It == M.end() ? OtherAttribute : It->second;
}

// Binary search, so EntityDefinitions must be sorted ascending by name in code-unit order; the
// match is case-sensitive ("amp" and "AMP" are different names), and Value is written only on a
// match.
bool FindEntity(ThtStringView Name, int& Value) {
  const TEntity* B = EntityDefinitions;
  const TEntity* E = EntityDefinitions + EntityDefinitionCount;
  // lower_bound gives the first name not less than Name; the equality test then turns away a
  // neighbour that is merely the next entry, as when "ampx" lands past "amp".
  auto It = std::lower_bound(B, E, Name, [](const TEntity& R, ThtStringView N) { return ThtStringView(R.Name) < N; });
  if (It == E || ThtStringView(It->Name) != Name) return false;
  Value = It->Value;
  return true;
}

const char* SymbolIdent(TElemSymb Sy) {
#define QUILLON_ELEMENT_SYMBOL_IDENT(Name) #Name,
  // The X-macro turns every name into its identifier text in list order, so Idents[Sy] lines up
  // with TElemSymb because both are made from the same list.
  static const char* const Idents[ElemSymbCount] = {QUILLON_ELEMENT_SYMBOLS(QUILLON_ELEMENT_SYMBOL_IDENT)};
#undef QUILLON_ELEMENT_SYMBOL_IDENT
  return Idents[Sy];
}

}  // namespace quillon
