/*
 * Opens the settings dialogs of the Axia remote and of the Set GPI action on real objects, works
 * their widgets as a user would, and checks what the objects hold after OK. The adapter lookup
 * shows which dialog class belongs to an object, while the dialog itself is created directly from
 * its form class. It fills its widgets from the object when created, and btnOkClick writes them
 * back, so changes to the widgets have to come between the two.
 */
#include "modules/Axia/GUI/TAxiaModule.h"
#include "modules/Axia/GUI/TAxiaRemoteConfigForm.h"
#include "modules/Axia/GUI/TLivewireSetGPIActionConfigForm.h"
#include "modules/Axia/TAxiaRemote.h"
#include "modules/Axia/TLivewireSetGPIAction.h"
#include "modules/TCPRemote/GUI/TTCPRemoteModule.h"
#include "modules/TCPRemote/TTCPClientRemote.h"

#include "GUI/Config/ConfigFormTools.h"
#include "GUI/Config/TConfigFormAdapter.h"

#include "Classes/Instance/IRemoteController.h"
#include "Classes/Instance/TInstanceTest.h"

#include <QComboBox>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <memory>

class AxiaFormsGui : public TInstanceTest {
protected:
  void SetUp() override { CreateInstance({&TTCPRemoteModule::ClassInfo(), &TAxiaModule::ClassInfo()})->Initialize(); }
  void TearDown() override {
    fInstance->GetRemoteController()->Clear();
    TInstanceTest::TearDown();
  }

  // An object without an adapter gives an empty name, so the comparison fails with a readable
  // message instead of following a null reference. An adapter of another type makes the cast
  // throw.
  QString DialogFor(const Ref<IInterface>& iObject) {
    const Ref<IConfigFormAdapter> adapter = FindConfigFormAdapter(fInstance, iObject);
    return adapter ? dynamic_cast<TConfigFormAdapter&>(*adapter).DialogClass().Name() : QString();
  }
  // Needs a header item on every column, as Qt returns null for a column without one.
  static QStringList Headers(const QTableWidget& iTable) {
    QStringList headers;
    for (int column = 0; column < iTable.columnCount(); ++column)
      headers.append(iTable.horizontalHeaderItem(column)->text());
    return headers;
  }
  static QStringList Tabs(const QTabWidget& iTabs) {
    QStringList tabs;
    for (int i = 0; i < iTabs.count(); ++i) tabs.append(iTabs.tabText(i));
    return tabs;
  }
};

// The table shows a row per port and pin, copies every command in and writes every one back,
// also the one still in its editor.
TEST_F(AxiaFormsGui, TheRemoteDialogEditsEveryPinsCommands) {
  const Ref<TAxiaRemote> remote = MakeRef<TAxiaRemote>(fInstance);
  EXPECT_EQ(DialogFor(remote), "TAxiaRemoteConfigForm");
  // Each command's text is its own key, so a cell filled from the wrong port, pin or state shows
  // up in the checks below.
  for (int port = 1; port <= AXIA_MAX_PORT; ++port)
    for (int pin = 1; pin <= AXIA_MAX_PIN; ++pin)
      for (const bool state : {true, false}) remote->SetEvent(port, pin, state, TAxiaRemote::EventKey(port, pin, state));
  const std::unique_ptr<TBaseConfigForm> settings(
      TAxiaRemoteConfigForm::FormClassInfo().CreateDialog(nullptr, nullptr, remote, fInstance));
  auto& form = dynamic_cast<TAxiaRemoteConfigForm&>(*settings);
  EXPECT_EQ(form.windowTitle(), "Axia GPIO TCP/IP Direct Interface");
  EXPECT_EQ(Tabs(*form.pcMain), (QStringList{"Connection", "GPO Events"}));
  EXPECT_EQ(form.edPort->value(), 93);
  QTableWidget& table = *form.lvEvents;
  // 24 ports of 5 pins each.
  ASSERT_EQ(table.rowCount(), 120);
  EXPECT_EQ(Headers(table), (QStringList{"#", "Pin", "High", "Low"}));
  // Rows run through the pins of a port before the next port: row = (port - 1) * 5 + pin - 1. Port
  // 2, pin 2 is row 6, and port 24, pin 5 is row 119.
  struct TRow {
    int Row;
    const char* Port;
    const char* Pin;
    const char* High;
    const char* Low;
  } const rows[] = {{0, "1", "ON", "ON1High", "ON1Low"},
                    {6, "2", "OFF", "OFF2High", "OFF2Low"},
                    {119, "24", "STOP", "STOP24High", "STOP24Low"}};
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.Row);
    EXPECT_EQ(table.item(r.Row, 0)->text(), r.Port);
    EXPECT_EQ(table.item(r.Row, 1)->text(), r.Pin);
    EXPECT_EQ(table.item(r.Row, 2)->text(), r.High);
    EXPECT_EQ(table.item(r.Row, 3)->text(), r.Low);
    EXPECT_FALSE(table.item(r.Row, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(table.item(r.Row, 2)->flags() & Qt::ItemIsEditable);
  }

  // These two go straight into the cells, without an editor: a replaced command and an emptied
  // one.
  table.item(0, 2)->setText("SYSTEMLOG new");
  table.item(119, 3)->setText("");
  // Making a command cell current opens its editor at once; its text is taken on OK.
  form.pcMain->setCurrentIndex(1);
  // Qt opens an editor on a change of the current cell only while the table is visible, so the tab
  // and the form have to be up before the cell is chosen.
  form.show();
  // Row 6, column 3 is the low command of port 2, pin 2, read back below.
  table.setCurrentCell(6, 3);
  // Qt makes cell editors children of the viewport, not of the table itself.
  auto* editor = table.viewport()->findChild<QComboBox*>();
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->isEditable());
  // The text is now in the editor only. Nothing moves the focus away before OK, so the dialog has
  // to take it over from the open editor itself.
  editor->setCurrentText("typed into the editor");
  form.btnOkClick();
  EXPECT_EQ(remote->GetEvent(1, 1, true), "SYSTEMLOG new");
  EXPECT_EQ(remote->GetEvent(24, 5, false), "");
  EXPECT_EQ(remote->GetEvent(2, 2, false), "typed into the editor");
  // A row nobody touched comes back as it was.
  EXPECT_EQ(remote->GetEvent(12, 3, true), "PREV12High");
  // The command emptied in row 119 leaves no key in the configuration either.
  EXPECT_FALSE(remote->GetConfig()->IndexOfName("STOP24Low") >= 0);
}

// The action's dialog offers the Axia remotes only and edits the port and the letter of each pin.
TEST_F(AxiaFormsGui, TheSetGPIDialogEditsPortAndPinStates) {
  // The plain TCP remote comes first in the controller, so the single entry "Remote 1" below shows
  // both that it is left out and that the numbering counts the Axia remotes alone.
  fInstance->GetRemoteController()->Add(Ref<IInterface>(MakeRef<TTCPClientRemote>(fInstance)));
  fInstance->GetRemoteController()->Add(Ref<IInterface>(MakeRef<TAxiaRemote>(fInstance)));
  const Ref<TLivewireSetGPIAction> action = MakeRef<TLivewireSetGPIAction>(fInstance);
  EXPECT_EQ(DialogFor(action), "TLivewireSetGPIActionConfigForm");
  // Picked holds list positions, 0 for x, 1 for H and 2 for L, so {1, 2, 0, 0, 1} is saved as
  // "HLxxH". Stored states of another length are shown as five letters: "hL" as x, L, x, x, x, and
  // "HHHHHH" without its sixth.
  struct TCase {
    const char* Stored;
    QStringList Shown;
    QList<int> Picked;
    const char* Saved;
  } const cases[] = {
      {"xxxxx", {"x", "x", "x", "x", "x"}, {1, 2, 0, 0, 1}, "HLxxH"},
      {"hL", {"x", "L", "x", "x", "x"}, {2, 2, 2, 2, 2}, "LLLLL"},
      {"HHHHHH", {"H", "H", "H", "H", "H"}, {0, 0, 0, 0, 0}, "xxxxx"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Stored);
    action->SetState(c.Stored);
    // The cases share one action, and the case before left port 128 in it.
    action->SetPort(7);
    // A new dialog for each case, so the letters shown come from the action and not from earlier
    // picks.
    const std::unique_ptr<TBaseConfigForm> settings(
        TLivewireSetGPIActionConfigForm::FormClassInfo().CreateDialog(nullptr, nullptr, action, fInstance));
    auto& form = dynamic_cast<TLivewireSetGPIActionConfigForm&>(*settings);
    EXPECT_EQ(form.pcMain->tabText(0), "Parameters");
    EXPECT_EQ(form.cbRemote->count(), 1);
    EXPECT_EQ(form.cbRemote->itemText(0), "Remote 1");
    EXPECT_EQ(form.edPort->minimum(), 1);
    EXPECT_EQ(form.edPort->maximum(), 128);
    EXPECT_EQ(form.edPort->value(), 7);
    QStringList shown;
    for (int pin = 0; pin < AXIA_MAX_PIN; ++pin) {
      // Read before the next line replaces the choice.
      shown.append(form.cbState[pin]->currentText());
      form.cbState[pin]->setCurrentIndex(c.Picked[pin]);
    }
    EXPECT_EQ(shown, c.Shown);
    // The highest port the field takes; a spin box would cut a larger value down to it.
    form.edPort->setValue(128);
    form.btnOkClick();
    EXPECT_EQ(action->GetState(), c.Saved);
    EXPECT_EQ(action->GetPort(), 128);
  }
}
