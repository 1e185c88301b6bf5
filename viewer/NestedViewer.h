// The viewer of an inline frame, as the document it sits in sees it.
#pragma once

#include <memory>

#include "layout/ControlObj.h"
#include "platform/qt/QtControl.h"
#include "viewer/HtmlViewer.h"

namespace quillon {

class TNestedHtmlViewer : public TNestedViewer {
 public:
  explicit TNestedHtmlViewer(std::unique_ptr<THtmlViewer> V) : FViewer(std::move(V)), FControl(FViewer.get()) {}

  TControl& Control() override { return FControl; }
  void Load(const ThtString& Url) override { FViewer->Load(Url); }
  void Draw(TCanvas& Canvas, int YTop, int FormatWidth, int Width, int Height) override {
    FViewer->Draw(Canvas, YTop, FormatWidth, Width, Height);
  }
  int VScrollPosition() const override { return FViewer->VScrollBarPosition(); }
  TColor BackgroundColor() const override { return FViewer->SectionList().BackGround; }
  THtmlViewer& Viewer() const { return *FViewer; }

 private:
  std::unique_ptr<THtmlViewer> FViewer;
  TQtControl FControl;  // the viewer's widget seen as a control; goes before the viewer
};

}  // namespace quillon
