// Reading a file into a laid-out document for the commands that need one.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "input/HtmlBuffer.h"
#include "layout/Document.h"
#include "platform/Platform.h"
#include "reader/HtmlBuilder.h"

namespace quillon::cli {

struct TLoadedDocument {
  // The pictures the document uses; before the document, which releases them as it goes.
  std::unique_ptr<ThtImageCache> Images = std::make_unique<ThtImageCache>();
  std::unique_ptr<ThtDocument> Document;
  int Height = 0;       // of the laid-out document
  int ScrollWidth = 0;  // widest line or box
};

// Reads Bytes (the file Name) with the viewer's default fonts and colours and lays it out for
// Width pixels on the current platform's screen canvas; as plain text when Text is set.
// BeforeParse, when given, sees the document before anything is read into it.
TLoadedDocument LoadDocument(std::vector<uint8_t> Bytes, const std::string& Name, int Width, bool Text = false,
                             const std::function<void(ThtDocument&)>& BeforeParse = nullptr);

// Lays L's document out again for Width pixels, as a window resized to that width does.
void LayOut(TLoadedDocument& L, int Width);

// The viewer's default fonts and colours: its fonts, black text on white, blue links, purple
// visited ones, and margins of 10 and 5 pixels.
void SetDefaultFonts(ThtDocument& D, int CodePage);

// Linked style sheets are read from the files they name relative to the document Name.
void SetLinkedSheetReader(THtmlBuilder& Reader, const std::string& Name);

// The deterministic backend, or the Qt backend, made current while the result lives. The Qt
// backend is only in quillon-cli-qt and needs the application object its main() makes; quillon-cli
// hands every command that asks for it over to that program.
std::unique_ptr<TPlatform> UsePlatform(bool Fixed);

}  // namespace quillon::cli
