// TProperties: the declared values of one rule, or the computed values of one element.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "html/Attributes.h"
#include "html/HtmlSymbols.h"
#include "platform/Graphics.h"
#include "style/HtmlFonts.h"
#include "style/StyleParser.h"
#include "style/StyleTypes.h"

namespace quillon {

class TPropStack;
class TStyleList;
struct TContextualSelector;

enum ThtBackgroundPosition { bpTop, bpCenter, bpBottom, bpLeft, bpRight, bpPercent, bpDim };
struct PositionRec {
  ThtBackgroundPosition PosType = bpDim;
  int Value = 0;        // a percentage or pixels
  bool RepeatD = true;  // the image repeats along this axis
  bool Fixed = false;   // the background does not scroll
};
struct PtPositionRec {
  PositionRec X, Y;
};

// Box values for layout, indexed by property index (BackgroundColor ... BorderSpacingVert).
constexpr int FirstBoxIndex = int(BackgroundColor);
constexpr int LastBoxIndex = int(BorderSpacingVert);
struct ThtVMarginArray {
  std::array<TPropValue, LastBoxIndex + 1> V;
  TPropValue& operator[](int I) { return V[size_t(I)]; }
  const TPropValue& operator[](int I) const { return V[size_t(I)]; }
};
// Box values that blocks made from equal property sets share; a block that changes one of its own
// gets a copy first.
class TSharedVMarginArray {
 public:
  TSharedVMarginArray();  // all values empty
  explicit TSharedVMarginArray(std::shared_ptr<ThtVMarginArray> A) : FValues(std::move(A)) {}
  const TPropValue& operator[](int I) const { return (*FValues)[I]; }
  operator const ThtVMarginArray&() const { return *FValues; }
  const std::shared_ptr<ThtVMarginArray>& Values() const { return FValues; }
  void Set(int I, TPropValue V);

 private:
  std::shared_ptr<ThtVMarginArray> FValues;
};
// The colours of a box that a state of its element (":hover") may change: the background and the
// borders (left, top, right, bottom).
struct TBoxStateColors {
  TColor Background = clNone;
  std::array<TColor, 4> Borders{clNone, clNone, clNone, clNone};
  bool operator==(const TBoxStateColors&) const = default;
};

// The same values in pixels; only the box indexes take room.
struct ThtMarginArray {
  std::array<int, LastBoxIndex - FirstBoxIndex + 1> M{};
  int& operator[](int I) { return M[size_t(I - FirstBoxIndex)]; }
  int operator[](int I) const { return M[size_t(I - FirstBoxIndex)]; }
};

// A rule of the style list as the cascade merges it: only the values it sets, in index order, each
// with whether it is important, and its place in the cascade. A sheet of many small rules costs
// what its rules say, not a whole property set each.
class TStyleRule {
 public:
  struct TValue {
    uint8_t Index;
    bool Important;
    TPropValue Value;
  };
  // Stores V under Index; an unset value (empty, or the "not set" mark of a box value) removes it.
  void Set(int Index, const TPropValue& V, bool IsImportant = false);
  // The value under Index, or nullptr when the rule does not set it.
  const TPropValue* Find(int Index) const;
  bool IsImportant(int Index) const;
  const std::vector<TValue>& Values() const { return FValues; }

  // From the default sheet or the document's, its selector's specificity (IDs, then classes and
  // pseudo-classes, then types) and where it was written.
  bool DefaultSheetRule = false;
  uint32_t Specificity = 0;
  int64_t RuleOrder = 0;

 private:
  std::vector<TValue> FValues;
};

class TProperties : public TStylePropertySink {
 public:
  TProperties();
  TProperties(TPropStack* APropStack, bool AUseQuirksMode);
  explicit TProperties(bool AUseQuirksMode);
  static std::unique_ptr<TProperties> CreateCopy(const TProperties& ASource);
  // A copy of an element's set as the cascade left it (its style attribute and its font too), to
  // open an element that the cascade would give the same values.
  static std::unique_ptr<TProperties> CreateElementCopy(const TProperties& ASource);
  ~TProperties() override;

  // FDefPointSize and the values.
  void Copy(const TProperties& Source);
  // The values, code page, default font and size; the set becomes the "default" entry.
  void CopyDefault(const TProperties& Source);
  // Takes over from the parent what each property inherits.
  void Inherit(const ThtString& Tag, const TProperties& Source);
  // Computes the element's values from the rules, its attributes and its style attribute. The set
  // is entry ParentIndexInPropStack of its stack.
  void Combine(TStyleList& Styles, TElemSymb Sym, const ThtString& Tag, const ThtString& Pseudo,
               std::shared_ptr<const TProperties> AProp, TAttributeList* Attr, int ParentIndexInPropStack);
  // Values not set on this element are taken again from Source (elements closed out of order).
  void Update(const TProperties& Source, TStyleList& Styles, int I);
  // A presentational value (the color and face of font): ignored when the element set it already.
  void Assign(const TPropValue& Value, ThtPropertyIndex Index);

  void AddPropertyByIndex(ThtPropertyIndex Index, const ThtString& Value, bool IsImportant);
  void AddPropertyByName(const ThtString& Name, const ThtString& Value, bool IsImportant) override;
  bool UseQuirksMode() const override { return FUseQuirksMode; }
  void SetPropertyDefault(ThtPropertyIndex Index, const TPropValue& Value);
  void SetPropertyDefaults(std::initializer_list<ThtPropertyIndex> Indexes, const TPropValue& Value);
  void AssignCodePage(int CP);
  void AssignCharSetAndCodePage(int CS, int CP);
  // To be called after writing Props directly.
  void ValuesChanged() {
    FSetListValid = false;
    DropSharedCopy();
  }
  // A number that changes with every change to the set; no two sets ever had the same.
  uint64_t Version() const { return FVersion; }

  // Equal in everything a copy keeps (CreateCopy): a node may take either set.
  bool SameAsCopy(const TProperties& O) const;
  size_t CopyHash() const;

  // ---- Getters
  // The font is made on first use and kept until a value changes.
  const ThtFont& GetFont() const;
  // The same font, for keeping: the runs of text in this set's look share it.
  std::shared_ptr<const ThtFont> SharedFont() const;
  // A link's four fonts (FIArray), for keeping: runs of links that look alike share one copy.
  // Nothing when this set is not a link's.
  std::shared_ptr<const TFontInfoArray> SharedLinkFonts() const;
  int GetEmSize() const;
  int GetExSize() const;
  void GetSingleFontInfo(ThtFontInfo& Info) const;
  void GetFontInfo(TFontInfoArray& A) const;
  TColor GetBackgroundColor() const;
  TColor GetOriginalForegroundColor() const;
  // The colours of the element's box as its values give them.
  TBoxStateColors BoxColors() const;
  // The same colours in the state Pseudo ("hover"): the rules for that state merged over the
  // element's own values. This set is entry Index of its stack; a copy takes its place while the
  // rules are matched. The element's own colours when it is not there.
  TBoxStateColors StateBoxColors(TStyleList& Styles, int Index, const ThtString& Pseudo) const;
  // Text takes the element's background colour, when it has one.
  void SetFontBG();
  // Whether SetFontBG would change the set.
  bool ChangesFontBG() const;
  bool GetBackgroundImage(ThtString& URL) const;
  void GetBackgroundPos(int EmSize, int ExSize, PtPositionRec& P) const;
  bool GetVertAlign(ThtAlignmentStyle& Align) const;
  bool GetFloat(ThtAlignmentStyle& Align) const;
  bool GetClear(ThtClearStyle& C) const;
  ThtDisplayStyle GetDisplay() const;
  ThtBoxPositionStyle GetPosition() const;
  ThtVisibilityStyle GetVisibility() const;
  int GetZIndex() const;
  ThtBulletStyle GetListStyleType() const;
  ThtString GetListStyleImage() const;
  // "list-style-position: inside": the marker is the first thing on the item's first line.
  bool ListStyleInside() const;
  int GetLineHeight(int NewHeight) const;
  // The indent of the first line in pixels, and in Percent the percentage of the line width that
  // adds to it.
  int GetTextIndent(int& Percent) const;
  int GetBorderSpacingHorz() const { return GetBorderSpacing(BorderSpacingHorz); }
  int GetBorderSpacingVert() const { return GetBorderSpacing(BorderSpacingVert); }
  bool HasBorderSpacing() const;
  bool HasBorderWidth() const;
  bool GetBorderStyle(ThtPropertyIndex Index, ThtBorderStyle& Style) const;
  bool HasBorderStyle() const;
  bool BorderStyleNotBlank() const;
  bool Collapse() const;
  bool IsOverflowHidden() const;
  bool ShowEmptyCells() const;
  void GetPageBreaks(bool& Before, bool& After, bool& Intact) const;
  ThtTextTransformStyle GetTextTransform() const;
  ThtWhiteSpaceStyle GetWhiteSpace() const;
  void GetVMarginArray(ThtVMarginArray& VM) const;
  // GetVMarginArray's values; a frozen set makes them once for all who ask.
  TSharedVMarginArray SharedVMarginArray() const;
  // The set will not change again (it is shared by nodes), so what is derived from it may be kept.
  void Freeze() { FFrozen = true; }
  void GetVMarginArrayDefBorder(ThtVMarginArray& VM, const TPropValue& ADefColor) const;

  double FDefPointSize = 12;
  TPropStack* PropStack = nullptr;
  bool InLink = false;
  TPropString DefFontname;  // shared by the sets that inherit it: every element has one
  bool FUseQuirksMode = false;
  TElemSymb PropSym = OtherChar;
  ThtString PropTag, PropClass, PropID, PropPseudo, PropTitle;
  // The element's style attribute, kept while the element's set lives: a link's hovered and visited
  // looks are computed again with it when the stack changes below it. Copies, which are never
  // combined again, go without it, and sets alike but for it count as the same.
  std::shared_ptr<const TProperties> PropStyle;
  TColor FontBG = clNone;
  int FCharSet = DEFAULT_CHARSET;
  int FCodePage = 0;
  std::array<TPropValue, PropCount> Props;
  std::array<bool, PropCount> Originals{};
  std::array<bool, PropCount> Important{};
  std::unique_ptr<TFontInfoArray> FIArray;
  int64_t ID;

 private:
  friend class TStyleList;  // merges rules with ancestors ahead of the cascade
  struct TElementCopyTag {};
  TProperties(const TProperties& S, TElementCopyTag);
  void InitValues();
  void CombineX(TStyleList& Styles, const ThtString& Tag, const ThtString& AClass, const ThtString& AnID,
                const ThtString& APseudo, const TProperties* AStyle, TAttributeList* Attr, int ParentIndexInPropStack);
  // CombineX's steps, which find the rules that match: those without ancestors by tag, class and
  // pseudo-class, then by ID; the rules with ancestors the same way.
  struct TRuleKeys;
  void MergeSimpleRules(TStyleList& Styles, const TRuleKeys& Keys);
  void MergeIDRules(TStyleList& Styles, const TRuleKeys& Keys);
  void MergeContextualRules(TStyleList& Styles, const TRuleKeys& Keys, int ParentIndexInPropStack);
  void MergeContextualIDRules(TStyleList& Styles, const TRuleKeys& Keys, int ParentIndexInPropStack);
  // The element's own values once every rule is in: its font size as a number, its background
  // colour in place of "currentColor".
  void FinishCombine(double OldSize);
  void MergeAttrs(TAttributeList* Attr);
  void MergeItems(TStyleList& Styles, ThtStringView Key, bool Reverse);
  void MergeContextuals(TStyleList& Styles, ThtStringView Prefix, int ParentIndexInPropStack);
  // Whether the element matches the subject compound of Sel.
  bool SubjectMatches(const TContextualSelector& Sel) const;
  // Whether the ancestors of the element at Idx match Sel's ancestor compounds.
  bool AncestorsMatch(const TContextualSelector& Sel, int Idx);
  void Merge(const TProperties& Source, bool Reverse = false);
  void Merge(const TStyleRule& Rule, bool Reverse = false);
  void MergeValue(int I, const TPropValue& Value, bool SourceImportant, bool Reverse);
  void CalcLinkFontInfo(TStyleList& Styles, int I);
  // A spacing in pixels: a plain number is rounded, a length converted; -1 when unset.
  int GetBorderSpacing(ThtPropertyIndex Index) const;
  void UpdateLinkFonts(int Index, const TPropValue& Value);
  mutable std::shared_ptr<const ThtFont> TheFont;
  mutable int FFontGeneration = -1;  // the platform TheFont was made for
  // The shared copy (TPropStack::Share) equal to this set as it is now: an element's block and
  // its sections are made from one set, and comparing the set with the copies again costs as much
  // as the rest of making a node. Every operation that changes the set drops it.
  friend class TPropStack;
  mutable std::shared_ptr<const TProperties> FSharedCopy;
  void DropSharedCopy() {
    FSharedCopy.reset();
    FVersion = ++FVersionCounter;
  }
  static inline uint64_t FVersionCounter = 0;
  uint64_t FVersion = ++FVersionCounter;
  bool FFrozen = false;
  mutable std::shared_ptr<ThtVMarginArray> FVMargins;  // kept for a frozen set
  // The indices a rule sets, so that merging it visits only those; made when first merged and
  // dropped whenever a value is stored through the set's own operations.
  mutable std::vector<uint8_t> FSetList;
  mutable bool FSetListValid = false;
  // The tag, class, ID and pseudo-class CombineX is matching rules against.
  const ThtString* FMatchTag = nullptr;
  const ThtString* FMatchClass = nullptr;
  const ThtString* FMatchID = nullptr;
  const ThtString* FMatchPseudo = nullptr;
  // The parent entry while CombineX merges: where "inherit" takes its values from.
  const TProperties* FInheritFrom = nullptr;
  // The rules CombineX found to match, merged once they are in cascade order.
  std::vector<const TStyleRule*>* FMatched = nullptr;
  // CombineX is computing an element's look in a state (StateBoxColors): the rules the keys cannot
  // find are tried too.
  bool FStateLook = false;
};

// ---- Box values converted for layout

struct ThtConvData {
  int BaseWidth = 0, BaseHeight = 0, EmSize = 0, ExSize = 0, BorderWidth = 0, AutoCount = 0;
  std::array<bool, LastBoxIndex + 1> IsAutoParagraph{};
  bool KeptPrevious = false;  // a colour could not be read and its slot keeps what it held
};
ThtConvData ConvData(int BaseWidth, int BaseHeight, int EmSize, int ExSize, int BorderWidth, int AutoCount = 0);
void ConvMargProp(int I, const ThtVMarginArray& VM, ThtConvData& CD, ThtMarginArray& M);
void ConvMargArray(const ThtVMarginArray& VM, int BaseWidth, int BaseHeight, int EmSize, int ExSize, int BorderWidth,
                   int& AutoCount, ThtMarginArray& M);
// The same for box values that blocks share: blocks made from equal property sets at the same
// width convert the same values, so recent conversions are kept and copied.
void ConvMargArray(const TSharedVMarginArray& VM, int BaseWidth, int BaseHeight, int EmSize, int ExSize,
                   int BorderWidth, int& AutoCount, ThtMarginArray& M);
void ConvVertMargins(const ThtVMarginArray& VM, ThtConvData& CD, ThtMarginArray& M);
// The same for box values that blocks share, with recent conversions kept.
void ConvVertMargins(const TSharedVMarginArray& VM, ThtConvData& CD, ThtMarginArray& M);
// Empties the caches of recent values, fonts and conversions, which outlive a document: what they
// hold goes with the document that made it rather than staying in the middle of the next one's
// memory.
void ReleaseStyleMemos();
void ConvInlineMargArray(const ThtVMarginArray& VM, int BaseWidth, int BaseHeight, int EmSize, int ExSize,
                         int BorderWidth, ThtMarginArray& M);
void ConvMargArrayForCellPadding(const ThtVMarginArray& VM, int EmSize, int ExSize, ThtMarginArray& M);
// The same for box values that cells share, with recent conversions kept.
void ConvMargArrayForCellPadding(const TSharedVMarginArray& VM, int EmSize, int ExSize, ThtMarginArray& M);
int VMargToMarg(const TPropValue& V, bool Relative, int Base, int EmSize, int ExSize, int Default);
bool IsAuto(const TPropValue& V);
void ApplyBoxSettings(ThtMarginArray& M, bool UseQuirksMode);
void ApplyBoxWidthSettings(ThtMarginArray& M, int& MinWidth, int& MaxWidth, bool UseQuirksMode);

// ---- Background position and tiling
int GetPositionInRange(ThtBackgroundPosition Which, int Where, int Range);
void AdjustForTiling(bool Tiled, int TileAreaMin, int TileAreaMax, int TileSize, int& Pos, int& TiledEnd);
// The first tile's position and where tiling ends, for a BW x BH picture in an IW x IH area
// painted into ARect (left, top, right, bottom).
void CalcBackgroundLocationAndTiling(const PtPositionRec& PRec, int ALeft, int ATop, int ARight, int ABottom, int XOff,
                                     int YOff, int IW, int IH, int BW, int BH, int& X, int& XEnd, int& Y, int& YEnd);

}  // namespace quillon
