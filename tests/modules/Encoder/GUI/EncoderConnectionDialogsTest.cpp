/*
 * Opens the configuration dialogs of the encoder's connection kinds, works their widgets and
 * checks what OK carries back to the connection. A test makes a connection, sets it up, and gets
 * its dialog through the same adapter lookup the program uses; the edits stay in the dialog until
 * `btnOk` is clicked, and the connection's getters then show the result. Derived fixtures change
 * the surroundings: one takes away the extra regions, another adds a sound server. Where a dialog
 * opens a second, modal one, the answer to it has to be arranged before the click that opens it.
 */
#include "ModalAnswer.h"
#include "TEncoderTest.h"
#include "TTestEncoderConnection.h"

#include "modules/Audio/GUI/TBassAudioGUIModule.h"
#include "modules/Audio/GUI/TBassFileEncoderSettingsConfigForm.h"
#include "modules/Core/TCoreModule.h"
#include "modules/Encoder/GUI/TAircheckEncoderConnectionConfigForm.h"
#include "modules/Encoder/GUI/TEncoderGUIModule.h"
#include "modules/Encoder/GUI/TIcecastEncoderConnectionConfigForm.h"
#include "modules/Encoder/GUI/TInternalServerEncoderConnectionConfigForm.h"
#include "modules/Encoder/GUI/TLocalAudioEncoderConnectionConfigForm.h"
#include "modules/Encoder/GUI/TShoutcastEncoderConnectionConfigForm.h"
#include "modules/Encoder/TAircheckEncoderConnection.h"
#include "modules/Encoder/TIcecastEncoderConnection.h"
#include "modules/Encoder/TInternalServerEncoderConnection.h"
#include "modules/Encoder/TLocalAudioEncoderConnection.h"
#include "modules/Encoder/TShoutcastEncoderConnection.h"
#include "support/TestSoundServers.h"

#include "GUI/Config/ConfigFormTools.h"
#include "GUI/Config/TConfigFormAdapter.h"
#include "GUI/TCheckListBoxPopupMenu.h"

#include "Classes/Config/IConfiguration.h"
#include "Playlist/IFileEncoder.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The connections' dialogs as the factory hands them out, on an instance whose encoder has the
// extra regions the fixture gives it (of two the instance has).
class EncoderConnectionDialogsGui : public TEncoderTest {
protected:
  std::vector<const TInstanceObjectClass*> InstanceModules() override {
    return {&TCoreModule::ClassInfo(), &TBassAudioGUIModule::ClassInfo(), &TEncoderGUIModule::ClassInfo()};
  }
  QByteArray InstanceSettings() const override {
    return "[Regions]\r\nActiveCount=2\r\nItem1=North\r\nItem2=South\r\n";
  }
  // The encoder takes its region count when it starts, so the number has to be in the
  // configuration by then.
  void ConfigureInstance(IConfiguration& iConfig) override {
    iConfig.WriteInteger("encoder", "General", "RegionCount", ExtraRegions());
  }
  // Derived fixtures override this to run the same set-up with another count; 0 leaves only the
  // common region.
  virtual int ExtraRegions() const { return 2; }

  Ref<IInstanceData> Instance() { return Ref<IInstanceData>(fInstance); }
  // The dialog the factory chooses for the connection.
  std::unique_ptr<TBaseEncoderConnectionConfigForm> Dialog(const Ref<IInterface>& iConnection) {
    // Returns null when no adapter fits the connection. The adapter is cast by reference, so one
    // of another type throws `std::bad_cast` instead of passing as a missing dialog. The caller
    // owns the dialog.
    const Ref<IConfigFormAdapter> adapter = FindConfigFormAdapter(Instance(), iConnection);
    if (!adapter) return {};
    const TConfigFormClass& dialogClass = dynamic_cast<TConfigFormAdapter&>(*adapter).DialogClass();
    return std::unique_ptr<TBaseEncoderConnectionConfigForm>(dynamic_cast<TBaseEncoderConnectionConfigForm*>(
        dialogClass.CreateDialog(nullptr, nullptr, iConnection, Instance())));
  }
  template <class T>
  std::unique_ptr<T> DialogAs(const Ref<IInterface>& iConnection) {
    // Ownership moves only when the cast succeeds. For a dialog of another type `release` is not
    // called, so `dialog` deletes it and the caller gets null, as it does when there was no dialog
    // at all.
    std::unique_ptr<TBaseEncoderConnectionConfigForm> dialog = Dialog(iConnection);
    T* typed = dynamic_cast<T*>(dialog.get());
    if (typed) dialog.release();
    return std::unique_ptr<T>(typed);
  }
  static QStringList VisiblePages(const TBaseEncoderConnectionConfigForm& iDialog) {
    // A hidden tab still counts in `count()` and keeps its index, so visibility is asked tab by
    // tab.
    QStringList pages;
    for (int i = 0; i < iDialog.pcMain->count(); ++i)
      if (iDialog.pcMain->isTabVisible(i)) pages.append(iDialog.pcMain->tabText(i));
    return pages;
  }
  static QStringList Items(const QComboBox& iBox) {
    QStringList items;
    for (int i = 0; i < iBox.count(); ++i) items.append(iBox.itemText(i));
    return items;
  }
};

class EncoderConnectionDialogsWithoutRegionsGui : public EncoderConnectionDialogsGui {
protected:
  int ExtraRegions() const override { return 0; }
};

TEST_F(EncoderConnectionDialogsGui, EachConnectionGetsTheDialogOfItsKind) {
  // A row holds a maker for the connection, a test for the dialog's type, and the pages and title
  // expected. The connection is made inside the loop, when the fixture's instance exists.
  struct TCase {
    const char* Name;
    std::function<Ref<IInterface>(const Ref<IInstanceData>&)> Connection;
    std::function<bool(TBaseEncoderConnectionConfigForm*)> IsItsDialog;
    QStringList Pages;
    QString Title;
  };
  // Both lists are in tab order. The kinds that send to no server have "General" in place of
  // "Server" and "Metadata".
  const QStringList streaming{"Server", "Metadata", "Regions", "Sound Processing", "Advanced"};
  const QStringList local{"General", "Regions", "Sound Processing", "Advanced"};
  const TCase cases[] = {
      {"Shoutcast", [](const Ref<IInstanceData>& i) { return Ref<IInterface>(MakeRef<TShoutcastEncoderConnection>(i)); },
       [](TBaseEncoderConnectionConfigForm* d) { return dynamic_cast<TShoutcastEncoderConnectionConfigForm*>(d); },
       streaming, "Configure Encoder Connection"},
      {"Icecast", [](const Ref<IInstanceData>& i) { return Ref<IInterface>(MakeRef<TIcecastEncoderConnection>(i)); },
       [](TBaseEncoderConnectionConfigForm* d) { return dynamic_cast<TIcecastEncoderConnectionConfigForm*>(d); },
       streaming, "Configure Encoder Connection"},
      {"built-in server",
       [](const Ref<IInstanceData>& i) { return Ref<IInterface>(MakeRef<TInternalServerEncoderConnection>(i)); },
       [](TBaseEncoderConnectionConfigForm* d) { return dynamic_cast<TInternalServerEncoderConnectionConfigForm*>(d); },
       streaming, "Configure Encoder Connection"},
      // A kind without a dialog of its own gets its closest ancestor's.
      {"other command-line kind",
       [](const Ref<IInstanceData>& i) { return Ref<IInterface>(MakeRef<TTestEncoderConnection>(i)); },
       [](TBaseEncoderConnectionConfigForm* d) {
         // The exact type is compared because `dynamic_cast` would also accept a dialog derived
         // from this class, and the test could then not tell the ancestor's dialog from a more
         // special one.
         return typeid(*d) == typeid(TBaseBassEncEncoderConnectionConfigForm);
       },
       streaming, "Configure Encoder Connection"},
      {"aircheck", [](const Ref<IInstanceData>& i) { return Ref<IInterface>(MakeRef<TAircheckEncoderConnection>(i)); },
       [](TBaseEncoderConnectionConfigForm* d) { return dynamic_cast<TAircheckEncoderConnectionConfigForm*>(d); },
       local, "Configure Aircheck"},
      {"local output",
       [](const Ref<IInstanceData>& i) { return Ref<IInterface>(MakeRef<TLocalAudioEncoderConnection>(i)); },
       [](TBaseEncoderConnectionConfigForm* d) { return dynamic_cast<TLocalAudioEncoderConnectionConfigForm*>(d); },
       local, "Configure Encoder Connection"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto dialog = Dialog(c.Connection(Instance()));
    // The type checks below dereference the dialog, so a missing one has to end the test here.
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(c.IsItsDialog(dialog.get())) << typeid(*dialog).name();
    EXPECT_EQ(VisiblePages(*dialog), c.Pages);
    EXPECT_EQ(dialog->windowTitle(), c.Title);
  }
}

// Item i stands for region i; the regions beyond the check list stay as they were.
TEST_F(EncoderConnectionDialogsGui, TheRegionsPageShowsTheRegionSetItemByItem) {
  const auto connection = MakeRef<TIcecastEncoderConnection>(Instance());
  TByteSet regions;
  // Region 0 is "Common", 2 is "South", and 7 lies beyond the three items of the list. Region 1,
  // "North", is left out, so the list must show a gap.
  regions.set(0).set(2).set(7);
  connection->SetRegions(regions);
  const auto dialog = Dialog(connection);
  ASSERT_TRUE(dialog);
  QStringList items;
  QStringList checked;
  for (int i = 0; i < dialog->clbRegions->count(); ++i) {
    items.append(dialog->clbRegions->item(i)->text());
    if (dialog->clbRegions->item(i)->checkState() == Qt::Checked) checked.append(items.last());
  }
  EXPECT_EQ(items, (QStringList{"Common", "North", "South"}));
  EXPECT_EQ(checked, (QStringList{"Common", "South"}));
  auto& menu = EnsureCheckListBoxPopupMenu(*dialog->clbRegions);
  // Selecting all checks items 0 to 2, and unchecking item 0 leaves 1 and 2. Region 7 has no item,
  // so OK must take it over from the old set: {0, 2, 7} becomes {1, 2, 7}.
  menu.SelectAll();
  dialog->clbRegions->item(0)->setCheckState(Qt::Unchecked);
  dialog->btnOk->click();
  TByteSet expected;
  expected.set(1).set(2).set(7);
  EXPECT_EQ(connection->GetRegions(), expected);
}

TEST_F(EncoderConnectionDialogsWithoutRegionsGui, TheRegionsPageIsHiddenWithoutExtraRegions) {
  const auto dialog = Dialog(MakeRef<TIcecastEncoderConnection>(Instance()));
  ASSERT_TRUE(dialog);
  EXPECT_FALSE(VisiblePages(*dialog).contains("Regions"));
  // OK has to work with the page hidden as well; nothing is expected of the regions afterwards.
  dialog->btnOk->click();
}

// The stored bit rate is kept when only the title changes, also one the list lacks (where the
// list's first rate used to take its place); a new connection's port is the default.
TEST_F(EncoderConnectionDialogsGui, TheStreamFormatKeepsWhatTheDialogDidNotChange) {
  struct TCase {
    int Bitrate;
    QString Shown;
    int Saved;
  };
  // `Shown` and `Saved` equal the stored rate in all rows. 100 is a rate the list has to take in
  // specially, so that the box can show it and OK does not replace it.
  const TCase cases[] = {{192, "192", 192}, {100, "100", 100}, {24, "24", 24}, {500, "500", 500}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Bitrate);
    const auto connection = MakeRef<TIcecastEncoderConnection>(Instance());
    connection->SetBitrate(c.Bitrate);
    const auto dialog = DialogAs<TIcecastEncoderConnectionConfigForm>(connection);
    ASSERT_TRUE(dialog);
    // No port was set on the connection, so this is its default.
    EXPECT_EQ(dialog->edPort->value(), 8000);
    EXPECT_EQ(dialog->cbBitrate->currentText(), c.Shown);
    // The title gives OK a real change to save while the bit rate is left alone.
    dialog->edTitle->setText("Morning Show");
    dialog->btnOk->click();
    EXPECT_EQ(connection->GetBitrate(), c.Saved);
    EXPECT_EQ(connection->GetTitle(), "Morning Show");
  }
  // A rate in the list between two others keeps the list in order.
  const auto connection = MakeRef<TIcecastEncoderConnection>(Instance());
  connection->SetBitrate(100);
  const auto dialog = DialogAs<TIcecastEncoderConnectionConfigForm>(connection);
  // Four entries from index 6 on: 100 has been put between 96 and 112, not at the end of the list.
  EXPECT_EQ(Items(*dialog->cbBitrate).mid(6, 4), (QStringList{"80", "96", "100", "112"}));
  // A rate that was added for the connection does not bind it: choosing another one replaces the
  // 100.
  dialog->cbBitrate->setCurrentText("320");
  dialog->btnOk->click();
  EXPECT_EQ(connection->GetBitrate(), 320);
}

TEST_F(EncoderConnectionDialogsGui, TheServerPageFitsTheKindAndTheFormat) {
  const auto shoutcast = MakeRef<TShoutcastEncoderConnection>(Instance());
  // Starting with the custom format makes the MIME type field visible at first, so that the switch
  // to MP3 can be seen to hide it.
  shoutcast->SetAudioFormat(sfCustom);
  const auto scDialog = DialogAs<TShoutcastEncoderConnectionConfigForm>(shoutcast);
  ASSERT_TRUE(scDialog);
  // `isVisible` is true only when the parents are shown too, so without this the visibility checks
  // would fail for any field.
  scDialog->show();
  // The formats the server takes; the MIME type only for a custom command.
  EXPECT_EQ(Items(*scDialog->cbAudioFormat), (QStringList{"MP3", "Custom"}));
  // "Custom" is the second row here but the fourth for Icecast, so a row number cannot stand for
  // the format's enumerator; the dialog has to translate between them.
  EXPECT_EQ(scDialog->cbAudioFormat->currentText(), "Custom");
  EXPECT_TRUE(scDialog->edMIMEType->isVisible());
  // Row 0 is MP3. The field must vanish with the choice itself, before OK.
  scDialog->cbAudioFormat->setCurrentIndex(0);
  EXPECT_FALSE(scDialog->edMIMEType->isVisible());
  EXPECT_EQ(scDialog->edPassword->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(scDialog->edStreamID->isVisible());
  scDialog->edStreamID->setText("2");
  scDialog->btnOk->click();
  EXPECT_EQ(shoutcast->GetAudioFormat(), sfMP3);
  // The stream ID is read by its field name, which shows that the text from the dialog reached the
  // connection's stored fields.
  EXPECT_EQ(shoutcast->GetField("StreamID").toString(), "2");

  const auto icecast = MakeRef<TIcecastEncoderConnection>(Instance());
  // Opus is offered by this kind but not by Shoutcast, and it needs no MIME type from the user.
  icecast->SetAudioFormat(sfOpus);
  const auto iceDialog = DialogAs<TIcecastEncoderConnectionConfigForm>(icecast);
  ASSERT_TRUE(iceDialog);
  iceDialog->show();
  EXPECT_EQ(Items(*iceDialog->cbAudioFormat), (QStringList{"MP3", "Ogg Vorbis", "Opus", "Custom"}));
  EXPECT_EQ(iceDialog->cbAudioFormat->currentText(), "Opus");
  EXPECT_FALSE(iceDialog->edMIMEType->isVisible());
  iceDialog->edMount->setText("/live.opus");
  iceDialog->edPassword->setText("secret");
  EXPECT_EQ(iceDialog->udFetchListenersInterval->singleStep(), 5);
  iceDialog->btnOk->click();
  EXPECT_EQ(icecast->GetField("Mount").toString(), "/live.opus");
  EXPECT_EQ(icecast->GetField("Password").toString(), "secret");
  // The format was never touched in the dialog, so OK has to write back the same one.
  EXPECT_EQ(icecast->GetAudioFormat(), sfOpus);
}

// "Change..." edits a copy: the summary follows it, the connection only with OK.
TEST_F(EncoderConnectionDialogsGui, TheAircheckEditsItsFileFormatOnACopy) {
  const auto connection = MakeRef<TAircheckEncoderConnection>(Instance());
  const auto dialog = DialogAs<TAircheckEncoderConnectionConfigForm>(connection);
  ASSERT_TRUE(dialog);
  // A new connection's settings, put into words by the dialog.
  EXPECT_EQ(dialog->lblFileFormat->text(), "MP3, 128 kbps, joint stereo");
  // The click on `btnChangeFormat` returns only when the modal dialog has closed, so its answer
  // must be arranged beforehand.
  AnswerNextModal([](QWidget* iDialog) {
    auto* format = dynamic_cast<TBassFileEncoderSettingsConfigForm*>(iDialog);
    ASSERT_TRUE(format);
    format->cbAudioFormat->setCurrentIndex(effFLAC);
    format->btnOk->click();
  });
  dialog->btnChangeFormat->click();
  EXPECT_EQ(dialog->lblFileFormat->text(), "FLAC");
  // At this point the copy is FLAC, as the label says, while the connection still has MP3. Only
  // the click on the outer dialog's OK brings the two together.
  EXPECT_EQ(connection->GetEncoderSettings()->GetAudioFormat(), effMP3);
  dialog->udSplitDuration->setValue(60);
  dialog->btnOk->click();
  EXPECT_EQ(connection->GetEncoderSettings()->GetAudioFormat(), effFLAC);
  EXPECT_EQ(connection->GetSplitDuration(), 60);
}

// "..." starts where the typed folder would be and creates nothing, also when cancelled.
TEST_F(EncoderConnectionDialogsGui, TheAircheckFolderDialogCreatesNoFolder) {
  const auto connection = MakeRef<TAircheckEncoderConnection>(Instance());
  // None of the three folders exists, so the nearest existing one above them is the temporary
  // folder, where the dialog is expected to start.
  const QString typed = TempPath("archive/2026/december");
  connection->SetDirectory(typed);
  const auto dialog = DialogAs<TAircheckEncoderConnectionConfigForm>(connection);
  ASSERT_TRUE(dialog);
  QString start;
  QString title;
  // The callback runs while `click` is still waiting, so the captured locals are set by the time
  // the checks read them.
  AnswerNextModal([&](QWidget* iDialog) {
    auto* folders = qobject_cast<QFileDialog*>(iDialog);
    ASSERT_TRUE(folders);
    start = folders->directory().absolutePath();
    title = folders->windowTitle();
    // Cancelling must leave both the disk and the typed text as they were.
    folders->reject();
  });
  dialog->btnBrowse->click();
  EXPECT_EQ(start, QDir(TempPath()).absolutePath());
  EXPECT_EQ(title, "Select directory");
  EXPECT_FALSE(QDir(TempPath("archive")).exists());
  EXPECT_EQ(dialog->edDirectory->text(), typed);
}

// The local output offers the instance's mixer devices but not the encoder's own inputs; a device
// the instance lacks now stays chosen unless another is.
TEST_F(EncoderConnectionDialogsGui, TheLocalOutputKeepsAnUnknownDevice) {
  const auto connection = MakeRef<TLocalAudioEncoderConnection>(Instance());
  // No device of this name is on the instance, so the dialog has to add an entry of its own to
  // keep it.
  connection->SetPlaybackDevice("USB Headset 3");
  const auto dialog = DialogAs<TLocalAudioEncoderConnectionConfigForm>(connection);
  ASSERT_TRUE(dialog);
  const QStringList items = Items(*dialog->cbPlaybackDevice);
  EXPECT_EQ(dialog->cbPlaybackDevice->currentText(), "USB Headset 3 (not available)");
  for (const QString& item : items) EXPECT_FALSE(item.startsWith("Encoder")) << qPrintable(items.join(", "));
  // Another field is changed so that OK saves something while the device is left alone. The note
  // "(not available)" belongs to the caption only and must not end up in the stored name.
  dialog->edCustomCaption->setText("Studio monitor");
  dialog->btnOk->click();
  EXPECT_EQ(connection->GetPlaybackDevice(), "USB Headset 3");
  EXPECT_EQ(connection->GetCustomCaption(), "Studio monitor");

  const auto chosen = DialogAs<TLocalAudioEncoderConnectionConfigForm>(connection);
  // `findData` looks at the data behind the items, not at their captions, and gives -1 when
  // nothing matches. The device's name is kept there, so the caption is free to differ.
  const int noAudio = chosen->cbPlaybackDevice->findData("NOAUDIO");
  ASSERT_GE(noAudio, 0) << qPrintable(items.join(", "));
  chosen->cbPlaybackDevice->setCurrentIndex(noAudio);
  chosen->btnOk->click();
  EXPECT_EQ(connection->GetPlaybackDevice(), "NOAUDIO");
}

// With a sound server the instance's output devices are offered.
class EncoderLocalOutputPulseGui : public EncoderConnectionDialogsGui {
protected:
  // The server's address has to be in the environment before the base class sets up the instance,
  // or its devices would be looked for elsewhere. Without an address the assertion ends the
  // set-up, and the test body is not run.
  void SetUp() override {
    ASSERT_FALSE(fPulse.Address().isEmpty()) << fPulse.Error().toStdString();
    qputenv("PULSE_SERVER", fPulse.Address().toUtf8());
    EncoderConnectionDialogsGui::SetUp();
  }
  // The order is the reverse of the set-up: the instance goes while the variable still names the
  // server. Unsetting it afterwards keeps it from later tests in the same process.
  void TearDown() override {
    EncoderConnectionDialogsGui::TearDown();
    qunsetenv("PULSE_SERVER");
  }
  // As a member it is there before `SetUp` and outlives `TearDown`, so the server is present for
  // the instance's whole life.
  TPulseTestServer fPulse;
};

TEST_F(EncoderLocalOutputPulseGui, TheSoundServersSinkIsOffered) {
  const auto connection = MakeRef<TLocalAudioEncoderConnection>(Instance());
  const auto dialog = DialogAs<TLocalAudioEncoderConnectionConfigForm>(connection);
  ASSERT_TRUE(dialog);
  const QStringList items = Items(*dialog->cbPlaybackDevice);
  // `filter` heeds upper and lower case by default, so both spellings of the sink's name are
  // tried.
  EXPECT_TRUE(items.filter("Null").size() > 0 || items.filter("null").size() > 0) << qPrintable(items.join(", "));
  for (const QString& item : items) EXPECT_FALSE(item.startsWith("Encoder")) << qPrintable(items.join(", "));
}
