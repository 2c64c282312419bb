#pragma once

#include "Playlist/IActionList.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistItemConstants.h"
#include "Classes/Serialization/TSerializableObject.h"

#include <vector>

class IObservable;
class TInlineData;
class TTimingInputChanges;
class TUserDataStringList;

// The base of every playlist item: the fields every item stores (element "PlaylistItem" with the
// class ID in "Class"), the older XML forms it still reads, the capability questions and the
// refusals of the operations only some items support. Subclasses declare a class ID and a class
// description; a new item is titled with its class description until its constructor sets a title.
//
// Locks: getters and setters take the item's lock, which becomes the playlist's lock when the item
// joins one. The attribute list and the icon blob keep the lock the item had when it was made; the
// envelope and the start and stop action lists have locks of their own. Changes of the envelope
// and of the icon blob reach the item through its message queue (served by the "DispatchThread"),
// so their lock is never held while the item's is taken.
//
// Most items never have an envelope, an icon, or actions: these parts are made when first asked
// for (or when a file or a copied item has them), under the item's lock, and the item's queue,
// which hears only its parts, is made with the first of them.
//
// Playlists that keep the item's timing inputs watch it: every outermost update of the item tells
// them when it opens and when it closes, under the item's lock.
class TPlaylistItem : public TSerializableObject, public virtual IPlaylistItem {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TPlaylistItem(const Ref<IInstanceData>& iInstance);
  ~TPlaylistItem() override;

  QString GetTitle() override { return ReadLocked(fTitle); }
  void SetTitle(const QString& iValue) override { SetField(fTitle, cdPIItemData, iValue); }
  QString GetArtist() override { return ReadLocked(fArtist); }
  void SetArtist(const QString& iValue) override { SetField(fArtist, cdPIItemData, iValue); }
  QString GetComment() override { return ReadLocked(fComment); }
  void SetComment(const QString& iValue) override { SetField(fComment, cdPIComment, iValue); }
  TPlaylistItemType GetItemType() override { return ReadLocked(fItemType); }
  void SetItemType(TPlaylistItemType iValue) override { SetField(fItemType, cdPIItemData, iValue); }
  TTimeValue GetDuration() override { return ReadLocked(fDuration); }
  void SetDuration(TTimeValue iValue) override { SetFloatField(fDuration, cdPIDuration, iValue, 0.001); }
  TTimeValue GetEffectivePlaybackDuration() override { return GetDuration(); }
  TTimeValue GetEffectivePlaybackEnd() override { return GetDuration(); }
  TTimeValue GetEffectiveDisplayDuration() override { return GetDuration(); }
  TTimeValue GetEffectiveDisplayEnd() override { return GetDuration(); }
  TTimeValue GetAudibleDuration() override { return GetDuration(); }
  QString GetEndType() override { return ReadLocked(fEndType); }
  void SetEndType(const QString& iValue) override { SetField(fEndType, cdPIItemData, iValue); }
  TColor GetColor() override { return ReadLocked(fColor); }
  void SetColor(TColor iValue) override { SetField(fColor, cdPIColor, iValue); }
  QString GetDatabase() override { return ReadLocked(fDatabase); }
  void SetDatabase(const QString& iValue) override { SetField(fDatabase, cdPIItemData, iValue); }
  QString GetDatabaseID() override { return ReadLocked(fDatabaseID); }
  void SetDatabaseID(const QString& iValue) override { SetField(fDatabaseID, cdPIItemData, iValue); }
  QString GetExternalID() override { return ReadLocked(fExternalID); }
  void SetExternalID(const QString& iValue) override { SetField(fExternalID, cdPIItemData, iValue); }
  Ref<IStrings> GetAttributes() override;
  TPlaylistItemCapabilities GetCapabilities() override { return {}; }
  TPlaylistItemOptions GetOptions() override { return ReadLocked(fOptions); }
  void SetOptions(const TPlaylistItemOptions& iValue) override { SetField(fOptions, cdPIItemData, iValue); }
  bool GetCustomized() override { return ReadLocked(fCustomized); }
  void SetCustomized(bool iValue) override { SetField(fCustomized, cdPIOther, iValue); }
  TTiming GetTiming() override { return ReadLocked(fTiming); }
  void SetTiming(TTiming iValue) override { SetField(fTiming, cdPIItemData, iValue); }
  TDateTime GetFixTime() override { return ReadLocked(fFixTime); }
  void SetFixTime(TDateTime iValue) override { SetField(fFixTime, AllPlaylistItemChangedDetails, iValue); }
  int GetFixTimeFrame() override { return ReadLocked(fFixTimeFrame); }
  void SetFixTimeFrame(int iValue) override {
    SetField(fFixTimeFrame, AllPlaylistItemChangedDetails, iValue);
  }
  QString GetFilteredXML(std::uint32_t iFilter) override;
  QString ErrorCheck() override;
  Ref<IStrings> ConsistencyCheck() override;
  Ref<IEnvelope> GetVolumeEnvelope() override;
  QString GetIconFilename() override { return ReadLocked(fIconFilename); }
  void SetIconFilename(const QString& iValue) override { SetField(fIconFilename, cdPIIcon, iValue); }
  Ref<IInlineData> GetIconData() override;
  QString GetSummary() override;
  void CheckMaxAge() override {}
  void Traverse(const TItemCallback& iCallback) override;
  bool IsPlayable() override { return GetCapabilities().Contains(picPlayable); }
  bool IsCueable() override { return GetCapabilities().Contains(picCueable); }
  bool IsFile() override;
  Ref<IFilePlaylistItem> AsFile() override;
  TByteSet GetRegions(std::uint8_t) override { return {}; }
  Ref<IActionList> GetStartActions() override;
  Ref<IActionList> GetStopActions() override;

  TTimeValue GetFadeDuration() override;
  void SetFadeDuration(TTimeValue iValue) override;
  float GetAmplification() override;
  void SetAmplification(float iValue) override;
  TTimeValue GetPadding() override { return 0; }
  void SetPadding(TTimeValue iValue) override;
  Ref<IAudioSource> BuildSource(const TPlaybackDeviceArray& iDevices) override;

  TTimeValue GetCuePosition(TCuePositionType iType) override;
  void SetCuePosition(TCuePositionType iType, TTimeValue iValue) override;
  TTimeValue GetEffectiveCuePosition(TCuePositionType iType) override;
  Ref<ICueData> GetCueData() override;
  float GetPitch() override;
  void SetPitch(float iValue) override;
  float GetTempo() override;
  void SetTempo(float iValue) override;
  void SetVolumeEnvelope(const Ref<IEnvelope>& iValue) override;
  TTimeValue GetFadeEnd() override;
  void AutoSearchPosition(TCuePositionType iType) override;
  void AutoSearchPositions(const TCuePositionTypes& iTypes) override;

  void ReadXMLData(const Ref<ISXMLNode>& iNode) override;
  void WriteXMLData(const Ref<ISXMLNode>& iNode, std::uint32_t iFilter) override;
  void ReadPersistentData(const Ref<IPersistentObject>& iObject) override;
  void WritePersistentData(std::uint32_t iFilter, const Ref<IPersistentObject>& iObject) override;
  // The source must be a playlist item (EInterfaceCastError otherwise).
  void AssignFields(const Ref<ISerializable>& iSource, bool iCopy) override;

  // Beyond the interface: a playlist's log of changed timing inputs starts or stops hearing of the
  // item's updates (once per entry of the item). Takes the item's lock.
  void WatchTiming(TTimingInputChanges& iChanges);
  void UnwatchTiming(TTimingInputChanges& iChanges);

protected:
  // The class description as title when the constructors gave none; the change message.
  void ConstructionDone() override;
  // The queue that hears the item's parts.
  std::unique_ptr<TMessageQueue> CreateMessageQueue() override;
  bool CreatesQueueOnDemand() const override { return true; }
  // The item's queue starts observing a part made on demand.
  void ObservePart(IObservable* iPart);
  // The lock the item had when it was made, which its parts keep.
  const Ref<IMutex>& InitialLock() const { return fAttributesLock; }
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
  void DoBeginUpdate() override;
  void DoEndUpdate() override;

  // The consistency messages, under the read lock; none in the base.
  virtual Ref<IStrings> DoConsistencyCheck();
  // The error text, inside an update of the item: for a playable item, whether its audio opens
  // on the no-audio devices (a cueable one also takes the audio's duration).
  virtual QString DoErrorCheck();
  // Under the read lock: iCallback with the item itself.
  virtual void DoTraverse(const TItemCallback& iCallback);

private:
  // Runs iEdit on the attribute list inside the list's batch and under its lock.
  template <class TEdit>
  void EditAttributes(const TEdit& iEdit);
  // A change of the icon blob or the attribute list: the details, inside an update of the item,
  // unless the item is being destroyed.
  void PartChange(std::uint32_t iDetails);
  void ReadOlderXMLForms(const Ref<ISXMLNode>& iNode);
  void ReadPicture(const Ref<ISXMLNode>& iNode);
  // Leaves an empty blob untouched by empty text, so that loading sends no needless icon change.
  void LoadIconData(const QString& iBase64);
  // The parts, made now when there is none yet.
  Ref<IEnvelope> MakeVolumeEnvelope();
  Ref<TInlineData> MakeIconData();
  Ref<IActionList> MakeStartActions();
  Ref<IActionList> MakeStopActions();

  QString fTitle;
  QString fArtist;
  TPlaylistItemType fItemType = pitUnknown;
  TTimeValue fDuration = 0;
  QString fEndType;
  QString fComment;
  QString fDatabase;
  QString fDatabaseID;
  QString fExternalID;
  TTiming fTiming = timNormal;
  QString fIconFilename;
  TPlaylistItemOptions fOptions;
  bool fCustomized = false;
  TColor fColor = clNone;
  TDateTime fFixTime = 0;
  std::int32_t fFixTimeFrame = 0;

  std::unique_ptr<TUserDataStringList> fAttributes;
  // The lock of every view of the attribute list: the item's lock when it was made.
  Ref<IMutex> fAttributesLock;
  Ref<IStrings> fAttributesAdapter;
  // Parts made on demand; none until then.
  Ref<IEnvelope> fVolumeEnvelope;
  Ref<TInlineData> fIconData;
  Ref<IActionList> fStartActions;
  Ref<IActionList> fStopActions;
  std::vector<TTimingInputChanges*> fTimingWatchers;
};
