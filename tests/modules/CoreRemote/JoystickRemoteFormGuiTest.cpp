#include "modules/CoreRemote/GUI/TCoreRemoteModule.h"
#include "modules/CoreRemote/GUI/TJoystickRemoteConfigForm.h"
#include "modules/CoreRemote/JoystickDevices.h"
#include "modules/CoreRemote/TJoystickRemote.h"

#include "GUI/Config/ConfigFormTools.h"
#include "GUI/Config/TConfigFormAdapter.h"

#include "Classes/Instance/TInstanceTest.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTableWidget>

#include <memory>

// Two devices named in the settings, neither of which opens (so both count 256 buttons); the
// device folder is empty.
class JoystickRemoteFormGui : public TInstanceTest {
protected:
  void SetUp() override {
    fSavedFolder = JoystickDeviceFolder();
    ASSERT_TRUE(QDir().mkpath(TempPath("input")));
    SetJoystickDeviceFolder(TempPath("input"));
    WriteTempFile("config/joystick.ini",
                  "[Device0]\r\nName=Left pad\r\nDevice=/nonexistent/js0\r\n"
                  "[Device1]\r\nName=Right pad\r\nDevice=/nonexistent/js1\r\n");
    CreateInstance({&TCoreRemoteModule::ClassInfo()})->Initialize();
  }
  void TearDown() override {
    SetJoystickDeviceFolder(fSavedFolder);
    TInstanceTest::TearDown();
  }
  QString fSavedFolder;
};

// The dialog lists the first available device and the devices found, shows the remote's device and
// commands, keeps commands of rows while another device is chosen, and stores the choice and the
// table; a command cell edits at once when selected.
TEST_F(JoystickRemoteFormGui, TheDialogShowsAndStoresTheDeviceAndTheButtonsCommands) {
  const Ref<TJoystickRemote> remote = MakeRef<TJoystickRemote>(Ref<IInstanceData>(fInstance));
  const Ref<IConfigFormAdapter> adapter = FindConfigFormAdapter(fInstance, remote);
  ASSERT_TRUE(adapter);
  EXPECT_EQ(dynamic_cast<TConfigFormAdapter&>(*adapter).DialogClass().Name(), "TJoystickRemoteConfigForm");
  const std::vector<TJoystickDevice> devices = JoystickDevices(fInstance->GetConfig());
  ASSERT_EQ(devices.size(), 2u);
  TJoystickRemote::TCommands commands;
  commands[0] = {"SYSTEMLOG up 1", "SYSTEMLOG down 1"};
  commands[255][1] = "SYSTEMLOG down 256";
  remote->SetCommands(commands);
  remote->SetGUID(devices[1].ID);

  const std::unique_ptr<TBaseConfigForm> settings(
      TJoystickRemoteConfigForm::FormClassInfo().CreateDialog(nullptr, nullptr, remote, fInstance));
  auto& form = dynamic_cast<TJoystickRemoteConfigForm&>(*settings);
  EXPECT_EQ(form.windowTitle(), "Joystick/Gamepad Configuration");
  ASSERT_EQ(form.cbDevice->count(), 3);
  EXPECT_EQ(form.cbDevice->itemText(0), "(First available device)");
  EXPECT_EQ(form.cbDevice->itemText(2), "Right pad");
  EXPECT_EQ(form.cbDevice->currentIndex(), 2);
  QTableWidget& buttons = *form.lvButtons;
  ASSERT_EQ(buttons.rowCount(), 256);
  struct TCell {
    int Row;
    int Column;
    QString Text;
  };
  for (const TCell& cell : std::vector<TCell>{{0, 0, "1"},
                                              {0, 1, "SYSTEMLOG down 1"},
                                              {0, 2, "SYSTEMLOG up 1"},
                                              {255, 0, "256"},
                                              {255, 1, "SYSTEMLOG down 256"},
                                              {255, 2, ""}})
    EXPECT_EQ(buttons.item(cell.Row, cell.Column)->text(), cell.Text) << cell.Row << "," << cell.Column;
  EXPECT_FALSE(buttons.item(0, 0)->flags() & Qt::ItemIsEditable);

  // Selecting a command cell opens its editor; its text counts when the dialog is saved.
  form.show();
  buttons.setCurrentCell(1, 2);
  auto* editor = buttons.findChild<QComboBox*>();
  ASSERT_NE(editor, nullptr);
  editor->setCurrentText("SYSTEMLOG up 2");
  form.cbDevice->setCurrentIndex(0);
  EXPECT_EQ(buttons.item(1, 2)->text(), "SYSTEMLOG up 2");
  form.btnOkClick();
  EXPECT_EQ(remote->GetGUID(), "");
  EXPECT_EQ(remote->GetCommands()[1][0], "SYSTEMLOG up 2");
  EXPECT_EQ(remote->GetCommands()[255][1], "SYSTEMLOG down 256");
}

// A JoystickID of no listed device selects the first entry.
TEST_F(JoystickRemoteFormGui, AnUnknownDeviceSelectsTheFirstEntry) {
  const Ref<TJoystickRemote> remote = MakeRef<TJoystickRemote>(Ref<IInstanceData>(fInstance));
  remote->SetGUID("{00000000-1111-2222-3333-444444444444}");
  const std::unique_ptr<TBaseConfigForm> settings(
      TJoystickRemoteConfigForm::FormClassInfo().CreateDialog(nullptr, nullptr, remote, fInstance));
  auto& form = dynamic_cast<TJoystickRemoteConfigForm&>(*settings);
  EXPECT_EQ(form.cbDevice->currentIndex(), 0);
  EXPECT_EQ(form.lvButtons->rowCount(), 256);
}
