#include <gtest/gtest.h>

#include "platform/fixed/FixedPlatform.h"
#include "style/PropStack.h"
#include "style/StyleList.h"

using namespace quillon;

namespace {

struct StackEnv {
  TStyleList Styles;
  TPropStack Stack;
  StackEnv() {
    Styles.Initialize(u"Times New Roman", u"Courier New", 12, clBlack, 0xFF0000, 0x800080, 0xFF0000, true, 1252, 0, 8,
                      8);
    Stack.Styles = &Styles;
    Stack.InitDefault(Styles, false);
  }
  const TProperties& Push(TElemSymb Sy) { return Stack.PushNewProp(Sy, nullptr, nullptr, u""); }
  bool Bold() const { return VarStr(Stack.Last().Props[FontWeight]) == u"bold"; }
  bool Italic() const { return VarStr(Stack.Last().Props[FontStyle]) == u"italic"; }
};

}  // namespace

// Again and again: from the second time on the elements are alike the first ones and share their
// sets, which must not take the change.
TEST(PropStack, ElementsClosedOutOfOrderAreComputedAgain) {
  StackEnv E;
  E.Push(BodySy);
  for (int Round = 0; Round < 3; ++Round) {
    E.Push(BSy);
    E.Push(ISy);
    EXPECT_TRUE(E.Bold()) << Round;
    EXPECT_TRUE(E.Italic());
    E.Stack.PopAProp(BSy);  // </b> while <i> is still open
    EXPECT_EQ(E.Stack.Count(), 3);
    EXPECT_EQ(E.Stack.Last().PropSym, ISy);
    EXPECT_FALSE(E.Bold()) << "z keeps italic but not bold";
    EXPECT_TRUE(E.Italic());
    E.Stack.PopProp();
  }
}

// An element alike an earlier one shares its set until a reader changes it: then the element's
// set is its own, where the reader held it, and the next element alike is as the cascade gives.
TEST(PropStack, AnElementChangedAfterTheCascadeChangesAloneAndWhereItIsHeld) {
  StackEnv E;
  E.Push(BodySy);
  E.Push(PSy);
  E.Stack.PopProp();
  const TProperties& Second = E.Push(PSy);
  TProperties& Own = E.Stack.OwnLast();
  EXPECT_EQ(&Own, &Second);
  Own.Assign(TPropString(u"center"), TextAlign);
  EXPECT_EQ(VarStr(Second.Props[TextAlign]), u"center");
  E.Stack.PopProp();
  for (int Round = 0; Round < 2; ++Round) {
    EXPECT_NE(VarStr(E.Push(PSy).Props[TextAlign]), u"center") << Round;
    E.Stack.PopProp();
  }
}

// A link's looks are computed again when an element below it closes; its style attribute must
// still be there then, though the reader let go of it when the link was opened.
TEST(PropStack, ALinkComputedAgainKeepsItsStyleAttribute) {
  StackEnv E;
  E.Push(BodySy);
  E.Push(BSy);
  {
    auto Style = std::make_shared<TProperties>(false);
    ParsePropertyStr(u"color: #00ff00", *Style);
    E.Stack.PushNewProp(ASy, std::move(Style), nullptr, u"link");
  }
  E.Stack.PopAProp(BSy);
  TFontInfoArray F;
  E.Stack.Last().GetFontInfo(F);
  for (FIIndex State : {LFont, VFont, HLFont, HVFont}) EXPECT_EQ(F[State].iColor, TColor(0x00FF00)) << int(State);
}

TEST(PropStack, ClosingWhatIsNotOpenChangesNothing) {
  StackEnv E;
  E.Push(BodySy);
  E.Push(ISy);
  E.Stack.PopAProp(BSy);
  EXPECT_EQ(E.Stack.Count(), 3);
  E.Stack.PopProp();
  E.Stack.PopProp();
  E.Stack.PopProp();
  E.Stack.PopProp();
  EXPECT_EQ(E.Stack.Count(), 1) << "entry 0 stays";
}

TEST(PropStack, NodesShareOneCopyOfEqualSetsAndKeepItWhenTheSetChanges) {
  StackEnv E;
  E.Push(BodySy);
  std::shared_ptr<const TProperties> First = E.Stack.Share(E.Push(PSy));
  E.Stack.PopProp();
  E.Push(PSy);
  TProperties& Second = E.Stack.OwnLast();
  EXPECT_EQ(E.Stack.Share(Second), First) << "two paragraphs alike share one set";
  Second.Assign(TPropString(u"center"), TextAlign);
  std::shared_ptr<const TProperties> Changed = E.Stack.Share(Second);
  EXPECT_NE(Changed, First);
  EXPECT_EQ(VarStr(Changed->Props[TextAlign]), u"center");
  EXPECT_NE(VarStr(First->Props[TextAlign]), u"center") << "a set handed out does not follow later changes";
  // Sets that differ only in what a copy keeps beside the values are not taken for each other.
  E.Stack.PopProp();
  E.Push(PSy);
  TProperties& Titled = E.Stack.OwnLast();
  Titled.PropTitle = u"note";
  Titled.ValuesChanged();
  EXPECT_NE(E.Stack.Share(Titled), First);
}

TEST(PropStack, BoxValuesAreSharedUntilABlockChangesItsOwn) {
  StackEnv E;
  E.Push(BodySy);
  E.Push(DivSy);
  TProperties& Div = E.Stack.OwnLast();
  std::shared_ptr<const TProperties> Shared = E.Stack.Share(Div);
  TSharedVMarginArray A = Shared->SharedVMarginArray();
  TSharedVMarginArray B = Shared->SharedVMarginArray();
  EXPECT_EQ(&A[MarginLeft], &B[MarginLeft]) << "made once for a set that no longer changes";
  B.Set(MarginLeft, int32_t(16));
  EXPECT_EQ(std::get<int32_t>(B[MarginLeft]), 16);
  EXPECT_EQ(std::get<int32_t>(A[MarginLeft]), IntNull) << "the others keep the shared values";
  EXPECT_EQ(std::get<int32_t>(Shared->SharedVMarginArray()[MarginLeft]), IntNull);
  // A set that may still change is read afresh each time.
  Div.Assign(int32_t(7), MarginLeft);
  EXPECT_EQ(std::get<int32_t>(Div.SharedVMarginArray()[MarginLeft]), 7);
}

TEST(PropStack, SetsAlikeInTheirFontValuesShareAFontAndOthersDoNot) {
  StackEnv E;
  E.Push(BodySy);
  const TProperties& P = E.Push(PSy);
  std::shared_ptr<const ThtFont> Plain = P.SharedFont();
  E.Push(SpanSy);  // changes no font value
  EXPECT_EQ(E.Stack.Last().SharedFont(), Plain);
  E.Stack.PopProp();
  E.Push(BSy);
  TProperties& Bold = E.Stack.OwnLast();
  EXPECT_NE(Bold.SharedFont(), Plain);
  EXPECT_TRUE(Bold.SharedFont()->Style & fsBold);
  Bold.Assign(int32_t(RGB(1, 2, 3)), Color);
  EXPECT_EQ(Bold.SharedFont()->Color, RGB(1, 2, 3)) << "a changed value makes the font again";
  E.Stack.PopProp();
  EXPECT_EQ(E.Push(SpanSy).SharedFont(), Plain);
  // Another platform measures anew.
  TFixedPlatform Other;
  Other.SetPixelsPerInch(192);
  SetCurrentPlatform(&Other);
  E.Stack.PopProp();
  const int Height = E.Push(SpanSy).SharedFont()->tmHeight;
  SetCurrentPlatform(nullptr);
  EXPECT_EQ(Height, 2 * Plain->tmHeight);
}
