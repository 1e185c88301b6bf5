// What the files of the document builder share: the sets of symbols each construct reads, and
// small helpers.
#pragma once

#include <algorithm>
#include <initializer_list>

#include "html/Attributes.h"
#include "html/HtmlSymbols.h"
#include "reader/HtmlBuilder.h"

namespace quillon::builder_internal {

// ---- Symbol sets

inline TElemSymbSet Set(std::initializer_list<TElemSymb> Symbols) {
  TElemSymbSet S;
  for (TElemSymb Sy : Symbols) S.set(Sy);
  return S;
}

inline TElemSymbSet Range(TElemSymb From, TElemSymb To) {
  TElemSymbSet S;
  for (int I = From; I <= To; ++I) S.set(size_t(I));
  return S;
}

inline bool In(const TElemSymbSet& S, TElemSymb Sy) { return S.test(Sy); }

// Inline elements that open a property set, and the end tags that close one.
inline const TElemSymbSet InlineStarts =
    Set({SpanSy, LabelSy}) | Range(BSy, TTSy) | Range(EmSy, DfnSy) | Set({DelSy, InsSy, MarkSy, TimeSy});
inline const TElemSymbSet InlineEnds =
    Set({SpanEndSy, LabelEndSy}) | Range(FontEndSy, TTEndSy) | Range(EmEndSy, DfnEndSy) | Range(DelEndSy, TimeEndSy);

// Objects and controls that are inline content.
inline const TElemSymbSet ObjectSyms = Set({ImageSy, PanelSy, IFrameSy, IFrameEndSy, ProgressSy, ProgressEndSy, MeterSy,
                                            MeterEndSy, MapSy, PageSy, ObjectSy, ObjectEndSy});
inline const TElemSymbSet ControlSyms =
    Set({LabelSy, LabelEndSy, TextAreaSy, SelectSy, ButtonSy, ButtonEndSy, InputSy, TextAreaEndSy});

inline const TElemSymbSet Headings = Range(H1Sy, H6Sy);
// The sectioning elements, and the figure and its caption, which are read the same way.
inline const TElemSymbSet Sectioning = Range(ArticleSy, FigCaptionSy) | Set({HGroupSy, HeaderSy, FooterSy});
inline const TElemSymbSet ListSyms = Set({OLSy, ULSy, DirSy, MenuSy, DLSy});
inline const TElemSymbSet ListEnds = Set({OLEndSy, ULEndSy, DirEndSy, MenuEndSy, DLEndSy});

// What DoBody hands to DoCommonSy.
// What may come in the head among the elements that may also come in the body.
inline const TElemSymbSet HeadContent = Set({StyleSy, StyleEndSy, ScriptSy, ScriptEndSy});
inline const TElemSymbSet BodyCommon = Set({StyleSy, StyleEndSy, ScriptSy, ScriptEndSy, BaseFontSy, HRSy, BRSy}) |
                                       ObjectSyms | Range(SpanSy, AEndSy) | Range(H1Sy, H6EndSy) |
                                       Set({PreSy, TableSy}) | ControlSyms;

// What a paragraph holds: inline content only.
inline const TElemSymbSet ParagraphSet =
    Set({CommandSy, StringSy, StyleSy, StyleEndSy, ScriptSy, ScriptEndSy, BaseFontSy, BRSy}) | ObjectSyms |
    Range(SpanSy, AEndSy) | ControlSyms;

// What a heading holds besides paragraphs and DIV-like blocks.
inline const TElemSymbSet HeadingCommon =
    Set({StringSy, StyleSy, StyleEndSy, ScriptSy, ScriptEndSy, BaseFontSy, HRSy, BRSy}) | ObjectSyms |
    Range(SpanSy, AEndSy) | ControlSyms;
inline const TElemSymbSet DivLike = Set({DivSy}) | Sectioning;

// What a list holds directly.
inline const TElemSymbSet ListCommon =
    (Set({StringSy, StyleSy, StyleEndSy, ScriptSy, BaseFontSy, HRSy, BRSy}) | ObjectSyms | Range(SpanSy, AEndSy) |
     Range(H1Sy, H6EndSy) | Set({PreSy, TableSy}) | ControlSyms) &
    ~Set({DelSy, InsSy, DelEndSy, InsEndSy});
inline const TElemSymbSet ListDivLike = DivLike | Set({CenterSy, FormSy});
// A DIV-like element written directly inside a list ends at the next item or list end.
inline const TElemSymbSet ListItemEnds = Set({EofSy, LISy, DDSy, DTSy}) | ListEnds;

// What a list item holds.
inline const TElemSymbSet ItemCommon = Set({StringSy, StyleSy, StyleEndSy, ScriptSy, ScriptEndSy, BaseFontSy, BRSy}) |
                                       ObjectSyms | Range(SpanSy, AEndSy) | Headings | ControlSyms;
inline const TElemSymbSet ItemDivLike = DivLike | Set({CenterSy, AddressSy, BlockQuoteSy, FormSy, FieldsetSy});

// ---- Layout helpers

inline int Clamp(int V, int Lo, int Hi) { return std::min(std::max(V, Lo), Hi); }

// The HTML font size 1 to 7 that a FONT or BASEFONT SIZE gives; "+n" and "-n" are relative.
inline int FontSizeOf(const TAttribute& A, int BaseFontSize) {
  ThtString S = htTrim(A.Name);
  int64_t Size = A.Value;
  if (S.size() >= 2 && (S[0] == u'+' || S[0] == u'-')) Size = int64_t(BaseFontSize) + A.Value;
  return int(std::clamp<int64_t>(Size, 1, 7));
}

// What a box takes beyond its own object once built and laid out (its list of content, copies
// of properties, line and font records), as measured on floods of tiny elements; the budget of
// a document is spent by these estimates.
inline constexpr int64_t BlockOverhead = 640;
inline constexpr int64_t SectionOverhead = 512;
inline constexpr int64_t CellOverhead = 768;
inline constexpr int64_t ControlOverhead = 1024;
inline constexpr int64_t LineOverhead = 80;
// What the boxes of a document of InputBytes may take by these estimates, and beyond that the
// lines forced breaks make, a quarter more: with the text (7 bytes a character), fonts and
// pictures besides, the whole stays within 30 times the input and 64 MB.
inline int64_t BoxBudget(int64_t InputBytes) { return 18 * std::max<int64_t>(InputBytes, 0) + (int64_t(32) << 20); }
inline int64_t BreakReserve(int64_t BoxBudget) { return std::max<int64_t>(BoxBudget, 0) / 4; }

// Counts one open block construct for as long as it lives.
struct TDepthGuard {
  int& Depth;
  explicit TDepthGuard(int& D) : Depth(D) { ++Depth; }
  ~TDepthGuard() { --Depth; }
};

}  // namespace quillon::builder_internal

namespace quillon {

// Every file of the builder enters blocks of its own kinds.
template <class TB>
TB* THtmlBuilder::EnterBlock(std::unique_ptr<TB> Block) {
  TB* B = Block.get();
  Spend(int64_t(sizeof(TB)) + builder_internal::BlockOverhead);
  if (THoverLook Look; HoverColors(B->Properties(), Look)) B->SetHoverLook(Look);
  SectionList->Add(std::move(Block), TagIndex);
  SectionList = B->MyCell.get();
  return B;
}

}  // namespace quillon
