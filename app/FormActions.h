// What the main window does with a submitted form besides listing its data: the form's ACTION
// decides. A GET to a web address opens that address with the form's query in the desktop's
// browser, a mail address opens the mail program with the data as the message, a local action is
// followed like a link, and a POST to a web address is refused: this viewer sends nothing over
// the network.
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "input/HtmlGlobals.h"

namespace quillon {

enum TFormActionKind {
  fakNone,       // no action, or one nothing can be done with: the listed data are all
  fakOpenUrl,    // a GET to a web address: the address with the query, to the desktop's browser
  fakMail,       // a mailto: action: the mail program, the data as the message's body
  fakFollow,     // a local document: followed like a link
  fakRemotePost  // data to be sent to a web address: refused, the user is told why
};

struct TFormAction {
  TFormActionKind Kind = fakNone;
  ThtString Url;  // what is opened or followed; for fakRemotePost the address not sent to
};

// The form's name=value lines as a query: UTF-8, percent-encoded, blanks as "+", joined by "&".
ThtString FormQuery(const std::vector<ThtString>& Lines);

// Decides what submitting Lines to Action with Method (GET when empty, in any case) comes to.
TFormAction ClassifyFormAction(const ThtString& Action, const ThtString& Method, const std::vector<ThtString>& Lines);

// The services a decision is carried out with: the desktop's open-URL service, following a link
// in the viewer, and telling the user something.
struct TFormServices {
  std::function<bool(const ThtString& Url)> OpenUrl;
  std::function<void(const ThtString& Url)> FollowLink;
  std::function<void(const QString& Text)> ShowMessage;
};

// Carries out what ClassifyFormAction decides. A failure of the desktop to open an address is
// told to the user.
void SubmitFormAction(const ThtString& Action, const ThtString& Method, const std::vector<ThtString>& Lines,
                      const TFormServices& Services);

}  // namespace quillon
