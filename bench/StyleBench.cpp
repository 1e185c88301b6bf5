// Style sheet parsing (bytes per second over a generated 1 MB sheet) and the cascade (elements per
// second for 100 000 elements under a 500-rule sheet).
#include <benchmark/benchmark.h>

#include <string>

#include "style/PropStack.h"
#include "style/StyleList.h"

using namespace quillon;

namespace {

const char* const Tags[] = {"p", "div", "span", "a", "li", "ul", "td", "h2", "em", "b"};
const char* const Props[] = {"color: #336699",
                             "margin: 0 0 1em 2px",
                             "font: italic bold 12px/1.4 Arial, serif",
                             "border: 1px solid red",
                             "background: #fff url(x.png) no-repeat right top",
                             "padding: 2px 4px",
                             "text-decoration: underline",
                             "font-size: 1.2em",
                             "list-style: square inside",
                             "width: 50%"};

// A sheet of N rules mixing simple, class, ID, grouped and contextual selectors. Each selector with
// ancestors comes back every ten rules; with Alternate, two ancestors take turns, so that no two
// neighbouring rules of one subject share a selector.
std::string GenerateSheet(size_t Rules, bool Alternate = false) {
  std::string S;
  for (size_t I = 0; I < Rules; ++I) {
    const char* Tag = Tags[I % 10];
    switch (I % 5) {
      case 0: S += Tag; break;
      case 1: S += std::string(Tag) + ".c" + std::to_string(I % 40); break;
      case 2: S += "#id" + std::to_string(I % 50); break;
      case 3: S += std::string(Alternate && I / 10 % 2 ? "ul " : "div ") + Tag + ", .c" + std::to_string(I % 40); break;
      default: S += std::string(Alternate && I / 10 % 2 ? "div > " : "ul > ") + Tag; break;
    }
    S += " { ";
    S += Props[I % 10];
    S += "; ";
    S += Props[(I * 7 + 3) % 10];
    S += " }\n";
    if (I % 50 == 0) S += "/* section " + std::to_string(I) + " */\n";
  }
  return S;
}

void BM_ParseStyleSheet1MB(benchmark::State& State) {
  std::string Css;
  for (size_t N = 1000; Css.size() < 1024 * 1024; N *= 2) Css = GenerateSheet(N);
  Css.resize(Css.rfind('}', 1024 * 1024) + 1);
  for (auto _ : State) {
    TStyleList Styles;
    TBuffer Doc(std::vector<uint8_t>(Css.begin(), Css.end()), 65001, u"bench.css");
    ThtChar C;
    DoStyle(Styles, C, Doc, u"", true, false);
    benchmark::DoNotOptimize(Styles.Count());
  }
  State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(Css.size()));
}
BENCHMARK(BM_ParseStyleSheet1MB)->Unit(benchmark::kMillisecond);

void Cascade100kElements(benchmark::State& State, bool Alternate) {
  TStyleList Styles;
  Styles.Initialize(u"Times New Roman", u"Courier New", 12, clBlack, 0xFF0000, 0x800080, 0xFF0000, true, 1252, 0, 5,
                    10);
  std::string Css = GenerateSheet(500, Alternate);
  TBuffer Sheet(std::vector<uint8_t>(Css.begin(), Css.end()), 65001, u"bench.css");
  ThtChar C;
  DoStyle(Styles, C, Sheet, u"", true, false);
  // Attribute lists of a few shapes, as elements carry them.
  std::vector<std::unique_ptr<TAttributeList>> Attrs;
  for (int K = 0; K < 8; ++K) {
    auto L = std::make_unique<TAttributeList>();
    if (K % 2) L->Add(std::make_unique<TAttribute>(ClassSy, 0, u"CLASS", u"c" + FromLatin1(std::to_string(K)), 0));
    if (K % 3 == 0) L->Add(std::make_unique<TAttribute>(IDSy, 0, u"ID", u"id" + FromLatin1(std::to_string(K)), 0));
    Attrs.push_back(std::move(L));
  }
  const TElemSymb Syms[] = {PSy, DivSy, SpanSy, ASy, LISy, ULSy, TDSy, H2Sy, EmSy, BSy};
  int64_t Elements = 0;
  for (auto _ : State) {
    TPropStack Stack;
    Stack.InitDefault(Styles, false);
    // A document of nested blocks, up to 8 deep, 100 000 elements in all.
    for (int I = 0; I < 100000; ++I) {
      TElemSymb Sy = Syms[I % 10];
      Stack.PushNewProp(Sy, nullptr, Attrs[size_t(I % 8)].get(), u"");
      if (Stack.Count() > 8 || I % 3 == 0) Stack.Pop();
    }
    Elements += 100000;
  }
  State.counters["elements_per_second"] = benchmark::Counter(double(Elements), benchmark::Counter::kIsRate);
}
void BM_Cascade100kElements(benchmark::State& State) { Cascade100kElements(State, false); }
BENCHMARK(BM_Cascade100kElements)->Unit(benchmark::kMillisecond);
void BM_Cascade100kElementsAlternatingAncestors(benchmark::State& State) { Cascade100kElements(State, true); }
BENCHMARK(BM_Cascade100kElementsAlternatingAncestors)->Unit(benchmark::kMillisecond);

}  // namespace
