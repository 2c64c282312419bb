#include "support/VirtualDisplay.h"

#include "modules/Cartwall/GUI/TCartwallModule.h"

#include "Classes/Config/TMemIniFile.h"
#include "Classes/Devices/TAudioDeviceConfig.h"
#include "Classes/Instance/TInstanceTest.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

// The cartwall's pages as a user reaches them in the configuration utility, driven with the keyboard
// under a virtual X server. With TREVALON_SCREENSHOT_DIR set, each page is photographed there.
class CartwallConfigUtilityIntegration : public TInstanceTest {
protected:
  QString XDoTool(const QStringList& iArguments) { return fDisplay.XDoTool(iArguments); }
  void Grab(const QString& iWindow, const QString& iName) {
    const QByteArray folder = qgetenv("TREVALON_SCREENSHOT_DIR");
    if (folder.isEmpty()) return;
    QProcess grab;
    grab.setProcessEnvironment(fDisplay.Environment());
    grab.start(QStringLiteral(TREVALON_SCREENGRAB),
               {iWindow, QDir(QString::fromLocal8Bit(folder)).filePath("cartwall-" + iName + ".png")});
    EXPECT_TRUE(grab.waitForFinished(30000));
    EXPECT_EQ(grab.exitCode(), 0);
  }

  TVirtualDisplay fDisplay;
};

TEST_F(CartwallConfigUtilityIntegration, AGridOfFourByTwoSavedInTheUtilityGivesEightCartsTheirDevices) {
  ASSERT_FALSE(fDisplay.Display().isEmpty()) << "Xvfb did not start";
  const QString root = TempPath();
  // An existing configuration: the utility asks for no import.
  WriteTempFile("config/Trevalon.ini", "[General]\nInstanceName=Studio\n");

  QProcess program;
  program.setProcessEnvironment(fDisplay.Environment());
  program.start(QStringLiteral(TREVALON_PROGRAM), {"-rootfolder", root, "-mode", "config"});
  ASSERT_TRUE(program.waitForStarted(10000));
  const QString window = fDisplay.WaitForWindow("Configuration");
  ASSERT_FALSE(window.isEmpty());
  XDoTool({"windowfocus", "--sync", window});
  // Welcome -> Playlists -> Cartwall, opened -> General; past "Enable Cartwall" to the width and height.
  XDoTool({"key", "--delay", "150", "Down", "Down", "Right", "Down", "Tab", "Tab", "ctrl+a", "4", "Tab", "ctrl+a", "2"});
  Grab(window, "general");
  // Back to the tree and through the other pages.
  XDoTool({"key", "--delay", "150", "shift+Tab", "shift+Tab", "shift+Tab"});
  for (const QString page : {"options", "colors", "favorites"}) {
    XDoTool({"key", "--delay", "150", "Down"});
    Grab(window, page);
  }
  XDoTool({"key", "Return"});
  ASSERT_TRUE(program.waitForFinished(30000)) << "the utility did not close";
  ASSERT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();

  const TMemIniFile main(root + "/config/Trevalon.ini");
  bool found = false;
  EXPECT_EQ(main.ReadRaw("Cartwall", "PlayerCountX", found), "4");
  EXPECT_EQ(main.ReadRaw("Cartwall", "PlayerCountY", found), "2");

  // The next start declares a device pair for each of the eight carts.
  const Ref<TInstanceData> instance = CreateInstance({&TCartwallModule::ClassInfo()});
  instance->Initialize();
  auto* devices = dynamic_cast<TAudioDeviceConfig*>(instance->GetDeviceConfig().Get());
  ASSERT_TRUE(devices);
  const TDeviceTypeInfo info = devices->GetTypeDeviceInfo(adtPlayback);
  QStringList carts;
  for (const auto& [id, node] : info.Nodes.Nodes())
    if (id.startsWith(QLatin1String("Cartwall_")) && id.section('_', 1, 1).toInt() > 0) carts.append(id);
  carts.sort();
  EXPECT_EQ(carts.size(), 16) << carts.join(' ').toStdString();
  EXPECT_TRUE(carts.contains("Cartwall_8_OnAir") && carts.contains("Cartwall_8_PFL"));
  EXPECT_FALSE(carts.contains("Cartwall_9_OnAir"));
}
