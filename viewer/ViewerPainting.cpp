// The viewer painting its document, and the copies of it made for painting and printing elsewhere.
#include <QScrollBar>

#include "forms/FormControls.h"
#include "input/CodePages.h"
#include "input/UrlPaths.h"
#include "layout/ImageObj.h"
#include "layout/Section.h"
#include "platform/DisplayColors.h"
#include "platform/qt/QtControl.h"
#include "platform/qt/QtPlatform.h"
#include "viewer/HtmlViewer.h"
#include "viewer/LocalFiles.h"
#include "viewer/NestedViewer.h"
#include "viewer/PaintPanel.h"

namespace quillon {

// ---- Painting

namespace {

// The body's background picture of D under ARect (window coordinates), scrolled by XOff, YOff
// unless it is fixed, tiled over a document of DocW × DocH or a window of WinW × WinH; the brush
// colour where there is no picture. Whether the picture is fixed to the window.
bool PaintBodyBackground(TCanvas& Canvas, ThtDocument& D, const TRect& ARect, int XOff, int YOff, int DocW, int DocH,
                         int WinW, int WinH) {
  ThtImage* Image = D.ShowImages ? D.GetBackgroundImage() : nullptr;
  if (!Image || Image->GetImageWidth() <= 0 || Image->GetImageHeight() <= 0) {
    Canvas.FillRect(ARect);
    return false;
  }
  const PtPositionRec& P = D.BackgroundImagePosition;
  const bool Fixed = P.X.Fixed || P.Y.Fixed;
  const int BW = Image->GetImageWidth(), BH = Image->GetImageHeight();
  int X, XLast, Y, YLast;
  CalcBackgroundLocationAndTiling(P, ARect.Left, ARect.Top, ARect.Right, ARect.Bottom, Fixed ? 0 : XOff,
                                  Fixed ? 0 : YOff, Fixed ? WinW : DocW, Fixed ? WinH : DocH, BW, BH, X, XLast, Y,
                                  YLast);
  // A one-pixel strip is widened first, so that it is not drawn a pixel at a time.
  std::unique_ptr<ThtBitmapImage> Wide;
  if (BW == 1 || BH == 1) Wide = Image->EnlargeImage(XLast - X, YLast - Y);
  ThtImage* Draw = Wide ? Wide.get() : Image;
  DrawBackground(Canvas, ARect, X, Y, XLast, YLast, Draw, Draw->GetImageWidth(), Draw->GetImageHeight(),
                 Canvas.Brush().Color);
  return Fixed;
}

}  // namespace

void THtmlViewer::HTMLPaint(TCanvas& Canvas, const TRect& ARect) {
  ThtDocument& D = *FSectionList;
  if (D.Printing) return;
  const int WinW = FPaintPanel->width(), WinH = FPaintPanel->height();
  const bool Fixed =
      PaintBodyBackground(Canvas, D, ARect, FHScrollBar->value(), D.YOff, std::max(FHScrollBar->maximum() + WinW, WinW),
                          std::max(WinH, FMaxVertical), WinW, WinH);
  FViewerState.Set(vsBGFixed, Fixed);
  D.Draw(Canvas, ARect, 100000, -FHScrollBar->value(), 0, 0, 0);
}

std::unique_ptr<ThtDocument> THtmlViewer::CreatePrintCopy() {
  const ThtDocument& D = *FSectionList;
  auto Copy = std::make_unique<ThtDocument>(D.FUseQuirksMode);
  SetFonts(*Copy);
  Copy->IsCopy = true;
  Copy->BackGround = D.BackGround;
  Copy->ShowImages = D.ShowImages;
  Copy->PrintTableBackground = D.PrintTableBackground;
  Copy->PrintMonoBlack = D.PrintMonoBlack;
  Copy->FStyleElements = D.FStyleElements;
  // Pictures come from the cache the shown document filled; the application is not asked again
  // for those it promised to send later.
  Copy->ImageCache = D.ImageCache;
  Copy->ExpandName = [this](const ThtString& Name) { return ExpandDocumentName(Name); };
  Copy->GetImage = [this](const ThtString& Src, std::vector<uint8_t>& Data) {
    const TRequestAnswer A = OnImageRequest ? OnImageRequest(this, Src, Data) : raNotHandled;
    return A == raWait ? raError : A;
  };
  // OBJECT elements become what they became in the shown document, without asking the host.
  if (!D.ObjectTagAnswers.empty())
    Copy->PanelEvents.ObjectTagEvent = [Answers = D.ObjectTagAnswers, Next = size_t(0)](
                                           ThvPanel*, const std::vector<ThtString>&, const std::vector<ThtString>&,
                                           bool& WantPanel) mutable {
      WantPanel = Next < Answers.size() && Answers[Next];
      ++Next;
    };
  Copy->GetBitmap = [this](const ThtString& Src, const TBitmap*& Bitmap, TColor& Color) {
    const TRequestAnswer A = OnBitmapRequest ? OnBitmapRequest(this, Src, Bitmap, Color) : raNotHandled;
    return A == raWait ? raError : A;
  };
  if (FDocument) {
    TBuffer Source(*FDocument);
    Source.SetPosition(0);
    THtmlBuilder Reader(&Source);
    Reader.MarginWidth = FMarginWidth;
    Reader.MarginHeight = FMarginHeight;
    Reader.StyleSheetRequest = LinkedSheetReader();
    Reader.FIsXHTML = FCurrentFileType == XHtmlType;
    if (FCurrentFileType == HTMLType || FCurrentFileType == XHtmlType)
      Reader.ParseHtml(*Copy);
    else
      Reader.ParseText(*Copy);
  }
  MarkVisitedLinks(*Copy);
  // Form controls show the shown document's values: the copy paints the shown controls.
  Copy->ShareFormControls(*FSectionList);
  // Progress bars and meters print as shown now; panels as the host paints them.
  Copy->ShareControlObjs(*FSectionList);
  // Without a host to paint them, printed panels keep their outline and ALT text.
  if (OnPanelPrint)
    Copy->PanelEvents.PanelPrintEvent = [this, Handler = OnPanelPrint](ThvPanel* Panel, TBitmap& Bitmap) {
      Handler(this, Panel, Bitmap);
    };
  return Copy;
}

std::unique_ptr<ThtDocument> THtmlViewer::ReadCopy(int Width, int Height, int& ScrollWidth, int& DocHeight) {
  std::unique_ptr<ThtDocument> Copy = CreatePrintCopy();
  ScrollWidth = DocHeight = 0;
  Copy->FViewPort = TRect{0, 0, Width, Height};
  int Curs = 0;
  DocHeight = Copy->DoLogic(ViewerPlatform().ScreenCanvas(), 0, Width, Height, 300, ScrollWidth, Curs);
  return Copy;
}

void THtmlViewer::Draw(TCanvas& Canvas, int YTop, int FormatWidth, int Width, int Height) {
  int ScrollW = 0, H = 0;
  std::unique_ptr<ThtDocument> Copy = ReadCopy(FormatWidth, Height, ScrollW, H);
  Canvas.SetBrush(TBrush{ThemedColor(FPaintPanel->Color()), bsSolid});
  const int Top = std::max(0, YTop);
  PaintBodyBackground(Canvas, *Copy, TRect{0, 0, Width, Height}, 0, Top, std::max(ScrollW, Width), std::max(H, Height),
                      Width, Height);
  Copy->SetYOffset(Top);
  Copy->Draw(Canvas, TRect{0, 0, Width, Height}, 100000, 0, 0, 0, 0);
}

void THtmlViewer::DrawBorder() {
  const bool Show = (hasFocus() && FBorderStyle == htFocused) || FBorderStyle == htSingle;
  // The border's room stays the same whether it shows or not, so focus never moves the document.
  FBorderPanel->setStyleSheet(Show ? "QFrame#BorderPanel { border: 1px solid palette(dark); }"
                                   : "QFrame#BorderPanel { border: 1px solid palette(window); }");
}

void THtmlViewer::Repaint() {
  // Controls come back where they are painted.
  FSectionList->HideControls();
  FPaintPanel->update();
  DrawBorder();
  update();
}

}  // namespace quillon
