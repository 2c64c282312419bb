/*
 * Checks the single pages of the playlist item dialog: what they show for an item, what they write
 * back on an apply, what they refuse, and how icons, the track search and the side file behave. A
 * typical test prepares an item, opens the dialog on it, sets values in a page's controls and
 * calls ApplyChanges; unreadable input comes out of that call as EConvertError. Settings and
 * standard attributes have to be in place before the dialog opens. The track search talks to a
 * local server process, and the answer to its modal dialog is arranged before the call that brings
 * it up.
 */
#include "GUI/Editors/TAttributesEditPlaylistItemPageForm.h"
#include "GUI/Editors/TEditAttributesForm.h"
#include "GUI/Editors/TEditPlaylistItemForm.h"
#include "GUI/Editors/TFileEditPlaylistItemPageForm.h"
#include "GUI/Editors/TGeneralEditPlaylistItemPageForm.h"
#include "GUI/Editors/TLiveFeedEditPlaylistItemPageForm.h"
#include "GUI/Editors/TStreamEditPlaylistItemPageForm.h"
#include "modules/Audio/TBassAudioModule.h"
#include "modules/Core/TCoreModule.h"
#include "modules/CoreGUI/TCoreGUIModule.h"

#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IStreamPlaylistItems.h"
#include "Playlist/TCommandPlaylistItem.h"
#include "Playlist/TDummyPlaylistItem.h"
#include "Playlist/TFilePlaylistItem.h"
#include "Playlist/TFiniteLiveFeedPlaylistItem.h"
#include "Playlist/TStreamPlaylistItem.h"

#include "Classes/Base/EConvertError.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Net/TIdHTTPEx.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/IStandardAttribute.h"
#include "Classes/Instance/TInstanceTest.h"
#include "Classes/Instance/TStandardAttribute.h"

#include "ModalAnswer.h"
#include "TEditPlaylistItemPagesTest.h"
#include "TestServers.h"
#include "support/AudioFixtures.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

#include <memory>

class EditPlaylistItemPagesGui : public TEditPlaylistItemPagesTest {
protected:
  void StartInstance() {
    // Names the icon folder but does not make it; a test that needs icons creates it first.
    WriteTempFile("config/Trevalon.ini", ("[Options]\r\nIconFolder=" + TempPath("icons")).toUtf8() + "\r\n");
    CreateInstance({&TCoreModule::ClassInfo(), &TCoreGUIModule::ClassInfo()})->Initialize();
  }

  // The order of the calls becomes the index in the editor's Attributes(), so a test adds them
  // before OpenDialog and then finds the first one at 0. iValues are the choices of a drop-down
  // list.
  Ref<IStandardAttribute> AddStandardAttribute(const QString& iName, TAttributeKind iKind,
                                               const QStringList& iValues = {}) {
    const auto attribute = MakeRef<TStandardAttribute>(Ref<IInstanceData>(fInstance));
    attribute->SetName(iName);
    attribute->SetKind(iKind);
    for (const QString& value : iValues) attribute->GetValues()->Add(value);
    fInstance->GetStandardAttributes()->Add(attribute);
    return attribute;
  }
};

TEST_F(EditPlaylistItemPagesGui, EachKindOfItemGetsItsOwnPages) {
  StartInstance();
  const Ref<IInstanceData> instance(fInstance);
  // The first three kinds differ in one page, their own; the command item has no such page and no
  // Cue Editor either.
  const std::pair<Ref<IPlaylistItem>, QStringList> cases[] = {
      {MakeRef<TFilePlaylistItem>(instance), {"General", "Audio File", "Playback", "Attributes", "Cue Editor"}},
      {MakeRef<TFiniteLiveFeedPlaylistItem>(instance), {"General", "Live Feed", "Playback", "Attributes", "Cue Editor"}},
      {MakeRef<TStreamPlaylistItem>(instance), {"General", "Stream", "Playback", "Attributes", "Cue Editor"}},
      {MakeRef<TCommandPlaylistItem>(instance), {"General", "Playback", "Attributes"}},
  };
  for (const auto& [item, tabs] : cases) {
    OpenDialog(item);
    EXPECT_EQ(VisibleTabs(), tabs) << item->GetSummary().toStdString();
  }
}

// The duration reaches the item only from a box the item lets the user edit, only when its text
// changed, and only when it reads.
TEST_F(EditPlaylistItemPagesGui, TheDurationIsSavedOnlyWhenEditableChangedAndReadable) {
  StartInstance();
  const Ref<IInstanceData> instance(fInstance);
  struct TCase {
    const char* Name;
    Ref<IPlaylistItem> Item;
    QString Typed;
    bool Applies;
    TTimeValue Expected;
  };
  // The box shows 61.5 as "00:01:01", without the half second, so saving unchanged text would cut
  // the stored value to 61. "2:03.25" reads as 2 * 60 + 3.25 = 123.25 and a bare "90" as seconds.
  // The command item ignores what is typed yet the apply succeeds, while "1 min" makes
  // ApplyChanges throw and leaves 61.5.
  const TCase cases[] = {
      {"not editable", MakeRef<TCommandPlaylistItem>(instance), "0:30", true, 61.5},
      {"unchanged text", MakeRef<TDummyPlaylistItem>(instance), "00:01:01", true, 61.5},
      {"minutes and seconds", MakeRef<TDummyPlaylistItem>(instance), "2:03.25", true, 123.25},
      {"seconds", MakeRef<TDummyPlaylistItem>(instance), "90", true, 90},
      {"unreadable", MakeRef<TDummyPlaylistItem>(instance), "1 min", false, 61.5},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    test.Item->SetDuration(61.5);
    OpenDialog(test.Item);
    auto& general = Page<TGeneralEditPlaylistItemPageForm>();
    EXPECT_EQ(general.edDuration->text(), "00:01:01");
    general.edDuration->setText(test.Typed);
    if (test.Applies) {
      EXPECT_TRUE(fDialog->ApplyChanges());
    } else {
      EXPECT_THROW(fDialog->ApplyChanges(), EConvertError);
    }
    EXPECT_DOUBLE_EQ(test.Item->GetDuration(), test.Expected);
  }
}

// The attributes are the Attributes page's: saving the General page alone keeps them.
TEST_F(EditPlaylistItemPagesGui, TheGeneralPageLeavesTheAttributesAlone) {
  StartInstance();
  const Ref<IPlaylistItem> item = MakeRef<TDummyPlaylistItem>(Ref<IInstanceData>(fInstance));
  item->GetAttributes()->SetValue("Album", "Blue");
  TGeneralEditPlaylistItemPageForm page(nullptr, fInstance);
  // There is no dialog and so no clone here: the same item is passed as the first and the last
  // argument, and SaveItem writes straight into it.
  page.LoadItem(item, nullptr, nullptr, item);
  page.edEndType->setText("Fade");
  page.SaveItem();
  EXPECT_EQ(item->GetEndType(), "Fade");
  EXPECT_EQ(item->GetAttributes()->GetValue("Album"), "Blue");
}

TEST_F(EditPlaylistItemPagesGui, IconsInTheIconFolderAreStoredRelativeToItOthersWithTheirPath) {
  StartInstance();
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(Qt::red);
  // QImage::save creates no folders, so both must exist before the pictures are written.
  ASSERT_TRUE(QDir().mkpath(TempPath("icons/sub")) && QDir().mkpath(TempPath("elsewhere")));
  ASSERT_TRUE(image.save(TempPath("icons/sub/a.png")) && image.save(TempPath("elsewhere/b.png")));
  const Ref<IPlaylistItem> item = MakeRef<TDummyPlaylistItem>(Ref<IInstanceData>(fInstance));
  OpenDialog(item);
  auto& general = Page<TGeneralEditPlaylistItemPageForm>();
  EXPECT_FALSE(general.btnIconClear->isEnabled());
  // The stored name is the path below the icon folder: icons/sub/a.png becomes "sub/a.png". The
  // second picture lies outside that folder and keeps its full path.
  const std::pair<QString, QString> cases[] = {{TempPath("icons/sub/a.png"), "sub/a.png"},
                                               {TempPath("elsewhere/b.png"), TempPath("elsewhere/b.png")}};
  for (const auto& [file, stored] : cases) {
    general.SetIconFile(file, false);
    EXPECT_EQ(general.Item()->GetIconFilename(), stored);
    EXPECT_TRUE(general.btnIconClear->isEnabled());
    EXPECT_FALSE(general.pnlIcon->pixmap().isNull());
  }
  // Embedded: the bare name, the picture from the item's own data.
  general.SetIconFile(TempPath("elsewhere/b.png"), true);
  EXPECT_EQ(general.Item()->GetIconFilename(), "b.png");
  EXPECT_FALSE(general.pnlIcon->pixmap().isNull());
  general.ClearIcon();
  EXPECT_EQ(general.Item()->GetIconFilename(), "");
  EXPECT_FALSE(general.btnIconClear->isEnabled());
  // SetIconFile and ClearIcon worked on the page's clone and nothing was applied, so the item
  // never got a name.
  EXPECT_TRUE(item->GetIconFilename().isEmpty());
}

TEST_F(EditPlaylistItemPagesGui, TheFilePageShowsAgeAndLevelsAndKeepsTheManagedNames) {
  StartInstance();
  const auto file = MakeRef<TFilePlaylistItem>(Ref<IInstanceData>(fInstance));
  file->SetFilename("/music/a.mp3");
  file->SetBackupFilename("/backup/a.mp3");
  // Only the peak is set, so the other two level boxes are expected empty rather than showing a
  // number.
  file->SetLevel(ltPeak, -0.5f);
  OpenDialog(file);
  auto& page = Page<TFileEditPlaylistItemPageForm>();
  EXPECT_EQ(page.edFilename->text(), "/music/a.mp3");
  EXPECT_TRUE(page.edBackupFilename->isReadOnly());
  EXPECT_EQ(page.edMaxAge->text(), "");
  EXPECT_EQ(page.edLevelPeak->text(), "-0.5");
  EXPECT_EQ(page.edLevelTruePeak->text(), "");
  EXPECT_EQ(page.edLevelLoudness->text(), "");
  struct TCase {
    QString Typed;
    bool Applies;
    int MaxAge;
  };
  // An empty box stands for 0 in both directions. 99999999999 is above the largest 32-bit int,
  // 2147483647, and is refused with an exception; the 0 in that row is not compared.
  for (const TCase& test : {TCase{"15", true, 15}, TCase{"", true, 0}, TCase{"99999999999", false, 0}}) {
    page.edMaxAge->setText(test.Typed);
    if (test.Applies) {
      EXPECT_TRUE(fDialog->ApplyChanges()) << test.Typed.toStdString();
      EXPECT_EQ(file->GetMaxAge(), test.MaxAge) << test.Typed.toStdString();
    } else {
      EXPECT_THROW(fDialog->ApplyChanges(), EConvertError) << test.Typed.toStdString();
    }
  }
  // The refused number is still in the box and would make the next apply throw too.
  page.edMaxAge->clear();
  page.edFilename->setText("/music/b.mp3");
  EXPECT_TRUE(fDialog->ApplyChanges());
  EXPECT_EQ(file->GetFilename(), "/music/b.mp3");
  EXPECT_EQ(file->GetBackupFilename(), "/backup/a.mp3");
}

TEST_F(EditPlaylistItemPagesGui, TheLiveFeedPageReadsItsDelayOrRefusesIt) {
  StartInstance();
  const auto feed = MakeRef<TFiniteLiveFeedPlaylistItem>(Ref<IInstanceData>(fInstance));
  // A live feed without a duration brings up a modal warning on apply, which nothing here would
  // answer.
  feed->SetDuration(60);
  feed->SetRecordDeviceIndex(3);
  feed->SetDelay(1.5);
  OpenDialog(feed);
  auto& page = Page<TLiveFeedEditPlaylistItemPageForm>();
  EXPECT_EQ(page.cbRecordDevice->currentText(), "Live Feed Input 3");
  // The delay is shown with the decimal sign of the locale, so the expected text is made the same
  // way.
  EXPECT_EQ(page.edDelay->text(), QLocale().toString(1.5));
  struct TCase {
    QString Typed;
    int Device;
    bool Applies;
    TTimeValue Delay;
  };
  // Device is the row of the list and the stored index is one higher: row 0 gives 1, row 7 gives
  // 8. An empty delay reads as 0, and "soon" is refused, so its row skips the comparison of stored
  // values.
  for (const TCase& test : {TCase{"2.25", 0, true, 2.25}, TCase{"", 7, true, 0}, TCase{"soon", 1, false, 0}}) {
    page.edDelay->setText(test.Typed);
    page.cbRecordDevice->setCurrentIndex(test.Device);
    if (!test.Applies) {
      EXPECT_THROW(fDialog->ApplyChanges(), EConvertError) << test.Typed.toStdString();
      continue;
    }
    EXPECT_TRUE(fDialog->ApplyChanges()) << test.Typed.toStdString();
    EXPECT_DOUBLE_EQ(feed->GetDelay(), test.Delay);
    EXPECT_EQ(feed->GetRecordDeviceIndex(), test.Device + 1);
  }
  // No row selected gives the index 0.
  page.cbRecordDevice->setCurrentIndex(-1);
  // The box still holds "soon" from the last round, which would be refused again.
  page.edDelay->clear();
  EXPECT_TRUE(fDialog->ApplyChanges());
  EXPECT_EQ(feed->GetRecordDeviceIndex(), 0);
}

TEST_F(EditPlaylistItemPagesGui, TheStreamPageMovesItsLinkedFields) {
  StartInstance();
  const auto stream = MakeRef<TStreamPlaylistItem>(Ref<IInstanceData>(fInstance));
  stream->SetURL("http://127.0.0.1:8000/live");
  stream->SetDuration(60);
  OpenDialog(stream);
  auto& page = Page<TStreamEditPlaylistItemPageForm>();
  EXPECT_EQ(page.edURL->text(), "http://127.0.0.1:8000/live");
  EXPECT_EQ(page.udTimeout->value(), 10);
  // 0 is a value of its own: it is stored as 0 and does not fall back to the 10 shown at first.
  page.udTimeout->setValue(0);
  page.edFadeIn->setText("3");
  EXPECT_TRUE(fDialog->ApplyChanges());
  EXPECT_EQ(stream->GetTimeout(), 0);
  EXPECT_EQ(stream->GetFadeIn(), 3);
}

// Values the controls cannot show stay as stored unless the user changes that control; "1" reads
// as checked; a name differing in case is another attribute.
TEST_F(EditPlaylistItemPagesGui, TheAttributeEditorKeepsWhatItCannotShowUntilTheUserChangesIt) {
  StartInstance();
  AddStandardAttribute("Speed", akDropDownList, {"Slow", "Fast"});
  AddStandardAttribute("Released", akDate);
  AddStandardAttribute("Aired", akDateTime);
  AddStandardAttribute("Explicit", akCheck);
  AddStandardAttribute("Album", akSingleLine);
  const Ref<IPlaylistItem> item = MakeRef<TDummyPlaylistItem>(Ref<IInstanceData>(fInstance));
  // This is the item's own list, not a copy: the lines added here show up in the dialog, and what
  // ApplyChanges saves is read back through it.
  const Ref<IStrings> stored = item->GetAttributes();
  // "Medium" is not among the choices and "someday" is no date, so their controls have nothing to
  // show; "Mood" has no standard attribute at all.
  for (const char* line : {"Speed=Medium", "Released=someday", "Aired=2024-03-05T06:07:08", "Explicit=1", "album=x",
                           "Mood=calm"})
    stored->Add(line);
  OpenDialog(item);
  TEditAttributesForm& editor = Page<TAttributesEditPlaylistItemPageForm>().Editor();
  const auto& attributes = editor.Attributes();
  ASSERT_EQ(attributes.size(), 5u);
  EXPECT_EQ(qobject_cast<QComboBox*>(attributes[0].EditControl)->currentText(), "");
  EXPECT_TRUE(qobject_cast<QCheckBox*>(attributes[3].EditControl)->isChecked());
  EXPECT_TRUE(fDialog->ApplyChanges());
  EXPECT_EQ(stored->GetValue("Speed"), "Medium");
  EXPECT_EQ(stored->GetValue("Released"), "someday");
  EXPECT_EQ(stored->GetValue("Aired"), "2024-03-05T06:07:08");
  // A check box is written back in its own form even when untouched, so the "1" comes out as
  // "yes".
  EXPECT_EQ(stored->GetValue("Explicit"), "yes");
  // "album" is not the standard "Album": it stays in the grid and is saved as it was.
  ASSERT_GE(editor.vleOtherAttributes->rowCount(), 1);
  // Row 0 is "album" because it was added before "Mood", the other line without a control.
  EXPECT_EQ(editor.vleOtherAttributes->item(0, 0)->text(), "album");
  EXPECT_TRUE(qobject_cast<QLineEdit*>(attributes[4].EditControl)->text().isEmpty());
  EXPECT_TRUE(stored->GetText().contains("album=x")) << stored->GetText().toStdString();
  EXPECT_EQ(stored->GetValue("Mood"), "calm");

  // The user's choice replaces the kept value; an emptied field removes the attribute.
  qobject_cast<QComboBox*>(attributes[0].EditControl)->setCurrentText("Fast");
  // An unchecked box removes the attribute instead of storing a "no".
  qobject_cast<QCheckBox*>(attributes[3].EditControl)->setChecked(false);
  EXPECT_TRUE(fDialog->ApplyChanges());
  EXPECT_EQ(stored->GetValue("Speed"), "Fast");
  EXPECT_EQ(stored->IndexOfName("Explicit"), -1);
  EXPECT_EQ(stored->GetValue("Released"), "someday");
}

TEST_F(EditPlaylistItemPagesGui, WithoutStandardAttributesTheEditorSaysSoAndKeepsEveryAttributeInTheGrid) {
  StartInstance();
  const Ref<IPlaylistItem> item = MakeRef<TDummyPlaylistItem>(Ref<IInstanceData>(fInstance));
  item->GetAttributes()->SetValue("Year", "1999");
  OpenDialog(item);
  TEditAttributesForm& editor = Page<TAttributesEditPlaylistItemPageForm>().Editor();
  EXPECT_TRUE(editor.Attributes().empty());
  // No control exists for "Year", so GetValues has to take it from the grid.
  EXPECT_EQ(editor.GetValues()->GetText().trimmed(), "Year=1999");
  EXPECT_TRUE(fDialog->ApplyChanges());
  EXPECT_EQ(item->GetAttributes()->GetValue("Year"), "1999");
}

// "Search..." of an iTunes track ID asks the search service (a loopback server with recorded
// replies) for the item's artist and title: the songs of the reply are offered, the chosen one's ID
// goes into the field; a reply without songs or a malformed one is said so and changes nothing.
TEST_F(EditPlaylistItemPagesGui, TheTrackIDSearchOffersTheSongsOfTheReplyAndTakesTheChosenOnesID) {
  TServerProcess server;
  ASSERT_TRUE(server.Start(QStringLiteral("http_server.py"), {})) << "no HTTP test server: the test cannot run without it";
  // TrackID belongs to the last song, the row the handler below picks; it stays empty where the
  // reply offers none.
  const struct {
    const char* Recording;
    QString Shown;  // the offered songs, or the message
    QString TrackID;
  } cases[] = {
      {"itunes-songs.json", "Ann & Co - Night+Day (Blue Hours)\nAnn & Co - Night+Day (Live) (Live at the Hall)",
       "1440861240"},
      {"itunes-no-songs.json", "No matches found.", ""},
      {"not-an-object.json", "Invalid reply: results not found in JSON", ""},
  };
  for (const auto& test : cases) {
    // The URL names the recording, so each round needs its own settings, written before a new
    // instance is created.
    WriteTempFile("config/Trevalon.ini", ("[ITunesSearch]\r\nURL=" + server.URL(QString("/recorded/%1/search").arg(test.Recording)) + "\r\n").toUtf8());
    CreateInstance({&TCoreModule::ClassInfo(), &TCoreGUIModule::ClassInfo()})->Initialize();
    AddStandardAttribute("iTunes", akITunesTrackID);
    const Ref<IPlaylistItem> item = MakeRef<TDummyPlaylistItem>(Ref<IInstanceData>(fInstance));
    item->SetArtist("Ann & Co");
    item->SetTitle("Night+Day");
    OpenDialog(item);
    TEditAttributesForm& editor = Page<TAttributesEditPlaylistItemPageForm>().Editor();
    ASSERT_EQ(editor.Attributes().size(), 1u);
    QString shown;
    // Set up before SearchTrackID, which waits in the modal dialog. A dialog with a list is the
    // choice of songs and anything else is a message, so one handler serves all rows.
    AnswerNextModal([&](QWidget* iDialog) {
      if (auto* list = iDialog->findChild<QListWidget*>()) {
        for (int row = 0; row < list->count(); ++row) shown += (row > 0 ? "\n" : "") + list->item(row)->text();
        // The last row and not the first, so that the ID shows the user's choice counted and not a
        // preset one.
        list->setCurrentRow(list->count() - 1);
        ClickButton(iDialog, QStringLiteral("OK"));
      } else {
        shown = DialogText(iDialog);
        ClickButton(iDialog, QStringLiteral("OK"));
      }
    });
    editor.SearchTrackID(0);
    EXPECT_EQ(shown, test.Shown) << test.Recording;
    EXPECT_EQ(qobject_cast<QLineEdit*>(editor.Attributes()[0].EditControl)->text(), test.TrackID) << test.Recording;
    // The term is the artist, a blank and the title, every reserved character encoded.
    TNetSettings settings;
    const QString requests = TIdHTTPEx::GetSync(settings, server.URL(QStringLiteral("/recordedlog")));
    // The term "Ann & Co Night+Day" is expected with %20 for a blank, %26 for & and %2B for +.
    // Sent plainly, & would end the parameter and + could be read as a blank. As the whole log is
    // compared, the round may have made just this one request.
    EXPECT_EQ(requests.trimmed(), QString("/recorded/%1/search?term=Ann%20%26%20Co%20Night%2BDay").arg(test.Recording));
    fDialog.reset();
  }
}

// The export menu writes the edited clone, not the item, to the file's side file and reads the side
// file back into the pages; the item itself changes only with OK.
TEST_F(EditPlaylistItemPagesGui, ExportToTheSideFileWritesTheEditsAndRereadBringsThemBack) {
  WriteTempFile("config/Trevalon.ini", "");
  const Ref<TInstanceData> instance = CreateInstance({&TCoreModule::ClassInfo(), &TCoreGUIModule::ClassInfo(), &TBassAudioModule::ClassInfo()});
  // This has to be set before Initialize, so the test creates the instance itself instead of
  // calling StartInstance, which does both at once.
  instance->GetConfig()->WriteString("bass", "NoAudio", "VirtualClock", "on");
  instance->Initialize();
  TAudioFixture fixture;
  fixture.Seconds = 2;
  const QString audio = TempPath("song.wav");
  // Copied into the temporary folder because the side file is written next to the audio file, as
  // song.wav.tmd.
  ASSERT_TRUE(QFile::copy(AudioFixturePath(fixture), audio));
  const auto file = MakeRef<TFilePlaylistItem>(Ref<IInstanceData>(fInstance));
  file->SetFilename(audio);
  file->SetTitle("Stored");
  OpenDialog(file);
  QLineEdit* title = Page<TGeneralEditPlaylistItemPageForm>().edTitle;
  // Typed over the whole title, as the page takes only what the user types.
  const auto type = [title](const QString& iText) {
    title->selectAll();
    for (const QChar character : iText) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
      QApplication::sendEvent(title, &press);
    }
  };
  // The export is called directly below, past the menu entry, so the entry's state is checked on
  // its own.
  ASSERT_TRUE(fDialog->miExportTMD->isEnabled());
  type("Exported");
  fDialog->ExportToTMD();
  EXPECT_EQ(fDialog->btnExport->text(), "Done");
  EXPECT_EQ(file->GetTitle(), "Stored");
  QFile side(audio + ".tmd");
  ASSERT_TRUE(side.open(QIODevice::ReadOnly));
  EXPECT_TRUE(side.readAll().contains("Exported"));

  // A title found neither in the side file nor in the item, so "Exported" afterwards can only have
  // come from the side file.
  type("Typed");
  fDialog->RereadTMD();
  EXPECT_EQ(title->text(), "Exported");
  EXPECT_EQ(file->GetTitle(), "Stored");
  fDialog->btnCancel->click();
  EXPECT_EQ(file->GetTitle(), "Stored");
}
