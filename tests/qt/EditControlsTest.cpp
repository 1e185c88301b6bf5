/*
 * Checks three behaviours of the edit controls by driving them directly: a memo paints its hint
 * only while it holds no text, a memo's length limit cuts both new input and text already there,
 * and a single-line edit selects everything on Ctrl+A. Painting is judged by counting inked pixels
 * in a grab of the widget against its base colour.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QKeyEvent>
#include <QPixmap>
#include <QApplication>

#include "platform/qt/EditControls.h"

using namespace quillon;

namespace {
// Pixels that are neither the background nor close to it: something was painted.
int InkedPixels(const QImage& Img, QColor Background) {
  // A pixel counts as ink when the summed absolute differences of red, green and blue from the
  // background exceed 60. For example, against white a grey of 230 on each channel differs by 75
  // and counts, while 240 differs by 45 and does not.
  int N = 0;
  for (int Y = 0; Y < Img.height(); ++Y)
    for (int X = 0; X < Img.width(); ++X) {
      QColor C = Img.pixelColor(X, Y);
      if (std::abs(C.red() - Background.red()) + std::abs(C.green() - Background.green()) +
              std::abs(C.blue() - Background.blue()) > 60)
        ++N;
    }
  return N;
}
}  // namespace

TEST(EditControls, MemoShowsItsHintOnlyWhileEmpty) {
  ThtMemo M;
  M.resize(200, 80);
  // With no frame, the grabs differ only by what is painted inside the widget.
  M.setFrameStyle(QFrame::NoFrame);
  const QColor Base = M.palette().color(QPalette::Base);
  const int Plain = InkedPixels(M.grab().toImage(), Base);
  M.SetTextHint({QStringLiteral("Type here"), QStringLiteral("and here")});
  const int Hinted = InkedPixels(M.grab().toImage(), Base);
  // The hint must add more than 20 inked pixels over the plain grab, not merely a few.
  EXPECT_GT(Hinted, Plain + 20) << "the hint is painted";
  M.setPlainText(QStringLiteral("x"));
  const int WithText = InkedPixels(M.grab().toImage(), Base);
  EXPECT_LT(WithText, Hinted) << "text replaces the hint";
}

TEST(EditControls, MemoLimitsItsLength) {
  ThtMemo M;
  M.SetMaxLength(5);
  M.insertPlainText(QStringLiteral("abcdefgh"));
  EXPECT_EQ(M.toPlainText(), QStringLiteral("abcde"));
  // Zero removes the limit, so the three new characters join the five kept, giving 8.
  M.SetMaxLength(0);
  M.insertPlainText(QStringLiteral("xyz"));
  EXPECT_EQ(M.toPlainText().size(), 8);
  // A limit of 3 below the current length of 8 keeps only the first three characters.
  M.SetMaxLength(3);
  EXPECT_EQ(M.toPlainText(), QStringLiteral("abc")) << "a lower limit cuts the text already there";
}

TEST(EditControls, EditSelectsAllOnCtrlA) {
  ThtEdit E;
  E.setText(QStringLiteral("hello"));
  E.setCursorPosition(2);
  QKeyEvent Press(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QStringLiteral("a"));
  QApplication::sendEvent(&E, &Press);
  EXPECT_EQ(E.selectedText(), QStringLiteral("hello"));
}
