#include <gtest/gtest.h>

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
  EXPECT_EQ(E->Bounds().Left, TControl::ParkedX);
  int Changes = 0;
  E->FOnChange = [&] { ++Changes; };
  E->SetText(u"héllo");
  EXPECT_EQ(E->Text(), u"héllo");
  EXPECT_EQ(Changes, 1);
  E->SetBounds(TRect{5, 6, 105, 26});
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
    auto B = P.CreateControl(ctButton, nullptr);
    B->SetText(u"Press");
    B->SetBounds(TRect{0, 0, 80, 30});
    auto Target = P.CreateBitmap(100, 50);
    Target->Canvas().SetBrush(TBrush{0x00FF00, bsSolid});
    Target->Canvas().FillRect(TRect{0, 0, 100, 50});
    B->PaintTo(Target->Canvas(), 10, 10);
    EXPECT_NE(Target->Pixel(50, 25), TColor(0x00FF00)) << "the button covers its place";
    EXPECT_EQ(Target->Pixel(5, 5), TColor(0x00FF00)) << "and nothing else";
  }
  SetCurrentPlatform(nullptr);
}
