/*
 * Drives controls from the deterministic platform through focus, text, enabling, item lists and
 * painting, and checks each result through the control's getters or the canvas log. When focus
 * moves on, the first control fires its exit as well as its enter. A disabled control refuses
 * focus, so the earlier focus stays. An index outside the items becomes -1, and a password control
 * paints stars in place of its text.
 */
#include <gtest/gtest.h>

#include "platform/fixed/FixedControl.h"
#include "platform/fixed/FixedPlatform.h"

using namespace quillon;

TEST(FixedControls, StateFocusAndEvents) {
  TFixedPlatform P;
  auto Panel = P.CreateControl(ctPanel, nullptr);
  auto A = P.CreateControl(ctEdit, Panel.get());
  auto B = P.CreateControl(ctCheckBox, Panel.get());
  EXPECT_EQ(A->Bounds().Left, TControl::ParkedX) << "new controls wait out of sight";
  int Enters = 0, Exits = 0, Changes = 0;
  A->FOnEnter = [&] { ++Enters; };
  A->FOnExit = [&] { ++Exits; };
  A->FOnChange = [&] { ++Changes; };
  A->SetFocus();
  EXPECT_TRUE(A->Focused());
  B->SetFocus();
  EXPECT_FALSE(A->Focused());
  EXPECT_EQ(Enters, 1);
  EXPECT_EQ(Exits, 1);
  A->SetText(u"abc");
  A->SetText(u"abc");
  EXPECT_EQ(Changes, 1) << "setting the same text is no change";
  B->SetEnabled(false);
  A->SetFocus();
  B->SetFocus();
  EXPECT_TRUE(A->Focused()) << "a disabled control takes no focus";
}

TEST(FixedControls, ListsKeepAValidChoice) {
  TFixedPlatform P;
  auto L = P.CreateControl(ctListBox, nullptr);
  L->SetItems({u"one", u"two"});
  L->SetItemIndex(1);
  EXPECT_EQ(L->ItemIndex(), 1);
  L->SetItemIndex(5);
  // Index 5 is past the two items, so the choice becomes -1 rather than being clamped to the last
  // item.
  EXPECT_EQ(L->ItemIndex(), -1);
  L->SetItemIndex(1);
  L->SetItems({u"only"});
  EXPECT_EQ(L->ItemIndex(), -1) << "a choice past the new items is dropped";
}

TEST(FixedControls, PaintToShowsTheValue) {
  TFixedPlatform P;
  auto E = P.CreateControl(ctPassword, nullptr);
  E->SetBounds(TRect{0, 0, 80, 20});
  E->SetText(u"secret");
  TFixedCanvas C(P, 200, 100);
  E->PaintTo(C, 10, 5);
  bool Masked = false;
  for (auto& L : C.Lines())
    if (L.find("******") != std::string::npos && L.find("secret") == std::string::npos) Masked = true;
  EXPECT_TRUE(Masked) << "a password prints as stars";
}
