// The default font and colour dialog.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>

#include "app/FontForm.h"
#include "viewer/HtmlViewer.h"

namespace quillon {
namespace {

// An unknown font shows as "System" in the combo box, while the preview keeps the name it was
// given. A colour with a name shows that name; any other colour shows "Custom color" and keeps its
// exact value.
TEST(FontFormTest, FontsNotInstalledAndColoursWithoutNames) {
  TFontForm F(nullptr);
  F.SetFontName(u"No Such Font At All");
  EXPECT_EQ(F.FontNameComboBox->currentText().toStdString(), "System");
  EXPECT_EQ(F.FontViewer->DefFontName(), u"No Such Font At All");
  F.SetFontColor(RGB(255, 0, 0));
  EXPECT_EQ(F.FontColorComboBox->currentText().toStdString(), "red");
  F.SetFontColor(RGB(1, 2, 3));
  EXPECT_EQ(F.FontColorComboBox->currentText().toStdString(), "Custom color");
  EXPECT_EQ(F.GetFontColor(), RGB(1, 2, 3));
  EXPECT_EQ(F.FontViewer->DefFontColor(), RGB(1, 2, 3));
  // The colour dialog's choice goes through the same setter.
  F.PickColor = [](TColor& C) {
    C = RGB(4, 5, 6);
    return true;
  };
  F.LinkColorButton->click();
  EXPECT_EQ(F.GetHotSpotColor(), RGB(4, 5, 6));
  EXPECT_EQ(F.LinkColorComboBox->currentText().toStdString(), "Custom color");
}

// show() records the values the dialog opened with. Later changes reach the preview viewer, and
// ResetButtonClick brings back the recorded values.
TEST(FontFormTest, ResetRestoresTheValuesShown) {
  TFontForm F(nullptr);
  F.SetFontName(u"System");
  F.SetFontSize(14);
  F.SetFontColor(clBlack);
  F.SetHotSpotColor(RGB(0, 0, 255));
  F.SetBackground(clWhite);
  F.show();  // the values the dialog opens with
  F.SetFontSize(20);
  F.FontColorComboBox->setCurrentIndex(F.FontColorComboBox->findText("red"));
  F.SetBackground(RGB(9, 9, 9));
  EXPECT_EQ(F.FontViewer->DefFontSize(), 20);
  EXPECT_EQ(F.FontViewer->DefFontColor(), RGB(255, 0, 0));
  F.ResetButtonClick();
  EXPECT_EQ(F.GetFontSize(), 14);
  EXPECT_EQ(F.GetFontColor(), clBlack);
  EXPECT_EQ(F.GetHotSpotColor(), RGB(0, 0, 255));
  EXPECT_EQ(F.GetBackground(), clWhite);
  EXPECT_EQ(F.FontViewer->DefFontSize(), 14);
  F.hide();
}

}  // namespace
}  // namespace quillon
