/*
 * Builds the viewer widget and keeps its document object, panels, scroll bars, timers and
 * form-control events tied together. The constructor runs a fixed sequence: panels first, then the
 * document that paints on them, then the callbacks that route the document's form, panel, script
 * and image requests back to the viewer's own events. The vsCreating state flag, set while
 * building, tells setters such as SetScrollBars and SetBorderStyle to skip layout, which would
 * otherwise run on a half-made viewer. Inline frames are copies of a viewer that share one frame
 * counter with it. Setters mirror each value into the document so that painting and layout follow.
 */
#include "viewer/HtmlViewer.h"

#include <QApplication>
#include <QCursor>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <iterator>

#include "forms/FormControls.h"
#include "input/CodePages.h"
#include "input/UrlPaths.h"
#include "layout/ImageObj.h"
#include "layout/Section.h"
#include "platform/DisplayColors.h"
#include "platform/qt/QtControl.h"
#include "platform/qt/QtPlatform.h"
#include "viewer/LocalFiles.h"
#include "viewer/NestedViewer.h"
#include "viewer/PaintPanel.h"

namespace quillon {

// ---- TViewerBase

TViewerBase::TViewerBase(QWidget* Parent) : ThtControlBase(Parent) {}

void TViewerBase::SetServerRoot(const ThtString& Value) {
  // Trims, then drops one trailing slash or backslash, so " /srv/www/ " becomes "/srv/www";
  // HtmlExpandFilename appends names that start with "/" to this, and the result then has a single
  // slash between them.
  ThtString S = htTrim(Value);
  if (!S.empty() && (S.back() == u'/' || S.back() == u'\\')) S.pop_back();
  FServerRoot = S;
}

// ---- THtmlViewer: creation

THtmlViewer::THtmlViewer(QWidget* Parent) : THtBase(Parent) {
  // vsCreating stays set until the end of the constructor, so the setters called below change
  // fields without laying out a document that has no panels or content yet.
  FViewerState.Include(vsCreating);
  ViewerPlatform();
  setFocusPolicy(Qt::StrongFocus);
  resize(150, 150);
  // Panels must exist before the document, which is given the paint panel as its drawing target,
  // and the document must exist before the connect steps attach handlers to it.
  CreatePanels();
  CreateDocument();
  ConnectFormEvents();
  ConnectPanelEvents();
  ConnectImageRequests();
  // Runs once the document exists, so the option flags reach it.
  SetHtOptions(FOptions);
  CreateTimers();
  setCursor(Qt::IBeamCursor);
  FPaintPanel->setCursor(Qt::IBeamCursor);
  // Drops go to the application's drag handlers, else on to the window around.
  setAcceptDrops(true);
  DrawBorder();
  FViewerState.Exclude(vsCreating);
}

// The border, the panel the document is painted on and the two scroll bars.
void THtmlViewer::CreatePanels() {
  FBorderPanel = new QFrame(this);
  FBorderPanel->setObjectName("BorderPanel");
  FPaintPanel = new TPaintPanel(this, this);
  FPaintPanel->setFocusProxy(this);
  FVScrollBar = new QScrollBar(Qt::Vertical, this);
  FHScrollBar = new QScrollBar(Qt::Horizontal, this);
  // The width a scroll bar takes, read from the current style, so the room left for the document
  // matches what the platform draws.
  sbWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, FVScrollBar);
  for (QScrollBar* B : {FVScrollBar, FHScrollBar}) {
    // Both bars start hidden and never take focus; keys go to the viewer, which is the paint
    // panel's focus proxy.
    B->hide();
    B->setFocusPolicy(Qt::NoFocus);
  }
  FVScrollBar->setSingleStep(VSmallChange);
  FHScrollBar->setSingleStep(HSmallChange);
  // Each change of a bar's value, whether dragged or set in code, scrolls the painted document.
  connect(FVScrollBar, &QScrollBar::valueChanged, this, [this](int V) { ScrollVert(V); });
  connect(FHScrollBar, &QScrollBar::valueChanged, this, [this](int V) { ScrollHorz(V); });
}

// The document the viewer shows, told where to paint and whom to tell of scripts and backgrounds.
void THtmlViewer::CreateDocument() {
  FSectionList = std::make_unique<ThtDocument>(false);
  FSectionList->OnBackgroundChange = [this](TColor C) { BackgroundChange(C); };
  FSectionList->OnInvalidate = [this] { FPaintPanel->update(); };
  FSectionList->ScriptEvent = [this](void*, const ThtString& Name, const ThtString& Type, const ThtString& Src,
                                     const ThtString& Script) {
    if (OnScript) OnScript(this, Name, Type, Src, Script);
  };
  // The viewer owns this wrapper; the document keeps only the raw pointer, which is valid as long
  // as the viewer is.
  FPaintPanelControl = std::make_unique<TQtControl>(static_cast<QWidget*>(FPaintPanel));
  FSectionList->PPanel = FPaintPanelControl.get();
}

// The form controls' events reach the viewer's own handlers and events.
void THtmlViewer::ConnectFormEvents() {
  TFormEvents& Forms = FSectionList->FormEvents;
  Forms.SubmitForm = [this](const ThtString& Action, const ThtString& Target, const ThtString& EncType,
                            const ThtString& Method, std::vector<ThtString> Results) {
    SubmitForm(Action, Target, EncType, Method, std::move(Results));
  };
  Forms.ObjectClick = [this](TFormControlObj* Obj, const ThtString& M) {
    if (OnObjectClick) OnObjectClick(this, Obj, M);
  };
  Forms.ObjectFocus = [this](TFormControlObj* Obj, const ThtString& M) {
    if (OnObjectFocus) OnObjectFocus(this, Obj, M);
  };
  Forms.ObjectBlur = [this](TFormControlObj* Obj, const ThtString& M) {
    if (OnObjectBlur) OnObjectBlur(this, Obj, M);
  };
  Forms.ObjectChange = [this](TFormControlObj* Obj, const ThtString& M) {
    if (OnObjectChange) OnObjectChange(this, Obj, M);
  };
  Forms.FileBrowse = [this](TFormControlObj* Obj, ThtString& S) {
    if (OnFileBrowse) OnFileBrowse(this, Obj, S);
  };
  // Control entry and link entry share one handler; the flag picks the scrolling rule (see
  // FormControlEnterEvent).
  Forms.ControlEnterEvent = [this](TFormControlObj*, int Y) { FormControlEnterEvent(Y, false); };
  Forms.ControlMouseMove = [this](TFormControlObj* Obj, unsigned Shift, int X, int Y) {
    ControlMouseMove(Obj, Shift, X, Y);
  };
  Forms.KeyDown = [this](int Key, unsigned Shift) { KeyDown(Key, Shift); };
  Forms.LinkEnter = [this](int Y) { FormControlEnterEvent(Y, true); };
  // A link followed through a form control is stored as the current URL and target, then handled
  // as any clicked link.
  Forms.LinkAction = [this](const TUrlTarget& Link) {
    FURL = Link.Url;
    FTarget = Link.Target;
    TriggerUrlAction();
  };
  Forms.Invalidate = [this] { FPaintPanel->update(); };
}

// Panels and inline frames are made by the application, or as copies of this viewer.
void THtmlViewer::ConnectPanelEvents() {
  TPanelEvents& Panels = FSectionList->PanelEvents;
  Panels.PanelCreateEvent = [this](const ThtString& Name, const ThtString& Type, const ThtString& Src,
                                   ThvPanel* Panel) {
    if (OnPanelCreate) OnPanelCreate(this, Name, Type, Src, Panel);
  };
  Panels.PanelDestroyEvent = [this](ThvPanel* Panel) {
    if (OnPanelDestroy) OnPanelDestroy(this, Panel);
  };
  // Returns null when CreateIFrameControl refuses, that is when the nesting or frame-count limit
  // is reached or the application's handler gives none.
  Panels.CreateIFrameControl = [this]() -> std::unique_ptr<TNestedViewer> {
    std::unique_ptr<THtmlViewer> V = CreateIFrameControl();
    if (!V) return nullptr;
    return std::make_unique<TNestedHtmlViewer>(std::move(V));
  };
}

// Pictures come from the viewer's cache, from the picture opened as a document, or from the
// application's image events.
void THtmlViewer::ConnectImageRequests() {
  FSectionList->ShowImages = true;
  // The document uses the viewer's cache, and the cache is trimmed to the viewer's count.
  FSectionList->ImageCache = FImageCache.get();
  FViewerState.Include(vsLocalImageCache);
  FImageCache->SetCacheCount(FImageCacheCount);
  FSectionList->ExpandName = [this](const ThtString& Name) { return ExpandDocumentName(Name); };
  FSectionList->GetImage = [this](const ThtString& Src, std::vector<uint8_t>& Data) {
    // A picture opened as a document is its own one image.
    if (FImageStream) {
      // clear() resets the stream's end-of-file state from an earlier read; without it seekg would
      // fail and the same picture could not be given twice.
      FImageStream->clear();
      FImageStream->seekg(0);
      Data = ReadRestOfStream(*FImageStream);
      return raGiven;
    }
    return OnImageRequest ? OnImageRequest(this, Src, Data) : raNotHandled;
  };
  FSectionList->GottenImage = [this](const ThtString& Src) {
    // Not reported for the picture opened as a document, since that one came from the viewer, not
    // from the application.
    if (OnImageRequested && !FImageStream) OnImageRequested(this, Src);
  };
  FSectionList->GetBitmap = [this](const ThtString& Src, const TBitmap*& Bitmap, TColor& Color) {
    return OnBitmapRequest ? OnBitmapRequest(this, Src, Bitmap, Color) : raNotHandled;
  };
  FSectionList->GottenBitmap = [this](const ThtString& Src, const TBitmap*, TColor) {
    if (OnBitmapRequested) OnBitmapRequested(this, Src);
  };
}

void THtmlViewer::CreateTimers() {
  // While a link is under the mouse: the pointer may leave the window without a leave event (a
  // window opening over it, a grab), and the link's hover state and status text go with it.
  FHTMLTimer = new QTimer(this);
  FHTMLTimer->setInterval(200);
  connect(FHTMLTimer, &QTimer::timeout, this, [this] {
    // Checked by polling every 200 ms, since no leave event may come; the panel being hidden
    // counts as the mouse having left.
    if (!FPaintPanel->rect().contains(FPaintPanel->mapFromGlobal(QCursor::pos())) || !FPaintPanel->isVisible())
      MouseLeft();
  });
  FImagesInserted = new QTimer(this);
  FImagesInserted->setInterval(100);
  connect(FImagesInserted, &QTimer::timeout, this, [this] {
    // While a document is being processed the timer keeps running and tries again 100 ms later.
    if (IsProcessing()) return;
    FImagesInserted->stop();
    InsertImages();
    // Restarted only while pictures are still waiting, so an idle viewer has no timer running.
    if (!FInsertedImages.empty()) FImagesInserted->start();
  });
  FAutoScroll = new QTimer(this);
  FAutoScroll->setInterval(100);
  connect(FAutoScroll, &QTimer::timeout, this, [this] { AutoScrollStep(); });
}

THtmlViewer::~THtmlViewer() {
  try {
    // A destructor must not let an exception out, so any failure while stopping printing is
    // dropped.
    AbortPrint();
  } catch (...) {
  }
  FViewerState.Exclude(vsMiddleScrollOn);
  // The laid-out document goes before the buffer it was read from.
  FSectionList.reset();
  FDocument.reset();
  // A nested viewer gives back its place in the frame count it shares with the viewer at the top.
  if (FFrameDepth > 0) --*FFrameCount;
}

std::unique_ptr<THtmlViewer> THtmlViewer::CreateCopy(QWidget* Owner, const THtmlViewer& Source) {
  auto V = std::make_unique<THtmlViewer>(Owner);
  // The constructor has already cleared vsCreating, so it is set again while the copy takes on its
  // source's settings.
  V->FViewerState.Include(vsCreating);
  V->CopySettings(Source);
  V->CopyEvents(Source);
  V->setCursor(Source.cursor());
  // Through the setters, so that the document follows.
  V->SetHtOptions(Source.FOptions);
  ThtDocument& D = *V->FSectionList;
  D.BackGround = V->FBackGround;
  D.HotSpotColor = V->FHotSpotColor;
  D.LinkVisitedColor = V->FVisitedColor;
  D.LinkActiveColor = V->FOverColor;
  D.PreFontName = V->FPreFontName;
  V->FPaintPanel->SetColor(V->FBackGround);
  V->DrawBorder();
  V->FViewerState.Exclude(vsCreating);
  return V;
}

// The settings a copy shares with its source, and those of the source's own document (its base,
// border and scroll bars).
void THtmlViewer::CopySettings(const THtmlViewer& Source) {
  FBackGround = Source.FBackGround;
  FHotSpotColor = Source.FHotSpotColor;
  FVisitedColor = Source.FVisitedColor;
  FOverColor = Source.FOverColor;
  FCharset = Source.FCharset;
  FCodePage = Source.FCodePage;
  FFontColor = Source.FFontColor;
  FFontName = Source.FFontName;
  FPreFontName = Source.FPreFontName;
  FFontSize = Source.FFontSize;
  FHistoryMaxCount = Source.FHistoryMaxCount;
  FImageCacheCount = Source.FImageCacheCount;
  FVisitedMaxCount = Source.FVisitedMaxCount;
  FLoadCursor = Source.FLoadCursor;
  FMarginWidth = Source.FMarginWidth;
  FMarginHeight = Source.FMarginHeight;
  FNoSelect = Source.FNoSelect;
  // Through the setter, unlike the fields around it.
  SetStyleElements(Source.FStyleElements);
  FPrintMarginLeft = Source.FPrintMarginLeft;
  FPrintMarginRight = Source.FPrintMarginRight;
  FPrintMarginTop = Source.FPrintMarginTop;
  FPrintMarginBottom = Source.FPrintMarginBottom;
  FPrintMaxHPages = Source.FPrintMaxHPages;
  FPrintScale = Source.FPrintScale;
  FServerRoot = Source.FServerRoot;
  FQuirksMode = Source.FQuirksMode;
  FBase = Source.FBase;
  FBaseEx = Source.FBaseEx;
  FBaseTarget = Source.FBaseTarget;
  FBorderStyle = Source.FBorderStyle;
  FScrollBars = Source.FScrollBars;
}

void THtmlViewer::CopyEvents(const THtmlViewer& Source) {
  OnParseBegin = Source.OnParseBegin;
  OnParseEnd = Source.OnParseEnd;
  OnHistoryChange = Source.OnHistoryChange;
  OnProcessing = Source.OnProcessing;
  OnProgress = Source.OnProgress;
  OnSoundRequest = Source.OnSoundRequest;
  OnInclude = Source.OnInclude;
  OnLink = Source.OnLink;
  OnMeta = Source.OnMeta;
  OnScript = Source.OnScript;
  OnMetaRefresh = Source.OnMetaRefresh;
  OnHotSpotCovered = Source.OnHotSpotCovered;
  OnHotSpotClick = Source.OnHotSpotClick;
  OnFilenameExpanded = Source.OnFilenameExpanded;
  OnFormSubmit = Source.OnFormSubmit;
  OnhtStreamRequest = Source.OnhtStreamRequest;
  OnhtStreamRequested = Source.OnhtStreamRequested;
  OnRightClick = Source.OnRightClick;
  OnMouseMove = Source.OnMouseMove;
  OnLinkError = Source.OnLinkError;
  OnCreateIFrameControl = Source.OnCreateIFrameControl;
  OnPrinting = Source.OnPrinting;
  OnPrinted = Source.OnPrinted;
  OnPageEvent = Source.OnPageEvent;
  OnPrintHeader = Source.OnPrintHeader;
  OnPrintFooter = Source.OnPrintFooter;
  OnPrintHTMLHeader = Source.OnPrintHTMLHeader;
  OnPrintHTMLFooter = Source.OnPrintHTMLFooter;
  OnLinkDrawn = Source.OnLinkDrawn;
  OnSectionClick = Source.OnSectionClick;
  OnSectionOver = Source.OnSectionOver;
  OnMouseDouble = Source.OnMouseDouble;
  OnExpandName = Source.OnExpandName;
  OnHotSpotTargetClick = Source.OnHotSpotTargetClick;
  OnHotSpotTargetCovered = Source.OnHotSpotTargetCovered;
  OnDragOver = Source.OnDragOver;
  OnDragDrop = Source.OnDragDrop;
  OnImageRequest = Source.OnImageRequest;
  OnImageRequested = Source.OnImageRequested;
  OnBitmapRequest = Source.OnBitmapRequest;
  OnBitmapRequested = Source.OnBitmapRequested;
  OnImageClick = Source.OnImageClick;
  OnImageOver = Source.OnImageOver;
  OnObjectClick = Source.OnObjectClick;
  OnObjectFocus = Source.OnObjectFocus;
  OnObjectBlur = Source.OnObjectBlur;
  OnObjectChange = Source.OnObjectChange;
  OnFileBrowse = Source.OnFileBrowse;
  OnPanelCreate = Source.OnPanelCreate;
  OnPanelDestroy = Source.OnPanelDestroy;
  OnPanelPrint = Source.OnPanelPrint;
  OnObjectTag = Source.OnObjectTag;
}

std::unique_ptr<THtmlViewer> THtmlViewer::CreateIFrameControl() {
  // Both limits are counted across a whole tree of frames: FFrameDepth is this viewer's nesting
  // depth, and FFrameCount points to one counter shared by every viewer in the tree.
  if (FFrameDepth >= MaxFrameDepth || *FFrameCount >= MaxFrames) return nullptr;
  std::unique_ptr<THtmlViewer> V =
      OnCreateIFrameControl ? OnCreateIFrameControl(this, FPaintPanel) : CreateCopy(FPaintPanel, *this);
  if (!V) return V;
  // Placed far outside the panel's visible area; only the horizontal position changes.
  V->move(-4000, V->y());
  V->FFrameDepth = FFrameDepth + 1;
  V->FFrameCount = FFrameCount;
  // Every nested viewer made here adds one to the shared count; its destructor takes it off again.
  ++*FFrameCount;
  return V;
}

// ---- Settings

void THtmlViewer::SetDefBackground(TColor Value) {
  // Ignored while a document is being processed.
  if (IsProcessing()) return;
  TViewerBase::SetDefBackground(Value);
  FSectionList->BackGround = Value;
  FPaintPanel->SetColor(Value);
  FPaintPanel->update();
}

void THtmlViewer::BackgroundChange(TColor C) { FPaintPanel->SetColor(C); }

void THtmlViewer::SetHotSpotColor(TColor Value) {
  TViewerBase::SetHotSpotColor(Value);
  FSectionList->HotSpotColor = Value;
}

void THtmlViewer::SetVisitedColor(TColor Value) {
  TViewerBase::SetVisitedColor(Value);
  FSectionList->LinkVisitedColor = Value;
}

void THtmlViewer::SetActiveColor(TColor Value) {
  TViewerBase::SetActiveColor(Value);
  FSectionList->LinkActiveColor = Value;
}

void THtmlViewer::SetPreFontName(const ThtString& Value) {
  if (htLowerCase(Value) == htLowerCase(FPreFontName)) return;
  TViewerBase::SetPreFontName(Value);
  FSectionList->PreFontName = Value;
}

void THtmlViewer::SetVisitedMaxCount(int Value) {
  // Negative values count as 0; with 0 every visited link is forgotten and every link on the page
  // is drawn as not visited.
  Value = std::max(Value, 0);
  if (Value == FVisitedMaxCount) return;
  TViewerBase::SetVisitedMaxCount(Value);
  if (Value > 0) {
    while (FVisited.size() > Value) FVisited.removeLast();
  } else {
    FVisited.clear();
    for (TFontObj* FO : FSectionList->LinkList) FO->SetVisited(false);
    FPaintPanel->update();
  }
}

void THtmlViewer::SetImageCacheCount(int Value) {
  // The count is clamped first, so the viewer's field and the cache hold the same value.
  TViewerBase::SetImageCacheCount(ClampImageCacheCount(Value));
  FImageCache->SetCacheCount(FImageCacheCount);
}

void THtmlViewer::SetNoSelect(bool Value) {
  if (Value == FNoSelect) return;
  TViewerBase::SetNoSelect(Value);
  if (Value) {
    // Setting both ends to -1 leaves no selection, so nothing stays highlighted once selecting is
    // turned off.
    FSectionList->SelB = FSectionList->SelE = -1;
    FPaintPanel->update();
  }
}

void THtmlViewer::SetPrintScale(double Value) { TViewerBase::SetPrintScale(ClampPrintScale(Value)); }

void THtmlViewer::SetScrollBars(TScrollStyle Value) {
  if (Value == FScrollBars) return;
  FScrollBars = Value;
  // The value is stored even while creating; the layout runs on a later change or load.
  if (FViewerState.Contains(vsCreating)) return;
  SetProcessing(true);
  DoLogic();
  SetProcessing(false);
  FPaintPanel->update();
}

void THtmlViewer::SetBorderStyle(THTMLBorderStyle Value) {
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  DrawBorder();
  // The border's room changes the room of the document.
  if (!FViewerState.Contains(vsCreating) && !IsProcessing()) Layout();
}

bool THtmlViewer::ViewImages() const { return FSectionList->ShowImages; }

void THtmlViewer::SetViewImages(bool Value) {
  // Does nothing while processing or when the value is already set, so no relayout is wasted.
  if (IsProcessing() || Value == FSectionList->ShowImages) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  SetProcessing(true);
  FSectionList->ShowImages = Value;
  if (FSectionList->Count() > 0) {
    // The position is saved before the relayout and restored after it, since pictures shown or
    // hidden change the height of everything above the reader's place.
    const int64_t Pos = Position();
    DoLogic();
    SetPosition(Pos);
    FPaintPanel->update();
  }
  QApplication::restoreOverrideCursor();
  SetProcessing(false);
}

void THtmlViewer::SetHtOptions(THtmlViewerOptions Value) {
  FOptions = Value;
  ThtDocument& D = *FSectionList;
  D.LinksActive = Value.Contains(htOverLinksActive);
  // Printing the page background implies printing table backgrounds too.
  D.PrintTableBackground = Value.Contains(htPrintTableBackground) || Value.Contains(htPrintBackground);
  D.PrintMonoBlack = Value.Contains(htPrintMonochromeBlack);
  D.ShowDummyCaret = Value.Contains(htShowDummyCaret);
  // The option is negative: the focus rectangle is shown unless htNoFocusRect is set.
  D.FormEvents.ShowFocusRect = !Value.Contains(htNoFocusRect);
}

// With no document read yet, this is the viewer's own code page setting.
int THtmlViewer::DocumentCodePage() const { return FDocument ? FDocument->CodePage() : FCodePage; }

ThtString THtmlViewer::DocumentSource() {
  if (!FDocument) return ThtString();
  const int64_t Saved = FDocument->Position();
  // Reads from just past any byte order mark, then puts the buffer's position back, so a parse or
  // read in progress is not disturbed.
  FDocument->SetPosition(FDocument->BomLength());
  ThtString S = FDocument->AsString();
  FDocument->SetPosition(Saved);
  return S;
}

int THtmlViewer::SelLength() const {
  const ThtDocument& D = *FSectionList;
  if (D.SelB < 0 || D.SelE < 0) return 0;
  // Display positions: negative when the caret is at the selection's end.
  return D.SelB == FCaretPos ? D.SelE - D.SelB : D.SelB - D.SelE;
}

ThtString THtmlViewer::SelText() const { return FSectionList->GetSelText(); }

int THtmlViewer::GetSelTextBuf(char16_t* Buffer, int BufSize) const {
  if (BufSize <= 0 || !Buffer) return 0;
  const ThtString S = FSectionList->GetSelText();
  // At most BufSize - 1 characters are copied, leaving room for the terminating zero; with BufSize
  // 4 and the text "hello" the buffer gets "hel" and 4 is returned, the terminator included.
  const size_t N = std::min(S.size(), size_t(BufSize - 1));
  std::copy_n(S.data(), N, Buffer);
  Buffer[N] = 0;
  return int(N) + 1;
}

bool THtmlViewer::GetCharAtPos(int Pos, ThtChar& Ch, const TFontObj*& Font) const {
  Font = nullptr;
  TSectionBase* Obj = nullptr;
  // Fails on a negative position or one with no character; Font is cleared first so that it is
  // null on failure.
  if (Pos < 0 || !FSectionList->GetChAtPos(Pos, Ch, Obj)) return false;
  if (auto* Sec = dynamic_cast<TSection*>(Obj)) {
    int Count = 0;
    // The section's fonts are indexed from the section's start, hence the subtraction.
    Font = Sec->Fonts.GetFontObjAt(Pos - Sec->StartCurs, Count);
  }
  return true;
}

ThtString THtmlViewer::GetTextByIndices(int AStart, int ALast) {
  if (AStart < 0 || ALast < 0 || AStart >= ALast) return ThtString();
  ThtDocument& D = *FSectionList;
  // The current selection is borrowed to extract the text and put back afterwards, so the user
  // sees no change.
  const int SavedB = D.SelB, SavedE = D.SelE;
  D.SelB = FindDisplayPos(AStart, false);
  D.SelE = FindDisplayPos(ALast, false);
  ThtString S = D.GetSelText();
  int X = 0, Y = 0;
  // The start's place is kept for later use, in panel coordinates: the document's Y minus the
  // vertical scroll.
  if (DisplayPosToXy(D.SelB, X, Y)) FLinkStart = QPoint(X, Y - FVScrollBar->value());
  D.SelB = SavedB;
  D.SelE = SavedE;
  return S;
}

// ---- Names and files

ThtString THtmlViewer::HtmlExpandFilename(const ThtString& Filename) {
  const ThtString Lower = htLowerCase(Filename);
  const size_t Scheme = Lower.find(u"://");
  if (Scheme != ThtString::npos && Scheme > 1 && Lower.find(u"file://") == ThtString::npos) return Filename;
  // Escapes name UTF-8 bytes as a rule; other bytes are the document's code page, or Latin-1 where
  // that is a Unicode form which could not read them either.
  const int DocCodePage = DocumentCodePage();
  const int CodePage =
      DocCodePage == CP_UTF8 || DocCodePage == CP_UTF16LE || DocCodePage == CP_UTF16BE ? CP_UNKNOWN : DocCodePage;
  ThtString R;
  // Server-absolute names, starting with "/", are placed under the server root when one is set.
  if (!FServerRoot.empty() && !Filename.empty() && Filename[0] == u'/')
    R = FServerRoot + UrlToFileName(Filename, CodePage);
  else
    R = UrlToFileName(Filename, CodePage);
  // A base of "dospath" turns off resolving relative names against the base or the current file.
  if (!IsAbsoluteFileName(R) && htLowerCase(FBase) != u"dospath") {
    ThtString Folder;
    if (!FBase.empty()) {
      Folder = UrlToFileName(FBase, CodePage);
      // A base names a document or a folder ending in "/": its folder is what names are relative to.
      const size_t Slash = Folder.find_last_of(u'/');
      // For a base that converts to "/docs/guide/index.html" the folder is "/docs/guide"; a base
      // with no slash gives no folder, and the name is then expanded as a plain file name.
      Folder = Slash == ThtString::npos ? ThtString() : Folder.substr(0, Slash);
    } else {
      // With no base, names are relative to the folder of the document being shown.
      const size_t Slash = FCurrentFile.find_last_of(u'/');
      Folder = Slash == ThtString::npos ? ThtString() : FCurrentFile.substr(0, Slash);
    }
    R = Folder.empty() ? ExpandFileName(R) : CombineFileName(Folder, R);
  }
  // The application may still change the final name.
  if (OnFilenameExpanded) OnFilenameExpanded(this, R);
  return R;
}

bool THtmlViewer::PositionTo(ThtString Dest) {
  if (Dest.empty()) return false;
  // One leading "#" is dropped, so "#end" and "end" both find the anchor named end.
  if (Dest[0] == u'#') Dest.erase(0, 1);
  if (Dest.empty()) return false;
  TIDObject* Obj = FSectionList->IDNameList.Find(Dest);
  if (!Obj) return false;
  ScrollTo(Obj->GetYPosition());
  // Jumping to an anchor also scrolls back to the left edge.
  SetHScrollBarPosition(0);
  // The anchor is recorded as visited under the file name plus "#" and the name, so links to it
  // can be drawn as visited.
  AddVisitedLink(FCurrentFile + u"#" + Dest);
  return true;
}

TIDObject* THtmlViewer::IDControl(const ThtString& ID) const {
  TIDObject* Obj = FSectionList->IDNameList.Find(ID);
  // Only form controls and images count as controls; any other object with that ID gives null.
  return dynamic_cast<TFormControlObj*>(Obj) || dynamic_cast<TImageObj*>(Obj) ? Obj : nullptr;
}

ThtDisplayStyle THtmlViewer::IDDisplay(const ThtString& ID) const {
  auto* Node = dynamic_cast<THtmlNode*>(FSectionList->IDNameList.Find(ID));
  return Node ? Node->FDisplay : pdUnassigned;
}

void THtmlViewer::SetIDDisplay(const ThtString& ID, ThtDisplayStyle Value) {
  auto* Node = dynamic_cast<THtmlNode*>(FSectionList->IDNameList.Find(ID));
  if (!Node || Node->FDisplay == Value) return;
  // Controls of what is hidden must not stay on the screen; the others come back when painted.
  FSectionList->HideControls();
  // The new display value takes effect when the document is next laid out or painted.
  Node->FDisplay = Value;
}

void THtmlViewer::FormControlEnterEvent(int Y, bool IsLink) {
  const int Pos = FVScrollBar->value(), Height = FPaintPanel->height();
  if (!IsLink) {
    // A control is scrolled to the middle only when it lies above the view or within 20 px of its
    // bottom; with a view from 1000 and 400 px high, a control at Y 1390 (past 1380) scrolls the
    // view to 1190.
    if (Y < Pos || Y > Pos + Height - 20) SetVScrollBarPosition(Y - Height / 2);
  } else if (!NoJump) {
    // A link above the view is brought to its top edge; one within 30 px of the bottom, or below,
    // is centred.
    if (Y < Pos)
      SetVScrollBarPosition(Y);
    else if (Y > Pos + Height - 30)
      SetVScrollBarPosition(Y - Height / 2);
  }
  FPaintPanel->update();
}

// ---- Form submission

void THtmlViewer::SubmitForm(const ThtString& Action, const ThtString& Target, const ThtString& EncType,
                             const ThtString& Method, std::vector<ThtString> Results) {
  // Without a submit handler the results are dropped.
  if (!OnFormSubmit) return;
  // Delivered on the next turn of the event loop, so that the submitting click finishes first.
  QPointer<THtmlViewer> Self(this);
  // The results are moved into the deferred call and moved again into the handler, so the vector
  // is not copied along the way.
  QTimer::singleShot(0, this, [Self, Action, Target, EncType, Method, Results = std::move(Results)]() mutable {
    if (Self && Self->OnFormSubmit) Self->OnFormSubmit(Self, Action, Target, EncType, Method, std::move(Results));
  });
}

}  // namespace quillon
