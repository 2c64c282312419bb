/*
 * Tests the playlist import settings dialog against a settings object, with a small external
 * importer and its own dialog registered beside the real modules. The fixture starts an instance,
 * registers both test classes with its factory, reads the available formats and creates the
 * settings with a stored server name. Each test then fills the settings, obtains a dialog, works
 * its widgets and confirms with OK, after which the settings are compared. The importer's
 * configuration travels separately from the choice of source, so several tests check that the
 * server name survives.
 */
#include "TConfigPageTest.h"
#include "ModalAnswer.h"

#include "modules/Core/TCoreModule.h"
#include "modules/CoreGUI/TCoreGUIModule.h"
#include "modules/CoreGUI/TPlaylistImportSettingsConfigForm.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/ConfigFormTools.h"
#include "GUI/Config/TConfigFormAdapter.h"

#include "Playlist/IExtPlaylistImporter.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistStorage.h"
#include "Playlist/TPlaylistImportSettings.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Config/TBaseConfigObject.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Objects/TFactoryClassAdapter.h"
#include "Classes/Serialization/PersistentFields.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// An outside scheduling system's importer with one setting, the server it asks.
class TTestSchedulerImporter : public TBaseConfigObject, public virtual IExtPlaylistImporter {
public:
  // The description is built once, on the first call, and shared afterwards. The class ID
  // "TestScheduler" is what the settings store as their source, while the description "Test
  // Scheduler" is what the combo box shows. The persistent field ties the key "Server" to fServer.
  static const TInstanceObjectClass& ClassInfo() {
    static const auto info = TInstanceObjectClass::Declare<TTestSchedulerImporter, TBaseConfigObject>(
        QStringLiteral("TTestSchedulerImporter"),
        {ClassIDAttribute(QStringLiteral("TestScheduler")), ClassDescriptionAttribute(QStringLiteral("Test Scheduler")),
         PersistentFieldsAttribute({PersistentString(&TTestSchedulerImporter::fServer, QStringLiteral("Server"))})});
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  explicit TTestSchedulerImporter(const Ref<IInstanceData>& iInstance) : TBaseConfigObject(iInstance) {
    ApplyFieldDefaults(ClassInfo());
  }
  // No test here imports a playlist, so a null result is enough to satisfy the interface.
  Ref<IPlaylist> GetPlaylist(TDateTime, int, int, const TReferenceDatabase&, TFileImportTasks) override {
    return nullptr;
  }

  QString fServer;
};

// The importer's own settings dialog.
class TTestSchedulerDialog : public TBaseConfigForm {
public:
  // The attribute names the interface this form can configure; it refers to IExtPlaylistImporter
  // and not to the test importer's class.
  static const TConfigFormClass& FormClassInfo() {
    static const auto info = TConfigFormClass::Declare<TTestSchedulerDialog, TBaseConfigForm>(
        "TTestSchedulerDialog", {SupportsObjectAttribute<IExtPlaylistImporter>()});
    return info;
  }
  TTestSchedulerDialog(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                       const Ref<IInstanceData>& iInstance)
      : TBaseConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
    // The object name is needed by the modal test, which finds this edit with findChild. The link
    // uses the same "Server" name as the importer's persistent field, and the two must stay equal.
    edServer->setObjectName("edServer");
    LinkTo(edServer, "Server");
  }
  // Member initializers run after the base class constructor, so pnlMain already exists here. As
  // the parent widget it also owns the edit.
  QLineEdit* edServer = new QLineEdit(pnlMain);
};

// Returns the item texts in display order, so comparisons cover the order of the choices as well
// as their presence.
QStringList Entries(const QComboBox& iList) {
  QStringList entries;
  for (int i = 0; i < iList.count(); ++i) entries.append(iList.itemText(i));
  return entries;
}

// The dialog loaded again from its settings, as a dialog kept open while they change would be.
class TReloadedImportSettingsDialog : public TPlaylistImportSettingsConfigForm {
public:
  using TPlaylistImportSettingsConfigForm::TPlaylistImportSettingsConfigForm;
  using TPlaylistImportSettingsConfigForm::DoLoad;
};

}  // namespace

// The dialog as the core GUI module provides it, on an instance with one outside importer.
class PlaylistImportSettingsDialogGui : public TConfigPageTest {
protected:
  // The order matters: the factory belongs to the started instance, so the test classes can be
  // registered only after Start, and the settings need that same instance.
  void SetUp() override {
    TConfigPageTest::SetUp();
    Start({&TCoreModule::ClassInfo(), &TCoreGUIModule::ClassInfo()});
    IFactory& factory = *fInstance->GetFactory();
    factory.RegisterClass(IExtPlaylistImporter::IID, MakeRef<TFactoryClassAdapter>(TTestSchedulerImporter::ClassInfo()), 0);
    factory.RegisterClass(IConfigFormAdapter::IID, TTestSchedulerDialog::FormClassInfo().CreateAdapter(), 0);
    fFormats = factory.GetClasses(IPlaylistImporter::IID);
    // The tests use formats 0 and 1 as two different choices. A fatal failure in SetUp keeps the
    // test body from running, so those indexes are not reached with a shorter list.
    ASSERT_GE(fFormats.size(), 2u);
    fSettings = MakeRef<TPlaylistImportSettings>(fInstance);
    // This server name is the baseline that later checks look for when the configuration should
    // have been left alone.
    fSettings->SetExtConfig(ServerConfig("old.example"));
  }
  static Ref<IConfigValues> ServerConfig(const QString& iServer) {
    const Ref<IConfigValues> values = CreateConfigValues();
    values->WriteString("Server", iServer);
    return values;
  }
  // The dialog the framework picks for the settings.
  std::unique_ptr<TPlaylistImportSettingsConfigForm> Dialog() {
    const Ref<IConfigFormAdapter> adapter = FindConfigFormAdapter(fInstance, fSettings);
    // ASSERT_TRUE can't be used in a function that returns a value, so the failure is recorded
    // here and null is returned for the caller's own assertion to stop on.
    EXPECT_TRUE(adapter);
    if (!adapter) return nullptr;
    // The adapter supplies the form class, which creates the dialog for the settings. No owner
    // widget is passed, so the returned unique_ptr is what deletes it. A dialog of another type
    // gives null through the pointer cast.
    return std::unique_ptr<TPlaylistImportSettingsConfigForm>(dynamic_cast<TPlaylistImportSettingsConfigForm*>(
        dynamic_cast<TConfigFormAdapter&>(*adapter).DialogClass().CreateDialog(nullptr, nullptr, fSettings, fInstance)));
  }

  // Kept in the order the factory returns them, which the tests expect to be the row order of the
  // format list.
  std::vector<Ref<IFactoryClass>> fFormats;
  Ref<TPlaylistImportSettings> fSettings;
};

TEST_F(PlaylistImportSettingsDialogGui, TheDialogShowsAndStoresTheSettings) {
  // The second format is stored because an empty format also shows the first row; choosing row 0
  // would not prove that the stored value was read.
  fSettings->SetFileFormat(fFormats[1]->GetClassID());
  fSettings->SetImportStyle(isHour);
  fSettings->SetHourSplitMode(smTitle);
  fSettings->SetHourSplitParameter("News");
  fSettings->SetBlockSplitMode(smDuration);
  fSettings->SetBlockSplitParameter("15:00");
  fSettings->SetSourceFolder("/logs");
  fSettings->SetFilenameFormat("%Y%M%D.txt");
  fSettings->SetFileImportTasks({fitTMD, fitAutoCue});
  const auto dialog = Dialog();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->windowTitle(), "Configure Playlist Import");
  EXPECT_EQ(Entries(*dialog->cbImportSource), (QStringList{"File", "Test Scheduler"}));
  EXPECT_EQ(dialog->cbImportSource->currentText(), "File");
  // There is nothing to configure for plain files; the button becomes enabled below once the
  // external importer is selected.
  EXPECT_FALSE(dialog->btnConfigure->isEnabled());
  EXPECT_EQ(dialog->cbFileFormat->count(), int(fFormats.size()));
  EXPECT_EQ(dialog->cbFileFormat->currentText(), fFormats[1]->GetClassDescription());
  EXPECT_EQ(Entries(*dialog->cbImportStyle),
            (QStringList{"One file per day", "One file per hour", "One file per block"}));
  EXPECT_EQ(Entries(*dialog->cbBlockSplitMode),
            (QStringList{"Automatic", "Don't split", "Fixed time", "Duration", "Title", "Exact title"}));
  EXPECT_EQ(dialog->cbImportStyle->currentText(), "One file per hour");
  EXPECT_EQ(dialog->cbHourSplitMode->currentText(), "Title");
  EXPECT_EQ(dialog->edHourSplitParameter->text(), "News");
  EXPECT_EQ(dialog->cbBlockSplitMode->currentText(), "Duration");
  EXPECT_EQ(dialog->edBlockSplitParameter->text(), "15:00");
  EXPECT_EQ(dialog->edSourceFolder->text(), "/logs");
  EXPECT_EQ(dialog->edFilenameFormat->text(), "%Y%M%D.txt");
  EXPECT_EQ(Checked(*dialog->clbFileImportTasks), (QStringList{"Read TMD file", "Perform Auto Cue"}));
  EXPECT_EQ(dialog->clbFileImportTasks->count(), 11);

  dialog->cbImportSource->setCurrentText("Test Scheduler");
  EXPECT_TRUE(dialog->btnConfigure->isEnabled());
  dialog->cbFileFormat->setCurrentIndex(0);
  // Row 2 is "One file per block", which is saved as isBlock.
  dialog->cbImportStyle->setCurrentIndex(2);
  dialog->cbBlockSplitMode->setCurrentText("Exact title");
  dialog->edSourceFolder->setText("/import");
  // Row 0 is the TMD task, so of the two stored tasks just fitAutoCue remains after OK.
  dialog->clbFileImportTasks->item(0)->setCheckState(Qt::Unchecked);
  dialog->btnOkClick();
  EXPECT_EQ(fSettings->GetExtSource(), "TestScheduler");
  // Switching the source does not replace the configuration already held for the importer.
  EXPECT_EQ(fSettings->GetExtConfig()->ReadString("Server"), "old.example");
  EXPECT_EQ(fSettings->GetFileFormat(), fFormats[0]->GetClassID());
  EXPECT_EQ(fSettings->GetImportStyle(), isBlock);
  // The hour split mode was not touched in the dialog and must come back as it was stored, unlike
  // the block split mode next to it.
  EXPECT_EQ(fSettings->GetHourSplitMode(), smTitle);
  EXPECT_EQ(fSettings->GetBlockSplitMode(), smExactTitle);
  EXPECT_EQ(fSettings->GetSourceFolder(), "/import");
  EXPECT_EQ(fSettings->GetFileImportTasks(), TFileImportTasks{fitAutoCue});
}

// A source or format whose module is switched off stays the station's setting until another one
// is picked; the outside importer's settings are kept either way.
TEST_F(PlaylistImportSettingsDialogGui, UnavailableSourcesAndFormatsAreShownAndKept) {
  struct TCase {
    QString StoredSource;
    QString ShownSource;
    int PickSource;  // -1: leave the choice
    QString SavedSource;
    QString StoredFormat;
    QString ShownFormat;
    int PickFormat;
    QString SavedFormat;
  };
  // IDs are what the settings store and descriptions are what the list shows, so the cases need
  // both for the first and the last format.
  const QString first = fFormats[0]->GetClassID(), last = fFormats.back()->GetClassID();
  const QString firstShown = fFormats[0]->GetClassDescription(), lastShown = fFormats.back()->GetClassDescription();
  // Leaving an unavailable entry selected saves its bare ID, without the "(not available)" suffix.
  // Picking source row 0 saves an empty source, and row 1 saves "TestScheduler". An empty format
  // behaves differently from an empty source: the first format is shown and OK stores its ID, even
  // though nothing was picked.
  const TCase cases[] = {
      {"GoneScheduler", "GoneScheduler (not available)", -1, "GoneScheduler",
       "GoneFormat", "GoneFormat (not available)", -1, "GoneFormat"},
      {"GoneScheduler", "GoneScheduler (not available)", 0, "",
       "GoneFormat", "GoneFormat (not available)", 0, first},
      {"GoneScheduler", "GoneScheduler (not available)", 1, "TestScheduler", last, lastShown, -1, last},
      {"", "File", -1, "", "", firstShown, -1, first},
      {"TestScheduler", "Test Scheduler", -1, "TestScheduler", first, firstShown, -1, first},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE((c.StoredSource + " / " + c.StoredFormat).toStdString());
    // The settings object is shared by all cases, so both choices are set anew each time. The
    // server configuration is deliberately not reset; it has to last through every OK.
    fSettings->SetExtSource(c.StoredSource);
    fSettings->SetFileFormat(c.StoredFormat);
    const auto dialog = Dialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->cbImportSource->currentText(), c.ShownSource);
    EXPECT_EQ(dialog->cbFileFormat->currentText(), c.ShownFormat);
    // An unavailable importer has no dialog to open, so its entry disables the button just as
    // "File" does.
    EXPECT_EQ(dialog->btnConfigure->isEnabled(), c.ShownSource == "Test Scheduler");
    if (c.PickSource >= 0) dialog->cbImportSource->setCurrentIndex(c.PickSource);
    if (c.PickFormat >= 0) dialog->cbFileFormat->setCurrentIndex(c.PickFormat);
    dialog->btnOkClick();
    EXPECT_EQ(fSettings->GetExtSource(), c.SavedSource);
    EXPECT_EQ(fSettings->GetFileFormat(), c.SavedFormat);
    EXPECT_EQ(fSettings->GetExtConfig()->ReadString("Server"), "old.example");
  }
}

TEST_F(PlaylistImportSettingsDialogGui, OnlyAConfirmedImporterDialogChangesTheWorkingCopy) {
  fSettings->SetExtSource("TestScheduler");
  struct TCase {
    const char* Answer;
    QString Saved;
  };
  // Both cases type the same new server and differ only in the button that closes the importer's
  // dialog: after Cancel the old name is saved, after OK the new one.
  const TCase cases[] = {{"Cancel", "old.example"}, {"OK", "new.example"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Answer);
    // The OK case changes the stored server, so each case starts by putting the old one back.
    fSettings->SetExtConfig(ServerConfig("old.example"));
    const auto dialog = Dialog();
    ASSERT_TRUE(dialog);
    QString shown;
    // The answer has to be arranged before the click, because a modal dialog holds up the click
    // until it is closed. An ASSERT inside the lambda leaves just the lambda, and an answer that
    // never ran leaves the captured text empty, which the check after the click reports.
    AnswerNextModal([&](QWidget* iDialog) {
      auto* server = iDialog->findChild<QLineEdit*>("edServer");
      ASSERT_NE(server, nullptr);
      shown = server->text();
      server->setText("new.example");
      ClickButton(iDialog, c.Answer);
    });
    dialog->btnConfigure->click();
    EXPECT_EQ(shown, "old.example");
    // Nothing reaches the settings before the dialog itself is confirmed.
    EXPECT_EQ(fSettings->GetExtConfig()->ReadString("Server"), "old.example");
    // The outer dialog is confirmed in both cases, so the saved server depends solely on how the
    // inner one was closed.
    dialog->btnOkClick();
    EXPECT_EQ(fSettings->GetExtConfig()->ReadString("Server"), c.Saved);
  }
}

// Every load shows the stored choice among the registered classes only: an entry for an unavailable
// class of an earlier load never stays behind.
TEST_F(PlaylistImportSettingsDialogGui, LoadingAgainShowsOnlyTheNewChoices) {
  struct TCase {
    QString FirstSource, SecondSource;
    QStringList Sources;
    QString SavedSource;
  };
  // The first case repeats an unavailable source and expects a single entry for it, not a
  // duplicate. The others move to a registered source, to a different unavailable one and to an
  // empty one, and the old entry has to disappear each time.
  const TCase cases[] = {
      {"GoneScheduler", "GoneScheduler", {"File", "Test Scheduler", "GoneScheduler (not available)"}, "GoneScheduler"},
      {"GoneScheduler", "TestScheduler", {"File", "Test Scheduler"}, "TestScheduler"},
      {"GoneScheduler", "OtherScheduler", {"File", "Test Scheduler", "OtherScheduler (not available)"}, "OtherScheduler"},
      {"TestScheduler", "", {"File", "Test Scheduler"}, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE((c.FirstSource + " then " + c.SecondSource).toStdString());
    fSettings->SetExtSource(c.FirstSource);
    fSettings->SetFileFormat("GoneFormat");
    // Created directly instead of through Dialog(), since this derived class is what makes DoLoad
    // callable. The same dialog object must see both loads for leftovers to show.
    TReloadedImportSettingsDialog dialog(nullptr, nullptr, fSettings, fInstance);
    dialog.DoLoad();
    fSettings->SetExtSource(c.SecondSource);
    fSettings->SetFileFormat(fFormats[1]->GetClassID());
    dialog.DoLoad();
    EXPECT_EQ(Entries(*dialog.cbImportSource), c.Sources);
    // The first load showed an unavailable format; a count equal to the registered formats proves
    // that its extra row is gone.
    EXPECT_EQ(dialog.cbFileFormat->count(), int(fFormats.size()));
    EXPECT_EQ(dialog.cbFileFormat->currentText(), fFormats[1]->GetClassDescription());
    dialog.btnOkClick();
    EXPECT_EQ(fSettings->GetExtSource(), c.SavedSource);
    EXPECT_EQ(fSettings->GetFileFormat(), fFormats[1]->GetClassID());
  }
}
