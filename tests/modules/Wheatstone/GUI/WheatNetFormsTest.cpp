/*
 * Checks the configuration dialogs of the two WheatNet remotes from the adapter lookup to the
 * values stored back. Each test gives every command a text of its own, opens the dialog on the
 * remote, compares titles, default port and table cells, then changes one cell directly and
 * another through the open cell editor. Pressing OK must carry both changes to the remote and
 * leave the other commands alone.
 */
#include "modules/TCPRemote/GUI/TTCPRemoteModule.h"
#include "modules/Wheatstone/GUI/TWheatNetBladeRemoteConfigForm.h"
#include "modules/Wheatstone/GUI/TWheatNetMixerRemoteConfigForm.h"
#include "modules/Wheatstone/GUI/TWheatstoneModule.h"
#include "modules/Wheatstone/TWheatNetBladeRemote.h"
#include "modules/Wheatstone/TWheatNetMixerRemote.h"

#include "GUI/Config/ConfigFormTools.h"
#include "GUI/Config/TConfigFormAdapter.h"

#include "Classes/Instance/TInstanceTest.h"

#include <QComboBox>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <memory>

class WheatNetFormsGui : public TInstanceTest {
protected:
  void SetUp() override {
    CreateInstance({&TTCPRemoteModule::ClassInfo(), &TWheatstoneModule::ClassInfo()})->Initialize();
  }

  QString DialogFor(const Ref<IInterface>& iObject) {
    // Without an adapter the result is empty, so the caller's comparison fails with a readable
    // message and no null pointer is dereferenced.
    const Ref<IConfigFormAdapter> adapter = FindConfigFormAdapter(fInstance, iObject);
    return adapter ? dynamic_cast<TConfigFormAdapter&>(*adapter).DialogClass().Name() : QString();
  }
  static QStringList Row(const QTableWidget& iTable, int iRow) {
    QStringList cells;
    // Every cell of the row needs an item, as item() returns null for a cell never filled.
    for (int column = 0; column < iTable.columnCount(); ++column) cells.append(iTable.item(iRow, column)->text());
    return cells;
  }
  static QStringList Headers(const QTableWidget& iTable) {
    QStringList headers;
    for (int column = 0; column < iTable.columnCount(); ++column)
      headers.append(iTable.horizontalHeaderItem(column)->text());
    return headers;
  }
};

// Four rows per input in the order of the functions; the whole table goes back in one piece, with
// the command still in its editor.
TEST_F(WheatNetFormsGui, TheMixerDialogEditsEveryInputsCommands) {
  const Ref<TWheatNetMixerRemote> remote = MakeRef<TWheatNetMixerRemote>(fInstance);
  EXPECT_EQ(DialogFor(remote), "TWheatNetMixerRemoteConfigForm");
  TWheatstoneInputCommandConfig commands;
  // Each command is its own key, so a row that shows or saves the wrong entry is noticed. Inputs
  // count from 1, the array from 0.
  for (int input = 1; input <= WHEATSTONE_MAX_INPUT; ++input)
    for (const TWheatstoneInputCommand command : kWheatstoneInputCommands)
      commands[std::size_t(input - 1)][std::size_t(command)] = TWheatNetMixerRemote::CommandKey(input, command);
  remote->SetInputComands(commands);
  const std::unique_ptr<TBaseConfigForm> settings(
      TWheatNetMixerRemoteConfigForm::FormClassInfo().CreateDialog(nullptr, nullptr, remote, fInstance));
  auto& form = dynamic_cast<TWheatNetMixerRemoteConfigForm&>(*settings);
  EXPECT_EQ(form.windowTitle(), "WheatNet-IP Mixer");
  EXPECT_EQ(form.pcMain->tabText(1), "Input Commands");
  // The test sets no port, so this is the default that the remote brings along.
  EXPECT_EQ(form.edPort->value(), 55777);
  QTableWidget& table = *form.lvInputCommands;
  // 64 inputs with 4 functions each.
  ASSERT_EQ(table.rowCount(), 256);
  EXPECT_EQ(Headers(table), (QStringList{"Input", "Function", "Command"}));
  EXPECT_EQ(Row(table, 0), (QStringList{"1", "Channel On", "Input1ChannelOn"}));
  // Row = 4 * (input - 1) + function: input 2 with function 1 (Channel Off) gives 4 * 1 + 1 = 5.
  EXPECT_EQ(Row(table, 5), (QStringList{"2", "Channel Off", "Input2ChannelOff"}));
  EXPECT_EQ(Row(table, 255), (QStringList{"64", "CUE Off", "Input64CueOff"}));

  // This change goes through the table item, the one below through an editor widget, so both ways
  // into the table are covered.
  table.item(0, 2)->setText("");
  form.pcMain->setCurrentIndex(1);
  form.show();
  // Row 6 is 4 * 1 + 2, the CUE On command of input 2; column 2 holds the command. The table's
  // page is current and the form shown by now, and the cell's editor is expected to be open after
  // this call.
  table.setCurrentCell(6, 2);
  auto* editor = table.viewport()->findChild<QComboBox*>();
  ASSERT_NE(editor, nullptr);
  editor->setCurrentText("typed into the editor");
  // The typed text is still only in the combo box here, so the OK handler itself has to bring it
  // into the table before saving.
  form.btnOkClick();
  // The expected table gets the same two changes; comparing it whole also proves that the other
  // 254 commands came back unchanged.
  commands[0][icChannelOn].clear();
  commands[1][icCueOn] = "typed into the editor";
  EXPECT_EQ(remote->GetInputCommands(), commands);
}

TEST_F(WheatNetFormsGui, TheBladeDialogEditsEverySLIOsCommands) {
  const Ref<TWheatNetBladeRemote> remote = MakeRef<TWheatNetBladeRemote>(fInstance);
  EXPECT_EQ(DialogFor(remote), "TWheatNetBladeRemoteConfigForm");
  // Two commands per SLIO, again each with its own key as text.
  for (int index = 1; index <= WHEATSTONE_MAX_SLIO; ++index)
    for (const bool state : {true, false}) remote->SetSLIOCommand(index, state, TWheatNetBladeRemote::CommandKey(index, state));
  const std::unique_ptr<TBaseConfigForm> settings(
      TWheatNetBladeRemoteConfigForm::FormClassInfo().CreateDialog(nullptr, nullptr, remote, fInstance));
  auto& form = dynamic_cast<TWheatNetBladeRemoteConfigForm&>(*settings);
  EXPECT_EQ(form.windowTitle(), "WheatNet-IP BLADE");
  EXPECT_EQ(form.pcMain->tabText(1), "SLIO");
  EXPECT_EQ(form.edPort->value(), 55776);
  QTableWidget& table = *form.lvSLIO;
  // One row per SLIO, with ON and OFF as columns, unlike the mixer's row per function.
  ASSERT_EQ(table.rowCount(), 192);
  EXPECT_EQ(Headers(table), (QStringList{"SLIO", "ON", "OFF"}));
  EXPECT_EQ(Row(table, 0), (QStringList{"1", "SLIO1On", "SLIO1Off"}));
  EXPECT_EQ(Row(table, 191), (QStringList{"192", "SLIO192On", "SLIO192Off"}));
  // Row 191 is SLIO 192 and column 2 its OFF command.
  table.item(191, 2)->setText("SYSTEMLOG off");
  form.pcMain->setCurrentIndex(1);
  form.show();
  // Row 11, column 1 is the ON command of SLIO 12; emptying its editor must clear that command.
  table.setCurrentCell(11, 1);
  auto* editor = table.viewport()->findChild<QComboBox*>();
  ASSERT_NE(editor, nullptr);
  editor->setCurrentText("");
  form.btnOkClick();
  EXPECT_EQ(remote->GetSLIOCommand(192, false), "SYSTEMLOG off");
  EXPECT_EQ(remote->GetSLIOCommand(12, true), "");
  // An entry that was not edited keeps its text.
  EXPECT_EQ(remote->GetSLIOCommand(100, true), "SLIO100On");
  // A cleared command is left out of the stored configuration altogether, not written as an empty
  // value.
  EXPECT_FALSE(remote->GetConfig()->IndexOfName("SLIO12On") >= 0);
}
