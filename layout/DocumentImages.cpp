// The document's pictures: finding a picture by name, pictures the application supplies later,
// and the document's own background picture.
#include <fstream>
#include <iterator>

#include "layout/Document.h"
#include "layout/ImageObj.h"

namespace quillon {

namespace {

// Pictures larger than this are not read from files: no picture is worth that much memory.
constexpr std::streamoff MaxPictureFile = std::streamoff(1) << 28;

// Reads the whole file into Data, passing the path to the stream as UTF-8. It answers false when
// the file cannot be opened, its size is unknown or above MaxPictureFile, or the read comes up
// short.
bool ReadFileBytes(const ThtString& Path, std::vector<uint8_t>& Data) {
  const std::string Utf8 = ToUtf8(Path);
  std::ifstream In(Utf8, std::ios::binary);
  if (!In) return false;
  In.seekg(0, std::ios::end);
  const std::streamoff Size = In.tellg();
  // A failed tellg reports -1, so a negative size also means the size could not be found.
  if (Size < 0 || Size > MaxPictureFile) return false;
  In.seekg(0);
  Data.resize(size_t(Size));
  In.read(reinterpret_cast<char*>(Data.data()), Size);
  return bool(In);
}

// "data:image/...;base64,..." gives its bytes; other data URLs give nothing.
bool DecodeDataUrl(const ThtString& Name, std::vector<uint8_t>& Data) {
  // The marker must lie at position 10 or later, past the "data:image" prefix:
  // "data:image/png;base64,AAAA" finds it at 14.
  const size_t At = Name.find(u";base64,");
  if (At == ThtString::npos || At < 10) return false;
  std::string Text;
  for (size_t I = At + 8; I < Name.size(); ++I) {
    if (Name.compare(I, 3, u"%0A") == 0) {
      Text += '\n';
      I += 2;
    } else if (Name[I] < 0x80) {
      Text += char(Name[I]);
    }
  }
  Data = DecodeBase64(Text);
  // A payload that decodes to no bytes counts as no picture.
  return !Data.empty();
}

}  // namespace

// Compares names exactly; entries hold trimmed names, so callers pass trimmed ones.
bool ThtDocument::IsMissing(const ThtString& Name) const {
  for (const TMissingImage& M : MissingImages)
    if (M.Name == Name) return true;
  return false;
}

// Entries are never merged: several objects may wait for one name, each served on its own when it
// arrives.
void ThtDocument::AddMissing(const ThtString& Name, TImageRequester* Requester) {
  MissingImages.push_back(TMissingImage{htTrim(Name), Requester});
}

// Drops every entry of this requester whatever its name, so that ServeMissing never calls an
// object that has let go of its picture or is gone.
void ThtDocument::RemoveMissing(TImageRequester* Requester) {
  std::erase_if(MissingImages, [&](const TMissingImage& M) { return M.Requester == Requester; });
}

// The cache is tried first. After it, GetBitmap, then GetImage, then a file (through ExpandName),
// or the bytes of a data URL. raWait from either callback sets Delay and gives null so that the
// caller can wait; raError ends the search with no picture; raNotHandled passes to the next
// source.
ThtImage* ThtDocument::GetTheImage(const ThtString& BMName, ThtImageTransparency& Transparent, bool& FromCache,
                                   bool& Delay) {
  // Transparent is in and out: the caller gives the transparency it wants, and a bitmap with a
  // transparent colour turns it into itrIntrinsic.
  FromCache = Delay = false;
  const ThtString Name = htTrim(BMName);
  if (Name.empty()) return nullptr;
  if (ImageCache) {
    if (int I = ImageCache->Find(Name); I >= 0) {
      FromCache = true;
      return ImageCache->GetImage(I);
    }
  }
  std::unique_ptr<ThtImage> Result;
  if (Name.compare(0, 11, u"data:image/") != 0) {
    bool Answered = false;
    if (GetBitmap) {
      const TBitmap* B = nullptr;
      TColor Color = clNone;
      switch (GetBitmap(Name, B, Color)) {
        case raWait: Delay = true; return nullptr;
        case raError: Answered = true; break;
        case raGiven:
          Answered = true;
          try {
            if (Color != clNone) Transparent = itrIntrinsic;
            // A bitmap that cannot be wrapped leaves Result null, yet the request counts as
            // answered, so no file is tried, and GottenBitmap is still called.
            Result = std::make_unique<ThtBitmapImage>(B, Transparent, Color);
          } catch (const EhtException&) {
          }
          if (GottenBitmap) GottenBitmap(Name, B, Color);
          break;
        case raNotHandled: break;
      }
    }
    if (!Answered && GetImage) {
      std::vector<uint8_t> Data;
      switch (GetImage(Name, Data)) {
        case raWait: Delay = true; return nullptr;
        case raError: Answered = true; break;
        case raGiven:
          Answered = true;
          Result = LoadImageFromStream(Data, Transparent);
          if (GottenImage) GottenImage(Name);
          break;
        case raNotHandled: break;
      }
    }
    if (!Answered) {
      std::vector<uint8_t> Data;
      // A file is read only when neither callback answered.
      if (ReadFileBytes(ExpandName ? ExpandName(Name) : Name, Data)) Result = LoadImageFromStream(Data, Transparent);
    }
  } else {
    std::vector<uint8_t> Data;
    if (DecodeDataUrl(Name, Data)) Result = LoadImageFromStream(Data, Transparent);
  }
  if (!Result) return nullptr;
  ThtImage* R = Result.get();
  // With a cache, AddObject takes the picture. Without one the document owns it and BeginUse
  // counts the caller's use, which the caller later ends with EndUse.
  if (ImageCache) {
    ImageCache->AddObject(Name, std::move(Result));
  } else {
    R->BeginUse();
    FOwnImages.push_back(std::move(Result));
  }
  return R;
}

namespace {

// The picture of that name already kept (the cache's, or Fresh without a cache), with one more use.
ThtImage* TakeKept(ThtImageCache* Cache, const ThtString& Name, ThtImage* Fresh) {
  // With a cache Fresh is ignored and the name is looked up again; the answer is null when the
  // cache does not hold it.
  if (Cache) {
    int I = Cache->Find(Name);
    return I >= 0 ? Cache->GetImage(I) : nullptr;
  }
  // Without a cache, each waiting object begins a use of its own on the document-owned picture.
  if (Fresh) Fresh->BeginUse();
  return Fresh;
}

}  // namespace

// Bytes that arrived for Src, decoded with the transparency that InsertArrived chooses from its
// waiting objects.
void ThtDocument::InsertImage(const ThtString& Src, std::span<const uint8_t> Data, bool& Reformat) {
  InsertArrived(Src, Reformat, [&](ThtImageTransparency Tr) { return LoadImageFromStream(Data, Tr); });
}

void ThtDocument::InsertImage(const ThtString& Src, const TBitmap* Bitmap, TColor Color, bool Transparent,
                              bool& Reformat) {
  // This overload ignores what the waiting objects ask for. A transparent colour gives
  // itrIntrinsic; otherwise the Transparent flag picks lower-left-corner transparency or none. A
  // bitmap that cannot be wrapped gives null, which InsertArrived treats as an error.
  InsertArrived(Src, Reformat, [&](ThtImageTransparency) -> std::unique_ptr<ThtImage> {
    const ThtImageTransparency Tr = Color != clNone ? itrIntrinsic : (Transparent ? itrLLCorner : itrNone);
    try {
      return std::make_unique<ThtBitmapImage>(Bitmap, Tr, Color);
    } catch (const EhtException&) {
      return nullptr;
    }
  });
}

// Make runs only when the name is not cached and some object waits for it. When the name is
// already cached, Fresh stays null and every waiting object is served from the cache. When nothing
// waits, ServeMissing finds no entry and Reformat stays false.
void ThtDocument::InsertArrived(const ThtString& Src, bool& Reformat,
                                const std::function<std::unique_ptr<ThtImage>(ThtImageTransparency)>& Make) {
  Reformat = false;
  const ThtString Name = htTrim(Src);
  const bool Cached = ImageCache && ImageCache->Find(Name) >= 0;
  ThtImage* Fresh = nullptr;
  bool Error = false;
  if (!Cached && IsMissing(Name)) {
    // Decoded with the transparency the first object waiting for it asks for.
    ThtImageTransparency Tr = itrNone;
    for (const TMissingImage& M : MissingImages)
      if (M.Name == Name) {
        Tr = M.Requester->RequestedTransparency();
        break;
      }
    if (auto Image = Make(Tr))
      Fresh = KeepForWaiting(Name, std::move(Image));
    else
      Error = true;
  }
  ServeMissing(Name, Fresh, Error, Reformat);
}

// Stores an arrived picture where TakeKept will look for it: in the cache under Name, or owned by
// the document with no use begun, because TakeKept begins one for each waiting object.
ThtImage* ThtDocument::KeepForWaiting(const ThtString& Name, std::unique_ptr<ThtImage> Image) {
  ThtImage* I = Image.get();
  if (ImageCache) {
    ImageCache->AddObject(Name, std::move(Image));
    ImageCache->DecUsage(Name);  // the waiting objects take their own uses
  } else {
    FOwnImages.push_back(std::move(Image));
  }
  return I;
}

// Each entry is erased before its requester is called, and the loop ends once no entry for Name is
// left. A requester is told of an error when Error is set or TakeKept finds nothing. Reformat
// becomes true when any requester's InsertImage returns true.
void ThtDocument::ServeMissing(const ThtString& Name, ThtImage* Fresh, bool Error, bool& Reformat) {
  // A requester may add or remove entries while it is served: the list is walked afresh each time.
  for (;;) {
    auto It = std::find_if(MissingImages.begin(), MissingImages.end(),
                           [&](const TMissingImage& M) { return M.Name == Name; });
    if (It == MissingImages.end()) break;
    TImageRequester* R = It->Requester;
    MissingImages.erase(It);
    ThtImage* Image = Error ? nullptr : TakeKept(ImageCache, Name, Fresh);
    if (R->InsertImage(Image, Error || !Image)) Reformat = true;
  }
}

// ---- The background picture

void ThtDocument::SetBackgroundImage(const ThtString& Name, const PtPositionRec& APRec) {
  // The previous background's picture, animation and pending request go first. The new picture is
  // fetched only later, by GetBackgroundImage.
  ReleaseBackgroundImage();
  BackgroundImageName = htTrim(Name);
  BackgroundImagePosition = APRec;
}

// The animation leaves AniList before its object is destroyed, so AniList keeps no pointer to
// freed memory. RemoveMissing stops a late arrival from installing the old picture.
void ThtDocument::ReleaseBackgroundImage() {
  if (BackgroundAnimation) {
    std::erase(AniList, BackgroundAnimation);
    BackgroundAnimation = nullptr;
  }
  FBackgroundAnimationObj.reset();
  FBackgroundCopy.reset();
  if (FBackgroundImage) {
    FBackgroundImage->EndUse();
    FBackgroundImage = nullptr;
  }
  RemoveMissing(this);
}

// Fetches lazily on first call and afterwards answers from the fields: the animated copy when
// there is one, otherwise the kept picture. It answers null while images are hidden or no name is
// set.
ThtImage* ThtDocument::GetBackgroundImage() {
  if (FBackgroundCopy) return FBackgroundCopy.get();
  if (FBackgroundImage || !ShowImages || BackgroundImageName.empty()) return FBackgroundImage;
  ThtImageTransparency Tr = itrNone;
  bool FromCache, Delay;
  ThtImage* I = GetTheImage(BackgroundImageName, Tr, FromCache, Delay);
  if (!I) {
    // The document registers as waiting only once; the arrival comes back through
    // InsertImage(ThtImage*, bool).
    if (Delay && !IsMissing(BackgroundImageName)) AddMissing(BackgroundImageName, this);
    return nullptr;
  }
  // A picture at hand goes through the same path as a delayed arrival, so use counting and
  // animation are handled in one place.
  InsertImage(I, false);
  return FBackgroundCopy ? FBackgroundCopy.get() : FBackgroundImage;
}

// The document as a requester takes over the use it is handed. It answers false in every case,
// because a background never asks for a reformat.
bool ThtDocument::InsertImage(ThtImage* Image, bool Error) {
  if (Error || !Image) {
    if (Image) Image->EndUse();
    return false;
  }
  // The use held on any previous picture ends before the new one takes its place.
  if (FBackgroundImage) FBackgroundImage->EndUse();
  FBackgroundImage = Image;
  // A print copy shows the first frame; only the shown document animates.
  if (Image->IsAnimated() && !IsCopy) {
    // The cache's picture is never animated itself: the document animates its own copy.
    FBackgroundCopy = Image->Clone();
    if (FBackgroundCopy) {
      FBackgroundAnimationObj = MakeImageAnimation(*FBackgroundCopy);
      BackgroundAnimation = FBackgroundAnimationObj.get();
      AniList.push_back(BackgroundAnimation);
      BackgroundAnimation->StartAnimation();
    }
  }
  if (OnInvalidate) OnInvalidate();
  return false;
}

}  // namespace quillon
