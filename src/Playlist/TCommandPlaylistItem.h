#pragma once

#include "Playlist/IPlaylistItemKinds.h"
#include "Playlist/TPlaylistItem.h"

// A text command in a playlist (class ID "Command", element "Command" when not empty): titled
// "COMMAND", of type Command and excluded from backtiming.
class TCommandPlaylistItem : public TPlaylistItem, public virtual ICommandPlaylistItem {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TCommandPlaylistItem(const Ref<IInstanceData>& iInstance);

  QString GetCommand() override { return ReadLocked(fCommand); }
  void SetCommand(const QString& iValue) override { SetField(fCommand, cdPIItemData, iValue); }

private:
  QString fCommand;
};
