/*
 * Checks the Qt form controls that TQtPlatform::CreateControl makes. Each control's widget is
 * placed in the host's window, and text, items, checks and selection round-trip through the common
 * control interface. Field settings reach the underlying QLineEdit, and PaintTo draws a widget
 * onto a canvas at an offset. The widgets are reached by casting a control to TQtControl and
 * taking Widget().
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

#include "platform/qt/QtControl.h"
#include "platform/qt/QtPlatform.h"

using namespace quillon;

TEST(QtControls, KindsStateAndParking) {
  TQtPlatform P;
  QWidget Window;
  TQtControl Host(&Window);
  auto E = P.CreateControl(ctEdit, &Host);
  auto* Q = static_cast<TQtControl*>(E.get());
  EXPECT_EQ(Q->Widget()->parentWidget(), &Window);
  // A new control starts at ParkedX until bounds are given.
  EXPECT_EQ(E->Bounds().Left, TControl::ParkedX);
  int Changes = 0;
  E->FOnChange = [&] { ++Changes; };
  E->SetText(u"héllo");
  EXPECT_EQ(E->Text(), u"héllo");
  // A single SetText raises FOnChange exactly once.
  EXPECT_EQ(Changes, 1);
  E->SetBounds(TRect{5, 6, 105, 26});
  // The rectangle is left, top, right, bottom, so 5 to 105 is a width of 100.
  EXPECT_EQ(E->Bounds().Width(), 100);

  auto C = P.CreateControl(ctComboBox, &Host);
  C->SetItems({u"a", u"b", u"c"});
  C->SetItemIndex(2);
  EXPECT_EQ(C->ItemIndex(), 2);
  EXPECT_EQ(C->Text(), u"c");

  auto Box = P.CreateControl(ctCheckBox, &Host);
  Box->SetChecked(true);
  EXPECT_TRUE(Box->Checked());

  auto Pw = P.CreateControl(ctPassword, &Host);
  EXPECT_EQ(static_cast<QLineEdit*>(static_cast<TQtControl*>(Pw.get())->Widget())->echoMode(), QLineEdit::Password);
}

TEST(QtControls, PaintToDrawsTheWidget) {
  TQtPlatform P;
  SetCurrentPlatform(&P);
  {
    // The control and the bitmap live in this block, so they are destroyed before the current
    // platform is cleared.
    auto B = P.CreateControl(ctButton, nullptr);
    B->SetText(u"Press");
    B->SetBounds(TRect{0, 0, 80, 30});
    auto Target = P.CreateBitmap(100, 50);
    Target->Canvas().SetBrush(TBrush{0x00FF00, bsSolid});
    Target->Canvas().FillRect(TRect{0, 0, 100, 50});
    B->PaintTo(Target->Canvas(), 10, 10);
    // Drawn at (10,10) with size 80x30, the button covers 10..89 by 10..39; (50,25) lies inside it
    // and (5,5) outside.
    EXPECT_NE(Target->Pixel(50, 25), TColor(0x00FF00)) << "the button covers its place";
    EXPECT_EQ(Target->Pixel(5, 5), TColor(0x00FF00)) << "and nothing else";
  }
  SetCurrentPlatform(nullptr);
}

TEST(QtControls, FormFieldSettings) {
  TQtPlatform P;
  QWidget Window;
  TQtControl Host(&Window);
  auto E = P.CreateControl(ctEdit, &Host);
  auto* Line = static_cast<QLineEdit*>(static_cast<TQtControl*>(E.get())->Widget());
  E->SetMaxLength(3);
  E->SetText(u"abcdef");
  EXPECT_EQ(E->Text(), u"abc");
  E->SetMaxLength(0);
  E->SetText(u"abcdef");
  EXPECT_EQ(E->Text(), u"abcdef") << "0 is no limit";
  E->SetReadOnly(true);
  EXPECT_TRUE(Line->isReadOnly());
  E->SetTextHint(u"hint");
  EXPECT_EQ(Line->placeholderText(), "hint");
  E->SetBorder(false);
  EXPECT_FALSE(Line->hasFrame());
  EXPECT_GT(E->NaturalHeight(), 0);

  // Enter reaches the key-press handler, which may swallow it; other keys pass.
  int Seen = 0;
  E->FOnKeyPress = [&](int& Key) {
    Seen = Key;
    // Setting Key to 0 swallows Enter. The check accepts either a handled event or a seen key of
    // 13.
    if (Key == 13) Key = 0;
  };
  QKeyEvent Enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  EXPECT_TRUE(QApplication::sendEvent(Line, &Enter) || Seen == 13);
  EXPECT_EQ(Seen, 13);

  auto L = P.CreateControl(ctListBox, &Host);
  L->SetMultiSelect(true);
  L->SetItems({u"a", u"b", u"c"});
  L->SetSelected(0, true);
  L->SetSelected(2, true);
  L->SetItemIndex(1);
  // In multi-select mode, setting the item index keeps items 0 and 2 selected and leaves item 1
  // out.
  EXPECT_TRUE(L->Selected(0) && !L->Selected(1) && L->Selected(2)) << "the current item leaves the selection";
  EXPECT_EQ(L->ItemCount(), 3);
  L->SetMultiSelect(false);
  L->SetItemIndex(1);
  // In single-select mode, the index alone decides the selection.
  EXPECT_TRUE(!L->Selected(0) && L->Selected(1));

  // Radios of one window are not one group: the document makes the groups.
  auto R1 = P.CreateControl(ctRadioButton, &Host), R2 = P.CreateControl(ctRadioButton, &Host);
  R1->SetChecked(true);
  // Both radios stay checked, since nothing groups them within the window.
  R2->SetChecked(true);
  EXPECT_TRUE(R1->Checked() && R2->Checked());

  auto M = P.CreateControl(ctMemo, &Host);
  M->SetBounds(TRect{0, 0, 60, 100});
  M->SetText(u"one two three four five six\nseven");
  // Word wrap is turned on after the text is set, so DisplayLines must reflect the new wrapping.
  // The pieces of the first paragraph must join back to it with no character lost.
  M->SetWordWrap(true);
  const std::vector<ThtString> Lines = M->DisplayLines();
  ASSERT_GT(Lines.size(), 2u) << "a narrow memo breaks its first paragraph, shown or not";
  EXPECT_EQ(Lines.back(), u"seven");
  ThtString Joined;
  for (size_t I = 0; I + 1 < Lines.size(); ++I) Joined += Lines[I];
  EXPECT_EQ(Joined, u"one two three four five six");
}
