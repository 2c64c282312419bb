/*
 * Checks the settings dialog of the serial remote from end to end without showing it. A remote
 * gets a port and one command, the dialog is created for it and its table is compared with those
 * values. Then a cell is edited, OK is run, and the change is followed into the remote, its saved
 * configuration and a second remote loaded from that.
 */
#include "modules/Sonifex/GUI/TSonifexModule.h"
#include "modules/Sonifex/GUI/TSonifexS0RemoteConfigForm.h"
#include "modules/Sonifex/TSonifexS0Remote.h"

#include "GUI/Config/ConfigFormTools.h"
#include "GUI/Config/TConfigFormAdapter.h"

#include "Classes/Formats/IConfigValues.h"
#include "Classes/Instance/TInstanceTest.h"

#include <QComboBox>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <memory>

class SonifexFormGui : public TInstanceTest {
protected:
  void SetUp() override {
    // Two ports are listed, so that the dialog has to select the stored COM2 and not simply the
    // first entry.
    WriteTempFile("config/serial.ini", "[COM1]\r\nDevice=/dev/null\r\n[COM2]\r\nDevice=/dev/null\r\n");
    CreateInstance({&TSonifexModule::ClassInfo()})->Initialize();
  }
};

// A row per channel and event; the dialog copies every command in and back, and saving writes all
// 63 keys, the empty ones too.
TEST_F(SonifexFormGui, TheDialogEditsEveryChannelEvent) {
  const Ref<TSonifexS0Remote> remote = MakeRef<TSonifexS0Remote>(fInstance);
  const Ref<IConfigFormAdapter> adapter = FindConfigFormAdapter(fInstance, remote);
  ASSERT_TRUE(adapter);
  EXPECT_EQ(dynamic_cast<TConfigFormAdapter&>(*adapter).DialogClass().Name(), "TSonifexS0RemoteConfigForm");
  remote->SetPort("COM2");
  remote->SetEventCommand(9, ceStartButton, "SYSTEMLOG 9 start");
  const std::unique_ptr<TBaseConfigForm> settings(
      TSonifexS0RemoteConfigForm::FormClassInfo().CreateDialog(nullptr, nullptr, remote, fInstance));
  auto& form = dynamic_cast<TSonifexS0RemoteConfigForm&>(*settings);
  EXPECT_EQ(form.windowTitle(), "Sonifex S0");
  EXPECT_EQ(form.pcMain->tabText(form.pcMain->count() - 1), "Commands");
  EXPECT_EQ(form.cbPort->currentText(), "COM2");
  QTableWidget& table = *form.sgCommands;
  // Nine channels with seven events each give 63 rows.
  ASSERT_EQ(table.rowCount(), 63);
  for (int column = 0; column < 3; ++column)
    EXPECT_EQ(table.horizontalHeaderItem(column)->text(), (QStringList{"Ch.", "Event", "Command"})[column]);
  // The row is (channel - 1) * 7 plus the position of the event: row 10 is 1 * 7 + 3, the fourth
  // event of channel 2, and row 62 is 8 * 7 + 6, the last event of channel 9.
  struct TRow {
    int Row;
    const char* Channel;
    const char* Event;
  } const rows[] = {{0, "1", "Fader+Start on"}, {10, "2", "PFL off"}, {62, "9", "Start button"}};
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.Row);
    EXPECT_EQ(table.item(r.Row, 0)->text(), r.Channel);
    EXPECT_EQ(table.item(r.Row, 1)->text(), r.Event);
    EXPECT_FALSE(table.item(r.Row, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(table.item(r.Row, 2)->flags() & Qt::ItemIsEditable);
  }
  EXPECT_EQ(table.item(62, 2)->text(), "SYSTEMLOG 9 start");

  // Changing the cell alters the table alone; the OK handler carries the text over to the remote.
  table.item(10, 2)->setText("SYSTEMLOG 2 pfl off");
  form.btnOkClick();
  EXPECT_EQ(remote->GetEventCommand(2, cePFLOff), "SYSTEMLOG 2 pfl off");
  EXPECT_EQ(remote->GetEventCommand(9, ceStartButton), "SYSTEMLOG 9 start");
  const auto config = remote->GetConfig();
  EXPECT_EQ(config->ReadString("Channel2PFLOff"), "SYSTEMLOG 2 pfl off");
  // These events have no command, so their presence is checked by index; an empty value would not
  // tell a stored key from an absent one.
  for (const char* key : {"Channel1FaderStartOn", "Channel1StartButton", "Channel9FaderClose"})
    EXPECT_GE(config->IndexOfName(key), 0) << key;

  const Ref<TSonifexS0Remote> loaded = MakeRef<TSonifexS0Remote>(fInstance);
  loaded->SetConfig(config);
  EXPECT_EQ(loaded->GetEventCommand(9, ceStartButton), "SYSTEMLOG 9 start");
  EXPECT_EQ(loaded->GetPort(), "COM2");
}
