#pragma once

#include "Playlist/ICartwallItem.h"
#include "Playlist/ICartwallPageControl.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Serialization/TSerializableObject.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

class IActiveCartwallItemList;
class TCartPlayerControl;
class ICartwallControl;
class IMutex;

// A page of carts (see ICartwallPageControl), the element "CartwallPage" without "Class" holding
// "Caption", "CartwallItems" and "Sequence". It runs on the engine's lock; its queue (the shared
// dispatch worker) hears the cart list, the engine and every cart's player. The update step finds
// the current cart (by start tick) and the sequence's current and next carts, numbers the carts
// for the engine's numbering and marks the page modified once its saved form differs (by hash).
// Its players' change messages are taken as one per run of waiting messages, and a run that
// brought only players' changes and carts' new data (what a load brings) is looked at through the
// players that changed, not over every cart: loading a page of thousands of carts takes a few
// hundred runs.
class TCartwallPageControl : public TSerializableObject, public virtual ICartwallPageControl {
public:
  static constexpr std::uint32_t kChangedItems = 1;
  static constexpr std::uint32_t kChangedItem = 2;
  static constexpr std::uint32_t kChangedPlayer = 4;

  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  // Raises "Default constructor cannot be used": a page needs its engine.
  explicit TCartwallPageControl(const Ref<IInstanceData>& iInstance);
  TCartwallPageControl(const Ref<IInstanceData>& iInstance, const Ref<IMutex>& iMutex,
                       ICartwallControl* iCartwallControl);
  ~TCartwallPageControl() override;

  Ref<ICartwallControl> GetCartwallControl() override;
  QString GetCaption() override { return ReadLocked(fCaption); }
  void SetCaption(const QString& iValue) override { SetFieldDefault(fCaption, iValue); }
  QString GetFilename() override { return ReadLocked(fFilename); }
  void SetFilename(const QString& iValue) override { SetFieldDefault(fFilename, iValue); }
  bool GetModified() override { return ReadLocked(fModified); }
  void SetModified(bool iValue) override;
  Ref<ICartwallItemList> GetItems() override;
  Ref<IStrings> GetSequence() override;
  void SetSequence(const Ref<IStrings>& iValue) override;
  Ref<ICartPlayerControl> GetPlayerControl(int iIndex) override;
  Ref<ICartPlayerControl> GetPlayerControlOfItem(const Ref<ICartwallItem>& iItem) override;
  Ref<ICartwallItem> GetCurrentItem() override { return ReadLocked(fCurrentItem); }
  void GetCurrentItemEx(Ref<ICartwallItem>& oItem, std::int64_t& oStartTickCount) override;
  bool PositionItem(const Ref<ICartwallItem>& iItem, const TRect& iNewRect) override;
  Ref<ICartwallItem> GetItemAtPos(const TPoint& iPosition) override;
  bool GetFirstFreeSpot(const TPoint& iFrom, TPoint& oResult) override;
  bool AddPlaylistItems(const Ref<IPlaylist>& iItems, const TPoint& iPoint, bool iAllowReplaceForFirst) override;
  int GetActiveItemCount() override;
  // Whether a cart of the page sounds: playing, or fading out (which GetActiveItemCount leaves out).
  bool HasCartPlayingOrFading();
  Ref<ICartwallItem> GetCurrentInSequence() override { return ReadLocked(fCurrentInSequence); }
  Ref<ICartwallItem> GetNextInSequence() override { return ReadLocked(fNextInSequence); }
  void StartNext() override;
  void StopAll() override;
  void FadeOutAll() override;
  bool CanCloseItem(const Ref<ICartwallItem>& iItem) override;
  void SelectItem(const Ref<ICartwallItem>& iItem) override;
  void UnselectItem(const Ref<ICartwallItem>& iItem) override;
  void LoadFromFile(const QString& iFilename) override;
  void LoadFromV4XML(const Ref<ISXMLNode>& iXML) override;
  void SaveToFile(const QString& iFilename) override;

  // Runs the cart's triggers of that condition (what "CARTPLAYERCONTROL_TRIGGERS" asks for).
  void ExecuteTriggers(const Ref<ICartwallItem>& iItem, TCartwallTriggerCondition iCondition);

  // The player of a cart just added (under the lock) loads with the others the update adds,
  // when the page's update ends, or the list's outside one (StartQueuedCartLoads); until its cart
  // leaves (ForgetCartPlayer) the page knows the player's messages by their sender.
  void QueueCartLoad(const Ref<TCartPlayerControl>& iPlayer);
  void StartQueuedCartLoads(bool iPageUpdateEnds);
  void ForgetCartPlayer(const Ref<TCartPlayerControl>& iPlayer);

  // The players whose change the page took since the last call, for the cartwall's table of
  // states (under the lock); false when it has to look at every cart (carts came, went or were
  // numbered anew, or more changes came than the page has carts).
  bool TakePlayersChangedForCartwall(std::vector<Ref<ICartPlayerControl>>& oPlayers);

  void AfterLoad() override;
  // The engine is going: the page, which may outlive it in a running handler, lets go of it.
  void DetachCartwallControl();

protected:
  std::unique_ptr<TMessageQueue> CreateMessageQueue() override;
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
  void DoProcessMessageEx(const Ref<IBaseMessage>& iMessage, int iRemaining, bool iIsLast) override;
  void CheckChanged(bool& ioChanged) override;
  void IncUpdateState() override;
  void DoBeginUpdate() override;
  void DoEndUpdate() override;
  // The carts go with the page's lock wherever the page goes (a list that lets the page go gives it
  // one of its own): the page's handlers read the carts inside the page's lock, and the list reads
  // the page inside its own.
  void SetMutex(const Ref<IMutex>& iMutex) override;

private:
  // Calls iVisit for every cart of the page with its player, in list order, skipping carts
  // without one.
  void ForEachPlayer(const std::function<void(const Ref<ICartwallItem>&, const Ref<ICartPlayerControl>&)>& iVisit);
  // A cart stops when the cartwall leaves the mode it played in (what "CARTWALLCONTROL_ONAIRMODECHANGE"
  // asks for), unless the cartwall was off air.
  void StopForModeChange(TCartwallOnAirMode iOldMode);
  // Whether a cart of the page waits for its load or is at it, as far as the page took its
  // players' messages.
  bool AnyCartLoading() const { return fLoadingPlayers > 0; }
  // Notes the change of the player that sent it (a player of the page).
  void TakePlayerChange(std::int64_t iSender);
  void FindCurrentItem();
  // The current cart after a run in which only these players changed.
  void FindCurrentItemAmong(const std::vector<Ref<ICartPlayerControl>>& iChanged);
  // Makes iCart the current cart when its player plays and started after the current one.
  void ConsiderForCurrentItem(const Ref<ICartwallItem>& iCart, const Ref<ICartPlayerControl>& iPlayer);
  // Whether a cart of these players is in the sequence: only their states move its current and
  // next carts, which are searched for among all carts, entry by entry.
  bool AnyInSequence(const std::vector<Ref<ICartPlayerControl>>& iPlayers);
  void FindSequencePositions();
  void NumberItems();
  // Whether a cart other than iExcept covers a cell of iRect (a cart's rectangle: it ends before
  // Right and Bottom).
  bool CellsTaken(const TRect& iRect, const Ref<ICartwallItem>& iExcept);

  QString fCaption;
  Ref<IActiveCartwallItemList> fItems;
  Ref<IStrings> fSequence;
  QString fFilename;
  bool fModified = false;
  QString fHashBeforeModified;
  // Not counted: the engine owns its pages.
  // Detached without the page's lock: the cartwall detaches a page it lets go while holding its own
  // lock, and the page's handlers read the cartwall inside the page's lock.
  std::atomic<ICartwallControl*> fCartwallControl{nullptr};
  bool fCartwallControlChanged = false;
  bool fUpdating = false;
  // Something changed that may have changed the stored form; looked at once no cart loads.
  bool fHashCheckDue = false;
  std::vector<Ref<TCartPlayerControl>> fQueuedCartLoads;
  // The players of the page's carts by object ID, and whether the page has yet to hear that their
  // load ended. Not counted: the carts' metadata own them.
  struct TPlayerEntry {
    TCartPlayerControl* Player;
    bool Loading;
  };
  std::unordered_map<std::int64_t, TPlayerEntry> fPlayers;
  int fLoadingPlayers = 0;
  // The players that sent a change in the run being handled, and since the cartwall last asked.
  std::vector<Ref<ICartPlayerControl>> fPlayersChangedInRun;
  std::vector<Ref<ICartPlayerControl>> fPlayersChangedForCartwall;
  bool fCartwallLooksAtAll = true;
  // Carts came, went, moved or were resized in the run being handled: the page looks at every cart.
  bool fCartsRearrangedInRun = false;
  // What the carts, their list and their players changed in the run of messages being handled: the
  // page looks at its carts once, at the run's end (a page of thousands of carts loads in runs of
  // their change messages).
  std::uint32_t fChangesInRun = 0;
  Ref<ICartwallItem> fCurrentItem;
  std::int64_t fCurrentItemStartTickCount = 0;
  Ref<ICartwallItem> fCurrentInSequence;
  Ref<ICartwallItem> fNextInSequence;
};
