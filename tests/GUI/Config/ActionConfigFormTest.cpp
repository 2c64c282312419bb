/*
 * Checks the dialog that configures the settings shared by actions, using an action that does
 * nothing when executed. Creating a dialog loads the action into its controls, and btnOkClick
 * writes the controls back, so a test sets up the action and the playlist count first. To see a
 * later change it creates another dialog. The handlers are called directly, without a modal loop.
 */
#include "GUI/Config/TBaseActionConfigForm.h"
#include "GUI/Config/TGUIEnumSet.h"

#include "Actions/TBaseAction.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/InstanceConfigKeys.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Instance/TInstanceTest.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <memory>

class TDialogTestAction : public TBaseAction {
public:
  static const TInstanceObjectClass& ClassInfo() {
    // A function-local static is built on the first call, so later calls return the same class
    // object.
    static const auto info = TInstanceObjectClass::Declare<TDialogTestAction, TBaseAction>(
        "TDialogTestAction", {ClassIDAttribute("DialogTest"), ClassDescriptionAttribute("Dialog Test Action")});
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseAction::TBaseAction;

protected:
  void DoExecute(int, int) override {}
};


class TActionConfigFormGui : public TInstanceTest {
protected:
  void SetUp() override {
    TInstanceTest::SetUp();
    CreateInstance();
    // The action is constructed with the instance, so the instance must exist by now.
    fAction = MakeRef<TDialogTestAction>(fInstance);
  }
  void TearDown() override {
    // Releases the fixture's reference while the instance still exists.
    fAction = {};
    TInstanceTest::TearDown();
  }
  void SetPlaylistCount(int iCount) {
    fInstance->GetConfig()->WriteInteger(kInstanceCategory, "General", "PlaylistCount", iCount);
  }
  std::unique_ptr<TBaseActionConfigForm> Dialog() {
    // The dialog has no owner, so the unique_ptr alone deletes it. The cast holds because this
    // class info creates exactly this form.
    return std::unique_ptr<TBaseActionConfigForm>(static_cast<TBaseActionConfigForm*>(
        TBaseActionConfigForm::FormClassInfo().CreateDialog(nullptr, nullptr, fAction, fInstance)));
  }
  static QStringList Entries(const QComboBox& iBox) {
    QStringList entries;
    for (int i = 0; i < iBox.count(); ++i) entries.append(iBox.itemText(i));
    return entries;
  }

  Ref<TDialogTestAction> fAction;
};

TEST_F(TActionConfigFormGui, ItHandlesEveryActionAndShowsItsSharedSettings) {
  EXPECT_EQ(TBaseConfigForm::SupportsObject(TBaseActionConfigForm::FormClassInfo(), fAction), 1);
  // The instance is no action, so the dialog scores 0 for it.
  EXPECT_EQ(TBaseConfigForm::SupportsObject(TBaseActionConfigForm::FormClassInfo(), fInstance), 0);

  SetPlaylistCount(2);
  fAction->SetTitle("Jingle");
  fAction->SetOptions({aoConfirmationDialog});
  const auto dialog = Dialog();
  EXPECT_EQ(dialog->windowTitle(), "Configure Action - Dialog Test Action");
  EXPECT_EQ(dialog->edTitle->text(), "Jingle");
  // The default entry comes first, so a list index is one more than the playlist number: index 0
  // stands for -1, index 1 for playlist 0.
  EXPECT_EQ(Entries(*dialog->cbPlaylist), (QStringList{"Default playlist", "Playlist 1", "Playlist 2"}));
  EXPECT_EQ(dialog->cbPlaylist->currentIndex(), 0);
  EXPECT_EQ(TGUIEnumSet<TActionOptions>::FromCheckListBox(*dialog->clbOptions), TActionOptions{aoConfirmationDialog});

  dialog->edTitle->setText("News");
  dialog->cbPlaylist->setCurrentIndex(1);
  dialog->rbTimeOffsetBackward->setChecked(true);
  // One hour and five seconds are 3605 seconds; the backward button makes the stored offset -3605.
  dialog->dtkTimeOffset->setTime(QTime(1, 0, 5));
  // The first row stands for aoUseVariables and joins the option that was already ticked.
  dialog->clbOptions->item(0)->setCheckState(Qt::Checked);
  dialog->btnOkClick();
  EXPECT_EQ(fAction->GetTitle(), "News");
  EXPECT_EQ(fAction->GetPlaylist(), 0);
  EXPECT_EQ(fAction->GetTimeOffset(), -3605);
  EXPECT_EQ(fAction->GetOptions(), (TActionOptions{aoUseVariables, aoConfirmationDialog}));
}

TEST_F(TActionConfigFormGui, ABackwardOffsetLoadsAsItsAbsoluteTimeAndSavesUnchanged) {
  // The sign goes to the radio buttons and the size to the time field: 90 seconds show as 0:01:30.
  // Saving puts the two together again as -90.
  fAction->SetTimeOffset(-90);
  const auto dialog = Dialog();
  EXPECT_TRUE(dialog->rbTimeOffsetBackward->isChecked());
  EXPECT_EQ(dialog->dtkTimeOffset->time(), QTime(0, 1, 30));
  dialog->btnOkClick();
  EXPECT_EQ(fAction->GetTimeOffset(), -90);

  fAction->SetTimeOffset(45);
  const auto forward = Dialog();
  EXPECT_TRUE(forward->rbTimeOffsetForward->isChecked());
  forward->btnOkClick();
  EXPECT_EQ(fAction->GetTimeOffset(), 45);
}

TEST_F(TActionConfigFormGui, APlaylistBeyondTheConfiguredOnesShowsAndSavesTheLast) {
  SetPlaylistCount(2);
  // Playlist 4 would need index 5, but with two playlists the list ends at index 2. That last
  // entry is selected, and OK stores it as playlist 1, although nobody touched the control.
  fAction->SetPlaylist(4);
  const auto dialog = Dialog();
  EXPECT_EQ(dialog->cbPlaylist->currentText(), "Playlist 2");
  dialog->btnOkClick();
  EXPECT_EQ(fAction->GetPlaylist(), 1);

  // With no playlists the last entry is the default one, so the stored number becomes -1.
  SetPlaylistCount(0);
  const auto none = Dialog();
  EXPECT_EQ(Entries(*none->cbPlaylist), QStringList{"Default playlist"});
  none->btnOkClick();
  EXPECT_EQ(fAction->GetPlaylist(), -1);
}
