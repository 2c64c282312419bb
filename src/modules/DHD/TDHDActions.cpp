/*
 * Turns stored actions into single calls on a DHD remote. The action classes declare their IDs and
 * stored fields once in ClassInfo and do their work in DoExecute, which looks the remote up anew
 * for each run, works out the address where one is needed and passes the values on. The two
 * channel actions share their fields and the address calculation through a common base, which also
 * accepts the older "Channel" entry. An address that does not fit 16 bits raises before the
 * console call is made.
 */
#include "modules/DHD/TDHDActions.h"

#include "Classes/Base/ERangeError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Serialization/PersistentFields.h"

#include <limits>

namespace {

// The channel of a fader channel number: above every fixed fader index.
constexpr std::int64_t kFaderChannelBase = 4096;

// Takes 64 bits so that callers can add offsets without overflow and have the result checked here:
// 0 to 65535 pass, -1 and 65536 raise instead of being cut to a wrong address.
std::uint16_t ConsoleWord(std::int64_t iValue) {
  if (iValue < 0 || iValue > std::numeric_limits<std::uint16_t>::max())
    throw ERangeError(FormatText(Translate("Address out of range: %d"), {qint64(iValue)}));
  return std::uint16_t(iValue);
}

template <class T, class TParent>
TInstanceObjectClass DeclareDHDAction(const char* iName, const char* iClassID, const char* iOtherClassID,
                                      const char* iDescription, const TAttributeList& iMore = {}) {
  TAttributeList attributes{ClassIDAttribute(QString::fromLatin1(iClassID)),
                                     OtherClassIDAttribute(QString::fromLatin1(iOtherClassID)),
                                     ClassCategoryAttribute(QStringLiteral("DHD")),
                                     ClassDescriptionAttribute(QString::fromLatin1(iDescription))};
  // The class's own attributes, such as its persistent fields, follow the four that these actions
  // have in common.
  attributes.insert(attributes.end(), iMore.begin(), iMore.end());
  return TInstanceObjectClass::Declare<T, TParent>(QString::fromLatin1(iName), attributes);
}

}  // namespace

const TInstanceObjectClass& TBaseDHDAction::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TBaseDHDAction, TBaseRemoteAction>(QStringLiteral("TBaseDHDAction"), {});
  return info;
}

const TInstanceObjectClass& TBaseDHDChannelValueAction::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseDHDChannelValueAction, TBaseDHDAction>(
      QStringLiteral("TBaseDHDChannelValueAction"),
      {PersistentFieldsAttribute(
          {PersistentInteger(&TBaseDHDChannelValueAction::fFader, QStringLiteral("Fader")),
           PersistentInteger(&TBaseDHDChannelValueAction::fFaderChannel, QStringLiteral("FaderChannel")),
           PersistentOnOff(&TBaseDHDChannelValueAction::fValue, QStringLiteral("Value"))})});
  return info;
}

TBaseDHDChannelValueAction::TBaseDHDChannelValueAction(const Ref<IInstanceData>& iInstance)
    : TBaseDHDAction(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}

void TBaseDHDChannelValueAction::ReadXMLData(const Ref<ISXMLNode>& iNode) {
  TBaseDHDAction::ReadXMLData(iNode);
  const Ref<ISXMLNodeList> children = iNode->GetChildNodes();
  for (int i = 0; i < children->GetCount(); ++i) {
    const Ref<ISXMLNode> child = children->GetItem(i);
    if (child->GetNodeName() != QLatin1String("Channel")) continue;
    bool isNumber = false;
    // Runs after the inherited read, so a numeric "Channel" replaces what fFader held by then.
    // Text that is no 32-bit number is ignored, and of several numeric entries the last one
    // counts.
    const int fader = child->GetNodeText().trimmed().toInt(&isNumber);
    if (isNumber) fFader = fader;
  }
}

void TBaseDHDChannelValueAction::ReadPersistentData(const Ref<IPersistentObject>& iObject) {
  TBaseDHDAction::ReadPersistentData(iObject);
  // The current fFader is the fallback, so an object without "Channel" keeps it. The range check
  // comes before the narrowing cast: a value beyond 32 bits leaves fFader as it was.
  const std::int64_t fader = iObject->FindInteger(QStringLiteral("Channel"), fFader);
  if (fader >= std::numeric_limits<std::int32_t>::min() && fader <= std::numeric_limits<std::int32_t>::max())
    fFader = std::int32_t(fader);
}

std::uint16_t TBaseDHDChannelValueAction::GetChannelAddress() {
  TReadGuard guard(*this);
  // A positive Fader wins over FaderChannel: Fader 3 gives 2, while Fader 0 with FaderChannel 5
  // gives 4101. Both fields are read under one guard so that they belong together, and the sum is
  // made in 64 bits before the check.
  return ConsoleWord(fFader > 0 ? std::int64_t(fFader) - 1 : std::int64_t(fFaderChannel) + kFaderChannelBase);
}

const TInstanceObjectClass& TDHDSetPFLAction::ClassInfo() {
  static const auto info = DeclareDHDAction<TDHDSetPFLAction, TBaseDHDChannelValueAction>(
      "TDHDSetPFLAction", "DHDSetPFL", "RM4200DSetPFL", "Set PFL",
      {PersistentFieldsAttribute({PersistentBoolean(&TDHDSetPFLAction::fAutoMute, QStringLiteral("AutoMute"))})});
  return info;
}

TDHDSetPFLAction::TDHDSetPFLAction(const Ref<IInstanceData>& iInstance) : TBaseDHDChannelValueAction(iInstance) {
  // The base constructor runs before fAutoMute exists, so the fields this class adds need their
  // defaults applied here.
  ApplyFieldDefaults(ClassInfo());
}

void TDHDSetPFLAction::DoExecute(int, int) {
  const bool autoMute = GetAutoMute();
  const Ref<IDHDRemote> remote = GetDHDRemote();
  // GetChannelAddress is evaluated before the call, so a bad address raises and the console gets
  // nothing.
  remote->SetPFL(GetChannelAddress(), GetValue(), autoMute);
}

const TInstanceObjectClass& TDHDSetFaderOnAction::ClassInfo() {
  static const auto info = DeclareDHDAction<TDHDSetFaderOnAction, TBaseDHDChannelValueAction>(
      "TDHDSetFaderOnAction", "DHDSetFaderOn", "RM4200DSetFaderOn", "Set Fader On/Off");
  return info;
}

void TDHDSetFaderOnAction::DoExecute(int, int) {
  const Ref<IDHDRemote> remote = GetDHDRemote();
  remote->SetFaderOn(GetChannelAddress(), GetValue());
}

const TInstanceObjectClass& TDHDSetAllPFLOffAction::ClassInfo() {
  static const auto info = DeclareDHDAction<TDHDSetAllPFLOffAction, TBaseDHDAction>(
      "TDHDSetAllPFLOffAction", "DHDSetAllPFLOff", "RM4200DSetAllPFLOff", "Set all PFL off");
  return info;
}

void TDHDSetAllPFLOffAction::DoExecute(int, int) {
  GetDHDRemote()->SetAllPFLOff();
}

const TInstanceObjectClass& TDHDSetLogicAction::ClassInfo() {
  static const auto info = DeclareDHDAction<TDHDSetLogicAction, TBaseDHDAction>(
      "TDHDSetLogicAction", "DHDSetLogic", "RM4200DSetLogic", "Set Logic",
      {PersistentFieldsAttribute({PersistentInteger(&TDHDSetLogicAction::fAddress, QStringLiteral("Address")),
                                  PersistentOnOff(&TDHDSetLogicAction::fValue, QStringLiteral("Value"))})});
  return info;
}

TDHDSetLogicAction::TDHDSetLogicAction(const Ref<IInstanceData>& iInstance) : TBaseDHDAction(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}

void TDHDSetLogicAction::DoExecute(int, int) {
  const Ref<IDHDRemote> remote = GetDHDRemote();
  // The logic address goes out as stored, without the offsets of the channel actions; only its
  // 16-bit range is checked.
  remote->SetLogic(ConsoleWord(GetAddress()), GetValue());
}
