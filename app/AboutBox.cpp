/*
 * Builds the about dialog: an HTML viewer above a single OK button that accepts the dialog. The
 * viewer is set up with no border, history, images, selection or scroll bars. The caller's message
 * is wrapped in a body element and loaded once, at construction.
 */
#include "app/AboutBox.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

#include "viewer/HtmlViewer.h"

namespace quillon {

TAboutBox::TAboutBox(QWidget* Owner, const ThtString& Message) : QDialog(Owner) {
  setObjectName(QStringLiteral("AboutBox"));
  // With no owner there is no window to borrow a caption from, so the title falls back to "About".
  setWindowTitle(Owner ? Owner->window()->windowTitle() : QStringLiteral("About"));
  resize(374, 226);
  setMinimumSize(375, 265);
  auto* Layout = new QVBoxLayout(this);
  Viewer = new THtmlViewer(this);
  Viewer->SetBorderStyle(htNone);
  Viewer->SetHistoryMaxCount(0);
  Viewer->SetHtOptions(THtmlViewerOptions());
  Viewer->SetNoSelect(true);
  Viewer->SetScrollBars(ssNone);
  Viewer->SetViewImages(false);
  Viewer->SetFontName(u"Arial");
  Viewer->SetFontSize(12);
  Viewer->SetFontColor(clBlack);
  // The message is only to be read.
  Viewer->setEnabled(false);
  // Stretch factor 1 gives the viewer all extra height, while the button box keeps its natural
  // height.
  Layout->addWidget(Viewer, 1);
  auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  Layout->addWidget(Buttons);
  Viewer->LoadFromString(u"<body>" + Message + u"</body>");
}

}  // namespace quillon
