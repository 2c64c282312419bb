#pragma once

#include "Classes/Instance/TInstanceTest.h"

#include "Playlist/IAudioSource.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/TCueablePlaylistItem.h"

#include <QStringList>

#include <ostream>

// Texts in failure messages as text.
inline void PrintTo(const QString& iText, std::ostream* oStream) {
  *oStream << '"' << iText.toStdString() << '"';
}

// A cueable item with a class ID of its own, as the cueable item classes to come will have.
class TTestCueableItem : public TCueablePlaylistItem {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TCueablePlaylistItem::TCueablePlaylistItem;
};

// A playable item whose source is set by the test: an audio duration, or a failure to open.
class TTestPlayableItem : public TPlayablePlaylistItem {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TPlayablePlaylistItem::TPlayablePlaylistItem;

  Ref<IAudioSource> BuildSource(const TPlaybackDeviceArray& iDevices) override;

  TTimeValue SourceDuration = 0;
  bool SourceCueable = true;
  QString OpenError;
  int DeviceCount = 0;
};

// An instance with the playlist model's classes, a stand-in action list and the test items
// above, and a recorder of the messages an item sends.
class TPlaylistTest : public TInstanceTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // Starts recording the item's messages.
  void Observe(const Ref<IPlaylistItem>& iItem);
  // The change details of every "PLAYLISTITEM_CHANGE" since the last call, once the queues are idle.
  std::vector<std::uint32_t> ItemChanges();
  // The XML element of an XML text, in a form where attribute order and the order of differently
  // named siblings do not count.
  static QString CanonicalXML(const QString& iXML);
  // A dummy item (neither playable nor cueable) with a title and a duration.
  Ref<IPlaylistItem> Dummy(const QString& iTitle, TTimeValue iDuration = 0) const;
  // A cueable item with a title, a duration and a cue-in.
  Ref<IPlaylistItem> Cueable(const QString& iTitle, TTimeValue iDuration, TTimeValue iCueIn = 0) const;

  Ref<IInstanceData> Instance() const { return fInstance; }
  // The instance's "Trevalon.ini" (none when empty), written before the instance is created.
  virtual QByteArray InstanceSettings() const { return {}; }

  std::unique_ptr<TRecordingObserver> fItemMessages;
};
