// TPaintPanel: the child window the viewer's document is painted on and in which its form controls
// live. Each paint draws the invalid rectangle into an off-screen image and copies that to the
// window in one go, and nothing erases the background separately, so nothing flickers.
#pragma once

#include <QWidget>

#include "platform/Graphics.h"

namespace quillon {

class THtmlViewer;
class TQtPlatform;

class TPaintPanel : public QWidget {
  Q_OBJECT
 public:
  TPaintPanel(QWidget* AOwner, THtmlViewer* Viewer);
  THtmlViewer* ParentViewer() const { return FViewer; }
  // The colour under the document where it paints nothing.
  void SetColor(TColor C);
  TColor Color() const { return FColor; }
  // Paints asked for while the viewer drew nothing (a document being read) are done now.
  void PaintMissed();

 protected:
  void paintEvent(QPaintEvent* E) override;
  void mousePressEvent(QMouseEvent* E) override;
  void mouseMoveEvent(QMouseEvent* E) override;
  void mouseReleaseEvent(QMouseEvent* E) override;
  void mouseDoubleClickEvent(QMouseEvent* E) override;
  void wheelEvent(QWheelEvent* E) override;
  void leaveEvent(QEvent* E) override;
  bool event(QEvent* E) override;

 private:
  THtmlViewer* FViewer;
  TColor FColor = clWhite;
  // What Qt asked to have painted while drawing was suppressed: Qt counts it as painted.
  QRegion FMissed;
};

// The Qt platform the viewers draw and measure with: the current one when it is Qt's, else one
// made for the process and installed.
TQtPlatform& ViewerPlatform();
// Modifier keys of Qt as the viewer's shift bits.
unsigned ShiftBits(Qt::KeyboardModifiers M);

}  // namespace quillon
