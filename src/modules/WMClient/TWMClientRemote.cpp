/*
 * Links the remote to the window of another program. Activation turns the configured names into
 * message numbers, finds the server window, opens an own window and announces it there. From then
 * on input events arrive on the link's reading thread and are looked up in the message list to get
 * a command. Outputs travel the other way and need only the two atomic fields, so they don't
 * depend on the own window. Deactivation takes back the announcement and closes the own window.
 */
#include "modules/WMClient/TWMClientRemote.h"

#include "Classes/Base/ERangeError.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Objects/TAttribute.h"
#include "Classes/Objects/TReadGuard.h"

#include <QRegularExpression>

namespace {

const QString kWindowName = QStringLiteral("WindowName");
const QString kRegisterMessage = QStringLiteral("RegisterMessage");
const QString kUnregisterMessage = QStringLiteral("UnregisterMessage");
const QString kSetOutputMessage = QStringLiteral("SetOutputMessage");

// "Input3_1=ABC" yields "3_1" and "ABC". The name part admits only digits and one underscore, so
// the split falls on the first equals sign and a command may contain more of them.
const QRegularExpression& InputLine() {
  static const QRegularExpression pattern(QStringLiteral("^Input(\\d+_\\d+)=(.*)"));
  return pattern;
}

}  // namespace

const TInstanceObjectClass& TWMClientRemote::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TWMClientRemote, TBaseRemote>(
      QStringLiteral("TWMClientRemote"),
      {ClassIDAttribute(QStringLiteral("WMClient")),
       ClassDescriptionAttribute(QStringLiteral("Window Message Client"))});
  return info;
}

TWMClientRemote::TWMClientRemote(const Ref<IInstanceData>& iInstance)
    : TBaseRemote(iInstance), fMessages(MakeRef<TStringsAdapter>()) {}

TWMClientRemote::~TWMClientRemote() {
  // Called here because this class's members and overrides still exist; in the base destructor a
  // virtual call would no longer reach DoDeactivate.
  StopBeforeDestruction();
}

QString TWMClientRemote::DoGetCaption() {
  TReadGuard guard(*this);
  return FormatText(QStringLiteral("%s (%s)"), {ClassType().ClassDescription(), fWindowName});
}

void TWMClientRemote::SaveToConfigValues(const Ref<IConfigValues>& oValues) {
  TBaseRemote::SaveToConfigValues(oValues);
  oValues->WriteString(kWindowName, fWindowName);
  oValues->WriteString(kRegisterMessage, fRegisterMessage);
  oValues->WriteString(kUnregisterMessage, fUnregisterMessage);
  oValues->WriteString(kSetOutputMessage, fSetOutputMessage);
  // Entry "3_1" is written under the key "Input3_1", which loading takes apart again with
  // InputLine.
  for (int i = 0; i < fMessages->GetCount(); ++i)
    oValues->WriteString(QStringLiteral("Input") + fMessages->GetName(i), fMessages->GetValueFromIndex(i));
}

void TWMClientRemote::LoadFromConfigValues(const Ref<IConfigValues>& iValues) {
  TBaseRemote::LoadFromConfigValues(iValues);
  // The current value serves as the default, so a key that is absent leaves the setting unchanged.
  fWindowName = iValues->ReadString(kWindowName, fWindowName);
  fRegisterMessage = iValues->ReadString(kRegisterMessage, fRegisterMessage);
  fUnregisterMessage = iValues->ReadString(kUnregisterMessage, fUnregisterMessage);
  fSetOutputMessage = iValues->ReadString(kSetOutputMessage, fSetOutputMessage);
  // Setting an entry to an empty command removes it.
  for (int i = 0; i < iValues->GetCount(); ++i)
    if (const QRegularExpressionMatch line = InputLine().match(iValues->GetItem(i)); line.hasMatch())
      fMessages->SetValue(line.captured(1), line.captured(2));
}

void TWMClientRemote::DoActivate() {
  TBaseRemote::DoActivate();
  int error = 0;
  const std::uint32_t registerMessage = fLink.RegisterMessage(fRegisterMessage, error);
  if (!registerMessage)
    throw Exception(FormatText(Translate("Error determining Register message: %d"), {error}));
  const std::uint32_t setOutputMessage = fLink.RegisterMessage(fSetOutputMessage, error);
  if (!setOutputMessage)
    throw Exception(FormatText(Translate("Error determining SetOutput message: %d"), {error}));
  const std::uint32_t server = fLink.FindWindow(fWindowName, error);
  if (!server) throw Exception(FormatText(Translate("Error determining window handle: %d"), {error}));
  // Reached only after all three lookups have succeeded, so a failed lookup leaves the fields of
  // an earlier activation untouched.
  fWMRegister = registerMessage;
  // Stored before the server handle, which SetOutput tests first: a thread that sees the first
  // nonzero handle also finds a valid message number.
  fWMSetOutput.store(setOutputMessage);
  fServerHandle.store(server);
  fHandle = fLink.OpenWindow([this](std::uint32_t iMessage, std::int32_t iFirst,
                                    std::int32_t iSecond) { OnMessage(iMessage, iFirst, iSecond); },
                             error);
  if (!fHandle) throw Exception(FormatText(Translate("Error determining window handle: %d"), {error}));
  // Posted last, since the message carries the handle of the own window, which must be open to
  // receive the server's events.
  fLink.Post(server, fWMRegister, fHandle, kInputMessage);
}

void TWMClientRemote::DoDeactivate() {
  // Zero means that no own window is open, so a repeated call or one after a failed opening does
  // nothing.
  if (!fHandle) return;
  const std::uint32_t window = fHandle;
  fHandle = 0;
  // The own window goes whatever happens to the unregister message.
  struct TCloser {
    TWindowMessageLink& Link;
    // Runs on normal return and when the throw below unwinds, in both cases after the attempt to
    // unregister.
    ~TCloser() { Link.CloseWindow(); }
  } closer{fLink};
  int error = 0;
  const std::uint32_t unregisterMessage = fLink.RegisterMessage(fUnregisterMessage, error);
  if (!unregisterMessage)
    throw Exception(FormatText(Translate("Error determining Unregister message: %d"), {error}));
  fLink.Post(fServerHandle.load(), unregisterMessage, window, 0);
}

// Input 3 changing to value 1 arrives as 1024 with 3 and 1, and posts the command stored under
// "3_1".
void TWMClientRemote::OnMessage(std::uint32_t iMessage, std::int32_t iFirst, std::int32_t iSecond) {
  if (iMessage != kInputMessage) return;
  // An input without an entry gives an empty command, which posts nothing.
  PostRemoteCommand(fMessages->GetValue(FormatText(QStringLiteral("%d_%d"), {iFirst, iSecond})));
}

void TWMClientRemote::SetOutput(int iNumber, int iValue) {
  const std::uint32_t server = fServerHandle.load();
  if (!server) throw Exception(Translate("WMClient interface not enabled."));
  if (iNumber < 0) throw ERangeError(FormatText(Translate("Invalid output number: %d"), {iNumber}));
  // Only the number is limited to zero and above; a negative value wraps in the cast, so -1 is
  // posted as 4294967295.
  fLink.Post(server, fWMSetOutput.load(), std::uint32_t(iNumber), std::uint32_t(iValue));
}
