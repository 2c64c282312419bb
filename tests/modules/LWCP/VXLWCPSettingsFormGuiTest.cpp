/*
 * Runs a VX remote against a loopback peer and checks its settings form from both sides. The
 * fixture aims the remote at the peer's port; one test looks up the dialog for the remote, the
 * other follows settings into the fields, traffic into the monitor and an edited field back into
 * the settings. The form is created before the remote is activated, so that it is there to see the
 * traffic from the login on.
 */
#include "TLoopbackPeer.h"

#include "Classes/Instance/TInstanceTest.h"

#include "modules/LWCP/GUI/TLWCPModule.h"
#include "modules/LWCP/GUI/TVXLWCPRemoteConfigForm.h"
#include "modules/LWCP/TVXLWCPRemote.h"

#include "GUI/Config/ConfigFormTools.h"
#include "GUI/Config/TConfigFormAdapter.h"

#include "Classes/Objects/IMainThreadPump.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>

#include <memory>

#include <gtest/gtest.h>

class VXLWCPSettingsFormGui : public TInstanceTest {
protected:
  void SetUp() override {
    CreateInstance({&TLWCPModule::ClassInfo()})->Initialize();
    fRemote = MakeRef<TVXLWCPRemote>(Ref<IInstanceData>(fInstance));
    fRemote->SetHost("127.0.0.1");
    fRemote->SetPort(fPeer.Port());
  }
  void TearDown() override {
    // The remote was made with the instance, so the fixture lets go of it before the base class
    // tears the instance down.
    fRemote = {};
    TInstanceTest::TearDown();
  }

  TLoopbackPeer fPeer;
  Ref<TVXLWCPRemote> fRemote;
};

TEST_F(VXLWCPSettingsFormGui, TheFactoryFindsTheDialog) {
  const Ref<IConfigFormAdapter> adapter = FindConfigFormAdapter(fInstance, fRemote);
  ASSERT_TRUE(adapter);
  EXPECT_EQ(dynamic_cast<TConfigFormAdapter&>(*adapter).DialogClass().Name(), "TVXLWCPRemoteConfigForm");
}

// The settings are bound by name; the monitor shows what the remote sends and receives, the
// newest 50 lines.
TEST_F(VXLWCPSettingsFormGui, EditsTheSettingsAndMonitorsTheLastFiftyLines) {
  const Ref<IConfigValues> values = fRemote->GetConfig();
  values->WriteString("User", "op");
  values->WriteString("Studio", "Studio A");
  fRemote->SetConfig(values);
  const std::unique_ptr<TVXLWCPRemoteConfigForm> form(dynamic_cast<TVXLWCPRemoteConfigForm*>(
      TVXLWCPRemoteConfigForm::FormClassInfo().CreateDialog(nullptr, nullptr, fRemote, fInstance)));
  ASSERT_TRUE(form);
  EXPECT_EQ(form->edUser->text(), "op");
  EXPECT_EQ(form->edStudio->text(), "Studio A");
  EXPECT_EQ(form->edPassword->echoMode(), QLineEdit::Password);
  fRemote->SetActive(true);
  ASSERT_TRUE(fPeer.Accept());
  // The login is announced before it is sent: once it arrived, it is the monitor's first line.
  EXPECT_TRUE(fPeer.ReceiveUntil([](const QByteArray& iData) { return iData.endsWith("\r\n"); }).startsWith("login"));
  QByteArray lines;
  // With the login these make 61 monitor lines, 11 more than the monitor keeps.
  for (int i = 1; i <= 60; ++i) lines += "event studio.line#" + QByteArray::number(i) + " busy=TRUE\r\n";
  ASSERT_TRUE(fPeer.Send(lines));
  QPlainTextEdit& monitor = *form->mmMonitor;
  const QDeadlineTimer deadline(60000);
  // Received lines reach the monitor through the main thread, so the test has to pump it; Qt
  // events get up to 20 ms when nothing was pending. The deadline ends the loop after a minute if
  // the last line never comes.
  while (!monitor.toPlainText().endsWith("receive: event studio.line#60 busy=TRUE") && !deadline.hasExpired())
    if (MainThreadPump()->ProcessPending() == 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_TRUE(monitor.toPlainText().endsWith("receive: event studio.line#60 busy=TRUE")) << monitor.toPlainText().toStdString();
  // The login and events 1 to 10 have dropped out, which leaves events 11 to 60.
  EXPECT_EQ(monitor.document()->blockCount(), 50);
  EXPECT_TRUE(monitor.document()->firstBlock().text().endsWith("receive: event studio.line#11 busy=TRUE"))
      << monitor.document()->firstBlock().text().toStdString();
  form->edStudio->setText("7");
  form->btnOkClick();
  EXPECT_EQ(fRemote->GetConfig()->ReadString("Studio", {}), "7");
}
