/*
 * Sets up a playback control on fake players and gives tests short ways to fill its list and read
 * back items, states and flags. Most of the reading helpers first wait for the message queues to
 * run idle, so that they see the outcome of earlier calls. The configuration has to be written
 * before CreateControl, and the control needs the instance that SetUp initialises.
 */
#include "TPlaybackControlTest.h"

#include "modules/Core/TCoreModule.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/InstanceConfigKeys.h"

#include <QDir>

#include <gtest/gtest.h>

void TPlaybackControlTest::SetUp() {
  TInstanceTest::SetUp();
  QDir().mkpath(TempPath("config"));
  CreateInstance({&TCoreModule::ClassInfo()})->Initialize();
  Configure(QStringLiteral("PrebufferCount"), QStringLiteral("0"));
  // A test that needs its own configuration sets fDelayControl before SetUp runs, then calls
  // Configure and CreateControl itself.
  if (!fDelayControl) CreateControl();
}

void TPlaybackControlTest::TearDown() {
  Idle();
  // Released after the queues are idle and before the base class tears down the instance the
  // control was built on.
  fControl = {};
  TInstanceTest::TearDown();
}

void TPlaybackControlTest::CreateControl() {
  fControl = MakeRef<TPlaybackControl>(Ref<IInstanceData>(fInstance), 0, fPlayers.Factory());
  Idle();
}

void TPlaybackControlTest::Configure(const QString& iKey, const QString& iValue, const QString& iSection) {
  fInstance->GetConfig()->WriteString(kInstanceCategory, iSection, iKey, iValue);
}

Ref<IPlaylistItem> TPlaybackControlTest::Music(const QString& iTitle, TTimeValue iDuration) {
  const Ref<IPlaylistItem> item = CreateSilencePlaylistItem(Ref<IInstanceData>(fInstance));
  item->SetTitle(iTitle);
  item->SetDuration(iDuration);
  return item;
}

Ref<IPlaylistItem> TPlaybackControlTest::AddMusic(const QString& iTitle, TTimeValue iDuration) {
  const Ref<IPlaylistItem> item = Music(iTitle, iDuration);
  fControl->Add(item);
  return item;
}

QStringList TPlaybackControlTest::Items() {
  Idle();
  QStringList result;
  for (int i = 0; i < fControl->GetCount(); ++i) {
    QString text = fControl->GetItem(i)->GetTitle();
    const TPlaylistItemState state = fControl->GetMetadata(i)->GetState();
    if (state != pisNormal) text += ':' + TEnum<TPlaylistItemState>::ToKey(state);
    result.append(text);
  }
  return result;
}

int TPlaybackControlTest::IndexOf(const QString& iTitle) {
  // Returns the first match when titles repeat. It does not wait for messages itself; StateOf and
  // FlagsOf do so before calling it.
  for (int i = 0; i < fControl->GetCount(); ++i)
    if (fControl->GetItem(i)->GetTitle() == iTitle) return i;
  return -1;
}

TPlaylistItemState TPlaybackControlTest::StateOf(const QString& iTitle) {
  Idle();
  const int index = IndexOf(iTitle);
  EXPECT_GE(index, 0) << iTitle.toStdString();
  // EXPECT_GE records the failure but lets the test go on, so index -1 must not reach GetMetadata.
  return index < 0 ? pisNormal : fControl->GetMetadata(index)->GetState();
}

TPlaylistItemStatusFlags TPlaybackControlTest::FlagsOf(const QString& iTitle) {
  Idle();
  const int index = IndexOf(iTitle);
  EXPECT_GE(index, 0) << iTitle.toStdString();
  return index < 0 ? TPlaylistItemStatusFlags{} : fControl->GetMetadata(index)->GetStatusFlags();
}

QString TPlaybackControlTest::PlayerItem(int iIndex) {
  Idle();
  const Ref<IPlaylistItem> item = Player(iIndex).GetItem();
  return item ? item->GetTitle() : QString();
}

void TPlaybackControlTest::Idle() {
  EXPECT_TRUE(WaitUntilMessagesIdle());
}
