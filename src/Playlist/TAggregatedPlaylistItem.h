#pragma once

#include "Playlist/IAggregatedPlaylistItem.h"
#include "Playlist/TCueablePlaylistItem.h"

#include <vector>

// The base of every container: an item whose audio is a set of other items played as one entry.
// Subclasses flatten their content into a multi-playlist (DoGetMultiPlaylist); this class turns it
// into the item's duration, effective duration, StartNext and one audio source.
//
// The flattening is cached until the content changes: a change that carries cdPIContent renews
// the durations before the item's change message goes out, and with them the cache (or, for a
// subclass that tells its durations without it, drops it to be made when it is next read, under
// the item's lock by the reader). A container inside the content is laid out from its own cache,
// so that one change costs one flattening per container above it, however deep they nest (a
// change inside reaches each of them as a change of its content, after the inner container has
// renewed its cache). BuildSource opens the files of the content without holding the item's (the
// playlist's) lock, so a container that opens slow files does not hold up everyone else who needs
// that lock.
class TAggregatedPlaylistItem : public TCueablePlaylistItem, public virtual IAggregatedPlaylistItem {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TAggregatedPlaylistItem(const Ref<IInstanceData>& iInstance);
  ~TAggregatedPlaylistItem() override;

  Ref<IMultiPlaylist> GetMultiPlaylist(const Ref<IPlaylist>& iBlacklist, int& oErrorCount) override;
  Ref<IMultiPlaylist> GetCachedMultiPlaylist() override;
  bool IsContentEmpty() override;
  void TakeContentChange() override;
  // The source of the whole content: one multi source, or a slave source over one multi source
  // per region. With pioFailsafeContainerPlayback files that do not open are logged and left out;
  // the source then carries asoWarning, as it does when the content holds erroneous items.
  // EContainerIsEmpty "Container is empty." when nothing is left to play.
  Ref<IAudioSource> BuildSource(const TPlaybackDeviceArray& iDevices) override;

  // How many flattenings of container content the process has made: each costs time in the
  // content's size, so tests count them to see that a change is not laid out again and again.
  static std::int64_t FlatteningCount();

protected:
  // A copy of a laid-out container of the same class takes the durations of its source and lays
  // out when its flattening is first read: a hook of a container is a copy made by a layout, and a
  // copy that laid itself out at once copied its inner containers again for its hooks, doubling
  // the work with every level of nesting.
  void AssignFields(const Ref<ISerializable>& iSource, bool iCopy) override;
  // Every container's queue observes its content from the start.
  bool CreatesQueueOnDemand() const override { return false; }
  void IncUpdateState() override;
  // With the automatic StartNext, a StartNext of 0 reads as the content's effective duration.
  TCuePositions GetCuePositions() override;

  // A new flattening of the content without the items iBlacklist holds (when given); oErrorCount:
  // the erroneous items of the content. Runs under the item's read lock.
  virtual Ref<IMultiPlaylist> DoGetMultiPlaylist(const Ref<IPlaylist>& iBlacklist, int& oErrorCount) = 0;

  // Sets the duration and the effective duration of the content.
  void SetContentDurations(TTimeValue iDuration, TTimeValue iEffectiveDuration);
  // The duration and effective duration a new flattening would have, for a subclass that can tell
  // them without making it (raising what the flattening raises); false: the content is laid out.
  // The flattening is then made when it is first read: a container that is only listed or stored
  // never needs it.
  virtual bool GetLaidOutDurations(TTimeValue& oDuration, TTimeValue& oEffectiveDuration) {
    (void)oDuration;
    (void)oEffectiveDuration;
    return false;
  }

  // One part of what a flattening depends on: a content item, the values of it that the
  // flattening reads and, for a container, its own cached flattening. Item and layout are held,
  // not only their addresses: an item or a layout made after the one it replaced was freed may
  // take its address, and the content would seem as it was.
  struct TLayoutInput {
    Ref<IInterface> Item;
    Ref<IMultiPlaylist> Layout;
    TTimeValue Padding = 0, CueIn = 0, PlaybackDuration = 0, Duration = 0;
    // For a layout that holds copies of the item: its update state, which every change moves.
    int UpdateState = 0;
    // Settings of the container or the instance that the layout reads, as text.
    QString Settings;
    bool Error = false;
    bool operator==(const TLayoutInput&) const = default;
  };
  // Everything the flattening of the content depends on, when a subclass can tell it cheaply
  // (in the time of its own items, not of all items inside): a content change that leaves it as it
  // was keeps the cached flattening and the durations. False: lay out anew at every change.
  virtual bool GetLayoutInputs(std::vector<TLayoutInput>& oInputs) {
    (void)oInputs;
    return false;
  }
  // Whether the flattening holds copies only, none of the content's own items. Such a layout
  // depends on every change of a content item, so the layout inputs must count each one (their
  // update states); a copy of the container then shares its source's flattening, and a message
  // about the content that leaves the inputs as they were changes nothing.
  virtual bool LaysOutCopies() const { return false; }
  // Whether the content is as the last layout saw it, for a container that lays out copies.
  bool IsContentAsLaidOut();
  // The inputs of the content's items, for subclasses that lay out one playlist in order.
  static void AddLayoutInputs(IPlaylist& iContent, std::vector<TLayoutInput>& ioInputs);

  bool fAutoStartNext = false;
  TTimeValue fEffectiveDuration = 0;

private:
  Ref<IMultiPlaylist> Flatten(const Ref<IPlaylist>& iBlacklist, int& oErrorCount);
  // Builds each file item of the content once (outside the item's lock) and takes its duration;
  // returns the sources, which must stay open until the container's source is built. Failures go
  // to iBlacklist when the container is failsafe, else they are raised.
  std::vector<Ref<IAudioSource>> PreOpenFiles(const TPlaybackDeviceArray& iDevices, const Ref<IPlaylist>& iBlacklist);
  Ref<IAudioSource> BuildRegionSources(const TPlaybackDeviceArray& iDevices, const Ref<IMultiPlaylist>& iItems);

  Ref<IMultiPlaylist> fCachedMultiplaylist;
  // What fCachedMultiplaylist was laid out from; empty when unknown.
  std::vector<TLayoutInput> fCachedLayoutInputs;
  // Set by a copy that took its source's durations: the content change of the copy lays out nothing.
  bool fDurationsCopied = false;
  // The source's flattening that such a copy shares, when it holds copies only.
  Ref<IMultiPlaylist> fCopiedLayout;
  // Whether the durations are those of the content as it is (laid out, or copied from such a source).
  bool fDurationsCurrent = false;
};
