/*
 * Follows a file name between a playlist item, the edit box on its properties page and a file
 * chooser. The fixture starts an instance with three modules and holds one dialog at a time; Page
 * and PageTabVisible look into that dialog, so StartInstance and then OpenDialog have to run
 * before them. The test reads the item after each step, to tell a changed edit box from a changed
 * item.
 */
#include "modules/Cartwall/GUI/TCartwallModule.h"
#include "modules/Cartwall/GUI/TCartwallPageEditPlaylistItemPageForm.h"
#include "modules/Core/TCoreModule.h"
#include "modules/CoreGUI/TCoreGUIModule.h"

#include "GUI/Editors/TEditPlaylistItemForm.h"
#include "Playlist/TCartwallPagePlaylistItem.h"
#include "Playlist/TFilePlaylistItem.h"

#include "Classes/Instance/TInstanceTest.h"
#include "ModalAnswer.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <memory>

// The item properties dialog of an item that loads a cartwall page file, with the cartwall module.
class CartwallPageItemPageGui : public TInstanceTest {
protected:
  // Members are destroyed only after TearDown, so without this reset the base class would clean up
  // while the dialog built on its instance is still alive.
  void TearDown() override {
    fDialog.reset();
    TInstanceTest::TearDown();
  }
  void StartInstance() {
    CreateInstance({&TCoreModule::ClassInfo(), &TCoreGUIModule::ClassInfo(), &TCartwallModule::ClassInfo()})
        ->Initialize();
  }
  // A second call builds the new dialog first and destroys the old one on assignment, so
  // references and page pointers from an earlier call must not be used afterwards.
  TEditPlaylistItemForm& OpenDialog(const Ref<IPlaylistItem>& iItem) {
    fDialog = std::make_unique<TEditPlaylistItemForm>(nullptr, false, false, false, omFirst, nullptr, iItem,
                                                       Ref<IInstanceData>(fInstance));
    return *fDialog;
  }
  TCartwallPageEditPlaylistItemPageForm* Page() const {
    for (TBaseEditPlaylistItemPageForm* page : fDialog->Pages())
      if (auto* wanted = dynamic_cast<TCartwallPageEditPlaylistItemPageForm*>(page)) return wanted;
    return nullptr;
  }
  // Searches by caption, so a dialog without such a tab gives false just as a hidden tab does.
  bool PageTabVisible() const {
    for (int i = 0; i < fDialog->pcMain->count(); ++i)
      if (fDialog->pcMain->tabText(i) == "Cartwall Page") return fDialog->pcMain->isTabVisible(i);
    return false;
  }

  std::unique_ptr<TEditPlaylistItemForm> fDialog;
};

// Only an item that loads a page file gets the tab; its file name is edited there or chosen in the
// open dialog, which starts at the named file, and becomes the item's with OK only.
TEST_F(CartwallPageItemPageGui, ThePageFileIsTypedOrChosenAndSavedWithOK) {
  StartInstance();
  OpenDialog(MakeRef<TFilePlaylistItem>(Ref<IInstanceData>(fInstance)));
  EXPECT_FALSE(PageTabVisible());

  WriteTempFile("pages/morning.cwp", "<Cartwall/>");
  WriteTempFile("pages/evening.trc", "<Cartwall/>");
  const auto item = MakeRef<TCartwallPagePlaylistItem>(Ref<IInstanceData>(fInstance));
  item->SetFilename(TempPath("pages/morning.cwp"));
  OpenDialog(item);
  EXPECT_TRUE(PageTabVisible());
  TCartwallPageEditPlaylistItemPageForm* page = Page();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->edFilename->text(), TempPath("pages/morning.cwp"));

  QString title, startFolder;
  QStringList filters;
  // The answer has to be set up before the click: the title and filters are read right after
  // click() returns, so the chooser must have been answered by then.
  AnswerNextModal([&](QWidget* iDialog) {
    auto* chooser = qobject_cast<QFileDialog*>(iDialog);
    ASSERT_NE(chooser, nullptr);
    title = chooser->windowTitle();
    filters = chooser->nameFilters();
    startFolder = chooser->directory().absolutePath();
    // This is the object name of the name box in Qt's own file dialog. The bare name is taken
    // relative to the chooser's directory, which is why the edit box later shows the full path in
    // pages.
    chooser->findChild<QLineEdit*>("fileNameEdit")->setText("evening.trc");
    // QFileDialog declares accept() protected while QDialog has it public. The call is virtual, so
    // the chooser's version still runs.
    static_cast<QDialog*>(chooser)->accept();
  });
  page->btnSelectFile->click();
  EXPECT_EQ(title, "Open Page");
  EXPECT_EQ(filters, QStringList({"All supported files (*.cwp *.trc)", "Cartwall Page (*.cwp)", "Cart Set (*.trc)",
                                  "All Files (*)"}));
  EXPECT_EQ(startFolder, TempPath("pages"));
  EXPECT_EQ(page->edFilename->text(), TempPath("pages/evening.trc"));
  EXPECT_EQ(item->GetFilename(), TempPath("pages/morning.cwp"));

  // A cancelled choice keeps the edit box; Cancel of the dialog keeps the item.
  AnswerNextModal([](QWidget* iDialog) { qobject_cast<QDialog*>(iDialog)->reject(); });
  page->btnSelectFile->click();
  EXPECT_EQ(page->edFilename->text(), TempPath("pages/evening.trc"));
  fDialog->btnCancel->click();
  EXPECT_EQ(item->GetFilename(), TempPath("pages/morning.cwp"));

  // This destroys the cancelled dialog and with it the form that page points to, hence the new
  // Page() call below.
  OpenDialog(item);
  Page()->edFilename->setText(TempPath("pages/evening.trc"));
  fDialog->btnOk->click();
  EXPECT_EQ(item->GetFilename(), TempPath("pages/evening.trc"));
}
