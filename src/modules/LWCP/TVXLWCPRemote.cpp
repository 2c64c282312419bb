/*
 * Speaks LWCP with a Telos VX: the call methods turn into a verb, an object and property text for
 * SendCommand, and incoming commands arrive in HandleCommand. A session follows a fixed order:
 * DoActivate copies the settings, AfterConnect sends the login, and the acknowledgement of that
 * login leads to the studio selection. The copied settings are read and written under fRunMutex.
 * Line events leave as one message whose data items have fixed positions.
 */
#include "modules/LWCP/TVXLWCPRemote.h"

#include "modules/LWCP/LWCPMessages.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Objects/TAttribute.h"
#include "Classes/Serialization/PersistentFields.h"

#include <QRegularExpression>

namespace {

// Gives text for a string or a number, so the number 5 becomes "5". A missing property or another
// type gives empty text, which lets callers compare the result without a check of their own.
QString PropertyText(const Ref<IPersistentObject>& iProperties, const QString& iName) {
  const Ref<IPersistentStorage> value = iProperties->FindValue(iName);
  if (!value) return {};
  switch (value->GetType()) {
    case ptString:
      return value->AsString()->GetValue();
    case ptNumber:
      return QString::number(value->AsNumber()->GetIntValue());
    default:
      return {};
  }
}

// Accepts a number or numeric text: "12" gives 12. A missing property, another type or text that
// is no number gives 0, so the result cannot tell these from a real 0.
std::int64_t PropertyInteger(const Ref<IPersistentObject>& iProperties, const QString& iName) {
  const Ref<IPersistentStorage> value = iProperties->FindValue(iName);
  if (!value) return 0;
  if (value->GetType() == ptNumber) return value->AsNumber()->GetIntValue();
  if (value->GetType() == ptString) return value->AsString()->GetValue().toLongLong();
  return 0;
}

}  // namespace

QString VXLineObject(int iLine) {
  return iLine == 0 ? QStringLiteral("studio.line") : QStringLiteral("studio.line#%1").arg(iLine);
}

QString LWCPQuoted(const QString& iText) {
  QString text = iText;
  // Escapes before the outer quotes are added, so those stay bare: a"b becomes "a\"b".
  text.replace(QLatin1Char('"'), QStringLiteral("\\\""));
  return QLatin1Char('"') + text + QLatin1Char('"');
}

const TInstanceObjectClass& TVXLWCPRemote::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TVXLWCPRemote, TBaseLWCPRemote>(
      QStringLiteral("TVXLWCPRemote"),
      {ClassIDAttribute(QStringLiteral("VXLWCP")), ClassDescriptionAttribute(QStringLiteral("Telos VX LWCP")),
       PersistentFieldsAttribute({PersistentString(&TVXLWCPRemote::fUser, QStringLiteral("User")),
                                  PersistentPassword(&TVXLWCPRemote::fPassword, QStringLiteral("Password")),
                                  PersistentString(&TVXLWCPRemote::fStudio, QStringLiteral("Studio"))})});
  return info;
}

TVXLWCPRemote::TVXLWCPRemote(const Ref<IInstanceData>& iInstance) : TBaseLWCPRemote(iInstance, 20518) {
  ApplyFieldDefaults(ClassInfo());
}

TVXLWCPRemote::~TVXLWCPRemote() {
  // Done here and not left to the base destructor, because by then fRunMutex and the copied
  // settings would be gone and virtual calls would no longer reach this class.
  ShutDown();
}

void TVXLWCPRemote::DoActivate() {
  {
    // The copy comes before the base activation, so whatever that starts already finds the new
    // settings.
    std::lock_guard lock(fRunMutex);
    fRunUser = fUser;
    fRunPassword = fPassword;
    fRunStudio = fStudio;
  }
  TBaseLWCPRemote::DoActivate();
}

void TVXLWCPRemote::AfterConnect() {
  TBaseLWCPRemote::AfterConnect();
  QString user, password;
  {
    // Held only while copying; the login is sent after the mutex is released.
    std::lock_guard lock(fRunMutex);
    user = fRunUser;
    password = fRunPassword;
  }
  SendCommand(QStringLiteral("login"), QStringLiteral("cc"),
              QStringLiteral("user=%1, password=%2").arg(LWCPQuoted(user), LWCPQuoted(password)));
}

void TVXLWCPRemote::SelectStudio(const QString& iValue) {
  bool isNumber = false;
  // A whole number, with or without spaces around it, selects by ID: " 3 " sends id=3, while
  // "Studio 3" sends name="Studio 3". Empty text does not convert and goes out as a name.
  const int id = iValue.trimmed().toInt(&isNumber);
  SendCommand(QStringLiteral("select"), QStringLiteral("studio"),
              isNumber ? QStringLiteral("id=%1").arg(id) : QStringLiteral("name=") + LWCPQuoted(iValue));
}

void TVXLWCPRemote::CallNumber(int iLine, const QString& iNumber) {
  SendCommand(QStringLiteral("call"), VXLineObject(iLine), QStringLiteral("number=") + LWCPQuoted(iNumber));
}

void TVXLWCPRemote::DropCall(int iLine) {
  SendCommand(QStringLiteral("drop"), VXLineObject(iLine), {});
}

void TVXLWCPRemote::TakeCall(int iLine) {
  SendCommand(QStringLiteral("take"), VXLineObject(iLine), {});
}

void TVXLWCPRemote::HoldCall(int iLine, bool iReady) {
  // Booleans travel as the bare words TRUE and FALSE, the spelling HandleCommand also expects for
  // "logged" and "busy".
  SendCommand(QStringLiteral("hold"), VXLineObject(iLine),
              QStringLiteral("ready=") + (iReady ? QStringLiteral("TRUE") : QStringLiteral("FALSE")));
}

void TVXLWCPRemote::HandleCommand(const QString& iVerb, const QString& iObject, const TLWCPProperties& iProperties,
                                  const Ref<IPersistentObject>& iObjectProperties) {
  TBaseLWCPRemote::HandleCommand(iVerb, iObject, iProperties, iObjectProperties);
  const QString description = GetObjectClassDescription();
  // Comes before the login branch and applies to every object, so a login refused with ERR ends
  // here with the device's own message and selects no studio.
  if (iVerb == QLatin1String("ack") && PropertyText(iObjectProperties, QStringLiteral("$status")) == QLatin1String("ERR")) {
    Log(lcError, FormatText(Translate("%s: %s"), {description, PropertyText(iObjectProperties, QStringLiteral("$msg"))}));
    return;
  }
  if (iVerb == QLatin1String("ack") && iObject == QLatin1String("cc")) {
    // The answer to the login from AfterConnect. Anything but TRUE counts as a failure, a missing
    // "logged" property included.
    if (PropertyText(iObjectProperties, QStringLiteral("logged")) != QLatin1String("TRUE")) {
      Log(lcError, FormatText(Translate("%s: login failed"), {description}));
      return;
    }
    Log(lcInfo, FormatText(Translate("%s: logged in"), {description}));
    QString studio;
    {
      // The inner scope frees the mutex before SelectStudio sends.
      std::lock_guard lock(fRunMutex);
      studio = fRunStudio;
    }
    SelectStudio(studio);
    return;
  }
  // The anchors demand the whole name: "studio.line" and "studio.line#4" match, "studio.line.x"
  // does not.
  static const QRegularExpression kLineObject(QStringLiteral("^studio\\.line(#(\\d+))?$"));
  const QRegularExpressionMatch line = kLineObject.match(iObject);
  if (iVerb != QLatin1String("event") || !line.hasMatch()) return;
  const auto text = [&](const char* iName) { return PropertyText(iObjectProperties, QString::fromLatin1(iName)); };
  const auto integer = [&](const char* iName) {
    // std::int64_t can be long, for which QVariant has no constructor of its own; naming qint64
    // settles the type.
    return QVariant::fromValue<qint64>(PropertyInteger(iObjectProperties, QString::fromLatin1(iName)));
  };
  // Without "#<n>" the second capture is empty and toInt makes it 0, which reverses VXLineObject.
  // TLWCPNotificationScriptPlugin reads these items by position, so their order must not change on
  // one side alone.
  SendMessageWithData(kVXLineEvent,
                      {line.captured(2).toInt(), integer("hybrid"), text("comment"), text("state"), text("callstate"),
                       integer("time"), integer("cause"), text("busy") == QLatin1String("TRUE"), text("remote"),
                       text("caller_id"), text("direction")});
}
