// The viewer with the Qt backend on the offscreen platform: laying the generated 1 MB document out
// again after a width change, and painting one 800 × 600 screen of it at places through the
// document.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>

#include "bench/InputGenerator.h"
#include "platform/qt/QtPlatform.h"
#include "viewer/HtmlViewer.h"
#include "viewer/PaintPanel.h"

using namespace quillon;

namespace {

QApplication& App() {
  static int Argc = 1;
  static char Name[] = "quillon-bench";
  static char* Argv[] = {Name, nullptr};
  PrepareOffscreenPlatform();
  static QApplication A(Argc, Argv);
  return A;
}

// A viewer of 800 × 600 showing the generated document.
std::unique_ptr<THtmlViewer> LoadedViewer(size_t Bytes) {
  App();
  const std::string Html = bench::GenerateLayoutHtml(Bytes);
  auto V = std::make_unique<THtmlViewer>();
  V->resize(800, 600);
  V->LoadFromDocument(std::make_unique<TBuffer>(std::vector<uint8_t>(Html.begin(), Html.end()), u"bench.html"),
                      u"bench.html");
  return V;
}

void BM_ViewerRelayout1MB(benchmark::State& State) {
  auto V = LoadedViewer(1 << 20);
  bool Wide = false;
  for (auto _ : State) {
    Wide = !Wide;
    V->resize(Wide ? 840 : 800, 600);
    V->Layout();
  }
  State.counters["height"] = V->MaxVertical();
}
BENCHMARK(BM_ViewerRelayout1MB)->Unit(benchmark::kMillisecond);

// Arg: where the view is scrolled to, in percent of the scroll range.
void BM_ViewerPaintScreen1MB(benchmark::State& State) {
  static std::unique_ptr<THtmlViewer> V;
  if (!V) V = LoadedViewer(1 << 20);
  V->SetVScrollBarPosition(int(int64_t(V->VScrollBarRange()) * State.range(0) / 100));
  QImage Screen(V->PaintPanel()->size(), QImage::Format_RGB32);
  for (auto _ : State) {
    // Through the panel's own paint handler, off-screen image and all.
    V->PaintPanel()->render(&Screen);
    benchmark::DoNotOptimize(Screen.constBits());
  }
}
BENCHMARK(BM_ViewerPaintScreen1MB)->Arg(0)->Arg(33)->Arg(66)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
