#pragma once

#include "../Actions/TActionTest.h"

#include "LogInterfaces/TBaseLogInterface.h"
#include "Playlist/IPlaylistItem.h"

#include <QByteArray>
#include <QStringList>

// Log outputs in a fake playout, fed through the instance's real logger: events go in as the
// logger's "ITEM_START", "ITEM_STOP" and "LOGGER_SYSTEMLOG" and are waited for. The instance is on
// air and its first playlist's next items are "Opener", a jingle and "Closer".
class TLogInterfaceTest : public TActionTest {
protected:
  void SetUp() override;

  // A new output of the class, configured from "Key=Value" lines and added to the logger's list.
  template <class T>
  Ref<T> AddOutput(const QStringList& iConfig) {
    const Ref<T> output = MakeRef<T>(Ref<IInstanceData>(fPlayout));
    Configure(*output, iConfig);
    fPlayout->GetLogger()->GetLogInterfaces()->Add(Ref<IInterface>(output));
    return output;
  }
  void Configure(IBaseConfigObject& ioOutput, const QStringList& iConfig);

  Ref<IPlaylistItem> NewItem(const QString& iArtist, const QString& iTitle, TPlaylistItemType iType = pitMusic);
  void Start(const Ref<IPlaylistItem>& iItem, const QString& iUniqueID, std::uint8_t iRegion = 0,
             bool iOnAir = true);
  void Stop(const Ref<IPlaylistItem>& iItem, const QString& iUniqueID, TTimeValue iDuration,
            std::uint8_t iRegion = 0, bool iOnAir = true);
  void SystemLine(TLogCategory iCategory, const QString& iMessage);
  // Waits until the logger has handled everything sent to it.
  void WaitLogged();

  QString Path(const QString& iName) { return TempPath(iName); }
  // The file's bytes; empty when it does not exist.
  QByteArray FileBytes(const QString& iName);
  // The "Logging error" lines of the system log.
  QStringList LoggingErrors();

  Ref<IPlaylistItem> fOpener, fJingle, fCloser;
};
