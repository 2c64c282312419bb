/*
 * Defines an action base that holds the connection fields of a REST remote and builds its URL, and
 * an action that posts a command there. Each ClassInfo declares the fields of its own class, and
 * each constructor applies the defaults declared there. On execution the command template is
 * expanded and goes with the URL to SendRESTCommand, which blocks until the request is over.
 */
#include "modules/REST/TRESTActions.h"

#include "modules/REST/SendRESTCommand.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Net/NetTools.h"
#include "Classes/Net/TIdHTTPEx.h"
#include "Classes/Serialization/PersistentFields.h"

#include <QUrl>

const TInstanceObjectClass& TBaseRESTAction::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseRESTAction, TBaseAction>(
      QStringLiteral("TBaseRESTAction"),
      {PersistentFieldsAttribute({PersistentString(&TBaseRESTAction::fHost, QStringLiteral("Host")),
                                  PersistentInteger(&TBaseRESTAction::fPort, QStringLiteral("Port"), 9300),
                                  PersistentBoolean(&TBaseRESTAction::fUseSSL, QStringLiteral("UseSSL")),
                                  PersistentString(&TBaseRESTAction::fPath, QStringLiteral("Path")),
                                  PersistentString(&TBaseRESTAction::fUser, QStringLiteral("User")),
                                  PersistentPassword(&TBaseRESTAction::fPassword, QStringLiteral("Password")),
                                  PersistentString(&TBaseRESTAction::fToken, QStringLiteral("Token"))})});
  return info;
}

TBaseRESTAction::TBaseRESTAction(const Ref<IInstanceData>& iInstance) : TBaseAction(iInstance) {
  // Runs in the constructor body, when the fields already exist, and applies the declared
  // defaults, such as port 9300.
  ApplyFieldDefaults(ClassInfo());
}

QString TBaseRESTAction::BaseURL() const {
  QUrl url(FormatText(fUseSSL ? QStringLiteral("https://%s:%d%s") : QStringLiteral("http://%s:%d%s"),
                      {fHost, fPort, NormalizedURLPath(fPath)}));
  // A token takes precedence: when one is set, the user name and password are ignored.
  if (!fToken.isEmpty()) {
    url.setUserName(QString::fromLatin1(TIdHTTPEx::kBearerUserName));
    // Base64 turns the token into plain ASCII: "abc" travels as "YWJj".
    url.setPassword(QString::fromLatin1(fToken.toLatin1().toBase64()));
  } else if (!fUser.isEmpty()) {
    url.setUserName(fUser);
    url.setPassword(fPassword);
  }
  // Full encoding escapes characters that would break the URL's structure, such as "@" in a
  // password. The result contains the credentials, so it must stay out of captions and logs.
  return url.toString(QUrl::FullyEncoded);
}

const TInstanceObjectClass& TRESTExecuteCommandAction::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TRESTExecuteCommandAction, TBaseRESTAction>(
      QStringLiteral("TRESTExecuteCommandAction"),
      {ClassIDAttribute(QStringLiteral("RESTExecuteCommand")), ClassCategoryAttribute(QStringLiteral("REST")),
       ClassDescriptionAttribute(QStringLiteral("Execute command via REST")),
       PersistentFieldsAttribute(
           {PersistentString(&TRESTExecuteCommandAction::fCommand, QStringLiteral("Command"))})});
  return info;
}

TRESTExecuteCommandAction::TRESTExecuteCommandAction(const Ref<IInstanceData>& iInstance)
    : TBaseRESTAction(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}

QString TRESTExecuteCommandAction::GetCaption() {
  // Shows the command as entered, with its template not expanded.
  return FormatText(QStringLiteral("%s (%s)"), {GetObjectClassDescription(), ReadLocked(fCommand)});
}

void TRESTExecuteCommandAction::DoExecute(int, int iTimeOffset) {
  // The template is expanded anew at each execution, with the time offset of that run. Errors of
  // the request are not caught here and reach the caller.
  SendRESTCommand(Instance(), BaseURL(), ExpandTemplate(fCommand, iTimeOffset, false));
}
