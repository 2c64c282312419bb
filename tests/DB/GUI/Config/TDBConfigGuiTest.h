#pragma once

#include "Classes/Instance/TInstanceTest.h"

#include "DB/SQL/TDBConnectionLite.h"
#include "DB/SQL/TDBConnectionPro.h"
#include "Classes/SQL/ISQLConnection.h"
#include "GUI/Config/TConfigFormClass.h"

#include <QStringList>

#include <memory>

class TBaseConfigForm;

// An instance with the core and local-database modules, library files in the temporary folder and
// the dialogs made as the configuration framework makes them, their message boxes answered in turn.
class TDBConfigGuiTest : public TInstanceTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // A new library of the current schema in the temporary folder; its database ID.
  QString MakeLibraryFile(const QString& iName);
  Ref<TDBConnectionLite> MakeLite(const QString& iFilename, const QString& iDatabaseID = {});
  // A server connection of the dialect ("pg" or "mysql") to the database of a test server's
  // connection string, with the server's login.
  Ref<TDBConnectionPro> MakePro(const QString& iDialect, const QString& iServer);

  // The dialog of the class for the object, filled as before its first show.
  template <class F>
  std::unique_ptr<F> Dialog(const Ref<IInterface>& iObject) {
    return std::unique_ptr<F>(static_cast<F*>(F::FormClassInfo().CreateDialog(nullptr, nullptr, iObject, fInstance)));
  }

  // A connection to a library file, made when missing.
  static Ref<ISQLConnection> OpenFile(const QString& iFilename);
  static void Execute(ISQLConnection& iConnection, const QString& iSQL);

  // Answers the next message boxes in turn with these buttons; fShown gets the text of each.
  void Answer(const QStringList& iButtons);
  // Whether every answer of Answer was given.
  bool Answered() const { return fPending == 0; }

  QStringList fShown;

private:
  void AnswerFrom(int iIndex, QStringList iButtons);

  int fPending = 0;
};
