// Reads arbitrary bytes as an HTML document with forms, lays it out, and takes every form's data
// as a submission would: the lines of each control, given back to the controls, and submitted.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "forms/FormControlObj.h"
#include "layout/Document.h"
#include "fuzz/FuzzCanvas.h"
#include "platform/Platform.h"
#include "reader/HtmlBuilder.h"

using namespace quillon;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TBuffer Buf(std::vector<uint8_t>(Data, Data + Size), u"fuzz.html");
  THtmlBuilder Reader(&Buf);
  ThtDocument Doc(Reader.ShouldUseQuirksMode());
  Doc.SetFonts(u"Times New Roman", u"Courier New", 12, clBlack, 0xFF0000, 0x800080, 0xFF0000, clWhite, false, true,
               Buf.CodePage(), 1, 5, 10);
  size_t Lines = 0;
  Doc.FormEvents.SubmitForm = [&](const ThtString&, const ThtString&, const ThtString&, const ThtString&,
                                  std::vector<ThtString> Results) { Lines += Results.size(); };
  Reader.ParseHtml(Doc);
  TCanvas& Canvas = CurrentPlatform().ScreenCanvas();
  int Scroll = 0, Curs = 0;
  Doc.DoLogic(Canvas, 0, 600, 400, 0, Scroll, Curs);
  const TFormData Values = Doc.GetFormcontrolData();
  Doc.SetFormcontrolData(Values);
  std::vector<ThtmlForm*> Forms;
  for (int I = 0; Doc.Forms && I < Doc.Forms->ControlCount(); ++I)
    if (ThtmlForm* F = Doc.Forms->Control(I)->MyForm; F && std::find(Forms.begin(), Forms.end(), F) == Forms.end())
      Forms.push_back(F);
  for (ThtmlForm* F : Forms) {
    const std::vector<ThtString> SL = F->GetFormSubmission();
    F->SetFormData(SL);
    F->SubmitTheForm(u"submit=Go");
    F->ResetControls();
  }
  Doc.Clear();
  ForgetPainting(Canvas);
  return 0;
}
