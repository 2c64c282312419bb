/*
 * Opens the MambaNet settings dialog on a remote, checks what it shows, edits the widgets and
 * reads the remote back after btnOkClick. The network interfaces come from a fake node library
 * that is steered by an environment variable, which has to be set before the dialog is created.
 * Controls are matched to the remote's settings by value, so a mix-up of on and off or of device
 * and address would show.
 */
#include "ModalAnswer.h"

#include "modules/MambaNet/GUI/TMambaNetModule.h"
#include "modules/MambaNet/GUI/TMambaNetRemoteConfigForm.h"
#include "modules/MambaNet/TMambaNetRemote.h"

#include "GUI/Config/ConfigFormTools.h"
#include "GUI/Config/TConfigFormAdapter.h"

#include "Classes/Instance/TInstanceTest.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <memory>

class MambaNetFormGui : public TInstanceTest {
protected:
  void SetUp() override {
    // The environment belongs to the whole process, so a value left by an earlier test is cleared
    // before the module starts.
    qunsetenv("TREVALON_FAKE_MBN_NO_INTERFACES");
    CreateInstance({&TMambaNetModule::ClassInfo()})->Initialize();
  }
  // Builds the form on the given remote, so the settings under test must be made before this call;
  // the caller owns the form.
  std::unique_ptr<TBaseConfigForm> Dialog(const Ref<TMambaNetRemote>& iRemote) {
    return std::unique_ptr<TBaseConfigForm>(
        TMambaNetRemoteConfigForm::FormClassInfo().CreateDialog(nullptr, nullptr, iRemote, fInstance));
  }
};

// The interfaces show by hardware address and save by device text; the settings and the 32
// commands go in and back.
TEST_F(MambaNetFormGui, TheDialogEditsConnectionAndCommands) {
  const Ref<TMambaNetRemote> remote = MakeRef<TMambaNetRemote>(fInstance);
  const Ref<IConfigFormAdapter> adapter = FindConfigFormAdapter(fInstance, remote);
  ASSERT_TRUE(adapter);
  EXPECT_EQ(dynamic_cast<TConfigFormAdapter&>(*adapter).DialogClass().Name(), "TMambaNetRemoteConfigForm");
  remote->SetCommunicationMode(cmUDP);
  remote->SetIP("192.0.2.7");
  remote->SetEthernetDevice("fake1");
  remote->SetActuatorCommand(15, false, "SYSTEMLOG 15 off");
  const auto settings = Dialog(remote);
  auto& form = dynamic_cast<TMambaNetRemoteConfigForm&>(*settings);
  EXPECT_EQ(form.pcMain->tabText(0), "General");
  EXPECT_EQ(form.pcMain->tabText(1), "Commands");
  EXPECT_TRUE(form.rbUDP->isChecked());
  EXPECT_EQ(form.edIP->text(), "192.0.2.7");
  // The port was never set here, so this is the remote's default.
  EXPECT_EQ(form.edPort->value(), 34848);
  ASSERT_EQ(form.cbDevice->count(), 2);
  EXPECT_EQ(form.cbDevice->itemText(0), "02:00:00:00:00:01");
  EXPECT_EQ(form.cbDevice->itemText(1), "00:1a:2b:3c:4d:fe");
  // "fake1" is the device behind the second address, so the stored device text selects index 1.
  EXPECT_EQ(form.cbDevice->currentIndex(), 1);
  QTableWidget& table = *form.sgCommands;
  // One row per actuator, 0 to 15. Column 0 holds the number, column 1 the command for on and
  // column 2 the one for off.
  ASSERT_EQ(table.rowCount(), 16);
  EXPECT_EQ(table.horizontalHeaderItem(0)->text(), "Actuator");
  EXPECT_EQ(table.item(15, 0)->text(), "15");
  EXPECT_EQ(table.item(15, 2)->text(), "SYSTEMLOG 15 off");
  EXPECT_FALSE(table.item(0, 0)->flags() & Qt::ItemIsEditable);

  // Mode, port, device and one command are changed together, each to a value unlike the one
  // before, so a field that is not saved is noticed.
  form.rbEthernet->setChecked(true);
  form.edPort->setValue(5000);
  form.cbDevice->setCurrentIndex(0);
  table.item(3, 1)->setText("SYSTEMLOG 3 on");
  form.btnOkClick();
  EXPECT_EQ(remote->GetCommunicationMode(), cmEthernet);
  EXPECT_EQ(remote->GetPort(), 5000);
  // Index 0 shows a hardware address, but what is stored is the device text.
  EXPECT_EQ(remote->GetEthernetDevice(), "fake0");
  EXPECT_EQ(remote->GetActuatorCommand(3, true), "SYSTEMLOG 3 on");
  // The command nobody edited has to survive the round trip through the table.
  EXPECT_EQ(remote->GetActuatorCommand(15, false), "SYSTEMLOG 15 off");
}

// A library that lists no interfaces has its text shown; the list stays empty and saves no device.
TEST_F(MambaNetFormGui, NoInterfaceListShowsTheLibrarysText) {
  qputenv("TREVALON_FAKE_MBN_NO_INTERFACES", "1");
  const Ref<TMambaNetRemote> remote = MakeRef<TMambaNetRemote>(fInstance);
  remote->SetEthernetDevice("fake1");
  QString shown;
  // Set up before Dialog, since the message already appears while the form is being created.
  AnswerNextModal([&](QWidget* iDialog) {
    shown = DialogText(iDialog);
    ClickButton(iDialog, "OK");
  });
  const auto settings = Dialog(remote);
  auto& form = dynamic_cast<TMambaNetRemoteConfigForm&>(*settings);
  EXPECT_TRUE(shown.contains("no network interfaces here")) << shown.toStdString();
  EXPECT_EQ(form.cbDevice->count(), 0);
  form.btnOkClick();
  // The remote started with "fake1"; with no entry to select, OK overwrites it with an empty text.
  EXPECT_EQ(remote->GetEthernetDevice(), "");
  qunsetenv("TREVALON_FAKE_MBN_NO_INTERFACES");
}
