#pragma once

#include "Actions/IActionKinds.h"
#include "Actions/TBaseAction.h"

// The base of the actions on a file: the file name ("Filename"), which may hold text template
// codes; the caption "description (file name)".
class TBaseFileAction : public TBaseAction, public virtual IBaseFileAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TBaseFileAction(const Ref<IInstanceData>& iInstance);

  QString GetCaption() override;
  QString GetFilename() override { return ReadLocked(fFilename); }
  void SetFilename(const QString& iValue) override { SetFieldDefault(fFilename, iValue); }
  // "All files".
  QString GetFilter() override;

protected:
  QString fFilename;
};

// An action on an audio file: the item the factory makes of the file (every file import task)
// goes in at the insert position of the playback control.
class TFileAction : public TBaseFileAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseFileAction::TBaseFileAction;

  // The audio files of the registered decoders.
  QString GetFilter() override;

protected:
  // Under the playback control's lock: the item of the expanded file name inserted, and with
  // iStart started.
  void InsertFile(int iDefaultPlaylist, int iTimeOffset, bool iStart);
};

// "PlayFile": inserts the file and starts it (fades to it when the playlist plays).
class TPlayFileAction : public TFileAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TFileAction::TFileAction;

protected:
  void DoExecute(int iDefaultPlaylist, int iTimeOffset) override { InsertFile(iDefaultPlaylist, iTimeOffset, true); }
};

// "InsertFile": inserts the file.
class TInsertFileAction : public TFileAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TFileAction::TFileAction;

protected:
  void DoExecute(int iDefaultPlaylist, int iTimeOffset) override { InsertFile(iDefaultPlaylist, iTimeOffset, false); }
};
