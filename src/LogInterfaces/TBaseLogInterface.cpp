/*
 * Filters log events and hands those that pass to the hook of the concrete output. For item events
 * the path is lock, Accepts, item playlist, hook; system messages have no item or region, so only
 * the running and off-air tests apply to them. Most settings are stored through the field table in
 * ClassInfo, while the regions have their own load and save code. Outputs call ExpandLogTemplate
 * from their hooks to turn templates into text.
 */
#include "LogInterfaces/TBaseLogInterface.h"

#include "Actions/UpcomingItems.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Classes/Base/EIntOverflow.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Serialization/PersistentFields.h"
#include "Classes/Tools/TextTemplates.h"

#include <limits>

namespace {

const QString kRegionsKey = QStringLiteral("Regions");

// Region 0 alone. The constructor and the saving code share this value, and the fallback text in
// LoadFromConfigValues must agree with it.
TSetOfByte DefaultRegions() {
  return TSetOfByte().set(0);
}

}  // namespace

const TInstanceObjectClass& TBaseLogInterface::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseLogInterface, TConfigObject>(
      QStringLiteral("TBaseLogInterface"),
      {ClassTypeDescriptionAttribute(QStringLiteral("Logging interface")),
       PersistentXMLNodeNameAttribute(QStringLiteral("LogInterface")),
       PersistentFieldsAttribute(
           {PersistentEnumSetList(&TBaseLogInterface::fIncludeItemTypes, "IncludeItemTypes", "All"),
            PersistentEnumSetList(&TBaseLogInterface::fOptions, "Options", "All"),
            PersistentInteger(&TBaseLogInterface::fDelay, "Delay", 0),
            PersistentOnOff(&TBaseLogInterface::fDelayMilliseconds, "DelayMilliseconds", false)})});
  return info;
}

// The regions are set in the initialiser because the field table, from which ApplyFieldDefaults
// works, doesn't list them.
TBaseLogInterface::TBaseLogInterface(const Ref<IInstanceData>& iInstance)
    : TConfigObject(iInstance), fRegions(DefaultRegions()) {
  ApplyFieldDefaults(ClassInfo());
}

void TBaseLogInterface::SetIncludeItemTypes(const TPlaylistItemTypes& iValue) {
  SetFieldDefault(fIncludeItemTypes, iValue);
}

void TBaseLogInterface::SetRegions(const TSetOfByte& iValue) {
  SetFieldDefault(fRegions, iValue);
}

void TBaseLogInterface::SetOptions(const TLogInterfaceOptions& iValue) {
  SetFieldDefault(fOptions, iValue);
}

int TBaseLogInterface::GetDelayMilliseconds() {
  TReadGuard guard(*this);
  if (fDelayMilliseconds) return fDelay;
  // The product is formed in 64 bits so that it can be checked before narrowing. A delay of
  // 2147483 seconds gives 2147483000 and fits, while 3000000 seconds gives 3000000000, above the
  // int limit of 2147483647, and raises.
  const std::int64_t milliseconds = std::int64_t{fDelay} * 1000;
  if (milliseconds > std::numeric_limits<int>::max() || milliseconds < std::numeric_limits<int>::min())
    throw EIntOverflow(QStringLiteral("Integer overflow"));
  return static_cast<int>(milliseconds);
}

// Reads the settings without locking, so the caller must already hold the update guard, as
// StartLog and StopLog do.
bool TBaseLogInterface::Accepts(const Ref<IBasePlaylistItem>& iItem, std::uint8_t iRegion, bool iOnAir) {
  if (!Running()) return false;
  // An item that doesn't support IPlaylistItem has no item type to test and is not logged.
  const Ref<IPlaylistItem> item = Supports<IPlaylistItem>(iItem);
  if (!item || !fIncludeItemTypes.Contains(item->GetItemType())) return false;
  if (!fRegions.test(iRegion)) return false;
  // An on-air event passes whatever the options say; an off-air one passes unless lioDisableOffAir
  // is set.
  return iOnAir || !fOptions.Contains(lioDisableOffAir);
}

Ref<IPlaylist> TBaseLogInterface::ItemPlaylist(const Ref<IBasePlaylistItem>& iItem) {
  // The same type filter is handed on, so the following items are chosen by the rule that admitted
  // the logged one.
  return BuildUpcomingItemsPlaylist(Instance(), Supports<IPlaylistItem>(iItem), fIncludeItemTypes);
}

void TBaseLogInterface::StartLog(const Ref<IBasePlaylistItem>& iItem, std::uint8_t iRegion, bool iOnAir,
                                 const QString& iUniqueID) {
  // Taken before the filter runs, so the settings that admitted the event are still in force when
  // the hook reads them.
  TUpdateGuard guard(*this);
  if (!Accepts(iItem, iRegion, iOnAir)) return;
  DoStartLog(ItemPlaylist(iItem), iRegion, iUniqueID);
}

void TBaseLogInterface::StopLog(const Ref<IBasePlaylistItem>& iItem, std::uint8_t iRegion, bool iOnAir,
                                const QString& iUniqueID, TTimeValue iDuration) {
  TUpdateGuard guard(*this);
  if (!Accepts(iItem, iRegion, iOnAir)) return;
  DoStopLog(ItemPlaylist(iItem), iRegion, iDuration, iUniqueID);
}

void TBaseLogInterface::SystemLog(TLogCategory iCategory, const QString& iMessage) {
  TUpdateGuard guard(*this);
  if (!Running()) return;
  // The event carries no on-air flag of its own, so the instance is asked for its present state.
  if (fOptions.Contains(lioDisableOffAir) && !Instance()->GetOnAir()) return;
  DoSystemLog(iCategory, iMessage);
}

// The hooks are empty, not pure virtual, so an output overrides just the events it logs; the
// system log file, for instance, overrides DoSystemLog alone.
void TBaseLogInterface::DoStartLog(const Ref<IPlaylist>&, std::uint8_t, const QString&) {}

void TBaseLogInterface::DoStopLog(const Ref<IPlaylist>&, std::uint8_t, TTimeValue, const QString&) {}

void TBaseLogInterface::DoSystemLog(TLogCategory, const QString&) {}

void TBaseLogInterface::SaveToConfigValues(const Ref<IConfigValues>& oValues) {
  TConfigObject::SaveToConfigValues(oValues);
  if (fRegions != DefaultRegions()) oValues->WriteString(kRegionsKey, ByteSetToText(fRegions));
}

void TBaseLogInterface::LoadFromConfigValues(const Ref<IConfigValues>& iValues) {
  TConfigObject::LoadFromConfigValues(iValues);
  // A missing key reads as "0" and so gives region 0, the very value that saving leaves out.
  fRegions = TextToByteSet(iValues->ReadString(kRegionsKey, QStringLiteral("0")), TSetOfByte().set());
}

QString ExpandLogTemplate(const QString& iTemplate, const Ref<IInstanceData>& iInstance,
                          const TTemplateItemList& iItems, const QString& iUniqueID, TTimeValue iDuration,
                          TDateTime iNow) {
  TTemplateInputs inputs;
  inputs.ExtraText = iUniqueID;
  inputs.Value = iNow;
  inputs.Seconds = iDuration;
  return ExpandItemTextTemplate(iTemplate, iInstance, iItems, inputs);
}
