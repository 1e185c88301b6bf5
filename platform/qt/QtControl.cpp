/*
 * Wraps Qt widgets as the engine's form controls. MakeWidget picks the widget for each control
 * kind, and Connect routes the widget's signals and its filtered events into the engine's
 * callbacks (change, click, mouse move, focus, keys). The accessor methods find out what the
 * widget is with qobject_cast and act only where the widget has that feature, so a call that does
 * not fit the widget (text on a list, items on an edit) does nothing or returns an empty value. A
 * progress bar's range, position and marquee are kept in the control itself and pushed to the
 * widget by ApplyRange. CreateControl falls back to the fixed platform's windowless controls when
 * there is no widget application.
 */
#include "platform/qt/QtControl.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "platform/qt/EditControls.h"
#include "platform/Canvas.h"
#include "platform/Platform.h"
#include "platform/fixed/FixedPlatform.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtPlatform.h"

namespace quillon {

namespace {

// A list's rows are one line of its font high, the height the document gives each row, so that
// a list sized for N rows shows N whole rows.
class TLineRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Only the height is replaced; the width still comes from the style's own measure of the item.
  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    QSize S = QStyledItemDelegate::sizeHint(Option, Index);
    // QFontMetrics::height is the rounded ascent plus descent, the same row height the document
    // uses.
    S.setHeight(QFontMetrics(Option.font).height());
    return S;
  }
};

// A drop-down list that tells when its list opens: opening it is a click on the control.
class TDropDownList : public QComboBox {
 public:
  using QComboBox::QComboBox;
  // Set by Connect for combo boxes; it runs before the list opens, so the click comes ahead of the
  // popup.
  std::function<void()> FOnDropDown;
  void showPopup() override {
    if (FOnDropDown) FOnDropDown();
    QComboBox::showPopup();
  }
};

// The widget is owned by Parent when there is one; with nullptr it is a top-level window.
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
    case ctRadioButton: {
      // Radio groups are the document's: radios of one paint window belong to many groups.
      auto* R = new QRadioButton(Parent);
      // Without this, Qt would uncheck every other radio with the same parent, across the
      // document's separate groups.
      R->setAutoExclusive(false);
      return R;
    }
    case ctButton: return new QPushButton(Parent);
    case ctListBox: {
      auto* L = new QListWidget(Parent);
      L->setItemDelegate(new TLineRowDelegate(L));
      // Uniform sizes let the view use one row's height for every row, which the delegate makes
      // equal anyway.
      L->setUniformItemSizes(true);
      return L;
    }
    case ctComboBox: return new TDropDownList(Parent);
    case ctProgressBar: return new QProgressBar(Parent);
    // Panels and any kind not listed here become plain frames.
    case ctPanel:
    default: return new QFrame(Parent);
  }
}

}  // namespace

// The engine's key codes of the keys form controls pass on; 0 for the others.
static int VirtualKey(int QtKey) {
  // Enter on the keypad and Return both give 13, so form code sees one key for both.
  switch (QtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_F5: return 116;
    default: return 0;
  }
}

// Shift is bit 1, Alt bit 2 and Control bit 4; for example Shift+Control gives 5.
static unsigned ShiftOf(Qt::KeyboardModifiers M) {
  return ((M & Qt::ShiftModifier) ? 1u : 0u) | ((M & Qt::AltModifier) ? 2u : 0u) |
         ((M & Qt::ControlModifier) ? 4u : 0u);
}

// Widgets made here are owned and deleted by the control; an existing widget (the other
// constructor) is not.
TQtControl::TQtControl(TControlKind Kind, QWidget* Parent)
    : FKind(Kind), FWidget(MakeWidget(Kind, Parent)), FOwned(true) {
  // The new widget starts at x = ParkedX; SetBounds places it where the document wants it.
  FWidget->move(ParkedX, 0);
  FWidget->setMouseTracking(true);
  // Memos and lists get their mouse events on the viewport, so tracking must be on there too, or
  // moves without a pressed button never arrive.
  if (auto* M = qobject_cast<QPlainTextEdit*>(FWidget)) M->viewport()->setMouseTracking(true);
  if (auto* L = qobject_cast<QListWidget*>(FWidget)) L->viewport()->setMouseTracking(true);
  Connect();
}

// The kind is taken as a panel whatever the widget is; only Connect's signal hookups that fit the
// widget apply.
TQtControl::TQtControl(QWidget* Existing) : FKind(ctPanel), FWidget(Existing), FOwned(false) { Connect(); }

TQtControl::~TQtControl() {
  // FWidget is a QPointer: if Qt has already deleted the widget (with its parent), it is null here
  // and is not deleted a second time.
  if (FWidget) FWidget->removeEventFilter(this);
  if (FOwned && FWidget) delete FWidget.data();
}

// Each callback is read when the signal fires, not when it is connected, so FOnChange and FOnClick
// can be set or changed after Connect.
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
  // A list reports both the current row and the selection, so one user change can call FOnChange
  // more than once.
  if (auto* L = qobject_cast<QListWidget*>(FWidget)) connect(L, &QListWidget::currentRowChanged, this, Changed);
  if (auto* L = qobject_cast<QListWidget*>(FWidget)) connect(L, &QListWidget::itemSelectionChanged, this, Changed);
  if (auto* C = qobject_cast<QComboBox*>(FWidget)) {
    connect(C, &QComboBox::currentIndexChanged, this, Changed);
    // Opening the list and choosing from it are clicks, as on other desktops.
    connect(C, QOverload<int>::of(&QComboBox::activated), this, [this] {
      if (FOnClick) FOnClick();
    });
    if (auto* D = dynamic_cast<TDropDownList*>(C))
      D->FOnDropDown = [this] {
        if (FOnClick) FOnClick();
      };
  }
  if (auto* L = qobject_cast<QListWidget*>(FWidget))
    connect(L, &QListWidget::itemClicked, this, [this] {
      if (FOnClick) FOnClick();
    });
  // The viewports get the same filter, so mouse events over a memo's or list's text area reach
  // eventFilter too.
  if (auto* M = qobject_cast<QPlainTextEdit*>(FWidget)) M->viewport()->installEventFilter(this);
  if (auto* L = qobject_cast<QListWidget*>(FWidget)) L->viewport()->installEventFilter(this);
}

// Returning false lets the widget handle the event as usual; only a key the engine takes is
// stopped here.
bool TQtControl::eventFilter(QObject* Watched, QEvent* Event) {
  if (!FWidget) return false;
  if (Event->type() == QEvent::MouseMove && FOnMouseMove) {
    auto* M = static_cast<QMouseEvent*>(Event);
    // Watched may be a viewport, so the point is mapped into the widget's own coordinates before
    // the engine sees it.
    const QPoint P = static_cast<QWidget*>(Watched)->mapTo(FWidget, M->position().toPoint());
    FOnMouseMove(ShiftOf(M->modifiers()), P.x(), P.y());
  }
  // Edits and memos have no click of their own: a release of the left button is one.
  if (Event->type() == QEvent::MouseButtonRelease && FOnClick &&
      static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton &&
      (qobject_cast<QLineEdit*>(FWidget) || qobject_cast<QPlainTextEdit*>(FWidget)))
    FOnClick();
  // Focus and key events count only on the widget itself; viewport events end here.
  if (Watched != FWidget) return false;
  if (Event->type() == QEvent::FocusIn && FOnEnter) FOnEnter();
  if (Event->type() == QEvent::FocusOut && FOnExit) FOnExit();
  if (Event->type() == QEvent::KeyPress) {
    auto* K = static_cast<QKeyEvent*>(Event);
    int Key = VirtualKey(K->key());
    // Keys with no engine code go straight to the widget without calling the handlers.
    if (Key == 0) return false;
    const unsigned Shift = ShiftOf(K->modifiers());
    if (FOnKeyDown) {
      FOnKeyDown(Key, Shift);
      // A handler that has set Key to 0 has taken the key: the event is stopped and FOnKeyPress is
      // skipped.
      if (Key == 0) return true;
    }
    if (FOnKeyPress) {
      FOnKeyPress(Key);
      if (Key == 0) return true;
    }
  }
  return false;
}

TRect TQtControl::Bounds() const {
  const QRect G = FWidget->geometry();
  // Converts Qt's width and height into the engine's right and bottom edges, which lie one past
  // the last pixel.
  return TRect{G.left(), G.top(), G.left() + G.width(), G.top() + G.height()};
}

void TQtControl::SetBounds(const TRect& R) { FWidget->setGeometry(R.Left, R.Top, R.Width(), R.Height()); }
// A control also counts as visible when it has not been hidden itself but sits in a window that is
// not shown yet.
bool TQtControl::Visible() const { return FWidget->isVisible() || !FWidget->isHidden(); }
void TQtControl::SetVisible(bool V) { FWidget->setVisible(V); }
bool TQtControl::Enabled() const { return FWidget->isEnabled(); }
void TQtControl::SetEnabled(bool E) { FWidget->setEnabled(E); }
bool TQtControl::Focused() const { return FWidget->hasFocus(); }
void TQtControl::SetFocus() { FWidget->setFocus(Qt::OtherFocusReason); }
// Without a tab stop the control still takes focus by a click.
void TQtControl::SetTabStop(bool T) { FWidget->setFocusPolicy(T ? Qt::StrongFocus : Qt::ClickFocus); }

void TQtControl::SetTabOrderAfter(TControl* Previous) {
  // Only another Qt control with a live widget can be chained; any other control is ignored.
  if (auto* P = dynamic_cast<TQtControl*>(Previous); P && P->FWidget) QWidget::setTabOrder(P->FWidget, FWidget);
}

void TQtControl::Invalidate() { FWidget->update(); }

ThtString TQtControl::Text() const {
  if (auto* E = qobject_cast<QLineEdit*>(FWidget)) return FromQString(E->text());
  if (auto* M = qobject_cast<QPlainTextEdit*>(FWidget)) return FromQString(M->toPlainText());
  if (auto* B = qobject_cast<QAbstractButton*>(FWidget)) return FromQString(B->text());
  // A combo box reports its current entry, yet SetText does not change it; its text comes from
  // SetItems and SetItemIndex.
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

// Lists and combo boxes lose their previous entries and current index before the new ones are
// added.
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
  // -1 means no current item, including widgets that have no items.
  return -1;
}

void TQtControl::SetItemIndex(int I) {
  // In a multi-select list the current item is only where the keyboard is; the selection stays.
  if (auto* W = qobject_cast<QListWidget*>(FWidget))
    W->setCurrentRow(I, W->selectionMode() == QAbstractItemView::SingleSelection ? QItemSelectionModel::ClearAndSelect
                                                                                 : QItemSelectionModel::NoUpdate);
  if (auto* C = qobject_cast<QComboBox*>(FWidget)) C->setCurrentIndex(I);
}

// A maximum below the minimum is raised to it, and the position is pulled inside: SetRange(10, 5)
// with position 0 gives range 10 to 10 and position 10.
void TQtControl::SetRange(int Min, int Max) {
  FMin = Min;
  FMax = std::max(Min, Max);
  FPosition = std::clamp(FPosition, FMin, FMax);
  ApplyRange();
}

void TQtControl::SetPosition(int Pos) {
  FPosition = std::clamp(Pos, FMin, FMax);
  // During a marquee the position is only remembered; ApplyRange shows it when the marquee ends.
  if (auto* P = qobject_cast<QProgressBar*>(FWidget); P && !FMarquee) P->setValue(FPosition);
}

void TQtControl::SetMarquee(bool M) {
  FMarquee = M;
  ApplyRange();
}

void TQtControl::ApplyRange() {
  auto* P = qobject_cast<QProgressBar*>(FWidget);
  if (!P) return;
  if (FMarquee) {
    P->setRange(0, 0);
  } else {
    P->setRange(FMin, FMax);
    P->setValue(FPosition);
  }
}

void TQtControl::SetBarColor(TColor C) {
  FBarColor = C;
  // TColor holds red in the low byte, then green, then blue; any value with the high byte set is
  // remembered but not applied. For example 0x0000FF makes the bar red (255, 0, 0).
  if (C == clNone || (C & 0xFF000000) != 0) return;
  QPalette P = FWidget->palette();
  // The bar's chunk is drawn in the palette's highlight colour.
  P.setColor(QPalette::Highlight, QColor(int(C & 0xFF), int((C >> 8) & 0xFF), int((C >> 16) & 0xFF)));
  FWidget->setPalette(P);
}

void TQtControl::PaintTo(TCanvas& Canvas, int X, int Y) {
  // The widget's own look, taken as a picture, so that printed forms show what was on screen.
  const QImage Img = FWidget->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // The copy goes through an engine bitmap so any canvas can draw it, whatever platform made that
  // canvas.
  auto B = CurrentPlatform().CreateBitmap(Img.width(), Img.height());
  for (int Py = 0; Py < Img.height(); ++Py) {
    const QRgb* Line = reinterpret_cast<const QRgb*>(Img.constScanLine(Py));
    for (int Px = 0; Px < Img.width(); ++Px)
      B->SetPixel(Px, Py, TColor(qRed(Line[Px]) | (qGreen(Line[Px]) << 8) | (qBlue(Line[Px]) << 16)));
  }
  Canvas.Draw(X, Y, *B);
}

void TQtControl::SetFont(const TFontDesc& F) {
  // The face the document measures text with, so the control's text fits the room measured for it.
  QFont Q = TQtFont(F).Font();
  // Underline and strike-out are set on the copy, so they reach the control even where the
  // measuring font leaves them out.
  Q.setUnderline(F.Style & fsUnderline);
  Q.setStrikeOut(F.Style & fsStrikeOut);
  FWidget->setFont(Q);
  // Same colour test as SetBarColor: values with the high byte set leave the palette unchanged.
  if (F.Color != clNone && (F.Color & 0xFF000000) == 0) {
    QPalette P = FWidget->palette();
    const QColor C(int(F.Color & 0xFF), int((F.Color >> 8) & 0xFF), int((F.Color >> 16) & 0xFF));
    P.setColor(QPalette::Text, C);
    P.setColor(QPalette::WindowText, C);
    P.setColor(QPalette::ButtonText, C);
    FWidget->setPalette(P);
  }
}

void TQtControl::SetColor(TColor C) {
  if (C == clNone || (C & 0xFF000000) != 0) return;
  QPalette P = FWidget->palette();
  const QColor Q(int(C & 0xFF), int((C >> 8) & 0xFF), int((C >> 16) & 0xFF));
  // Base is the background of text fields and list areas inside the widget.
  P.setColor(QPalette::Base, Q);
  if (FKind == ctPanel) {
    // A panel is filled with its colour, not only the fields inside it.
    P.setColor(QPalette::Window, Q);
    FWidget->setAutoFillBackground(true);
  }
  FWidget->setPalette(P);
}

void TQtControl::SetBorder(bool B) {
  if (auto* E = qobject_cast<QLineEdit*>(FWidget)) E->setFrame(B);
  // Memos and lists are QFrames through their scroll area, as are panels, so this sets or clears
  // their frame.
  if (auto* F = qobject_cast<QFrame*>(FWidget); F && !qobject_cast<QLineEdit*>(FWidget))
    F->setFrameShape(B ? QFrame::StyledPanel : QFrame::NoFrame);
}

void TQtControl::SetReadOnly(bool R) {
  if (auto* E = qobject_cast<QLineEdit*>(FWidget)) E->setReadOnly(R);
  if (auto* M = qobject_cast<QPlainTextEdit*>(FWidget)) M->setReadOnly(R);
}

void TQtControl::SetMaxLength(int N) {
  // QLineEdit's own limit is its default when none is asked for.
  if (auto* E = qobject_cast<QLineEdit*>(FWidget)) E->setMaxLength(N > 0 ? N : 32767);
  if (auto* M = qobject_cast<ThtMemo*>(FWidget)) M->SetMaxLength(N);
}

void TQtControl::SetTextHint(const ThtString& S) {
  if (auto* E = qobject_cast<QLineEdit*>(FWidget)) E->setPlaceholderText(ToQString(S));
  if (auto* M = qobject_cast<ThtMemo*>(FWidget))
    M->SetTextHint(S.empty() ? QStringList() : ToQString(S).split(QLatin1Char('\n')));
  if (auto* C = qobject_cast<QComboBox*>(FWidget)) C->setPlaceholderText(ToQString(S));
}

void TQtControl::SetWordWrap(bool W) {
  if (auto* M = qobject_cast<QPlainTextEdit*>(FWidget)) {
    M->setLineWrapMode(W ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    // A wrapping memo never has lines wider than itself, so its horizontal scroll bar is turned
    // off.
    M->setHorizontalScrollBarPolicy(W ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  }
}

std::vector<ThtString> TQtControl::DisplayLines() const {
  std::vector<ThtString> Lines;
  auto* M = qobject_cast<QPlainTextEdit*>(FWidget);
  if (!M) return Lines;
  // Laid out here at the memo's text width, so that a memo out of view (or never shown) breaks
  // its lines as it would show them.
  const bool Wrap = M->lineWrapMode() != QPlainTextEdit::NoWrap;
  // The width left for text: for example a 200-pixel memo with a 1-pixel frame, a 4-pixel document
  // margin and no scroll bar gives 200 - 2 - 8 = 190; it is never below 1.
  const qreal Width =
      std::max<qreal>(1, M->width() - 2 * M->frameWidth() - 2 * M->document()->documentMargin() -
                             (M->verticalScrollBar()->isVisible() ? M->verticalScrollBar()->width() : 0));
  QTextOption Option = M->document()->defaultTextOption();
  // Words longer than the line are broken anywhere, as the memo itself does, so no line is wider
  // than Width.
  Option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  for (QTextBlock B = M->document()->begin(); B.isValid(); B = B.next()) {
    const QString Text = B.text();
    // Unwrapped blocks and empty blocks each give exactly one line, so an empty paragraph still
    // counts as a line.
    if (!Wrap || Text.isEmpty()) {
      Lines.push_back(FromQString(Text));
      continue;
    }
    QTextLayout Layout(Text, M->font());
    Layout.setTextOption(Option);
    Layout.beginLayout();
    for (QTextLine Line = Layout.createLine(); Line.isValid(); Line = Layout.createLine()) {
      Line.setLineWidth(Width);
      Lines.push_back(FromQString(Text.mid(Line.textStart(), Line.textLength())));
    }
    Layout.endLayout();
  }
  return Lines;
}

// Extended selection allows Shift and Control ranges; SetItemIndex then moves only the current
// item, not the selection.
void TQtControl::SetMultiSelect(bool M) {
  if (auto* L = qobject_cast<QListWidget*>(FWidget))
    L->setSelectionMode(M ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

int TQtControl::ItemCount() const {
  if (auto* L = qobject_cast<QListWidget*>(FWidget)) return L->count();
  if (auto* C = qobject_cast<QComboBox*>(FWidget)) return C->count();
  return 0;
}

bool TQtControl::Selected(int I) const {
  auto* L = qobject_cast<QListWidget*>(FWidget);
  // Indices outside the list give false rather than reaching a missing item.
  return L && I >= 0 && I < L->count() && L->item(I)->isSelected();
}

void TQtControl::SetSelected(int I, bool S) {
  if (auto* L = qobject_cast<QListWidget*>(FWidget); L && I >= 0 && I < L->count()) L->item(I)->setSelected(S);
}

int TQtControl::TopIndex() const {
  auto* L = qobject_cast<QListWidget*>(FWidget);
  if (!L || L->count() == 0) return 0;
  // The row under the point just inside the viewport's top-left corner is the first one shown; 0
  // when no row is there.
  const QModelIndex Top = L->indexAt(QPoint(1, 1));
  return Top.isValid() ? Top.row() : 0;
}

void TQtControl::SetTopIndex(int I) {
  // Out-of-range indices leave the list where it is.
  if (auto* L = qobject_cast<QListWidget*>(FWidget); L && I >= 0 && I < L->count())
    L->scrollToItem(L->item(I), QAbstractItemView::PositionAtTop);
}

int TQtControl::NaturalHeight() const { return FWidget->sizeHint().height(); }

int TQtControl::ExtraRowHeight() const {
  // A memo lays its lines out at their exact height rounded up; the document measures the
  // font's rounded ascent and descent.
  if (!qobject_cast<QPlainTextEdit*>(FWidget)) return 0;
  const QFontMetricsF Exact(FWidget->font());
  // For example an exact ascent of 11.4 and descent of 3.4 round up to 15; with a rounded height
  // of 14 the extra is 1. Never negative.
  return std::max(0, int(std::ceil(Exact.ascent() + Exact.descent())) - QFontMetrics(FWidget->font()).height());
}

int TQtControl::FrameWidth() const {
  // 0 for widgets that are not frames, such as edits, buttons and progress bars.
  if (auto* F = qobject_cast<QFrame*>(FWidget)) return F->frameWidth();
  return 0;
}

std::unique_ptr<TControl> TQtPlatform::CreateControl(TControlKind Kind, TControl* Parent) {
  // Widgets need a widget application; a program with only a GUI application (drawing pictures
  // of documents) gets controls that keep their state and paint as frames with their text.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    // Made once, on the first control asked for without a widget application, and shared by all
    // such controls.
    static TFixedPlatform Windowless;
    return Windowless.CreateControl(Kind, nullptr);
  }
  auto* P = dynamic_cast<TQtControl*>(Parent);
  // A parent that is not a Qt control, or no parent, gives a top-level widget.
  return std::make_unique<TQtControl>(Kind, P ? P->Widget() : nullptr);
}

}  // namespace quillon
