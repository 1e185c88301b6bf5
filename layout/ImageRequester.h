// What waits for a picture that the application supplies later.
#pragma once

#include "images/Images.h"

namespace quillon {

// Something waiting for a picture that comes later: the document for its background, or an image.
class TImageRequester {
 public:
  virtual ~TImageRequester() = default;
  // The transparency the requester asks for.
  virtual ThtImageTransparency RequestedTransparency() const { return itrNone; }
  // The picture arrived (Image from the cache, one more use taken), or could not be had (Error);
  // true when the document must be laid out again.
  virtual bool InsertImage(ThtImage* Image, bool Error) = 0;
};

}  // namespace quillon
