// Runs the style sheet parser (as a style element, a linked file and a style attribute) over
// arbitrary bytes, then computes a few elements' properties under the rules it read.
#include <cstddef>
#include <cstdint>

#include "style/PropStack.h"
#include "style/StyleList.h"

using namespace quillon;

// The first byte's bit 0 goes to DoStyle as its fifth argument, bit 1 gives it the base "/base"
// instead of an empty one, and bit 2 sets quirks mode for the style list, the parser and the
// property stack alike; the remaining bytes are the sheet.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 1) return 0;
  const uint8_t Mode = Data[0];
  std::vector<uint8_t> Bytes(Data + 1, Data + Size);
  const bool Quirks = Mode & 4;
  TStyleList Styles(Quirks);
  Styles.Initialize(u"Times New Roman", u"Courier New", 12, clBlack, 0xFF0000, 0x800080, 0xFF0000, true, 1252, 0, 5,
                    10);
  TBuffer Sheet(std::move(Bytes), 65001, u"fuzz.css");
  ThtChar C = 0;
  // Only EParseError is swallowed, so a sheet the parser rejects still reaches the property code
  // below; any other exception escapes to the fuzzer as a finding.
  try {
    DoStyle(Styles, C, Sheet, (Mode & 2) ? u"/base" : u"", Mode & 1, Quirks);
  } catch (const EParseError&) {
  }
  auto StyleAttr = std::make_shared<TProperties>(Quirks);
  // DoStyle has read the buffer through, so it is rewound before the same bytes are parsed again
  // as a style attribute.
  Sheet.SetPosition(0);
  ParsePropertyStr(Sheet.AsString(), *StyleAttr);

  TPropStack Stack;
  Stack.InitDefault(Styles, Quirks);
  TAttributeList Attrs;
  Attrs.Add(std::make_unique<TAttribute>(ClassSy, 0, u"CLASS", u"a b", 0));
  Attrs.Add(std::make_unique<TAttribute>(IDSy, 0, u"ID", u"x", 0));
  for (TElemSymb Sy : {DivSy, ULSy, LISy, ASy, PSy, TDSy, SpanSy, BSy}) {
    const TProperties& P = Stack.PushNewProp(Sy, StyleAttr, &Attrs, Sy == ASy ? u"link" : u"");
    ThtVMarginArray VM;
    P.GetVMarginArray(VM);
    ThtMarginArray M;
    int AutoCount;
    ConvMargArray(VM, 500, 400, 16, 8, 3, AutoCount, M);
    PtPositionRec R;
    P.GetBackgroundPos(16, 8, R);
    int X, XEnd, Y, YEnd;
    // The masks keep the picture size between 0 and 1023 whatever the rules set, negative values
    // included.
    CalcBackgroundLocationAndTiling(R, 0, 0, 500, 400, 0, 0, 500, 400, M[piWidth] & 0x3FF, M[piHeight] & 0x3FF, X, XEnd,
                                    Y, YEnd);
    P.GetLineHeight(20);
    int Percent;
    P.GetTextIndent(Percent);
  }
  return 0;
}
