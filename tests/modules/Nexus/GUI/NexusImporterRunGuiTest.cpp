#include "ModalAnswer.h"
#include "NexusGuiTest.h"

#include "modules/Nexus/GUI/NexusImporterRun.h"
#include "modules/Nexus/GUI/TSelectItems2Form.h"
#include "modules/Nexus/INexusBackendSettings.h"

#include "GUI/TProgressForm.h"

#include "Classes/Base/Exception.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Instance/IFactory.h"

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QMetaObject>
#include <QPushButton>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace {

class NexusImporterRunGui : public TNexusGuiTest {
protected:
  void SetUp() override {
    TNexusGuiTest::SetUp();
    fInstance->GetFactory()->RegisterAudioFileExtension(QStringLiteral("wav"));
  }

  // Runs the import; iSelect answers "Select Items" (not shown when empty); the text of the
  // message the run ends with.
  QString Run(const std::function<void(TSelectItems2Form&)>& iSelect = {}) {
    if (iSelect)
      AnswerNextModal([this, iSelect](QWidget* iDialog) {
        auto* form = dynamic_cast<TSelectItems2Form*>(iDialog);
        ASSERT_NE(form, nullptr) << iDialog->metaObject()->className();
        iSelect(*form);
        AnswerMessage();
        ClickButton(iDialog, "OK");
      });
    else
      AnswerMessage();
    RunNexusImport(fInstance);
    ForgetUnusedModalAnswers();
    return fMessage;
  }

  // The file names of the songs the fake was asked to create, in order.
  QStringList ImportedFilenames() {
    QStringList names;
    for (const TNexusFakeRequest& request : fServer.Requests("importSongs")) {
      const Ref<ISXMLNode> root = CreateXMLDocFromXML(QString::fromUtf8(request.Body))->GetDocumentElement();
      names << root->SelectNode(QStringLiteral("contents/songList/song/field[@id='%1']").arg(kFilenameField))->GetNodeText();
    }
    return names;
  }

  QString fMessage;

private:
  void AnswerMessage() {
    AnswerNextModal([this](QWidget* iDialog) {
      fMessage = DialogText(iDialog);
      ClickButton(iDialog, "OK");
    });
  }
};

TEST_F(NexusImporterRunGui, OffersTheFilesTheServerDoesNotKnowAndCreatesSongsForTheChosenOnes) {
  AddServer("ROCK");
  for (const char* file : {"music/known.wav", "music/b.wav", "music/a.wav", "music/notes.txt", "music/sub/c.wav"})
    WriteTempFile(file, "RIFF");
  // Known in other letter case and with the server's folder separator.
  fServer.AddSong("1", {{kFilenameField, "KNOWN.WAV"}});
  fServer.AddSong("2", {{kFilenameField, "sub\\Gone.wav"}});

  QStringList offered;
  const QString message = Run([&](TSelectItems2Form& ioForm) {
    for (int i = 0; i < ioForm.lbItems->count(); ++i) {
      offered << ioForm.lbItems->item(i)->text();
      EXPECT_TRUE(ioForm.GetSelected(i)) << i;
    }
    EXPECT_EQ(ioForm.cbSelectAll->checkState(), Qt::Checked);
    ioForm.lbItems->item(2)->setSelected(false);
  });
  EXPECT_EQ(offered, QStringList({TempPath("music/a.wav"), TempPath("music/b.wav"), TempPath("music/sub/c.wav")}));
  EXPECT_EQ(message, "2 files imported.");
  EXPECT_EQ(ImportedFilenames(), QStringList({"a.wav", "b.wav"}));
  // The query asked for the file name only, of every song.
  const std::vector<TNexusFakeRequest> queries = fServer.Requests("getSongsByQuery");
  ASSERT_EQ(queries.size(), 1u);
  EXPECT_FALSE(queries[0].Body.contains("filter"));
  EXPECT_TRUE(LogLines().contains("Info:2 files imported."));
}

// Cancel while the third file is sent: that file counts, no later one is sent.
TEST_F(NexusImporterRunGui, CancellingTheImportStopsAfterTheFileBeingSent) {
  AddServer("ROCK");
  for (const char* file : {"music/1.wav", "music/2.wav", "music/3.wav", "music/4.wav", "music/5.wav"})
    WriteTempFile(file, "RIFF");
  fServer.SetHandler("importSongs", [this](const TNexusFakeRequest&) {
    if (fServer.Requests("importSongs").size() == 3)
      QMetaObject::invokeMethod(
          qApp,
          [] {
            for (QWidget* window : QApplication::topLevelWidgets())
              if (auto* progress = dynamic_cast<TProgressForm*>(window); progress && progress->isVisible())
                progress->CancelButton().click();
          },
          Qt::QueuedConnection);
    return TNexusFakeServer::Reply({});
  });
  EXPECT_EQ(Run([](TSelectItems2Form&) {}), "3 files imported.");
  EXPECT_EQ(ImportedFilenames(), QStringList({"1.wav", "2.wav", "3.wav"}));
}

TEST_F(NexusImporterRunGui, CancelImportsNothing) {
  AddServer("ROCK");
  WriteTempFile("music/a.wav", "RIFF");
  AnswerNextModal([](QWidget* iDialog) { ClickButton(iDialog, "Cancel"); });
  RunNexusImport(fInstance);
  EXPECT_TRUE(fServer.Requests("importSongs").empty());
}

// What ends a run before the server is asked anything.
struct TUnusableCase {
  const char* Name;
  bool Enabled;
  bool AudioFolder;
  bool FilenameMapped;
  const char* Message;
};

class NexusImporterUnusableGui : public NexusImporterRunGui,
                                 public ::testing::WithParamInterface<TUnusableCase> {};

TEST_P(NexusImporterUnusableGui, EndsWithTheReason) {
  const TUnusableCase& unusable = GetParam();
  const Ref<INexusBackendSettings> server = AddServer("ROCK", unusable.Enabled);
  if (!unusable.AudioFolder) server->SetAudioPath({});
  if (!unusable.FilenameMapped) {
    TNexusStationConfig station = server->GetStationConfig(nstDefault);
    station.FixedFields[nffFilename] = 0;
    server->SetStationConfig(nstDefault, station);
  }
  EXPECT_EQ(Run(), unusable.Message);
  EXPECT_TRUE(fServer.Requests().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Servers, NexusImporterUnusableGui,
    ::testing::Values(TUnusableCase{"OnlyDisabled", false, true, true, "There are no Nexus backends configured."},
                      TUnusableCase{"NoAudioFolder", true, false, true, "Error: Audio folder is not set."},
                      TUnusableCase{"FilenameUnmapped", true, true, false, "Error: Filename field is not mapped."}),
    [](const auto& iInfo) { return std::string(iInfo.param.Name); });

// The Master station, once it has an identifier, is the one whose mapping counts.
TEST_F(NexusImporterRunGui, TheMasterStationsMappingCountsOnceItIsSet) {
  const Ref<INexusBackendSettings> server = AddServer("ROCK");
  TNexusStationConfig master = server->GetStationConfig(nstMaster);
  master.ID = "MASTER";
  master.FixedFields[nffFilename] = 0;
  server->SetStationConfig(nstMaster, master);
  EXPECT_EQ(Run(), "Error: Filename field is not mapped.");
}

// One enabled server among disabled ones is used without asking; two enabled ones are offered.
TEST_F(NexusImporterRunGui, AsksForTheServerOnlyAmongSeveralEnabledOnes) {
  AddServer("OFF", false, "http://127.0.0.1:9/");
  AddServer("ROCK");
  EXPECT_EQ(Run([](TSelectItems2Form&) {}), "0 files imported.");

  AddServer("POP", true, "http://127.0.0.1:9/");
  QStringList offered;
  AnswerNextModal([&](QWidget* iDialog) {
    EXPECT_EQ(iDialog->windowTitle(), "Select Nexus API");
    for (QListWidget* list : iDialog->findChildren<QListWidget*>())
      for (int i = 0; i < list->count(); ++i) offered << list->item(i)->text();
    ClickButton(iDialog, "Cancel");
  });
  RunNexusImport(fInstance);
  EXPECT_EQ(offered, QStringList({fServer.URL() + " - ROCK", "http://127.0.0.1:9/ - POP"}));
}

// A server that answers only once the windows have served an event: the run's requests do not
// hold up the window thread, however slow the server.
TEST_F(NexusImporterRunGui, TheWindowsGoOnWhileTheServerIsSlow) {
  AddServer("ROCK");
  WriteTempFile("music/a.wav", "RIFF");
  std::mutex mutex;
  std::condition_variable changed;
  int served = 0;
  std::vector<bool> answeredAfterAnEvent;
  const auto slowly = [&](const QByteArray& iReply) {
    return [&, iReply](const TNexusFakeRequest&) {
      std::unique_lock lock(mutex);
      const int before = served;
      QMetaObject::invokeMethod(
          qApp,
          [&] {
            std::lock_guard lock(mutex);
            ++served;
            changed.notify_all();
          },
          Qt::QueuedConnection);
      // Bounded only so that a blocked window thread fails the test instead of hanging it.
      answeredAfterAnEvent.push_back(
          changed.wait_for(lock, std::chrono::seconds(20), [&] { return served > before; }));
      return iReply;
    };
  };
  fServer.SetHandler("getSongsByQuery", slowly(TNexusFakeServer::Reply("<songList/>")));
  fServer.SetHandler("importSongs", slowly(TNexusFakeServer::Reply({})));
  EXPECT_EQ(Run([](TSelectItems2Form&) {}), "1 files imported.");
  EXPECT_EQ(answeredAfterAnEvent, std::vector<bool>({true, true}));
}

// A failing query ends the run with the request's error.
TEST_F(NexusImporterRunGui, AFailingQueryRaisesTheRequestError) {
  AddServer("ROCK");
  fServer.SetReply("getSongsByQuery", TNexusFakeServer::ErrorReply({"Unknown"}));
  try {
    RunNexusImport(fInstance);
    ADD_FAILURE() << "no error";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "Request error: Server replied: Unknown");
  }
}

}  // namespace
