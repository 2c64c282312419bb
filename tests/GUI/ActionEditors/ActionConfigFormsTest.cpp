/*
 * Drives the configuration dialogs of actions and cue markers without a user. A test stores values
 * in an object, lets the adapter found for that object create its dialog, checks what the controls
 * show, changes some of them and calls the OK or Cancel handler. It then reads the object again.
 * Much of this concerns stored values that no longer match anything on this system, which must
 * either survive an untouched OK or change in a defined way.
 */
#include "TActionEditorTest.h"

#include "GUI/ActionEditors/TActionListActionConfigForm.h"
#include "GUI/ActionEditors/TActionsCueDataItemConfigForm.h"
#include "GUI/ActionEditors/TDatabaseActionConfigForm.h"
#include "GUI/ActionEditors/TDBGeneratePlaylistsActionConfigForm.h"
#include "GUI/ActionEditors/TEditActionListForm.h"
#include "GUI/ActionEditors/TMixerActionConfigForm.h"
#include "GUI/ActionEditors/TPlaylistActionConfigForm.h"
#include "GUI/ActionEditors/TStreamActionConfigForm.h"
#include "GUI/ActionEditors/TTrackCueDataItemConfigForm.h"
#include "GUI/Config/ConfigFormTools.h"
#include "GUI/Config/TConfigFormAdapter.h"
#include "GUI/Config/TConfigFormClass.h"

#include "Actions/IActionKinds.h"
#include "DB/SQL/TDBConnectionLite.h"
#include "DB/TDBGeneratePlaylistsAction.h"
#include "Classes/Instance/IDatabaseList.h"
#include "Playlist/ICueData.h"
#include "Playlist/IPlaylistStorage.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Objects/IFactoryClass.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>

#include <memory>

namespace {

struct TDialogCase {
  const char* ClassID;
  const char* Dialog;
};

// Each action kind opens the most specific dialog that fits it.
const TDialogCase kDialogCases[] = {
    {"AutomationOn", "TBaseActionConfigForm"},
    {"DummyAction", "TBaseActionConfigForm"},
    {"ActionContainer", "TActionListActionConfigForm"},
    {"EmergencyActionContainer", "TActionListActionConfigForm"},
    {"PlayFile", "TBaseFileActionConfigForm"},
    {"LoadPlaylist", "TPlaylistActionConfigForm"},
    {"ShufflePlaylist", "TPlaylistActionConfigForm"},
    {"ComPortSend", "TComPortActionConfigForm"},
    {"PlayNetworkFile", "TURLActionConfigForm"},
    {"InsertStream", "TStreamActionConfigForm"},
    {"DatabaseAppendPlaylist", "TDatabasePlaylistActionConfigForm"},
    {"ExecuteCommand", "TExecuteCommandActionConfigForm"},
    {"DownloadFile", "TDownloadFileActionConfigForm"},
    {"SendEmail", "TSendEmailActionConfigForm"},
    {"MuteMixer", "TMixerActionConfigForm"},
    {"UnmuteMixer", "TMixerActionConfigForm"},
};

}  // namespace

class TActionConfigFormsGui : public TActionEditorTest {
protected:
  void SetUp() override {
    TActionEditorTest::SetUp();
    CreateActionInstance();
  }
  // Takes the same path as the program's own lookup: the adapter is found from the object, and its
  // dialog class creates the form. T may be a base of the form that is created, which lets one
  // test open many kinds as TBaseActionConfigForm. The caller owns the dialog.
  template <class T>
  std::unique_ptr<T> Dialog(const Ref<IInterface>& iObject) {
    const Ref<IConfigFormAdapter> adapter = FindConfigFormAdapter(fInstance, iObject);
    EXPECT_TRUE(adapter);
    const TConfigFormClass& dialogClass = dynamic_cast<TConfigFormAdapter&>(*adapter).DialogClass();
    return std::unique_ptr<T>(
        dynamic_cast<T*>(dialogClass.CreateDialog(nullptr, nullptr, iObject, fInstance)));
  }
  static QStringList Entries(const QComboBox& iBox) {
    QStringList entries;
    for (int i = 0; i < iBox.count(); ++i) entries.append(iBox.itemText(i));
    return entries;
  }
  // Finds the marker class by its ID among the factory's classes for ICueDataItem. An unknown ID
  // is reported with ADD_FAILURE, because the ASSERT macros cannot be used in a function that
  // returns a value; the result is then null.
  Ref<ICueDataItem> NewMarker(const QString& iClassID) {
    for (const Ref<IFactoryClass>& markerClass : fInstance->GetFactory()->GetClasses(ICueDataItem::IID))
      if (markerClass->GetClassID() == iClassID)
        return Supports<ICueDataItem>(markerClass->CreateInstance(fInstance));
    ADD_FAILURE() << "no marker class " << iClassID.toStdString();
    return {};
  }
};

TEST_F(TActionConfigFormsGui, EachActionKindOpensItsOwnDialogInFrontOfTheSharedOptions) {
  for (const TDialogCase& c : kDialogCases) {
    SCOPED_TRACE(c.ClassID);
    const Ref<IAction> action = NewAction(c.ClassID);
    const Ref<IConfigFormAdapter> adapter = FindConfigFormAdapter(fInstance, action);
    ASSERT_TRUE(adapter);
    EXPECT_EQ(dynamic_cast<TConfigFormAdapter&>(*adapter).DialogClass().Name(), c.Dialog);
    const auto dialog = Dialog<TBaseActionConfigForm>(action);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->pcMain->currentIndex(), 0);
    // The shared options are the last page, whatever pages a kind puts in front of them, and the
    // dialog opens on the first page.
    EXPECT_EQ(dialog->pcMain->widget(dialog->pcMain->count() - 1), dialog->tsOptions);
    EXPECT_EQ(dialog->windowTitle(), "Configure Action - " + action->GetCaption());
  }
}

TEST_F(TActionConfigFormsGui, AnImporterThatIsNotRegisteredIsShownAndKeptUntilAnotherIsPicked) {
  const std::vector<Ref<IFactoryClass>> importers =
      fInstance->GetFactory()->GetClasses(IPlaylistImporter::IID);
  // The cases below use the first and the last importer, so the list must not be empty.
  ASSERT_FALSE(importers.empty());
  const Ref<IPlaylistAction> action = Supports<IPlaylistAction>(NewAction("LoadPlaylist"));
  struct TCase {
    QString Stored;
    QString Shown;
    int Pick;  // -1: leave the choice
    QString Saved;
  };
  // Entry 0 is "(automatic)" and stands for an empty format; the registered importers follow from
  // entry 1. An unknown ID such as GoneFormat gets an entry of its own, and it must not push the
  // first importer away from entry 1, as the last case shows.
  const TCase cases[] = {
      {"", "(automatic)", -1, ""},
      {importers.back()->GetClassID(), importers.back()->GetClassDescription(), -1,
       importers.back()->GetClassID()},
      {"GoneFormat", "GoneFormat (not available)", -1, "GoneFormat"},
      {"GoneFormat", "GoneFormat (not available)", 0, ""},
      {"GoneFormat", "GoneFormat (not available)", 1, importers.front()->GetClassID()},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Stored.toStdString());
    action->SetFileFormat(c.Stored);
    // Set anew for each case, since the action is shared. The two ticked tasks must come back
    // unchanged from OK whatever happens to the format.
    action->SetFileImportTasks({fitTMD, fitAutoCue});
    const auto dialog = Dialog<TPlaylistActionConfigForm>(action);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->cbFileFormat->itemText(0), "(automatic)");
    EXPECT_EQ(dialog->cbFileFormat->currentText(), c.Shown);
    EXPECT_EQ(dialog->clbFileImportTasks->count(), 11);
    if (c.Pick >= 0) dialog->cbFileFormat->setCurrentIndex(c.Pick);
    dialog->btnOkClick();
    EXPECT_EQ(action->GetFileFormat(), c.Saved);
    EXPECT_EQ(action->GetFileImportTasks(), (TFileImportTasks{fitTMD, fitAutoCue}));
  }
}

TEST_F(TActionConfigFormsGui, ADatabaseThatIsNoLongerConfiguredIsShownAndKeptUntilAnotherIsPicked) {
  const Ref<IDatabasePlaylistAction> action =
      Supports<IDatabasePlaylistAction>(NewAction("DatabaseLoadPlaylist"));
  // 70 is beyond the box, which has 65 entries numbered 0 to 64. The last one is shown, and after
  // OK the action holds 64.
  action->SetSubPlaylist(70);
  action->SetPostprocessingScript("tidy.trs");
  const auto unset = Dialog<TDatabaseActionConfigForm>(action);
  EXPECT_EQ(Entries(*unset->cbDatabase), QStringList{"(First active connection)"});
  EXPECT_EQ(unset->cbSubPlaylist->count(), 65);
  EXPECT_EQ(unset->cbSubPlaylist->currentText(), "Sub-playlist 64");
  unset->btnOkClick();
  EXPECT_EQ(action->GetDatabaseID(), "");
  EXPECT_EQ(action->GetSubPlaylist(), 64);
  EXPECT_EQ(action->GetPostprocessingScript(), "tidy.trs");

  // No configured database has this ID, so the box gains a second entry that carries it. An OK
  // without a choice must write the ID back and not fall back to the first active connection.
  action->SetDatabaseID("{ARCHIVE}");
  const auto kept = Dialog<TDatabaseActionConfigForm>(action);
  EXPECT_EQ(Entries(*kept->cbDatabase),
            (QStringList{"(First active connection)", "{ARCHIVE} (not available)"}));
  EXPECT_EQ(kept->cbDatabase->currentIndex(), 1);
  kept->btnOkClick();
  EXPECT_EQ(action->GetDatabaseID(), "{ARCHIVE}");

  const auto changed = Dialog<TDatabaseActionConfigForm>(action);
  // Entry 0 stands for an empty ID, so picking it is what finally drops the missing database.
  changed->cbDatabase->setCurrentIndex(0);
  changed->btnOkClick();
  EXPECT_EQ(action->GetDatabaseID(), "");
}

// "Generate playlists" opens its own dialog: the library connections, the hours ahead and the
// options.
TEST_F(TActionConfigFormsGui, GeneratePlaylistsEditsItsHoursAndOptions) {
  const Ref<TDBConnectionLite> library = MakeRef<TDBConnectionLite>(fInstance);
  library->SetDatabaseID(QStringLiteral("{LIB}"));
  // The box is filled from the instance's database list, so the connection has to be in it before
  // the dialog is created. It then stands at entry 1, after "(First active connection)".
  fInstance->GetDatabases()->Add(library);
  const Ref<IDBGeneratePlaylistsAction> action = MakeRef<TDBGeneratePlaylistsAction>(fInstance);
  action->SetDatabaseID(library->GetUniqueID());
  action->SetHours(24);
  action->SetOverwrite(true);
  const Ref<IConfigFormAdapter> adapter = FindConfigFormAdapter(fInstance, action);
  ASSERT_TRUE(adapter);
  EXPECT_EQ(dynamic_cast<TConfigFormAdapter&>(*adapter).DialogClass().Name(), "TDBGeneratePlaylistsActionConfigForm");
  const auto dialog = Dialog<TDBGeneratePlaylistsActionConfigForm>(action);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->pcMain->tabText(0), "General");
  EXPECT_EQ(Entries(*dialog->cbDatabase), (QStringList{"(First active connection)", library->GetCaption()}));
  EXPECT_EQ(dialog->cbDatabase->currentIndex(), 1);
  EXPECT_EQ(dialog->udHours->value(), 24);
  EXPECT_EQ(dialog->udHours->maximum(), 3600);
  EXPECT_FALSE(dialog->cbIncludeCurrent->isChecked());
  EXPECT_TRUE(dialog->cbOverwrite->isChecked());
  // The new values differ from those the dialog opened with, so an option that OK failed to write
  // would show up below. 3600 is the top of the range and must be accepted as it is.
  dialog->udHours->setValue(3600);
  dialog->cbIncludeCurrent->setChecked(true);
  dialog->cbOverwrite->setChecked(false);
  dialog->cbDebugLog->setChecked(true);
  dialog->btnOkClick();
  EXPECT_EQ(action->GetHours(), 3600);
  EXPECT_TRUE(action->GetIncludeCurrent());
  EXPECT_FALSE(action->GetOverwrite());
  EXPECT_TRUE(action->GetDebugLog());
  EXPECT_EQ(action->GetDatabaseID(), library->GetUniqueID());
  // Takes the connection out of the instance's list again before the fixture is torn down.
  fInstance->GetDatabases()->Clear();
}

TEST_F(TActionConfigFormsGui, AStreamDurationShowsAsHoursMinutesSecondsAndReadsBack) {
  const Ref<IStreamAction> action = Supports<IStreamAction>(NewAction("PlayStream"));
  struct TCase {
    TTimeValue Stored;
    bool Unlimited;
    QString Shown;
    QString Typed;
    TTimeValue Saved;
  };
  // 90 seconds show as 0:01:30, and the shorter 1:30 reads back as 60 + 30 = 90. 3725.5 is 3600 +
  // 2 * 60 + 5.5, shown as 1:02:05.500; the fraction appears only when there is one, and must not
  // be lost by an OK. A duration of 0 means unlimited: the field is then empty and disabled, and 0
  // is saved again.
  const TCase cases[] = {
      {90, false, "0:01:30", "1:30", 90},
      {90, false, "0:01:30", "", 90},
      {3725.5, false, "1:02:05.500", "", 3725.5},
      {0, true, "", "", 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Stored);
    action->SetDuration(c.Stored);
    const auto dialog = Dialog<TStreamActionConfigForm>(action);
    EXPECT_EQ(dialog->rbUnlimited->isChecked(), c.Unlimited);
    EXPECT_EQ(dialog->rbDuration->isChecked(), !c.Unlimited);
    EXPECT_EQ(dialog->edDuration->isEnabled(), !c.Unlimited);
    EXPECT_EQ(dialog->edDuration->text(), c.Shown);
    // An empty Typed leaves the field alone, which tests that the text shown reads back to the
    // stored value.
    if (!c.Typed.isEmpty()) dialog->edDuration->setText(c.Typed);
    dialog->btnOkClick();
    EXPECT_EQ(action->GetDuration(), c.Saved);
  }
}

TEST_F(TActionConfigFormsGui, AMarkerPositionShowsAsTimeAndMillisecondsAndReadsBack) {
  const Ref<ICueDataItem> marker = NewMarker("Track");
  Supports<ITrackCueDataItem>(marker)->SetArtist("Band");
  marker->SetPosition(65.25);
  const auto dialog = Dialog<TTrackCueDataItemConfigForm>(marker);
  EXPECT_EQ(dialog->windowTitle(), "Edit Cue Data");
  // The position is split over two controls: 65.25 seconds give 00:01:05 here and 250 in the
  // milliseconds box.
  EXPECT_EQ(dialog->dtpTime->time().toString("HH:mm:ss"), "00:01:05");
  EXPECT_EQ(dialog->udMilliseconds->text(), "250");
  EXPECT_EQ(dialog->edArtist->text(), "Band");
  dialog->udMilliseconds->setValue(5);
  // The box pads to three digits, so 5 cannot be misread as a fraction of .5.
  EXPECT_EQ(dialog->udMilliseconds->text(), "005");
  dialog->dtpTime->setTime(QTime(1, 0, 2));
  dialog->btnOkClick();
  // Both controls are joined again: 1:00:02 is 3602 seconds, plus 5 milliseconds.
  EXPECT_DOUBLE_EQ(marker->GetPosition(), 3602.005);
}

TEST_F(TActionConfigFormsGui, TheActionMarkerAndActionListDialogsEditTheirOwnListsUntilOK) {
  const Ref<IActionsCueDataItem> marker = Supports<IActionsCueDataItem>(NewMarker("Actions"));
  marker->GetActions()->Add(NewAction("AutomationOn"));
  {
    const auto dialog = Dialog<TActionsCueDataItemConfigForm>(marker);
    EXPECT_TRUE(dialog->windowTitle().startsWith("Configure "));
    // The dialog edits a list of its own, not the marker's. Changes therefore stay inside the
    // dialog until OK, and Cancel has nothing to undo.
    const Ref<IActionList> working = dialog->fActionListForm->ActionList();
    EXPECT_NE(working.Get(), marker->GetActions().Get());
    EXPECT_EQ(Names(working), QStringList{"Enable automation"});
    // Save and Load of the embedded editor work on the dialog's list.
    const QString file = TempPath() + "/marker.tra";
    dialog->fActionListForm->SaveToFile(file);
    working->Clear();
    dialog->fActionListForm->LoadFromFile(file);
    working->Add(NewAction("AutomationOff"));
    // The working list has by now been cleared, loaded from the file and extended, yet the marker
    // still holds its single action.
    EXPECT_EQ(Names(marker->GetActions()), QStringList{"Enable automation"});
    dialog->btnCancelClick();
    EXPECT_EQ(Names(marker->GetActions()), QStringList{"Enable automation"});
  }
  {
    // A new dialog starts from the marker's list again, so the actions added before the Cancel are
    // gone. This time OK takes the change over.
    const auto dialog = Dialog<TActionsCueDataItemConfigForm>(marker);
    dialog->fActionListForm->ActionList()->Add(NewAction("AutomationOff"));
    dialog->btnOkClick();
    EXPECT_EQ(Names(marker->GetActions()), (QStringList{"Enable automation", "Disable automation"}));
  }

  const Ref<IActionListAction> container = Supports<IActionListAction>(NewAction("ActionContainer"));
  container->GetActionList()->Add(NewAction("AutomationStop"));
  const auto dialog = Dialog<TActionListActionConfigForm>(container);
  EXPECT_EQ(dialog->pcMain->tabText(0), "Action List");
  dialog->fActionListForm->ActionList()->Clear();
  dialog->btnOkClick();
  // An emptied list is a valid result: OK must store it and not treat it as nothing to save.
  EXPECT_EQ(container->GetActionList()->GetCount(), 0);
}

TEST_F(TActionConfigFormsGui, TheMixerListsFollowTheStoredLineAndEachOther) {
  const Ref<IBaseMixerAction> action = Supports<IBaseMixerAction>(NewAction("MuteMixer"));
  struct TCase {
    int Device, Destination, Source;
    QString Shown;  // device / destination / source
    int SavedDevice, SavedDestination, SavedSource;
  };
  // Desk has the destinations Master, with the sources Mic and Line, and Record, with none; USB
  // has no destination. Source -1 stands for "(All channels)" at entry 0, so source 1 is Line at
  // entry 2. Destination 5 does not exist and becomes the last one, Record, which is 1; source 0
  // is not found there and becomes -1. On USB both are saved as -1.
  const TCase cases[] = {
      {0, 0, -1, "Desk/Master/(All channels)", 0, 0, -1},
      {0, 0, 1, "Desk/Master/Line", 0, 0, 1},
      {0, 5, 0, "Desk/Record/(All channels)", 0, 1, -1},
      {1, 0, 0, "USB//(All channels)", 1, -1, -1},
      // A card that is not there now keeps the stored line.
      {4, 1, 2, "//(All channels)", 4, 1, 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Shown.toStdString());
    action->SetDevice(c.Device);
    action->SetDestination(c.Destination);
    action->SetSource(c.Source);
    const auto dialog = Dialog<TMixerActionConfigForm>(action);
    // A missing card gets no entry here, unlike a missing database: the boxes for device 4 show no
    // name, and only the saved line proves that the values were kept.
    EXPECT_EQ(Entries(*dialog->cbDevice), (QStringList{"Desk", "USB"}));
    EXPECT_EQ(dialog->cbDevice->currentText() + "/" + dialog->cbDestination->currentText() + "/" +
                  dialog->cbSource->currentText(),
              c.Shown);
    dialog->btnOkClick();
    EXPECT_EQ(action->GetDevice(), c.SavedDevice);
    EXPECT_EQ(action->GetDestination(), c.SavedDestination);
    EXPECT_EQ(action->GetSource(), c.SavedSource);
  }

  // Another device or destination starts its lists anew.
  action->SetDevice(0);
  action->SetDestination(0);
  action->SetSource(1);
  const auto dialog = Dialog<TMixerActionConfigForm>(action);
  dialog->cbDestination->setCurrentIndex(1);
  // The change handlers are called directly after the index is set, so the test does not depend on
  // which signal of the box they are connected to.
  dialog->cbDestinationChange();
  EXPECT_EQ(Entries(*dialog->cbSource), QStringList{"(All channels)"});
  // The device is 0 already, so the index does not change; it is the handler call that fills the
  // lists again.
  dialog->cbDevice->setCurrentIndex(0);
  dialog->cbDeviceChange();
  EXPECT_EQ(dialog->cbDestination->currentText(), "Master");
  EXPECT_EQ(Entries(*dialog->cbSource), (QStringList{"(All channels)", "Mic", "Line"}));
  // Source 1 is still stored in the action, but a refilled list starts at "(All channels)" and
  // does not go back to Line.
  EXPECT_EQ(dialog->cbSource->currentIndex(), 0);
}
