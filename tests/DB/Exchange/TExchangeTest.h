#pragma once

#include "Classes/Instance/TInstanceTest.h"

#include "DB/SQL/TDBConnectionLite.h"
#include "Playlist/IPlaylistItem.h"

#include <QByteArray>
#include <QStringList>

#include <optional>
#include <ostream>
#include <vector>

// Texts in failure messages as text.
inline void PrintTo(const QString& iText, std::ostream* oStream) {
  *oStream << '"' << iText.toStdString() << '"';
}
inline void PrintTo(const QStringList& iTexts, std::ostream* oStream) {
  *oStream << '[' << iTexts.join(QStringLiteral("|")).toStdString() << ']';
}

class IDBLibraryExporter;
class IDBLibraryImporter;
class IPersistentArray;
class IPlaylist;
class IStrings;

// An instance with the core module and a library in SQLite with a storage "Main" (the folder
// "Main" of the test's folder) holding three songs as files (one.wav "One" by ABBA, 180 s, ramp 1
// at 12.5 s, external ID "E1", attribute Mood "happy"; two.wav "Two" by Queen, 200 s; three.wav "Three" by
// Muse, 240 s) and a dummy item "Station ID" of 5 s. Export dialogs are answered from fNextFilename,
// fNextText and fNextChoice (none: Cancel).
class TExchangeTest : public TInstanceTest {
protected:
  void SetUp() override;
  void TearDown() override;
  // The modules of the instance; the core module alone unless a suite needs more.
  virtual std::vector<const TInstanceObjectClass*> ModuleClasses() const;

  // A file item of the library in the storage.
  Ref<IPlaylistItem> AddFile(const QString& iName, const QString& iTitle, const QString& iArtist,
                             double iDuration);
  Ref<IPlaylistItem> Item(const QString& iTitle);
  // The stored objects of the library's items (in the library's order), or of those titles in
  // their order.
  Ref<IPersistentArray> AllItems();
  Ref<IPersistentArray> Objects(const QStringList& iTitles);
  // Exports all items (or iItems) to the file with the settings (name=value pairs).
  void Export(const Ref<IDBLibraryExporter>& iExporter, const QString& iFilename, QStringList iSettings = {},
              const Ref<IPersistentArray>& iItems = {});
  QByteArray ReadFile(const QString& iFilename) const;
  // The lines of a file written with CR LF, without the byte-order mark.
  QStringList FileLines(const QString& iFilename) const;
  // Runs the importer; the titles of what it reported.
  struct TImportResult {
    Ref<IPlaylist> Modified;
    Ref<IPlaylist> New;
    QStringList ModifiedTitles() const;
    QStringList NewTitles() const;
  };
  TImportResult Import(const Ref<IDBLibraryImporter>& iImporter, const QString& iFilename);
  void SetConfig(const QString& iSection, const QString& iKey, const QString& iValue);

  Ref<TDBConnectionLite> fLibrary;
  QString fStorage;
  static inline std::optional<QString> fNextFilename;
  static inline std::optional<QString> fNextText;
  // The line chosen in a pick-one list; the lines and the preselected one of the last list asked.
  static inline std::optional<int> fNextChoice;
  static inline QStringList fLastChoices;
  static inline int fLastPreselected = -1;
};
