#pragma once

#include "Actions/IActionKinds.h"
#include "Actions/TBaseAction.h"

class IPlaylistItem;

// The base of the actions on an address ("URL", which may hold text template codes) that insert
// an item titled "ItemTitle" into the playback control.
class TBaseURLAction : public TBaseAction, public virtual IURLAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TBaseURLAction(const Ref<IInstanceData>& iInstance);

  QString GetURL() override { return ReadLocked(fURL); }
  void SetURL(const QString& iValue) override { SetFieldDefault(fURL, iValue); }
  QString GetItemTitle() override { return ReadLocked(fItemTitle); }
  void SetItemTitle(const QString& iValue) override { SetFieldDefault(fItemTitle, iValue); }

protected:
  // The item of the address, made under the playback control's lock.
  virtual Ref<IPlaylistItem> DoGetItem(int iTimeOffset) = 0;
  // Under the playback control's lock: the item inserted at the insert position, and with iStart
  // started.
  void InsertURLItem(int iDefaultPlaylist, int iTimeOffset, bool iStart);
  // The address expanded with the run's offset plus the action's TimeOffset, to which the
  // expansion adds TimeOffset once more: the stored files of these actions rely on that.
  QString ExpandedURL(int iTimeOffset);

  QString fURL;
  QString fItemTitle;
};

// The base of the stream actions: a stream item of "Duration" seconds, or an infinite stream item
// when it is 0. Caption: "description (item title)", or the address without a title.
class TBaseStreamAction : public TBaseURLAction, public virtual IStreamAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TBaseStreamAction(const Ref<IInstanceData>& iInstance);

  QString GetCaption() override;
  TTimeValue GetDuration() override { return ReadLocked(fDuration); }
  void SetDuration(TTimeValue iValue) override { SetFieldDefault(fDuration, iValue); }

protected:
  Ref<IPlaylistItem> DoGetItem(int iTimeOffset) override;

private:
  TTimeValue fDuration = 0;
};

// "PlayStream": inserts the stream and starts it.
class TPlayStreamAction : public TBaseStreamAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseStreamAction::TBaseStreamAction;

protected:
  void DoExecute(int iDefaultPlaylist, int iTimeOffset) override { InsertURLItem(iDefaultPlaylist, iTimeOffset, true); }
};

// "InsertStream": inserts the stream.
class TInsertStreamAction : public TBaseStreamAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseStreamAction::TBaseStreamAction;

protected:
  void DoExecute(int iDefaultPlaylist, int iTimeOffset) override {
    InsertURLItem(iDefaultPlaylist, iTimeOffset, false);
  }
};

// The base of the network file actions: a file item of the address (no file import tasks run).
class TBaseNetworkFileAction : public TBaseURLAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseURLAction::TBaseURLAction;

protected:
  Ref<IPlaylistItem> DoGetItem(int iTimeOffset) override;
};

// "PlayNetworkFile": inserts the file and starts it.
class TPlayNetworkFileAction : public TBaseNetworkFileAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseNetworkFileAction::TBaseNetworkFileAction;

protected:
  void DoExecute(int iDefaultPlaylist, int iTimeOffset) override { InsertURLItem(iDefaultPlaylist, iTimeOffset, true); }
};

// "InsertNetworkFile": inserts the file.
class TInsertNetworkFileAction : public TBaseNetworkFileAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseNetworkFileAction::TBaseNetworkFileAction;

protected:
  void DoExecute(int iDefaultPlaylist, int iTimeOffset) override {
    InsertURLItem(iDefaultPlaylist, iTimeOffset, false);
  }
};
