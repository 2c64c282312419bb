/*
 * Opens the folder dialog on folders of the test library, works its widgets directly and ends it
 * with accept() or reject(). The results are checked in the folder's stored config document, read
 * back through the library's own GET, PUT and POST requests rather than from the form.
 * Library-wide settings, a folder's own values and the override switch are combined to show which
 * of them the dialog displays and what it writes.
 */
#include "TDBLibraryGuiTest.h"

#include "DB/GUI/TButtonedEdit.h"
#include "DB/GUI/TDBFolderConfigForm.h"
#include "DB/GUI/TEditDBSchedulerSettingsForm.h"

#include "Classes/Formats/IPersistentStorage.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

// The folder properties dialog on the library's folders.
class DBFolderConfigGui : public TDBLibraryGuiTest {
protected:
  // A null answer or one that is no object becomes a new empty object, so callers can look up keys
  // without a check; a failed request then looks like a document without keys.
  Ref<IPersistentObject> Document(const QString& iPath) {
    const Ref<IPersistentStorage> answer = fLibrary->ProcessRequest("GET", iPath, {}, {}, {});
    return answer && answer->GetType() == ptObject ? answer->AsObject() : CreatePersistentObject();
  }
  // The marker keeps an absent key apart from one stored with an empty string.
  QString Value(const QString& iFolder, const QString& iKey) {
    const Ref<IPersistentStorage> value = Document("/folders/" + iFolder + "/config")->FindValue(iKey);
    return value ? value->AsString()->GetValue() : QStringLiteral("<missing>");
  }
  // Every value goes in as a string, numbers included. The answer is dropped, so a refused request
  // shows only in later expectations.
  void Put(const QString& iMethod, const QString& iPath, std::initializer_list<std::pair<QString, QString>> iValues) {
    const Ref<IPersistentObject> document = CreatePersistentObject();
    for (const auto& [key, value] : iValues) document->SetString(key, value);
    fLibrary->ProcessRequest(iMethod, iPath, {}, document, {});
  }
  // Each separation is followed by its penalty: {3, 2, 2, 1, 3, 1} means track 3 with penalty 2,
  // artist 2 with penalty 1, title 3 with penalty 1.
  static std::vector<int> Shown(const TEditDBSchedulerSettingsForm& iPanel) {
    const TDBSchedulerSettings s = iPanel.GetSettings();
    return {s.TrackSeparation, s.TrackSeparationPenalty, s.ArtistSeparation, s.ArtistSeparationPenalty,
            s.TitleSeparation, s.TitleSeparationPenalty};
  }
};

TEST_F(DBFolderConfigGui, ANewFolderShowsTheDatabaseWideSeparationsAndOKStoresThemWithTheOverrideOff) {
  TDBFolderConfigForm form(nullptr, fInstance, fLibrary, fNews);
  EXPECT_EQ(form.windowTitle(), "Folder Properties (ID: " + fNews + ")");
  EXPECT_TRUE(form.OpenerID().isEmpty());
  EXPECT_TRUE(form.CloserID().isEmpty());
  EXPECT_FALSE(form.cbSchedulerSettings->isChecked());
  EXPECT_FALSE(form.cbImportSettingsOverride->isChecked());
  EXPECT_FALSE(form.btnEditStationImportSettings->isEnabled());
  EXPECT_TRUE(form.SchedulerSettingsForm()->isHidden());
  EXPECT_EQ(Shown(*form.SchedulerSettingsForm()), (std::vector<int>{3, 2, 2, 1, 3, 1}));

  form.cbImportSettingsOverride->setChecked(true);
  EXPECT_TRUE(form.btnEditStationImportSettings->isEnabled());
  form.cbImportSettingsOverride->setChecked(false);
  // The panel is hidden while the override is off, yet OK still stores its values: artist
  // separation becomes 7 instead of 2.
  form.SchedulerSettingsForm()->udArtistSeparation->setValue(7);
  form.accept();
  EXPECT_EQ(Value(fNews, "SchedulerSettingsOverride"), "off");
  EXPECT_EQ(Value(fNews, "ImportSettingsOverride"), "off");
  EXPECT_EQ(Value(fNews, "TrackSeparation"), "3");
  EXPECT_EQ(Value(fNews, "ArtistSeparation"), "7");
  EXPECT_EQ(Value(fNews, "TitleSeparationPenalty"), "1");
}

TEST_F(DBFolderConfigGui, TheFoldersOwnValuesOpenerAndCloserAreShownAndAClearedOpenerIsGone) {
  const QString opener = AddItem("Jingle In", "", 5, fMusic);
  const QString closer = AddItem("Jingle Out", "", 5, fMusic);
  // Raises the library-wide track separation to 9, which Music shows, while Rock's own 12 wins
  // over it.
  Put("POST", "/config", {{"TrackSeparation", "9"}});
  Put("PUT", "/folders/" + fRock + "/config", {{"Opener", opener},
                                        {"Closer", closer},
                                        {"SchedulerSettingsOverride", "true"},
                                        {"TrackSeparation", "12"},
                                        {"TitleSeparation", "x"}});
  {
    // Without the override the database's values show.
    TDBFolderConfigForm music(nullptr, fInstance, fLibrary, fMusic);
    EXPECT_EQ(music.SchedulerSettingsForm()->GetSettings().TrackSeparation, 9);
  }
  TDBFolderConfigForm form(nullptr, fInstance, fLibrary, fRock);
  EXPECT_TRUE(form.cbSchedulerSettings->isChecked());
  EXPECT_FALSE(form.SchedulerSettingsForm()->isHidden());
  // Only the 12 is the folder's own; the unreadable title separation "x" falls back to 3, and OK
  // later stores that 3.
  EXPECT_EQ(Shown(*form.SchedulerSettingsForm()), (std::vector<int>{12, 2, 2, 1, 3, 1}));
  EXPECT_EQ(form.OpenerID(), opener);
  EXPECT_TRUE(form.edOpener->text().contains("Jingle In")) << form.edOpener->text().toStdString();
  EXPECT_TRUE(form.edCloser->text().contains("Jingle Out")) << form.edCloser->text().toStdString();

  form.edOpener->RightButton()->trigger();
  EXPECT_TRUE(form.OpenerID().isEmpty());
  form.accept();
  // The document is replaced whole; an empty value is no key.
  EXPECT_EQ(Value(fRock, "Opener"), "<missing>");
  EXPECT_EQ(Value(fRock, "Closer"), closer);
  EXPECT_EQ(Value(fRock, "SchedulerSettingsOverride"), "on");
  EXPECT_EQ(Value(fRock, "TitleSeparation"), "3");
}

TEST_F(DBFolderConfigGui, CancelWritesNothing) {
  {
    TDBFolderConfigForm form(nullptr, fInstance, fLibrary, fNews);
    // The box must change before the cancel: OK would have stored "on", so a missing key proves
    // that nothing was written.
    form.cbSchedulerSettings->setChecked(true);
    form.reject();
  }
  EXPECT_EQ(Value(fNews, "SchedulerSettingsOverride"), "<missing>");
}
