/*
 * Drives the hot key dialog from opening to saving: a remote is given two shortcuts, the dialog
 * built from its form class shows them, and the button handlers are called directly instead of
 * clicking. The steps build on each other, since each later row number depends on the rows left by
 * the steps before it. The result is read back from the remote, not from the table.
 */
#include "ModalAnswer.h"

#include "modules/CoreRemote/GUI/TBaseHotkeyRemoteConfigForm.h"
#include "modules/CoreRemote/GUI/TCoreRemoteModule.h"
#include "modules/CoreRemote/GUI/THotkeyRemote.h"

#include "GUI/Config/ConfigFormTools.h"
#include "GUI/Config/TConfigFormAdapter.h"

#include "Classes/Instance/TInstanceTest.h"

#include <QComboBox>
#include <QKeySequenceEdit>
#include <QTableWidget>

#include <memory>

class HotkeyRemoteFormGui : public TInstanceTest {};

// The dialog lists the table with the shortcuts' texts, adds a shortcut once and stores the rows.
TEST_F(HotkeyRemoteFormGui, TheDialogAddsEachShortcutOnceAndStoresTheRowsInOrder) {
  CreateInstance({&TCoreRemoteModule::ClassInfo()})->Initialize();
  const Ref<THotkeyRemote> remote = MakeRef<THotkeyRemote>(Ref<IInstanceData>(fInstance));
  const Ref<IConfigFormAdapter> adapter = FindConfigFormAdapter(fInstance, remote);
  ASSERT_TRUE(adapter);
  EXPECT_EQ(dynamic_cast<TConfigFormAdapter&>(*adapter).DialogClass().Name(), "TBaseHotkeyRemoteConfigForm");
  // A key is a virtual key code with modifier bits: 0x4070 is 0x4000 (Ctrl) plus 0x70 (F1), and
  // 0x2000 adds Shift to P.
  remote->SetShortcuts({{0x4070, "PLAYER 1-1 START"}, {0x2000 | 'P', "PLAYER 1-1 STOP"}});

  const std::unique_ptr<TBaseConfigForm> settings(
      TBaseHotkeyRemoteConfigForm::FormClassInfo().CreateDialog(nullptr, nullptr, remote, fInstance));
  auto& form = dynamic_cast<TBaseHotkeyRemoteConfigForm&>(*settings);
  EXPECT_EQ(form.windowTitle(), "Hotkey Configuration");
  ASSERT_EQ(form.lvHotkeys->rowCount(), 2);
  EXPECT_EQ(form.lvHotkeys->item(0, 0)->text(), "Ctrl+F1");
  EXPECT_EQ(form.lvHotkeys->item(1, 0)->text(), "Shift+P");

  QString shown;
  // The answer is arranged before the click, because a modal message holds btnAddClick until it is
  // closed.
  AnswerNextModal([&](QWidget* iDialog) {
    shown = DialogText(iDialog);
    ClickButton(iDialog, "OK");
  });
  form.btnAddClick();
  EXPECT_TRUE(shown.contains("Select a key first.")) << shown.toStdString();

  struct TCase {
    QKeySequence Key;
    int Rows;
    int Selected;
  };
  // Ctrl+F1 and Shift+P are already in rows 0 and 1, so adding them only selects that row; Alt+F5
  // is new and becomes row 2.
  const std::vector<TCase> cases = {{QKeySequence(Qt::CTRL | Qt::Key_F1), 2, 0},
                                    {QKeySequence(Qt::ALT | Qt::Key_F5), 3, 2},
                                    {QKeySequence(Qt::SHIFT | Qt::Key_P), 3, 1}};
  for (const TCase& testCase : cases) {
    form.hkShortcut->setKeySequence(testCase.Key);
    form.btnAddClick();
    EXPECT_EQ(form.lvHotkeys->rowCount(), testCase.Rows) << testCase.Key.toString().toStdString();
    EXPECT_EQ(form.lvHotkeys->currentRow(), testCase.Selected) << testCase.Key.toString().toStdString();
  }
  // Row 2 is the Alt+F5 row added above; with Ctrl+F1 deleted it is stored second, as 0x8074:
  // 0x8000 (Alt) plus 0x74 (F5).
  static_cast<QComboBox*>(form.lvHotkeys->cellWidget(2, 1))->setCurrentText("SYSTEMLOG five");
  form.lvHotkeys->selectRow(0);
  form.btnDeleteClick();
  form.btnOkClick();
  EXPECT_EQ(remote->GetShortcuts(),
            (std::vector<THotkeyEntry>{{0x2000 | 'P', "PLAYER 1-1 STOP"}, {0x8074, "SYSTEMLOG five"}}));
}
