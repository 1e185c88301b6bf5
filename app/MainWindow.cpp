/*
 * Builds the main window around one HTML viewer and links it to the user and the desktop. The
 * constructor creates the toolbar, status bar and viewer, then the menus, then binds the viewer's
 * events to member handlers. Every question to the user and every call to the desktop goes through
 * a std::function member set in the constructor, so a caller can swap one out before the window is
 * used, as main does with ShowError. All loading goes through LoadFile, which turns a failed load
 * into a message and records the file only on success. Title hints come from ViewerMouseMove,
 * which starts Timer1, and Timer1Timer, which shows and later closes the hint.
 */
#include "app/MainWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDate>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/AboutBox.h"
#include "app/Bookmarks.h"
#include "app/FontForm.h"
#include "app/FormActions.h"
#include "app/HintWindow.h"
#include "app/ImageForm.h"
#include "app/LinkAction.h"
#include "app/PrintPreview.h"
#include "app/PrintStatus.h"
#include "app/RecentFiles.h"
#include "app/ServerIncludes.h"
#include "app/SoundPlayer.h"
#include "app/SubmitForm.h"
#include "forms/FormControls.h"
#include "layout/ImageObj.h"
#include "platform/Platform.h"
#include "platform/Shell.h"
#include "platform/qt/QtPlatform.h"
#include "viewer/PaintPanel.h"

namespace quillon {

namespace {

// Used both as the window title's prefix and as the title of every message box the window raises.
const QString AppCaption = QStringLiteral("Quillon HTML Viewer");

// The page header and footer: a small table with one text on the left and one on the right.
const char16_t* const HFText =
    u"<html><head><style>body  {font: 8pt sans-serif;}</style></head><body marginwidth=\"0\">"
    u"<table border=\"0\" cellspacing=\"2\" cellpadding=\"1\" width=\"100%\"><tr><td>#left</td>"
    u"<td align=\"right\">#right</td></tr></table></body></html>";

// S with the first occurrence of Sub replaced by Repl.
ThtString ReplaceStr(ThtString S, ThtStringView Sub, ThtStringView Repl) {
  // Only the first occurrence is replaced; when Sub is absent S comes back unchanged.
  const size_t P = S.find(Sub);
  if (P != ThtString::npos) S.replace(P, Sub.size(), Repl);
  return S;
}

// Today's date in the current locale's short form, used on the left of each printed footer.
QString ShortDate() { return QLocale().toString(QDate::currentDate(), QLocale::ShortFormat); }

}  // namespace

// An empty text gives the bare caption; "Notes" gives "Quillon HTML Viewer - Notes".
QString MainCaption(const ThtString& Text) {
  return Text.empty() ? AppCaption : AppCaption + QStringLiteral(" - ") + ToQString(Text);
}

// Left and Right go into the template as they are, so any markup they hold is read as HTML by the
// header viewer.
ThtString HeaderFooterHtml(const ThtString& Left, const ThtString& Right) {
  // "#right" first: it comes after "#left" in the template, so the left text, which may hold
  // anything, is never searched for a marker.
  return ReplaceStr(ReplaceStr(HFText, u"#right", Right), u"#left", Left);
}

// ---- Creation

TForm1::TForm1(QWidget* Parent) : QMainWindow(Parent) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(AppCaption);
  // CreatePanels must come first: CreateMenus reads Viewer->ViewImages() and BindViewer sets up
  // Viewer, both of which it creates.
  CreatePanels();
  CreateMenus();
  BindViewer();
  CreateDesktopActions();

  Timer1 = new QTimer(this);
  // Timer1 ticks every 200 ms while a title hint is pending or shown; Timer1Timer counts the ticks
  // to time the hint.
  Timer1->setInterval(200);
  connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
  MetaTimer = new QTimer(this);
  // Started by MetaRefreshEvent, which sets its interval from the page's delay; it fires once per
  // refresh.
  MetaTimer->setSingleShot(true);
  connect(MetaTimer, &QTimer::timeout, this, &TForm1::MetaTimerTimer);
  HintWindow = new THintWindow(this);
  MediaPlayer = new TSoundPlayer(this);
  // A second player for link sounds, so the Stop that SoundRequest sends to MediaPlayer never cuts
  // off a sound started by a click.
  FLinkSound = new TSoundPlayer(this);
  setAcceptDrops(true);

  // The desktop and the user, as the program meets them.
  ConfirmStart = [this](const ThtString& Program, const ThtString& Params) {
    const QString Text = QStringLiteral("This document asks to start a program:\n\n%1\n\nStart it?")
                             .arg(ToQString(BuildCommandLine(Program, Params)));
    // No is the default button, so pressing Enter refuses to start the program.
    return QMessageBox::question(this, AppCaption, Text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
  };
  StartDetached = [](const ThtString& Program, const std::vector<ThtString>& Args) {
    // Its result becomes the link's Handled flag in HotSpotClick.
    return CurrentPlatform().StartDetached(Program, Args);
  };
  ShellOpen = [](const ThtString& FileOrUrl) { return OpenDocument(FileOrUrl); };
  PlaySound = [this](const ThtString& File) {
    // Without a command-line player the desktop's default application plays it.
    if (!FLinkSound->Play(ToQString(File), 1)) ShellOpen(File);
  };
  ShowMessage = [this](const QString& Text) { QMessageBox::information(this, AppCaption, Text); };
  ShowError = [this](const QString& Text) { QMessageBox::warning(this, AppCaption, Text); };
  // Filter holds ";;"-separated entries and FilterIndex preselects one of them; an index out of
  // range preselects none. Index 1 of the Open dialog's filter selects "Text Files (*.txt)". A
  // cancelled dialog yields an empty name.
  AskFileName = [this](const QString& Filter, int FilterIndex, const QString& Dir) {
    const QStringList Filters = Filter.split(QStringLiteral(";;"));
    QString Selected = FilterIndex >= 0 && FilterIndex < Filters.size() ? Filters[FilterIndex] : QString();
    return QFileDialog::getOpenFileName(this, QString(), Dir, Filter, &Selected);
  };
  // exec blocks until the menu closes, which RightClick relies on to keep its word hint alive
  // while the menu is open.
  PopupAt = [this](const QPoint& P) { PopupMenu->exec(P); };
  ConfirmLargePreview = [this](int Sheets) {
    const QString Text = QStringLiteral(
                             "This document would print on about %1 sheets. A preview of them all takes a "
                             "long time and much memory.\n\nShow the preview anyway?")
                             .arg(Sheets);
    // No is the default here too, so the large preview is shown only on an explicit Yes.
    return QMessageBox::question(this, AppCaption, Text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
  };
  ShowAboutBox = [this](const ThtString& Message) {
    // Modal: the document waits until the box is closed.
    TAboutBox Box(this, Message);
    Box.exec();
  };

  // The client area of 742 × 434 pixels, centred unless the screen is too small for that to matter.
  resize(742, 434 + menuBar()->sizeHint().height() + Panel2->sizeHint().height() + Panel1->sizeHint().height());
  // Saved geometry is applied after this centring, so a window position kept from the last run
  // wins over it.
  if (QScreen* S = screen(); S && S->availableGeometry().width() > 640)
    move(S->availableGeometry().center() - rect().center());
  // Where the user left it last time.
  if (const QByteArray Saved = SavedWindowGeometry(); !Saved.isEmpty()) restoreGeometry(Saved);
  // The title falls back to the bare caption when the viewer has no title, URL or file yet.
  UpdateCaption();
}

TForm1::~TForm1() {
  // The viewer raises events while it is taken apart; none of them must reach a half-gone window.
  Viewer->OnProcessing = nullptr;
  Viewer->OnProgress = nullptr;
  Viewer->OnSoundRequest = nullptr;
  Viewer->OnHistoryChange = nullptr;
  Viewer->OnHotSpotCovered = nullptr;
  Viewer->OnMouseMove = nullptr;
  Viewer->OnLinkError = nullptr;
}

void TForm1::CreatePanels() {
  Panel2 = new QToolBar(QStringLiteral("Panel2"), this);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  Panel2->setMovable(false);
  Panel2->setFloatable(false);
  // Hidden so that no context menu offers to hide the toolbar.
  Panel2->toggleViewAction()->setVisible(false);
  // Labelled "BookMarks": RepaintButtonClick loads the bookmarks file.
  RepaintButton = new QPushButton(QStringLiteral("BookMarks"), Panel2);
  RepaintButton->setObjectName(QStringLiteral("RepaintButton"));
  RepaintButton->setMinimumWidth(90);
  connect(RepaintButton, &QPushButton::clicked, this, &TForm1::RepaintButtonClick);
  Panel2->addWidget(RepaintButton);
  // The application's look, chosen among the styles Qt has installed.
  SkinSelector = new QComboBox(Panel2);
  SkinSelector->setObjectName(QStringLiteral("SkinSelector"));
  SkinSelector->setMinimumWidth(145);
  SkinSelector->setToolTip(QStringLiteral("Style of the windows"));
  SkinSelector->addItems(QStyleFactory::keys());
  // MatchFixedString compares without case, since the style's name and the factory's keys need not
  // agree in case. When no key matches, the box shows its first entry without changing the style.
  const int Current = SkinSelector->findText(QApplication::style()->name(), Qt::MatchFixedString);
  if (Current >= 0) SkinSelector->setCurrentIndex(Current);
  // textActivated fires only on the user's choice, so setting the current index above does not set
  // the style again.
  connect(SkinSelector, &QComboBox::textActivated, this, [](const QString& Key) { QApplication::setStyle(Key); });
  Panel2->addWidget(SkinSelector);
  // Receives the last link clicked; never shown.
  Edit1 = new QLineEdit(Panel2);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setFocusPolicy(Qt::NoFocus);
  Edit1->hide();
  addToolBar(Qt::TopToolBarArea, Panel2);

  Panel1 = new QStatusBar(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  ProgressBar = new QProgressBar(Panel1);
  ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  ProgressBar->setFixedWidth(149);
  ProgressBar->setRange(0, 100);
  Panel1->addPermanentWidget(ProgressBar);
  // Shown only between the viewer's prStarting and prEnding progress stages.
  ProgressBar->hide();
  setStatusBar(Panel1);

  Panel3 = new QFrame(this);
  Panel3->setObjectName(QStringLiteral("Panel3"));
  Panel3->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  auto* L = new QVBoxLayout(Panel3);
  L->setContentsMargins(0, 0, 0, 0);
  Viewer = new THtmlViewer(Panel3);
  Viewer->setObjectName(QStringLiteral("Viewer"));
  L->addWidget(Viewer);
  setCentralWidget(Panel3);
}

void TForm1::CreateMenus() {
  // Adds a named action to a menu and connects it to a member handler of this window.
  auto Add = [this](QMenu* M, const QString& Caption, void (TForm1::*Handler)(), const QString& Name) {
    QAction* A = M->addAction(Caption);
    A->setObjectName(Name);
    connect(A, &QAction::triggered, this, Handler);
    return A;
  };
  FileMenu = menuBar()->addMenu(QStringLiteral("&File"));
  Open = Add(FileMenu, QStringLiteral("&Open"), &TForm1::OpenFileClick, QStringLiteral("Open"));
  Open->setShortcut(QKeySequence::Open);
  OpenTextFile =
      Add(FileMenu, QStringLiteral("Open &Text File"), &TForm1::OpenTextFileClick, QStringLiteral("OpenTextFile"));
  OpenImageFile =
      Add(FileMenu, QStringLiteral("Open &Image File"), &TForm1::OpenImageFileClick, QStringLiteral("OpenImageFile"));
  PrinterSetup =
      Add(FileMenu, QStringLiteral("Printer Setup..."), &TForm1::PrinterSetupClick, QStringLiteral("PrinterSetup"));
  Printpreview =
      Add(FileMenu, QStringLiteral("Print Pre&view..."), &TForm1::PrintpreviewClick, QStringLiteral("Printpreview"));
  Print1 = Add(FileMenu, QStringLiteral("&Print..."), &TForm1::Print1Click, QStringLiteral("Print1"));
  FileMenu->addSeparator();
  Exit1 = FileMenu->addAction(QStringLiteral("E&xit"));
  Exit1->setObjectName(QStringLiteral("Exit1"));
  connect(Exit1, &QAction::triggered, this, &QWidget::close);

  EditMenu = menuBar()->addMenu(QStringLiteral("&Edit"));
  // Copy is disabled while the menu is open whenever the viewer has nothing selected.
  connect(EditMenu, &QMenu::aboutToShow, this, &TForm1::Edit2Click);
  // Enabled again once the menu closes, so that Ctrl+C still reaches a selection made later.
  connect(EditMenu, &QMenu::aboutToHide, this, [this] { CopyItem->setEnabled(true); });
  Find1 = Add(EditMenu, QStringLiteral("&Find"), &TForm1::Find1Click, QStringLiteral("Find1"));
  CopyItem = Add(EditMenu, QStringLiteral("&Copy"), &TForm1::CopyItemClick, QStringLiteral("CopyItem"));
  CopyItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  EditMenu->addSeparator();
  SelectAllItem =
      Add(EditMenu, QStringLiteral("Select &All"), &TForm1::SelectAllItemClick, QStringLiteral("SelectAllItem"));

  OptionsMenu = menuBar()->addMenu(QStringLiteral("&Options"));
  ShowImages = Add(OptionsMenu, QStringLiteral("&Show images"), &TForm1::ShowImagesClick, QStringLiteral("ShowImages"));
  ShowImages->setCheckable(true);
  ShowImages->setChecked(Viewer->ViewImages());
  Fonts = Add(OptionsMenu, QStringLiteral("Default &Font/Colors..."), &TForm1::FontsClick, QStringLiteral("Fonts"));
  // Built and kept up to date, but its menu is not shown.
  OptionsMenu->menuAction()->setVisible(false);

  HistoryMenu = menuBar()->addMenu(QStringLiteral("&History"));
  // Six history slots, as many as the viewer keeps (SetHistoryMaxCount below); HistoryChange fills
  // and shows them.
  for (int I = 0; I < 6; ++I) {
    Histories[I] = HistoryMenu->addAction(QString());
    Histories[I]->setObjectName(QStringLiteral("Histories%1").arg(I));
    Histories[I]->setCheckable(true);
    Histories[I]->setVisible(false);
    connect(Histories[I], &QAction::triggered, this, [this, I] { HistoryClick(I); });
  }
  HistoryMenu->menuAction()->setVisible(false);
  HistoryMenu->menuAction()->setEnabled(false);

  // Print and preview are enabled by ProcessingHandler once a file has been loaded.
  for (QAction* A : {Printpreview, Print1, Find1, SelectAllItem}) A->setEnabled(false);

  // RightClick enables or disables these entries for what was clicked before it opens the menu.
  PopupMenu = new QMenu(this);
  PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
  Viewimage = PopupMenu->addAction(QStringLiteral("&View image"), this, &TForm1::ViewimageClick);
  CopyImageToClipboard =
      PopupMenu->addAction(QStringLiteral("&Copy image to clipboard"), this, &TForm1::CopyImageToClipboardClick);
  PopupMenu->addSeparator();
  OpenInNewWindow = PopupMenu->addAction(QStringLiteral("&Open in new window"), this, &TForm1::OpenInNewWindowClick);
}

void TForm1::BindViewer() {
  // Each handler below forwards to a member of this window; the destructor clears several of them
  // again.
  THtmlViewer& V = *Viewer;
  V.SetBorderStyle(htFocused);
  V.SetDefBackground(clWindow);
  V.SetFontColor(clWindowText);
  V.SetFontName(u"Times New Roman");
  V.SetActiveColor(0x00FF00FF);
  V.SetPreFontName(u"Courier New");
  // Matches the six Histories actions created in CreateMenus.
  V.SetHistoryMaxCount(6);
  V.SetImageCacheCount(6);
  V.SetNoSelect(false);
  // Margins in centimetres: PrintpreviewClick divides them by 2.54 to get inches.
  V.SetPrintMarginLeft(2.0);
  V.SetPrintMarginRight(2.0);
  V.SetPrintMarginTop(2.0);
  V.SetPrintMarginBottom(2.0);
  V.SetPrintScale(1.0);
  V.SetQuirksMode(qmDetect);
  V.OnFormSubmit = [this](THtmlViewer* S, const ThtString& Action, const ThtString& Target, const ThtString& EncType,
                          const ThtString& Method, std::vector<ThtString> Results) {
    SubmitEvent(S, Action, Target, EncType, Method, std::move(Results));
  };
  V.OnHistoryChange = [this](THtmlViewer* S) { HistoryChange(S); };
  V.OnHotSpotClick = [this](THtmlViewer* S, const ThtString& SRC, bool& Handled) { HotSpotClick(S, SRC, Handled); };
  V.OnHotSpotCovered = [this](THtmlViewer* S, const ThtString& SRC) { HotSpotChange(S, SRC); };
  V.OnInclude = [this](THtmlViewer* S, const ThtString& Command, const std::vector<ThtString>& Params,
                       std::unique_ptr<TBuffer>& Doc) { ViewerInclude(S, Command, Params, Doc); };
  V.OnMetaRefresh = [this](THtmlViewer* S, int Delay, const ThtString& URL) { MetaRefreshEvent(S, Delay, URL); };
  V.OnProcessing = [this](THtmlViewer* S, bool On) { ProcessingHandler(S, On); };
  V.OnProgress = [this](THtmlViewer* S, ThtProgressStage Stage, int Percent) { ViewerProgress(S, Stage, Percent); };
  V.OnRightClick = [this](THtmlViewer* S, const TRightClickParameters& P) { RightClick(S, P); };
  V.OnSoundRequest = [this](THtmlViewer* S, const ThtString& SRC, int Loop, bool Terminate) {
    SoundRequest(S, SRC, Loop, Terminate);
  };
  V.OnMouseMove = [this](THtmlViewer* S, unsigned Shift, int X, int Y) { ViewerMouseMove(S, Shift, X, Y); };
  // A link to a file that is not there: said in a box, the document stays.
  V.OnLinkError = [this](THtmlViewer*, const std::string& Message) { ShowError(QString::fromStdString(Message)); };
  V.OnObjectClick = [this](THtmlViewer* S, TFormControlObj* Obj, const ThtString& OnClick) {
    ObjectClick(S, Obj, OnClick);
  };
  V.OnPrintHTMLHeader = [this](THtmlViewer* S, THtmlViewer* HF, int NumPage, bool LastPage, int& XL, int& XR,
                               bool& Stop) { ViewerPrintHTMLHeader(S, HF, NumPage, LastPage, XL, XR, Stop); };
  V.OnPrintHTMLFooter = [this](THtmlViewer* S, THtmlViewer* HF, int NumPage, bool LastPage, int& XL, int& XR,
                               bool& Stop) { ViewerPrintHTMLFooter(S, HF, NumPage, LastPage, XL, XR, Stop); };
}

// ---- Loading

bool TForm1::LoadFile(const ThtString& FileName, ThtDocType DocType) {
  // Only std::exception is caught; RememberFile runs only after the load has succeeded.
  try {
    Viewer->LoadFromFile(FileName, DocType);
    RememberFile();
    return true;
  } catch (const std::exception& E) {
    // The window stays as it was and usable.
    ShowError(QString::fromUtf8(E.what()));
    return false;
  }
}

bool TForm1::LoadCommandLineFile(const QString& Name) {
  // SplitDest removes a "#name" so that the file type comes from the path alone. A type the viewer
  // does not know is loaded as HTML, and the full name, "#name" included, goes to LoadFile.
  ThtString File = FromQString(Name);
  ThtString Path, Dest;
  SplitDest(File, Path, Dest);
  const ThtDocType Type = GetFileType(Path);
  const bool Ok = LoadFile(File, Type == OtherType ? HTMLType : Type);
  if (Ok) UpdateCaption();
  return Ok;
}

void TForm1::ShowWelcome() {
  QFile Page(QStringLiteral(":/quillon/welcome.html"));
  // A missing welcome resource leaves the window empty and its caption untouched.
  if (!Page.open(QIODevice::ReadOnly)) return;
  try {
    Viewer->LoadFromString(FromQString(QString::fromUtf8(Page.readAll())));
  } catch (const std::exception& E) {
    ShowError(QString::fromUtf8(E.what()));
  }
  UpdateCaption();
}

ThtString TForm1::ChooseFile(const QString& Filter, int FilterIndex) {
  // The shown file's folder; the program's own folder means nothing to its users here, so the
  // dialog starts in the current folder otherwise.
  QString Dir = QDir::currentPath();
  if (!Viewer->CurrentFile().empty()) Dir = QFileInfo(ToQString(Viewer->CurrentFile())).absolutePath();
  // Empty when the user cancels the dialog.
  return FromQString(AskFileName(Filter, FilterIndex, Dir));
}

// Joins with a space rather than the " - " that MainCaption uses.
void TForm1::SetFileCaption(const ThtString& File) { setWindowTitle(AppCaption + QLatin1Char(' ') + ToQString(File)); }

// ---- Commands

void TForm1::OpenFileClick() {
  const ThtString File =
      ChooseFile(QStringLiteral("HTML Files (*.htm *.html *.xhtml *.xht);;Text Files (*.txt);;All Files (*)"), 0);
  if (File.empty()) return;
  // Paints the window at once, so the closed dialog is cleared before the load holds up the event
  // loop.
  repaint();
  // A file that failed to load leaves the caption of the document still shown.
  if (!LoadFile(File, GetFileType(File) == XHtmlType ? XHtmlType : HTMLType)) return;
  // UpdateCaption right after replaces this caption with the title, URL or file that the viewer
  // reports.
  SetFileCaption(File);
  UpdateCaption();
}

void TForm1::OpenTextFileClick() {
  const ThtString File =
      ChooseFile(QStringLiteral("HTML Files (*.htm *.html *.xhtml *.xht);;Text Files (*.txt);;All Files (*)"), 1);
  if (File.empty()) return;
  repaint();
  if (!LoadFile(File, TextType)) return;
  SetFileCaption(File);
  // UpdateCaption runs first and SetFileCaption again after it, so the window ends up with the
  // file name as caption.
  if (!Viewer->CurrentFile().empty()) {
    UpdateCaption();
    SetFileCaption(File);
  }
}

void TForm1::OpenImageFileClick() {
  QStringList Patterns;
  for (const QByteArray& F : QImageReader::supportedImageFormats())
    Patterns << QStringLiteral("*.") + QString::fromLatin1(F);
  const ThtString File =
      ChooseFile(QStringLiteral("Graphics Files (%1);;All Files (*)").arg(Patterns.join(QLatin1Char(' '))), 0);
  if (File.empty()) return;
  if (!LoadFile(File, ImgType)) return;
  SetFileCaption(File);
  if (!Viewer->CurrentFile().empty()) {
    UpdateCaption();
    SetFileCaption(File);
  }
}

void TForm1::DropFiles(const QStringList& Names) {
  // Only the first name is used, cut to 1024 characters, and it is loaded as HTML whatever its
  // type.
  if (Names.isEmpty()) return;
  const ThtString Name = FromQString(Names.first().left(1024));
  if (Name.empty()) return;
  if (LoadFile(Name, HTMLType)) SetFileCaption(Name);
}

void TForm1::dragEnterEvent(QDragEnterEvent* E) {
  // A drag is accepted only when its first URL is a local file; dropEvent then keeps the local
  // ones alone.
  if (E->mimeData()->hasUrls() && !E->mimeData()->urls().isEmpty() && E->mimeData()->urls().first().isLocalFile())
    E->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* E) {
  QStringList Names;
  for (const QUrl& U : E->mimeData()->urls())
    if (U.isLocalFile()) Names << U.toLocalFile();
  E->acceptProposedAction();
  // Loaded once the drop has finished, so that the dragging application is not kept waiting.
  QTimer::singleShot(0, this, [this, Names] { DropFiles(Names); });
}

void TForm1::PrinterSetupClick() {
  // Created on first use at high resolution and kept, so page setup choices carry over to printing
  // and preview.
  if (!FPrinter) FPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
  QPageSetupDialog Dialog(FPrinter.get(), this);
  Dialog.exec();
}

void TForm1::Print1Click() {
  if (!FPrinter) FPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
  try {
    PrintWithDialog(this, *FPrinter, *Viewer, THtmlViewer::MaxPrintPage);
  } catch (const std::exception& E) {
    ShowError(QString::fromUtf8(E.what()));
  }
}

void TForm1::PrintpreviewClick() {
  if (!FPrinter) FPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
  try {
    // A preview records every sheet: a document of thousands says so first instead of stalling.
    // The sheets are estimated from the height of the document as shown, since even counting
    // them takes long.
    const double PageInches = FPrinter->pageLayout().fullRect(QPageLayout::Inch).height() -
                              (Viewer->PrintMarginTop() + Viewer->PrintMarginBottom()) / 2.54;
    // The scale is held at 0.125 or more so the division stays finite. For a page 11.69 inches
    // tall with the 2 cm margins above (4 cm, about 1.57 inches), a sheet covers about 10.12
    // inches, or about 971 pixels at scale 1.0.
    const double SheetPixels = PageInches * 96.0 / std::max(Viewer->PrintScale(), 0.125);
    // A document 100000 pixels high then counts 102 whole sheets plus one, 103. A sheet of a pixel
    // or less counts as no sheets, so no question is asked.
    const int64_t Sheets = SheetPixels > 1 ? int64_t(Viewer->MaxVertical() / SheetPixels) + 1 : 0;
    // The count is capped at INT32_MAX to fit the int the question takes.
    if (Sheets > LargePreviewSheets && !ConfirmLargePreview(int(std::min<int64_t>(Sheets, INT32_MAX)))) return;
    TTovanHtmlPrintPreviewForm Preview(this, FPrinter.get());
    Preview.SetHtmlViewer(Viewer);
    Preview.exec();
  } catch (const std::exception& E) {
    ShowError(QString::fromUtf8(E.what()));
  }
}

void TForm1::Find1Click() {
  // Built once and kept; later calls only show it again with its last text selected.
  if (!FFindDialog) {
    // The find dialog: the text, match case, and the direction (down unless Up is chosen).
    FFindDialog = new QDialog(this);
    FFindDialog->setWindowTitle("Find");
    auto* Layout = new QGridLayout(FFindDialog);
    FFindText = new QLineEdit(FFindDialog);
    FFindMatchCase = new QCheckBox("Match &case", FFindDialog);
    FFindUp = new QRadioButton("&Up", FFindDialog);
    auto* Down = new QRadioButton("&Down", FFindDialog);
    Down->setChecked(true);
    auto* Next = new QPushButton("&Find Next", FFindDialog);
    Next->setDefault(true);
    auto* Cancel = new QPushButton("Cancel", FFindDialog);
    auto* Label = new QLabel("Fi&nd what:", FFindDialog);
    Label->setBuddy(FFindText);
    Layout->addWidget(Label, 0, 0);
    Layout->addWidget(FFindText, 0, 1, 1, 2);
    Layout->addWidget(Next, 0, 3);
    Layout->addWidget(FFindMatchCase, 1, 0, 1, 2);
    Layout->addWidget(FFindUp, 1, 2);
    Layout->addWidget(Down, 2, 2);
    Layout->addWidget(Cancel, 1, 3);
    connect(Next, &QPushButton::clicked, this, [this] { FindDialogFind(); });
    connect(Cancel, &QPushButton::clicked, FFindDialog, &QDialog::reject);
    // Closed, it gives the keyboard back to the document, where the found text can be copied.
    connect(FFindDialog, &QDialog::finished, this, [this] {
      activateWindow();
      Viewer->setFocus();
    });
  }
  FFindDialog->show();
  FFindDialog->raise();
  // The text to look for is typed at once.
  FFindDialog->activateWindow();
  FFindText->setFocus();
  FFindText->selectAll();
}

void TForm1::FindDialogFind() {
  const ThtString Text = FromQString(FFindText->text());
  // A checked Up searches backwards from the current position.
  if (!Viewer->FindEx(Text, FindMatchCase(), FFindUp->isChecked()))
    QMessageBox::information(this, windowTitle(), ToQString(u"No further occurances of \"" + Text + u"\""));
}

// False until the find dialog has been built.
bool TForm1::FindMatchCase() const { return FFindMatchCase && FFindMatchCase->isChecked(); }

// Runs as the Edit menu opens.
void TForm1::Edit2Click() { CopyItem->setEnabled(Viewer->SelLength() != 0); }

void TForm1::CopyItemClick() { Viewer->CopyToClipboard(); }

void TForm1::SelectAllItemClick() { Viewer->SelectAll(); }

void TForm1::ShowImagesClick() {
  // Toggles the viewer, then reads its state back so that the check mark always follows the
  // viewer.
  Viewer->SetViewImages(!Viewer->ViewImages());
  ShowImages->setChecked(Viewer->ViewImages());
}

void TForm1::FontsClick() {
  TFontForm F(this);
  F.SetFontName(Viewer->DefFontName());
  F.SetFontColor(Viewer->DefFontColor());
  F.SetFontSize(Viewer->DefFontSize());
  F.SetHotSpotColor(Viewer->DefHotSpotColor());
  F.SetBackground(Viewer->DefBackground());
  // A cancelled dialog changes nothing in the viewer.
  if (F.exec() != QDialog::Accepted) return;
  Viewer->SetFontName(F.GetFontName());
  Viewer->SetFontColor(F.GetFontColor());
  Viewer->SetFontSize(F.GetFontSize());
  Viewer->SetHotSpotColor(F.GetHotSpotColor());
  Viewer->SetDefBackground(F.GetBackground());
}

// Index is the slot of the clicked history action, counted as in HistoryChange.
void TForm1::HistoryClick(int Index) { Viewer->SetHistoryIndex(Index); }

void TForm1::ViewimageClick() {
  // FoundObject is what the last right click reported; without an image there is nothing to show.
  auto* Img = static_cast<TImageObj*>(FoundObject);
  if (!Img || !Img->Image()) return;
  auto* Form = new TImageForm(this);
  Form->SetImage(Img->Image());
  Form->show();
}

void TForm1::CopyImageToClipboardClick() {
  auto* Img = static_cast<TImageObj*>(FoundObject);
  // Copies only when the image has a bitmap, the same condition RightClick used to enable this
  // entry.
  if (Img && Img->Image() && Img->Image()->GetBitmap())
    CurrentPlatform().SetClipboardBitmap(*Img->Image()->GetBitmap());
}

void TForm1::OpenInNewWindowClick() {
  if (NewWindowFile.empty()) return;
  // Starts another instance of this program with the link's file, "#name" included, as its FILE
  // argument.
  StartDetached(FromQString(QCoreApplication::applicationFilePath()), {NewWindowFile});
}

void TForm1::RepaintButtonClick() {
  QString Error;
  const QString File = BookmarksFile(Error);
  // BookmarksFile returns an empty name when it fails and leaves the reason in Error.
  if (File.isEmpty()) {
    ShowError(Error);
    return;
  }
  if (!LoadFile(FromQString(File), HTMLType)) return;
  Viewer->Repaint();
  UpdateCaption();
}

// ---- Links

void TForm1::HotSpotClick(THtmlViewer* Sender, const ThtString& SRC, bool& Handled) {
  // False lets the viewer follow the link itself, which is what lkFollow and lkOther leave in
  // place.
  Handled = false;
  const TLinkAction A = ClassifyLink(
      SRC, [Sender](const ThtString& S) { return Sender->HtmlExpandFilename(S); }, IsExecutableProgram);
  switch (A.Kind) {
    case lkSound:
      Handled = true;
      PlaySound(A.Target);
      break;
    case lkProgram:
      // A document never starts a program without the user's word. Refused, the link is done
      // with all the same: the viewer must not show the program's bytes as a page.
      Handled = true;
      if (ConfirmStart(A.Target, A.Params)) Handled = StartDetached(A.Target, SplitShellWords(A.Params));
      break;
    // Media is handled only if the desktop accepts it; otherwise the viewer tries the link itself.
    case lkMedia: Handled = ShellOpen(A.Target); break;
    // The original address is passed on, not the Target copy of it.
    case lkShell: Handled = ShellOpen(SRC); break;
    case lkFollow:
    case lkOther: break;
  }
  // Web and mail addresses are the only links not recorded in Edit1.
  if (A.Kind != lkShell) Edit1->setText(ToQString(SRC));
}

void TForm1::HotSpotChange(THtmlViewer* Sender, const ThtString& SRC) {
  ThtString S;
  // Gives, for instance, "URL: a.htm     Title: Home"; with neither part the status message is
  // cleared.
  if (!SRC.empty()) S = u"URL: " + SRC + u"     ";
  if (!Sender->TitleAttr().empty()) S += u"Title: " + Sender->TitleAttr();
  Panel1->showMessage(ToQString(S));
}

void TForm1::RightClick(THtmlViewer* Sender, const TRightClickParameters& Parameters) {
  FoundObject = Parameters.Image;
  auto* Img = static_cast<TImageObj*>(FoundObject);
  // An image that shows its substitute offers neither viewing nor copying.
  const bool HasPicture = Img && Img->Image() && !Img->ShowsSubstitute();
  Viewimage->setEnabled(HasPicture);
  CopyImageToClipboard->setEnabled(HasPicture && Img->Image()->GetBitmap());
  if (!Parameters.URL.empty()) {
    ThtString S, Dest;
    SplitDest(Parameters.URL, S, Dest);
    // A link with only "#name" refers to the current file; any other path is expanded against the
    // document.
    S = S.empty() ? Sender->CurrentFile() : Sender->HtmlExpandFilename(S);
    NewWindowFile = S + Dest;
    // Offered only when the link's file exists as a regular file.
    OpenInNewWindow->setEnabled(QFileInfo(ToQString(S)).isFile());
  } else {
    OpenInNewWindow->setEnabled(false);
  }
  const QPoint P = QCursor::pos();
  if (Parameters.ClickWord.empty()) {
    PopupAt(P);
    return;
  }
  // The word hint lives until this method returns, which is after the popup menu closes, so it
  // stays up while the menu is open.
  THintWindow Word(this);
  const QString Text = ToQString(Parameters.ClickWord);
  const QRect R = Word.CalcHintRect(10000, Text);
  // Placed 20 pixels right of the cursor and 15 pixels above it, its bottom clear of the cursor.
  Word.ActivateHint(QRect(QPoint(P.x() + 20, P.y() - R.height() - 15), R.size()), Text);
  PopupAt(P);
}

void TForm1::ObjectClick(THtmlViewer* /*Sender*/, TFormControlObj* Obj, const ThtString& OnClick) {
  // "display" is the one command handled here; any other non-empty command is shown in the about
  // box.
  if (OnClick == u"display") {
    // A check box or radio button says what it is now; other controls say nothing.
    if (auto* Box = dynamic_cast<TCheckBoxFormControlObj*>(Obj))
      ShowMessage(ToQString(Box->Value()) + (Box->FControl->Checked() ? " is checked" : " is unchecked"));
    else if (auto* Radio = dynamic_cast<TRadioButtonFormControlObj*>(Obj))
      ShowMessage(ToQString(Radio->Value()) + " is checked");
    return;
  }
  if (!OnClick.empty()) ShowAboutBox(OnClick);
}

void TForm1::SubmitEvent(THtmlViewer* /*Sender*/, const ThtString& Action, const ThtString& /*Target*/,
                         const ThtString& /*EncType*/, const ThtString& Method, std::vector<ThtString> Results) {
  // Built on the first submit and reused, so each submit refreshes the same window.
  if (!FSubmitForm) FSubmitForm = new TSubmitForm(this);
  FSubmitForm->SetResults(Action, Method, Results);
  FSubmitForm->show();
  FSubmitForm->raise();
  // The form's action can open the desktop, follow a link in this viewer, or show a message.
  SubmitFormAction(Action, Method, Results,
                   TFormServices{ShellOpen, [this](const ThtString& Url) { Viewer->FollowLink(Url); }, ShowMessage});
}

// ---- What documents ask for

void TForm1::ViewerInclude(THtmlViewer* Sender, const ThtString& Command, const std::vector<ThtString>& Params,
                           std::unique_ptr<TBuffer>& IncludedDocument) {
  // The viewer gets the included document back through the reference; a null result is possible.
  IncludedDocument =
      IncludeDocument(Command, Params, [Sender](const ThtString& S) { return Sender->HtmlExpandFilename(S); });
}

void TForm1::SoundRequest(THtmlViewer* Sender, const ThtString& SRC, int Loop, bool Terminate) {
  if (Terminate) {
    MediaPlayer->Stop();
    return;
  }
  // A sound that cannot be played is no reason to trouble the reader of the page.
  MediaPlayer->Play(ToQString(Sender->HtmlExpandFilename(SRC)), Loop < 0 ? 9999 : Loop == 0 ? 1 : Loop);
}

void TForm1::MetaRefreshEvent(THtmlViewer* Sender, int Delay, const ThtString& URL) {
  NextFile = Sender->HtmlExpandFilename(URL);
  // Only a refresh to an existing local file is scheduled.
  if (!QFileInfo(ToQString(NextFile)).isFile()) return;
  // Recorded so that MetaTimerTimer can give up when the reader has moved to another document
  // meanwhile.
  PresentFile = Sender->CurrentFile();
  // The delay is clamped to one day in seconds; 86400 × 1000 ms still fits an int.
  MetaTimer->setInterval(std::clamp(Delay, 0, 24 * 60 * 60) * 1000);
  MetaTimer->start();
}

void TForm1::MetaTimerTimer() {
  MetaTimer->stop();
  // The reader left the page that asked for the refresh, so nothing happens.
  if (Viewer->CurrentFile() != PresentFile) return;
  if (!LoadFile(NextFile, HTMLType)) return;
  SetFileCaption(NextFile);
  UpdateCaption();
}

// ---- Title hints

void TForm1::ViewerMouseMove(THtmlViewer* Sender, unsigned /*Shift*/, int /*X*/, int /*Y*/) {
  // While the timer runs, Timer1Timer owns the hint; an inactive window or no focus widget shows
  // none.
  if (Timer1->isActive() || !isActiveWindow() || !QApplication::focusWidget()) return;
  const ThtString& Title = Sender->TitleAttr();
  if (Title.empty()) {
    OldTitle.clear();
  } else if (Title != OldTitle) {
    TimerCount = 0;
    Timer1->start();
    OldTitle = Title;
  }
}

void TForm1::Timer1Timer() {
  const QPoint P = QCursor::pos();
  // From ViewerMouseMove the first tick makes the count 1, so the hint appears on the second,
  // about 400 ms later, and closes after the 21st, about 4.2 s.
  ++TimerCount;
  const ThtString& Title = Viewer->TitleAttr();
  // The hint also goes away when the cursor leaves the viewer, however the title stands.
  if (Title.empty() || !Viewer->rect().contains(Viewer->mapFromGlobal(P))) {
    OldTitle.clear();
    CloseAll();
    return;
  }
  if (Title != OldTitle) {
    TimerCount = 0;
    OldTitle = Title;
    // A new title restarts the count and hides the old hint until it has waited again.
    HintWindow->ReleaseHandle();
    HintVisible = false;
  } else if (TimerCount > 20) {
    CloseAll();
  } else if (TimerCount > 1 && !HintVisible) {
    const QString Text = ToQString(Title);
    const QRect R = HintWindow->CalcHintRect(300, Text);
    HintWindow->ActivateHint(QRect(QPoint(P.x(), P.y() + 18), R.size()), Text);
    HintVisible = true;
  }
}

// Stops the timer and hides any hint, whatever the count.
void TForm1::CloseAll() {
  Timer1->stop();
  HintWindow->ReleaseHandle();
  HintVisible = false;
}

// ---- Progress, history and caption

void TForm1::ProcessingHandler(THtmlViewer* /*Sender*/, bool ProcessingOn) {
  // Hints close as soon as the viewer starts work, so none stays over a changing page.
  if (ProcessingOn) CloseAll();
  // Printing needs a finished load of a file, not a page built from a string.
  const bool Ready = !ProcessingOn && !Viewer->CurrentFile().empty();
  Print1->setEnabled(Ready);
  Printpreview->setEnabled(Ready);
  Open->setEnabled(!ProcessingOn);
  UpdateNavigation();
}

void TForm1::ViewerProgress(THtmlViewer* /*Sender*/, ThtProgressStage Stage, int PercentDone) {
  // Percentages outside 0 to 100 are clamped.
  ProgressBar->setValue(std::clamp(PercentDone, 0, 100));
  if (Stage == prStarting)
    ProgressBar->show();
  else if (Stage == prEnding)
    ProgressBar->hide();
  // Draws at once, as a load in progress may keep the event loop from painting.
  ProgressBar->repaint();
}

void TForm1::HistoryChange(THtmlViewer* Sender) {
  const ThvHistory& H = Sender->History();
  for (int I = 0; I < int(std::size(Histories)); ++I) {
    QAction* A = Histories[I];
    // Each slot shows "url--title", as "a.htm--Home", or the URL alone; slots past the history's
    // count are hidden.
    if (const ThvHistoryItem* Item = H.Item(I)) {
      ThtString Caption = Item->Url;
      if (!Item->Title.empty()) Caption += u"--" + Item->Title;
      A->setText(ToQString(Caption));
      A->setVisible(true);
      A->setChecked(I == Sender->HistoryIndex());
    } else {
      A->setVisible(false);
    }
  }
  // With no history the menu is both hidden and disabled.
  HistoryMenu->menuAction()->setVisible(H.Count() > 0);
  HistoryMenu->menuAction()->setEnabled(H.Count() > 0);
  UpdateNavigation();
  RememberFile();
  UpdateCaption();
  Viewer->setFocus();
}

void TForm1::UpdateCaption() {
  // The document's title first, then its URL, then its file name.
  ThtString S = Viewer->DocumentTitle();
  if (S.empty()) S = Viewer->URL();
  if (S.empty()) S = Viewer->CurrentFile();
  setWindowTitle(MainCaption(S));
}

void TForm1::ViewerPrintHTMLHeader(THtmlViewer* Sender, THtmlViewer* HFViewer, int /*NumPage*/, bool /*LastPage*/,
                                   int& /*XL*/, int& /*XR*/, bool& /*StopPrinting*/) {
  // The header shows the document's title on the left and its file name on the right.
  HFViewer->LoadFromString(HeaderFooterHtml(Sender->DocumentTitle(), Sender->CurrentFile()));
}

void TForm1::ViewerPrintHTMLFooter(THtmlViewer* /*Sender*/, THtmlViewer* HFViewer, int NumPage, bool /*LastPage*/,
                                   int& /*XL*/, int& /*XR*/, bool& /*StopPrinting*/) {
  // The footer shows today's date on the left and, for page 3, "Page 3" on the right.
  HFViewer->LoadFromString(HeaderFooterHtml(FromQString(ShortDate()), u"Page " + FromUtf8(std::to_string(NumPage))));
}

}  // namespace quillon
