/*
 * Checks how a front end arrives at a connected library, and the helpers that fill combo boxes,
 * item fields and file lists. The fixture disconnects the library first, so that a connection
 * found later was made by the tested function. Answer arms a reply to the next modal dialog and
 * records in fShown what that dialog displayed; it has to be called before the function that opens
 * the dialog. An empty fShown therefore means that no armed reply was used.
 */
#include "TDBLibraryGuiTest.h"

#include "DB/GUI/DBGUITools.h"
#include "DB/GUI/TButtonedEdit.h"
#include "DB/GUI/TDBLoginForm.h"
#include "DB/GUI/TDBSelectItemForm.h"
#include "DB/GUI/TreeViews/TDBSelectItemTreeView.h"

#include "ModalAnswer.h"

#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/IDatabaseList.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

// Choosing the library a front end works on, and the small tools of the database dialogs.
class DBSelectionGui : public TDBLibraryGuiTest {
protected:
  void SetUp() override {
    TDBLibraryGuiTest::SetUp();
    fLibrary->SetActive(false);
  }
  // A second library connection of that caption on the same file.
  Ref<TDBConnectionLite> AddLibrary(const QString& iCaption, bool iEnabled) {
    const Ref<TDBConnectionLite> library = MakeRef<TDBConnectionLite>(fInstance);
    // Both connections use the same file, so the second one needs no data of its own.
    library->SetFilename(fLibraryFile);
    library->SetCustomCaption(iCaption);
    library->SetEnabled(iEnabled);
    // The selection looks through the instance's databases, so the library has to be added there
    // to be a candidate.
    fInstance->GetDatabases()->Add(library);
    return library;
  }
  // What the next modal dialog showed: its kind and lines, after iAnswer acted on it.
  void Answer(std::function<void(QWidget*)> iAnswer) {
    AnswerNextModal([this, answer = std::move(iAnswer)](QWidget* iDialog) {
      if (auto* login = qobject_cast<QDialog*>(iDialog); login && dynamic_cast<TDBLoginForm*>(login)) {
        QStringList lines;
        for (int i = 0; i < static_cast<TDBLoginForm*>(login)->lbDatabases->count(); ++i)
          lines.append(static_cast<TDBLoginForm*>(login)->lbDatabases->item(i)->text());
        fShown.append("login: " + lines.join(", "));
      } else {
        fShown.append("message: " + DialogText(iDialog));
      }
      // Runs last, because the answer usually closes the dialog and its text has to be read before
      // that.
      answer(iDialog);
    });
  }

  QStringList fShown;
};

TEST_F(DBSelectionGui, WhichLibraryIsConnectedAndWhatIsShown) {
  struct TCase {
    const char* Name;
    std::function<void()> Arrange;
    bool Connected;
    QStringList Shown;
  };
  // The cases share one instance and build on one another: the libraries "Off" and "Second" stay
  // once added. That "Off" is missing from the last list shows again that disabled libraries are
  // not offered.
  const TCase cases[] = {
      {"one library without a login option: no dialog", [] {}, true, {}},
      {"the login option asks although there is one",
       [&] {
         fLibrary->SetOptions(TDBOptions{dboManagementLogin});
         Answer([](QWidget* iDialog) { ClickButton(iDialog, "OK"); });
       },
       true,
       {"login: Library"}},
      {"a disabled library is no choice",
       [&] {
         // Takes back the login option of the case before, which would bring up the dialog even
         // for a single choice.
         fLibrary->SetOptions({});
         AddLibrary("Off", false);
       },
       true,
       {}},
      {"two libraries: the dialog; Cancel ends",
       [&] {
         // Two enabled libraries need a decision, so the dialog comes without the login option as
         // well.
         AddLibrary("Second", true);
         Answer([](QWidget* iDialog) { ClickButton(iDialog, "Cancel"); });
       },
       false,
       {"login: Library, Second"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    fShown.clear();
    c.Arrange();
    Ref<IDBConnection> connection;
    const bool connected =
        SelectAndConnectDatabase(fInstance, [](const Ref<IDBConnection>&) { return true; }, dboManagementLogin,
                                 connection);
    EXPECT_EQ(connected, c.Connected);
    EXPECT_EQ(fShown, c.Shown);
    if (connected) {
      EXPECT_EQ(connection, Ref<IDBConnection>(fLibrary));
      EXPECT_EQ(connection->GetState(), dsConnected);
      // Disconnects again, so that the next case cannot pass on a connection left open by this
      // one.
      connection->SetActive(false);
    }
  }
}

TEST_F(DBSelectionGui, NoLibraryAndAFailingOneAreReported) {
  // The folder of this path does not exist, so opening the file fails and the user gets a message
  // with the reason.
  fLibrary->SetFilename(TempPath("missing/folder/library.trdb"));
  Answer([](QWidget* iDialog) { ClickButton(iDialog, "OK"); });
  Ref<IDBConnection> connection;
  EXPECT_FALSE(SelectAndConnectDatabase(fInstance, [](const Ref<IDBConnection>&) { return true; }, dboManagementLogin,
                                        connection));
  ASSERT_EQ(fShown.size(), 1);
  EXPECT_TRUE(fShown[0].startsWith("message: Connection to database failed: ")) << fShown[0].toStdString();
  fShown.clear();
  Answer([](QWidget* iDialog) { ClickButton(iDialog, "OK"); });
  // The filter refuses each library, so nothing is left to try. That leads to a different message
  // from the one for a failed connection.
  EXPECT_FALSE(SelectAndConnectDatabase(fInstance, [](const Ref<IDBConnection>&) { return false; }, dboManagementLogin,
                                        connection));
  EXPECT_EQ(fShown, QStringList({"message: No database connections found."}));
}

TEST_F(DBSelectionGui, ComboBoxesAndItemEdits) {
  const Ref<IStrings> folders = MakeRef<TStringsAdapter>();
  folders->AddObject("1=Music", 0);
  folders->AddObject("2=Rock", 1);
  folders->AddObject("3=News", 0);
  struct TFolderCase {
    Ref<IStrings> Folders;
    QString ID;
    int Selected;
  };
  // The ID is the part before "=". "2" is found at index 1, the unknown "9" falls back to the last
  // entry, index 2, and an empty list leaves no selection, -1.
  for (const TFolderCase& c : {TFolderCase{folders, "2", 1}, TFolderCase{folders, "9", 2},
                               TFolderCase{MakeRef<TStringsAdapter>(), "2", -1}}) {
    QComboBox box;
    FillFolderComboBox(c.Folders, box, c.ID);
    EXPECT_EQ(box.currentIndex(), c.Selected) << c.ID.toStdString();
  }
  const Ref<IStrings> names = MakeRef<TStringsAdapter>();
  names->Add("Main");
  names->Add("Regional");
  // With two names, -1 selects the first entry and 1 the second, while 2 and 5 lie past the end
  // and select nothing.
  for (const auto& [index, selected] : {std::pair{-1, 0}, std::pair{1, 1}, std::pair{2, -1}, std::pair{5, -1}}) {
    QComboBox box;
    FillSubPlaylistComboBox(names, box, index);
    EXPECT_EQ(box.currentIndex(), selected) << index;
  }

  // The item helpers read from the library, which the fixture has left disconnected.
  fLibrary->SetActiveSync();
  TButtonedEdit edit(nullptr);
  QString id = fLibrary->GetPlaylistItemDataAll(false, {})->GetItem(0)->AsObject()->FindString("DatabaseID", {});
  ShowItemInEdit(fLibrary, edit, id);
  EXPECT_TRUE(edit.text().startsWith(id + ": "));
  EXPECT_TRUE(edit.RightButton()->isVisible());
  // Clears the caller's ID along with the text and hides the button, so field and ID cannot
  // disagree.
  ClearItemEdit(fLibrary, edit, id);
  EXPECT_TRUE(id.isEmpty());
  EXPECT_TRUE(edit.text().isEmpty());
  EXPECT_FALSE(edit.RightButton()->isVisible());
  // A cancelled picker changes nothing; a double-clicked row is taken with its duration.
  AnswerNextModal([](QWidget* iDialog) { static_cast<QDialog*>(iDialog)->reject(); });
  EXPECT_FALSE(SelectItemForEdit(fInstance, fLibrary, edit, id));
  EXPECT_TRUE(id.isEmpty());
  AnswerNextModal([](QWidget* iDialog) {
    auto* picker = static_cast<TDBSelectItemForm*>(iDialog);
    picker->edSearch->setText("Thunder");
    picker->Search();
    // The search result may arrive later, so the row is awaited before it gets focus. The signal
    // below passes the current index, which FocusRow has set.
    ASSERT_TRUE(WaitFor([&] { return picker->TreeView()->RowCount() == 1; }));
    picker->TreeView()->FocusRow(0);
    emit picker->TreeView()->doubleClicked(picker->TreeView()->currentIndex());
  });
  double duration = 0;
  EXPECT_TRUE(SelectItemForEditWithDuration(fInstance, fLibrary, edit, duration, id));
  EXPECT_EQ(duration, 300);
  EXPECT_TRUE(edit.text().endsWith(": Thunder"));
  fLibrary->SetActive(false);

  QMimeData drop;
  // The web address is left out of the result because it is not a local file. The two local paths
  // keep their order, and the space in the second one survives.
  drop.setUrls({QUrl::fromLocalFile("/music/a.mp3"), QUrl("http://example.org/b.mp3"), QUrl::fromLocalFile("/c d.wav")});
  const Ref<IStrings> files = GetDroppedFileNames(drop);
  QStringList dropped;
  for (int i = 0; i < files->GetCount(); ++i) dropped.append(files->GetItem(i));
  EXPECT_EQ(dropped, QStringList({"/music/a.mp3", "/c d.wav"}));
}

TEST_F(DBSelectionGui, TheLoginDialogFollowsTheChosenDatabase) {
  const Ref<TDBConnectionLite> second = AddLibrary("Second", true);
  TDBLoginForm login(nullptr, fInstance, {Ref<IDatabase>(fLibrary), Ref<IDatabase>(second)});
  EXPECT_EQ(login.windowTitle(), "Trevalon Database Login");
  EXPECT_EQ(login.GetSelectedIndex(), 0);
  EXPECT_FALSE(login.edUser->isEnabled());
  login.edUser->setText("typed");
  login.lbDatabases->setCurrentRow(1);
  // Neither library lets a user name be entered, but text already in the field survives the change
  // of database.
  EXPECT_FALSE(login.edUser->isEnabled());
  EXPECT_EQ(login.GetUser(), "typed");
  login.show();
  // A double click both chooses the database and accepts the dialog, without a click on OK.
  emit login.lbDatabases->itemDoubleClicked(login.lbDatabases->item(1));
  EXPECT_EQ(login.result(), QDialog::Accepted);
  EXPECT_EQ(login.GetSelectedIndex(), 1);
}
