#pragma once

#include "LogInterfaces/ILogInterfaceKinds.h"
#include "LogInterfaces/TBaseLogInterface.h"

#include <QStringList>

// Runs an SQL statement at item starts and another at item stops, on a connection of its own per
// statement. Every placeholder of a statement becomes a bound text parameter ":p1", ":p2", ..., never
// text pasted into the SQL. Named "SQL Database": the connection string may hold a password.
class TDatabaseLogInterface : public TBaseLogInterface, public virtual IDatabaseLogInterface {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TDatabaseLogInterface(const Ref<IInstanceData>& iInstance);

  QString GetURL() override { return ReadLocked(fURL); }
  void SetURL(const QString& iValue) override { SetFieldDefault(fURL, iValue); }
  QString GetStartStatement() override { return ReadLocked(fStartStatement); }
  void SetStartStatement(const QString& iValue) override { SetFieldDefault(fStartStatement, iValue); }
  QString GetStopStatement() override { return ReadLocked(fStopStatement); }
  void SetStopStatement(const QString& iValue) override { SetFieldDefault(fStopStatement, iValue); }

  QString fURL;
  QString fStartStatement;
  QString fStopStatement;

protected:
  QString DoGetCaption() override;
  void DoStartLog(const Ref<IPlaylist>& iPlaylist, std::uint8_t iRegion, const QString& iUniqueID) override;
  void DoStopLog(const Ref<IPlaylist>& iPlaylist, std::uint8_t iRegion, TTimeValue iDuration,
                 const QString& iUniqueID) override;

private:
  void ExecuteStatement(const QString& iStatement, const Ref<IPlaylist>& iPlaylist, TTimeValue iDuration,
                        const QString& iUniqueID);
};

// A statement template as SQL with its placeholders numbered ":p1", ":p2", ... and the values the
// placeholders expand to, in order. A placeholder is "%", a run of "+" (the item that many places on
// in the item list), a character that is no blank and an optional parameter in braces; there is no
// upper-case form, and a "%" before a blank stays in the text.
struct TBoundStatement {
  QString SQL;
  QStringList Values;
};
TBoundStatement BindStatementTemplate(const QString& iStatement, const Ref<IInstanceData>& iInstance,
                                      const TTemplateItemList& iItems, const QString& iUniqueID,
                                      TTimeValue iDuration, TDateTime iNow);
