/*
 * Gives the list tests a playlist with two kinds of items, metadata of its own and hooks that a
 * test can steer. Items are known to the list through a shared interface, while the playlist
 * overrides how metadata is made, which deletions are refused and how an outdated class name is
 * mapped. The fields are public, so a test can set and read them directly.
 */
#pragma once

#include "Classes/Base/TDateTime.h"
#include "Classes/Lists/TSerializableList.h"
#include "Classes/Lists/TSerializableListMetadata.h"

// The small playlist every list test uses: songs and jingles, each with metadata.
class ITestPlaylistItem : public virtual ISerializable {
public:
  static constexpr TGUID IID = "{3D0C6B52-8E41-4F7A-9C2B-5A1E7F60D813}"_guid;
};

class TTestSong : public TSerializableObject, public virtual ITestPlaylistItem {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  explicit TTestSong(const Ref<IInstanceData>& iInstance);

  // Writes through SetField; an assignment to the public fTitle bypasses it.
  void SetTitle(const QString& iTitle) { SetField(fTitle, 1, iTitle); }
  // Stores the name handed over, so fOldClassID stays empty on a song for which this was not
  // called.
  void HandleTranslatedClassName(const QString& iClassName) override { fOldClassID = iClassName; }

  QString fTitle;
  TTimeValue fDuration = 0;
  QString fOldClassID;
};

class TTestJingle : public TSerializableObject, public virtual ITestPlaylistItem {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  explicit TTestJingle(const Ref<IInstanceData>& iInstance);

  QString fTitle;
  bool fLoud = false;
};

class TTestPlaylistMetadata : public TSerializableListMetadata {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  explicit TTestPlaylistMetadata(const Ref<IInstanceData>& iInstance, TSerializableList* iOwner = nullptr);

  void SetNote(const QString& iNote) { SetField(fNote, 8, iNote); }

  QString fNote;
  bool fPlayed = false;
};

class TTestPlaylist : public TSerializableList {
public:
  static constexpr TGUID kListGUID = "{9A4C2E71-3B58-4D06-8F1A-C27E5B3D9064}"_guid;

  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  explicit TTestPlaylist(const Ref<IInstanceData>& iInstance);
  // Registers the item classes, as the modules do at start-up.
  static void RegisterItemClasses();

  QString fName;
  // Items whose deletion the playlist refuses.
  QList<const IInterface*> fLocked;

protected:
  // Ignores the item: each call makes a new metadata object with this playlist as its owner.
  Ref<IInterface> CreateMetadata(const Ref<IInterface>&) override {
    return Ref<IInterface>(MakeRef<TTestPlaylistMetadata>(Instance(), this));
  }
  // Can only withdraw permission: for an item not in fLocked the incoming value stays, so an
  // earlier refusal is kept. Items are compared by raw pointer, and fLocked does not keep them
  // alive.
  void CanDelete(const Ref<IInterface>& iItem, const Ref<IInterface>&, int, bool, bool& ioAllowed) override {
    if (fLocked.contains(iItem.Get())) ioAllowed = false;
  }
  // SONG is the class ID that TTestSong declares; other names pass unchanged.
  void TranslateClassName(QString& ioClassName) override {
    if (ioClassName == "OLDSONG") ioClassName = "SONG";
  }
};
