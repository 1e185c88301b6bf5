// Reading a file into a laid-out document for the commands that need one.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "input/HtmlBuffer.h"
#include "layout/Document.h"
#include "platform/Platform.h"

namespace quillon::cli {

struct TLoadedDocument {
  std::unique_ptr<TBuffer> Buffer;
  std::unique_ptr<ThtDocument> Document;
  int Height = 0;       // of the laid-out document
  int ScrollWidth = 0;  // widest line or box
};

// Reads Bytes (the file Name) with the viewer's default fonts and colours and lays it out for
// Width pixels on the current platform's screen canvas; as plain text when Text is set.
TLoadedDocument LoadDocument(std::vector<uint8_t> Bytes, const std::string& Name, int Width, bool Text = false);

// The deterministic backend, or the Qt backend, made current while the result lives. The Qt
// backend needs the application object that main() makes for the commands that draw.
std::unique_ptr<TPlatform> UsePlatform(bool Fixed);

}  // namespace quillon::cli
