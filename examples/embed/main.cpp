// Shows an HTML file (or a page of its own) in the Quillon viewer widget.
//   embed [FILE] [--once]     --once prints the page's title and quits, for tests
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "viewer/HtmlViewer.h"

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  quillon::THtmlViewer Viewer;
  Viewer.resize(640, 480);
  // Links to other files are followed by the viewer itself; the application may take them first.
  Viewer.OnHotSpotClick = [](quillon::THtmlViewer*, const quillon::ThtString& Url, bool& Handled) {
    std::printf("link: %s\n", quillon::ToUtf8(Url).c_str());
    Handled = false;
  };
  const bool Once = argc > 1 && std::strcmp(argv[argc - 1], "--once") == 0;
  if (argc > (Once ? 2 : 1))
    Viewer.LoadFromFile(quillon::FromUtf8(argv[1]));
  else
    Viewer.LoadFromString(u"<title>Embedded</title><h1>Hello</h1><p>A page in the <b>Quillon</b> viewer.");
  Viewer.show();
  if (Once) {
    std::printf("title: %s\nheight: %d\n", quillon::ToUtf8(Viewer.DocumentTitle()).c_str(), Viewer.MaxVertical());
    QTimer::singleShot(0, &App, &QApplication::quit);
  }
  return App.exec();
}
