/*
 * Opens the encoder's connection page and reads its list through the tree view's model, once as
 * the configuration utility sees it and once on a running instance. The fixture's server supplies
 * the port that goes into the connections, so it must be up before anything else. OpenView builds
 * the page, and its flag decides which columns exist. The running test then drives real
 * connections and polls the cells until they show the new state.
 */
#include "TStreamingTest.h"

#include "modules/Audio/GUI/TBassAudioGUIModule.h"
#include "modules/Core/TCoreModule.h"
#include "modules/Encoder/GUI/TEncoderConfigPageForm.h"
#include "modules/Encoder/GUI/TEncoderConnectionListTreeView.h"
#include "modules/Encoder/GUI/TEncoderConnectionsConfigPageForm.h"
#include "modules/Encoder/GUI/TEncoderGUIModule.h"
#include "support/TIcecastServer.h"
#include "support/TestProcesses.h"

#include "Classes/Config/IConfiguration.h"

#include <QHeaderView>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

// The page's connection list on an encoder with two connections to a private icecast2: one
// streams, the other logs in as the administrator and only counts listeners.
class EncoderConnectionListGui : public TStreamingTest {
protected:
  std::vector<const TInstanceObjectClass*> InstanceModules() override {
    return {&TCoreModule::ClassInfo(), &TBassAudioGUIModule::ClassInfo(), &TEncoderGUIModule::ClassInfo()};
  }
  void SetUp() override {
    // A failed assertion leaves SetUp before the base class starts anything, and gtest then skips
    // the test body.
    ASSERT_TRUE(fServer.Running()) << qPrintable(fServer.Diagnostics());
    TStreamingTest::SetUp();
  }
  void TearDown() override {
    // The page was created on the instance, so it goes before the base class tears down.
    fPage.reset();
    TStreamingTest::TearDown();
  }
  void ConfigureInstance(IConfiguration& iConfig) override {
    for (const int index : {0, 1}) {
      WriteConnection(iConfig, index, "Icecast",
                      {{"Hostname", "127.0.0.1"}, {"Port", QString::number(fServer.Port())}, {"Mount", "/a.mp3"},
                       {"ConnectDelay", "1"}, {"FetchListenersInterval", "1"}});
    }
    iConfig.WritePassword("encoder", "Connection0", "Password", "source-secret");
    // Gives only what differs for connection 1; its host, port and mount come from the loop above.
    WriteConnection(iConfig, 1, "Icecast", {{"NoStreaming", "on"}, {"User", "admin"}});
    iConfig.WritePassword("encoder", "Connection1", "Password", "admin-secret");
  }
  TEncoderConnectionListTreeView& OpenView(bool iRuntime) {
    // Replaces any earlier page, so a view reference from a previous call is dead after this.
    fPage.reset(static_cast<TEncoderConfigPageForm*>(
        TEncoderConfigPageForm::FormClassInfo().CreatePage(nullptr, iRuntime, Ref<IInstanceData>(fInstance))));
    return dynamic_cast<TEncoderConnectionListTreeView&>(*fPage->fConnectionsConfigPage->TreeView());
  }
  // An index outside the model also reads as an empty string, so an expected "" does not prove
  // that the cell exists.
  static QString Cell(TEncoderConnectionListTreeView& iView, int iRow, int iColumn) {
    return iView.model()->index(iRow, iColumn).data().toString();
  }
  static QStringList Headers(TEncoderConnectionListTreeView& iView) {
    QStringList headers;
    for (int column = 0; column < iView.model()->columnCount(); ++column)
      headers.append(iView.model()->headerData(column, Qt::Horizontal).toString());
    return headers;
  }

  TIcecastServer fServer{QStringLiteral("/feed.mp3"), false};
  std::unique_ptr<TEncoderConfigPageForm> fPage;
};

// The configuration utility edits connections that do not run: no state to show.
TEST_F(EncoderConnectionListGui, TheConfigurationUtilityShowsOnlyTheServer) {
  TEncoderConnectionListTreeView& view = OpenView(false);
  EXPECT_EQ(Headers(view), QStringList{"Server"});
  EXPECT_FALSE(view.header()->isHidden());
  EXPECT_EQ(Cell(view, 0, 0), "Icecast - 127.0.0.1:" + QString::number(fServer.Port()) + "/a.mp3");
}

TEST_F(EncoderConnectionListGui, TheRunningProgramShowsStateAndListeners) {
  TEncoderConnectionListTreeView& view = OpenView(true);
  EXPECT_EQ(Headers(view), (QStringList{"Server", "Status", "Listeners"}));
  // The mask drops the vertical flags, so only the horizontal alignment is compared.
  EXPECT_EQ(view.model()->index(0, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight,
            Qt::AlignRight);
  EXPECT_EQ(Cell(view, 0, 1), "Disconnected");
  EXPECT_EQ(Cell(view, 0, 2), "");

  StartStreaming();
  ASSERT_TRUE(PlayUntil([&] { return Cell(view, 0, 1) == "Connected" && Cell(view, 1, 1) == "Connected"; }))
      << qPrintable(Cell(view, 0, 1) + " " + Cell(view, 1, 1) + "\n" + LogLines().join('\n'));
  // The mount has to exist before curl asks for it, or curl would end without ever being a
  // listener.
  ASSERT_TRUE(PlayUntil([&] { return fServer.MountUp("/a.mp3"); })) << qPrintable(fServer.Diagnostics());
  QProcess listener;
  EndWithTheTest(listener);
  listener.start("curl", {"-s", "-o", "/dev/null", fServer.ServerURL() + "/a.mp3"});
  EXPECT_TRUE(PlayUntil([&] { return Cell(view, 1, 2) == "1"; }))
      << qPrintable(Cell(view, 1, 2) + "\n" + LogLines().join('\n'));
  listener.kill();
  listener.waitForFinished();

  // The cells are read without polling, so the list must already be up to date when the command
  // returns. The count becomes empty, not "0".
  Execute("ENCODER DISCONNECT");
  EXPECT_EQ(Cell(view, 1, 1), "Disconnected");
  EXPECT_EQ(Cell(view, 1, 2), "");
}
