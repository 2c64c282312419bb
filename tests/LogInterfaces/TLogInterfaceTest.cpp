/*
 * Builds the playout that the log output tests share and wraps the logger's calls so that each
 * event is handled before the helper returns. SetUp makes the items and activates the output list;
 * a test then adds its outputs, sends events with Start, Stop or SystemLine and looks at what came
 * out.
 */
#include "TLogInterfaceTest.h"

#include "Playlist/IPlaylistItemMetadata.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Formats/TConfigStringList.h"
#include "Classes/Logging/TLogger.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <QFile>

#include <gtest/gtest.h>

void TLogInterfaceTest::SetUp() {
  // The base class goes first: fPlayout is used from the next line on.
  TActionTest::SetUp();
  fPlayout->SetOnAir(true);
  fOpener = NewItem("Alpha", "Opener");
  fJingle = NewItem("Station", "Jingle", pitJingle);
  fCloser = NewItem("Omega", "Closer");
  const Ref<IPlaylist> next = CreatePlaylist(fPlayout);
  {
    // The guard joins the three additions into one update of the list, and its block ends before
    // the list is handed to the playout.
    TUpdateGuard guard(*next);
    for (const Ref<IPlaylistItem>& item : {fOpener, fJingle, fCloser}) next->Add(item);
  }
  Control(0).NextItems = next;
  fPlayout->GetLogger()->GetLogInterfaces()->SetActive(true);
}

void TLogInterfaceTest::Configure(IBaseConfigObject& ioOutput, const QStringList& iConfig) {
  const Ref<TConfigStringList> values = MakeRef<TConfigStringList>();
  for (const QString& line : iConfig) values->Add(line);
  ioOutput.SetConfig(values);
}

Ref<IPlaylistItem> TLogInterfaceTest::NewItem(const QString& iArtist, const QString& iTitle,
                                              TPlaylistItemType iType) {
  const Ref<IPlaylistItem> item = CreateDummyPlaylistItem(fPlayout);
  item->SetArtist(iArtist);
  item->SetTitle(iTitle);
  item->SetItemType(iType);
  return item;
}

void TLogInterfaceTest::Start(const Ref<IPlaylistItem>& iItem, const QString& iUniqueID, std::uint8_t iRegion,
                              bool iOnAir) {
  fPlayout->GetLogger()->InternalStartLog(iItem, iRegion, iOnAir, iUniqueID);
  WaitLogged();
}

void TLogInterfaceTest::Stop(const Ref<IPlaylistItem>& iItem, const QString& iUniqueID, TTimeValue iDuration,
                             std::uint8_t iRegion, bool iOnAir) {
  fPlayout->GetLogger()->InternalStopLog(iItem, iRegion, iOnAir, iUniqueID, iDuration);
  WaitLogged();
}

void TLogInterfaceTest::SystemLine(TLogCategory iCategory, const QString& iMessage) {
  fPlayout->GetLogger()->SystemLog(iCategory, iMessage, false);
  WaitLogged();
}

void TLogInterfaceTest::WaitLogged() {
  // A failed ASSERT leaves only this function, so after the minute's timeout the failure is
  // recorded but the calling test goes on.
  ASSERT_TRUE(WaitUntilLogged(fPlayout->GetLogger(), 60000));
}

QByteArray TLogInterfaceTest::FileBytes(const QString& iName) {
  QFile file(Path(iName));
  // A file that cannot be opened and an empty file give the same result; use QFile::exists to tell
  // them apart.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList TLogInterfaceTest::LoggingErrors() {
  return PlayoutLogLines().filter(QStringLiteral("Logging error"));
}
