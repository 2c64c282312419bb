/*
 * Runs the real program against a small station folder and checks that an action list run on an
 * empty playlist stores two generated hours in the library. CreateLibrary makes the SQLite file
 * with one hour template assigned to the whole week; the test then writes the configuration, the
 * action list and a playlist of 0.3 seconds. The program runs as its own process, while the test
 * polls both its output and the library file until two hours are there. The process is killed
 * before the stored slots and the log are checked.
 */
#include "DB/TDBTest.h"

#include "DB/IDBTemplate.h"
#include "DB/IDBTemplateItemKinds.h"
#include "DB/SQL/DBSchemaSetup.h"
#include "DB/SQL/TDBConnectionLite.h"
#include "DB/TDBTemplate.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/SQL/ISQLConnection.h"
#include "modules/DBLite/GUI/TDBLiteModule.h"
#include "support/AudioFixtures.h"
#include "support/GeneratorLibrary.h"
#include "support/TestProcesses.h"

#include <QDateTime>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

class DBGeneratePlaylistsProgramIntegration : public TDBTest {
protected:
  // Creates the instance from the core and DBLite modules, because CreateLibrary makes its
  // connection, template and dummy item through it.
  void SetUp() override {
    TInstanceTest::SetUp();
    CreateInstance({&TCoreModule::ClassInfo(), &TDBLiteModule::ClassInfo()})->Initialize();
  }

  // A library file with an hour template of one dummy item assigned to every hour of the week, made
  // through the library's requests as the administration tools make it; gives the database ID.
  QString CreateLibrary(const QString& iFile) {
    const QString id = CreateDBSchema(*TDBConnectionLite::CreateConnection(iFile, {}, {}), QStringLiteral("sqlite"));
    const Ref<TDBConnectionLite> connection = MakeRef<TDBConnectionLite>(Instance());
    connection->SetFilename(iFile);
    connection->SetDatabaseID(id);
    connection->SetActiveSync();
    // EXPECT rather than ASSERT, since googletest's fatal assertions need a function that returns
    // void and this one returns the ID.
    EXPECT_EQ(connection->GetState(), dsConnected) << connection->GetErrorMessage().toStdString();
    const Ref<IDBTemplate> hour = MakeRef<TDBTemplate>(Instance());
    hour->SetName(QStringLiteral("Every hour"));
    const Ref<IDBTemplateItem> position =
        Supports<IDBTemplateItem>(Instance()->GetFactory()->CreateObjectByClassID(IDBTemplateItem::IID, "Dummy"));
    Supports<IBaseDummyDBTemplateItem>(position)->SetItemTitle(QStringLiteral("Generated"));
    position->SetDuration(60);
    hour->Add(position);
    const QString templateID = StoreTemplate(connection, QStringLiteral("hour"), hour);
    QStringList entries;
    // Makes 7 * 24 = 168 entries, with days counted from 1 and hours from 0: the first is day 1,
    // hour 0 and the last day 7, hour 23. Whatever hour the test runs in therefore has a template.
    for (int day = 1; day <= 7; ++day)
      for (int h = 0; h < 24; ++h)
        entries << QStringLiteral(R"({"Day":%1,"Hour":%2,"Template":"%3"})").arg(day).arg(h).arg(templateID);
    connection->ProcessRequest(QStringLiteral("PUT"), QStringLiteral("/templates/hour/assignment/0"), {},
                               JSONToPersistentStorage(u'[' + entries.join(u',') + u']'), {});
    // Disconnects before returning, as another process is to open the same file.
    connection->SetActive(false);
    return id;
  }
};

// A station's playlist plays its one item and runs empty in automation, and its
// "PlaylistEmptyActions.tra" generates the current and the next hour into the library.
TEST_F(DBGeneratePlaylistsProgramIntegration, TheActionListOfAnEmptyPlaylistGeneratesTheComingHours) {
  // Writing this file first makes the station folder, which has to exist before SQLite can create
  // the library in it.
  WriteTempFile("station/placeholder", "");
  const QString file = TempPath("station/lib.trdb");
  const QString id = CreateLibrary(file);
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  WriteTempFile("station/config/database.ini",
                ("[Database0]\r\nType=TrevalonDBLite\r\nDatabaseID=" + id + "\r\nFilename=$DATAFOLDER/lib.trdb\r\n")
                    .toUtf8());
  WriteTempFile("station/config/PlaylistEmptyActions.tra",
                R"(<?xml version="1.0" encoding="UTF-8"?><ActionList><Action Class="DatabaseGeneratePlaylists">)"
                R"(<Hours>2</Hours><IncludeCurrent>true</IncludeCurrent></Action></ActionList>)");
  TAudioFixture fixture;
  fixture.Seconds = 0.3;
  const QString audio = AudioFixturePath(fixture);
  ASSERT_FALSE(audio.isEmpty());
  const QString playlist = WriteTempFile(
      "one.trp", ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Playlist><PlaylistItem Class=\"File\"><Filename>" +
                  audio + "</Filename><Duration>0.300</Duration></PlaylistItem></Playlist>")
                     .toUtf8());
  const TDateTime before = TruncateToHour(QDateTimeToDateTime(QDateTime::currentDateTime()));

  const Ref<ISQLConnection> library = TDBConnectionLite::CreateConnection(file, {}, {});
  // The stored hours; none while the program holds the file locked.
  const auto storedSlots = [&] {
    QList<TDateTime> result;
    // A locked or failing query counts as nothing stored yet, so the caller simply asks again.
    // Clearing also drops rows read before the failure.
    try {
      const Ref<ISQLResultSet> rows =
          library->PrepareStatement(QStringLiteral("SELECT DISTINCT slot FROM playlist ORDER BY slot"))
              ->ExecuteQueryPrepared();
      while (rows->Next()) result << rows->GetTimestamp(1);
    } catch (const Exception&) {
      result.clear();
    }
    return result;
  };
  QProcess program;
  program.setProcessChannelMode(QProcess::MergedChannels);
  EndWithTheTest(program);
  program.start(QStringLiteral(TREVALON_PROGRAM), {"-rootfolder", TempPath("station"), "-mode", "selftest",
                                                   "PLAYLIST 1 LOAD " + playlist + ";AUTOMATION 1 ON;AUTOMATION 1 PLAY;SLEEP 600000"});
  // The run is over once the second hour's line is out and the hour stored.
  QString log = ReadOutputUntil(program, [&](const QString& iOutput) {
    return iOutput.count("Generating playlist for") >= 2 && storedSlots().count() >= 2;
  });
  // The command list ends in a long sleep, so the program is stopped here instead of being left to
  // finish. Waiting for its end comes before the last read of its output and of the library.
  program.kill();
  program.waitForFinished(60000);
  log += QString::fromUtf8(program.readAll());

  const QList<TDateTime> stored = storedSlots();
  ASSERT_EQ(stored.count(), 2) << log.toStdString();
  // The program may have started as the hour turned.
  EXPECT_TRUE(stored[0] == before || stored[0] == before + kOneHour) << log.toStdString();
  // Adding one and a half hours and truncating avoids rounding trouble with fractional days: 10:00
  // becomes 11:30 and then 11:00, while a plain hour's step could land just below 11:00. The
  // comparison as text leaves out tiny differences between the two floating-point values.
  EXPECT_EQ(DateTimeToISO(stored[1]), DateTimeToISO(TruncateToHour(stored[0] + 1.5 * kOneHour)));
  EXPECT_TRUE(log.contains(": Initializing Mini Scheduler")) << log.toStdString();
  EXPECT_TRUE(log.contains("with hour template \"Every hour\", music template \"\", transition template \"\""))
      << log.toStdString();
  EXPECT_FALSE(log.contains("Error")) << log.toStdString();
}

}  // namespace
