/*
 * Binds the instance's database list to the general object list page and adds a connection test to
 * its toolbar. FormCreate hands the list to the base class, which provides the tree; the test
 * works on the item focused there. Saving takes the values from the list itself, not from the
 * controls. A missing list is allowed for throughout: the page then shows a notice, the test stays
 * disabled and saving writes no databases.
 */
#include "modules/CoreGUI/ConfigPages/TDatabasesConfigPageForm.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/MessageDialogs.h"
#include "GUI/TBaseListTreeView.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/IDatabaseList.h"

#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QToolBar>

const TConfigPageFormClass& TDatabasesConfigPageForm::FormClassInfo() {
  static const auto info =
      TConfigPageFormClass::Declare<TDatabasesConfigPageForm, TConfigObjectListConfigPageForm>(
          QStringLiteral("TDatabasesConfigPageForm"),
          {ClassIDAttribute(QStringLiteral("DatabasesConfigPage")), RuntimeConfigPageAttribute()});
  return info;
}

QString TDatabasesConfigPageForm::GetPath() {
  return Translate("Databases");
}

TDatabasesConfigPageForm::TDatabasesConfigPageForm(QWidget* iOwner, bool iRuntime,
                                                   const Ref<IInstanceData>& iInstance)
    : TConfigObjectListConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance),
      acTest(new QAction(Translate("Test"), this)) {
  acTest->setObjectName(QStringLiteral("acTest"));
  // The toolbar comes from the base constructor; the separator sets the test apart from the
  // actions already on it.
  tbToolbar->addSeparator();
  tbToolbar->addAction(acTest);
  connect(acTest, &QAction::triggered, this, ShowingErrors([this] { acTestExecute(); }));
}

TDatabasesConfigPageForm::~TDatabasesConfigPageForm() = default;

void TDatabasesConfigPageForm::FormCreate() {
  // Has to be set before the base FormCreate runs, as that is where the base class takes up the
  // list.
  fConfigObjectList = Instance()->GetDatabases();
  TConfigObjectListConfigPageForm::FormCreate();
  if (!fConfigObjectList) {
    auto* notice = new QLabel(Translate("Database access is not available."), pnlMain);
    notice->setObjectName(QStringLiteral("lblNotAvailable"));
    // Relies on the base class having given pnlMain a layout, even without a list.
    pnlMain->layout()->addWidget(notice);
  }
}

void TDatabasesConfigPageForm::alToolbarUpdate() {
  TConfigObjectListConfigPageForm::alToolbarUpdate();
  // The tree may be missing, and the focused item may be none or no database; in each of these
  // cases the action is disabled.
  acTest->setEnabled(fTreeView && Supports<IDatabase>(fTreeView->FocusedListItem()));
}

void TDatabasesConfigPageForm::acTestExecute() {
  // Checks the same conditions again, because the method is public and can be called while the
  // action is disabled.
  const Ref<IDatabase> database = fTreeView ? Supports<IDatabase>(fTreeView->FocusedListItem()) : nullptr;
  if (!database) return;
  try {
    database->SetActiveSync();
  } catch (...) {
    database->SetActive(false);
    throw;
  }
  // Disconnects before the message appears, so the connection is not held while the user reads it.
  // A database that was connected before the test ends up disconnected too.
  database->SetActive(false);
  ShowMessage(Translate("Database connection OK!"));
}

void TDatabasesConfigPageForm::SavePermanently() {
  TConfigObjectListConfigPageForm::SavePermanently();
  // Without a list the write is skipped, which leaves the stored sections untouched instead of
  // replacing them with none.
  if (const Ref<IDatabaseList> databases = Instance()->GetDatabases())
    Instance()->GetConfig()->WriteMultiSectionValues(QStringLiteral("database"), QStringLiteral("Database"),
                                                     databases->GetConfig());
}
