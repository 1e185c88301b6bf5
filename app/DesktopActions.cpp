// The habits of a Linux desktop program around the window: Back and Forward, the usual keys,
// a larger or smaller text, recent files and the window's place kept between runs.
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QIcon>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStyle>
#include <QToolBar>

#include "app/MainWindow.h"
#include "app/RecentFiles.h"
#include "platform/qt/QtPlatform.h"

namespace quillon {

namespace {

// Uses the icon theme's Name when the theme has it, else the style's standard pixmap.
QIcon ThemeIcon(const QString& Name, QStyle::StandardPixmap Fallback, const QWidget* W) {
  return QIcon::fromTheme(Name, W->style()->standardIcon(Fallback));
}

// The default text sizes the zoom steps through, in points.
constexpr int ZoomSizes[] = {6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 18, 20, 24, 28, 32, 36, 48, 64, 72};

}  // namespace

// Steps to the neighbouring table entry, so sizes outside the table work too. For example, 15 goes
// up to 16 or down to 14. At the ends it clamps: 72 up stays 72, 6 down stays 6. Any Direction
// that is not positive steps down.
int NextZoomSize(int Size, int Direction) {
  if (Direction > 0) {
    for (int S : ZoomSizes)
      if (S > Size) return S;
    return ZoomSizes[std::size(ZoomSizes) - 1];
  }
  for (auto It = std::rbegin(ZoomSizes); It != std::rend(ZoomSizes); ++It)
    if (*It < Size) return *It;
  return ZoomSizes[0];
}

void TForm1::CreateDesktopActions() {
  // Each action is owned by the window and added to it, so its shortcuts work even while no menu
  // shows it.
  auto Make = [this](const QString& Caption, const QString& Name, std::initializer_list<QKeySequence> Keys) {
    auto* A = new QAction(Caption, this);
    A->setObjectName(Name);
    A->setShortcuts(QList<QKeySequence>(Keys));
    addAction(A);  // reachable by its keys whether or not a menu or tool bar shows it
    return A;
  };
  BackAction =
      Make(QStringLiteral("&Back"), QStringLiteral("BackAction"),
           {QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_Backspace), QKeySequence(Qt::Key_Back)});
  BackAction->setIcon(ThemeIcon(QStringLiteral("go-previous"), QStyle::SP_ArrowBack, this));
  connect(BackAction, &QAction::triggered, this, [this] { Viewer->HistoryBack(); });
  ForwardAction = Make(QStringLiteral("&Forward"), QStringLiteral("ForwardAction"),
                       {QKeySequence(Qt::ALT | Qt::Key_Right), QKeySequence(Qt::Key_Forward)});
  ForwardAction->setIcon(ThemeIcon(QStringLiteral("go-next"), QStyle::SP_ArrowForward, this));
  connect(ForwardAction, &QAction::triggered, this, [this] { Viewer->HistoryForward(); });
  ReloadAction = Make(QStringLiteral("&Reload"), QStringLiteral("ReloadAction"), {QKeySequence(Qt::Key_F5)});
  ReloadAction->setIcon(ThemeIcon(QStringLiteral("view-refresh"), QStyle::SP_BrowserReload, this));
  connect(ReloadAction, &QAction::triggered, this, [this] {
    // With no current file there is nothing to reread from disk, so the viewer reparses what it
    // already holds.
    if (Viewer->CurrentFile().empty())
      Viewer->Reparse();
    else
      Viewer->Reload();
  });
  // Each insert goes before the tool that is at that index by then. The result is Back, Forward,
  // Reload ahead of the tool bar's original first tool. When an index is past the end, value()
  // gives null and insertAction appends.
  Panel2->insertAction(Panel2->actions().value(0), BackAction);
  Panel2->insertAction(Panel2->actions().value(1), ForwardAction);
  Panel2->insertAction(Panel2->actions().value(2), ReloadAction);

  // F3 finds the next occurrence, as everywhere else on the desktop; Open is Ctrl+O.
  Print1->setShortcut(QKeySequence::Print);
  Find1->setShortcut(QKeySequence::Find);
  SelectAllItem->setShortcut(QKeySequence::SelectAll);
  Exit1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  FindNextAction = Make(QStringLiteral("Find &Next"), QStringLiteral("FindNextAction"), {QKeySequence(Qt::Key_F3)});
  connect(FindNextAction, &QAction::triggered, this, [this] { FindAgain(false); });
  FindPreviousAction = Make(QStringLiteral("Find &Previous"), QStringLiteral("FindPreviousAction"),
                            {QKeySequence(Qt::SHIFT | Qt::Key_F3)});
  connect(FindPreviousAction, &QAction::triggered, this, [this] { FindAgain(true); });
  EditMenu->insertAction(CopyItem, FindNextAction);
  EditMenu->insertAction(CopyItem, FindPreviousAction);

  // Placed before the Options menu in the menu bar.
  ViewMenu = new QMenu(QStringLiteral("&View"), this);
  ViewMenu->setObjectName(QStringLiteral("ViewMenu"));
  menuBar()->insertMenu(OptionsMenu->menuAction(), ViewMenu);
  ZoomInAction = Make(QStringLiteral("Zoom &In"), QStringLiteral("ZoomInAction"),
                      {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
  connect(ZoomInAction, &QAction::triggered, this, [this] { Zoom(1); });
  ZoomOutAction =
      Make(QStringLiteral("Zoom &Out"), QStringLiteral("ZoomOutAction"), {QKeySequence(Qt::CTRL | Qt::Key_Minus)});
  connect(ZoomOutAction, &QAction::triggered, this, [this] { Zoom(-1); });
  ZoomResetAction =
      Make(QStringLiteral("&Normal Size"), QStringLiteral("ZoomResetAction"), {QKeySequence(Qt::CTRL | Qt::Key_0)});
  connect(ZoomResetAction, &QAction::triggered, this, [this] { Zoom(0); });
  ViewMenu->addActions({BackAction, ForwardAction, ReloadAction});
  ViewMenu->addSeparator();
  ViewMenu->addActions({ZoomInAction, ZoomOutAction, ZoomResetAction});

  RecentMenu = new QMenu(QStringLiteral("Open &Recent"), this);
  RecentMenu->setObjectName(QStringLiteral("RecentMenu"));
  FileMenu->insertMenu(OpenTextFile, RecentMenu);
  connect(RecentMenu, &QMenu::aboutToShow, this, &TForm1::FillRecentMenu);
  FillRecentMenu();
  // Taken after the viewer's font is set up; Zoom(0) returns to this size.
  NormalFontSize = Viewer->DefFontSize();
  // Runs last because it needs every action made above.
  UpdateNavigation();
}

// Rebuilt on each aboutToShow, so the list reflects files added since the menu was last opened.
void TForm1::FillRecentMenu() {
  RecentMenu->clear();
  const QStringList Files = RecentFiles();
  for (int I = 0; I < Files.size(); ++I) {
    const QString File = Files[I];
    // Accelerator digits run 1 to 9, then 0 for the tenth entry; an eleventh would get 1 again.
    QAction* A = RecentMenu->addAction(QStringLiteral("&%1 %2").arg((I + 1) % 10).arg(File));
    // File is captured by value, so each entry keeps its own name after the loop.
    connect(A, &QAction::triggered, this, [this, File] { LoadCommandLineFile(File); });
  }
  if (!Files.isEmpty()) {
    RecentMenu->addSeparator();
    // The next aboutToShow rebuilds the menu, now empty and disabled.
    RecentMenu->addAction(QStringLiteral("&Clear List"), this, [] { ClearRecentFiles(); });
  }
  RecentMenu->setEnabled(!Files.isEmpty());
}

void TForm1::RememberFile() {
  const ThtString& File = Viewer->CurrentFile();
  // Only existing regular files are remembered; documents without a file name, or that no longer
  // exist, are skipped.
  if (!File.empty() && QFileInfo(ToQString(File)).isFile()) AddRecentFile(ToQString(File));
}

void TForm1::UpdateNavigation() {
  if (!BackAction) return;  // the viewer's events can come before the actions are made
  const ThvHistory& H = Viewer->History();
  // History entries run newest first. For example, with Count 3 and index 0, Back is enabled and
  // Forward is not.
  BackAction->setEnabled(Viewer->HistoryIndex() + 1 < H.Count());
  ForwardAction->setEnabled(Viewer->HistoryIndex() > 0);
  // Whatever is shown can be searched and selected, the welcome page too.
  const bool Shown = Viewer->SectionList().Count() > 0 && !Viewer->IsProcessing();
  Find1->setEnabled(Shown);
  FindNextAction->setEnabled(Shown);
  FindPreviousAction->setEnabled(Shown);
  SelectAllItem->setEnabled(Shown);
}

void TForm1::FindAgain(bool Backwards) {
  // With no earlier search text, the find dialog is opened instead.
  if (!FFindText || FFindText->text().isEmpty()) {
    Find1Click();
    return;
  }
  const ThtString Text = FromQString(FFindText->text());
  if (!Viewer->FindEx(Text, FindMatchCase(), Backwards))
    QMessageBox::information(this, windowTitle(), ToQString(u"No further occurances of \"" + Text + u"\""));
}

void TForm1::Zoom(int Direction) {
  const int Size = Direction == 0 ? NormalFontSize : NextZoomSize(Viewer->DefFontSize(), Direction);
  // At a limit, for example zooming in at 72, the size does not change, and the costly reparse is
  // skipped.
  if (Size == Viewer->DefFontSize()) return;
  Viewer->SetFontSize(Size);
  // The new default size only takes effect once the document is parsed and laid out again.
  Viewer->Reparse();
}

void TForm1::closeEvent(QCloseEvent* E) {
  // Saved before the base handler runs, while the window still has its geometry.
  SaveWindowGeometry(saveGeometry());
  QMainWindow::closeEvent(E);
}

}  // namespace quillon
