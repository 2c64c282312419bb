/*
 * Takes one Airlab remote through a full editing round: values set on the remote appear in the
 * dialog, edits go back through the OK handler, and the resulting configuration is loaded into a
 * second remote. The fixture supplies two serial ports and an instance with the Airlab module.
 * Channels and ON AIR signals count from 1 in the remote, but their table rows count from 0.
 */
#include "modules/Airlab/GUI/TAirlabModule.h"
#include "modules/Airlab/GUI/TAirlabRemoteConfigForm.h"
#include "modules/Airlab/TAirlabRemote.h"

#include "GUI/Config/ConfigFormTools.h"
#include "GUI/Config/TConfigFormAdapter.h"

#include "Classes/Formats/IConfigValues.h"
#include "Classes/Instance/TInstanceTest.h"

#include <QComboBox>
#include <QGroupBox>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <memory>

class AirlabFormGui : public TInstanceTest {
protected:
  void SetUp() override {
    // Two ports are needed so that the test can show one and switch to the other. Both lead to
    // /dev/null, so no serial hardware has to be present.
    WriteTempFile("config/serial.ini", "[COM1]\r\nDevice=/dev/null\r\n[COM2]\r\nDevice=/dev/null\r\n");
    CreateInstance({&TAirlabModule::ClassInfo()})->Initialize();
  }
};

// The dialog copies the port and all 36 commands in and writes them back; saving keeps only the
// keys of commands that are set.
TEST_F(AirlabFormGui, TheDialogEditsPortAndEveryCommand) {
  const Ref<TAirlabRemote> remote = MakeRef<TAirlabRemote>(fInstance);
  const Ref<IConfigFormAdapter> adapter = FindConfigFormAdapter(fInstance, remote);
  ASSERT_TRUE(adapter);
  EXPECT_EQ(dynamic_cast<TConfigFormAdapter&>(*adapter).DialogClass().Name(), "TAirlabRemoteConfigForm");
  remote->SetPort("COM2");
  // The last channel and the last signal are used because they reveal an index that is off by one:
  // channel 16 Off belongs in row 15, column 2, and ON AIR 2 On in row 1, column 1.
  remote->SetChannelCommand(16, false, "SYSTEMLOG 16 off");
  remote->SetOnAirCommand(2, true, "SYSTEMLOG air 2");
  const std::unique_ptr<TBaseConfigForm> settings(
      TAirlabRemoteConfigForm::FormClassInfo().CreateDialog(nullptr, nullptr, remote, fInstance));
  auto& form = dynamic_cast<TAirlabRemoteConfigForm&>(*settings);
  EXPECT_EQ(form.windowTitle(), "D&R Airlab Configuration");
  QStringList tabs;
  for (int i = 0; i < form.pcMain->count(); ++i) tabs.append(form.pcMain->tabText(i));
  EXPECT_EQ(tabs, (QStringList{"Communication", "Channels", "On Air"}));
  EXPECT_EQ(form.gbSettings->title(), "Serial Port Setup");
  EXPECT_EQ(form.cbPort->currentText(), "COM2");
  // What one command table must look like; LastName is the text in the first column of its last
  // row.
  struct TTable {
    QTableWidget* Table;
    int Rows;
    QStringList Headers;
    const char* LastName;
  } const tables[] = {{form.sgChannels, 16, {"Ch #", "On", "Off"}, "16"},
                      {form.sgOnAir, 2, {"Signal", "On", "Off"}, "ON AIR 2"}};
  for (const TTable& t : tables) {
    // Fatal, because QTableWidget returns a null item for a row that does not exist and the checks
    // below dereference the items.
    ASSERT_EQ(t.Table->rowCount(), t.Rows);
    for (int column = 0; column < 3; ++column)
      EXPECT_EQ(t.Table->horizontalHeaderItem(column)->text(), t.Headers[column]);
    EXPECT_EQ(t.Table->item(t.Rows - 1, 0)->text(), t.LastName);
    // The first column names the channel or signal and must stay read-only; the command cells next
    // to it can be edited.
    EXPECT_FALSE(t.Table->item(0, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(t.Table->item(0, 1)->flags() & Qt::ItemIsEditable);
  }
  EXPECT_EQ(form.sgChannels->item(15, 2)->text(), "SYSTEMLOG 16 off");
  EXPECT_EQ(form.sgOnAir->item(1, 1)->text(), "SYSTEMLOG air 2");

  // The port is chosen by its text, so the test does not depend on the order of the list.
  form.cbPort->setCurrentIndex(form.cbPort->findText("COM1"));
  form.sgChannels->item(0, 1)->setText("SYSTEMLOG 1 on");
  // An emptied cell must clear the command set earlier, not leave the old one in place.
  form.sgOnAir->item(1, 1)->setText("");
  // Until this call the edits exist only in the widgets; the checks that follow read the remote.
  form.btnOkClick();
  EXPECT_EQ(remote->GetPort(), "COM1");
  EXPECT_EQ(remote->GetChannelCommand(1, true), "SYSTEMLOG 1 on");
  EXPECT_EQ(remote->GetChannelCommand(16, false), "SYSTEMLOG 16 off");
  EXPECT_EQ(remote->GetOnAirCommand(2, true), "");
  const auto config = remote->GetConfig();
  EXPECT_EQ(config->ReadString("Channel1On"), "SYSTEMLOG 1 on");
  EXPECT_EQ(config->ReadString("Channel16Off"), "SYSTEMLOG 16 off");
  // A negative index means that the key is absent. Channel1Off was never given a command and
  // OnAir2On was emptied in the dialog, so both ways of having no command are covered.
  EXPECT_LT(config->IndexOfName("Channel1Off"), 0);
  EXPECT_LT(config->IndexOfName("OnAir2On"), 0);

  // A fresh remote shows that the configuration alone carries the commands, and that a key missing
  // from it loads as an empty command.
  const Ref<TAirlabRemote> loaded = MakeRef<TAirlabRemote>(fInstance);
  loaded->SetConfig(config);
  EXPECT_EQ(loaded->GetChannelCommand(16, false), "SYSTEMLOG 16 off");
  EXPECT_EQ(loaded->GetOnAirCommand(1, false), "");
}
