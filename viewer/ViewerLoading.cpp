// The viewer reading documents: from files, strings and streams, and the pictures supplied later.
#include <QApplication>
#include <QCursor>
#include <QScrollBar>
#include <set>

#include "forms/FormControls.h"
#include "input/CodePages.h"
#include "input/UrlPaths.h"
#include "layout/ImageObj.h"
#include "layout/Section.h"
#include "platform/DisplayColors.h"
#include "platform/qt/QtControl.h"
#include "platform/qt/QtPlatform.h"
#include "viewer/HtmlViewer.h"
#include "viewer/LocalFiles.h"
#include "viewer/NestedViewer.h"
#include "viewer/PaintPanel.h"

namespace quillon {

namespace {

// Turns the "<img src=…>" of an image document into valid markup for any file name.
ThtString EscapeAttribute(const ThtString& S) {
  // Only the double quote and the ampersand are replaced, and every other character is copied as
  // it is. For example, a"b&c.png becomes a&quot;b&amp;c.png, so a quote in a file name cannot end
  // the src value early.
  ThtString R;
  for (char16_t C : S) {
    if (C == u'"')
      R += u"&quot;";
    else if (C == u'&')
      R += u"&amp;";
    else
      R += C;
  }
  return R;
}

}  // namespace

// ---- Processing state and progress

void THtmlViewer::SetProcessing(bool Value) {
  // The state is a single flag, not a count. A repeated call with the same value does nothing, so
  // OnProcessing fires only when the state really changes, and the first SetProcessing(false)
  // clears the flag however many times true was set.
  if (FViewerState.Contains(vsProcessing) == Value) return;
  FViewerState.Set(vsProcessing, Value);
  if (OnProcessing) OnProcessing(this, Value);
}

void THtmlViewer::htProgressInit() {
  if (OnProgress) OnProgress(this, prStarting, 0);
}

void THtmlViewer::htProgress(int Percent) {
  if (OnProgress) OnProgress(this, prRunning, Percent);
}

void THtmlViewer::htProgressEnd() {
  if (OnProgress) OnProgress(this, prEnding, 100);
}

// ---- Loading

void THtmlViewer::LoadFromFile(const ThtString& FileName, ThtDocType DocType) {
  // The call is ignored while a load or layout is running, and for an empty name.
  if (IsProcessing() || FileName.empty()) return;
  // The current document's name, title, scroll place, type and form values are taken before
  // LoadFile replaces them, so the history entry can bring that document back.
  const ThtString OldFile = FCurrentFile, OldTitle = FTitle;
  const int64_t OldPos = Position();
  const ThtDocType OldType = FCurrentFileType;
  TFormData OldFormData = FSectionList->GetFormcontrolData();
  LoadFile(FileName, DocType);
  // Only a document that loaded: a failure has thrown past this, keeping the old one.
  BumpHistory(OldFile, OldTitle, OldPos, OldType, std::move(OldFormData));
}

void THtmlViewer::LoadFile(const ThtString& FileName, ThtDocType DocType) {
  ThtString Name, Dest;
  // The destination is split off here and appended again for LoadStream, which lets LoadDocument
  // position to it after parsing.
  SplitDest(FileName, Name, Dest);
  // An empty name throws at once, before any file is opened.
  if (Name.empty()) throw EhtLoadError(CantLocateMessage(Name));
  Name = ExpandFileName(Name);
  // A name that is not there gives "Can't locate '…'."; other reasons say what is wrong.
  std::string Error;
  std::unique_ptr<std::istream> Stream = OpenLocalFile(ToUtf8(Name), Error);
  if (!Stream) throw EhtLoadError(Error);
  LoadStream(Name + Dest, Stream.get(), DocType);
}

// The string is wrapped as a UTF-16LE buffer. Reference serves as both the buffer's name and the
// document's name, including any destination.
void THtmlViewer::LoadFromString(const ThtString& S, const ThtString& Reference, ThtDocType DocType) {
  if (IsProcessing()) return;
  auto Buffer = std::make_unique<TBuffer>(ThtStringView(S), Reference, CP_UTF16LE);
  LoadDocument(std::move(Buffer), Reference, DocType);
}

void THtmlViewer::LoadFromStream(std::istream& AStream, const ThtString& Reference, ThtDocType DocType) {
  // The stream is rewound and read from its start, not from where it stands. The call is ignored
  // while the viewer is processing.
  LoadStream(Reference, &AStream, DocType);
}

void THtmlViewer::LoadFromDocument(std::unique_ptr<TBuffer> Document, const ThtString& Reference, ThtDocType DocType) {
  LoadDocument(std::move(Document), Reference, DocType);
}

void THtmlViewer::LoadStream(const ThtString& Name, std::istream* Stream, ThtDocType DocType) {
  if (IsProcessing() || !Stream) return;
  // clear() drops any eof or fail state left by earlier reads, which would otherwise make seekg(0)
  // and the read fail.
  Stream->clear();
  Stream->seekg(0);
  // Only these three types are read as markup or text. Any other type takes the picture route
  // below.
  if (DocType == HTMLType || DocType == TextType || DocType == XHtmlType) {
    LoadDocument(std::make_unique<TBuffer>(*Stream, Name), Name, DocType);
    return;
  }
  // A picture is shown as a document of that one image, whose source is the stream itself.
  ThtString NameOnly, Dest;
  SplitDest(Name, NameOnly, Dest);
  const ThtString Html = u"<img src=\"" + EscapeAttribute(NameOnly) + u"\">";
  // FImageStream holds the caller's stream only for the length of LoadDocument. It is reset both
  // after success and when an exception passes through, so it does not outlive this call.
  FImageStream = Stream;
  try {
    // The wrapper document is loaded as HTMLType, because LoadDocument rejects ImgType.
    LoadDocument(std::make_unique<TBuffer>(ThtStringView(Html), Name, CP_UTF16LE), Name, HTMLType);
  } catch (...) {
    FImageStream = nullptr;
    throw;
  }
  FImageStream = nullptr;
}

void THtmlViewer::SetFonts(ThtDocument& D) {
  D.SetFonts(FFontName, FPreFontName, FFontSize, FFontColor, FHotSpotColor, FVisitedColor, FOverColor, FBackGround,
             FOptions.Contains(htOverLinksActive), !FOptions.Contains(htNoLinkUnderline), FCodePage, FCharset,
             FMarginHeight, FMarginWidth);
}

void THtmlViewer::SetStyleElements(TStyleElements Value) {
  // The base control and the current document both take the value, so the next load starts with it
  // too.
  THtBase::SetStyleElements(Value);
  FSectionList->SetStyleElements(Value);
}

void THtmlViewer::InitLoad() {
  FSectionList->Clear();
  FSectionList->SetStyleElements(FStyleElements);
  // Another document: pictures no document has used for a while leave the cache.
  if (FSectionList->ImageCache) FSectionList->ImageCache->BumpAndCheck();
  SetFonts(*FSectionList);
}

void THtmlViewer::LoadDocument(std::unique_ptr<TBuffer> Document, const ThtString& Reference, ThtDocType DocType) {
  // A call made while processing is ignored silently rather than throwing.
  if (IsProcessing()) return;
  ThtString Name, Dest;
  SplitDest(Reference, Name, Dest);
  // Both checks come before SetProcessing, so a throw here leaves the viewer's state untouched.
  if (DocType == ImgType) throw EhtException("LoadDocument with DocType = 'ImgType' not supported.");
  if (!Document) throw EhtException("LoadDocument requires document to load. Parameter 'Document' must not be nil.");
  SetProcessing(true);
  const ThtString OldFile = FCurrentFile;
  // The override cursor is set only when the load cursor differs from the arrow, and CleanUp
  // restores it exactly once for that one set.
  const bool CursorChanged = FLoadCursor != Qt::ArrowCursor;
  if (CursorChanged) QApplication::setOverrideCursor(FLoadCursor);
  // Reading records that htProgressInit ran, so CleanUp reports the end of progress only in that
  // case.
  bool Reading = false;
  auto CleanUp = [&] {
    // Drawing is allowed again before anything can repaint the window, and a paint that came
    // while it was not is done now: the new document reaches the screen without further input.
    FViewerState.Exclude(vsDontDraw);
    FPaintPanel->PaintMissed();
    if (Reading) {
      FPaintPanel->update();
      htProgressEnd();
    }
    if (CursorChanged) QApplication::restoreOverrideCursor();
    SetProcessing(false);
  };
  try {
    FViewerState.Include(vsDontDraw);
    // The delay is zeroed so that only a refresh meta found in this document triggers
    // OnMetaRefresh at the end.
    FRefreshDelay = 0;
    // This value reaches the builder as its ProgressStart in SetupBuilder.
    FSectionList->ProgressStart = 75;
    htProgressInit();
    Reading = true;
    bool Quirks = false;
    // Quirks mode can be chosen only for HTMLType. XHTML and text are always laid out without
    // quirks. With qmDetect, a separate parser scans the buffer before the real parse.
    if (DocType == HTMLType) {
      if (FQuirksMode == qmDetect) {
        THtmlParser Scan(Document.get());
        Quirks = Scan.ShouldUseQuirksMode();
      } else if (FQuirksMode == qmQuirks) {
        Quirks = true;
      }
    }
    FSectionList->SetQuirksMode(Quirks);
    InitLoad();
    FCaretPos = 0;
    Sel1 = -1;
    // An empty source with Terminate set asks the host to stop any sound of the previous document.
    if (OnSoundRequest) OnSoundRequest(this, ThtString(), 0, true);
    // From here on the viewer owns the buffer. FCurrentFile holds the name without its
    // destination.
    FDocument = std::move(Document);
    FCurrentFile = Name;
    FCurrentFileType = DocType;
    if (OnParseBegin) {
      // The handler may replace or reset the buffer. A null buffer is replaced by an empty one, so
      // Parse always has a document.
      OnParseBegin(this, FDocument);
      if (!FDocument) FDocument = std::make_unique<TBuffer>(ThtStringView(), Name, CP_UTF16LE);
    }
    Parse(DocType);
    // If the destination is missing or not found, the view goes to the top only for a new or
    // nameless file. For example, reparsing a.htm keeps its place, while loading b.htm starts at
    // the top.
    if (!PositionTo(Dest) && (FCurrentFile.empty() || FCurrentFile != OldFile)) {
      ScrollTo(0);
      SetHScrollBarPosition(0);
    }
  } catch (...) {
    // CleanUp runs on both paths, and on failure it runs before the exception leaves.
    CleanUp();
    throw;
  }
  CleanUp();
  if (FPaintPanel->underMouse()) RefreshPointer();
  // The refresh handler runs after processing has ended, so it can load another document. During
  // the load, LoadDocument would ignore such a call.
  if (FRefreshDelay > 0 && OnMetaRefresh) OnMetaRefresh(this, FRefreshDelay, FRefreshURL);
}

void THtmlViewer::SetupBuilder(THtmlBuilder& Reader) {
  Reader.CallingObject = this;
  Reader.ProgressStart = FSectionList->ProgressStart;
  Reader.htProgress = [this](int Percent) { htProgress(Percent); };
  Reader.MarginWidth = FMarginWidth;
  Reader.MarginHeight = FMarginHeight;
  // Optional events are wired only when their handler is set.
  if (OnInclude)
    Reader.IncludeEvent = [this](void*, const ThtString& Command, const std::vector<ThtString>& Params,
                                 std::unique_ptr<TBuffer>& Doc) { OnInclude(this, Command, Params, Doc); };
  if (OnSoundRequest)
    Reader.SoundEvent = [this](void*, const ThtString& Src, int Loop, bool Terminate) {
      OnSoundRequest(this, Src, Loop, Terminate);
    };
  // MetaEvent is always wired because HandleMeta records the refresh values even when OnMeta is
  // unset.
  Reader.MetaEvent = [this](void*, const ThtString& HttpEq, const ThtString& Name, const ThtString& Content) {
    HandleMeta(HttpEq, Name, Content);
  };
  if (OnLink)
    Reader.LinkEvent = [this](void*, const ThtString& Rel, const ThtString& Rev, const ThtString& Href) {
      OnLink(this, Rel, Rev, Href);
    };
  Reader.StyleSheetRequest = LinkedSheetReader();
}

TStyleSheetRequest THtmlViewer::LinkedSheetReader() {
  // From the application's stream handler when it has one, else from the files they name. Each
  // sheet is read once per document.
  auto Seen = std::make_shared<std::set<ThtString>>();
  return [this, Seen](const ThtString& Url, ThtString& Path) -> std::unique_ptr<TBuffer> {
    if (OnhtStreamRequest) {
      std::unique_ptr<TBuffer> Stream;
      OnhtStreamRequest(this, Url, Stream);
      if (Stream) {
        // After a successful stream request, the application is told the URL was served.
        if (OnhtStreamRequested) {
          std::unique_ptr<TBuffer> Done;
          OnhtStreamRequested(this, Url, Done);
        }
        return Stream;
      }
    }
    const ThtString File = HtmlExpandFilename(Url);
    // A full URL other than file: is not read from disk, and the sheet is skipped.
    if (IsFullUrl(File) && htLowerCase(File.substr(0, 5)) != u"file:") return nullptr;
    // A file already read gives null, which ends repeated or circular imports.
    if (!Seen->insert(File).second) return nullptr;
    return ReadLinkedSheet(File, Path);
  };
}

void THtmlViewer::Parse(ThtDocType DocType) {
  // OBJECT elements are read differently when the host takes them.
  TPanelEvents& Panels = FSectionList->PanelEvents;
  // The event is reset first, so a handler wired for an earlier load does not stay once
  // OnObjectTag is cleared.
  Panels.ObjectTagEvent = nullptr;
  if (OnObjectTag)
    Panels.ObjectTagEvent = [this](ThvPanel* Panel, const std::vector<ThtString>& Attributes,
                                   const std::vector<ThtString>& Params, bool& WantPanel) {
      // The handler is checked again because it can be cleared after this function is wired.
      if (OnObjectTag) OnObjectTag(this, Panel, Attributes, Params, WantPanel);
    };
  THtmlBuilder Reader(FDocument.get());
  SetupBuilder(Reader);
  Reader.FIsXHTML = DocType == XHtmlType;
  // Media queries and viewport lengths are read for the window as it is now.
  if (FPaintPanel->width() > 0 && FPaintPanel->height() > 0) {
    FSectionList->LastLayoutWidth = FPaintPanel->width();
    FSectionList->LastLayoutHeight = FPaintPanel->height();
  }
  if (DocType == HTMLType || DocType == XHtmlType)
    Reader.ParseHtml(*FSectionList);
  else
    Reader.ParseText(*FSectionList);
  Parsed(Reader.GetTitle(), Reader.FBase, Reader.FBaseTarget);
}

void THtmlViewer::Parsed(const ThtString& Title, const ThtString& Base, const ThtString& BaseTarget) {
  FTitle = Title;
  // FBaseEx applies when the document has no base of its own.
  FBase = Base.empty() ? FBaseEx : Base;
  FBaseTarget = BaseTarget;
  if (OnParseEnd) OnParseEnd(this);
  CheckVisitedLinks();
  // Drawing is held off during LoadDocument, so the layout is done here in that case.
  if (FViewerState.Contains(vsDontDraw)) DoLogic();
}

void THtmlViewer::HandleMeta(const ThtString& HttpEq, const ThtString& Name, const ThtString& Content) {
  if (OnMeta) OnMeta(this, HttpEq, Name, Content);
  // A refresh is looked for only when OnMetaRefresh is set, and the HTTP-EQUIV match ignores case.
  if (!OnMetaRefresh || htLowerCase(HttpEq) != u"refresh") return;
  // For "5; url=next.htm", Num is "5", so D is 5 and the URL is "next.htm". Without a semicolon,
  // the whole content is the number. Up to nine digits, all decimal, cannot overflow stoi.
  // Anything else leaves D at -1 and is ignored.
  const size_t Semi = Content.find(u';');
  const ThtString Num = htTrim(Content.substr(0, Semi));
  int D = -1;
  if (!Num.empty() && Num.size() <= 9 &&
      std::all_of(Num.begin(), Num.end(), [](char16_t C) { return C >= u'0' && C <= u'9'; }))
    D = std::stoi(ToUtf8(Num));
  if (D < 0) return;
  const size_t U = htLowerCase(Content).find(u"url=");
  // The URL is the rest of the original content after "url=", taken as it is.
  FRefreshURL = U == ThtString::npos ? ThtString() : Content.substr(U + 4);
  // A zero delay becomes 1 because a delay of 0 means no refresh in LoadDocument.
  FRefreshDelay = D == 0 ? 1 : D;
}

void THtmlViewer::Reparse() {
  if (IsProcessing() || !FDocument) return;
  const int64_t Pos = Position();
  TFormData Values = FSectionList->GetFormcontrolData();
  // A copy is loaded because LoadDocument takes ownership of its buffer and replaces FDocument.
  auto Source = std::make_unique<TBuffer>(*FDocument);
  Source->SetPosition(0);
  // The same name: the place in the document is kept rather than reset.
  LoadDocument(std::move(Source), FCurrentFile, FCurrentFileType);
  FSectionList->SetFormcontrolData(Values);
  SetPosition(Pos);
}

void THtmlViewer::Reload() {
  if (FCurrentFile.empty()) return;
  const int64_t Pos = Position();
  // This goes through LoadFromFile, so the reload also adds a history entry.
  LoadFromFile(FCurrentFile, FCurrentFileType);
  SetPosition(Pos);
}

// ---- Pictures supplied later

void THtmlViewer::InsertImage(const ThtString& Src, std::vector<uint8_t> Data) {
  InsertOrQueue(TInsertedImage{Src, std::move(Data)});
}

void THtmlViewer::InsertImage(const ThtString& Src, const TBitmap* Bitmap, bool Transparent, TColor Color) {
  InsertOrQueue(TInsertedImage{Src, {}, Bitmap, Transparent, Color});
}

void THtmlViewer::InsertOrQueue(TInsertedImage I) {
  // While the viewer is busy, the picture is queued and the timer is started. InsertImages takes
  // it later.
  if (IsProcessing()) {
    FInsertedImages.push_back(std::move(I));
    FImagesInserted->start();
    return;
  }
  SetProcessing(true);
  bool Reformat = false;
  InsertOne(I, Reformat);
  // When a reformat is needed, it is deferred through FImagesReformat, which InsertImages reads
  // and clears. Otherwise a repaint is enough.
  if (Reformat) {
    // Laid out again once the viewer is free.
    FImagesReformat = true;
    FImagesInserted->start();
  } else {
    FPaintPanel->update();
  }
  SetProcessing(false);
}

void THtmlViewer::ReplaceImage(const ThtString& NameID, std::span<const uint8_t> Data) {
  auto* Img = dynamic_cast<TImageObj*>(FSectionList->IDNameList.Find(NameID));
  // The call does nothing if the ID is not an image or if the replacement failed.
  if (!Img || !Img->ReplaceImage(Data)) return;
  // A layout is redone only when the image's size was not already known, the document has content,
  // and the viewer is free.
  if (Img->ClientSizeKnown || FSectionList->Count() == 0 || IsProcessing()) return;
  // The new picture's own size changes the layout.
  SetProcessing(true);
  FSectionList->GetBackgroundImage();
  const int64_t Pos = Position();
  DoLogic();
  SetPosition(Pos);
  SetProcessing(false);
  FPaintPanel->update();
}

void THtmlViewer::SetImageCache(ThtImageCache* Cache) {
  // A null cache selects the viewer's own cache. The flag is set whenever that own cache ends up
  // in use, including when it is passed in explicitly.
  ThtImageCache* Use = Cache ? Cache : FImageCache.get();
  FViewerState.Set(vsLocalImageCache, Use == FImageCache.get());
  FSectionList->ImageCache = Use;
}

void THtmlViewer::InsertOne(const TInsertedImage& I, bool& Reformat) {
  bool R = false;
  if (I.Bitmap)
    FSectionList->InsertImage(I.Src, I.Bitmap, I.Color, I.Transparent, R);
  else
    FSectionList->InsertImage(I.Src, I.Data, R);
  // Reformat is ORed in, so one image needing a reformat marks the whole batch.
  Reformat = Reformat || R;
}

void THtmlViewer::InsertImages() {
  SetProcessing(true);
  bool Reformat = FImagesReformat;
  FImagesReformat = false;
  // The queue is drained oldest first. Pictures queued during the loop, while processing is set,
  // are taken in the same loop.
  while (!FInsertedImages.empty()) {
    TInsertedImage I = std::move(FInsertedImages.front());
    FInsertedImages.erase(FInsertedImages.begin());
    InsertOne(I, Reformat);
  }
  FSectionList->GetBackgroundImage();
  // Processing is cleared before Layout, because Layout returns early while it is set.
  SetProcessing(false);
  // Pictures whose size was not given change the layout.
  if (Reformat && FSectionList->Count() > 0) Layout();
  FPaintPanel->update();
}

void THtmlViewer::Reformat() {
  Layout();
  FPaintPanel->repaint();
  RefreshPointer();
}

void THtmlViewer::RefreshPointer() {
  // The hover state, cursor and status text follow what now lies under a mouse that did not move.
  const QPoint P = FPaintPanel->mapFromGlobal(QCursor::pos());
  // Only a pointer inside the panel produces a move. The 0 passes no button or key state.
  if (FPaintPanel->rect().contains(P)) HTMLMouseMove(0, P.x(), P.y());
}

void THtmlViewer::Clear() {
  // The call is ignored while processing. Timers stop and the queue empties, so no queued picture
  // lands in the cleared viewer.
  if (IsProcessing()) return;
  FHTMLTimer->stop();
  FImagesInserted->stop();
  FInsertedImages.clear();
  FSectionList->SetStyleElements(FStyleElements);
  FSectionList->Clear();
  // Pictures go with the documents, unless the cache is the application's.
  if (FSectionList->ImageCache == FImageCache.get()) FImageCache->Clear();
  FDocument.reset();
  FCurrentFile.clear();
  FCurrentFileType = HTMLType;
  SetFonts(*FSectionList);
  FBase.clear();
  FBaseEx.clear();
  FBaseTarget.clear();
  FTitle.clear();
  FMaxVertical = FScrollWidth = 0;
  FVScrollBar->hide();
  FHScrollBar->hide();
  FSectionList->SetYOffset(0);
  FCaretPos = 0;
  Sel1 = -1;
  // Any sound of the cleared document is stopped.
  if (OnSoundRequest) OnSoundRequest(this, ThtString(), 0, true);
  DoScrollBars();
  FPaintPanel->update();
}

}  // namespace quillon
