#pragma once

#include "Classes/Base/Ref.h"

#include <QDialog>
#include <QStringList>

#include <vector>

class IUpdateObject;
class ISQLConnection;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class TSQLResultModel;

// "SQL Console": runs one statement at a time on the SQL connection behind a library and shows the
// rows of a query, which can be saved as CSV. Text that begins with SELECT (after blanks, in any
// letter case) is a query; anything else runs as a command and reports the rows it affected. Each
// statement runs under iLock (the back end's request lock, so that the console never uses the
// connection while the back end's own requests do; may be null). Errors reach the user as messages
// and keep the previous result. Main thread.
class TSimpleSQLConsoleForm : public QDialog {
public:
  TSimpleSQLConsoleForm(QWidget* iOwner, const Ref<ISQLConnection>& iConnection, const Ref<IUpdateObject>& iLock);
  ~TSimpleSQLConsoleForm() override;

  void Execute();
  // The stored rows as CSV lines (no header line); an empty result gives an empty text.
  QByteArray ResultsAsCSV() const;
  void SaveResults(const QString& iFilename) const;

  QPlainTextEdit* memQuery = nullptr;
  QPushButton* btnExecute = nullptr;
  QTableView* vstResult = nullptr;
  QLabel* sbStatus = nullptr;
  QPushButton* btnSaveResults = nullptr;

private:
  const Ref<ISQLConnection> fConnection;
  const Ref<IUpdateObject> fLock;
  TSQLResultModel* fModel = nullptr;
};
