// Inline frames in the viewer on the offscreen platform: the nested viewer reads SRC while the
// outer document is read, its document is painted as a picture on the screen and on paper, and
// frames that name their own document nest only so deep.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "layout/ControlObj.h"
#include "platform/Platform.h"
#include "platform/qt/QtPlatform.h"
#include "viewer/HtmlViewer.h"
#include "viewer/NestedViewer.h"
#include "viewer/PaintPanel.h"

namespace quillon {
namespace {

class InlineFramesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    V = std::make_unique<THtmlViewer>();
    V->resize(500, 400);
    V->show();
    QApplication::processEvents();
  }
  ThtString Write(const QString& Name, const QByteArray& Bytes) {
    QFile F(Dir.filePath(Name));
    F.open(QIODevice::WriteOnly);
    F.write(Bytes);
    return FromQString(F.fileName());
  }
  // Nested viewers below the shown one, at every depth.
  static int CountFrames(ThtDocument& D) {
    int N = 0;
    for (TControlObj* O : D.ControlObjList)
      if (auto* F = dynamic_cast<TFrameObj*>(O); F && F->FViewer)
        N += 1 + CountFrames(static_cast<TNestedHtmlViewer&>(*F->FViewer).Viewer().SectionList());
    return N;
  }
  QTemporaryDir Dir;
  std::unique_ptr<THtmlViewer> V;
};

TEST_F(InlineFramesTest, FrameDocumentIsPaintedOnScreenAndOnPaper) {
  Write("inner.htm", "<body bgcolor=#00FF00><p>inner</body>");
  V->LoadFromFile(Write("outer.htm",
                        "<p>x<iframe src=inner.htm width=200 height=100 scrolling=no "
                        "marginwidth=3></iframe>"));
  V->PaintPanel()->repaint();
  QApplication::processEvents();
  ThtDocument& D = V->SectionList();
  ASSERT_EQ(D.ControlObjList.size(), 1u);
  auto& F = dynamic_cast<TFrameObj&>(*D.ControlObjList[0]);
  ASSERT_TRUE(F.FViewer);
  EXPECT_TRUE(F.NoScroll);
  EXPECT_EQ(F.frMarginWidth, 3);
  EXPECT_EQ(F.GetClientWidth(), 200);
  EXPECT_EQ(F.GetClientHeight(), 100);
  EXPECT_EQ(F.GetBackgroundColor(), TColor(0x00FF00));
  // The live nested viewer stays out of sight; its picture is where the frame is.
  EXPECT_LT(F.FViewer->Control().Bounds().Left, 0);
  const QImage Screen = V->PaintPanel()->grab().toImage();
  EXPECT_EQ(Screen.pixelColor(F.DrawXX + 100, F.DrawYY - V->VScrollBarPosition() + 90), QColor(0, 255, 0));
  // A print copy paints the shown frame's document.
  std::unique_ptr<ThtDocument> Copy = V->CreatePrintCopy();
  ASSERT_EQ(Copy->ControlObjList.size(), 1u);
  EXPECT_FALSE(dynamic_cast<TFrameObj&>(*Copy->ControlObjList[0]).FViewer) << "copies make no viewers";
  int Scroll = 0, Curs = 0;
  auto Bitmap = CurrentPlatform().CreateBitmap(500, 400);
  Copy->DoLogic(Bitmap->Canvas(), 0, 500, 400, 0, Scroll, Curs);
  Copy->Draw(Bitmap->Canvas(), TRect{0, 0, 500, 400}, 500, 0, 0, 0, 0);
  TControlObj& P = *Copy->ControlObjList[0];
  EXPECT_EQ(Bitmap->Pixel(P.DrawXX + 100, P.DrawYY + 90), TColor(0x00FF00));
}

TEST_F(InlineFramesTest, FramesOfTheirOwnDocumentNestOnlySoDeep) {
  QByteArray Html = "<p>self";
  for (int I = 0; I < 8; ++I) Html += "<iframe src=self.htm></iframe>";
  V->LoadFromFile(Write("self.htm", Html));
  const int N = CountFrames(V->SectionList());
  EXPECT_GT(N, 0);
  EXPECT_LE(N, THtmlViewer::MaxFrames);
  // A frame without SRC, or whose SRC cannot be read, stays empty; the document reads on.
  V->LoadFromString(u"<iframe></iframe><iframe src=missing.htm></iframe><p>after");
  EXPECT_EQ(V->SectionList().ControlObjList.size(), 2u);
  V->LoadFromString(u"<p>gone");
  EXPECT_EQ(CountFrames(V->SectionList()), 0);
}

}  // namespace
}  // namespace quillon
