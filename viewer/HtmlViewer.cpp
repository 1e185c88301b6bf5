#include "viewer/HtmlViewer.h"

#include <QApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <iterator>
#include <set>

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
  ThtString S = htTrim(Value);
  if (!S.empty() && (S.back() == u'/' || S.back() == u'\\')) S.pop_back();
  FServerRoot = S;
}

// ---- THtmlViewer: creation

namespace {

// The vertical and horizontal small changes of the scroll bars.
constexpr int VSmallChange = 16, HSmallChange = 15;

// Turns the "<img src=…>" of an image document into valid markup for any file name.
ThtString EscapeAttribute(const ThtString& S) {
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

THtmlViewer::THtmlViewer(QWidget* Parent) : THtBase(Parent) {
  FViewerState.Include(vsCreating);
  ViewerPlatform();
  setFocusPolicy(Qt::StrongFocus);
  resize(150, 150);
  FBorderPanel = new QFrame(this);
  FBorderPanel->setObjectName("BorderPanel");
  FPaintPanel = new TPaintPanel(this, this);
  FPaintPanel->setFocusProxy(this);
  FVScrollBar = new QScrollBar(Qt::Vertical, this);
  FHScrollBar = new QScrollBar(Qt::Horizontal, this);
  sbWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, FVScrollBar);
  for (QScrollBar* B : {FVScrollBar, FHScrollBar}) {
    B->hide();
    B->setFocusPolicy(Qt::NoFocus);
  }
  FVScrollBar->setSingleStep(VSmallChange);
  FHScrollBar->setSingleStep(HSmallChange);
  connect(FVScrollBar, &QScrollBar::valueChanged, this, [this](int V) { ScrollVert(V); });
  connect(FHScrollBar, &QScrollBar::valueChanged, this, [this](int V) { ScrollHorz(V); });

  FSectionList = std::make_unique<ThtDocument>(false);
  FSectionList->OnBackgroundChange = [this](TColor C) { BackgroundChange(C); };
  FSectionList->OnInvalidate = [this] { FPaintPanel->update(); };
  FSectionList->ScriptEvent = [this](void*, const ThtString& Name, const ThtString& Type, const ThtString& Src,
                                     const ThtString& Script) {
    if (OnScript) OnScript(this, Name, Type, Src, Script);
  };
  FPaintPanelControl = std::make_unique<TQtControl>(static_cast<QWidget*>(FPaintPanel));
  FSectionList->PPanel = FPaintPanelControl.get();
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
  Forms.ControlEnterEvent = [this](TFormControlObj*, int Y) { FormControlEnterEvent(Y, false); };
  Forms.ControlMouseMove = [this](TFormControlObj* Obj, unsigned Shift, int X, int Y) {
    ControlMouseMove(Obj, Shift, X, Y);
  };
  Forms.KeyDown = [this](int Key, unsigned Shift) { KeyDown(Key, Shift); };
  Forms.LinkEnter = [this](int Y) { FormControlEnterEvent(Y, true); };
  Forms.LinkAction = [this](const TUrlTarget& Link) {
    FURL = Link.Url;
    FTarget = Link.Target;
    TriggerUrlAction();
  };
  Forms.Invalidate = [this] { FPaintPanel->update(); };
  TPanelEvents& Panels = FSectionList->PanelEvents;
  Panels.PanelCreateEvent = [this](const ThtString& Name, const ThtString& Type, const ThtString& Src,
                                   ThvPanel* Panel) {
    if (OnPanelCreate) OnPanelCreate(this, Name, Type, Src, Panel);
  };
  Panels.PanelDestroyEvent = [this](ThvPanel* Panel) {
    if (OnPanelDestroy) OnPanelDestroy(this, Panel);
  };
  Panels.CreateIFrameControl = [this]() -> std::unique_ptr<TNestedViewer> {
    std::unique_ptr<THtmlViewer> V = CreateIFrameControl();
    if (!V) return nullptr;
    return std::make_unique<TNestedHtmlViewer>(std::move(V));
  };
  FSectionList->ShowImages = true;
  FSectionList->ImageCache = FImageCache.get();
  FViewerState.Include(vsLocalImageCache);
  FImageCache->SetCacheCount(FImageCacheCount);
  FSectionList->ExpandName = [this](const ThtString& Name) { return ExpandDocumentName(Name); };
  FSectionList->GetImage = [this](const ThtString& Src, std::vector<uint8_t>& Data) {
    // A picture opened as a document is its own one image.
    if (FImageStream) {
      FImageStream->clear();
      FImageStream->seekg(0);
      Data.assign(std::istreambuf_iterator<char>(*FImageStream), std::istreambuf_iterator<char>());
      return raGiven;
    }
    return OnImageRequest ? OnImageRequest(this, Src, Data) : raNotHandled;
  };
  FSectionList->GottenImage = [this](const ThtString& Src) {
    if (OnImageRequested && !FImageStream) OnImageRequested(this, Src);
  };
  FSectionList->GetBitmap = [this](const ThtString& Src, const TBitmap*& Bitmap, TColor& Color) {
    return OnBitmapRequest ? OnBitmapRequest(this, Src, Bitmap, Color) : raNotHandled;
  };
  FSectionList->GottenBitmap = [this](const ThtString& Src, const TBitmap*, TColor) {
    if (OnBitmapRequested) OnBitmapRequested(this, Src);
  };
  SetHtOptions(FOptions);

  // While a link is under the mouse: the pointer may leave the window without a leave event (a
  // window opening over it, a grab), and the link's hover state and status text go with it.
  FHTMLTimer = new QTimer(this);
  FHTMLTimer->setInterval(200);
  connect(FHTMLTimer, &QTimer::timeout, this, [this] {
    if (!FPaintPanel->rect().contains(FPaintPanel->mapFromGlobal(QCursor::pos())) || !FPaintPanel->isVisible())
      MouseLeft();
  });
  FImagesInserted = new QTimer(this);
  FImagesInserted->setInterval(100);
  connect(FImagesInserted, &QTimer::timeout, this, [this] {
    if (IsProcessing()) return;
    FImagesInserted->stop();
    InsertImages();
    if (!FInsertedImages.empty()) FImagesInserted->start();
  });
  FAutoScroll = new QTimer(this);
  FAutoScroll->setInterval(100);
  connect(FAutoScroll, &QTimer::timeout, this, [this] { AutoScrollStep(); });
  setCursor(Qt::IBeamCursor);
  FPaintPanel->setCursor(Qt::IBeamCursor);
  // Drops go to the application's drag handlers, else on to the window around.
  setAcceptDrops(true);
  DrawBorder();
  FViewerState.Exclude(vsCreating);
}

THtmlViewer::~THtmlViewer() {
  try {
    AbortPrint();
  } catch (...) {
  }
  FViewerState.Exclude(vsMiddleScrollOn);
  FSectionList.reset();
  FDocument.reset();
  if (FFrameDepth > 0) --*FFrameCount;
}

std::unique_ptr<THtmlViewer> THtmlViewer::CreateCopy(QWidget* Owner, const THtmlViewer& Source) {
  auto V = std::make_unique<THtmlViewer>(Owner);
  V->FViewerState.Include(vsCreating);
  // The shared settings and events.
  V->FBackGround = Source.FBackGround;
  V->FHotSpotColor = Source.FHotSpotColor;
  V->FVisitedColor = Source.FVisitedColor;
  V->FOverColor = Source.FOverColor;
  V->FCharset = Source.FCharset;
  V->FCodePage = Source.FCodePage;
  V->FFontColor = Source.FFontColor;
  V->FFontName = Source.FFontName;
  V->FPreFontName = Source.FPreFontName;
  V->FFontSize = Source.FFontSize;
  V->FHistoryMaxCount = Source.FHistoryMaxCount;
  V->FImageCacheCount = Source.FImageCacheCount;
  V->FVisitedMaxCount = Source.FVisitedMaxCount;
  V->FLoadCursor = Source.FLoadCursor;
  V->FMarginWidth = Source.FMarginWidth;
  V->FMarginHeight = Source.FMarginHeight;
  V->FNoSelect = Source.FNoSelect;
  V->SetStyleElements(Source.FStyleElements);
  V->FPrintMarginLeft = Source.FPrintMarginLeft;
  V->FPrintMarginRight = Source.FPrintMarginRight;
  V->FPrintMarginTop = Source.FPrintMarginTop;
  V->FPrintMarginBottom = Source.FPrintMarginBottom;
  V->FPrintMaxHPages = Source.FPrintMaxHPages;
  V->FPrintScale = Source.FPrintScale;
  V->FServerRoot = Source.FServerRoot;
  V->FQuirksMode = Source.FQuirksMode;
  V->OnParseBegin = Source.OnParseBegin;
  V->OnParseEnd = Source.OnParseEnd;
  V->OnHistoryChange = Source.OnHistoryChange;
  V->OnProcessing = Source.OnProcessing;
  V->OnProgress = Source.OnProgress;
  V->OnSoundRequest = Source.OnSoundRequest;
  V->OnInclude = Source.OnInclude;
  V->OnLink = Source.OnLink;
  V->OnMeta = Source.OnMeta;
  V->OnScript = Source.OnScript;
  V->setCursor(Source.cursor());
  // This viewer's own.
  V->FBase = Source.FBase;
  V->FBaseEx = Source.FBaseEx;
  V->FBaseTarget = Source.FBaseTarget;
  V->FBorderStyle = Source.FBorderStyle;
  V->FScrollBars = Source.FScrollBars;
  V->OnMetaRefresh = Source.OnMetaRefresh;
  V->OnHotSpotCovered = Source.OnHotSpotCovered;
  V->OnHotSpotClick = Source.OnHotSpotClick;
  V->OnFilenameExpanded = Source.OnFilenameExpanded;
  V->OnFormSubmit = Source.OnFormSubmit;
  V->OnhtStreamRequest = Source.OnhtStreamRequest;
  V->OnhtStreamRequested = Source.OnhtStreamRequested;
  V->OnRightClick = Source.OnRightClick;
  V->OnMouseMove = Source.OnMouseMove;
  V->OnLinkError = Source.OnLinkError;
  V->OnCreateIFrameControl = Source.OnCreateIFrameControl;
  V->OnPrinting = Source.OnPrinting;
  V->OnPrinted = Source.OnPrinted;
  V->OnPageEvent = Source.OnPageEvent;
  V->OnPrintHeader = Source.OnPrintHeader;
  V->OnPrintFooter = Source.OnPrintFooter;
  V->OnPrintHTMLHeader = Source.OnPrintHTMLHeader;
  V->OnPrintHTMLFooter = Source.OnPrintHTMLFooter;
  V->OnLinkDrawn = Source.OnLinkDrawn;
  V->OnSectionClick = Source.OnSectionClick;
  V->OnSectionOver = Source.OnSectionOver;
  V->OnMouseDouble = Source.OnMouseDouble;
  V->OnExpandName = Source.OnExpandName;
  V->OnHotSpotTargetClick = Source.OnHotSpotTargetClick;
  V->OnHotSpotTargetCovered = Source.OnHotSpotTargetCovered;
  V->OnDragOver = Source.OnDragOver;
  V->OnDragDrop = Source.OnDragDrop;
  V->OnImageRequest = Source.OnImageRequest;
  V->OnImageRequested = Source.OnImageRequested;
  V->OnBitmapRequest = Source.OnBitmapRequest;
  V->OnBitmapRequested = Source.OnBitmapRequested;
  V->OnImageClick = Source.OnImageClick;
  V->OnImageOver = Source.OnImageOver;
  V->OnObjectClick = Source.OnObjectClick;
  V->OnObjectFocus = Source.OnObjectFocus;
  V->OnObjectBlur = Source.OnObjectBlur;
  V->OnObjectChange = Source.OnObjectChange;
  V->OnFileBrowse = Source.OnFileBrowse;
  V->OnPanelCreate = Source.OnPanelCreate;
  V->OnPanelDestroy = Source.OnPanelDestroy;
  V->OnPanelPrint = Source.OnPanelPrint;
  V->OnObjectTag = Source.OnObjectTag;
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

std::unique_ptr<THtmlViewer> THtmlViewer::CreateIFrameControl() {
  if (FFrameDepth >= MaxFrameDepth || *FFrameCount >= MaxFrames) return nullptr;
  std::unique_ptr<THtmlViewer> V =
      OnCreateIFrameControl ? OnCreateIFrameControl(this, FPaintPanel) : CreateCopy(FPaintPanel, *this);
  if (!V) return V;
  V->move(-4000, V->y());
  V->FFrameDepth = FFrameDepth + 1;
  V->FFrameCount = FFrameCount;
  ++*FFrameCount;
  return V;
}

// ---- Settings

void THtmlViewer::SetDefBackground(TColor Value) {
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
  TViewerBase::SetImageCacheCount(ClampImageCacheCount(Value));
  FImageCache->SetCacheCount(FImageCacheCount);
}

void THtmlViewer::SetNoSelect(bool Value) {
  if (Value == FNoSelect) return;
  TViewerBase::SetNoSelect(Value);
  if (Value) {
    FSectionList->SelB = FSectionList->SelE = -1;
    FPaintPanel->update();
  }
}

void THtmlViewer::SetPrintScale(double Value) { TViewerBase::SetPrintScale(ClampPrintScale(Value)); }

void THtmlViewer::SetScrollBars(TScrollStyle Value) {
  if (Value == FScrollBars) return;
  FScrollBars = Value;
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
  if (IsProcessing() || Value == FSectionList->ShowImages) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  SetProcessing(true);
  FSectionList->ShowImages = Value;
  if (FSectionList->Count() > 0) {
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
  D.PrintTableBackground = Value.Contains(htPrintTableBackground) || Value.Contains(htPrintBackground);
  D.PrintMonoBlack = Value.Contains(htPrintMonochromeBlack);
  D.ShowDummyCaret = Value.Contains(htShowDummyCaret);
  D.FormEvents.ShowFocusRect = !Value.Contains(htNoFocusRect);
}

int THtmlViewer::DocumentCodePage() const { return FDocument ? FDocument->CodePage() : FCodePage; }

ThtString THtmlViewer::DocumentSource() {
  if (!FDocument) return ThtString();
  const int64_t Saved = FDocument->Position();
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
  const size_t N = std::min(S.size(), size_t(BufSize - 1));
  std::copy_n(S.data(), N, Buffer);
  Buffer[N] = 0;
  return int(N) + 1;
}

bool THtmlViewer::GetCharAtPos(int Pos, ThtChar& Ch, const TFontObj*& Font) const {
  Font = nullptr;
  TSectionBase* Obj = nullptr;
  if (Pos < 0 || !FSectionList->GetChAtPos(Pos, Ch, Obj)) return false;
  if (auto* Sec = dynamic_cast<TSection*>(Obj)) {
    int Count = 0;
    Font = Sec->Fonts.GetFontObjAt(Pos - Sec->StartCurs, Count);
  }
  return true;
}

ThtString THtmlViewer::GetTextByIndices(int AStart, int ALast) {
  if (AStart < 0 || ALast < 0 || AStart >= ALast) return ThtString();
  ThtDocument& D = *FSectionList;
  const int SavedB = D.SelB, SavedE = D.SelE;
  D.SelB = FindDisplayPos(AStart, false);
  D.SelE = FindDisplayPos(ALast, false);
  ThtString S = D.GetSelText();
  int X = 0, Y = 0;
  if (DisplayPosToXy(D.SelB, X, Y)) FLinkStart = QPoint(X, Y - FVScrollBar->value());
  D.SelB = SavedB;
  D.SelE = SavedE;
  return S;
}

// ---- Processing state and progress

void THtmlViewer::SetProcessing(bool Value) {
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
  if (IsProcessing() || FileName.empty()) return;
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
  SplitDest(FileName, Name, Dest);
  if (Name.empty()) throw EhtLoadError(CantLocateMessage(Name));
  Name = ExpandFileName(Name);
  // A name that is not there gives "Can't locate '…'."; other reasons say what is wrong.
  std::string Error;
  std::unique_ptr<std::istream> Stream = OpenLocalFile(ToUtf8(Name), Error);
  if (!Stream) throw EhtLoadError(Error);
  LoadStream(Name + Dest, Stream.get(), DocType);
}

void THtmlViewer::LoadFromString(const ThtString& S, const ThtString& Reference, ThtDocType DocType) {
  if (IsProcessing()) return;
  auto Buffer = std::make_unique<TBuffer>(ThtStringView(S), Reference, CP_UTF16LE);
  LoadDocument(std::move(Buffer), Reference, DocType);
}

void THtmlViewer::LoadFromStream(std::istream& AStream, const ThtString& Reference, ThtDocType DocType) {
  LoadStream(Reference, &AStream, DocType);
}

void THtmlViewer::LoadFromDocument(std::unique_ptr<TBuffer> Document, const ThtString& Reference, ThtDocType DocType) {
  LoadDocument(std::move(Document), Reference, DocType);
}

void THtmlViewer::LoadStream(const ThtString& Name, std::istream* Stream, ThtDocType DocType) {
  if (IsProcessing() || !Stream) return;
  Stream->clear();
  Stream->seekg(0);
  if (DocType == HTMLType || DocType == TextType || DocType == XHtmlType) {
    LoadDocument(std::make_unique<TBuffer>(*Stream, Name), Name, DocType);
    return;
  }
  // A picture is shown as a document of that one image, whose source is the stream itself.
  ThtString NameOnly, Dest;
  SplitDest(Name, NameOnly, Dest);
  const ThtString Html = u"<img src=\"" + EscapeAttribute(NameOnly) + u"\">";
  FImageStream = Stream;
  try {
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
  if (IsProcessing()) return;
  ThtString Name, Dest;
  SplitDest(Reference, Name, Dest);
  if (DocType == ImgType) throw EhtException("LoadDocument with DocType = 'ImgType' not supported.");
  if (!Document) throw EhtException("LoadDocument requires document to load. Parameter 'Document' must not be nil.");
  SetProcessing(true);
  const ThtString OldFile = FCurrentFile;
  const bool CursorChanged = FLoadCursor != Qt::ArrowCursor;
  if (CursorChanged) QApplication::setOverrideCursor(FLoadCursor);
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
    FRefreshDelay = 0;
    FSectionList->ProgressStart = 75;
    htProgressInit();
    Reading = true;
    bool Quirks = false;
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
    if (OnSoundRequest) OnSoundRequest(this, ThtString(), 0, true);
    FDocument = std::move(Document);
    FCurrentFile = Name;
    FCurrentFileType = DocType;
    if (OnParseBegin) {
      OnParseBegin(this, FDocument);
      if (!FDocument) FDocument = std::make_unique<TBuffer>(ThtStringView(), Name, CP_UTF16LE);
    }
    Parse(DocType);
    if (!PositionTo(Dest) && (FCurrentFile.empty() || FCurrentFile != OldFile)) {
      ScrollTo(0);
      SetHScrollBarPosition(0);
    }
  } catch (...) {
    CleanUp();
    throw;
  }
  CleanUp();
  if (FPaintPanel->underMouse()) RefreshPointer();
  if (FRefreshDelay > 0 && OnMetaRefresh) OnMetaRefresh(this, FRefreshDelay, FRefreshURL);
}

void THtmlViewer::SetupBuilder(THtmlBuilder& Reader) {
  Reader.CallingObject = this;
  Reader.ProgressStart = FSectionList->ProgressStart;
  Reader.htProgress = [this](int Percent) { htProgress(Percent); };
  Reader.MarginWidth = FMarginWidth;
  Reader.MarginHeight = FMarginHeight;
  if (OnInclude)
    Reader.IncludeEvent = [this](void*, const ThtString& Command, const std::vector<ThtString>& Params,
                                 std::unique_ptr<TBuffer>& Doc) { OnInclude(this, Command, Params, Doc); };
  if (OnSoundRequest)
    Reader.SoundEvent = [this](void*, const ThtString& Src, int Loop, bool Terminate) {
      OnSoundRequest(this, Src, Loop, Terminate);
    };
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
        if (OnhtStreamRequested) {
          std::unique_ptr<TBuffer> Done;
          OnhtStreamRequested(this, Url, Done);
        }
        return Stream;
      }
    }
    const ThtString File = HtmlExpandFilename(Url);
    if (IsFullUrl(File) && htLowerCase(File.substr(0, 5)) != u"file:") return nullptr;
    if (!Seen->insert(File).second) return nullptr;
    return ReadLinkedSheet(File, Path);
  };
}

void THtmlViewer::Parse(ThtDocType DocType) {
  // OBJECT elements are read differently when the host takes them.
  TPanelEvents& Panels = FSectionList->PanelEvents;
  Panels.ObjectTagEvent = nullptr;
  if (OnObjectTag)
    Panels.ObjectTagEvent = [this](ThvPanel* Panel, const std::vector<ThtString>& Attributes,
                                   const std::vector<ThtString>& Params, bool& WantPanel) {
      if (OnObjectTag) OnObjectTag(this, Panel, Attributes, Params, WantPanel);
    };
  THtmlBuilder Reader(FDocument.get());
  SetupBuilder(Reader);
  Reader.FIsXHTML = DocType == XHtmlType;
  if (DocType == HTMLType || DocType == XHtmlType)
    Reader.ParseHtml(*FSectionList);
  else
    Reader.ParseText(*FSectionList);
  Parsed(Reader.GetTitle(), Reader.FBase, Reader.FBaseTarget);
}

void THtmlViewer::Parsed(const ThtString& Title, const ThtString& Base, const ThtString& BaseTarget) {
  FTitle = Title;
  FBase = Base.empty() ? FBaseEx : Base;
  FBaseTarget = BaseTarget;
  if (OnParseEnd) OnParseEnd(this);
  CheckVisitedLinks();
  if (FViewerState.Contains(vsDontDraw)) DoLogic();
}

void THtmlViewer::HandleMeta(const ThtString& HttpEq, const ThtString& Name, const ThtString& Content) {
  if (OnMeta) OnMeta(this, HttpEq, Name, Content);
  if (!OnMetaRefresh || htLowerCase(HttpEq) != u"refresh") return;
  const size_t Semi = Content.find(u';');
  const ThtString Num = htTrim(Content.substr(0, Semi));
  int D = -1;
  if (!Num.empty() && Num.size() <= 9 &&
      std::all_of(Num.begin(), Num.end(), [](char16_t C) { return C >= u'0' && C <= u'9'; }))
    D = std::stoi(ToUtf8(Num));
  if (D < 0) return;
  const size_t U = htLowerCase(Content).find(u"url=");
  FRefreshURL = U == ThtString::npos ? ThtString() : Content.substr(U + 4);
  FRefreshDelay = D == 0 ? 1 : D;
}

void THtmlViewer::Reparse() {
  if (IsProcessing() || !FDocument) return;
  const int64_t Pos = Position();
  TFormData Values = FSectionList->GetFormcontrolData();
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
  if (IsProcessing()) {
    FInsertedImages.push_back(std::move(I));
    FImagesInserted->start();
    return;
  }
  SetProcessing(true);
  bool Reformat = false;
  InsertOne(I, Reformat);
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
  if (!Img || !Img->ReplaceImage(Data)) return;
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
  Reformat = Reformat || R;
}

void THtmlViewer::InsertImages() {
  SetProcessing(true);
  bool Reformat = FImagesReformat;
  FImagesReformat = false;
  while (!FInsertedImages.empty()) {
    TInsertedImage I = std::move(FInsertedImages.front());
    FInsertedImages.erase(FInsertedImages.begin());
    InsertOne(I, Reformat);
  }
  FSectionList->GetBackgroundImage();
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
  if (FPaintPanel->rect().contains(P)) HTMLMouseMove(0, P.x(), P.y());
}

void THtmlViewer::Clear() {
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
  if (OnSoundRequest) OnSoundRequest(this, ThtString(), 0, true);
  DoScrollBars();
  FPaintPanel->update();
}

// ---- Layout and the scroll-bar decision

TScrollRoom THtmlViewer::Room() const {
  TScrollRoom R;
  R.ControlWidth = width();
  R.ControlHeight = height();
  R.BorderWidth2 = FBorderStyle == htNone ? 0 : 2;
  R.SbWidth = sbWidth;
  R.ScrollBars = FScrollBars;
  R.ShowVScroll = FOptions.Contains(htShowVScroll);
  return R;
}

TLayoutPassResult THtmlViewer::LayoutPass(int Width, int Height) {
  ThtDocument& D = *FSectionList;
  D.FViewPort = TRect{0, 0, std::max(Width, 0), std::max(Height, 0)};
  int ScrollWidth = 0, Curs = 0;
  const int H = D.DoLogic(ViewerPlatform().ScreenCanvas(), 0, std::max(Width, 0), Height, 0, ScrollWidth, Curs);
  return TLayoutPassResult{ScrollWidth, H};
}

void THtmlViewer::DoLogic() {
  const bool WasDontDraw = FViewerState.Contains(vsDontDraw);
  FViewerState.Include(vsDontDraw);
  const TScrollRoom R = Room();
  const int Height = GetScrollInfo(R, 0, 0).VHeight;
  const TLayoutPassResult Res = LayoutWithScrollBars(R, [&](int W) { return LayoutPass(W, Height); });
  FScrollWidth = Res.ScrollWidth;
  FMaxVertical = Res.MaxVertical;
  FViewerState.Set(vsDontDraw, WasDontDraw);
  if (!WasDontDraw) FPaintPanel->PaintMissed();
  DoScrollBars();
}

void THtmlViewer::Layout() {
  if (IsProcessing()) return;
  SetProcessing(true);
  const int64_t Pos = Position();
  FSectionList->ProgressStart = 0;
  htProgressInit();
  try {
    DoLogic();
    SetPosition(Pos);
  } catch (...) {
    htProgressEnd();
    SetProcessing(false);
    throw;
  }
  htProgressEnd();
  SetProcessing(false);
}

void THtmlViewer::DoScrollBars() {
  FScrollWidth = std::min(FScrollWidth, 100000);
  const TScrollInfo R = GetScrollInfo(Room(), FScrollWidth, FMaxVertical);
  FBorderPanel->setGeometry(0, 0, width(), height());
  FBorderPanel->setVisible(R.BWidth > 0);
  FPaintPanel->setGeometry(R.BWidth, R.BWidth, std::max(R.HWidth, 0), std::max(R.VHeight, 0));
  const QRect P = FPaintPanel->geometry();
  // The bars' positions are the document's offsets; setting their ranges must not scroll it.
  const QSignalBlocker BlockV(FVScrollBar), BlockH(FHScrollBar);
  FHScrollBar->setVisible(R.HBar);
  if (R.HBar) {
    FHScrollBar->setGeometry(P.left(), P.top() + P.height(), P.width(), sbWidth);
    FHScrollBar->raise();
  }
  FHScrollBar->setPageStep(std::max(R.HWidth - HSmallChange, 16));
  FHScrollBar->setEnabled(R.HWidth < FScrollWidth);
  FHScrollBar->setRange(0, std::max(FScrollWidth - std::min(R.HWidth, FScrollWidth), 0));
  FVScrollBar->setVisible(R.VBar);
  if (R.VBar) {
    FVScrollBar->setGeometry(P.left() + P.width(), P.top(), sbWidth, P.height());
    FVScrollBar->raise();
  }
  FVScrollBar->setPageStep(std::max(R.VHeight - VSmallChange, 16));
  FVScrollBar->setEnabled(R.VHeight < FMaxVertical);
  FVScrollBar->setRange(0, std::max(FMaxVertical - std::min(R.VHeight, FMaxVertical), 0));
  // A range that shrank moved the bars: the document follows them.
  if (FSectionList->YOff != FVScrollBar->value()) FSectionList->SetYOffset(FVScrollBar->value());
  FPaintPanel->raise();
  FVScrollBar->raise();
  FHScrollBar->raise();
}

void THtmlViewer::resizeEvent(QResizeEvent* E) {
  THtBase::resizeEvent(E);
  if (FViewerState.Contains(vsCreating)) return;
  if (IsProcessing())
    DoScrollBars();
  else
    Layout();
  ScrollTo(FVScrollBar->value());
  SetHScrollBarPosition(std::min(FHScrollBar->value(), std::max(HScrollBarRange(), 0)));
}

// ---- Scrolling

int THtmlViewer::VScrollBarPosition() const { return FVScrollBar->value(); }

int THtmlViewer::VScrollBarRange() const { return FMaxVertical - FPaintPanel->height(); }

int THtmlViewer::HScrollBarPosition() const { return FHScrollBar->value(); }

int THtmlViewer::HScrollBarRange() const { return FScrollWidth - FPaintPanel->width(); }

void THtmlViewer::SetVScrollBarPosition(int Value) {
  const int V = ClampScroll(Value, FMaxVertical, FPaintPanel->height());
  if (V != FVScrollBar->value()) ScrollTo(V);
}

void THtmlViewer::SetHScrollBarPosition(int Value) {
  const int V = ClampScroll(Value, FScrollWidth, FPaintPanel->width());
  if (V == FHScrollBar->value()) return;
  const QSignalBlocker Block(FHScrollBar);
  FHScrollBar->setValue(V);
  FSectionList->XOffChange = true;
  // Controls count as not painted until painted at their new place, as after a vertical scroll.
  if (FSectionList->Forms) FSectionList->Forms->MarkNotShown();
  for (TControlObj* C : FSectionList->ControlObjList) C->ShowIt = false;
  FPaintPanel->update();
}

void THtmlViewer::ScrollTo(int Y) {
  Y = ClampScroll(Y, FMaxVertical, FPaintPanel->height());
  {
    const QSignalBlocker Block(FVScrollBar);
    FVScrollBar->setValue(Y);
  }
  FSectionList->SetYOffset(Y);
  FPaintPanel->update();
}

void THtmlViewer::ApplyVertical(int NewPos, int OldPos, bool MovePixels) {
  {
    const QSignalBlocker Block(FVScrollBar);
    FVScrollBar->setValue(NewPos);
  }
  FSectionList->SetYOffset(NewPos);
  // Form controls are placed where they are painted: with any, the whole window is painted.
  const bool HasControls = FSectionList->Forms && FSectionList->Forms->ControlCount() > 0;
  if (FViewerState.Contains(vsBGFixed) || !MovePixels || HasControls)
    FPaintPanel->update();
  else
    // The pixels still valid move; only the uncovered strip is painted.
    FPaintPanel->scroll(0, OldPos - NewPos);
}

void THtmlViewer::ScrollVert(int Position) {
  const int Old = FSectionList->YOff;
  const int New = ClampScroll(Position, FMaxVertical, FPaintPanel->height());
  if (New == Old) return;
  ApplyVertical(New, Old, true);
}

void THtmlViewer::ScrollHorz(int Position) {
  const int New = ClampScroll(Position, FScrollWidth, FPaintPanel->width());
  if (New != Position) {
    const QSignalBlocker Block(FHScrollBar);
    FHScrollBar->setValue(New);
  }
  FSectionList->XOffChange = true;
  // Controls count as not painted until painted at their new place, as after a vertical scroll.
  if (FSectionList->Forms) FSectionList->Forms->MarkNotShown();
  for (TControlObj* C : FSectionList->ControlObjList) C->ShowIt = false;
  FPaintPanel->update();
}

void THtmlViewer::ScrollXY(int Dx, int Dy) {
  if (Dy != 0) ScrollVert(int(std::clamp<int64_t>(int64_t(FVScrollBar->value()) + Dy, INT32_MIN, INT32_MAX)));
  if (Dx != 0)
    SetHScrollBarPosition(ClampScroll(int64_t(FHScrollBar->value()) + Dx, FScrollWidth, FPaintPanel->width()));
}

int64_t THtmlViewer::Position() const {
  int Top = 0, Index = -1;
  const int Pos = FVScrollBar->value();
  if (FSectionList->FindSectionAtPosition(Pos, Top, Index)) return EncodePosition(Index, Top, Pos);
  return Pos;
}

void THtmlViewer::SetPosition(int64_t Value) {
  const auto& List = FSectionList->PositionList;
  const int Y = DecodePosition(Value, int(List.size()), [&](int I) { return List[size_t(I)]->GetYPosition(); });
  if (Y >= 0) ScrollTo(Y);
}

// ---- Painting

namespace {

// The body's background picture of D under ARect (window coordinates), scrolled by XOff, YOff
// unless it is fixed, tiled over a document of DocW × DocH or a window of WinW × WinH; the brush
// colour where there is no picture. Whether the picture is fixed to the window.
bool PaintBodyBackground(TCanvas& Canvas, ThtDocument& D, const TRect& ARect, int XOff, int YOff, int DocW, int DocH,
                         int WinW, int WinH) {
  ThtImage* Image = D.ShowImages ? D.GetBackgroundImage() : nullptr;
  if (!Image || Image->GetImageWidth() <= 0 || Image->GetImageHeight() <= 0) {
    Canvas.FillRect(ARect);
    return false;
  }
  const PtPositionRec& P = D.BackgroundImagePosition;
  const bool Fixed = P.X.Fixed || P.Y.Fixed;
  const int BW = Image->GetImageWidth(), BH = Image->GetImageHeight();
  int X, XLast, Y, YLast;
  CalcBackgroundLocationAndTiling(P, ARect.Left, ARect.Top, ARect.Right, ARect.Bottom, Fixed ? 0 : XOff,
                                  Fixed ? 0 : YOff, Fixed ? WinW : DocW, Fixed ? WinH : DocH, BW, BH, X, XLast, Y,
                                  YLast);
  // A one-pixel strip is widened first, so that it is not drawn a pixel at a time.
  std::unique_ptr<ThtBitmapImage> Wide;
  if (BW == 1 || BH == 1) Wide = Image->EnlargeImage(XLast - X, YLast - Y);
  ThtImage* Draw = Wide ? Wide.get() : Image;
  DrawBackground(Canvas, ARect, X, Y, XLast, YLast, Draw, Draw->GetImageWidth(), Draw->GetImageHeight(),
                 Canvas.Brush().Color);
  return Fixed;
}

}  // namespace

void THtmlViewer::HTMLPaint(TCanvas& Canvas, const TRect& ARect) {
  ThtDocument& D = *FSectionList;
  if (D.Printing) return;
  const int WinW = FPaintPanel->width(), WinH = FPaintPanel->height();
  const bool Fixed =
      PaintBodyBackground(Canvas, D, ARect, FHScrollBar->value(), D.YOff, std::max(FHScrollBar->maximum() + WinW, WinW),
                          std::max(WinH, FMaxVertical), WinW, WinH);
  FViewerState.Set(vsBGFixed, Fixed);
  D.Draw(Canvas, ARect, 100000, -FHScrollBar->value(), 0, 0, 0);
}

std::unique_ptr<ThtDocument> THtmlViewer::CreatePrintCopy() {
  const ThtDocument& D = *FSectionList;
  auto Copy = std::make_unique<ThtDocument>(D.FUseQuirksMode);
  SetFonts(*Copy);
  Copy->IsCopy = true;
  Copy->BackGround = D.BackGround;
  Copy->ShowImages = D.ShowImages;
  Copy->PrintTableBackground = D.PrintTableBackground;
  Copy->PrintMonoBlack = D.PrintMonoBlack;
  Copy->FStyleElements = D.FStyleElements;
  // Pictures come from the cache the shown document filled; the application is not asked again
  // for those it promised to send later.
  Copy->ImageCache = D.ImageCache;
  Copy->ExpandName = [this](const ThtString& Name) { return ExpandDocumentName(Name); };
  Copy->GetImage = [this](const ThtString& Src, std::vector<uint8_t>& Data) {
    const TRequestAnswer A = OnImageRequest ? OnImageRequest(this, Src, Data) : raNotHandled;
    return A == raWait ? raError : A;
  };
  // OBJECT elements become what they became in the shown document, without asking the host.
  if (!D.ObjectTagAnswers.empty())
    Copy->PanelEvents.ObjectTagEvent = [Answers = D.ObjectTagAnswers, Next = size_t(0)](
                                           ThvPanel*, const std::vector<ThtString>&, const std::vector<ThtString>&,
                                           bool& WantPanel) mutable {
      WantPanel = Next < Answers.size() && Answers[Next];
      ++Next;
    };
  Copy->GetBitmap = [this](const ThtString& Src, const TBitmap*& Bitmap, TColor& Color) {
    const TRequestAnswer A = OnBitmapRequest ? OnBitmapRequest(this, Src, Bitmap, Color) : raNotHandled;
    return A == raWait ? raError : A;
  };
  if (FDocument) {
    TBuffer Source(*FDocument);
    Source.SetPosition(0);
    THtmlBuilder Reader(&Source);
    Reader.MarginWidth = FMarginWidth;
    Reader.MarginHeight = FMarginHeight;
    Reader.StyleSheetRequest = LinkedSheetReader();
    Reader.FIsXHTML = FCurrentFileType == XHtmlType;
    if (FCurrentFileType == HTMLType || FCurrentFileType == XHtmlType)
      Reader.ParseHtml(*Copy);
    else
      Reader.ParseText(*Copy);
  }
  MarkVisitedLinks(*Copy);
  // Form controls show the shown document's values: the copy paints the shown controls.
  Copy->ShareFormControls(*FSectionList);
  // Progress bars and meters print as shown now; panels as the host paints them.
  Copy->ShareControlObjs(*FSectionList);
  // Without a host to paint them, printed panels keep their outline and ALT text.
  if (OnPanelPrint)
    Copy->PanelEvents.PanelPrintEvent = [this, Handler = OnPanelPrint](ThvPanel* Panel, TBitmap& Bitmap) {
      Handler(this, Panel, Bitmap);
    };
  return Copy;
}

std::unique_ptr<ThtDocument> THtmlViewer::ReadCopy(int Width, int Height, int& ScrollWidth, int& DocHeight) {
  std::unique_ptr<ThtDocument> Copy = CreatePrintCopy();
  ScrollWidth = DocHeight = 0;
  Copy->FViewPort = TRect{0, 0, Width, Height};
  int Curs = 0;
  DocHeight = Copy->DoLogic(ViewerPlatform().ScreenCanvas(), 0, Width, Height, 300, ScrollWidth, Curs);
  return Copy;
}

void THtmlViewer::Draw(TCanvas& Canvas, int YTop, int FormatWidth, int Width, int Height) {
  int ScrollW = 0, H = 0;
  std::unique_ptr<ThtDocument> Copy = ReadCopy(FormatWidth, Height, ScrollW, H);
  Canvas.SetBrush(TBrush{ThemedColor(FPaintPanel->Color()), bsSolid});
  const int Top = std::max(0, YTop);
  PaintBodyBackground(Canvas, *Copy, TRect{0, 0, Width, Height}, 0, Top, std::max(ScrollW, Width), std::max(H, Height),
                      Width, Height);
  Copy->SetYOffset(Top);
  Copy->Draw(Canvas, TRect{0, 0, Width, Height}, 100000, 0, 0, 0, 0);
}

void THtmlViewer::DrawBorder() {
  const bool Show = (hasFocus() && FBorderStyle == htFocused) || FBorderStyle == htSingle;
  // The border's room stays the same whether it shows or not, so focus never moves the document.
  FBorderPanel->setStyleSheet(Show ? "QFrame#BorderPanel { border: 1px solid palette(dark); }"
                                   : "QFrame#BorderPanel { border: 1px solid palette(window); }");
}

void THtmlViewer::dragEnterEvent(QDragEnterEvent* E) {
  if (!OnDragOver && !OnDragDrop) {
    E->ignore();  // the window around takes it
    return;
  }
  E->acceptProposedAction();
  if (OnDragOver) OnDragOver(this, E);
}

void THtmlViewer::dragMoveEvent(QDragMoveEvent* E) {
  if (!OnDragOver && !OnDragDrop) {
    E->ignore();
    return;
  }
  if (OnDragOver) OnDragOver(this, E);
}

void THtmlViewer::dropEvent(QDropEvent* E) {
  if (!OnDragDrop) {
    E->ignore();
    return;
  }
  OnDragDrop(this, E);
}

void THtmlViewer::focusInEvent(QFocusEvent* E) {
  THtBase::focusInEvent(E);
  DrawBorder();
}

void THtmlViewer::focusOutEvent(QFocusEvent* E) {
  THtBase::focusOutEvent(E);
  DrawBorder();
}

void THtmlViewer::Repaint() {
  // Controls come back where they are painted.
  FSectionList->HideControls();
  FPaintPanel->update();
  DrawBorder();
  update();
}

// ---- Keys

void THtmlViewer::keyPressEvent(QKeyEvent* E) {
  int Key = 0;
  switch (E->key()) {
    case Qt::Key_Space: Key = vkSpace; break;
    case Qt::Key_PageUp: Key = vkPrior; break;
    case Qt::Key_PageDown: Key = vkNext; break;
    case Qt::Key_End: Key = vkEnd; break;
    case Qt::Key_Home: Key = vkHome; break;
    case Qt::Key_Left: Key = vkLeft; break;
    case Qt::Key_Up: Key = vkUp; break;
    case Qt::Key_Right: Key = vkRight; break;
    case Qt::Key_Down: Key = vkDown; break;
    case Qt::Key_F5: Key = vkF5; break;
    default: THtBase::keyPressEvent(E); return;
  }
  KeyDown(Key, ShiftBits(E->modifiers()));
  E->accept();
}

bool THtmlViewer::event(QEvent* E) {
  // The arrow keys and Tab-free navigation keys are the viewer's, not the focus chain's.
  if (E->type() == QEvent::ShortcutOverride) {
    auto* K = static_cast<QKeyEvent*>(E);
    if (K->key() == Qt::Key_Space || K->key() == Qt::Key_Home || K->key() == Qt::Key_End) {
      E->accept();
      return true;
    }
  }
  return THtBase::event(E);
}

void THtmlViewer::KeyDown(int Key, unsigned Shift) {
  if (FViewerState.Contains(vsMiddleScrollOn)) {
    EndMiddleScroll();
    return;
  }
  if (Key == vkF5 && (Shift & (ssShift | ssAlt | ssCtrl)) == 0) {
    Reload();
    return;
  }
  const int P = FVScrollBar->value();
  const int N =
      KeyScrollPosition(Key, Shift, P, VSmallChange, FVScrollBar->pageStep(), FMaxVertical, FPaintPanel->height());
  if (N != P) ApplyVertical(N, P, std::abs(N - P) == VSmallChange);
  SetHScrollBarPosition(
      KeyScrollHorizontal(Key, Shift, FHScrollBar->value(), HSmallChange, FScrollWidth, FPaintPanel->width()));
}

// ---- Wheel and gestures

void THtmlViewer::HTMLMouseWheel(unsigned /*Shift*/, int WheelDelta, bool& Handled) {
  Handled = FPaintPanel->height() < FMaxVertical;
  if (!Handled) return;
  // Touchpads send parts of a notch; they add up to whole notches before anything scrolls.
  const int Notches = FWheel.Add(WheelDelta);
  const int Lines = QApplication::wheelScrollLines();
  int Pos = FVScrollBar->value();
  for (int I = 0; I < std::abs(Notches); ++I) Pos = WheelScrollPosition(Pos, Notches > 0 ? 120 : -120, Lines);
  if (Notches != 0) SetVScrollBarPosition(Pos);
}

void THtmlViewer::wheelEvent(QWheelEvent* E) {
  if (FOptions.Contains(htNoWheelMouse)) {
    E->ignore();
    return;
  }
  bool Handled = false;
  HTMLMouseWheel(ShiftBits(E->modifiers()), E->angleDelta().y(), Handled);
  E->setAccepted(Handled);
}

void THtmlViewer::HtmlGesture(int Dx, int Dy) { ScrollXY(Dx, Dy); }

// ---- Mouse

void THtmlViewer::EndMiddleScroll() {
  FViewerState.Exclude(vsMiddleScrollOn);
  FPaintPanel->setCursor(cursor());
}

void THtmlViewer::HTMLMouseDown(Qt::MouseButton Button, unsigned Shift, int X, int Y) {
  setFocus(Qt::MouseFocusReason);
  if (FViewerState.Contains(vsMiddleScrollOn)) {
    EndMiddleScroll();
    return;
  }
  if (Button == Qt::MiddleButton && !FOptions.Contains(htNoWheelMouse)) {
    FViewerState.Include(vsMiddleScrollOn);
    MiddleY = Y;
    FPaintPanel->setCursor(Qt::SizeVerCursor);
    return;
  }
  if (Button != Qt::LeftButton) return;
  FViewerState.Include(vsLeftButtonDown);
  FViewerState.Exclude(vsHotSpotAction);
  TUrlTarget Target;
  TFormControlObj* Control = nullptr;
  const ThtguResultType Hit = LinkAt(X, Y, Target, Control);
  FPressLinkID = (Hit & guUrl) ? Target.ID : 0;
  // A drag selects, unless it starts on a link whose highlighting is off.
  if (!(FOptions.Contains(htNoLinkHilite) && !FURL.empty())) FViewerState.Include(vsHiliting);
  Sel1 = XYToDisplayPos(X, Y);
  if (Sel1 < 0) {
    // A click beside the text lets go of the selection.
    if (!(Shift & ssShift) && FSectionList->SelB != FSectionList->SelE) {
      FSectionList->SelB = FSectionList->SelE = -1;
      FPaintPanel->update();
    }
    FSectionList->LButtonDown(true);
    return;
  }
  ThtDocument& D = *FSectionList;
  if (D.SelB != D.SelE || (Shift & ssShift)) FPaintPanel->update();
  if (Shift & ssShift) {
    D.SelB = std::min(FCaretPos, Sel1);
    D.SelE = std::max(FCaretPos, Sel1);
  } else {
    D.SelB = D.SelE = Sel1;
    FCaretPos = Sel1;
  }
  D.LButtonDown(true);
}

void THtmlViewer::ControlMouseMove(unsigned Shift, int X, int Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void THtmlViewer::ControlMouseMove(TFormControlObj* Control, unsigned Shift, int X, int Y) {
  const int PX = Control->GetClientLeft() + X, PY = Control->GetClientTop() + Y;
  FTitleAttr = Control->FTitle;
  if (FTitleAttr.empty()) {
    // The title of what the control stands in, such as a link.
    TUrlTarget Target;
    TFormControlObj* Under = nullptr;
    FSectionList->GetURL(ViewerPlatform().ScreenCanvas(), PX + FHScrollBar->value(), PY + FSectionList->YOff, Target,
                         Under, FTitleAttr);
  }
  ControlMouseMove(Shift, PX, PY);
}

void THtmlViewer::HTMLMouseMove(unsigned Shift, int X, int Y) {
  ControlMouseMove(Shift, X, Y);
  if (FViewerState.Contains(vsMiddleScrollOn)) {
    if (std::abs(Y - MiddleY) > 20 && !FViewerState.Contains(vsMouseScrolling)) {
      FViewerState.Include(vsMouseScrolling);
      QTimer::singleShot(0, this, [this] { WMMouseScroll(); });
    }
    return;
  }
  if (FViewerState.Contains(vsLeftButtonDown) && !FNoSelect) DoHilite(X, Y);
  if (FViewerState.Contains(vsLeftButtonDown) && !FViewerState.Contains(vsMouseScrolling) &&
      (Y <= 0 || Y >= height())) {
    FViewerState.Include(vsMouseScrolling);
    QTimer::singleShot(0, this, [this] { WMMouseScroll(); });
  }
  // What lies under the mouse: a link changes the cursor and the status line.
  TUrlTarget Target;
  TFormControlObj* Control = nullptr;
  ThtString Title;
  const ThtguResultType R = FSectionList->GetURL(ViewerPlatform().ScreenCanvas(), X + FHScrollBar->value(),
                                                 Y + FSectionList->YOff, Target, Control, Title);
  if (OnSectionOver) {
    int IX, IY;
    if (TSectionBase* Obj = SectionAt(X, Y, IX, IY)) OnSectionOver(this, Obj, Shift, X, Y, IX, IY);
  }
  if (OnImageOver) {
    int IX, IY;
    if (void* Img = ImageAt(X, Y, IX, IY)) OnImageOver(this, Img, Shift, IX, IY);
  }
  FTitleAttr = (R & guTitle) ? Title : ThtString();
  FPaintPanel->setCursor((R & (guUrl | guControl)) ? Qt::PointingHandCursor : cursor().shape());
  SetLinkUnderMouse(R, Target);
  if (R & guUrl)
    FHTMLTimer->start();
  else
    FHTMLTimer->stop();
}

ThtguResultType THtmlViewer::LinkAt(int X, int Y, TUrlTarget& Target, TFormControlObj*& Control) {
  ThtString Title;
  const ThtguResultType R = FSectionList->GetURL(ViewerPlatform().ScreenCanvas(), X + FHScrollBar->value(),
                                                 Y + FSectionList->YOff, Target, Control, Title);
  SetLinkUnderMouse(R, Target);
  return R;
}

void THtmlViewer::SetLinkUnderMouse(ThtguResultType R, const TUrlTarget& Target) {
  const ThtString NewUrl = (R & guUrl) ? Target.Url : ThtString();
  FTarget = (R & guUrl) ? Target.Target : ThtString();
  if ((R & guUrl) && Target.ID != FLinkID) {
    FLinkAttributes = Target.Attr;
    FLinkText = GetTextByIndices(Target.Start, Target.Last);
  } else if (!(R & guUrl)) {
    FLinkAttributes.clear();
    FLinkText.clear();
  }
  FLinkID = (R & guUrl) ? Target.ID : 0;
  if (NewUrl != FURL) {
    FURL = NewUrl;
    if (OnHotSpotCovered) OnHotSpotCovered(this, FURL);
  }
}

void THtmlViewer::MouseLeft() {
  FHTMLTimer->stop();
  // A drag goes on outside the window; the auto-scroll takes care of it.
  if (FViewerState.Contains(vsLeftButtonDown)) return;
  FSectionList->CancelActives();
  FTitleAttr.clear();
  SetLinkUnderMouse(0, TUrlTarget());
  FPaintPanel->setCursor(cursor().shape());
}

void THtmlViewer::HTMLMouseUp(Qt::MouseButton Button, unsigned Shift, int X, int Y) {
  if (FViewerState.Contains(vsMiddleScrollOn)) {
    if (Button != Qt::MiddleButton || Y != MiddleY) EndMiddleScroll();
    return;
  }
  const bool WasLeft = FViewerState.Contains(vsLeftButtonDown);
  FViewerState.Exclude(vsLeftButtonDown);
  // What is under the pointer now decides: the link of the last mouse move may lie elsewhere
  // (the document changed under a still mouse, or the button went up without a move).
  TUrlTarget Target;
  TFormControlObj* Control = nullptr;
  const ThtguResultType Hit = LinkAt(X, Y, Target, Control);
  if (OnSectionClick) {
    int IX, IY;
    if (TSectionBase* Obj = SectionAt(X, Y, IX, IY)) OnSectionClick(this, Obj, Button, Shift, X, Y, IX, IY);
  }
  if (OnImageClick) {
    int IX, IY;
    if (void* Img = ImageAt(X, Y, IX, IY)) OnImageClick(this, Img, Button, Shift, IX, IY);
  }
  if (Button == Qt::LeftButton && WasLeft) {
    FViewerState.Exclude(vsMouseScrolling);
    DoHilite(X, Y);
    FViewerState.Exclude(vsHiliting);
    SelectionToPrimary();
    FSectionList->LButtonDown(false);
    // An image submit button under the mouse submits where it was clicked.
    if (Hit & guControl)
      if (auto* Img = dynamic_cast<TImageFormControlObj*>(Control)) {
        Img->ImageClick();
        return;
      }
  }
  if (Button == Qt::RightButton && OnRightClick) {
    TRightClickParameters P;
    P.URL = FURL;
    P.Target = FTarget;
    P.Image = ImageAt(X, Y, P.ImageX, P.ImageY);
    int St, En;
    GetWordAtCursor(X, Y, St, En, P.ClickWord);
    FHTMLTimer->stop();
    OnRightClick(this, P);
    FHTMLTimer->start();
    return;
  }
  // A link is followed when the button went down and up on it, as anywhere on the desktop.
  if (Button == Qt::LeftButton && WasLeft && !FURL.empty() && FLinkID == FPressLinkID &&
      FSectionList->SelB >= FSectionList->SelE) {
    // Ctrl+click asks for a new window, which the application sees as the link's target.
    if (Shift & ssCtrl) FTarget = u"_blank";
    if (!FOptions.Contains(htAllowHotSpotDblClick)) FViewerState.Include(vsHotSpotAction);
    TriggerUrlAction();
  }
}

void THtmlViewer::TriggerUrlAction() {
  // The click finishes first: loading another document from inside its handler would pull the
  // document out from under the code that handles it.
  QPointer<THtmlViewer> Self(this);
  QTimer::singleShot(0, this, [Self] {
    if (Self) Self->UrlAction();
  });
}

TSectionBase* THtmlViewer::SectionAt(int X, int Y, int& IX, int& IY) {
  TSectionBase* Obj = nullptr;
  IX = IY = 0;
  if (FSectionList->PtInObject(X + FHScrollBar->value(), Y + FSectionList->YOff, Obj, IX, IY)) return Obj;
  return nullptr;
}

ThtString THtmlViewer::ExpandDocumentName(const ThtString& Name) {
  if (OnExpandName) {
    ThtString Result;
    OnExpandName(this, Name, Result);
    if (!Result.empty()) return Result;
  }
  return HtmlExpandFilename(Name);
}

void* THtmlViewer::ImageAt(int X, int Y, int& IX, int& IY) {
  TSectionBase* Obj = nullptr;
  IX = IY = 0;
  if (FSectionList->PtInObject(X + FHScrollBar->value(), Y + FSectionList->YOff, Obj, IX, IY))
    if (auto* Img = dynamic_cast<TImageObj*>(Obj)) return Img;
  return nullptr;
}

bool THtmlViewer::ToggleIDExpand(const ThtString& URL) {
  // A link "IDEXPAND_name" shows or hides the elements "namePlus" and "nameMinus" in turn.
  if (htUpperCase(URL).rfind(u"IDEXPAND_", 0) != 0) return false;
  const ThtString N = URL.substr(9);
  const ThtDisplayStyle Plus = IDDisplay(N + u"Plus"), Minus = IDDisplay(N + u"Minus");
  SetIDDisplay(N + u"Plus", Minus);
  SetIDDisplay(N + u"Minus", Plus);
  Reformat();
  return true;
}

void THtmlViewer::FollowLink(const ThtString& Url) {
  QMetaObject::invokeMethod(
      this,
      [this, Url] {
        FURL = Url;
        UrlAction();
      },
      Qt::QueuedConnection);
}

void THtmlViewer::UrlAction() {
  const ThtString Url = FURL;
  if (Url.empty()) return;
  if (ToggleIDExpand(Url)) return;
  bool Handled = false;
  if (OnHotSpotClick) OnHotSpotClick(this, Url, Handled);
  if (Handled) return;
  ThtString S, Dest;
  SplitDest(Url, S, Dest);
  const int64_t P = Position();
  if (S.empty()) {
    if (PositionTo(Dest)) BumpHistory(FCurrentFile, FTitle, P, FCurrentFileType);
    return;
  }
  S = HtmlExpandFilename(S);
  const ThtDocType T = GetFileType(S);
  try {
    switch (T) {
      case TextType:
      case ImgType: LoadFromFile(S + Dest, T); break;
      case OtherType: break;
      default:
        if (S != FCurrentFile) {
          LoadFromFile(S + Dest, T);
          AddVisitedLink(S + Dest);
        } else if (PositionTo(Dest)) {
          BumpHistory(FCurrentFile, FTitle, P, FCurrentFileType);
        }
        break;
    }
  } catch (const std::exception& E) {
    // This runs from the event loop, where nothing else would catch it.
    if (OnLinkError)
      OnLinkError(this, E.what());
    else
      QMessageBox::warning(window(), QStringLiteral("Quillon"), QString::fromUtf8(E.what()));
  }
}

void THtmlViewer::WMMouseScroll() {
  // A step at once, then one every 100 ms from the event loop for as long as the mouse stays
  // away: no loop of our own spins while the user holds it there.
  AutoScrollStep();
  if (FViewerState.Contains(vsMouseScrolling)) FAutoScroll->start();
}

void THtmlViewer::AutoScrollStep() {
  const QPoint P = FPaintPanel->mapFromGlobal(QCursor::pos());
  const bool Drag = FViewerState.Contains(vsMouseScrolling) && FViewerState.Contains(vsLeftButtonDown) &&
                    (P.y() <= 0 || P.y() > height());
  const bool Middle = FViewerState.Contains(vsMiddleScrollOn) && std::abs(P.y() - MiddleY) > 20;
  if (!Drag && !Middle) {
    FAutoScroll->stop();
    FViewerState.Exclude(vsMouseScrolling);
    if (FViewerState.Contains(vsMiddleScrollOn)) FPaintPanel->setCursor(Qt::SizeVerCursor);
    return;
  }
  int Step;
  if (Drag) {
    Step = DragScrollStep(P.y(), height(), VSmallChange);
  } else {
    Step = MiddleScrollStep(P.y() - MiddleY);
    // Qt has no downward arrow cursor; the two-way one shows either direction.
    FPaintPanel->setCursor(P.y() > MiddleY ? Qt::SizeVerCursor : Qt::UpArrowCursor);
  }
  ScrollTo(ClampScroll(int64_t(FVScrollBar->value()) + Step, FMaxVertical, FPaintPanel->height()));
  // The selection follows the text that scrolls in under the pointer.
  if (Drag && !FNoSelect) DoHilite(P.x(), P.y());
  FPaintPanel->repaint();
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
  if (!FServerRoot.empty() && !Filename.empty() && Filename[0] == u'/')
    R = FServerRoot + UrlToFileName(Filename, CodePage);
  else
    R = UrlToFileName(Filename, CodePage);
  if (!IsAbsoluteFileName(R) && htLowerCase(FBase) != u"dospath") {
    ThtString Folder;
    if (!FBase.empty()) {
      Folder = UrlToFileName(FBase, CodePage);
      // A base names a document or a folder ending in "/": its folder is what names are relative to.
      const size_t Slash = Folder.find_last_of(u'/');
      Folder = Slash == ThtString::npos ? ThtString() : Folder.substr(0, Slash);
    } else {
      const size_t Slash = FCurrentFile.find_last_of(u'/');
      Folder = Slash == ThtString::npos ? ThtString() : FCurrentFile.substr(0, Slash);
    }
    R = Folder.empty() ? ExpandFileName(R) : CombineFileName(Folder, R);
  }
  if (OnFilenameExpanded) OnFilenameExpanded(this, R);
  return R;
}

bool THtmlViewer::PositionTo(ThtString Dest) {
  if (Dest.empty()) return false;
  if (Dest[0] == u'#') Dest.erase(0, 1);
  if (Dest.empty()) return false;
  TIDObject* Obj = FSectionList->IDNameList.Find(Dest);
  if (!Obj) return false;
  ScrollTo(Obj->GetYPosition());
  SetHScrollBarPosition(0);
  AddVisitedLink(FCurrentFile + u"#" + Dest);
  return true;
}

TIDObject* THtmlViewer::IDControl(const ThtString& ID) const {
  TIDObject* Obj = FSectionList->IDNameList.Find(ID);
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
  Node->FDisplay = Value;
}

void THtmlViewer::FormControlEnterEvent(int Y, bool IsLink) {
  const int Pos = FVScrollBar->value(), Height = FPaintPanel->height();
  if (!IsLink) {
    if (Y < Pos || Y > Pos + Height - 20) SetVScrollBarPosition(Y - Height / 2);
  } else if (!NoJump) {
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
  if (!OnFormSubmit) return;
  // Delivered on the next turn of the event loop, so that the submitting click finishes first.
  QPointer<THtmlViewer> Self(this);
  QTimer::singleShot(0, this, [Self, Action, Target, EncType, Method, Results = std::move(Results)]() mutable {
    if (Self && Self->OnFormSubmit) Self->OnFormSubmit(Self, Action, Target, EncType, Method, std::move(Results));
  });
}

}  // namespace quillon
