#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "style/Colors.h"
#include "style/Lengths.h"
#include "style/PropStack.h"
#include "style/StyleList.h"

using namespace quillon;

namespace {

constexpr TColor Red = 0x0000FF, Blue = 0xFF0000, Green = 0x008000;

// A document's style list and property stack, with a style sheet read into it.
struct TestDoc {
  TStyleList Styles;
  TPropStack Stack;
  explicit TestDoc(const char* Css = "", bool Quirks = false, TStyleImports* Imports = nullptr,
                   const char16_t* Path = u"")
      : Styles(Quirks) {
    Styles.Initialize(u"Times New Roman", u"Courier New", 12, clBlack, Blue, 0x800080, Red, true, 1252, 0, 8, 8);
    TBuffer Sheet(FromUtf8(Css), u"sheet.css", CP_UTF16LE);
    ThtChar C;
    DoStyle(Styles, C, Sheet, Path, true, Quirks, Imports);
    Stack.InitDefault(Styles, Quirks);
  }
  // Opens an element; Attrs holds name=value pairs ("class=a", "id=x").
  const TProperties& Open(TElemSymb Sy, std::initializer_list<const char*> Attrs = {}, const char* Style = nullptr,
                          const char16_t* Pseudo = u"") {
    return Open(Sy, std::vector<std::string>(Attrs.begin(), Attrs.end()), Style, Pseudo);
  }
  const TProperties& Open(TElemSymb Sy, const std::vector<std::string>& Attrs, const char* Style = nullptr,
                          const char16_t* Pseudo = u"") {
    auto L = std::make_unique<TAttributeList>();
    for (const std::string& A : Attrs) {
      std::string S(A);
      size_t Eq = S.find('=');
      ThtString Name = htUpperCase(FromUtf8(S.substr(0, Eq)));
      L->Add(std::make_unique<TAttribute>(FindAttribute(Name), 0, Name, FromUtf8(S.substr(Eq + 1)), 1252));
    }
    std::unique_ptr<TProperties> StyleProps;
    if (Style) {
      StyleProps = std::make_unique<TProperties>(Styles.FUseQuirksMode);
      ParsePropertyStr(FromUtf8(Style), *StyleProps);
    }
    Lists.push_back(std::move(L));
    StyleSets.push_back(std::move(StyleProps));
    return Stack.PushNewProp(Sy, StyleSets.back(), Lists.back().get(), Pseudo);
  }
  // Opens and closes elements as the document builder does: "<div><h1></h1><p class=a>" leaves the
  // div and the paragraph open, the heading a closed child before the paragraph. The set of the
  // last element opened.
  const TProperties& Walk(std::string_view Html) {
    const TProperties* Last = nullptr;
    for (size_t I = Html.find('<'); I != std::string_view::npos; I = Html.find('<', I)) {
      const size_t End = Html.find('>', I);
      const std::string Tag(Html.substr(I + 1, End - I - 1));
      I = End + 1;
      if (Tag[0] == '/') {
        Stack.PopProp();
        continue;
      }
      std::vector<std::string> Attrs;
      size_t Sp = Tag.find(' ');
      const std::string Name = Tag.substr(0, Sp);
      while (Sp != std::string::npos) {
        const size_t Next = Tag.find(' ', Sp + 1);
        Attrs.push_back(Tag.substr(Sp + 1, Next == std::string::npos ? Next : Next - Sp - 1));
        Sp = Next;
      }
      const TResWord* W = FindElement(htUpperCase(FromUtf8(Name)));
      Last = &Open(W ? W->Symbol : SpanSy, Attrs);
    }
    return *Last;
  }
  std::vector<std::unique_ptr<TAttributeList>> Lists;
  std::vector<std::shared_ptr<TProperties>> StyleSets;
};

TColor ColorOf(const TProperties& P, ThtPropertyIndex I = Color) { return TColor(std::get<int32_t>(P.Props[I])); }

}  // namespace

TEST(Cascade, EachRuleKeepsItsOwnPlaceInTheOrder) {
  TestDoc D("p { color: red } p { color: blue }");
  EXPECT_EQ(D.Styles.Entries().count(u"p"), TestDoc().Styles.Entries().count(u"p") + 2);
  EXPECT_EQ(ColorOf(D.Open(PSy)), Blue);
  // A rule of another selector between two of one: the last rule that matches wins.
  TestDoc Between(".a { color: red } .b { color: blue } .a { color: green }");
  EXPECT_EQ(ColorOf(Between.Open(PSy, {"class=a b"})), Green);
}

// Origin and importance, then specificity, then the order written; the style attribute above
// every rule, presentational attributes below every rule of the document.
TEST(Cascade, OriginImportanceSpecificityAndOrder) {
  struct Case {
    const char* Css;
    TElemSymb Parent;  // OtherChar: none
    std::initializer_list<const char*> Attrs;
    const char* Style;
    TColor Expected;
  };
  const Case Cases[] = {
      // Specificity, whatever the order.
      {"div p { color: green } .w { color: red }", DivSy, {"class=w"}, nullptr, Red},
      {"#x { color: red } p.a.b.c { color: blue }", OtherChar, {"id=x", "class=a b c"}, nullptr, Red},
      {"p.a { color: blue } div p { color: red }", DivSy, {"class=a"}, nullptr, Blue},
      {"div #x { color: green } #x { color: red } div p#x { color: blue }", DivSy, {"id=x"}, nullptr, Blue},
      // Equal specificity: the later rule.
      {"div p { color: green } div > p { color: red }", DivSy, {}, nullptr, Red},
      {".b { color: red } .a { color: blue }", OtherChar, {"class=a b"}, nullptr, Blue},
      // Important, within a rule and across rules of any specificity.
      {"p { color: red !important } p { color: blue }", OtherChar, {}, nullptr, Red},
      {"p { color: red !important; color: blue }", OtherChar, {}, nullptr, Red},
      {"p { color: red !important } #x { color: blue }", OtherChar, {"id=x"}, nullptr, Red},
      {"#x { color: blue !important } p { color: red !important }", OtherChar, {"id=x"}, nullptr, Blue},
      // The style attribute.
      {"#x { color: red }", OtherChar, {"id=x"}, "color: blue", Blue},
      {"#x { color: red !important }", OtherChar, {"id=x"}, "color: blue", Red},
      {"#x { color: red !important }", OtherChar, {"id=x"}, "color: blue !important", Blue},
  };
  for (const Case& C : Cases) {
    TestDoc D(C.Css);
    if (C.Parent != OtherChar) D.Open(C.Parent);
    EXPECT_EQ(ColorOf(D.Open(PSy, C.Attrs, C.Style)), C.Expected) << C.Css;
  }
  // The document's rules come after the default sheet's, however specific those are.
  TestDoc Pre("p { margin-top: 5px }");
  Pre.Open(PreSy);
  EXPECT_EQ(VarStr(Pre.Open(PSy).Props[MarginTop]), u"5px");
  TestDoc PreDefault;
  PreDefault.Open(PreSy);
  EXPECT_EQ(PreDefault.Open(PSy).Props[MarginTop], TPropValue(int32_t(0)));
  // A later rule that matches changes only what it declares.
  TestDoc Stacked(".b { z-index: 5; margin-top: 7px } .a { color: red }");
  const TProperties& Both = Stacked.Open(PSy, {"class=b a"});
  EXPECT_EQ(Both.GetZIndex(), 5);
  EXPECT_EQ(VarStr(Both.Props[MarginTop]), u"7px");
  EXPECT_EQ(ColorOf(Both), Red);
  TestDoc Styled(".b { z-index: 5 }");
  EXPECT_EQ(Styled.Open(PSy, {"class=b"}, "color: blue").GetZIndex(), 5);
  EXPECT_EQ(Styled.Open(PSy, {"class=b"}, "z-index: 0").GetZIndex(), 0);
}

TEST(Cascade, ImportantBeatsALaterOrdinaryValue) {
  TestDoc D(".a { color: red !important } #x { color: blue }");
  EXPECT_EQ(ColorOf(D.Open(PSy, {"class=a", "id=x"})), Red);
  TestDoc Plain(".a { color: red } #x { color: blue }");
  EXPECT_EQ(ColorOf(Plain.Open(PSy, {"class=a", "id=x"})), Blue);
}

TEST(Cascade, ContextualRulesComeAfterSimpleOnes) {
  TestDoc D("div p { color: red } p { color: blue }");
  D.Open(DivSy);
  EXPECT_EQ(ColorOf(D.Open(PSy)), Red);
  TestDoc Outside("div p { color: red } p { color: blue }");
  EXPECT_EQ(ColorOf(Outside.Open(PSy)), Blue);
}

TEST(Cascade, MoreAncestorsMergeLater) {
  TestDoc D("ol ul li { color: red } ul li { color: blue } li { color: green }");
  D.Open(OLSy);
  D.Open(ULSy);
  EXPECT_EQ(ColorOf(D.Open(LISy)), Red);
  TestDoc Two("ul li { color: blue } ul li { color: red }");
  Two.Open(ULSy);
  EXPECT_EQ(ColorOf(Two.Open(LISy)), Red) << "equal ancestor counts merge in source order";
}

TEST(Cascade, ChildCombinatorNeedsTheDirectParent) {
  TestDoc D("ul > li { color: red }");
  D.Open(ULSy);
  D.Open(DivSy);
  EXPECT_EQ(ColorOf(D.Open(LISy)), clBlack);
  TestDoc Direct("ul > li { color: red }");
  Direct.Open(ULSy);
  EXPECT_EQ(ColorOf(Direct.Open(LISy)), Red);
  // The same compounds with and without ">" are different chains, though rules with equal chains
  // share what one element found out about its ancestors.
  TestDoc Mixed("ul li { color: red } ul > li { color: blue } ul li { font-weight: bold }");
  Mixed.Open(ULSy);
  Mixed.Open(DivSy);
  const TProperties& Li = Mixed.Open(LISy);
  EXPECT_EQ(ColorOf(Li), Red);
  EXPECT_EQ(VarStr(Li.Props[FontWeight]), u"bold");
}

TEST(Cascade, TextDecorationsAccumulate) {
  TestDoc D("u { text-decoration: underline }");
  D.Open(SpanSy, {}, "text-decoration: line-through");
  EXPECT_EQ(VarStr(D.Open(USy).Props[TextDecoration]), u"line-through underline");
}

TEST(Cascade, TableCellsInQuirksModeDoNotInheritTheFontSize) {
  TestDoc Quirks("", true);
  Quirks.Open(DivSy, {}, "font-size: 24pt");
  EXPECT_DOUBLE_EQ(std::get<double>(Quirks.Open(TDSy).Props[FontSize]), 12);
  TestDoc Standard("", false);
  Standard.Open(DivSy, {}, "font-size: 24pt");
  EXPECT_DOUBLE_EQ(std::get<double>(Standard.Open(TDSy).Props[FontSize]), 24);
}

TEST(Cascade, ASpansChildReceivesItsBoxValues) {
  TestDoc D;
  D.Open(SpanSy, {}, "border-top-width: 3px; background-color: green");
  const TProperties& B = D.Open(BSy);
  EXPECT_EQ(VarStr(B.Props[BorderTopWidth]), u"3px");
  EXPECT_EQ(ColorOf(B, BackgroundColor), Green);
  TestDoc Div;
  Div.Open(DivSy, {}, "border-top-width: 3px; background-color: green");
  EXPECT_TRUE(VarIsIntNull(Div.Open(BSy).Props[BorderTopWidth]));
}

TEST(Cascade, PresentationalAttributesAndStyleAttribute) {
  TestDoc D("span { text-align: right } td { vertical-align: bottom }");
  EXPECT_EQ(VarStr(D.Open(PSy, {"align=Center"}).Props[TextAlign]), u"center");
  EXPECT_EQ(VarStr(D.Open(PSy, {"align=center"}, "text-align: justify").Props[TextAlign]), u"justify");
  EXPECT_EQ(VarStr(D.Open(TDSy, {"align=char"}).Props[TextAlign]), u"right");
  EXPECT_EQ(VarStr(D.Open(SpanSy, {"align=center"}).Props[TextAlign]), u"right") << "span has no align";
  // Any rule of the document, the least specific too, wins over an attribute.
  EXPECT_EQ(VarStr(D.Open(TDSy, {"valign=top"}).Props[VerticalAlign]), u"bottom");
  TestDoc Any("p { text-align: right }");
  EXPECT_EQ(VarStr(Any.Open(PSy, {"align=center"}).Props[TextAlign]), u"right");
}

TEST(Cascade, MultipleClassesAndSortedKeys) {
  TestDoc D(".a { color: red } .b { font-style: italic } p.b.a { font-weight: bold }");
  const TProperties& P = D.Open(PSy, {"class=b a"});
  EXPECT_EQ(ColorOf(P), Red);
  EXPECT_EQ(VarStr(P.Props[FontStyle]), u"italic");
  EXPECT_EQ(VarStr(P.Props[FontWeight]), u"bold");
  EXPECT_EQ(P.PropClass, u"a.b");
}

TEST(Cascade, LinksGetTheirStateColours) {
  TestDoc D("a:hover { color: green }");
  EXPECT_TRUE(D.Styles.LinksActive());
  const TProperties& A = D.Open(ASy, {"href=x"}, nullptr, u"link");
  EXPECT_TRUE(A.InLink);
  ASSERT_TRUE(A.FIArray);
  TFontInfoArray F;
  A.GetFontInfo(F);
  EXPECT_EQ(F[LFont].iColor, Blue);
  EXPECT_EQ(F[VFont].iColor, TColor(0x800080));
  EXPECT_EQ(F[HLFont].iColor, Green);
  EXPECT_TRUE(F[LFont].iStyle & fsUnderline);
  EXPECT_EQ(D.Stack.Count(), 2) << "the state sets are gone from the stack again";
}

TEST(Cascade, LinksThatLookAlikeShareTheirStatesOnlyWhileNothingCanTellThemApart) {
  auto Hover = [](const TProperties& A) {
    TFontInfoArray F;
    A.GetFontInfo(F);
    return F[HLFont].iColor;
  };
  // A rule added between two equal links reaches the second.
  TestDoc Added("a:hover { color: green }");
  EXPECT_EQ(Hover(Added.Open(ASy, {"href=x"}, nullptr, u"link")), Green);
  Added.Stack.Pop();
  Added.Styles.AddModifyProp(u"a:hover", u"color", u"#0000ff", false);
  EXPECT_EQ(Hover(Added.Open(ASy, {"href=y"}, nullptr, u"link")), Blue);

  // Ancestors decide for rules with a hovered subject, and for rules whose subject is the link's ID.
  for (const char* Css : {"div a:hover { color: green }", "div #x { color: green }"}) {
    TestDoc D(Css);
    D.Open(DivSy);
    EXPECT_EQ(Hover(D.Open(ASy, {"href=x", "id=x"}, nullptr, u"link")), Green) << Css;
    D.Stack.Pop();
    D.Stack.Pop();
    EXPECT_EQ(Hover(D.Open(ASy, {"href=x", "id=x"}, nullptr, u"link")), Blue) << Css << ": outside the div";
  }
}

// Links alike but for their addresses share one set, their states included, unless a rule tests the
// address.
TEST(Cascade, LinksToDifferentPlacesLookAlikeUnlessARuleTestsTheAddress) {
  for (const bool AddressRule : {false, true}) {
    TestDoc D(AddressRule ? "a:hover { color: green } a[href$='.pdf'] { color: red }" : "a:hover { color: green }");
    D.Open(BodySy);
    D.Open(PSy);
    std::vector<uint64_t> Sets;  // versions: no two sets ever made have the same
    std::vector<TColor> Colours, Hovered;
    for (const char* Href : {"href=a.html", "href=b.pdf", "href=c.html", "href=d.pdf"}) {
      const TProperties& A = D.Open(ASy, {Href}, nullptr, u"link");
      TFontInfoArray F;
      A.GetFontInfo(F);
      Sets.push_back(A.Version());
      Colours.push_back(F[LFont].iColor);
      Hovered.push_back(F[HLFont].iColor);
      D.Stack.PopProp();
    }
    const TColor Pdf = AddressRule ? Red : Blue;
    EXPECT_EQ(Colours, (std::vector<TColor>{Blue, Pdf, Blue, Pdf})) << AddressRule;
    EXPECT_EQ(Hovered, std::vector<TColor>(4, Green)) << AddressRule;
    if (!AddressRule) EXPECT_EQ(Sets[2], Sets[3]) << "the third and fourth link share the set the first one got";
  }
}

// Neighbouring rules with one selector are merged ahead of the cascade; an element must end up with
// what merging them one by one gives, important values and adding text decorations included.
TEST(Cascade, RulesWrittenWithOneSelectorApplyAsTheyWouldOneByOne) {
  struct Case {
    const char* Css;
    ThtPropertyIndex Index;
    const char16_t* Expected;
  };
  const Case Cases[] = {
      {"div p { font-style: italic } div p { font-weight: bold } div p { font-style: oblique }", FontStyle, u"oblique"},
      {"div p { font-style: italic } div p { font-weight: bold } div p { font-style: oblique }", FontWeight, u"bold"},
      {"div p { font-style: italic !important } div p { font-style: oblique }", FontStyle, u"italic"},
      {"div p { font-style: italic } div p { font-style: oblique !important } div p { font-style: normal }", FontStyle,
       u"oblique"},
      {"p { font-style: normal !important } div p { font-style: italic } div p { font-style: oblique }", FontStyle,
       u"normal"},
      {"p { font-style: normal !important } div p { font-style: italic } div p { font-style: oblique !important }",
       FontStyle, u"oblique"},
      // "inherit" takes the parent's value (the div's), over what an earlier rule gave.
      {"div p { font-style: italic } div p { font-style: inherit }", FontStyle, u"none"},
      {"div { font-style: oblique } div p { font-style: italic } div p { font-style: inherit }", FontStyle, u"oblique"},
      // Rules of other chains in between: only those that match count, in the order written.
      {"div p { font-style: italic } ul p { font-style: oblique } div p { font-weight: bold }", FontStyle, u"italic"},
      {"div p { font-style: italic } div > p { font-style: oblique } div p { font-style: normal }", FontStyle,
       u"normal"},
      // Text decorations add up, each merged on what the ones before left.
      {"p { text-decoration: overline } div p { text-decoration: underline } div p { text-decoration: overline }",
       TextDecoration, u"overline underline"},
      {"div p { text-decoration: underline } div p { text-decoration: none } div p { text-decoration: overline }",
       TextDecoration, u"overline"},
  };
  for (const Case& C : Cases) {
    TestDoc D(C.Css);
    D.Open(DivSy);
    EXPECT_EQ(VarStr(D.Open(PSy).Props[C.Index]), C.Expected) << C.Css;
  }
  // Elements whose ancestors match other chains of one subject get sets of their own.
  TestDoc Chains("div p { font-style: italic } ul p { font-style: oblique } div p { font-weight: bold }");
  for (TElemSymb Parent : {DivSy, ULSy, DivSy}) {
    Chains.Open(Parent);
    const TProperties& P = Chains.Open(PSy);
    EXPECT_EQ(VarStr(P.Props[FontStyle]), Parent == DivSy ? u"italic" : u"oblique");
    EXPECT_EQ(VarStr(P.Props[FontWeight]), Parent == DivSy ? u"bold" : u"normal");
    Chains.Stack.Pop();
    Chains.Stack.Pop();
  }
  // A subject with more chains than the merged sets cover: the rules go one by one.
  std::string Many;
  for (int K = 0; K < 70; ++K)
    Many += "div.c" + std::to_string(K) + " p { " + (K == 68 ? "font-style: italic" : "font-weight: bold") + " }\n";
  TestDoc ManyChains(Many.c_str());
  ManyChains.Open(DivSy, {"class=c68"});
  const TProperties& P68 = ManyChains.Open(PSy);
  EXPECT_EQ(VarStr(P68.Props[FontStyle]), u"italic");
  EXPECT_EQ(VarStr(P68.Props[FontWeight]), u"normal");
  // All the rules whose subject is an ID apply, also to a link with a class.
  TestDoc Id("em #i1 { font-style: italic } em #i1 { font-weight: bold }");
  Id.Open(EmSy);
  const TProperties& Link = Id.Open(ASy, {"href=x", "id=i1", "class=x"}, nullptr, u"link");
  EXPECT_EQ(VarStr(Link.Props[FontStyle]), u"italic");
  EXPECT_EQ(VarStr(Link.Props[FontWeight]), u"bold");
  // A rule changed after elements were styled reaches the next element.
  TestDoc D("div p { font-style: italic } div p { font-weight: bold }");
  D.Open(DivSy);
  EXPECT_EQ(VarStr(D.Open(PSy).Props[FontVariant]), u"normal");
  D.Stack.Pop();
  const auto Rule = std::find_if(D.Styles.Entries().begin(), D.Styles.Entries().end(),
                                 [](const auto& E) { return E.first.find(u"div") != ThtString::npos; });
  ASSERT_NE(Rule, D.Styles.Entries().end());
  D.Styles.AddModifyProp(Rule->first, u"font-variant", u"small-caps", false);
  EXPECT_EQ(VarStr(D.Open(PSy).Props[FontVariant]), u"small-caps");
}

TEST(Cascade, RulesWithAnIdAndAPseudoClassApply) {
  TestDoc D("a#x:link { color: green } .c#x:link { font-style: italic } div a#x:link { font-weight: bold }");
  D.Open(DivSy);
  const TProperties& A = D.Open(ASy, {"href=y", "id=x", "class=c"}, nullptr, u"link");
  EXPECT_EQ(ColorOf(A), Green);
  EXPECT_EQ(VarStr(A.Props[FontStyle]), u"italic");
  EXPECT_EQ(VarStr(A.Props[FontWeight]), u"bold");
}

TEST(Cascade, DefaultSheetValues) {
  TestDoc D;
  const TProperties& H1 = D.Open(H1Sy);
  EXPECT_DOUBLE_EQ(std::get<double>(H1.Props[FontSize]), 24);
  EXPECT_EQ(VarStr(H1.Props[FontWeight]), u"bolder");
  const TProperties& Pre = D.Open(PreSy);
  EXPECT_EQ(Pre.GetWhiteSpace(), wsPre);
  EXPECT_DOUBLE_EQ(std::get<double>(Pre.Props[FontSize]), 10);
  TestDoc Q("", true);
  EXPECT_NE(Q.Styles.Find(u"td"), nullptr);
  ASSERT_NE(Q.Styles.Find(u"th")->Find(FontWeight), nullptr);
  EXPECT_EQ(VarStr(*Q.Styles.Find(u"th")->Find(FontWeight)), u"bold");
}

// A division's box values with Style, converted in a 400 × 300 box with a 16 pixel em.
ThtMarginArray BoxValuesOf(const char* Style) {
  TestDoc D;
  const TProperties& P = D.Open(DivSy, {}, Style);
  ThtVMarginArray VM;
  P.GetVMarginArray(VM);
  ThtMarginArray M;
  int AutoCount;
  ConvMargArray(VM, 400, 300, 16, 8, 3, AutoCount, M);
  ThtConvData CD = ConvData(400, 300, 16, 8, 3);
  ConvVertMargins(VM, CD, M);
  return M;
}

TEST(BoxValues, MarginsAutoAndParagraphs) {
  TestDoc D;
  const TProperties& P = D.Open(PSy, {}, "margin-left: auto; margin-right: auto; width: 50%");
  ThtVMarginArray VM;
  P.GetVMarginArray(VM);
  ThtMarginArray M;
  int AutoCount = 0;
  ConvMargArray(VM, 400, 300, 16, 8, 0, AutoCount, M);
  EXPECT_EQ(M[MarginLeft], Auto);
  EXPECT_EQ(M[MarginRight], Auto);
  EXPECT_EQ(M[piWidth], 200);
  EXPECT_EQ(AutoCount, 2);
  ThtConvData CD = ConvData(400, 300, 16, 8, 0);
  ConvVertMargins(VM, CD, M);
  EXPECT_EQ(M[MarginTop], 14);
  EXPECT_TRUE(CD.IsAutoParagraph[MarginTop]);
  TestDoc Auto2;
  const TProperties& Div = Auto2.Open(DivSy, {}, "margin: auto");
  Div.GetVMarginArray(VM);
  ConvMargArray(VM, 400, 300, 16, 8, 0, AutoCount, M);
  EXPECT_EQ(AutoCount, 3) << "both margins and the unset width";
}

TEST(BoxValues, BorderWidthsFollowTheirStyle) {
  struct Case {
    const char* Style;
    int Width;
  } Cases[] = {{"border-top-width: thick", 0},
               {"border-top-width: thick; border-top-style: solid", 6},
               {"border-top-style: solid", 3},
               {"border-top: thin dashed", 2},
               {"border-top-width: 5px; border-top-style: double", 5}};
  for (auto& C : Cases) EXPECT_EQ(BoxValuesOf(C.Style)[BorderTopWidth], C.Width) << C.Style;
}

TEST(BoxValues, PercentageHeightLimitsTakeOffThisBoxsBordersAndPaddings) {
  TestDoc D;
  const TProperties& P = D.Open(DivSy, {}, "min-height: 50%; max-height: 100%; border: 10px solid; padding: 10%");
  ThtVMarginArray VM;
  P.GetVMarginArray(VM);
  // Whatever the array held before (here: a layout at another width), the result is the same.
  for (int Before : {0, 1000}) {
    ThtMarginArray M;
    M[PaddingTop] = M[PaddingBottom] = M[BorderTopWidth] = M[BorderBottomWidth] = Before;
    int AutoCount;
    ConvMargArray(VM, 200, 400, 16, 8, 3, AutoCount, M);
    EXPECT_EQ(M[PaddingTop], 40);  // vertical paddings take their percentage of the height here
    EXPECT_EQ(M[piMinHeight], 200 - 2 * 10 - 2 * 40) << Before;
    EXPECT_EQ(M[piMaxHeight], 400 - 2 * 10 - 2 * 40) << Before;
  }
}

TEST(BoxValues, SharedValuesConvertAsTheirOwnWouldAlsoWhenKept) {
  TestDoc D;
  const TSharedVMarginArray Styled =
      D.Open(DivSy, {}, "margin: 5% auto; padding: 2em; border: thin solid red; width: 50%; min-height: 10%")
          .SharedVMarginArray();
  // A colour no one can read (as an attribute may give it) leaves the caller's value in place.
  auto Odd = std::make_shared<ThtVMarginArray>();
  (*Odd)[BorderTopColor] = ThtString(u"nocolour");
  (*Odd)[piWidth] = ThtString(u"40%");
  for (const TSharedVMarginArray& Shared : {Styled, TSharedVMarginArray(Odd)}) {
    int Call = 0;
    for (int Width : {300, 500, 300}) {
      ThtMarginArray Own, Kept;
      Own[BorderTopColor] = Kept[BorderTopColor] = ++Call;
      Own[MarginTop] = Kept[MarginTop] = 7;
      int OwnAuto, KeptAuto;
      ConvMargArray(static_cast<const ThtVMarginArray&>(Shared), Width, 200, 16, 8, 3, OwnAuto, Own);
      ConvMargArray(Shared, Width, 200, 16, 8, 3, KeptAuto, Kept);
      EXPECT_EQ(Own.M, Kept.M) << "call " << Call;
      EXPECT_EQ(OwnAuto, KeptAuto);
      EXPECT_EQ(Kept[MarginTop], 7) << "the vertical margins are the caller's";
    }
  }
  // The vertical ones, with their automatic paragraph margins and auto count, kept the same way.
  const TSharedVMarginArray Paragraph =
      D.Open(PSy, {}, "padding-top: 10%; min-height: 50%; margin-bottom: auto").SharedVMarginArray();
  for (const TSharedVMarginArray& Shared : {Styled, TSharedVMarginArray(Odd), Paragraph}) {
    for (int Em : {16, 20, 16}) {
      ThtConvData OwnCD = ConvData(100, 100, Em, 8, 3, 1), KeptCD = ConvData(100, 100, Em, 8, 3, 1);
      ThtMarginArray Own, Kept;
      ConvVertMargins(static_cast<const ThtVMarginArray&>(Shared), OwnCD, Own);
      ConvVertMargins(Shared, KeptCD, Kept);
      EXPECT_EQ(Own.M, Kept.M) << "em " << Em;
      EXPECT_EQ(OwnCD.AutoCount, KeptCD.AutoCount);
      EXPECT_EQ(OwnCD.IsAutoParagraph, KeptCD.IsAutoParagraph);
    }
  }
  ThtConvData CD = ConvData(100, 100, 16, 8, 3);
  ThtMarginArray M;
  ConvVertMargins(Paragraph, CD, M);
  EXPECT_TRUE(CD.IsAutoParagraph[MarginTop]) << "the case above must have one";
}

TEST(BoxValues, BoxSizingAndLimits) {
  ThtMarginArray M;
  M[piWidth] = 100;
  M[piMaxWidth] = 80;
  M[piMinWidth] = 0;
  M[PaddingLeft] = M[PaddingRight] = 5;
  M[BorderLeftWidth] = M[BorderRightWidth] = 2;
  M[piHeight] = -1;
  ThtMarginArray Std = M;
  ApplyBoxSettings(Std, false);
  EXPECT_EQ(Std[piWidth], 80);
  ThtMarginArray Border = M;
  Border[BoxSizing] = BorderBox;
  ApplyBoxSettings(Border, false);
  EXPECT_EQ(Border[piWidth], 66);
  ThtMarginArray Quirks = M;
  ApplyBoxSettings(Quirks, true);
  EXPECT_EQ(Quirks[piWidth], 86);
  int MinW = 0, MaxW = 1000;
  ThtMarginArray W = M;
  W[piMinWidth] = 120;
  ApplyBoxWidthSettings(W, MinW, MaxW, false);
  EXPECT_EQ(W[piWidth], 120);
  EXPECT_EQ(MaxW, 80);
  EXPECT_EQ(MinW, 120);
}

TEST(Background, Positions) {
  struct Case {
    const char* Pos;
    ThtBackgroundPosition X;
    int XV;
    ThtBackgroundPosition Y;
    int YV;
  } Cases[] = {{"right 20%", bpRight, 0, bpPercent, 20}, {"20% right", bpRight, 0, bpPercent, 20},
               {"top", bpCenter, 0, bpTop, 0},           {"10px 30%", bpDim, 10, bpPercent, 30},
               {"center", bpCenter, 0, bpCenter, 0},     {"left bottom", bpLeft, 0, bpBottom, 0},
               {"bottom right", bpRight, 0, bpBottom, 0}};
  for (auto& C : Cases) {
    TestDoc D;
    const TProperties& P = D.Open(DivSy, {}, (std::string("background-position: ") + C.Pos).c_str());
    PtPositionRec R;
    P.GetBackgroundPos(16, 8, R);
    EXPECT_EQ(R.X.PosType, C.X) << C.Pos;
    EXPECT_EQ(R.Y.PosType, C.Y) << C.Pos;
    if (C.X == bpDim || C.X == bpPercent) {
      EXPECT_EQ(R.X.Value, C.XV) << C.Pos;
    }
    if (C.Y == bpDim || C.Y == bpPercent) {
      EXPECT_EQ(R.Y.Value, C.YV) << C.Pos;
    }
    EXPECT_TRUE(R.X.RepeatD && R.Y.RepeatD);
  }
  TestDoc D;
  const TProperties& None = D.Open(DivSy, {}, "background-repeat: repeat-x; background-attachment: fixed");
  PtPositionRec R;
  None.GetBackgroundPos(16, 8, R);
  EXPECT_EQ(R.X.PosType, bpDim);
  EXPECT_EQ(R.Y.Value, 0);
  EXPECT_TRUE(R.X.RepeatD);
  EXPECT_FALSE(R.Y.RepeatD);
  EXPECT_TRUE(R.X.Fixed && R.Y.Fixed);
}

TEST(Background, Tiling) {
  int Pos = 30, End = 0;
  AdjustForTiling(true, 250, 400, 100, Pos, End);
  EXPECT_EQ(Pos, 230);
  EXPECT_EQ(End, 400);
  Pos = 30;
  AdjustForTiling(false, 250, 400, 100, Pos, End);
  EXPECT_EQ(End, Pos) << "the single tile ends at 130, before the area";
  Pos = 300;
  AdjustForTiling(false, 250, 400, 100, Pos, End);
  EXPECT_EQ(End, 301);
  Pos = 420;
  AdjustForTiling(true, 250, 400, 100, Pos, End);
  EXPECT_EQ(Pos, 220);
  // A tile of no size draws nothing rather than dividing by zero.
  Pos = 5;
  AdjustForTiling(true, 0, 100, 0, Pos, End);
  EXPECT_EQ(End, Pos);
  EXPECT_EQ(GetPositionInRange(bpPercent, 50, 300), 150);
  EXPECT_EQ(GetPositionInRange(bpCenter, 0, 301), 150);
}

TEST(StyleList, SequenceNumbersKeepGrowing) {
  TStyleList L;
  EXPECT_EQ(L.GetSeqNo(), u"00010");
  for (int I = 0; I < 99989; ++I) L.GetSeqNo();
  EXPECT_EQ(L.GetSeqNo(), u"100000");
  L.Clear();
  EXPECT_EQ(L.GetSeqNo(), u"00010");
}

namespace {

// A sheet, a document walked up to the element looked at, and the colour it gets.
struct TColourCase {
  const char* Css;
  const char* Html;
  TColor Expected;
};

void ExpectColours(std::initializer_list<TColourCase> Cases) {
  for (const TColourCase& C : Cases) {
    TestDoc D(C.Css);
    EXPECT_EQ(ColorOf(D.Walk(C.Html)), C.Expected) << C.Css << " on " << C.Html;
  }
}

}  // namespace

// Selectors beyond types, classes, IDs and ancestors: each case is a sheet, a document walked up to
// the element looked at, and the colour it gets (black: no rule applies).
TEST(Selectors, UniversalSiblingAttributeAndStructural) {
  ExpectColours({
      // Universal, alone and in compounds and chains; "div *" is for what is inside the div.
      {"* { color: red }", "<p>", Red},
      {"*.a { color: red }", "<p class=a>", Red},
      {"div * { color: red }", "<div>", clBlack},
      {"div * { color: red }", "<div><p>", Red},
      {"div * p { color: red }", "<div><p>", clBlack},
      {"div * p { color: red }", "<div><span><p>", Red},
      {"p { color: blue } * { color: red }", "<p>", Blue},
      // Child.
      {"div > p { color: red }", "<div><span><p>", clBlack},
      {"div>*>p { color: red }", "<div><span><p>", Red},
      // Adjacent and general siblings, elements in between and nested children not counting.
      {"h1 + p { color: red }", "<div><h1></h1><p>", Red},
      {"h1 + p { color: red }", "<div><h1></h1><div></div><p>", clBlack},
      {"h1 + p { color: red }", "<div><h1><p>", clBlack},
      {"h1 + p { color: red }", "<h1></h1><div><p>", clBlack},
      {"h1 ~ p { color: red }", "<div><h1></h1><div></div><p>", Red},
      {"h1 ~ p { color: red }", "<div><p></p><h1></h1><b>", clBlack},
      {"h1 ~ p { color: red }", "<div><p></p><h1>", clBlack},
      {"h1.t + p + p { color: red }", "<div><h1 class=t></h1><p></p><p>", Red},
      {"h1 + p ~ span { color: red }", "<div><h1></h1><p></p><b></b><p></p><span>", Red},
      {"h1 + div p { color: red }", "<h1></h1><div><b></b><p>", Red},
      {"h1 + p b { color: red }", "<h1></h1><p><i></i><b>", Red},
      // Attributes, names in any case, values as written.
      {"[title] { color: red }", "<p title=x>", Red},
      {"[title] { color: red }", "<p>", clBlack},
      {"p[TITLE=x] { color: red }", "<p title=x>", Red},
      {"[title=x] { color: red }", "<p title=X>", clBlack},
      {"[title='a b'] { color: red }", "<p title=a>", clBlack},
      {"[title~=b] { color: red }", "<p title=ab>", clBlack},
      {"[lang|=en] { color: red }", "<p lang=en-GB>", Red},
      {"[lang|=en] { color: red }", "<p lang=eng>", clBlack},
      {"[title^=ab] { color: red }", "<p title=abc>", Red},
      {"[title$=bc] { color: red }", "<p title=abc>", Red},
      {"[title*=b] { color: red }", "<p title=abc>", Red},
      {"[title^=''] { color: red }", "<p title=abc>", clBlack},
      {"div[id=d] p { color: red }", "<div id=d><p>", Red},
      // Structural pseudo-classes and negation.
      {"p:first-child { color: red }", "<div><p>", Red},
      {"p:first-child { color: red }", "<div><b></b><p>", clBlack},
      {"li:nth-child(2n+1) { color: red }", "<ul><li></li><li></li><li>", Red},
      {"li:nth-child(odd) { color: red }", "<ul><li></li><li>", clBlack},
      {"li:nth-child(even) { color: red }", "<ul><li></li><li>", Red},
      {"li:nth-child(-n+2) { color: red }", "<ul><li></li><li></li><li>", clBlack},
      {"li:nth-child(3) { color: red }", "<ul><li></li><li></li><li>", Red},
      {"p:not(.a) { color: red }", "<p class=a>", clBlack},
      {"p:not(.a) { color: red }", "<p class=b>", Red},
      {"p:not([title]) { color: red }", "<p>", Red},
      // What only the reader's pass over the document tells (tests/fidelity/cascade/last_child):
      // a stack opened without it knows of no last child.
      {"p:last-child { color: red }", "<div><p>", clBlack},
      // Positions among siblings of the same type.
      {"p:first-of-type { color: red }", "<div><h1></h1><p>", Red},
      {"p:first-of-type { color: red }", "<div><p></p><h1></h1><p>", clBlack},
      {"p:nth-of-type(2) { color: red }", "<div><p></p><h1></h1><b></b><p>", Red},
      {"p:nth-of-type(even) { color: red }", "<div><p><b></b></p><p><b></b></p><p>", clBlack},
      {"b:first-of-type { color: red }", "<div><p><b></b></p><p><b>", Red},
      {"h1 ~ p:nth-of-type(2) { color: red }", "<div><p></p><h1></h1><p>", Red},
      {"h1 + p:first-of-type { color: red }", "<div><p></p><h1></h1><p>", clBlack},
      // The root, and the states form elements are given.
      {":root { color: red }", "<html><body><p>", Red},
      {"p:root { color: red }", "<html><body><p>", clBlack},
      {"html:root p { color: red }", "<html><body><p>", Red},
      {"input:checked { color: red }", "<input type=checkbox checked>", Red},
      {":checked { color: red }", "<input type=checkbox>", clBlack},
      {"option:checked { color: red }", "<select><option selected>", Red},
      {":disabled { color: red }", "<button disabled>", Red},
      {":disabled { color: red }", "<p disabled>", clBlack},
      {"input:enabled { color: red }", "<input>", Red},
      {"input:enabled { color: red }", "<input disabled>", clBlack},
      {":enabled { color: red }", "<p>", clBlack},
      // Groups, and selectors that cannot be read: the whole rule goes, the next one stays.
      {"h1, p { color: red }", "<p>", Red},
      {"h1, p[] { color: red } p { color: green }", "<p>", Green},
      {"p:unknown, p { color: red }", "<p>", clBlack},
      {"p! { color: red }", "<p>", clBlack},
      {"p:not(:not(p)) { color: red }", "<p>", clBlack},
      {"p:first-line, p { color: red }", "<p>", Red},
  });
}

TEST(Selectors, SpecificityOfTheNewSelectors) {
  ExpectColours({
      {"p[title] { color: red } p { color: blue }", "<p title=x>", Red},
      {"[title] { color: red } p.a { color: blue }", "<p class=a title=x>", Blue},
      {"p:first-child { color: red } div p { color: blue }", "<div><p>", Red},
      {"h1 + p { color: red } p { color: blue }", "<h1></h1><p>", Red},
      {"p:not(#x) { color: red } p.a { color: blue }", "<p id=y class=a>", Red},
      {"* { color: red } p { color: blue }", "<p>", Blue},
      {"p { color: blue } div * { color: red }", "<div><p>", Red},
      {"#x { color: red } p:nth-child(1)[title] { color: blue }", "<p id=x title=t>", Red},
  });
}

// A calc() converts where a plain length does, its percentage against the same base; one that CSS
// rejects drops its declaration, so that the value before it stays.
TEST(BoxValues, CalcLengthsConvertOrDropTheirDeclaration) {
  struct Case {
    const char* Style;
    int Index, Expected;
  } Cases[] = {
      {"width: calc(100px + 2em)", piWidth, 132},
      {"width: calc(50% - 2 * 10px)", piWidth, 180},
      {"width: CALC( (25% + 10PX) * 2 )", piWidth, 220},
      {"width: calc(100% / 3)", piWidth, 133},
      {"height: calc(50% + 1px)", piHeight, 151},  // a percentage height is of the base height
      {"margin: calc(10% + 1px) calc(-1 * 5px)", MarginLeft, -5},
      {"margin: calc(10% + 1px) calc(-1 * 5px)", MarginTop, 31},
      {"padding-left: calc(10px - 20px)", PaddingLeft, 0},  // no negative padding
      {"max-width: calc(1em + 1em)", piMaxWidth, 32},
      {"left: calc(10px - 5%)", piLeft, -10},
      {"border-left: calc(1px + 2px) solid", BorderLeftWidth, 3},
      // min(), max() and clamp(), compared where the value is used.
      {"width: min(50%, 150px)", piWidth, 150},
      {"width: MAX(50%, 150px)", piWidth, 200},
      {"width: min(100% - 2em, 500px)", piWidth, 368},
      {"width: clamp(100px, 10%, 300px)", piWidth, 100},
      {"width: clamp(100px, 90%, 300px)", piWidth, 300},
      {"width: clamp(100px, 50%, 50px)", piWidth, 100},  // the lower bound wins
      {"width: calc(min(10px, 1em) * 3)", piWidth, 30},
      {"width: min(max(10px, 20px), 15px, 1em)", piWidth, 15},
      {"margin: max(1px, 2px) min(3px, 4px)", MarginLeft, 3},
      {"margin: max(1px, 2px) min(3px, 4px)", MarginTop, 2},
      // Rejected, so the first width stays.
      {"width: 100px; width: min()", piWidth, 100},
      {"width: 100px; width: min(10px, 5)", piWidth, 100},
      {"width: 100px; width: min(10px,, 5px)", piWidth, 100},
      {"width: 100px; width: clamp(1px, 2px)", piWidth, 100},
      {"width: 100px; width: calc(1px, 2px)", piWidth, 100},
      {"width: 100px; width: calc(10px * 2px)", piWidth, 100},
      {"width: 100px; width: calc(10px / 0)", piWidth, 100},
      {"width: 100px; width: calc(10px+5px)", piWidth, 100},
      {"width: 100px; width: calc(10px -5px)", piWidth, 100},
      {"width: 100px; width: calc((10px + 5px)", piWidth, 100},
      {"width: 100px; width: calc(2 + 3)", piWidth, 100},
      {"width: 100px; width: calc(10px + 5)", piWidth, 100},
      {"width: 100px; width: calc(10px + foo(5px))", piWidth, 100},
      {"border-left: 2px solid; border-left-width: calc(10%)", BorderLeftWidth, 2},
  };
  for (const Case& C : Cases) EXPECT_EQ(BoxValuesOf(C.Style)[C.Index], C.Expected) << C.Style;
}

TEST(BoxValues, CalcInFontSizeLineHeightAndIndent) {
  TestDoc D;
  D.Open(DivSy, {}, "font-size: 20px");
  const TProperties& P =
      D.Open(PSy, {}, "font-size: calc(1em + 4px); line-height: calc(3 / 2); text-indent: calc(10% + 1em)");
  EXPECT_DOUBLE_EQ(std::get<double>(P.Props[FontSize]), 18) << "24 px are 18 pt";
  EXPECT_EQ(P.GetLineHeight(20), 30);
  int Percent;
  EXPECT_EQ(P.GetTextIndent(Percent), P.GetEmSize());
  EXPECT_EQ(Percent, 10);
  const TProperties& Q = D.Open(SpanSy, {}, "line-height: calc(1em + 2px); font-size: calc(2 * 3)");
  EXPECT_EQ(Q.GetLineHeight(20), Q.GetEmSize() + 2);
  EXPECT_DOUBLE_EQ(std::get<double>(Q.Props[FontSize]), 18) << "a number is no font size: the parent's stays";
  D.Stack.Pop();
  const TProperties& R = D.Open(SpanSy, {}, "font-size: clamp(8px, 0.5em, 2em)");
  EXPECT_DOUBLE_EQ(std::get<double>(R.Props[FontSize]), 9) << "half of the paragraph's 18 pt, above 8 px";
}

// The marker's position: from the shorthand in any order or the longhand, inherited, and reset by a
// shorthand that leaves it out.
TEST(Cascade, ListStylePosition) {
  struct Case {
    const char* Css;
    bool Inside;
    ThtBulletStyle Type;
  } Cases[] = {
      {"ul { list-style: inside square }", true, lbSquare},
      {"ul { list-style: square inside }", true, lbSquare},
      {"ul { list-style-position: INSIDE }", true, lbBlank},
      {"ul { list-style-position: inside } li { list-style: circle }", false, lbCircle},
      {"ul { list-style-position: inside } li { list-style-position: sideways }", true, lbBlank},
      {"ul { list-style: inside outside }", false, lbBlank},
      {"ul { list-style: none inside }", true, lbNone},
  };
  for (const Case& C : Cases) {
    TestDoc D(C.Css);
    D.Open(ULSy);
    const TProperties& Li = D.Open(LISy);
    EXPECT_EQ(Li.ListStyleInside(), C.Inside) << C.Css;
    EXPECT_EQ(Li.GetListStyleType(), C.Type) << C.Css;
  }
}

// Sheets served by name, each request noted; a sheet's own folder is "/s".
struct TSheets {
  std::map<std::u16string, std::string> Files;
  std::vector<std::u16string> Asked;
  TStyleImports Imports;
  TSheets() {
    Imports.Request = [this](const ThtString& Url, ThtString& Path) -> std::unique_ptr<TBuffer> {
      Asked.push_back(Url);
      auto F = Files.find(Url);
      if (F == Files.end()) return nullptr;
      Path = u"/s";
      return std::make_unique<TBuffer>(FromUtf8(F->second), Url, CP_UTF16LE);
    };
  }
};

int MarginLeftOf(TestDoc& D) {
  const TPropValue& V = D.Open(PSy).Props[MarginLeft];
  return VarIsStr(V) ? LengthConv(VarStr(V), false, 0, 16, 8, -1) : -1;
}

// Imported rules come where the @import stands, before the sheet's own; an @import is followed only
// before other rules, when its queries match, once per address and never deeper than the limit.
TEST(Imports, ReadBeforeTheSheetsOwnRules) {
  struct Case {
    const char* Css;
    int MarginLeft;
    std::vector<std::u16string> Asked;
  } Cases[] = {
      {"@import 'a.css'; p { margin-left: 1px }", 1, {u"/s/a.css"}},
      {"@import url(a.css); p { margin-top: 1px }", 5, {u"/s/a.css"}},
      {"@charset \"utf-8\"; @IMPORT url( \"a.css\" ) screen;", 5, {u"/s/a.css"}},
      {"@import url(a.css) (min-width: 100000px);", -1, {}},
      {"@import url(a.css) print, screen and (max-width: 100000px);", 5, {u"/s/a.css"}},
      {"p { margin-top: 1px } @import 'a.css';", -1, {}},
      {"@media screen { @import 'a.css'; }", -1, {}},
      {"@font-face { src: url(f.ttf) } @import 'a.css'; p { margin-left: 2px }", 2, {}},
      {"@import 'a.css' { p { margin-left: 3px } } p { margin-left: 4px }", 4, {}},
      {"@import 'missing.css'; @import 'a.css';", 5, {u"/s/missing.css", u"/s/a.css"}},
      {"@import 'a.css'; @import './a.css'; @import '/s/a.css';", 5, {u"/s/a.css"}},
      {"@import 'loop1.css';", 6, {u"/s/loop1.css", u"/s/loop2.css"}},
      {"@import 'deep0.css';", 9, {}},
  };
  for (const Case& C : Cases) {
    TSheets S;
    S.Files[u"/s/a.css"] = "p { margin-left: 5px }";
    S.Files[u"/s/loop1.css"] = "@import 'loop2.css'; p { margin-left: 6px }";
    S.Files[u"/s/loop2.css"] = "@import url(/s/loop1.css); p { margin-left: 7px }";
    for (int I = 0; I < 40; ++I)
      S.Files[u"/s/deep" + FromUtf8(std::to_string(I)) + u".css"] =
          "@import 'deep" + std::to_string(I + 1) + ".css'; p { margin-left: " + std::to_string(I + 9) + "px }";
    TestDoc D(C.Css, false, &S.Imports, u"/s");
    EXPECT_EQ(MarginLeftOf(D), C.MarginLeft) << C.Css;
    if (std::string(C.Css).find("deep") != std::string::npos)
      EXPECT_EQ(int(S.Asked.size()), MaxImportDepth) << "the chain stops at the depth limit";
    else
      EXPECT_EQ(S.Asked, C.Asked) << C.Css;
  }
}

// Elements alike in parents alike get a copy of what the cascade gave the first of them; a parent
// changed after the cascade, a parent of another class and a rule added later each make the
// cascade run again, and the copies are what it gives.
TEST(Cascade, ElementsAlikeGetWhatTheCascadeGivesAfterParentsAndRulesChange) {
  TestDoc D("p b { font-style: italic } .x b { text-decoration: underline }");
  D.Open(BodySy);
  auto Bold = [&](const char* ParentClass, const char16_t* Align) {
    if (ParentClass)
      D.Open(PSy, {ParentClass});
    else
      D.Open(PSy);
    if (Align) D.Stack.OwnLast().Assign(TPropString(Align), TextAlign);
    const TProperties& B = D.Open(BSy);
    struct {
      ThtString Style, Align, Decoration;
    } R{VarStr(B.Props[FontStyle]), VarStr(B.Props[TextAlign]), VarStr(B.Props[TextDecoration])};
    D.Stack.PopProp();
    D.Stack.PopProp();
    return R;
  };
  for (int Round = 0; Round < 2; ++Round) {
    auto Plain = Bold(nullptr, nullptr);
    EXPECT_EQ(Plain.Style, u"italic");
    EXPECT_NE(Plain.Align, u"center");
    EXPECT_NE(Plain.Decoration, u"underline");
    auto Centred = Bold(nullptr, u"center");
    EXPECT_EQ(Centred.Align, u"center") << "the parent was changed after the cascade";
    EXPECT_EQ(Centred.Style, u"italic");
    auto Right = Bold(nullptr, u"right");
    EXPECT_EQ(Right.Align, u"right");
    auto X = Bold("class=x", nullptr);
    EXPECT_EQ(X.Decoration, u"underline");
    EXPECT_NE(X.Align, u"center");
  }
  TBuffer Sheet(u"b { font-style: oblique !important }", u"late.css", CP_UTF16LE);
  ThtChar C;
  DoStyle(D.Styles, C, Sheet, u"", true, false, nullptr);
  EXPECT_EQ(Bold(nullptr, nullptr).Style, u"oblique") << "a rule added later applies";
}
