/*
 * Opens the serial remote's settings dialog on remotes with a listed and an unlisted port, checks
 * what the port box shows, and follows a new choice back into the remote through the OK handler.
 */
#include "modules/CoreRemote/GUI/TCoreRemoteModule.h"
#include "modules/CoreRemote/TSerialRemote.h"

#include "GUI/Config/ConfigFormTools.h"
#include "GUI/Config/TConfigFormAdapter.h"

#include "Classes/Instance/TInstanceTest.h"
#include "Classes/Remotes/GUI/TBaseComPortRemoteConfigForm.h"

#include <QComboBox>

#include <memory>

class SerialRemoteFormGui : public TInstanceTest {};

// The dialog offers the ports the serial port manager lists; a port it lacks shows as the first.
TEST_F(SerialRemoteFormGui, TheDialogChoosesAmongTheListedPorts) {
  // The option has to be on disk before the instance is created; the dialog is then expected to
  // offer 50 ports.
  WriteTempFile("config/serial.ini", "[Options]\r\nShowAllPorts=on\r\n");
  CreateInstance({&TCoreRemoteModule::ClassInfo()})->Initialize();
  const Ref<TSerialRemote> remote = MakeRef<TSerialRemote>(Ref<IInstanceData>(fInstance));
  const Ref<IConfigFormAdapter> adapter = FindConfigFormAdapter(fInstance, remote);
  ASSERT_TRUE(adapter);
  EXPECT_EQ(dynamic_cast<TConfigFormAdapter&>(*adapter).DialogClass().Name(), "TBaseComPortRemoteConfigForm");

  // COM77 lies beyond the 50 entries. The count stays 50 for it, so an unknown port is not added
  // to the box.
  for (const auto& [port, shown] : std::vector<std::pair<QString, QString>>{{"COM7", "COM7"}, {"COM77", "COM1"}}) {
    remote->SetPort(port);
    const std::unique_ptr<TBaseConfigForm> settings(
        TBaseComPortRemoteConfigForm::FormClassInfo().CreateDialog(nullptr, nullptr, remote, fInstance));
    auto& form = dynamic_cast<TBaseComPortRemoteConfigForm&>(*settings);
    EXPECT_EQ(form.windowTitle(), "Serial Port Configuration");
    EXPECT_EQ(form.cbPort->count(), 50);
    EXPECT_EQ(form.cbPort->currentText(), shown) << port.toStdString();
  }
  // The remote still holds COM77 here, so the COM12 read at the end can only have come from the
  // dialog.
  const std::unique_ptr<TBaseConfigForm> settings(
      TBaseComPortRemoteConfigForm::FormClassInfo().CreateDialog(nullptr, nullptr, remote, fInstance));
  auto& form = dynamic_cast<TBaseComPortRemoteConfigForm&>(*settings);
  form.cbPort->setCurrentText("COM12");
  form.btnOkClick();
  EXPECT_EQ(remote->GetPort(), "COM12");
}
