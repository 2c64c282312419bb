#include "support/LoopbackPorts.h"
#include "support/TestFolders.h"
#include "support/VirtualDisplay.h"

#include "Classes/Config/TMemIniFile.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

class NetworkSyncPageIntegration : public TTempFolderTest {
protected:
  TVirtualDisplay fDisplay;
};

// The configuration utility shows the page "Advanced\Network Sync" (found by its name in the tree)
// with the stored settings, and its OK stores them again, the prefixes numbered from 0. With
// TREVALON_SCREENSHOT_DIR set, the page is photographed there ("network-sync-page.png").
TEST_F(NetworkSyncPageIntegration, TheConfigurationUtilityShowsAndStoresTheSettings) {
  ASSERT_FALSE(fDisplay.Display().isEmpty()) << "Xvfb did not start";
  const QString root = TempPath();
  QDir().mkpath(root + "/config");
  const int port = FreeLoopbackPort();
  TMemIniFile settings;
  settings.LoadFromText(QStringLiteral("[UDP]\nPort=%1\nBroadcastAddress=127.255.255.255\n[OnAirSync]\nEnabled=on\n"
                                       "ClientID=STUDIO1\nGroupID=3\nDefaultClientID=STUDIO2\n"
                                       "[Commands]\nIncomingPrefix0=STUDIO1\nIncomingPrefix1=ALL\n")
                            .arg(port));
  settings.SaveToFile(root + "/config/NetworkSync.ini");
  // The OK button keeps its place at the window's bottom-right corner, whatever size the window took.
  constexpr int kOkLeft = 138, kOkUp = 23;

  QProcess utility;
  utility.setProcessEnvironment(fDisplay.Environment());
  utility.start(QStringLiteral(TREVALON_PROGRAM), {"-rootfolder", root, "-mode", "config"});
  ASSERT_TRUE(utility.waitForStarted(10000));
  const QString window = fDisplay.WaitForWindow("Configuration");
  ASSERT_FALSE(window.isEmpty());
  fDisplay.XDoTool({"windowfocus", "--sync", window});
  // The tree finds a page by its name among the shown ones: "Advanced" is opened first, and the
  // search starts anew after the keyboard's input interval.
  fDisplay.XDoTool({"type", "--delay", "50", "Advanced"});
  fDisplay.XDoTool({"key", "Right", "sleep", "1", "type", "--delay", "50", "Network Sync"});
  // Within the virtual screen, so that the photograph shows the whole window.
  fDisplay.XDoTool({"windowsize", "--sync", window, "800", "540"});
  fDisplay.XDoTool({"windowfocus", "--sync", window});
  if (const QByteArray folder = qgetenv("TREVALON_SCREENSHOT_DIR"); !folder.isEmpty()) {
    QProcess grab;
    grab.setProcessEnvironment(fDisplay.Environment());
    grab.start(QStringLiteral(TREVALON_SCREENGRAB),
               {window, QDir(QString::fromLocal8Bit(folder)).filePath("network-sync-page.png")});
    EXPECT_TRUE(grab.waitForFinished(30000));
    EXPECT_EQ(grab.exitCode(), 0);
  }
  const QPoint ok = fDisplay.FromBottomRight(window, kOkLeft, kOkUp);
  fDisplay.XDoTool({"mousemove", "--window", window, "--sync", QString::number(ok.x()), QString::number(ok.y()),
                    "click", "1"});
  ASSERT_TRUE(utility.waitForFinished(30000)) << "the utility did not close";
  ASSERT_EQ(utility.exitCode(), 0) << utility.readAllStandardError().toStdString();

  const TMemIniFile stored(root + "/config/NetworkSync.ini");
  bool found = false;
  for (const auto& [section, key, value] :
       {std::tuple{"UDP", "Port", QString::number(port)}, {"UDP", "Enabled", QStringLiteral("on")},
        {"OnAirSync", "ClientID", QStringLiteral("STUDIO1")}, {"OnAirSync", "GroupID", QStringLiteral("3")},
        {"OnAirSync", "DefaultClientID", QStringLiteral("STUDIO2")},
        {"Commands", "OutgoingPrefix", QStringLiteral("NETWORK")},
        {"Commands", "IncomingPrefix0", QStringLiteral("STUDIO1")},
        {"Commands", "IncomingPrefix1", QStringLiteral("ALL")}})
    EXPECT_EQ(stored.ReadRaw(section, key, found), value) << section << " " << key << "\n"
                                                          << stored.ToText().toStdString();
}
