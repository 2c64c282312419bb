/*
 * Takes a D.MAX remote through its configuration dialog without a user. The remote is given
 * settings first, the dialog built on it must show them in its tabs, tables and port list, and
 * edits made in the widgets must reach the remote once the OK handler has run.
 */
#include "modules/DMAX/GUI/TDMAXModule.h"
#include "modules/DMAX/GUI/TDMAXRemoteConfigForm.h"
#include "modules/DMAX/TDMAXRemote.h"

#include "GUI/Config/ConfigFormTools.h"
#include "GUI/Config/TConfigFormAdapter.h"

#include "Classes/Instance/TInstanceTest.h"

#include <QComboBox>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <memory>

class DMAXFormGui : public TInstanceTest {
protected:
  void SetUp() override {
    // Two ports are needed because the test opens the dialog on COM2 and switches to COM1;
    // /dev/null stands for both devices, so no serial hardware is involved.
    WriteTempFile("config/serial.ini", "[COM1]\r\nDevice=/dev/null\r\n[COM2]\r\nDevice=/dev/null\r\n");
    CreateInstance({&TDMAXModule::ClassInfo()})->Initialize();
  }
};

// A page per key with the ON and OFF commands of channels 1 to 32 and a volume page; everything
// goes in and back.
TEST_F(DMAXFormGui, TheDialogEditsEveryKeysCommandsAndTheVolumes) {
  const Ref<TDMAXRemote> remote = MakeRef<TDMAXRemote>(fInstance);
  const Ref<IConfigFormAdapter> adapter = FindConfigFormAdapter(fInstance, remote);
  ASSERT_TRUE(adapter);
  EXPECT_EQ(dynamic_cast<TConfigFormAdapter&>(*adapter).DialogClass().Name(), "TDMAXRemoteConfigForm");
  remote->SetPort("COM2");
  remote->SetCommand(dkOPT, 32, false, "SYSTEMLOG opt 32 off");
  remote->SetVolumeCommand(5, "SYSTEMLOG vol $DB");
  const std::unique_ptr<TBaseConfigForm> settings(
      TDMAXRemoteConfigForm::FormClassInfo().CreateDialog(nullptr, nullptr, remote, fInstance));
  // A cast to a reference throws std::bad_cast if the class info built some other form, so the
  // test ends here instead of reading the wrong widgets.
  auto& form = dynamic_cast<TDMAXRemoteConfigForm&>(*settings);
  EXPECT_EQ(form.windowTitle(), "D.MAX Interface Configuration");
  EXPECT_EQ(form.cbPort->currentText(), "COM2");
  QStringList tabs;
  for (int i = 0; i < form.pcMain->count(); ++i) tabs.append(form.pcMain->tabText(i));
  // The first tab is left out of the comparison, so its title is free to change.
  EXPECT_EQ(tabs.mid(1), (QStringList{"Commands", "Volume"}));
  QStringList keys;
  for (int i = 0; i < form.tcKeys->count(); ++i) keys.append(form.tcKeys->tabText(i));
  EXPECT_EQ(keys, (QStringList{"Fader", "PFL", "Next", "OPT"}));
  // Row is channel minus 1, column 0 the channel number, 1 the ON and 2 the OFF command: item(31,
  // 2) is the OFF command of channel 32 set above.
  QTableWidget& opt = *form.sgCommands[dkOPT];
  ASSERT_EQ(opt.rowCount(), 32);
  EXPECT_EQ(opt.horizontalHeaderItem(1)->text(), "ON");
  EXPECT_EQ(opt.horizontalHeaderItem(2)->text(), "OFF");
  EXPECT_EQ(opt.item(31, 0)->text(), "32");
  EXPECT_FALSE(opt.item(31, 0)->flags() & Qt::ItemIsEditable);
  EXPECT_EQ(opt.item(31, 2)->text(), "SYSTEMLOG opt 32 off");
  ASSERT_EQ(form.lvVolume->rowCount(), 32);
  EXPECT_EQ(form.lvVolume->horizontalHeaderItem(1)->text(), "Command");
  EXPECT_EQ(form.lvVolume->item(4, 1)->text(), "SYSTEMLOG vol $DB");

  form.sgCommands[dkFader]->item(0, 1)->setText("SYSTEMLOG go 1");
  // An emptied cell has to clear the stored command, not leave the old one standing.
  form.lvVolume->item(4, 1)->setText("");
  form.cbPort->setCurrentIndex(form.cbPort->findText("COM1"));
  form.btnOkClick();
  EXPECT_EQ(remote->GetCommand(dkFader, 1, true), "SYSTEMLOG go 1");
  EXPECT_EQ(remote->GetCommand(dkOPT, 32, false), "SYSTEMLOG opt 32 off");
  EXPECT_EQ(remote->GetVolumeCommand(5), "");
  EXPECT_EQ(remote->GetPort(), "COM1");
}
