// quillon-cli pages FILE [--fixed] [--from N] [--to N] [--scale S] [--text] [--background]: the document printed on
// the default printer's page with margins of 2 cm, recorded page by page: the number of sheets
// and, with the deterministic backend (a US Letter page at 300 pixels per inch), each sheet's
// first and last line of text.
// quillon-cli print FILE -o OUT.pdf [--from N] [--to N] [--scale S] [--text] [--background]: the same pages printed
// into a PDF file (the Qt backend only).
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <optional>
#include <regex>
#include <sstream>

#include "platform/fixed/FixedPlatform.h"
#include "print/Paginator.h"
#include "tools/cli/CliCommon.h"
#include "tools/cli/DocumentLoader.h"
#ifdef QUILLON_CLI_WITH_QT
#include <QPrinter>

#include "platform/qt/QtPlatform.h"
#include "print/qt/QtPrinter.h"
#endif

namespace quillon::cli {

namespace {

struct TPrintOptions {
  std::string File, Output;
  int From = 1, To = 2147483647;
  double Scale = 1.0;
  bool Fixed = false, Text = false, Background = false;
};

bool ParsePrintOptions(const std::vector<std::string>& Args, const std::string& Usage, bool WithOutput,
                       TPrintOptions& O) {
  for (size_t I = 0; I < Args.size(); ++I) {
    const std::string& A = Args[I];
    bool Ok = true;
    if (A == "--from")
      Ok = I + 1 < Args.size() && ParseIntOption(Args[++I], 1, 2147483647, O.From);
    else if (A == "--to")
      Ok = I + 1 < Args.size() && ParseIntOption(Args[++I], 1, 2147483647, O.To);
    else if (A == "--scale") {
      // Between a quarter and eight times the screen's size, as the viewer allows.
      char* End = nullptr;
      Ok = I + 1 < Args.size();
      if (Ok) {
        const std::string& V = Args[++I];
        O.Scale = std::strtod(V.c_str(), &End);
        Ok = !V.empty() && End && *End == 0 && O.Scale >= 0.25 && O.Scale <= 8;
      }
    } else if (A == "--fixed" && !WithOutput)
      O.Fixed = true;
    else if (A == "--text")
      O.Text = true;
    else if (A == "--background")
      O.Background = true;
    else if (A == "-o" && WithOutput && I + 1 < Args.size())
      O.Output = Args[++I];
    else if (O.File.empty() && !A.empty() && A[0] != '-')
      O.File = A;
    else
      Ok = false;
    if (!Ok) {
      ReportError("usage: " + Usage);
      return false;
    }
  }
  if (O.File.empty() || (WithOutput && O.Output.empty())) {
    ReportError("usage: " + Usage);
    return false;
  }
  return true;
}

// Runs the paginator over the file on Prn; the document stays alive for the recorded pages.
int Paginate(const TPrintOptions& O, ThtPrinter& Prn, ThtPrintPreviewMode Mode, TLoadedDocument& L, THtmlPaginator& P,
             std::function<void(int Page)> OnPage = nullptr) {
  auto Bytes = ReadInputFile(O.File);
  if (!Bytes) return -1;
  L = LoadDocument(std::move(*Bytes), O.File, 800, O.Text, [](ThtDocument& D) { D.IsCopy = true; });
  P.Settings.Scale = O.Scale;
  P.Settings.ScreenPixelsPerInch = CurrentPlatform().PixelsPerInch();
  P.Settings.BottomMargin = 5;
  P.Settings.PrintBackground = O.Background;
  P.OnPageEvent = [OnPage](int Page, bool&) {
    if (OnPage) OnPage(Page);
  };
  return P.Print(*L.Document, Prn, O.From, O.To, Mode);
}

// The pages the whole file prints on, on the given page (none: the default printer's), counted
// without drawing anything; -1 when the file cannot be read.
int CountPages(const TPrintOptions& O, const std::optional<TPrinterMetrics>& Page) {
  TPrintOptions All = O;
  All.From = 1;
  All.To = 2147483647;
  TMetaFilePrinter Counter;
  Counter.KeepSheets = false;
  if (Page) Counter.SetPageMetrics(*Page);
  TLoadedDocument L;
  THtmlPaginator P;
  return Paginate(All, Counter, ppNoOutput, L, P);
}

// A range the document does not have is refused before anything is printed or written.
int CheckRange(const TPrintOptions& O, int Pages) {
  if (Pages < 0) return ExitUnreadable;
  const std::string Error = PageRangeError(O.From, O.To, Pages);
  if (Error.empty()) return 0;
  ReportError(Error);
  return ExitUsage;
}

std::string Quoted(const std::string& S) { return "\"" + Escape(S) + "\""; }

}  // namespace

int RunPages(const std::vector<std::string>& Args) {
  TPrintOptions O;
  if (!ParsePrintOptions(
          Args, "quillon-cli pages FILE [--fixed] [--from N] [--to N] [--scale S] [--text] [--background]", false, O))
    return ExitUsage;
  auto Platform = UsePlatform(O.Fixed);
  int Result = 0;
  {
    TMetaFilePrinter Printer;
    // Each sheet is described as it is finished and then dropped: a document of a great many
    // sheets keeps a line of text per sheet, not the sheets.
    std::string Sheets;
    Printer.KeepSheets = false;
    Printer.OnSheetDone = [&Sheets](int I, TMetafile& Sheet) {
      static const std::regex Re(R"(^text -?\d+,-?\d+ "([^"]*)\")");
      Sheets += "sheet " + std::to_string(I + 1);
      if (auto* M = dynamic_cast<const TFixedMetafile*>(&Sheet)) {
        size_t Runs = 0;
        std::string First, Last;
        for (const std::string& Line : M->Lines()) {
          std::smatch Mt;
          if (!std::regex_search(Line, Mt, Re)) continue;
          if (Runs++ == 0) First = Mt[1];
          Last = Mt[1];
        }
        Sheets += ": " + std::to_string(Runs) + " runs";
        if (Runs > 0) Sheets += ", first " + Quoted(First) + ", last " + Quoted(Last);
      }
      Sheets += '\n';
    };
    TLoadedDocument L;
    THtmlPaginator P;
    try {
      if ((Result = CheckRange(O, CountPages(O, std::nullopt))) != 0) {
      } else if (Paginate(O, Printer, ppPreview, L, P) < 0) {
        Result = ExitUnreadable;
      } else {
        std::cout << "sheets " << Printer.LastAvailablePage() << " document " << P.PrintedSize.X << "x"
                  << P.PrintedSize.Y << '\n'
                  << Sheets;
      }
    } catch (const std::exception& E) {
      ReportError(E.what());
      Result = ExitUnreadable;
    }
  }
  SetCurrentPlatform(nullptr);
  return Result;
}

#ifdef QUILLON_CLI_WITH_QT
int RunPrint(const std::vector<std::string>& Args) {
  TPrintOptions O;
  if (!ParsePrintOptions(
          Args, "quillon-cli print FILE -o OUT.pdf [--from N] [--to N] [--scale S] [--text] [--background]", true, O))
    return ExitUsage;
  auto Platform = UsePlatform(false);
  int Result = 0;
  {
    QPrinter Device(QPrinter::HighResolution);
    Device.setOutputFormat(QPrinter::PdfFormat);
    Device.setOutputFileName(QString::fromStdString(O.Output));
    TvwPrinter Printer(&Device);
    TLoadedDocument L;
    THtmlPaginator P;
    try {
      // The file is made only once the range is known to be in the document.
      const int Pages = CountPages(O, QtPrinterMetrics(Device));
      const int Checked = CheckRange(O, Pages);
      // A long print shows how far it got on a terminal.
      const int First = std::max(O.From, 1), Count = std::min(O.To, Pages) - First + 1;
      std::function<void(int)> Progress;
      if (isatty(STDERR_FILENO) && Count > 1)
        Progress = [First, Count](int Page) {
          DrawProgress(size_t(std::clamp(Page - First, 0, Count)), size_t(Count), "pages");
        };
      const int Last = Checked != 0 ? -1 : Paginate(O, Printer, ppSinglePrint, L, P, Progress);
      if (Progress) std::cerr << '\n';
      if (Checked != 0)
        Result = Checked;
      else if (Last < 0)
        Result = ExitUnreadable;
      else
        std::cout << "printed pages " << std::min(O.From, Last) << " to " << Last << " into " << O.Output << '\n';
    } catch (const std::exception& E) {
      ReportError(E.what());
      Result = ExitUnreadable;
    }
  }
  SetCurrentPlatform(nullptr);
  return Result;
}
#endif

}  // namespace quillon::cli
