// The database window's tools for a library served from SQL in this program: cloning it and the
// SQL console.
#include "DB/GUI/TDBMainForm.h"

#include "DB/GUI/TDBAdminDumpForm.h"
#include "DB/GUI/TSimpleSQLConsoleForm.h"
#include "DB/SQL/ISQLDBBackend.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/Translate.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Objects/IUpdateObject.h"

void TDBMainForm::CloneDatabaseDialog() {
  TDBAdminDumpForm form(this, Instance(), fDatabase);
  form.exec();
}

void TDBMainForm::ShowSQLConsole() {
  const Ref<IDBBackend> backend = fDatabase->GetBackend();
  const Ref<ISQLDBBackend> sqlBackend = Supports<ISQLDBBackend>(backend);
  if (!sqlBackend) throw Exception(Translate("Not connected."));
  TSimpleSQLConsoleForm console(this, sqlBackend->GetConnection(), Supports<IUpdateObject>(backend));
  console.exec();
}
