/*
 * Gives playlist items their common behaviour: stored fields, parts made on first use, and
 * refusals for operations an item does not support. Changes inside the attribute list or the icon
 * blob come back through PartChange, which wraps them in an update of the item, while envelope
 * changes arrive as messages. Updates are also passed on to the registered timing watchers. An
 * object is announced as changed only after ConstructionDone has named the change message, and
 * part changes are dropped once destruction has begun.
 */
#include "Playlist/TPlaylistItem.h"

#include "Playlist/EPlaylistItemError.h"
#include "Playlist/IAudioSource.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/TEnvelope.h"
#include "Playlist/TInlineData.h"
#include "Playlist/TTimingInputChanges.h"
#include "Playlist/TUserDataStringList.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Devices/IAudioDeviceConfig.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TDefaultMessageQueue.h"
#include "Classes/Serialization/PersistentFields.h"

#include <algorithm>

namespace {

// A view of an item's attribute list that keeps the item, and so the list, alive.
class TPlaylistItemAttributesView : public TStringsAdapter {
public:
  TPlaylistItemAttributesView(TStringList* iList, Ref<IMutex> iLock, Ref<IPlaylistItem> iItem)
      : TStringsAdapter(iList, std::move(iLock)), fItem(std::move(iItem)) {}

private:
  // Not read anywhere: it only holds a reference, since the adapter itself knows the list by a
  // plain pointer.
  const Ref<IPlaylistItem> fItem;
};

// Being noreturn, this lets the overrides below that should answer a value consist of the one
// call, with no made-up result.
[[noreturn]] void RaiseNotPlayable() {
  throw EPlaylistItemError(QStringLiteral("Item is not playable"));
}
[[noreturn]] void RaiseNotCueable() {
  throw EPlaylistItemError(QStringLiteral("Item is not cueable"));
}

}  // namespace

const TInstanceObjectClass& TPlaylistItem::ClassInfo() {
  // The attributes are bound through their adapter, so loading them takes the list's lock and
  // batch like other edits. The on-demand entries name both the field and the method that makes
  // the part, so an unused part can stay unmade.
  static const auto info = TInstanceObjectClass::Declare<TPlaylistItem, TSerializableObject>(
      QStringLiteral("TPlaylistItem"),
      {ClassTypeDescriptionAttribute(QStringLiteral("Playlist item")),
       PersistentXMLNodeNameAttribute(QStringLiteral("PlaylistItem")),
       PersistentFieldsAttribute({
           PersistentString(&TPlaylistItem::fTitle, QStringLiteral("Title"), {}, pidTitle),
           PersistentString(&TPlaylistItem::fArtist, QStringLiteral("Artist"), {}, pidArtist),
           PersistentEnum(&TPlaylistItem::fItemType, QStringLiteral("Type"), QStringLiteral("Unknown"),
                          pidItemType),
           PersistentTimeValue(&TPlaylistItem::fDuration, QStringLiteral("Duration"), 0, pidDuration),
           PersistentString(&TPlaylistItem::fEndType, QStringLiteral("EndType"), {}, pidEndType),
           PersistentString(&TPlaylistItem::fComment, QStringLiteral("Comment"), {}, pidComment),
           PersistentString(&TPlaylistItem::fDatabase, QStringLiteral("Database"), {}, pidDatabaseLink),
           PersistentString(&TPlaylistItem::fDatabaseID, QStringLiteral("DatabaseID"), {}, pidDatabaseLink),
           PersistentString(&TPlaylistItem::fExternalID, QStringLiteral("ExternalID"), {}, pidExternalID),
           PersistentEnum(&TPlaylistItem::fTiming, QStringLiteral("Timing"), QStringLiteral("Normal"),
                          pidTiming),
           PersistentString(&TPlaylistItem::fIconFilename, QStringLiteral("IconFilename"), {}, pidIcon),
           PersistentStringsMap(&TPlaylistItem::fAttributesAdapter, QStringLiteral("Attributes"),
                                QStringLiteral("Item"), QStringLiteral("Name"), QStringLiteral("Value"),
                                false, pidAttributes, cdPIItemData),
           PersistentOnDemandSerializable(&TPlaylistItem::fVolumeEnvelope, &TPlaylistItem::MakeVolumeEnvelope,
                                          QStringLiteral("VolumeEnvelope"), 0, cdPIVolumeEnvelope),
           PersistentOnDemandSerializable(&TPlaylistItem::fStartActions, &TPlaylistItem::MakeStartActions,
                                          QStringLiteral("StartActions"), 0, 0),
           PersistentOnDemandSerializable(&TPlaylistItem::fStopActions, &TPlaylistItem::MakeStopActions,
                                          QStringLiteral("StopActions"), 0, 0),
           PersistentEnumSet(&TPlaylistItem::fOptions, QStringLiteral("Options"), {}, {}, pidOptions),
           PersistentBoolean(&TPlaylistItem::fCustomized, QStringLiteral("Customized"), false,
                             pidCustomizationFlag),
           PersistentColor(&TPlaylistItem::fColor, QStringLiteral("Color"), clNone, pidColor),
           PersistentInteger(&TPlaylistItem::fFixTimeFrame, QStringLiteral("FixTimeFrame")),
       })});
  return info;
}

// The adapter is built from the list and the lock, and members are initialised in the order the
// header declares them, so those three must keep their order there.
TPlaylistItem::TPlaylistItem(const Ref<IInstanceData>& iInstance)
    : TSerializableObject(iInstance),
      fAttributes(std::make_unique<TUserDataStringList>()),
      fAttributesLock(Mutex()),
      fAttributesAdapter(MakeRef<TStringsAdapter>(fAttributes.get(), fAttributesLock)) {
  ApplyFieldDefaults(ClassInfo());
  // What the constructors set is no change anyone needs to hear of: the change message is named
  // once construction is over.
  fChangeMessage.clear();
  // Every edit reaches the list as a batch through an adapter; its end marks the item changed
  // after the list's lock is released.
  fAttributes->SetOnEndUpdate([this](TStringListEx&) { PartChange(cdPIItemData); });
}

TPlaylistItem::~TPlaylistItem() {
  // Comes before the members are destroyed: the list's end-of-update callback holds a plain
  // pointer to this item, and PartChange does nothing once the mark is set.
  MarkDeleting();
}

void TPlaylistItem::ConstructionDone() {
  TSerializableObject::ConstructionDone();
  // Construction is over, so the class is the object's own: an item whose constructor gave no
  // title is titled with its class description.
  if (fTitle.isEmpty()) fTitle = GetObjectClassDescription();
  // Set last, and the title above is written straight to its field, so the default title is not
  // announced as a change.
  fChangeMessage = QStringLiteral("PLAYLISTITEM_CHANGE");
}

std::unique_ptr<TMessageQueue> TPlaylistItem::CreateMessageQueue() {
  // ClassType is virtual, so the queue bears the name of the item's actual class.
  return std::make_unique<TDefaultMessageQueue>(Instance(), false, ClassType().Name());
}

void TPlaylistItem::ObservePart(IObservable* iPart) {
  // Without a queue the part is simply left unobserved.
  if (TMessageQueue* queue = EnsureMessageQueue()) queue->BeginObserve(iPart);
}

void TPlaylistItem::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TSerializableObject::DoProcessMessage(iMessage);
  // An envelope change is known by its message type, an icon change by the sender's ID. The test
  // for fIconData is needed because the queue may have been made for the envelope alone.
  if (iMessage->GetMessageType() == QStringLiteral("ENVELOPE_CHANGE"))
    AddChanged(cdPIVolumeEnvelope);
  else if (fIconData && iMessage->GetSender() == fIconData->GetObjectID())
    PartChange(cdPIIcon);
}

void TPlaylistItem::DoBeginUpdate() {
  TSerializableObject::DoBeginUpdate();
  // Watchers hear of the opening after the base class has done its part; DoEndUpdate keeps the
  // same order. Both pass the item as the same interface pointer, so a watcher can match the two
  // calls.
  for (TTimingInputChanges* changes : fTimingWatchers) changes->Opened(static_cast<IPlaylistItem*>(this));
}

void TPlaylistItem::DoEndUpdate() {
  TSerializableObject::DoEndUpdate();
  for (TTimingInputChanges* changes : fTimingWatchers) changes->Closed(static_cast<IPlaylistItem*>(this));
}

void TPlaylistItem::WatchTiming(TTimingInputChanges& iChanges) {
  TReadGuard guard(*this);
  // The pointer is not owned, so a watcher must be taken out before it is destroyed. Duplicates
  // are kept on purpose: an item entered twice in a playlist is watched twice, and each update
  // then calls that watcher twice.
  fTimingWatchers.push_back(&iChanges);
}

void TPlaylistItem::UnwatchTiming(TTimingInputChanges& iChanges) {
  TReadGuard guard(*this);
  // Takes out one registration only, so two calls of WatchTiming need two of UnwatchTiming. A
  // watcher that is not registered is ignored.
  const auto found = std::find(fTimingWatchers.begin(), fTimingWatchers.end(), &iChanges);
  if (found != fTimingWatchers.end()) fTimingWatchers.erase(found);
}

void TPlaylistItem::PartChange(std::uint32_t iDetails) {
  // Tested before the guard, so that no update is opened on an item that is being destroyed.
  if (IsDeleting()) return;
  TUpdateGuard guard(*this);
  AddChanged(iDetails);
}

// Makes a new view on each call instead of handing out fAttributesAdapter, which does not keep the
// item alive. Storing such a view in the item would make the two hold each other for ever.
Ref<IStrings> TPlaylistItem::GetAttributes() {
  TReadGuard guard(*this);
  // The view shares the list's lock with every other view of it: views with locks of their own
  // would let two threads edit the list at once.
  return MakeRef<TPlaylistItemAttributesView>(fAttributes.get(), fAttributesLock, Ref<IPlaylistItem>(this));
}

// Asking creates the part, here and in the three getters below. Code that only wants to know
// whether an item has one must test the field instead.
Ref<IEnvelope> TPlaylistItem::GetVolumeEnvelope() {
  return MakeVolumeEnvelope();
}

Ref<IInlineData> TPlaylistItem::GetIconData() {
  return MakeIconData();
}

Ref<IActionList> TPlaylistItem::GetStartActions() {
  return MakeStartActions();
}

Ref<IActionList> TPlaylistItem::GetStopActions() {
  return MakeStopActions();
}

// Each part is made under the item's lock, so that two threads asking at once get the same one.
Ref<IEnvelope> TPlaylistItem::MakeVolumeEnvelope() {
  TReadGuard guard(*this);
  if (!fVolumeEnvelope) {
    // Stored before it is observed, so the field is already set when the first message about it is
    // handled.
    fVolumeEnvelope = MakeRef<TEnvelope>(Instance(), 0.0f, 0.0f);
    ObservePart(fVolumeEnvelope.Get());
  }
  return fVolumeEnvelope;
}

Ref<TInlineData> TPlaylistItem::MakeIconData() {
  TReadGuard guard(*this);
  if (!fIconData) {
    // Gets the lock kept from construction, not the item's present one, which may have become a
    // playlist's lock by now.
    fIconData = MakeRef<TInlineData>(Instance(), fAttributesLock);
    ObservePart(fIconData.Get());
  }
  return fIconData;
}

Ref<IActionList> TPlaylistItem::MakeStartActions() {
  TReadGuard guard(*this);
  // Neither action list is handed to ObservePart, so editing one does not reach DoProcessMessage.
  if (!fStartActions) fStartActions = CreateActionList(Instance());
  return fStartActions;
}

Ref<IActionList> TPlaylistItem::MakeStopActions() {
  TReadGuard guard(*this);
  if (!fStopActions) fStopActions = CreateActionList(Instance());
  return fStopActions;
}

QString TPlaylistItem::GetSummary() {
  // A title "News" on an item described as "Playlist item" gives "Playlist item (News)". Both
  // values go into one arg call, so a title that itself contains "%1" or "%2" is not expanded
  // again.
  return QStringLiteral("%1 (%2)").arg(GetObjectClassDescription(), GetTitle());
}

QString TPlaylistItem::ErrorCheck() {
  // An update rather than a read lock, because DoErrorCheck may correct the duration.
  TUpdateGuard guard(*this);
  // The ignore option is tested first and wins when both options are set. Empty text means no
  // error.
  if (fOptions.Contains(pioErrorCheckIgnore)) return {};
  if (fOptions.Contains(pioErrorCheckError)) return Translate("Item marked as erroneous in options");
  return DoErrorCheck();
}

QString TPlaylistItem::DoErrorCheck() {
  // Also keeps BuildSource below from being called on items that refuse it.
  if (!IsPlayable()) return {};
  // Without audio devices (a front end without the audio engine) nothing can be opened to check.
  const Ref<IAudioDeviceConfig> devices = Instance()->GetDeviceConfig();
  if (!devices) return {};
  try {
    const Ref<IAudioSource> source = BuildSource(devices->GetNoAudioPlaybackDevices());
    // The field is written directly to report all details, where SetDuration would report only
    // cdPIDuration. With pioDontUpdateDuration the source is still built, so its errors are found,
    // but the duration stays.
    if (source && source->IsCueable() && !fOptions.Contains(pioDontUpdateDuration))
      SetFloatField(fDuration, AllPlaylistItemChangedDetails, source->GetDuration(), 0.001);
  } catch (const Exception& error) {
    // A failure to build or measure the source is the finding itself, so its message is returned
    // instead of letting the exception out. Only types derived from Exception are turned into
    // text.
    return error.Message();
  }
  return {};
}

Ref<IStrings> TPlaylistItem::ConsistencyCheck() {
  TReadGuard guard(*this);
  return DoConsistencyCheck();
}

Ref<IStrings> TPlaylistItem::DoConsistencyCheck() {
  // An empty list, not null, so an override can call this and add its own messages.
  return MakeRef<TStringsAdapter>();
}

void TPlaylistItem::Traverse(const TItemCallback& iCallback) {
  // The lock is held while the callback runs, so a slow callback holds up other threads that need
  // this item.
  TReadGuard guard(*this);
  DoTraverse(iCallback);
}

void TPlaylistItem::DoTraverse(const TItemCallback& iCallback) {
  iCallback(Ref<IPlaylistItem>(this));
}

bool TPlaylistItem::IsFile() {
  // Looks at the object's real class, so a subclass that implements IFilePlaylistItem is
  // recognised without overriding this.
  return dynamic_cast<IFilePlaylistItem*>(this) != nullptr;
}

Ref<IFilePlaylistItem> TPlaylistItem::AsFile() {
  return InterfaceCast<IFilePlaylistItem>(Ref<IPlaylistItem>(this));
}

// The refusals from here to BuildSource must be overridden by a class that reports picPlayable. If
// one left out BuildSource, ErrorCheck would return "Item is not playable" for its items.
TTimeValue TPlaylistItem::GetFadeDuration() {
  RaiseNotPlayable();
}
void TPlaylistItem::SetFadeDuration(TTimeValue) {
  RaiseNotPlayable();
}
float TPlaylistItem::GetAmplification() {
  RaiseNotPlayable();
}
void TPlaylistItem::SetAmplification(float) {
  RaiseNotPlayable();
}
// Only setting is refused; GetPadding answers 0 for an item without padding, so sums over mixed
// items need no test.
void TPlaylistItem::SetPadding(TTimeValue) {
  RaiseNotPlayable();
}
Ref<IAudioSource> TPlaylistItem::BuildSource(const TPlaybackDeviceArray&) {
  RaiseNotPlayable();
}

// From here to GetFadeEnd the refusals concern cueing; a class that reports picCueable has to
// override them.
TTimeValue TPlaylistItem::GetCuePosition(TCuePositionType) {
  RaiseNotCueable();
}
void TPlaylistItem::SetCuePosition(TCuePositionType, TTimeValue) {
  RaiseNotCueable();
}
TTimeValue TPlaylistItem::GetEffectiveCuePosition(TCuePositionType) {
  RaiseNotCueable();
}
Ref<ICueData> TPlaylistItem::GetCueData() {
  RaiseNotCueable();
}
float TPlaylistItem::GetPitch() {
  RaiseNotCueable();
}
void TPlaylistItem::SetPitch(float) {
  RaiseNotCueable();
}
float TPlaylistItem::GetTempo() {
  RaiseNotCueable();
}
void TPlaylistItem::SetTempo(float) {
  RaiseNotCueable();
}
// Replacing the envelope is refused here although GetVolumeEnvelope makes one for an item of this
// class too.
void TPlaylistItem::SetVolumeEnvelope(const Ref<IEnvelope>&) {
  RaiseNotCueable();
}
TTimeValue TPlaylistItem::GetFadeEnd() {
  RaiseNotCueable();
}

void TPlaylistItem::AutoSearchPosition(TCuePositionType iType) {
  // Checked before the set is built from the value: with a Count of 5, 0 to 4 would pass and -1 or
  // 5 would raise ERangeError, even on an item without auto cue.
  if (iType < 0 || iType >= TEnum<TCuePositionType>::Info().Count)
    throw ERangeError(Translate("Range check error"));
  // Goes through the virtual set version, so a subclass that overrides only AutoSearchPositions
  // supports the single search as well.
  AutoSearchPositions(TCuePositionTypes{iType});
}

void TPlaylistItem::AutoSearchPositions(const TCuePositionTypes&) {
  throw EPlaylistItemError(QStringLiteral("Item does not support auto cue"));
}
