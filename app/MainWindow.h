// TForm1: the program's main window around one viewer. It opens files, hands links to sounds,
// programs, media, the web and mail to the desktop, answers the viewer's events (includes, sounds,
// refreshes, forms, progress, the link under the mouse) and shows link titles as hints.
#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>
#include <vector>

#include "viewer/HtmlViewer.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDialog;
class QFrame;
class QLineEdit;
class QMenu;
class QPrinter;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTimer;
class QToolBar;

namespace quillon {

class THintWindow;
class TSoundPlayer;
class TSubmitForm;

// The next default text size up (Direction > 0) or down from Size.
int NextZoomSize(int Size, int Direction);
// The window's caption: the program's name, then " - " and Text when there is one.
QString MainCaption(const ThtString& Text);
// The page header or footer document: the template with "#left" and "#right" replaced.
ThtString HeaderFooterHtml(const ThtString& Left, const ThtString& Right);

class TForm1 : public QMainWindow {
  Q_OBJECT
 public:
  explicit TForm1(QWidget* Parent = nullptr);
  ~TForm1() override;

  // ---- Loading, with load errors shown in a message box. True when the file was loaded.
  bool LoadFile(const ThtString& FileName, ThtDocType DocType);
  // A file named on the command line, possibly with a "#" fragment; its type follows its extension.
  bool LoadCommandLineFile(const QString& Name);
  // The welcome page shipped with the program.
  void ShowWelcome();

  // ---- Commands
  void OpenFileClick();
  void OpenTextFileClick();
  void OpenImageFileClick();
  void PrinterSetupClick();
  void Print1Click();
  void PrintpreviewClick();
  void Find1Click();
  void FindDialogFind();
  // F3 and Shift+F3: the text last looked for, onwards or backwards; the dialog when there is none.
  void FindAgain(bool Backwards);
  // Ctrl+plus, Ctrl+minus (Direction 1, -1) and Ctrl+0 (0): the default text size, read again.
  void Zoom(int Direction);
  void Edit2Click();
  void CopyItemClick();
  void SelectAllItemClick();
  void ShowImagesClick();
  void FontsClick();
  void HistoryClick(int Index);
  void ViewimageClick();
  void CopyImageToClipboardClick();
  void OpenInNewWindowClick();
  void RepaintButtonClick();
  // Files dropped on the window: the first is loaded as HTML, whatever its extension.
  void DropFiles(const QStringList& Names);

  // ---- The viewer's events
  void HotSpotClick(THtmlViewer* Sender, const ThtString& SRC, bool& Handled);
  void HotSpotChange(THtmlViewer* Sender, const ThtString& SRC);
  void RightClick(THtmlViewer* Sender, const TRightClickParameters& Parameters);
  void ObjectClick(THtmlViewer* Sender, TFormControlObj* Obj, const ThtString& OnClick);
  void SubmitEvent(THtmlViewer* Sender, const ThtString& Action, const ThtString& Target, const ThtString& EncType,
                   const ThtString& Method, std::vector<ThtString> Results);
  void ViewerInclude(THtmlViewer* Sender, const ThtString& Command, const std::vector<ThtString>& Params,
                     std::unique_ptr<TBuffer>& IncludedDocument);
  void SoundRequest(THtmlViewer* Sender, const ThtString& SRC, int Loop, bool Terminate);
  void MetaRefreshEvent(THtmlViewer* Sender, int Delay, const ThtString& URL);
  void MetaTimerTimer();
  void ViewerMouseMove(THtmlViewer* Sender, unsigned Shift, int X, int Y);
  void Timer1Timer();
  void CloseAll();
  void ProcessingHandler(THtmlViewer* Sender, bool ProcessingOn);
  void ViewerProgress(THtmlViewer* Sender, ThtProgressStage Stage, int PercentDone);
  void HistoryChange(THtmlViewer* Sender);
  void UpdateCaption();
  // Header and footer of printed pages, loaded into the paginator's small viewer HFViewer.
  void ViewerPrintHTMLHeader(THtmlViewer* Sender, THtmlViewer* HFViewer, int NumPage, bool LastPage, int& XL, int& XR,
                             bool& StopPrinting);
  void ViewerPrintHTMLFooter(THtmlViewer* Sender, THtmlViewer* HFViewer, int NumPage, bool LastPage, int& XL, int& XR,
                             bool& StopPrinting);

  // ---- What the window asks of the desktop and the user. Tests replace these, so that no
  // dialog waits for an answer and no program is started.
  // Whether the user agrees to start Program with Params.
  std::function<bool(const ThtString& Program, const ThtString& Params)> ConfirmStart;
  std::function<bool(const ThtString& Program, const std::vector<ThtString>& Args)> StartDetached;
  // Opens a file or address with the desktop's default application.
  std::function<bool(const ThtString& FileOrUrl)> ShellOpen;
  // Plays a sound file once, without waiting for it.
  std::function<void(const ThtString& File)> PlaySound;
  std::function<void(const QString& Text)> ShowMessage;
  std::function<void(const QString& Text)> ShowError;
  // The file chosen in an open dialog with Filter (";;"-separated), its entry FilterIndex
  // (0-based) selected, starting in Dir; empty when cancelled.
  std::function<QString(const QString& Filter, int FilterIndex, const QString& Dir)> AskFileName;
  std::function<void(const QPoint& ScreenPos)> PopupAt;
  std::function<void(const ThtString& Message)> ShowAboutBox;
  // Whether to preview a document of Sheets sheets, more than LargePreviewSheets.
  std::function<bool(int Sheets)> ConfirmLargePreview;
  static constexpr int LargePreviewSheets = 1000;

  // ---- Parts of the window
  QStatusBar* Panel1 = nullptr;
  QProgressBar* ProgressBar = nullptr;
  QToolBar* Panel2 = nullptr;
  QPushButton* RepaintButton = nullptr;
  QComboBox* SkinSelector = nullptr;
  QLineEdit* Edit1 = nullptr;
  QFrame* Panel3 = nullptr;
  THtmlViewer* Viewer = nullptr;
  QMenu *FileMenu = nullptr, *EditMenu = nullptr, *OptionsMenu = nullptr, *HistoryMenu = nullptr;
  QMenu* PopupMenu = nullptr;
  QAction *Open = nullptr, *OpenTextFile = nullptr, *OpenImageFile = nullptr, *PrinterSetup = nullptr,
          *Printpreview = nullptr, *Print1 = nullptr, *Exit1 = nullptr;
  QAction *Find1 = nullptr, *CopyItem = nullptr, *SelectAllItem = nullptr;
  QAction *ShowImages = nullptr, *Fonts = nullptr;
  QAction* Histories[6] = {};
  QAction *Viewimage = nullptr, *CopyImageToClipboard = nullptr, *OpenInNewWindow = nullptr;
  QAction *BackAction = nullptr, *ForwardAction = nullptr, *ReloadAction = nullptr;
  QAction *FindNextAction = nullptr, *FindPreviousAction = nullptr;
  QAction *ZoomInAction = nullptr, *ZoomOutAction = nullptr, *ZoomResetAction = nullptr;
  QMenu *ViewMenu = nullptr, *RecentMenu = nullptr;
  QTimer* Timer1 = nullptr;
  QTimer* MetaTimer = nullptr;
  THintWindow* HintWindow = nullptr;
  TSoundPlayer* MediaPlayer = nullptr;

  // ---- State
  void* FoundObject = nullptr;  // the image under the last right click
  ThtString NewWindowFile, NextFile, PresentFile;
  int TimerCount = 0;
  ThtString OldTitle;
  bool HintVisible = false;

 protected:
  void dragEnterEvent(QDragEnterEvent* E) override;
  void dropEvent(QDropEvent* E) override;
  void closeEvent(QCloseEvent* E) override;

 private:
  void CreateDesktopActions();
  void FillRecentMenu();
  // The file shown becomes the newest of the recent files.
  void RememberFile();
  // Back, Forward, Find and Select All are there when they can do something.
  void UpdateNavigation();
  bool FindMatchCase() const;
  int NormalFontSize = 12;
  void CreateMenus();
  void CreatePanels();
  void BindViewer();
  // The file chosen in an open dialog, or empty.
  ThtString ChooseFile(const QString& Filter, int FilterIndex);
  void SetFileCaption(const ThtString& File);
  TSubmitForm* FSubmitForm = nullptr;
  TSoundPlayer* FLinkSound = nullptr;
  std::unique_ptr<QPrinter> FPrinter;
  QDialog* FFindDialog = nullptr;  // made on first use
  QLineEdit* FFindText = nullptr;
  QCheckBox* FFindMatchCase = nullptr;
  QRadioButton* FFindUp = nullptr;
};

}  // namespace quillon
