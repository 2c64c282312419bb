#include "support/TNexusFakeServer.h"
#include "support/TProgramWindowTest.h"
#include "support/TestProcesses.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The configuration utility (under a virtual X server) on a station with a scheduling server and
// its database: the database's dialog opens the advertising import's dialog, whose source "Nexus"
// has the schedule importer's dialog; what is confirmed ends up in database.ini.
class NexusConfigUtilityIntegration : public TProgramWindowTest {
protected:
  void Click(const QString& iWindow, int iX, int iY, const char* iClicks = "1") {
    fDisplay.XDoTool({"mousemove", "--window", iWindow, "--sync", QString::number(iX), QString::number(iY), "click",
                      "--repeat", iClicks, "1"});
  }

  // The OK button of a settings dialog (where Return would press the focused button).
  void ClickOK(const QString& iDialog) {
    const QPoint ok = fDisplay.FromBottomRight(iDialog, 206, 21);
    Click(iDialog, ok.x(), ok.y());
  }
  // Keys to the focused window.
  void Confirm(const QString& iWindow, const QStringList& iKeys = {"Return"}) {
    fDisplay.XDoTool({"windowfocus", "--sync", iWindow});
    fDisplay.XDoTool(QStringList{"key", "--delay", "100"} + iKeys);
  }

  TNexusFakeServer fServer;
};

TEST_F(NexusConfigUtilityIntegration, TheDatabaseDialogConfiguresTheAdvertisingImportFromTheServer) {
  ASSERT_FALSE(fDisplay.Display().isEmpty()) << "Xvfb did not start";
  WriteTempFile("station/config/MusicMaster.ini",
                ("[NexusBackend0]\r\nType=NexusBackendSettings\r\nURL=" + fServer.URL() + "\r\nDefault_ID=ROCK\r\n")
                    .toUtf8());
  WriteTempFile("station/config/database.ini",
                ("[Database0]\r\nType=MusicMasterNexus\r\nNexusURL=" + fServer.URL() + "\r\nNexusStation=ROCK\r\n")
                    .toUtf8());
  const std::unique_ptr<QProcess> utility = StartProgram({"-rootfolder", TempPath("station"), "-mode", "config"});
  const QString window = WaitForWindow(QStringLiteral("Configuration"));
  ASSERT_FALSE(window.isEmpty()) << qPrintable(WindowCaptions().join(", "));
  fDisplay.XDoTool({"windowsize", "--sync", window, "1000", "600"});
  fDisplay.XDoTool({"windowfocus", "--sync", window});
  fDisplay.XDoTool({"type", "--delay", "30", "Databases"});
  Click(window, 350, 58, "2");
  const QString dialog = WaitForWindow(QStringLiteral("^Configure MusicMaster Nexus Server"));
  ASSERT_FALSE(dialog.isEmpty());
  // The tab "Content"; with TREVALON_SCREENSHOT_DIR set, photographed there.
  Click(dialog, 183, 22);
  if (const QByteArray folder = qgetenv("TREVALON_SCREENSHOT_DIR"); !folder.isEmpty()) {
    EXPECT_TRUE(Grab(dialog, QDir(QString::fromLocal8Bit(folder)).filePath("nexus-database.png")));
  }
  Click(dialog, 447, 111);
  const QString import = WaitForWindow(QStringLiteral("^Configure Playlist Import"));
  ASSERT_FALSE(import.isEmpty());
  // The source's list, which takes the typed name. Until the program closed it, the list holds the
  // pointer: a click sent before it went would go to the list and be lost.
  Focus(import);
  const QStringList windows = ProgramWindows();
  Click(import, 283, 48);
  const QString list = WaitForNewProgramWindow(windows);
  ASSERT_FALSE(list.isEmpty());
  fDisplay.XDoTool({"type", "--delay", "50", "MusicMaster Nexus"});
  fDisplay.XDoTool({"key", "Return"});
  ASSERT_TRUE(WaitUntil([&] { return !ProgramWindows().contains(list); }));
  Click(import, 283, 76);
  // Not the database's dialog, whose caption begins the same.
  const QString importer = WaitForWindow(QStringLiteral("^Configure MusicMaster Nexus( —|$)"));
  ASSERT_FALSE(importer.isEmpty());
  // "Select...", at the right of the dialog's only group.
  Click(importer, fDisplay.FromBottomRight(importer, 62, 0).x(), 48);
  const QString select = WaitForWindow(QStringLiteral("^Select Nexus API"));
  ASSERT_FALSE(select.isEmpty());
  // A double click on the only server chooses it.
  Click(select, 60, 20, "2");
  ASSERT_TRUE(WaitUntil([&] { return Windows("^Select Nexus API").isEmpty(); }));
  // OK in the importer's, the import's and the database's dialog, then "Save".
  Confirm(importer);
  ASSERT_TRUE(WaitUntil([&] { return Windows("^Configure MusicMaster Nexus( —|$)").isEmpty(); }));
  ClickOK(import);
  ASSERT_TRUE(WaitUntil([&] { return Windows("^Configure Playlist Import").isEmpty(); }));
  ClickOK(dialog);
  ASSERT_TRUE(WaitUntil([&] { return Windows("^Configure MusicMaster Nexus Server").isEmpty(); }));
  const QPoint save = fDisplay.FromBottomRight(window, 138, 23);
  Click(window, save.x(), save.y());
  ASSERT_TRUE(EndsWithin(*utility, kProgramWaitMs)) << "the utility did not close";
  EXPECT_EQ(utility->exitCode(), 0) << utility->readAllStandardError().toStdString();
  QFile settings(TempPath("station/config/database.ini"));
  ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(settings.readAll());
  for (const QString& line : QStringList{"AdvertisingImportExtSource=Nexus",
                                         "AdvertisingImportExtConfig_BackendURL=" + fServer.URL(),
                                         "AdvertisingImportExtConfig_BackendStation=ROCK"})
    EXPECT_TRUE(text.contains(line)) << line.toStdString() << " in " << text.toStdString();}

}  // namespace
