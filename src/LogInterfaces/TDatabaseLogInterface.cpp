/*
 * Runs a configured SQL statement when an item starts or stops. The hooks pass their template to
 * ExecuteStatement, which has BindStatementTemplate replace each placeholder by a numbered
 * parameter and collect the values, then connects, prepares, binds and executes. The numbering in
 * the SQL and the order of the values must agree, because binding rebuilds the parameter names
 * from list positions. Errors are not caught here and leave through the hook.
 */
#include "LogInterfaces/TDatabaseLogInterface.h"

#include "Playlist/TPlaylistTemplateItem.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/SQL/ISQLConnection.h"
#include "Classes/SQL/ISQLPreparedStatement.h"
#include "Classes/SQL/SQLConnectionFactory.h"
#include "Classes/SQL/TSQLConnectionString.h"
#include "Classes/Serialization/PersistentFields.h"
#include "Classes/Tools/TextTemplates.h"

namespace {

// One placeholder found in a statement: where it starts and ends, and its parts.
struct TStatementPlaceholder {
  qsizetype Start = 0;
  // One past the last character of the placeholder, so the search can go on from here.
  qsizetype End = 0;
  int PlusCount = 0;
  QChar Code;
  QString Parameter;
};

// The first placeholder at or after iFrom. A run of "+" with no code character after it gives its
// last "+" as the code; a "%" followed by a blank or the end is text.
bool FindStatementPlaceholder(const QString& iText, qsizetype iFrom, TStatementPlaceholder& oPlaceholder) {
  for (qsizetype percent = iText.indexOf(u'%', iFrom); percent >= 0; percent = iText.indexOf(u'%', percent + 1)) {
    qsizetype pos = percent + 1;
    int plusCount = 0;
    while (pos < iText.size() && iText[pos] == u'+') {
      ++plusCount;
      ++pos;
    }
    if (pos >= iText.size() || iText[pos].isSpace()) {
      // In "100% sure" the blank follows the percent sign directly, so the search moves on to the
      // next one.
      if (plusCount == 0) continue;
      // With "%+" at the end of the text, the count drops from 1 to 0 and the position steps back,
      // so the plus sign itself becomes the code.
      --plusCount;
      --pos;
    }
    oPlaceholder = {percent, pos + 1, plusCount, iText[pos], {}};
    // In "a %+N{x}" the percent sign is at 2 and the code N at 4, so End is first 5, where the
    // brace opens. The closing brace at 7 makes the parameter "x" and moves End to 8. Without a
    // closing brace the parameter stays empty and the opening brace remains part of the SQL.
    if (oPlaceholder.End < iText.size() && iText[oPlaceholder.End] == u'{') {
      const qsizetype close = iText.indexOf(u'}', oPlaceholder.End + 1);
      if (close >= 0) {
        oPlaceholder.Parameter = iText.mid(oPlaceholder.End + 1, close - oPlaceholder.End - 1);
        oPlaceholder.End = close + 1;
      }
    }
    return true;
  }
  return false;
}

}  // namespace

TBoundStatement BindStatementTemplate(const QString& iStatement, const Ref<IInstanceData>& iInstance,
                                      const TTemplateItemList& iItems, const QString& iUniqueID,
                                      TTimeValue iDuration, TDateTime iNow) {
  TTemplateInputs inputs;
  inputs.ExtraText = iUniqueID;
  inputs.Value = iNow;
  inputs.Seconds = iDuration;
  TBoundStatement result;
  qsizetype done = 0;
  // The search resumes behind the last placeholder in the template itself, so a percent sign
  // inside an expanded value is not taken for a placeholder.
  for (TStatementPlaceholder placeholder; FindStatementPlaceholder(iStatement, done, placeholder);
       done = placeholder.End) {
    result.SQL += QStringView(iStatement).mid(done, placeholder.Start - done);
    // The number is taken before the value is appended, so the first placeholder is ":p1" and
    // belongs to Values[0]. A placeholder that occurs twice gets two numbers and two values.
    result.SQL += QStringLiteral(":p%1").arg(result.Values.size() + 1);
    const auto index = static_cast<std::size_t>(placeholder.PlusCount);
    Ref<ITemplateItem> item;
    TDateTime start = iNow;
    // A placeholder that points past the end of the list keeps a null item and the current time.
    // It still adds a value, so the numbering has no gaps.
    if (index < iItems.size()) {
      item = iItems[index].Item;
      // The logged item began iDuration seconds ago, and dates count in days, hence the division:
      // 5400 seconds are 0.0625 days. At a start the duration is 0 and the result is the current
      // time. Later items use their expected start.
      start = index == 0 ? iNow - iDuration / kSecsPerDay : iItems[index].ExpectedStart;
    }
    result.Values.append(
        ExpandFilenameTemplate(item, iInstance, placeholder.Code, inputs, start, placeholder.Parameter));
  }
  // Copies what follows the last placeholder, or the whole statement if it has none.
  result.SQL += QStringView(iStatement).mid(done);
  return result;
}

const TInstanceObjectClass& TDatabaseLogInterface::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TDatabaseLogInterface, TBaseLogInterface>(
      QStringLiteral("TDatabaseLogInterface"),
      {ClassIDAttribute(QStringLiteral("Database")), ClassDescriptionAttribute(QStringLiteral("SQL Database")),
       PersistentFieldsAttribute({PersistentString(&TDatabaseLogInterface::fURL, "URL"),
                                  PersistentString(&TDatabaseLogInterface::fStartStatement, "StartStatement"),
                                  PersistentString(&TDatabaseLogInterface::fStopStatement, "StopStatement")})});
  return info;
}

TDatabaseLogInterface::TDatabaseLogInterface(const Ref<IInstanceData>& iInstance) : TBaseLogInterface(iInstance) {
  // The base constructor applied the defaults of its own field table; the fields declared here
  // exist only from this point on.
  ApplyFieldDefaults(ClassInfo());
}

QString TDatabaseLogInterface::DoGetCaption() {
  return Translate("SQL Database");
}

void TDatabaseLogInterface::DoStartLog(const Ref<IPlaylist>& iPlaylist, std::uint8_t, const QString& iUniqueID) {
  // An empty statement switches the event off before any connection is made. The duration is 0
  // because the item has only just started.
  if (!fStartStatement.isEmpty()) ExecuteStatement(fStartStatement, iPlaylist, 0, iUniqueID);
}

void TDatabaseLogInterface::DoStopLog(const Ref<IPlaylist>& iPlaylist, std::uint8_t, TTimeValue iDuration,
                                      const QString& iUniqueID) {
  if (!fStopStatement.isEmpty()) ExecuteStatement(fStopStatement, iPlaylist, iDuration, iUniqueID);
}

void TDatabaseLogInterface::ExecuteStatement(const QString& iStatement, const Ref<IPlaylist>& iPlaylist,
                                             TTimeValue iDuration, const QString& iUniqueID) {
  const TBoundStatement statement = BindStatementTemplate(iStatement, Instance(), TemplateItemListOf(iPlaylist),
                                                          iUniqueID, iDuration, Instance()->FakeNow());
  // Written before connecting, so the entry is there even if the connection fails. The address
  // goes through SQLConnectionStringForLog because the raw string may hold a password.
  if (Instance()->GetOptions().Contains(goDebugMode))
    if (const Ref<ILogger> logger = Instance()->GetLogger())
      logger->SystemLog(lcInfo,
                        FormatText(QStringLiteral("Database log: url=%s"), {SQLConnectionStringForLog(fURL)}),
                        false);
  const Ref<ISQLConnection> connection = CreateSQLConnection(fURL);
  const Ref<ISQLPreparedStatement> prepared = connection->PrepareStatement(statement.SQL);
  // List positions count from 0 and parameter names from 1, and the name is given without the
  // colon it has in the SQL.
  for (qsizetype k = 0; k < statement.Values.size(); ++k)
    prepared->SetStringByName(QStringLiteral("p%1").arg(k + 1), statement.Values[k]);
  prepared->ExecuteUpdatePrepared();
}
