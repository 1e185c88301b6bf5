#include "app/FormActions.h"

#include "platform/qt/QtPlatform.h"

namespace quillon {

namespace {

// Percent-encoding of the form's data: letters, digits and "*-._" stay, a blank becomes "+".
std::string Encode(const ThtString& S) {
  static const char Hex[] = "0123456789ABCDEF";
  std::string Out;
  for (unsigned char C : ToUtf8(S)) {
    if ((C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '*' || C == '-' ||
        C == '.' || C == '_') {
      Out += char(C);
    } else if (C == ' ') {
      Out += '+';
    } else {
      Out += '%';
      Out += Hex[C >> 4];
      Out += Hex[C & 15];
    }
  }
  return Out;
}

// The scheme of a URL in lower case ("http"), or empty when it has none. A single letter before
// the colon is a drive, not a scheme.
ThtString SchemeOf(const ThtString& Url) {
  const size_t Colon = Url.find(u':');
  if (Colon == ThtString::npos || Colon < 2) return ThtString();
  for (size_t I = 0; I < Colon; ++I) {
    const ThtChar C = Url[I];
    const bool Ok = (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z') ||
                    (I > 0 && ((C >= u'0' && C <= u'9') || C == u'+' || C == u'-' || C == u'.'));
    if (!Ok) return ThtString();
  }
  return htLowerCase(Url.substr(0, Colon));
}

}  // namespace

ThtString FormQuery(const std::vector<ThtString>& Lines) {
  std::string Q;
  for (const ThtString& Line : Lines) {
    // Controls that submit nothing leave empty lines.
    if (Line.empty()) continue;
    const size_t Eq = Line.find(u'=');
    if (!Q.empty()) Q += '&';
    if (Eq == ThtString::npos)
      Q += Encode(Line);
    else
      Q += Encode(Line.substr(0, Eq)) + "=" + Encode(Line.substr(Eq + 1));
  }
  return FromUtf8(Q);
}

TFormAction ClassifyFormAction(const ThtString& Action, const ThtString& Method, const std::vector<ThtString>& Lines) {
  TFormAction R;
  const ThtString Url = htTrim(Action);
  if (Url.empty()) return R;
  const ThtString M = htLowerCase(htTrim(Method));
  const bool Get = M.empty() || M == u"get";
  const ThtString Scheme = SchemeOf(Url);
  if (Scheme == u"http" || Scheme == u"https") {
    if (!Get) {
      R.Kind = fakRemotePost;
      R.Url = Url;
      return R;
    }
    // The query replaces any the address has; a fragment stays at the end.
    ThtString Base = Url, Fragment;
    if (const size_t Hash = Base.find(u'#'); Hash != ThtString::npos) {
      Fragment = Base.substr(Hash);
      Base.resize(Hash);
    }
    if (const size_t Q = Base.find(u'?'); Q != ThtString::npos) Base.resize(Q);
    R.Kind = fakOpenUrl;
    R.Url = Base + u"?" + FormQuery(Lines) + Fragment;
    return R;
  }
  if (Scheme == u"mailto") {
    std::vector<ThtString> Kept;
    for (const ThtString& L : Lines)
      if (!L.empty()) Kept.push_back(L);
    ThtString Body;
    for (size_t I = 0; I < Kept.size(); ++I) Body += (I ? u"\r\n" : u"") + Kept[I];
    // The body is encoded as a query value, but a blank is "%20": mail programs read "+" as itself.
    std::string Enc = ToUtf8(FormQuery({u"body=" + Body}));
    for (size_t P = Enc.find('+'); P != std::string::npos; P = Enc.find('+', P)) Enc.replace(P, 1, "%20");
    R.Kind = fakMail;
    R.Url = Url + (Url.find(u'?') == ThtString::npos ? u"?" : u"&") + FromUtf8(Enc);
    return R;
  }
  if (Scheme.empty() || Scheme == u"file") {
    R.Kind = fakFollow;
    R.Url = Url;
  }
  return R;
}

void SubmitFormAction(const ThtString& Action, const ThtString& Method, const std::vector<ThtString>& Lines,
                      const TFormServices& Services) {
  const TFormAction A = ClassifyFormAction(Action, Method, Lines);
  switch (A.Kind) {
    case fakOpenUrl:
    case fakMail:
      if (Services.OpenUrl && !Services.OpenUrl(A.Url) && Services.ShowMessage)
        Services.ShowMessage(QStringLiteral("The desktop could not open %1").arg(ToQString(A.Url)));
      break;
    case fakFollow:
      if (Services.FollowLink) Services.FollowLink(A.Url);
      break;
    case fakRemotePost:
      if (Services.ShowMessage)
        Services.ShowMessage(
            QStringLiteral("The form's data were not sent to %1.\n\nThis viewer does not send data over "
                           "the network; the data are listed in the results window.")
                .arg(ToQString(A.Url)));
      break;
    case fakNone: break;
  }
}

}  // namespace quillon
