// TFontForm: the dialog for the viewer's default font, text colour, link colour and background,
// with a live sample of a small document.
#pragma once

#include <QDialog>
#include <functional>
#include <utility>
#include <vector>

#include "input/HtmlGlobals.h"
#include "platform/Graphics.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace quillon {

class THtmlViewer;

class TFontForm : public QDialog {
  Q_OBJECT
 public:
  explicit TFontForm(QWidget* Owner);
  ~TFontForm() override;

  void SetFontName(const ThtString& Value);
  void SetFontSize(int Value);
  void SetFontColor(TColor Value);
  void SetHotSpotColor(TColor Value);
  void SetBackground(TColor Value);
  ThtString GetFontName() const;
  int GetFontSize() const;
  TColor GetFontColor() const;
  TColor GetHotSpotColor() const;
  TColor GetBackground() const;
  // Back to the values the dialog was shown with.
  void ResetButtonClick();
  // How a colour is chosen with the colour dialog; replaceable for tests.
  std::function<bool(TColor& Color)> PickColor;

  THtmlViewer* FontViewer = nullptr;
  QComboBox *FontNameComboBox, *FontColorComboBox, *LinkColorComboBox, *BackgroundColorComboBox;
  QSpinBox* FontSizeEdit;
  QPushButton *FontColorButton, *LinkColorButton, *BackgroundColorButton, *ResetButton, *OKButton, *Cancel;

 protected:
  void showEvent(QShowEvent* E) override;

 private:
  // The entry showing Color: a named one, or "Custom color" now holding Color.
  int IndexOfColor(QComboBox* Box, TColor Color);
  TColor ColorOfIndex(const QComboBox* Box, TColor Default) const;
  void SelectColor(QComboBox* Box, TColor Color);
  void AnythingChanged();
  void LoadAgain();
  void ChooseColor(QComboBox* Box);
  std::vector<std::pair<ThtString, TColor>> Colors;
  int CustomColorIndex = 0;
  bool FLoading = false;
  ThtString InitialFontName;
  int InitialFontSize = 12;
  TColor InitialFontColor = clBlack, InitialHotSpotColor = RGB(0, 0, 255), InitialBackground = clWhite;
};

}  // namespace quillon
