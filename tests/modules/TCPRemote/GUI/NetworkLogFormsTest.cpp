/*
 * Checks how the TCP and UDP log outputs appear in the configuration GUI: the entries in the add
 * menu of the logging page, and the one dialog both outputs share. Each test creates output
 * objects in a fresh instance. The dialog test reads the widgets, changes them, runs the OK
 * handler and then reads the result back from the output itself.
 */
#include "modules/TCPRemote/GUI/TBaseNetworkLogInterfaceConfigForm.h"
#include "modules/TCPRemote/GUI/TTCPRemoteModule.h"
#include "modules/TCPRemote/TTCPLogInterface.h"
#include "modules/TCPRemote/TUDPLogInterface.h"

#include "LogInterfaces/GUI/TLogInterfacesConfigPageForm.h"
#include "GUI/Config/ConfigFormTools.h"
#include "GUI/Config/TConfigFormAdapter.h"

#include "Classes/Formats/IConfigValues.h"
#include "Classes/Instance/TInstanceTest.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSpinBox>

#include <memory>

class NetworkLogFormsGui : public TInstanceTest {
protected:
  void SetUp() override { CreateInstance({&TTCPRemoteModule::ClassInfo()})->Initialize(); }
};

// The page "Logging" offers both kinds, and each opens the one dialog of the network outputs.
TEST_F(NetworkLogFormsGui, TheLoggingPageOffersTCPAndUDP) {
  const std::unique_ptr<TBaseConfigPageForm> page(
      TLogInterfacesConfigPageForm::FormClassInfo().CreatePage(nullptr, false, fInstance));
  QStringList offered;
  // The offered names are collected and searched, so other kinds of output in the menu do not
  // disturb the test.
  for (const QAction* item : dynamic_cast<TLogInterfacesConfigPageForm&>(*page).mnuAdd->actions())
    offered.append(item->text());
  EXPECT_TRUE(offered.contains("TCP")) << offered.join(", ").toStdString();
  EXPECT_TRUE(offered.contains("UDP")) << offered.join(", ").toStdString();
  // Both are converted to Ref<IInterface> because the elements of one initializer list must have
  // the same type.
  for (const Ref<IInterface>& output : {Ref<IInterface>(MakeRef<TTCPLogInterface>(Ref<IInstanceData>(fInstance))),
                                        Ref<IInterface>(MakeRef<TUDPLogInterface>(Ref<IInstanceData>(fInstance)))}) {
    const Ref<IConfigFormAdapter> adapter = FindConfigFormAdapter(fInstance, output);
    ASSERT_TRUE(adapter);
    EXPECT_EQ(dynamic_cast<TConfigFormAdapter&>(*adapter).DialogClass().Name(), "TBaseNetworkLogInterfaceConfigForm");
  }
}

TEST_F(NetworkLogFormsGui, TheDialogShowsAndStoresDestinationScopeAndTemplate) {
  const Ref<TUDPLogInterface> output = MakeRef<TUDPLogInterface>(Ref<IInstanceData>(fInstance));
  output->SetHost("studio-b");
  output->SetPort(5000);
  EXPECT_EQ(output->GetCaption(), "UDP (studio-b:5000)");
  const std::unique_ptr<TBaseConfigForm> settings(
      TBaseNetworkLogInterfaceConfigForm::FormClassInfo().CreateDialog(nullptr, nullptr, output, fInstance));
  // A cast to a reference throws std::bad_cast if another dialog was created, so the test fails
  // here and not at a widget.
  auto& form = dynamic_cast<TBaseNetworkLogInterfaceConfigForm&>(*settings);
  EXPECT_EQ(form.windowTitle(), "Configure UDP");
  EXPECT_EQ(form.edHost->text(), "studio-b");
  EXPECT_EQ(form.edPort->value(), 5000);
  EXPECT_EQ(form.edPort->maximum(), 65535);
  ASSERT_EQ(form.clbScope->count(), 2);
  EXPECT_EQ(form.clbScope->item(0)->text(), "Execute when starting an item");
  // Nothing has set the scope of this output, so the check marks show its default: start only.
  EXPECT_EQ(form.clbScope->item(0)->checkState(), Qt::Checked);
  EXPECT_EQ(form.clbScope->item(1)->checkState(), Qt::Unchecked);
  form.edHost->setText("10.0.0.9");
  form.edPort->setValue(6000);
  form.clbScope->item(0)->setCheckState(Qt::Unchecked);
  form.clbScope->item(1)->setCheckState(Qt::Checked);
  form.meTemplate->setPlainText("%b\n%a");
  // The handler is called directly, without showing the dialog. It carries the edited values into
  // the output, so the checks follow it.
  form.btnOkClick();
  EXPECT_EQ(output->GetCaption(), "UDP (10.0.0.9:6000)");
  const Ref<IConfigValues> stored = output->GetConfig();
  EXPECT_EQ(stored->ReadString("Host", {}), "10.0.0.9");
  EXPECT_EQ(stored->ReadInteger("Port", 0), 6000);
  // Only the second row is still checked, which is stored as "OnStop".
  EXPECT_EQ(stored->ReadString("Scope", {}), "OnStop");
  EXPECT_EQ(output->GetTemplate(), "%b\n%a");
}
