/*
 * Builds the dialog for the default font and colours. The three colour combo boxes share one list
 * of named colours, with a "Custom color" entry placed at its sorted spot; each item carries its
 * colour as item data. Setters change controls while FLoading is set, so change signals do not
 * fire AnythingChanged, then push the value to the sample viewer and reload it. User edits take
 * the reverse path: AnythingChanged reads every control back into the sample. showEvent records
 * what is shown as the values Reset returns to, so the setters are meant to be called before
 * showing.
 */
#include "app/FontForm.h"

#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/Platform.h"
#include "platform/qt/QtPlatform.h"
#include "style/Colors.h"
#include "viewer/HtmlViewer.h"

namespace quillon {

namespace {

const char16_t* const SampleText =
    u"<center><h1>Heading</h1></center><ul>Some normal text.<li><a href=NoWhere>HotSpot Item</a><li><b>Bold "
    u"Text</b><li><i>Italicized Text</i><li><code>Code Text</code></ul> <hr>";
const char16_t* const CustomColor = u"Custom color";

}  // namespace

TFontForm::TFontForm(QWidget* Owner) : QDialog(Owner) {
  setWindowTitle(QStringLiteral("Edit Default Font and Colors"));
  resize(480, 416);
  setMinimumSize(355, 455);
  FontViewer = new THtmlViewer(this);
  FontViewer->SetBorderStyle(htSingle);
  FontViewer->SetFontName(u"Times New Roman");
  FontViewer->SetPreFontName(u"Courier New");
  FontViewer->SetHistoryMaxCount(0);
  FontViewer->SetHtOptions(THtmlViewerOptions());
  FontViewer->SetNoSelect(true);
  FontViewer->SetScrollBars(ssVertical);
  FontViewer->SetViewImages(false);

  FontNameComboBox = new QComboBox(this);
  std::vector<ThtString> Families = CurrentPlatform().FontFamilies();
  // "System" is put first when the platform lacks it, because SetFontName falls back to it.
  if (std::find(Families.begin(), Families.end(), u"System") == Families.end()) Families.insert(Families.begin(), u"System");
  for (const ThtString& F : Families) FontNameComboBox->addItem(ToQString(F));
  FontSizeEdit = new QSpinBox(this);
  // The spin box clamps a value outside 6 to 24, and GetFontSize reads it back clamped.
  FontSizeEdit->setRange(6, 24);
  FontSizeEdit->setValue(12);

  // The named colours, sorted as a person reads them, with a place for one of the user's own.
  Colors = NamedColorList();
  // lower_bound needs NamedColorList already ordered by this case-insensitive comparison.
  auto Less = [](const ThtString& A, const ThtString& B) { return htLowerCase(A) < htLowerCase(B); };
  auto Pos = std::lower_bound(Colors.begin(), Colors.end(), ThtString(CustomColor),
                              [&](const auto& E, const ThtString& K) { return Less(E.first, K); });
  // Taken before the insert, while Pos still marks where the custom entry will land. It is the
  // same index in all three boxes, since each box is built from this list.
  CustomColorIndex = int(Pos - Colors.begin());
  Colors.insert(Pos, {CustomColor, clBlack});
  auto ColorBox = [this] {
    auto* B = new QComboBox(this);
    // Each colour is stored as uint item data, which ColorOfIndex and IndexOfColor read back.
    for (const auto& [Name, Value] : Colors) B->addItem(ToQString(Name), QVariant::fromValue<uint>(Value));
    return B;
  };
  FontColorComboBox = ColorBox();
  LinkColorComboBox = ColorBox();
  BackgroundColorComboBox = ColorBox();
  FontColorButton = new QPushButton(QStringLiteral("..."), this);
  LinkColorButton = new QPushButton(QStringLiteral("..."), this);
  BackgroundColorButton = new QPushButton(QStringLiteral("..."), this);
  ResetButton = new QPushButton(QStringLiteral("&Reset"), this);
  OKButton = new QPushButton(QStringLiteral("O&K"), this);
  OKButton->setDefault(true);
  Cancel = new QPushButton(QStringLiteral("Cancel"), this);

  auto* Grid = new QGridLayout;
  auto Row = [&](int R, const QString& Label, QWidget* Field, QWidget* Button) {
    auto* L = new QLabel(Label, this);
    L->setBuddy(Field);
    Grid->addWidget(L, R, 0);
    Grid->addWidget(Field, R, 1);
    if (Button) Grid->addWidget(Button, R, 2);
  };
  Row(0, QStringLiteral("Font &Name"), FontNameComboBox, nullptr);
  Row(1, QStringLiteral("Font &Size"), FontSizeEdit, nullptr);
  Row(2, QStringLiteral("&Font Color"), FontColorComboBox, FontColorButton);
  Row(3, QStringLiteral("&Link Color"), LinkColorComboBox, LinkColorButton);
  Row(4, QStringLiteral("&Background"), BackgroundColorComboBox, BackgroundColorButton);
  auto* Buttons = new QHBoxLayout;
  Buttons->addWidget(ResetButton);
  Buttons->addStretch();
  Buttons->addWidget(OKButton);
  Buttons->addWidget(Cancel);
  auto* L = new QVBoxLayout(this);
  L->addWidget(FontViewer, 1);
  L->addLayout(Grid);
  L->addLayout(Buttons);

  connect(FontNameComboBox, &QComboBox::currentIndexChanged, this, [this] { AnythingChanged(); });
  connect(FontSizeEdit, &QSpinBox::valueChanged, this, [this] { AnythingChanged(); });
  for (QComboBox* B : {FontColorComboBox, LinkColorComboBox, BackgroundColorComboBox})
    connect(B, &QComboBox::currentIndexChanged, this, [this] { AnythingChanged(); });
  connect(FontColorButton, &QPushButton::clicked, this, [this] { ChooseColor(FontColorComboBox); });
  connect(LinkColorButton, &QPushButton::clicked, this, [this] { ChooseColor(LinkColorComboBox); });
  connect(BackgroundColorButton, &QPushButton::clicked, this, [this] { ChooseColor(BackgroundColorComboBox); });
  connect(ResetButton, &QPushButton::clicked, this, [this] { ResetButtonClick(); });
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
  // A cancelled colour dialog returns an invalid QColor, so C is left unchanged and false is
  // returned.
  PickColor = [this](TColor& C) {
    const QColor Q = QColorDialog::getColor(ToQColor(ColorToRGB(C)), this);
    if (!Q.isValid()) return false;
    C = RGB(Q.red(), Q.green(), Q.blue());
    return true;
  };
  LoadAgain();
}

TFontForm::~TFontForm() = default;

void TFontForm::showEvent(QShowEvent* E) {
  // Captures what the setters put in place before showing; ResetButtonClick restores these values.
  InitialFontName = GetFontName();
  InitialFontSize = GetFontSize();
  InitialFontColor = GetFontColor();
  InitialHotSpotColor = GetHotSpotColor();
  InitialBackground = GetBackground();
  QDialog::showEvent(E);
}

// The custom entry is skipped while searching, so a colour equal to a named one selects the named
// entry. Any other colour is written into the custom entry of this box only.
int TFontForm::IndexOfColor(QComboBox* Box, TColor Color) {
  for (int I = 0; I < Box->count(); ++I)
    if (I != CustomColorIndex && TColor(Box->itemData(I).toUInt()) == Color) return I;
  Box->setItemData(CustomColorIndex, QVariant::fromValue<uint>(Color));
  return CustomColorIndex;
}

TColor TFontForm::ColorOfIndex(const QComboBox* Box, TColor Default) const {
  const int I = Box->currentIndex();
  // An empty selection, index -1, yields Default.
  return I < 0 ? Default : TColor(Box->itemData(I).toUInt());
}

void TFontForm::SelectColor(QComboBox* Box, TColor Color) {
  const int I = IndexOfColor(Box, Color);
  // setCurrentIndex to the current index emits no signal, hence the direct call.
  if (Box->currentIndex() == I) {
    AnythingChanged();  // the custom entry may now hold another colour
    return;
  }
  Box->setCurrentIndex(I);
}

void TFontForm::SetFontName(const ThtString& Value) {
  // Keeps the combo box's change signal from reaching AnythingChanged while the control is set
  // from code.
  FLoading = true;
  int I = FontNameComboBox->findText(ToQString(Value), Qt::MatchFixedString);
  // MatchFixedString matches regardless of case; an unknown name shows "System", which the
  // constructor guarantees is present.
  if (I < 0) I = FontNameComboBox->findText(QStringLiteral("System"));
  FontNameComboBox->setCurrentIndex(I);
  FLoading = false;
  // The sample keeps the name asked for, installed or not, until another is chosen.
  FontViewer->SetFontName(Value);
  LoadAgain();
}

void TFontForm::SetFontSize(int Value) {
  FLoading = true;
  FontSizeEdit->setValue(Value);
  FLoading = false;
  FontViewer->SetFontSize(Value);
  LoadAgain();
}

void TFontForm::SetFontColor(TColor Value) {
  FLoading = true;
  SelectColor(FontColorComboBox, Value);
  FLoading = false;
  FontViewer->SetFontColor(Value);
  LoadAgain();
}

void TFontForm::SetHotSpotColor(TColor Value) {
  FLoading = true;
  SelectColor(LinkColorComboBox, Value);
  FLoading = false;
  FontViewer->SetHotSpotColor(Value);
  LoadAgain();
}

void TFontForm::SetBackground(TColor Value) {
  FLoading = true;
  SelectColor(BackgroundColorComboBox, Value);
  FLoading = false;
  FontViewer->SetDefBackground(Value);
}

ThtString TFontForm::GetFontName() const {
  const QString T = FontNameComboBox->currentText();
  // An empty combo box reports the name the dialog was shown with.
  return T.isEmpty() ? InitialFontName : FromQString(T);
}

int TFontForm::GetFontSize() const { return FontSizeEdit->value(); }
TColor TFontForm::GetFontColor() const { return ColorOfIndex(FontColorComboBox, InitialFontColor); }
TColor TFontForm::GetHotSpotColor() const { return ColorOfIndex(LinkColorComboBox, InitialHotSpotColor); }
TColor TFontForm::GetBackground() const { return ColorOfIndex(BackgroundColorComboBox, InitialBackground); }

void TFontForm::AnythingChanged() {
  if (FLoading) return;
  // Every control is pushed, not only the one that changed, so the sample always matches the whole
  // dialog.
  FontViewer->SetDefBackground(GetBackground());
  FontViewer->SetFontColor(GetFontColor());
  FontViewer->SetFontName(GetFontName());
  FontViewer->SetFontSize(GetFontSize());
  FontViewer->SetHotSpotColor(GetHotSpotColor());
  LoadAgain();
}

void TFontForm::LoadAgain() { FontViewer->LoadFromString(SampleText); }

void TFontForm::ChooseColor(QComboBox* Box) {
  // The colour dialog starts from the box's current colour, or black when nothing is selected.
  TColor C = ColorOfIndex(Box, clBlack);
  if (!PickColor || !PickColor(C)) return;
  // The box passed in decides the setter; any box other than the first two is treated as the
  // background.
  if (Box == FontColorComboBox)
    SetFontColor(C);
  else if (Box == LinkColorComboBox)
    SetHotSpotColor(C);
  else
    SetBackground(C);
}

void TFontForm::ResetButtonClick() {
  SetFontName(InitialFontName);
  SetFontSize(InitialFontSize);
  SetFontColor(InitialFontColor);
  SetHotSpotColor(InitialHotSpotColor);
  SetBackground(InitialBackground);
}

}  // namespace quillon
