// THtmlPropStack: the computed property sets of the elements open while a document is read,
// innermost last; entry 0 is the document's default set and stays.
#pragma once

#include <functional>

#include "style/StyleList.h"

namespace quillon {

class ThtDocument;

class THtmlPropStack : public TPropStack {
 public:
  // Opens an element: its set inherits from the innermost one and goes through the cascade.
  // StyleAttr holds the properties of its style attribute, if any.
  TProperties& PushNewProp(TElemSymb Sym, std::shared_ptr<const TProperties> StyleAttr, TAttributeList* Attributes,
                           const ThtString& APseudo);
  // Told of every set an element opens, once computed (quillon-cli styles lists them).
  std::function<void(const TProperties& Pushed, const TProperties& Parent, int Depth)> OnPushed;
  // Told of every set as its element closes, with the source position where it ends (SIndex).
  std::function<void(const TProperties& Closed, int32_t SIndex)> OnClosed;
  // Removes the innermost set (never entry 0).
  void PopProp();
  // Closes the nearest open element Sym, wherever it is: the sets above it are computed again
  // against their new parents, so "<b><i></b></i>" leaves the italic without the bold. An element
  // that is not open changes nothing.
  void PopAProp(TElemSymb Sym);
  int PropStackIndex() const { return Count() - 1; }

  TStyleList* Styles = nullptr;
  ThtDocument* Document = nullptr;
  bool UseQuirksMode = false;
  int32_t SIndex = -1;  // source position of the character being read
};

}  // namespace quillon
