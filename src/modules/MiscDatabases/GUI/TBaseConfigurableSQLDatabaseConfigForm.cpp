/*
 * Builds the connection page for databases reached through an SQL driver and moves its values to
 * and from the edited object. The text fields are linked to object fields by name when they are
 * created, whereas the protocol list is copied by hand in DoLoad and DoSave. Both paths address
 * the same object, so field names must match those it serializes.
 */
#include "modules/MiscDatabases/GUI/TBaseConfigurableSQLDatabaseConfigForm.h"

#include "modules/MiscDatabases/IConfigurableSQLDatabase.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/GroupPages.h"

#include "Classes/Base/Translate.h"
#include "Classes/SQL/SQLConnectionFactory.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

namespace {

const QString kProtocolField = QStringLiteral("Protocol");

}  // namespace

const TConfigFormClass& TBaseConfigurableSQLDatabaseConfigForm::FormClassInfo() {
  // The attribute ties the form to objects that support the interface, so one form can serve
  // several database classes.
  static const auto info =
      TConfigFormClass::Declare<TBaseConfigurableSQLDatabaseConfigForm, TBaseDatabaseConfigForm>(
          QStringLiteral("TBaseConfigurableSQLDatabaseConfigForm"),
          {SupportsObjectAttribute<IConfigurableSQLDatabase>()});
  return info;
}

TBaseConfigurableSQLDatabaseConfigForm::TBaseConfigurableSQLDatabaseConfigForm(
    QWidget* iOwner, void* iData, const Ref<IInterface>& iObject, const Ref<IInstanceData>& iInstance)
    : TBaseDatabaseConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  tsConnection = AddPage(Translate("Database Connection"));
  tsConnection->setObjectName(QStringLiteral("tsConnection"));
  QFormLayout* rows = nullptr;
  gbConnection = AddPageGroup(tsConnection, Translate("Connection Parameters"), rows);
  cbProtocol = new QComboBox(gbConnection);
  cbProtocol->setObjectName(QStringLiteral("cbProtocol"));
  cbProtocol->addItems(GetSQLDriverIDs());
  // Creates, names, labels and links one text field. It uses the layout that AddPageGroup filled
  // in, so it can run only after that call; the order of calls is the order of rows.
  const auto edit = [&](const char* iName, const QString& iLabel, const QString& iField) {
    auto* field = new QLineEdit(gbConnection);
    field->setObjectName(QString::fromLatin1(iName));
    rows->addRow(iLabel, field);
    LinkTo(field, iField);
    return field;
  };
  rows->addRow(Translate("Protocol:"), cbProtocol);
  edHost = edit("edHost", Translate("Host name:"), QStringLiteral("Host"));
  edDatabase = edit("edDatabase", Translate("Database:"), QStringLiteral("Database"));
  edUser = edit("edUser", Translate("User:"), QStringLiteral("User"));
  edPassword = edit("edPassword", Translate("Password:"), QStringLiteral("Password"));
  // Masks the display only; the field's text stays as typed.
  edPassword->setEchoMode(QLineEdit::Password);
}

void TBaseConfigurableSQLDatabaseConfigForm::DoLoad() {
  TBaseDatabaseConfigForm::DoLoad();
  // The match is exact and case-sensitive: a stored "abc" does not select a listed "ABC", findText
  // gives -1 and the selection is cleared. If the object is not serializable, the box keeps its
  // initial first entry.
  if (const auto object = Supports<ISerializable>(Object()))
    cbProtocol->setCurrentIndex(cbProtocol->findText(object->GetField(kProtocolField).toString()));
}

void TBaseConfigurableSQLDatabaseConfigForm::DoSave() {
  TBaseDatabaseConfigForm::DoSave();
  if (const auto object = Supports<ISerializable>(Object()))
    object->SetField(kProtocolField, cbProtocol->currentText());
}
