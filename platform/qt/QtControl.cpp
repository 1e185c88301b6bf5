#include "platform/qt/QtControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include "forms/widgets/EditControls.h"
#include "platform/Canvas.h"
#include "platform/Platform.h"
#include "platform/qt/QtPlatform.h"

namespace quillon {

namespace {

QWidget* MakeWidget(TControlKind Kind, QWidget* Parent) {
  switch (Kind) {
    case ctEdit: return new ThtEdit(Parent);
    case ctPassword: {
      auto* E = new ThtEdit(Parent);
      E->setEchoMode(QLineEdit::Password);
      return E;
    }
    case ctMemo: return new ThtMemo(Parent);
    case ctCheckBox: return new QCheckBox(Parent);
    case ctRadioButton: return new QRadioButton(Parent);
    case ctButton: return new QPushButton(Parent);
    case ctListBox: return new QListWidget(Parent);
    case ctComboBox: return new QComboBox(Parent);
    case ctProgressBar: return new QProgressBar(Parent);
    case ctPanel:
    default: return new QFrame(Parent);
  }
}

}  // namespace

TQtControl::TQtControl(TControlKind Kind, QWidget* Parent)
    : FKind(Kind), FWidget(MakeWidget(Kind, Parent)), FOwned(true) {
  FWidget->move(ParkedX, 0);
  Connect();
}

TQtControl::TQtControl(QWidget* Existing) : FKind(ctPanel), FWidget(Existing), FOwned(false) { Connect(); }

TQtControl::~TQtControl() {
  if (FWidget) FWidget->removeEventFilter(this);
  if (FOwned && FWidget) delete FWidget.data();
}

void TQtControl::Connect() {
  FWidget->installEventFilter(this);
  auto Changed = [this] {
    if (FOnChange) FOnChange();
  };
  if (auto* E = qobject_cast<QLineEdit*>(FWidget)) connect(E, &QLineEdit::textChanged, this, Changed);
  if (auto* M = qobject_cast<QPlainTextEdit*>(FWidget)) connect(M, &QPlainTextEdit::textChanged, this, Changed);
  if (auto* B = qobject_cast<QAbstractButton*>(FWidget)) {
    connect(B, &QAbstractButton::toggled, this, Changed);
    connect(B, &QAbstractButton::clicked, this, [this] {
      if (FOnClick) FOnClick();
    });
  }
  if (auto* L = qobject_cast<QListWidget*>(FWidget)) connect(L, &QListWidget::currentRowChanged, this, Changed);
  if (auto* C = qobject_cast<QComboBox*>(FWidget)) connect(C, &QComboBox::currentIndexChanged, this, Changed);
}

bool TQtControl::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == FWidget) {
    if (Event->type() == QEvent::FocusIn && FOnEnter) FOnEnter();
    if (Event->type() == QEvent::FocusOut && FOnExit) FOnExit();
  }
  return false;
}

TRect TQtControl::Bounds() const {
  const QRect G = FWidget->geometry();
  return TRect{G.left(), G.top(), G.left() + G.width(), G.top() + G.height()};
}

void TQtControl::SetBounds(const TRect& R) { FWidget->setGeometry(R.Left, R.Top, R.Width(), R.Height()); }
bool TQtControl::Visible() const { return FWidget->isVisible() || !FWidget->isHidden(); }
void TQtControl::SetVisible(bool V) { FWidget->setVisible(V); }
bool TQtControl::Enabled() const { return FWidget->isEnabled(); }
void TQtControl::SetEnabled(bool E) { FWidget->setEnabled(E); }
bool TQtControl::Focused() const { return FWidget->hasFocus(); }
void TQtControl::SetFocus() { FWidget->setFocus(Qt::OtherFocusReason); }
void TQtControl::SetTabStop(bool T) { FWidget->setFocusPolicy(T ? Qt::StrongFocus : Qt::ClickFocus); }

void TQtControl::SetTabOrderAfter(TControl* Previous) {
  if (auto* P = dynamic_cast<TQtControl*>(Previous); P && P->FWidget) QWidget::setTabOrder(P->FWidget, FWidget);
}

void TQtControl::Invalidate() { FWidget->update(); }

ThtString TQtControl::Text() const {
  if (auto* E = qobject_cast<QLineEdit*>(FWidget)) return FromQString(E->text());
  if (auto* M = qobject_cast<QPlainTextEdit*>(FWidget)) return FromQString(M->toPlainText());
  if (auto* B = qobject_cast<QAbstractButton*>(FWidget)) return FromQString(B->text());
  if (auto* C = qobject_cast<QComboBox*>(FWidget)) return FromQString(C->currentText());
  return ThtString();
}

void TQtControl::SetText(const ThtString& S) {
  const QString Q = ToQString(S);
  if (auto* E = qobject_cast<QLineEdit*>(FWidget)) E->setText(Q);
  if (auto* M = qobject_cast<QPlainTextEdit*>(FWidget)) M->setPlainText(Q);
  if (auto* B = qobject_cast<QAbstractButton*>(FWidget)) B->setText(Q);
}

bool TQtControl::Checked() const {
  auto* B = qobject_cast<QAbstractButton*>(FWidget);
  return B && B->isChecked();
}

void TQtControl::SetChecked(bool C) {
  if (auto* B = qobject_cast<QAbstractButton*>(FWidget)) B->setChecked(C);
}

void TQtControl::SetItems(const std::vector<ThtString>& Items) {
  QStringList L;
  for (const auto& I : Items) L << ToQString(I);
  if (auto* W = qobject_cast<QListWidget*>(FWidget)) {
    W->clear();
    W->addItems(L);
  }
  if (auto* C = qobject_cast<QComboBox*>(FWidget)) {
    C->clear();
    C->addItems(L);
  }
}

int TQtControl::ItemIndex() const {
  if (auto* W = qobject_cast<QListWidget*>(FWidget)) return W->currentRow();
  if (auto* C = qobject_cast<QComboBox*>(FWidget)) return C->currentIndex();
  return -1;
}

void TQtControl::SetItemIndex(int I) {
  if (auto* W = qobject_cast<QListWidget*>(FWidget)) W->setCurrentRow(I);
  if (auto* C = qobject_cast<QComboBox*>(FWidget)) C->setCurrentIndex(I);
}

void TQtControl::SetRange(int Min, int Max) {
  if (auto* P = qobject_cast<QProgressBar*>(FWidget)) P->setRange(Min, Max);
}

void TQtControl::SetPosition(int Pos) {
  if (auto* P = qobject_cast<QProgressBar*>(FWidget)) P->setValue(Pos);
}

void TQtControl::PaintTo(TCanvas& Canvas, int X, int Y) {
  // The widget's own look, taken as a picture, so that printed forms show what was on screen.
  const QImage Img = FWidget->grab().toImage().convertToFormat(QImage::Format_RGB32);
  auto B = CurrentPlatform().CreateBitmap(Img.width(), Img.height());
  for (int Py = 0; Py < Img.height(); ++Py) {
    const QRgb* Line = reinterpret_cast<const QRgb*>(Img.constScanLine(Py));
    for (int Px = 0; Px < Img.width(); ++Px)
      B->SetPixel(Px, Py, TColor(qRed(Line[Px]) | (qGreen(Line[Px]) << 8) | (qBlue(Line[Px]) << 16)));
  }
  Canvas.Draw(X, Y, *B);
}

std::unique_ptr<TControl> TQtPlatform::CreateControl(TControlKind Kind, TControl* Parent) {
  auto* P = dynamic_cast<TQtControl*>(Parent);
  return std::make_unique<TQtControl>(Kind, P ? P->Widget() : nullptr);
}

}  // namespace quillon
