/*
 * Builds the "General" page for the database output: three text groups, one each for the
 * connection string and the statements run when an item starts and stops. Each field is bound to
 * its key as it is created, so the inherited code moves the values and no DoLoad or DoSave is
 * needed here. The groups appear on the page in the order of the calls.
 */
#include "LogInterfaces/GUI/TDatabaseLogInterfaceConfigForm.h"

#include "LogInterfaces/ILogInterfaceKinds.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/Translate.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

const TConfigFormClass& TDatabaseLogInterfaceConfigForm::FormClassInfo() {
  static const auto info =
      TConfigFormClass::Declare<TDatabaseLogInterfaceConfigForm, TBaseLogInterfaceConfigForm>(
          QStringLiteral("TDatabaseLogInterfaceConfigForm"),
          {SupportsObjectAttribute<IDatabaseLogInterface>()});
  return info;
}

TDatabaseLogInterfaceConfigForm::TDatabaseLogInterfaceConfigForm(QWidget* iOwner, void* iData,
                                                                 const Ref<IInterface>& iObject,
                                                                 const Ref<IInstanceData>& iInstance)
    : TBaseLogInterfaceConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  tsGeneral = AddPage(Translate("General"));
  edURL =
      AddTextGroup(tsGeneral, gbURL, Translate("Database Connection String"), "edURL", QStringLiteral("URL"));
  // The examples name the connection-string keys of the program's SQL layer.
  auto* examples = new QLabel(Translate("Examples:") + QLatin1Char('\n') +
                                  QStringLiteral("DriverID=SQLite;Database=/var/lib/trevalon/logging.db\n"
                                                 "DriverID=PG;Server=localhost;Database=logging;"
                                                 "User_name=trevalon;Password=secret"),
                              gbURL);
  // The label is bound to no key, so its text is never stored with the output.
  examples->setObjectName(QStringLiteral("lblExamples"));
  // Lets the user select an example with the mouse and copy it into the field as a starting point.
  examples->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // AddTextGroup has already placed the text field in the group, so index 0 puts the examples
  // above it; a plain addWidget would put them below. The cast is not checked at run time and
  // relies on AddTextGroup giving its group a QVBoxLayout.
  static_cast<QVBoxLayout*>(gbURL->layout())->insertWidget(0, examples);
  edStartStatement = AddTextGroup(tsGeneral, gbStartStatement, Translate("SQL Statement on Item Start"),
                                  "edStartStatement", QStringLiteral("StartStatement"));
  edStopStatement = AddTextGroup(tsGeneral, gbStopStatement, Translate("SQL Statement on Item Stop"),
                                 "edStopStatement", QStringLiteral("StopStatement"));
}
