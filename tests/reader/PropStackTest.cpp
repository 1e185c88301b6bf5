/*
 * Exercises THtmlPropStack over a freshly initialized style list. StackEnv wires the stack to its
 * styles and lays down the default entry. The tests push element properties, pop them in and out
 * of order, and check the computed font weight and style of the top entry.
 */
#include <gtest/gtest.h>

#include "reader/HtmlPropStack.h"

using namespace quillon;

namespace {

struct StackEnv {
  TStyleList Styles;
  THtmlPropStack Stack;
  StackEnv() {
    Styles.Initialize(u"Times New Roman", u"Courier New", 12, clBlack, 0xFF0000, 0x800080, 0xFF0000, true, 1252, 0, 8,
                      8);
    Stack.Styles = &Styles;
    Stack.InitDefault(Styles, false);
  }
  TProperties& Push(TElemSymb Sy) { return Stack.PushNewProp(Sy, nullptr, nullptr, u""); }
  bool Bold() const { return VarStr(Stack.Last().Props[FontWeight]) == u"bold"; }
  bool Italic() const { return VarStr(Stack.Last().Props[FontStyle]) == u"italic"; }
};

}  // namespace

TEST(PropStack, ElementsClosedOutOfOrderAreComputedAgain) {
  StackEnv E;
  E.Push(BodySy);
  E.Push(BSy);
  E.Push(ISy);
  EXPECT_TRUE(E.Bold());
  EXPECT_TRUE(E.Italic());
  E.Stack.PopAProp(BSy);  // </b> while <i> is still open
  EXPECT_EQ(E.Stack.Count(), 3);
  EXPECT_EQ(E.Stack.Last().PropSym, ISy);
  EXPECT_FALSE(E.Bold()) << "z keeps italic but not bold";
  EXPECT_TRUE(E.Italic());
}

TEST(PropStack, ClosingWhatIsNotOpenChangesNothing) {
  StackEnv E;
  E.Push(BodySy);
  E.Push(ISy);
  E.Stack.PopAProp(BSy);
  EXPECT_EQ(E.Stack.Count(), 3);
  // Four pops against three entries: the extra pop still leaves the default entry from InitDefault
  // in place.
  E.Stack.PopProp();
  E.Stack.PopProp();
  E.Stack.PopProp();
  E.Stack.PopProp();
  EXPECT_EQ(E.Stack.Count(), 1) << "entry 0 stays";
}
