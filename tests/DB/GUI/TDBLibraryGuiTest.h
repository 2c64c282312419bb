#pragma once

#include "Classes/Instance/TInstanceTest.h"

#include "DB/SQL/TDBConnectionLite.h"

#include <QStringList>

#include <functional>

class TDBQueryTreeView;

// An instance with the core, core GUI and local-database modules and a library in SQLite made as a user's
// own: the folders Music (with Rock inside) and News, songs with artists, a date attribute
// "Released" (a standard attribute of kind date) and two storages.
class TDBLibraryGuiTest : public TInstanceTest {
protected:
  void SetUp() override;
  void TearDown() override;
  // The connection the fixture opens the library with.
  virtual Ref<TDBConnectionLite> CreateLibraryConnection() { return MakeRef<TDBConnectionLite>(fInstance); }

  // Serves the window's events and the request thread's answers until iDone holds (a minute at
  // most, as a safety net).
  static bool WaitFor(const std::function<bool()>& iDone);
  // The texts of a list's column, in row order, once it has loaded.
  static QStringList Column(const TDBQueryTreeView& iView, int iColumn);
  // The ID of the folder of that name among the children of iParent ("root": the top).
  QString FolderID(const QString& iName, const QString& iParent = QStringLiteral("root"));
  // A new item of the library, filed in the folder.
  QString AddItem(const QString& iTitle, const QString& iArtist, double iDuration, const QString& iFolder,
                  const QString& iReleased = {});

  QString fLibraryFile;
  Ref<TDBConnectionLite> fLibrary;
  QString fMusic;
  QString fRock;
  QString fNews;
};
