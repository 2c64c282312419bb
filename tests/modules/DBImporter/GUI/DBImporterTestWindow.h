#pragma once

#include "Classes/Instance/TInstanceTest.h"

#include "DB/SQL/TDBConnectionLite.h"
#include "modules/DBImporter/GUI/TDBImporterMainForm.h"

#include <QByteArray>
#include <QStringList>

#include <functional>
#include <memory>

class IDBImporterFolder;

// An instance on the test clock with the importer's module, a library file made as the program
// makes one (storage 1 "Music" holding "tone.wav", item 1) and the importer window on it.
class DBImporterTestWindow : public TInstanceTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // A watched folder "incoming" (created) into "unsorted", storage 1, no transcoding, written to the
  // configuration before the window opens; iConfigure changes it further.
  Ref<IDBImporterFolder> WatchFolder(const std::function<void(IDBImporterFolder&)>& iConfigure = {});
  // The window; without iMonitor its monitor thread is stopped at once and the test runs the
  // passes (Pass).
  TDBImporterMainForm& OpenForm(bool iMonitor = false);
  // Moves the clock on by iMSecs and runs a pass of the importer.
  void Pass(std::int64_t iMSecs);
  // Serves the window's events until iDone holds (a minute at most, as a safety net).
  static bool WaitFor(const std::function<bool()>& iDone);
  // The status view's cell.
  QString Cell(int iRow, int iColumn) const;
  QStringList MemoLines() const;
  static QByteArray Tone();
  int StoredItems();

  QString fWatched;
  Ref<TDBConnectionLite> fDatabase;
  std::unique_ptr<TDBImporterMainForm> fForm;
};
