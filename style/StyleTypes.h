// The property indices, their names, the value enumerations of style properties and the
// variant a property value is stored in.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <variant>

#include "input/HtmlGlobals.h"

namespace quillon {

enum ThtPropertyIndex {
  FontFamily,
  FontSize,
  FontStyle,
  FontWeight,
  TextAlign,
  TextDecoration,
  LetterSpacing,
  Color,
  BackgroundColor,
  BackgroundImage,
  BackgroundPosition,
  BackgroundRepeat,
  BackgroundAttachment,
  piMinHeight,
  piMinWidth,
  piMaxHeight,
  piMaxWidth,
  BoxSizing,
  MarginTop,
  MarginRight,
  MarginBottom,
  MarginLeft,
  PaddingTop,
  PaddingRight,
  PaddingBottom,
  PaddingLeft,
  BorderTopWidth,
  BorderRightWidth,
  BorderBottomWidth,
  BorderLeftWidth,
  BorderTopColor,
  BorderRightColor,
  BorderBottomColor,
  BorderLeftColor,
  BorderTopStyle,
  BorderRightStyle,
  BorderBottomStyle,
  BorderLeftStyle,
  piWidth,
  piHeight,
  piTop,
  piRight,
  piBottom,
  piLeft,
  BorderSpacingHorz,
  BorderSpacingVert,
  Visibility,
  LineHeight,
  VerticalAlign,
  Position,
  ZIndex,
  ListStyleType,
  ListStyleImage,
  Float,
  Clear,
  TextIndent,
  PageBreakBefore,
  PageBreakAfter,
  PageBreakInside,
  TextTransform,
  WordWrap,
  FontVariant,
  BorderCollapse,
  OverFlow,
  piDisplay,
  piEmptyCells,
  piWhiteSpace,
  ListStylePosition,
  // Shorthands, known to the style sheet parser only.
  MarginX,
  PaddingX,
  BorderWidthX,
  BorderX,
  BorderTX,
  BorderRX,
  BorderBX,
  BorderLX,
  FontX,
  BackgroundX,
  ListStyleX,
  BorderColorX,
  BorderStyleX,
  BorderSpacing
};
constexpr int PropCount = int(ListStylePosition) + 1;  // the stored properties
constexpr int PropWordCount = int(BorderSpacing) + 1;

extern const char16_t* const PropWords[PropWordCount];
// A stored (longhand) property's index by its name; false for shorthands and unknown names.
bool TryStrToPropIndex(ThtStringView Name, ThtPropertyIndex& Index);

// Special integers of box properties.
constexpr int32_t IntNull = -12345678;        // not set
constexpr int32_t Auto = -12348765;           // "auto", after conversion
constexpr int32_t AutoParagraph = -12348766;  // the default paragraph margin: 14 pixels

// A string value of a property. Values are copied from parent to child and from rule to element
// far more often than they are made, so the text is shared, never copied.
class TPropString {
 public:
  TPropString() : TPropString(Empty()) {}  // the empty text, shared
  TPropString(ThtString S) : P(new TRep{1, std::move(S)}) {}
  TPropString(const char16_t* S) : TPropString(ThtString(S)) {}
  TPropString(const TPropString& O) : P(O.P) { ++P->Count; }
  TPropString(TPropString&& O) noexcept : P(O.P) { O.P = nullptr; }
  TPropString& operator=(const TPropString& O) {
    if (P != O.P) {
      ++O.P->Count;
      Release();
      P = O.P;
    }
    return *this;
  }
  TPropString& operator=(TPropString&& O) noexcept {
    if (this != &O) {
      Release();
      P = O.P;
      O.P = nullptr;
    }
    return *this;
  }
  ~TPropString() { Release(); }
  const ThtString& str() const { return P->S; }
  bool operator==(const TPropString& O) const { return P == O.P || P->S == O.P->S; }

 private:
  // The count is not atomic: property sets live on the one thread that reads and lays out the
  // document, and every element copies dozens of values from its parent.
  struct TRep {
    int Count;
    ThtString S;
  };
  void Release() {
    if (P && --P->Count == 0) delete P;
  }
  static const TPropString& Empty() {
    static const TPropString E{ThtString()};
    return E;
  }
  TRep* P;
};

// A property value: empty, an integer, a real number or a string, as it was written.
using TPropValue = std::variant<std::monostate, int32_t, double, TPropString>;

// Dst := Src. Property sets copy values by the dozen for every element; assigning within the same
// alternative, as most copies do, skips the variant's generic visit.
inline void AssignValue(TPropValue& Dst, const TPropValue& Src) {
  switch (Src.index()) {
    case 1:
      if (auto* D = std::get_if<int32_t>(&Dst))
        *D = *std::get_if<int32_t>(&Src);
      else
        Dst.emplace<int32_t>(*std::get_if<int32_t>(&Src));
      return;
    case 2:
      if (auto* D = std::get_if<double>(&Dst))
        *D = *std::get_if<double>(&Src);
      else
        Dst.emplace<double>(*std::get_if<double>(&Src));
      return;
    case 3:
      if (auto* D = std::get_if<TPropString>(&Dst))
        *D = *std::get_if<TPropString>(&Src);
      else
        Dst.emplace<TPropString>(*std::get_if<TPropString>(&Src));
      return;
    default:
      if (Dst.index() != 0) Dst.emplace<std::monostate>();
      return;
  }
}
inline bool VarIsEmpty(const TPropValue& V) { return std::holds_alternative<std::monostate>(V); }
inline bool VarIsStr(const TPropValue& V) { return std::holds_alternative<TPropString>(V); }
inline bool VarIsInt(const TPropValue& V) { return std::holds_alternative<int32_t>(V); }
inline bool VarIsIntNull(const TPropValue& V) { return VarIsInt(V) && std::get<int32_t>(V) == IntNull; }
inline bool VarIsEmptyOrIntNull(const TPropValue& V) { return VarIsEmpty(V) || VarIsIntNull(V); }
// The value as a string; empty for non-strings.
inline const ThtString& VarStr(const TPropValue& V) {
  static const ThtString Empty;
  return VarIsStr(V) ? std::get<TPropString>(V).str() : Empty;
}

enum ThtAlignmentStyle { aNone, aTop, aMiddle, aBaseline, aBottom, aLeft, aRight, aJustify, aSub, aSuper };
enum ThtBoxSizing { ContentBox, BorderBox };
enum ThtBoxFloatStyle { flNone, flLeft, flRight, flTop, flBottom };
enum ThtBoxPositionStyle { posStatic, posRelative, posAbsolute, posFixed };
enum ThtBorderStyle { bssNone, bssSolid, bssInset, bssOutset, bssGroove, bssRidge, bssDashed, bssDotted, bssDouble };
enum ThtBulletStyle {
  lbBlank,
  lbCircle,
  lbDecimal,
  lbDisc,
  lbLowerAlpha,
  lbLowerRoman,
  lbNone,
  lbSquare,
  lbUpperAlpha,
  lbUpperRoman
};
enum ThtClearStyle { clrNone, clrLeft, clrRight, clrBoth };
enum ThtDisplayStyle {
  pdUnassigned,
  pdInline,
  pdBlock,
  pdInlineBlock,
  pdListItem,
  pdRunIn,
  pdCompact,
  pdTable,
  pdInlineTable,
  pdTableRowGroup,
  pdTableHeaderGroup,
  pdTableFooterGroup,
  pdTableRow,
  pdTableColumnGroup,
  pdTableColumn,
  pdTableCell,
  pdTableCaption,
  pdNone
};
enum ThtWhiteSpaceStyle { wsNormal, wsNoWrap, wsPre, wsPreWrap, wsPreLine };
enum ThtVisibilityStyle { viInherit, viHidden, viVisible };
enum ThtTextTransformStyle { txNone, txUpper, txLower, txCaps };

// Exact, lower-case matches against each enumeration's words.
bool TryStrToAlignmentStyle(ThtStringView S, ThtAlignmentStyle& V);
bool TryStrToBoxSizing(ThtStringView S, ThtBoxSizing& V);
bool TryStrToWhiteSpace(ThtStringView S, ThtWhiteSpaceStyle& V);
bool TryStrToBorderStyle(ThtStringView S, ThtBorderStyle& V);
bool TryStrToBulletStyle(ThtStringView S, ThtBulletStyle& V);
bool TryStrToDisplayStyle(ThtStringView S, ThtDisplayStyle& V);
bool TryStrToClearStyle(ThtStringView S, ThtClearStyle& V);

}  // namespace quillon
