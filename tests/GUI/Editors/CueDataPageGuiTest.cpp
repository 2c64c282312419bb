/*
 * Runs the cue data page on a real instance and checks its captions, what an import does to the
 * shown list, and that a rejected file changes nothing. The fixture builds instance, page and list
 * anew for each test; markers go into the list the page shows, and the results are read back as
 * text from the page's tree model. ImportFile can block on a modal question, so the object that
 * answers it must exist before the call.
 */
#include "GUI/Editors/TEditCueDataForm.h"
#include "GUI/TBaseListTreeView.h"
#include "modules/Core/TCoreModule.h"
#include "modules/CoreGUI/TCoreGUIModule.h"

#include "Playlist/ICueData.h"
#include "Playlist/TActionsCueDataItem.h"
#include "Playlist/TCueData.h"
#include "Playlist/TTrackCueDataItem.h"

#include "Classes/Base/Exception.h"
#include "Classes/Instance/TInstanceTest.h"

#include "support/TestFolders.h"

#include "ModalAnswer.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

// Answers every modal dialog shown while it lives with the button, and keeps the dialogs' texts.
class TModalAnswers {
public:
  explicit TModalAnswers(const QString& iButton) {
    fTimer.setInterval(1);
    // A modal dialog blocks its caller but runs an event loop, so the timer still fires there and
    // can press the button from inside.
    QObject::connect(&fTimer, &QTimer::timeout, [this, iButton] {
      QWidget* dialog = QApplication::activeModalWidget();
      // A tick that finds no dialog, or one not yet visible, does nothing; the next one tries
      // again.
      if (!dialog || !dialog->isVisible()) return;
      // The text is read before the click, because the click may close the dialog.
      Texts.append(DialogText(dialog));
      ClickButton(dialog, iButton);
    });
    fTimer.start();
  }

  QStringList Texts;

private:
  // Declared after Texts, so it is destroyed first and no tick can reach a list that is gone.
  QTimer fTimer;
};

}  // namespace

// The cue data page on an item's marker list, importing the small cue sheet and marker lists of
// tests/fixtures/cue: show.cue (tracks at 2 and 12 s), markers.CSV (4.5 and 15.25 s), broken.csv
// (a marker list whose header does not start with "Name").
class CueDataPageGui : public TInstanceTest {
protected:
  void SetUp() override {
    TInstanceTest::SetUp();
    CreateInstance({&TCoreModule::ClassInfo(), &TCoreGUIModule::ClassInfo()})->Initialize();
    fPage.reset(static_cast<TEditCueDataForm*>(
        TEditCueDataForm::FormClassInfo().CreatePage(nullptr, true, Ref<IInstanceData>(fInstance))));
    fList = MakeRef<TCueData>(Ref<IInstanceData>(fInstance));
    fPage->SetList(fList);
  }
  void TearDown() override {
    // The page goes before the list it shows, and both before the base class takes down the
    // instance they were made with.
    fPage.reset();
    fList = {};
    TInstanceTest::TearDown();
  }

  void Add(const Ref<ICueDataItem>& iMarker, TTimeValue iPosition) {
    iMarker->SetPosition(iPosition);
    fList->Add(iMarker);
  }
  void AddTrack(const QString& iTitle, TTimeValue iPosition) {
    const auto track = MakeRef<TTrackCueDataItem>(Ref<IInstanceData>(fInstance));
    track->SetTitle(iTitle);
    Add(track, iPosition);
  }
  void AddActions(TTimeValue iPosition) { Add(MakeRef<TActionsCueDataItem>(Ref<IInstanceData>(fInstance)), iPosition); }

  // The rows as the page shows them: "time type: parameter", separated by " | ".
  QString Rows() {
    // Waits for pending messages first, so that the rows are not read halfway through an update; a
    // failed wait is reported but the rows are still returned.
    EXPECT_TRUE(WaitUntilMessagesIdle());
    const QAbstractItemModel& model = *fPage->TreeView()->model();
    QStringList rows;
    // An action list at 8 s has an empty parameter and gives "00:00:08.000 Action List: ",
    // trailing blank included.
    for (int row = 0; row < model.rowCount(); ++row)
      rows << model.index(row, 0).data().toString() + ' ' + model.index(row, 1).data().toString() + ": " +
                  model.index(row, 2).data().toString();
    return rows.join(" | ");
  }

  std::unique_ptr<TEditCueDataForm> fPage;
  Ref<ICueData> fList;
};

TEST_F(CueDataPageGui, TheColumnsAndTheImportButtonAreThePagesOwn) {
  const QAbstractItemModel& model = *fPage->TreeView()->model();
  EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Time");
  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Type");
  EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "Parameter");
  EXPECT_EQ(fPage->tbImport->text(), "Import...");
  EXPECT_EQ(fPage->miImportCueSheet->text(), "Cue Sheet...");
  EXPECT_EQ(fPage->acConfigure->text(), "Edit");
}

// Which reader a file gets, what is asked, and what the shown list holds afterwards (sorted by
// time).
TEST_F(CueDataPageGui, ImportReadsByExtensionAndAsksOnlyAboutTrackMarkers) {
  struct TCase {
    const char* Name;
    bool WithTrack;
    bool WithActions;
    const char* File;
    const char* Answer;
    bool Asked;
    QStringList Rows;
  };
  // The old items lie at 8 s (actions) and 10 s (track), between the cue sheet's 2 and 12 s, so
  // appending without sorting would show. Cases that expect no question answer "Cancel", so an
  // unexpected one is recorded in Texts.
  const TCase cases[] = {
      {"a marker list in capitals into an empty list", false, false, "markers.CSV", "Cancel", false,
       {"00:00:04.500 Track Marker: Band - Intro", "00:00:15.250 Track Marker: Choir - Finale"}},
      {"a cue sheet after action markers only", false, true, "show.cue", "Cancel", false,
       {"00:00:02.000 Track Marker: Band - Opening", "00:00:08.000 Action List: ", "00:00:12.000 Track Marker: Choir - Closing"}},
      {"No keeps the old track, all sorted by time", true, true, "show.cue", "No", true,
       {"00:00:02.000 Track Marker: Band - Opening", "00:00:08.000 Action List: ", "00:00:10.000 Track Marker: Old",
        "00:00:12.000 Track Marker: Choir - Closing"}},
      {"Yes replaces the tracks only", true, true, "show.cue", "Yes", true,
       {"00:00:02.000 Track Marker: Band - Opening", "00:00:08.000 Action List: ", "00:00:12.000 Track Marker: Choir - Closing"}},
      {"Cancel changes nothing", true, true, "show.cue", "Cancel", true,
       {"00:00:08.000 Action List: ", "00:00:10.000 Track Marker: Old"}},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    // Each case starts from an empty list, while the page stays the same and is handed the new
    // one.
    fList = MakeRef<TCueData>(Ref<IInstanceData>(fInstance));
    fPage->SetList(fList);
    if (test.WithActions) AddActions(8);
    if (test.WithTrack) AddTrack("Old", 10);
    TModalAnswers answers(test.Answer);
    fPage->ImportFile(FixturePath(QString("cue/") + test.File));
    // Comparing the whole list also checks the count: exactly one question, or none.
    EXPECT_EQ(answers.Texts, test.Asked ? QStringList{"Replace existing track markers?"} : QStringList());
    EXPECT_EQ(Rows().toStdString(), test.Rows.join(" | ").toStdString());
  }
}

// A file the reader rejects raises before the shown list is touched.
TEST_F(CueDataPageGui, ARejectedFileLeavesTheListAsItWas) {
  AddTrack("Old", 10);
  const QString before = Rows();
  // "Yes" is the answer that would remove the old track, so a question asked by mistake would not
  // pass unnoticed.
  TModalAnswers answers("Yes");
  try {
    fPage->ImportFile(FixturePath("cue/broken.csv"));
    ADD_FAILURE() << "no error";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "Invalid file content");
  }
  // The list holds a track, which an accepted file would ask about; no question means the reader
  // failed before that point.
  EXPECT_TRUE(answers.Texts.isEmpty());
  EXPECT_EQ(Rows().toStdString(), before.toStdString());
}
