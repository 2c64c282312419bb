/*
 * Builds the settings dialog shared by the log outputs that implement INetworkLogInterface. The
 * constructor lays out one page with three groups, top to bottom, and ties each editor to a
 * property of the edited object by name, so the form itself holds no code to load or save values.
 */
#include "modules/TCPRemote/GUI/TBaseNetworkLogInterfaceConfigForm.h"

#include "modules/TCPRemote/INetworkLogInterface.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/GroupPages.h"

#include "Classes/Base/Translate.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Formats/TrevalonTypes.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QVBoxLayout>

const TConfigFormClass& TBaseNetworkLogInterfaceConfigForm::FormClassInfo() {
  static const auto info =
      TConfigFormClass::Declare<TBaseNetworkLogInterfaceConfigForm, TBaseLogInterfaceConfigForm>(
          QStringLiteral("TBaseNetworkLogInterfaceConfigForm"), {SupportsObjectAttribute<INetworkLogInterface>()});
  return info;
}

TBaseNetworkLogInterfaceConfigForm::TBaseNetworkLogInterfaceConfigForm(QWidget* iOwner, void* iData,
                                                                       const Ref<IInterface>& iObject,
                                                                       const Ref<IInstanceData>& iInstance)
    : TBaseLogInterfaceConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  setWindowTitle(QString());
  tsGeneral = AddPage(Translate("General"));
  // AddPageGroup sets this pointer to the group's layout, so rows can only be added after that
  // call.
  QFormLayout* destination = nullptr;
  gbDestination = AddPageGroup(tsGeneral, Translate("Destination"), destination);
  edHost = new QLineEdit(gbDestination);
  edHost->setObjectName(QStringLiteral("edHost"));
  edPort = new QSpinBox(gbDestination);
  edPort->setObjectName(QStringLiteral("edPort"));
  // A QSpinBox ends at 99 unless told otherwise, so a port such as 9303 would be cut to 99.
  edPort->setRange(0, 65535);
  destination->addRow(Translate("Host name or IP:"), edHost);
  destination->addRow(Translate("Port:"), edPort);
  LinkTo(edHost, QStringLiteral("Host"));
  LinkTo(edPort, QStringLiteral("Port"));

  QVBoxLayout* scope = nullptr;
  gbScope = AddPageGroup(tsGeneral, Translate("Scope"), scope);
  clbScope = new QListWidget(gbScope);
  clbScope->setObjectName(QStringLiteral("clbScope"));
  clbScope->setMaximumHeight(60);
  scope->addWidget(clbScope);
  // The scope is a set, so the list is tied through the enum's type info and not by LinkTo, which
  // serves the single values.
  LinkEnumSet(clbScope, &EnumTypeInfo<TLoggingScopeOption>(), QStringLiteral("Scope"));

  QVBoxLayout* messageTemplate = nullptr;
  gbTemplate = AddPageGroup(tsGeneral, Translate("Template"), messageTemplate);
  meTemplate = new QPlainTextEdit(gbTemplate);
  meTemplate->setObjectName(QStringLiteral("meTemplate"));
  // Keeps each template line on one row, so that only real line breaks look like line breaks.
  meTemplate->setLineWrapMode(QPlainTextEdit::NoWrap);
  messageTemplate->addWidget(meTemplate);
  LinkTo(meTemplate, QStringLiteral("Template"));
  // The template takes the room the page has left.
  static_cast<QVBoxLayout*>(tsGeneral->layout())->setStretchFactor(gbTemplate, 1);
}
