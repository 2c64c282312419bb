/*
 * Runs the playlist file dialogs for opening, importing, loading and saving, and checks the
 * importer or exporter used, the resulting playlists and the remembered filter. Choose and Cancel
 * only arm an answer that runs once the dialog is up, so they come before the call that opens it.
 * Save writes the input files to fFolder, the folder to which Choose also points the dialog. The
 * filter last used is read back from the configuration, separately for opening and saving.
 */
#include "ModalAnswer.h"
#include "TPlaylistTest.h"

#include "GUI/FileDialogFilters.h"
#include "GUI/PlaylistFileDialogs.h"

#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/TDummyProgressIndicator.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/IFactory.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

// The playlist model's formats: importers TRP, TRPJ (.trpj, .json), TRD (.trd, .trt) and TRPX;
// exporters TRP and TRPJ (.trpj, .json).
class TPlaylistFileDialogsGui : public TPlaylistTest {
protected:
  void SetUp() override {
    TPlaylistTest::SetUp();
    QDir().mkpath(Instance()->GetConfigFolder());
    fFolder = TempPath() + "/lists";
    QDir().mkpath(fFolder);
  }

  // A playlist of cueable items with these titles.
  Ref<IPlaylist> Playlist(const QStringList& iTitles) {
    const Ref<IPlaylist> playlist = CreatePlaylist(Instance());
    for (const QString& title : iTitles) playlist->Add(Cueable(title, 60));
    return playlist;
  }
  // The class ID alone decides the format and the name is taken as it is, so a test can store TRP
  // content under a .json name.
  void Save(const Ref<IPlaylist>& iPlaylist, const QString& iClassID, const QString& iName) {
    const auto exporter = Supports<IPlaylistExporter>(
        Instance()->GetFactory()->CreateObjectByClassID(IPlaylistExporter::IID, iClassID));
    exporter->SavePlaylist(iPlaylist, fFolder + '/' + iName, nullptr);
  }
  static QStringList Titles(const Ref<IPlaylist>& iPlaylist) {
    QStringList titles;
    for (int i = 0; i < iPlaylist->GetCount(); ++i) titles.append(iPlaylist->GetItem(i)->GetTitle());
    return titles;
  }
  int StoredFilterIndex(const QString& iSection) {
    // Filter indexes count from 1, so -1 shows that none has been stored.
    return Instance()->GetConfig()->ReadInteger("preferences", iSection, "FilterIndex", -1);
  }
  // Answers the next file dialog with the files (names in the lists folder) under the filter.
  void Choose(const QStringList& iNames, const QString& iFilter, QString* oShownFilter = nullptr) {
    // The names and the filter are captured by value because the answer runs after Choose has
    // returned. The string behind oShownFilter has to live until the dialog has been answered.
    AnswerNextModal([this, iNames, iFilter, oShownFilter](QWidget* iDialog) {
      auto* dialog = qobject_cast<QFileDialog*>(iDialog);
      ASSERT_NE(dialog, nullptr);
      // Read before a filter is picked, so it tells which one the dialog had preselected.
      if (oShownFilter) *oShownFilter = dialog->selectedNameFilter();
      // Lets the plain names entered below resolve to files in the lists folder.
      dialog->setDirectory(fFolder);
      if (!iFilter.isEmpty()) {
        // Picked in the list of file types, as a user would.
        auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
        const int index = types->findText(iFilter);
        ASSERT_GE(index, 0) << iFilter.toStdString();
        types->setCurrentIndex(index);
        // QComboBox emits its activated signals only for a choice made by the user, not for
        // setCurrentIndex(), so they are emitted by hand for the dialog to apply the filter.
        emit types->activated(index);
        emit types->textActivated(iFilter);
      }
      QStringList quoted;
      for (const QString& name : iNames) quoted.append('"' + name + '"');
      // Several names are entered quoted and separated by spaces, as in "first.trp" "second.json";
      // a single name goes in without quotes.
      dialog->findChild<QLineEdit*>("fileNameEdit")->setText(iNames.size() == 1 ? iNames[0] : quoted.join(' '));
      // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the
      // file dialog's own version still runs and takes in the entered names.
      static_cast<QDialog*>(dialog)->accept();
    });
  }
  void Cancel() {
    AnswerNextModal([](QWidget* iDialog) { qobject_cast<QDialog*>(iDialog)->reject(); });
  }

  QString fFolder;
};

TEST(FileDialogFilters, PairsBecomeNameFiltersWithTheirMasks) {
  // Semicolons between masks become spaces, a description that already ends in its mask does not
  // get it twice, and *.* becomes * so that names without a dot match too.
  EXPECT_EQ(DialogFilterToNameFilters("All supported files|*.json;*.trp|Playlist (*.trp)|*.trp|All files|*.*"),
            (QStringList{"All supported files (*.json *.trp)", "Playlist (*.trp)", "All files (*)"}));
  // The first mask supplies the extension, and a wildcard supplies none.
  EXPECT_EQ(DialogFilterMaskExtension("*.m3u;*.pls"), "m3u");
  EXPECT_EQ(DialogFilterMaskExtension("*.*"), "");
}

TEST_F(TPlaylistFileDialogsGui, AllSupportedFilesReadsEachFileWithTheImporterOfItsExtension) {
  Save(Playlist({"A", "B"}), "TRP", "first.trp");
  Save(Playlist({"C"}), "TRPJ", "second.json");
  Choose({"first.trp", "second.json"},
         "All supported files (*.csv *.json *.m3u *.trd *.trp *.trpe *.trpj *.trpx *.trt)");
  TImportedPlaylistInfoArray infos;
  ASSERT_TRUE(OpenPlaylistFilesDialog(Instance(), "Open", true, nullptr, nullptr, infos));
  ASSERT_EQ(infos.size(), 2u);
  EXPECT_EQ(infos[0].Filename, fFolder + "/first.trp");
  EXPECT_EQ(infos[0].Importer->GetObjectClassID(), "TRP");
  EXPECT_EQ(Titles(infos[0].Playlist), (QStringList{"A", "B"}));
  EXPECT_EQ(infos[1].Importer->GetObjectClassID(), "TRPJ");
  EXPECT_EQ(Titles(infos[1].Playlist), QStringList{"C"});
  // The entry for all supported files comes first, hence 1; the TRP importer's own entry follows
  // as 2.
  EXPECT_EQ(StoredFilterIndex("OpenPlaylist"), 1);
}

TEST_F(TPlaylistFileDialogsGui, OneImportersFilterReadsEveryFileWithThatImporter) {
  // A playlist in the TRP format under a name the JSON importer claims.
  Save(Playlist({"A"}), "TRP", "xml.json");
  QString shown;
  Choose({"xml.json"}, "Playlist (*.trp)", &shown);
  TImportedPlaylistInfoArray infos;
  ASSERT_TRUE(OpenPlaylistFilesDialog(Instance(), "Open", false, nullptr, nullptr, infos));
  // Nothing had been stored yet, so the dialog came up with its first entry, and the TRP filter
  // was picked only afterwards.
  EXPECT_EQ(shown, "All supported files (*.csv *.json *.m3u *.trd *.trp *.trpe *.trpj *.trpx *.trt)");
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_EQ(infos[0].Importer->GetObjectClassID(), "TRP");
  EXPECT_EQ(Titles(infos[0].Playlist), QStringList{"A"});
  EXPECT_EQ(StoredFilterIndex("OpenPlaylist"), 2);

  // The remembered filter is selected the next time.
  Choose({"xml.json"}, "", &shown);
  ASSERT_TRUE(OpenPlaylistFilesDialog(Instance(), "Open", false, nullptr, nullptr, infos));
  EXPECT_EQ(shown, "Playlist (*.trp)");
}

TEST_F(TPlaylistFileDialogsGui, AnUnknownExtensionRaisesAndCancellingChangesNothing) {
  // The file really exists, so the error can only be about its extension.
  QFile file(fFolder + "/notes.xyz");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  Choose({"notes.xyz"}, "All files (*)");
  TImportedPlaylistInfoArray infos;
  try {
    OpenPlaylistFilesDialog(Instance(), "Open", false, nullptr, nullptr, infos);
    ADD_FAILURE() << "no error";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "Unknown file extension: .xyz");
  }

  // A value other than the default is stored first, so that a cancelled dialog writing its own
  // index would be noticed.
  Instance()->GetConfig()->WriteInteger("preferences", "OpenPlaylist", "FilterIndex", 3);
  Cancel();
  EXPECT_FALSE(OpenPlaylistFilesDialog(Instance(), "Open", false, nullptr, nullptr, infos));
  EXPECT_TRUE(infos.empty());
  EXPECT_EQ(StoredFilterIndex("OpenPlaylist"), 3);
}

TEST_F(TPlaylistFileDialogsGui, ImportingSeveralFilesAppendsThemInFileOrderAndACancelledImportGivesNone) {
  Save(Playlist({"A", "B"}), "TRP", "one.trp");
  Save(Playlist({"C", "D"}), "TRP", "two.trp");
  Choose({"one.trp", "two.trp"}, "");
  TImportedPlaylistInfo info;
  ASSERT_TRUE(ImportPlaylistDialog(Instance(), "Import", true, nullptr, nullptr, info));
  // A playlist merged from several files has no single source, so both the file name and the
  // importer stay empty.
  EXPECT_TRUE(info.Filename.isEmpty());
  EXPECT_FALSE(info.Importer);
  EXPECT_EQ(Titles(info.Playlist), (QStringList{"A", "B", "C", "D"}));

  const Ref<IPlaylist> target = Playlist({"Old"});
  Choose({"two.trp"}, "");
  ASSERT_TRUE(LoadPlaylistDialog(Instance(), target, "Load", nullptr, nullptr, false));
  // Loading replaces what the target held: Old is gone, and the same playlist object now has C and
  // D.
  EXPECT_EQ(Titles(target), (QStringList{"C", "D"}));

  const auto cancelled = MakeRef<TDummyProgressIndicator>();
  // Cancelled in advance, while the dialog itself is accepted, so the false result comes from
  // reading the files and not from the dialog.
  cancelled->Cancel();
  Choose({"one.trp", "two.trp"}, "");
  TImportedPlaylistInfoArray infos;
  EXPECT_FALSE(OpenPlaylistFilesDialog(Instance(), "Open", true, nullptr, cancelled, infos));
  EXPECT_TRUE(infos.empty());
}

TEST_F(TPlaylistFileDialogsGui, SavingWritesTheChosenFormatAndAPreselectedExporterSelectsItsLastEntry) {
  // The name is given without an extension; opening "saved.trpj" below shows that the chosen
  // filter supplied it.
  Choose({"saved"}, "Playlist (JSON) (*.trpj)");
  ASSERT_TRUE(SavePlaylistAsDialog(Instance(), Playlist({"A", "B"}), "Save", nullptr));
  // The export entries are TRP as 1, *.trpj as 2 and *.json as 3, so one exporter can own more
  // than one index.
  EXPECT_EQ(StoredFilterIndex("SavePlaylist"), 2);
  Choose({"saved.trpj"}, "");
  TImportedPlaylistInfoArray infos;
  ASSERT_TRUE(OpenPlaylistFilesDialog(Instance(), "Open", false, nullptr, nullptr, infos));
  EXPECT_EQ(infos[0].Importer->GetObjectClassID(), "TRPJ");
  EXPECT_EQ(Titles(infos[0].Playlist), (QStringList{"A", "B"}));

  QString shown;
  const auto json = Supports<IPlaylistExporter>(
      Instance()->GetFactory()->CreateObjectByClassID(IPlaylistExporter::IID, "TRPJ"));
  // The stored index is 2 at this point, but the given exporter takes precedence and preselects
  // its last entry, *.json, which is then stored as 3.
  Choose({"other.json"}, "", &shown);
  QString filename;
  Ref<IPlaylistExporter> exporter;
  ASSERT_TRUE(ChoosePlaylistExportFile(Instance(), "Export", json, filename, exporter, "default"));
  EXPECT_EQ(shown, "Playlist (JSON) (*.json)");
  EXPECT_EQ(filename, fFolder + "/other.json");
  EXPECT_EQ(exporter->GetObjectClassID(), "TRPJ");
  EXPECT_EQ(StoredFilterIndex("SavePlaylist"), 3);

  Cancel();
  EXPECT_FALSE(ChoosePlaylistExportFile(Instance(), "Export", nullptr, filename, exporter, QString()));
}
