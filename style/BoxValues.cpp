// Box values: the margins, paddings, borders and sizes a property set gives, and their conversion
// to pixels for layout.
#include <algorithm>
#include <array>

#include "input/HtmlMath.h"
#include "style/CalcLengths.h"
#include "style/Colors.h"
#include "style/Lengths.h"
#include "style/Properties.h"
#include "style/PropertiesInternal.h"

namespace quillon {

using namespace properties_internal;

TSharedVMarginArray::TSharedVMarginArray() {
  static const std::shared_ptr<ThtVMarginArray> Empty = std::make_shared<ThtVMarginArray>();
  FValues = Empty;
}

void TSharedVMarginArray::Set(int I, TPropValue V) {
  if (FValues.use_count() > 1) FValues = std::make_shared<ThtVMarginArray>(*FValues);
  (*FValues)[I] = std::move(V);
}

TSharedVMarginArray TProperties::SharedVMarginArray() const {
  if (FFrozen && FVMargins) return TSharedVMarginArray(FVMargins);
  auto VM = std::make_shared<ThtVMarginArray>();
  GetVMarginArray(*VM);
  if (FFrozen) FVMargins = VM;
  return TSharedVMarginArray(std::move(VM));
}

void TProperties::GetVMarginArray(ThtVMarginArray& VM) const { GetVMarginArrayDefBorder(VM, Props[Color]); }

void TProperties::GetVMarginArrayDefBorder(ThtVMarginArray& VM, const TPropValue& ADefColor) const {
  for (int I = FirstBoxIndex; I <= LastBoxIndex; ++I) {
    const TPropValue& V = Props[size_t(I)];
    if (I >= BorderTopColor && I <= BorderLeftColor) {
      if (VarIsInt(V) && !VarIsIntNull(V))
        VM[I] = V;
      else if (VarStr(V) == u"currentColor")
        VM[I] = Props[Color];
      else
        VM[I] = ADefColor;
    } else if (I >= BorderTopStyle && I <= BorderLeftStyle) {
      ThtBorderStyle S;
      if (GetBorderStyle(ThtPropertyIndex(I), S))
        VM[I] = int32_t(S);
      else if (!VarIsInt(VM[I]))
        VM[I] = int32_t(bssNone);
    } else {
      VM[I] = V;
    }
  }
}

// ---- Box values for layout

ThtConvData ConvData(int BaseWidth, int BaseHeight, int EmSize, int ExSize, int BorderWidth, int AutoCount) {
  ThtConvData CD;
  CD.BaseWidth = BaseWidth;
  CD.BaseHeight = BaseHeight;
  CD.EmSize = EmSize;
  CD.ExSize = ExSize;
  CD.BorderWidth = BorderWidth;
  CD.AutoCount = AutoCount;
  return CD;
}

namespace {

bool HeightBased(int I) {
  switch (I) {
    case piMinHeight:
    case piMaxHeight:
    case MarginTop:
    case MarginBottom:
    case PaddingTop:
    case PaddingBottom:
    case BorderTopWidth:
    case BorderBottomWidth:
    case piHeight:
    case piTop:
    case LineHeight: return true;
    default: return false;
  }
}

bool MayBeNegative(int I) {
  return (I >= MarginTop && I <= MarginLeft) || I == piTop || I == piRight || I == piBottom || I == piLeft;
}

}  // namespace

namespace {
void ConvMargPropRaw(int I, const ThtVMarginArray& VM, ThtConvData& CD, ThtMarginArray& M);
}

void ConvMargProp(int I, const ThtVMarginArray& VM, ThtConvData& CD, ThtMarginArray& M) {
  ConvMargPropRaw(I, VM, CD, M);
  // Given numbers (attributes) are held to the same range as converted lengths; colours are not
  // lengths.
  const bool IsColor = I == BackgroundColor || (I >= BorderTopColor && I <= BorderLeftColor);
  if (!IsColor) M[I] = ClampLength(M[I]);
}

namespace {
void ConvMargPropRaw(int I, const ThtVMarginArray& VM, ThtConvData& CD, ThtMarginArray& M) {
  const TPropValue& V = VM[I];
  const int Base = HeightBased(I) ? CD.BaseHeight : CD.BaseWidth;
  auto Len = [&](int Default) {
    const int R = LengthConv(VarStr(V), false, Base, CD.EmSize, CD.ExSize, Default);
    // A calc() may come out below zero where a plain length could not be: sizes, paddings and
    // borders are held at zero then, margins and offsets keep it.
    if (R < 0 && R != Default && !MayBeNegative(I) && IsCalc(VarStr(V))) return 0;
    return R;
  };
  const bool Str = VarIsStr(V);
  const bool Null = VarIsIntNull(V);
  const int32_t IntV = VarIsInt(V) ? std::get<int32_t>(V) : 0;
  switch (I) {
    case BackgroundColor:
    case BorderTopColor:
    case BorderRightColor:
    case BorderBottomColor:
    case BorderLeftColor: {
      TColor Col;
      if (VarIsEmpty(V))
        M[I] = int(clNone);
      else if (Str) {
        if (TryStrToColor(VarStr(V), false, Col))
          M[I] = int(Col);
        else
          CD.KeptPrevious = true;
      } else if (VarIsInt(V))
        M[I] = IntV;
      return;
    }
    case piMinHeight:
    case piMaxHeight:
    case piHeight:
      if (Str) {
        M[I] = Len(0);
        // A percentage height is the content's: the borders and paddings come off it.
        if (VarStr(V).find(u'%') != ThtString::npos)
          M[I] -= M[BorderTopWidth] + M[BorderBottomWidth] + M[PaddingTop] + M[PaddingBottom];
      } else {
        M[I] = (Null || !VarIsInt(V)) ? 0 : IntV;
      }
      return;
    case piMinWidth:
    case piMaxWidth: M[I] = Str ? Len(Auto) : ((Null || !VarIsInt(V)) ? 0 : IntV); return;
    case BoxSizing: {
      ThtBoxSizing B;
      M[I] = (Str && TryStrToBoxSizing(VarStr(V), B)) ? int(B) : (VarIsInt(V) && !Null ? IntV : 0);
      return;
    }
    case MarginTop:
    case MarginBottom:
      if (Str)
        M[I] = Len(0);
      else if (VarIsInt(V) && IntV == AutoParagraph) {
        M[I] = 14;
        CD.IsAutoParagraph[size_t(I)] = true;
      } else
        M[I] = (Null || !VarIsInt(V)) ? 0 : IntV;
      return;
    case MarginRight:
    case MarginLeft:
      if (Str && IsKeyword(VarStr(V), u"auto")) {
        M[I] = Auto;
        ++CD.AutoCount;
      } else if (Str)
        M[I] = Len(0);
      else
        M[I] = (Null || !VarIsInt(V)) ? 0 : IntV;
      return;
    case BorderTopWidth:
    case BorderRightWidth:
    case BorderBottomWidth:
    case BorderLeftWidth: {
      const TPropValue& St = VM[I + 8];
      if (VarIsInt(St) && std::get<int32_t>(St) == int32_t(bssNone)) {
        M[I] = 0;
      } else if (Str) {
        const ThtString& S = VarStr(V);
        M[I] = S == u"thin" ? 2 : S == u"medium" ? 4 : S == u"thick" ? 6 : Len(CD.BorderWidth);
      } else {
        M[I] = (Null || !VarIsInt(V)) ? CD.BorderWidth : IntV;
      }
      return;
    }
    case piWidth:
      M[I] = Str ? Len(Auto) : ((Null || !VarIsInt(V)) ? Auto : IntV);
      if (M[I] == Auto) ++CD.AutoCount;
      return;
    case piTop:
    case piRight:
    case piBottom:
    case piLeft: M[I] = Str ? Len(Auto) : ((Null || !VarIsInt(V)) ? Auto : IntV); return;
    default: M[I] = Str ? Len(0) : ((Null || !VarIsInt(V)) ? 0 : IntV); return;
  }
}

}  // namespace

namespace {

// Every box value but the vertical margins. Percentage heights take off this box's borders and
// paddings, so the limits of the height come after them (in the order of the indexes they would read
// what an earlier conversion left).
void ConvAllButVerticalMargins(const ThtVMarginArray& VM, ThtConvData& CD, ThtMarginArray& M) {
  for (int I = FirstBoxIndex; I <= LastBoxIndex; ++I)
    if (I != MarginTop && I != MarginBottom && I != piMinHeight && I != piMaxHeight) ConvMargProp(I, VM, CD, M);
  ConvMargProp(piMinHeight, VM, CD, M);
  ConvMargProp(piMaxHeight, VM, CD, M);
}

}  // namespace

void ConvMargArray(const ThtVMarginArray& VM, int BaseWidth, int BaseHeight, int EmSize, int ExSize, int BorderWidth,
                   int& AutoCount, ThtMarginArray& M) {
  ThtConvData CD = ConvData(BaseWidth, BaseHeight, EmSize, ExSize, BorderWidth);
  ConvAllButVerticalMargins(VM, CD, M);
  AutoCount = CD.AutoCount;
}

namespace {

// The slot of a conversion cache with 1 << SlotBits slots, for a shared array and three of the
// numbers it is converted with. Addresses are aligned, so their low bits say nothing: the key is
// mixed and the slot taken from the high bits.
template <int SlotBits>
size_t ConversionSlot(const void* Values, int A, int B, int C) {
  const uint64_t Key = uint64_t(reinterpret_cast<uintptr_t>(Values)) ^ uint64_t(uint32_t(A)) << 7 ^
                       uint64_t(uint32_t(B)) << 23 ^ uint64_t(uint32_t(C)) << 41;
  return size_t(Key * 0x9E3779B97F4A7C15ull >> (64 - SlotBits));
}

}  // namespace

void ConvMargArray(const TSharedVMarginArray& VM, int BaseWidth, int BaseHeight, int EmSize, int ExSize,
                   int BorderWidth, int& AutoCount, ThtMarginArray& M) {
  struct TKept {
    std::shared_ptr<ThtVMarginArray> Values;  // kept alive: an address is not reused while kept
    int BaseWidth, BaseHeight, EmSize, ExSize, BorderWidth, AutoCount;
    ThtMarginArray M;
  };
  // A block is converted several times in a layout pass (its widths, its box, its lines) for the
  // width it is laid out in; a large page has some hundreds of such conversions in use at once,
  // and fewer slots let them push each other out.
  constexpr int SlotBits = 9;
  static std::array<TKept, 1 << SlotBits> Kept{};
  [[maybe_unused]] static const bool Registered = RegisterMemo([] { Kept = {}; });
  const std::shared_ptr<ThtVMarginArray>& Values = VM.Values();
  TKept& K = Kept[ConversionSlot<SlotBits>(Values.get(), BaseWidth, BaseHeight, EmSize)];
  // The vertical margins are not converted here; they keep what the caller's array holds.
  const int Top = M[MarginTop], Bottom = M[MarginBottom];
  if (K.Values == Values && K.BaseWidth == BaseWidth && K.BaseHeight == BaseHeight && K.EmSize == EmSize &&
      K.ExSize == ExSize && K.BorderWidth == BorderWidth) {
    M = K.M;
    M[MarginTop] = Top;
    M[MarginBottom] = Bottom;
    AutoCount = K.AutoCount;
    return;
  }
  ThtConvData CD = ConvData(BaseWidth, BaseHeight, EmSize, ExSize, BorderWidth);
  ConvAllButVerticalMargins(*Values, CD, M);
  AutoCount = CD.AutoCount;
  // A colour that could not be read leaves the caller's value, which another block would not have.
  if (CD.KeptPrevious) return;
  K = TKept{Values, BaseWidth, BaseHeight, EmSize, ExSize, BorderWidth, AutoCount, M};
}

namespace {

// Paddings and borders first: percentage heights subtract them.
constexpr int VertOrder[] = {PaddingTop,  BorderTopWidth, MarginTop,         piHeight,     piMinHeight,
                             piMaxHeight, MarginBottom,   BorderBottomWidth, PaddingBottom};

}  // namespace

void ConvVertMargins(const ThtVMarginArray& VM, ThtConvData& CD, ThtMarginArray& M) {
  for (int I : VertOrder) ConvMargProp(I, VM, CD, M);
}

void ConvVertMargins(const TSharedVMarginArray& VM, ThtConvData& CD, ThtMarginArray& M) {
  constexpr size_t N = std::size(VertOrder);
  struct TKept {
    std::shared_ptr<ThtVMarginArray> Values;  // kept alive: an address is not reused while kept
    int BaseWidth, BaseHeight, EmSize, ExSize, BorderWidth;
    std::array<int, N> Out;
    std::array<bool, N> AutoParagraph;
  };
  constexpr int SlotBits = 6;
  static std::array<TKept, 1 << SlotBits> Kept{};
  [[maybe_unused]] static const bool Registered = RegisterMemo([] { Kept = {}; });
  const std::shared_ptr<ThtVMarginArray>& Values = VM.Values();
  TKept& K = Kept[ConversionSlot<SlotBits>(Values.get(), CD.EmSize, CD.BaseHeight, CD.BorderWidth)];
  if (K.Values == Values && K.BaseWidth == CD.BaseWidth && K.BaseHeight == CD.BaseHeight && K.EmSize == CD.EmSize &&
      K.ExSize == CD.ExSize && K.BorderWidth == CD.BorderWidth) {
    for (size_t J = 0; J < N; ++J) {
      M[VertOrder[J]] = K.Out[J];
      if (K.AutoParagraph[J]) CD.IsAutoParagraph[size_t(VertOrder[J])] = true;
    }
    return;
  }
  // The vertical values read no colour and count no auto width: what a conversion gives besides
  // them is the automatic paragraph margins it finds, kept from flags of its own.
  const auto Before = CD.IsAutoParagraph;
  CD.IsAutoParagraph = {};
  ConvVertMargins(*Values, CD, M);
  K = TKept{Values, CD.BaseWidth, CD.BaseHeight, CD.EmSize, CD.ExSize, CD.BorderWidth, {}, {}};
  for (size_t J = 0; J < N; ++J) {
    K.Out[J] = M[VertOrder[J]];
    K.AutoParagraph[J] = CD.IsAutoParagraph[size_t(VertOrder[J])];
  }
  for (size_t I = 0; I < Before.size(); ++I) CD.IsAutoParagraph[I] = CD.IsAutoParagraph[I] || Before[I];
}

void ConvInlineMargArray(const ThtVMarginArray& VM, int BaseWidth, int BaseHeight, int EmSize, int ExSize,
                         int BorderWidth, ThtMarginArray& M) {
  ThtConvData CD = ConvData(BaseWidth, BaseHeight, EmSize, ExSize, BorderWidth);
  for (int I = piMinHeight; I <= MarginLeft; ++I) {
    if (I == BoxSizing) continue;
    const int Base = HeightBased(I) ? BaseHeight : BaseWidth;
    M[I] = VarIsStr(VM[I]) ? LengthConv(VarStr(VM[I]), false, Base, EmSize, ExSize, 0) : IntNull;
  }
  for (int I = BorderTopWidth; I <= BorderLeftWidth; ++I) {
    const TPropValue& St = VM[I + 8];
    const bool NoStyle = !VarIsInt(St) || std::get<int32_t>(St) == int32_t(bssNone);
    if (NoStyle)
      M[I] = 0;
    else if (VarIsStr(VM[I]))
      ConvMargProp(I, VM, CD, M);
    else
      M[I] = (VarIsInt(VM[I]) && !VarIsIntNull(VM[I])) ? std::get<int32_t>(VM[I]) : 4;
  }
  for (int I : {piWidth, piHeight})
    M[I] = VarIsStr(VM[I])
               ? LengthConv(VarStr(VM[I]), false, I == piWidth ? BaseWidth : BaseHeight, EmSize, ExSize, Auto)
               : IntNull;
}

void ConvMargArrayForCellPadding(const ThtVMarginArray& VM, int EmSize, int ExSize, ThtMarginArray& M) {
  // With base -100 a percentage comes out as its negative percentage number.
  for (int I = PaddingTop; I <= PaddingLeft; ++I) M[I] = VMargToMarg(VM[I], false, -100, EmSize, ExSize, -1);
}

void ConvMargArrayForCellPadding(const TSharedVMarginArray& VM, int EmSize, int ExSize, ThtMarginArray& M) {
  struct TKept {
    std::shared_ptr<ThtVMarginArray> Values;  // kept alive: an address is not reused while kept
    int EmSize, ExSize;
    std::array<int, PaddingLeft - PaddingTop + 1> Pad;
  };
  constexpr int SlotBits = 6;
  static std::array<TKept, 1 << SlotBits> Kept{};
  [[maybe_unused]] static const bool Registered = RegisterMemo([] { Kept = {}; });
  const std::shared_ptr<ThtVMarginArray>& Values = VM.Values();
  TKept& K = Kept[ConversionSlot<SlotBits>(Values.get(), EmSize, ExSize, -100)];
  if (K.Values != Values || K.EmSize != EmSize || K.ExSize != ExSize) {
    ConvMargArrayForCellPadding(*Values, EmSize, ExSize, M);
    K = TKept{Values, EmSize, ExSize, {}};
    for (int I = PaddingTop; I <= PaddingLeft; ++I) K.Pad[size_t(I - PaddingTop)] = M[I];
    return;
  }
  for (int I = PaddingTop; I <= PaddingLeft; ++I) M[I] = K.Pad[size_t(I - PaddingTop)];
}

int VMargToMarg(const TPropValue& V, bool Relative, int Base, int EmSize, int ExSize, int Default) {
  if (VarIsStr(V)) return LengthConv(VarStr(V), Relative, Base, EmSize, ExSize, Default);
  if (VarIsInt(V) && !VarIsIntNull(V)) return std::get<int32_t>(V);
  return Default;
}

bool IsAuto(const TPropValue& V) {
  if (VarIsInt(V)) return std::get<int32_t>(V) == Auto;
  return IsKeyword(VarStr(V), u"auto");
}

void ApplyBoxSettings(ThtMarginArray& M, bool UseQuirksMode) {
  if (!UseQuirksMode) {
    if (M[piWidth] > 0) {
      if (M[piMaxWidth] > 0) M[piWidth] = std::min(M[piWidth], M[piMaxWidth]);
      if (M[piMinWidth] > 0) M[piWidth] = std::max(M[piWidth], M[piMinWidth]);
    }
    if (M[BoxSizing] != BorderBox) return;
  }
  if (M[piWidth] >= 0) M[piWidth] -= M[BorderLeftWidth] + M[BorderRightWidth] + M[PaddingLeft] + M[PaddingRight];
  const int VertSpace = M[BorderTopWidth] + M[BorderBottomWidth] + M[PaddingTop] + M[PaddingBottom];
  if (M[piHeight] >= 0) M[piHeight] -= VertSpace;
  // The height limits are border-box lengths too; one that leaves no content stays a limit.
  for (const int I : {piMinHeight, piMaxHeight})
    if (M[I] > 0) M[I] = std::max(1, M[I] - VertSpace);
}

void ApplyBoxWidthSettings(ThtMarginArray& M, int& MinWidth, int& MaxWidth, bool UseQuirksMode) {
  if (UseQuirksMode) return;
  // An automatic width stays automatic; only a given one is limited.
  if (M[piMaxWidth] > 0) {
    if (M[piWidth] >= 0) M[piWidth] = std::min(M[piWidth], M[piMaxWidth]);
    MaxWidth = std::min(MaxWidth, M[piMaxWidth]);
  }
  if (M[piMinWidth] > 0) {
    if (M[piWidth] >= 0) M[piWidth] = std::max(M[piWidth], M[piMinWidth]);
    MinWidth = std::max(MinWidth, M[piMinWidth]);
  }
}

}  // namespace quillon
