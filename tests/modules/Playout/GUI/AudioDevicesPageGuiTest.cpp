/*
 * Runs the audio devices page against a started playout and checks its tree, its device editor,
 * loading and saving, and the test sound. Each test starts the playout, adds whatever nodes it
 * needs to the live device configuration and only then opens the page, because the page works on
 * its own copy of the assignments. The tests share the page through fPage, and Item finds tree
 * rows by their path in it. Changes made on the page reach the live configuration with Save and
 * the ini file with SavePermanently.
 */
#include "TPlayoutEngineTest.h"
#include "support/AudioFixtures.h"

#include "modules/CoreGUI/ConfigPages/TAudioDevicesConfigPageForm.h"

#include "Classes/Config/IConfiguration.h"
#include "Classes/Config/TMemIniFile.h"
#include "Classes/Devices/IAudioDevice.h"
#include "Classes/Devices/IAudioDeviceConfig.h"
#include "Classes/Devices/IAudioDeviceList.h"
#include "Classes/Formats/IStrings.h"
#include "Playlist/IAudioSource.h"
#include "modules/Audio/IBassMixerPlaybackDevice.h"
#include "modules/Audio/IBassNativePhysicalPlaybackDevice.h"
#include "modules/Audio/IBassRecordDevice.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QTreeWidget>

#include <memory>

// The devices page of a playout whose default output is the no-audio device on the test clock.
class AudioDevicesPageGui : public TPlayoutEngineTest {
protected:
  void TearDown() override {
    // The page was made for the playout's instance, so it has to go before the base class takes
    // the playout down.
    fPage.reset();
    TPlayoutEngineTest::TearDown();
  }
  TAudioDevicesConfigPageForm& Open() {
    // fPage owns the page, so the returned reference is valid until TearDown, a reset or another
    // Open.
    fPage.reset(dynamic_cast<TAudioDevicesConfigPageForm*>(
        TAudioDevicesConfigPageForm::FormClassInfo().CreatePage(nullptr, true, Ref<IInstanceData>(fPlayout))));
    return *fPage;
  }
  void AddNode(int iPriority, const QString& iID, const QString& iPath) {
    // Every added node names Default as the one it inherits from; the tests for inherited devices
    // rely on this.
    fPlayout->GetDeviceConfig()->AddNode(adtPlayback, iPriority, iID, QStringLiteral("Default"), iPath,
                                         IPlaybackDevice::IID, false, false);
  }
  // Walks the path one level at a time: "Test\Shared" looks for "Test" among the top-level items,
  // then for "Shared" among its children. The first item with a matching text wins, and a missing
  // level gives null. Open must have been called before.
  QTreeWidgetItem* Item(const QString& iPath) {
    QTreeWidgetItem* item = nullptr;
    for (const QString& level : iPath.split('\\')) {
      QTreeWidgetItem* found = nullptr;
      // A null item means the search is still at the top level, which the tree widget itself
      // holds.
      const int count = item ? item->childCount() : fPage->tvDevices->topLevelItemCount();
      for (int i = 0; i < count && !found; ++i) {
        QTreeWidgetItem* child = item ? item->child(i) : fPage->tvDevices->topLevelItem(i);
        if (child->text(0) == level) found = child;
      }
      if (!found) return nullptr;
      item = found;
    }
    return item;
  }
  // A null item gives an empty list, so a missing branch fails the comparison instead of crashing
  // the test.
  static QStringList Children(QTreeWidgetItem* iItem) {
    QStringList texts;
    for (int i = 0; iItem && i < iItem->childCount(); ++i) texts.append(iItem->child(i)->text(0));
    return texts;
  }

  std::unique_ptr<TAudioDevicesConfigPageForm> fPage;
};

TEST_F(AudioDevicesPageGui, TheTreeFollowsThePathsAndTheOrderAndShowsInheritedDevicesGreyAndItalic) {
  StartPlayout();
  // Late and Later are added first but with priority 20, so Early with priority 10 has to move in
  // front of them.
  AddNode(20, "Late", "Test\\Shared\\Late");
  AddNode(20, "Later", "Test\\Shared\\Later");
  AddNode(10, "Early", "Test\\Shared\\Early");
  AddNode(10, "Top", "TopLevel");
  AddNode(10, "Unknown", "Test\\Unknown");
  // Assigned before the page opens, so that the page's copy contains the ID that no device has.
  fPlayout->GetDeviceConfig()->SetSingleAssignment(adtPlayback, "Unknown", "NO-SUCH-DEVICE");
  auto& page = Open();
  EXPECT_EQ(page.GetPath(), "Audio Devices");
  EXPECT_EQ(page.tvDevices->columnWidth(0), 200);
  // Shared first levels make one branch; equal priorities keep the order of adding.
  EXPECT_EQ(Children(Item("Test\\Shared")), (QStringList{"Early", "Late", "Later"}));
  ASSERT_NE(Item("TopLevel"), nullptr);
  EXPECT_EQ(Item("TopLevel")->data(0, TAudioDevicesConfigPageForm::kNodeIDRole).toString(), "Top");
  // A branch that exists only because paths share it stands for no node and so carries no node ID.
  EXPECT_FALSE(Item("Test\\Shared")->data(0, TAudioDevicesConfigPageForm::kNodeIDRole).isValid());
  // A device the list does not have: the node shows what its defaults give, as inherited.
  QTreeWidgetItem* unknown = Item("Test\\Unknown");
  ASSERT_NE(unknown, nullptr);
  // The stored ID survives although the row shows another device; showing the inherited one must
  // not overwrite the assignment.
  EXPECT_EQ(page.GetAssignment(adtPlayback, "Unknown"), "NO-SUCH-DEVICE");
  const QString defaultDevice = page.NodeInfo(adtPlayback, "Default")->CacheDevice->GetDisplayName();
  EXPECT_EQ(unknown->text(1), defaultDevice);
  EXPECT_TRUE(unknown->font(1).italic());
  EXPECT_EQ(unknown->foreground(1).color(), QColor(Qt::gray));
  // Assigned directly: plain.
  page.SetAssignment(adtPlayback, "Unknown", kNoAudioDeviceID);
  // The same item pointer is used again, so SetAssignment has to update the row in place and not
  // rebuild the tree.
  EXPECT_FALSE(unknown->font(1).italic());
  EXPECT_TRUE(page.NodeInfo(adtPlayback, "Unknown")->CacheDevice);
}

TEST_F(AudioDevicesPageGui, NotSetRemovesTheLineAndTheEditorOffersTheTypesDevices) {
  StartPlayout();
  AddNode(10, "Node", "Test\\Node");
  fPlayout->GetDeviceConfig()->SetSingleAssignment(adtPlayback, "Node", kNoAudioDeviceID);
  auto& page = Open();
  page.show();
  page.tvDevices->setCurrentItem(Item("Test\\Node"));
  QComboBox* editor = nullptr;
  // The editor may appear only while events are processed. The limit on the rounds turns a missing
  // editor into a failed assertion instead of an endless wait.
  for (int round = 0; round < 1000 && !editor; ++round) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    editor = page.tvDevices->findChild<QComboBox*>("TDeviceConfigEditLink");
  }
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(page.acPlayTestSound->isEnabled());
  EXPECT_EQ(editor->itemText(0), "(not set)");
  EXPECT_EQ(editor->maxVisibleItems(), 24);
  EXPECT_EQ(editor->currentData().toString(), kNoAudioDeviceID);
  EXPECT_GE(editor->count(), 2);
  // Setting the index from code does not emit activated, which stands for a user's choice, so the
  // signal is emitted by hand. Entry 0 is "(not set)".
  emit editor->activated(0);
  EXPECT_EQ(page.GetAssignment(adtPlayback, "Node"), "");
  EXPECT_TRUE(Item("Test\\Node")->font(1).italic());
  // The live configuration takes the page's copy only on Save, and the file only on SavePermanently.
  EXPECT_EQ(fPlayout->GetDeviceConfig()->GetAssignment(adtPlayback)->GetValue("Node"), kNoAudioDeviceID);
  page.Save();
  // An index of -1 means the line itself is gone, not kept with an empty value.
  EXPECT_EQ(fPlayout->GetDeviceConfig()->GetAssignment(adtPlayback)->IndexOfName("Node"), -1);
  page.SavePermanently();
  // The file is read back through a separate TMemIniFile, so pending changes must be on disk
  // first.
  fPlayout->GetConfig()->Flush();
  const TMemIniFile devices(TempPath("config/devices.ini"));
  bool found = false;
  devices.ReadRaw("Playback", "Node", found);
  EXPECT_FALSE(found);
  EXPECT_EQ(devices.ReadRaw("Playback", "Default", found), kNoAudioDeviceID);
}

TEST_F(AudioDevicesPageGui, TheEditorOffersOnlyTheDevicesThatImplementTheNodesFilterInterface) {
  StartPlayout();
  // Collects the IDs in list order, which is also the order the editor is expected to offer them
  // in.
  const auto ids = [](const Ref<IAudioDeviceList>& iList) {
    QStringList result;
    for (int i = 0; i < iList->GetCount(); ++i) result.append(iList->GetAudioDevice(i)->GetID());
    return result;
  };
  const QStringList playback = ids(fPlayout->GetPlaybackDevices());
  const QStringList recording = ids(fPlayout->GetRecordDevices());
  // Several cases expect exactly this device, so without it in both lists their results would mean
  // nothing.
  ASSERT_TRUE(playback.contains(kNoAudioDeviceID));
  ASSERT_TRUE(recording.contains(kNoAudioDeviceID));
  // One node and the device IDs its editor should offer. An empty Offered means that no listed
  // device implements the filter, which leaves "(not set)" as the only entry.
  struct TCase {
    const char* Name;
    TAudioDeviceType Type;
    TGUID Filter;
    QStringList Offered;
  };
  // The no-audio output is a logical mixer device; the mixer that owns it is never in the list.
  const TCase cases[] = {
      {"playback", adtPlayback, IPlaybackDevice::IID, playback},
      {"mixer device", adtPlayback, IBassMixerPlaybackDevice::IID, {kNoAudioDeviceID}},
      {"mixer owner", adtPlayback, IBassMixerProvider::IID, {}},
      {"direct output", adtPlayback, IBassNativeDirectPlaybackDevice::IID, {}},
      {"unregistered", adtPlayback, "{6B1E0C52-9A3F-4D7E-8C21-05F4A9D3B7E6}"_guid, {}},
      {"recording", adtRecording, IRecordDevice::IID, recording},
      {"engine input", adtRecording, IBassRecordDevice::IID, {kNoAudioDeviceID}},
  };
  // The name serves as node ID and as last path level, so the loop below can find each row again
  // by its name.
  for (const TCase& test : cases)
    fPlayout->GetDeviceConfig()->AddNode(test.Type, 10, test.Name, kNoAudioDeviceID,
                                         QStringLiteral("Filter\\") + test.Name, test.Filter, false, false);
  auto& page = Open();
  page.show();
  for (const TCase& test : cases) {
    QTreeWidgetItem* item = Item(QStringLiteral("Filter\\") + test.Name);
    ASSERT_NE(item, nullptr) << test.Name;
    // Opens the editor on the device column directly, so no event loop is needed before looking
    // for it.
    page.tvDevices->editItem(item, 1);
    auto* editor = page.tvDevices->findChild<QComboBox*>("TDeviceConfigEditLink");
    ASSERT_NE(editor, nullptr) << test.Name;
    QStringList offered;
    // Starts at 1 because entry 0 is "(not set)" and not a device.
    for (int i = 1; i < editor->count(); ++i) offered.append(editor->itemData(i).toString());
    EXPECT_EQ(editor->itemText(0), "(not set)") << test.Name;
    EXPECT_EQ(offered, test.Offered) << test.Name;
    // Deleted at once, since findChild could otherwise return this editor for the next case under
    // the same object name.
    delete editor;
  }
}

TEST_F(AudioDevicesPageGui, LoadingAndSavingIniFilesReplaceTheTypesSectionsOnly) {
  StartPlayout();
  auto& page = Open();
  struct TCase {
    QByteArray File;
    QString Playback;
    QString Recording;
  };
  // The cases run in order on one page, so each shows what is left of the one before. The second
  // file has no Recording section, and the B loaded by the first must be gone; the third has
  // neither section and clears C as well.
  const TCase cases[] = {{"[Playback]\nDefault=A\n[Recording]\nDefault=B\n", "A", "B"},
                         {"[Playback]\nDefault=C\n", "C", ""},
                         {"[Other]\nKeep=1\n", "", ""}};
  for (const TCase& test : cases) {
    page.LoadFromFile(WriteTempFile("load.ini", test.File));
    EXPECT_EQ(page.GetAssignment(adtPlayback, "Default"), test.Playback) << test.File.toStdString();
    EXPECT_EQ(page.GetAssignment(adtRecording, "Default"), test.Recording) << test.File.toStdString();
  }
  page.SetAssignment(adtPlayback, "Default", kNoAudioDeviceID);
  // The last load left no recording assignments, so saving has to drop Old=x, add the Playback
  // section and leave Other alone.
  const QString saved = WriteTempFile("saved.ini", "[Other]\nKeep=1\n[Recording]\nOld=x\n");
  page.SaveToFile(saved);
  const TMemIniFile file(saved);
  EXPECT_EQ(file.SectionLines("Other"), QStringList{"Keep=1"});
  EXPECT_EQ(file.SectionLines("Playback"), QStringList{"Default=NOAUDIO"});
  EXPECT_EQ(file.SectionLines("Recording"), QStringList{});
  EXPECT_THROW(page.LoadFromFile(TempPath("missing.ini")), std::exception);
}

TEST_F(AudioDevicesPageGui, TheTestSoundPlaysOnTheNoAudioDeviceAndStopsWhenThePageGoes) {
  StartPlayout();
  auto& page = Open();
  page.fTestSoundFile = IndexWavPath(int(kRate), 5);
  // The action plays on the node of the current row, so the Default row is selected first.
  page.tvDevices->setCurrentItem(Item(page.NodeInfo(adtPlayback, "Default")->Node.ReadablePath), 1);
  page.acPlayTestSoundExecute();
  // This reference keeps the source alive after the page is gone, so that its state can still be
  // asked for.
  const Ref<IAudioSource> source = page.TestSource();
  ASSERT_TRUE(source);
  EXPECT_TRUE(source->GetIsPlaying());
  Play(200);
  // Frames count from 0, so the last one rendered is the count minus 1. A value of 0 or more there
  // is sound; -1 is silence, as expected after the page has gone.
  const std::int64_t heard = RenderedFrames() - 1;
  EXPECT_GE(OutputFrame(heard), 0);
  fPage.reset();
  EXPECT_FALSE(source->GetIsPlaying());
  const std::int64_t before = RenderedFrames();
  Play(200);
  // Without newly rendered frames the last check would look at a frame from before the stop.
  ASSERT_GT(RenderedFrames(), before);
  EXPECT_EQ(OutputFrame(RenderedFrames() - 1), -1);
}

TEST_F(AudioDevicesPageGui, AMissingTestSoundIsReportedAndThePageStaysUsable) {
  StartPlayout();
  auto& page = Open();
  page.fTestSoundFile = TempPath("no-test.ogg");
  page.tvDevices->setCurrentItem(Item(page.NodeInfo(adtPlayback, "Default")->Node.ReadablePath), 1);
  EXPECT_THROW(page.acPlayTestSoundExecute(), std::exception);
  // The failed start must leave no source behind, and the assignment afterwards shows that the
  // page still takes changes.
  EXPECT_FALSE(page.TestSource());
  page.SetAssignment(adtPlayback, "Default", kNoAudioDeviceID);
  EXPECT_EQ(page.GetAssignment(adtPlayback, "Default"), kNoAudioDeviceID);
}
