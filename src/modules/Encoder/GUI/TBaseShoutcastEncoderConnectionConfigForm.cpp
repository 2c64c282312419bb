/*
 * Adds the login, timing, listener count, directory listing and title update fields to groups that
 * the base class has already created. The constructor makes each widget and links nearly all of
 * them to a named property with LinkTo, so those fields need no code of their own when loading or
 * saving. The item type filter is the exception: it is a set shown as a check list, which DoLoad
 * fills from the connection and DoSave reads back.
 */
#include "modules/Encoder/GUI/TBaseShoutcastEncoderConnectionConfigForm.h"

#include "modules/Encoder/IBaseShoutcastEncoderConnection.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/GroupPages.h"
#include "GUI/Config/TGUIEnumSet.h"

#include "Classes/Base/Translate.h"
#include "Classes/Formats/TEnum.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QVBoxLayout>

const TConfigFormClass& TBaseShoutcastEncoderConnectionConfigForm::FormClassInfo() {
  // Built on the first call and shared by later ones. The attribute ties this dialog to objects
  // that support IBaseShoutcastEncoderConnection, and DoLoad and DoSave rely on that when they use
  // the interface.
  static const auto info =
      TConfigFormClass::Declare<TBaseShoutcastEncoderConnectionConfigForm, TBaseBassEncEncoderConnectionConfigForm>(
          QStringLiteral("TBaseShoutcastEncoderConnectionConfigForm"),
          {SupportsObjectAttribute<IBaseShoutcastEncoderConnection>()});
  return info;
}

TBaseShoutcastEncoderConnectionConfigForm::TBaseShoutcastEncoderConnectionConfigForm(
    QWidget* iOwner, void* iData, const Ref<IInterface>& iObject, const Ref<IInstanceData>& iInstance)
    : TBaseShoutcastEncoderConnectionConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {}

// Derived dialogs come in here with their own class info, while the public constructor passes this
// class's. The base constructor has to run first, because the body adds rows to its groups and
// form layouts.
TBaseShoutcastEncoderConnectionConfigForm::TBaseShoutcastEncoderConnectionConfigForm(
    const TConfigFormClass& iClass, QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
    const Ref<IInstanceData>& iInstance)
    : TBaseBassEncEncoderConnectionConfigForm(iClass, iOwner, iData, iObject, iInstance) {
  edPassword = new QLineEdit(gbConnectionParameters);
  edPassword->setObjectName(QStringLiteral("edPassword"));
  edPassword->setEchoMode(QLineEdit::Password);
  fConnectionRows->addRow(Translate("Password:"), edPassword);
  LinkTo(edPassword, QStringLiteral("Password"));
  edUser = new QLineEdit(gbConnectionParameters);
  edUser->setObjectName(QStringLiteral("edUser"));
  fConnectionRows->addRow(Translate("User (optional):"), edUser);
  LinkTo(edUser, QStringLiteral("User"));

  // The lower limit of 1 rules out connect attempts without a pause, whereas the reconnect delay
  // below may be 0.
  udConnectDelay = NewUpDown(gbSettings, "udConnectDelay", QStringLiteral("ConnectDelay"), 1, 60);
  fSettingsRows->addRow(Translate("Seconds between connect attempts and checks:"), udConnectDelay);
  udReconnectDelay = NewUpDown(gbSettings, "udReconnectDelay", QStringLiteral("ReconnectDelay"), 0, 240);
  fSettingsRows->addRow(Translate("Seconds before trying to re-establish a lost connection:"), udReconnectDelay);
  cbNoStreaming = new QCheckBox(Translate("Do not stream, only count listeners"), gbSettings);
  cbNoStreaming->setObjectName(QStringLiteral("cbNoStreaming"));
  fSettingsRows->addRow(cbNoStreaming);
  LinkTo(cbNoStreaming, QStringLiteral("NoStreaming"));
  // The arrows move in steps of 5, from 5 up to 600. The step does not limit typing, so 7 can
  // still be entered.
  udFetchListenersInterval =
      NewUpDown(gbSettings, "udFetchListenersInterval", QStringLiteral("FetchListenersInterval"), 5, 600, 5);
  fSettingsRows->addRow(Translate("Seconds between listener count updates:"), udFetchListenersInterval);

  cbPublic = new QCheckBox(Translate("Stream is public (list in directories)"), gbStreamMetadata);
  cbPublic->setObjectName(QStringLiteral("cbPublic"));
  fMetadataRows->addRow(cbPublic);
  LinkTo(cbPublic, QStringLiteral("Public"));

  // AddPageGroup sets this pointer through its parameter, so the group must be made before the
  // first title row is added.
  QFormLayout* titleRows = nullptr;
  gbTitleUpdate = AddPageGroup(tsMetadata, Translate("Title Update"), titleRows);
  edLogFormat = new QLineEdit(gbTitleUpdate);
  edLogFormat->setObjectName(QStringLiteral("edLogFormat"));
  edLogFormat->setPlaceholderText(Translate("(leave empty to disable title update)"));
  titleRows->addRow(Translate("Log Format:"), edLogFormat);
  LinkTo(edLogFormat, QStringLiteral("LogFormat"));
  // Not linked to a property: the list stays empty until DoLoad fills it.
  clbIncludeItemTypes = new QListWidget(gbTitleUpdate);
  clbIncludeItemTypes->setObjectName(QStringLiteral("clbIncludeItemTypes"));
  titleRows->addRow(Translate("Item Type Filter:"), clbIncludeItemTypes);
  udTitleUpdateDelay = NewUpDown(gbTitleUpdate, "udTitleUpdateDelay", QStringLiteral("TitleUpdateDelay"), 0, 3600);
  titleRows->addRow(Translate("Delay (seconds):"), udTitleUpdateDelay);
  cbCharset = new QComboBox(gbTitleUpdate);
  cbCharset->setObjectName(QStringLiteral("cbCharset"));
  // The captions go in by ordinal, so row n of the box stands for FromOrd(n). Sorting the box or
  // skipping a value would break that match.
  for (int charset = 0; charset < TEnum<TEncoderConnectionCharset>::Count(); ++charset)
    cbCharset->addItem(TEnum<TEncoderConnectionCharset>::ToCaption(TEnum<TEncoderConnectionCharset>::FromOrd(charset)));
  titleRows->addRow(Translate("Charset:"), cbCharset);
  LinkTo(cbCharset, QStringLiteral("Charset"));

  // The keyboard follows the rows as they stand, not as the classes made them.
  setTabOrder(edPort, edPassword);
  // setTabOrder places its second widget right after its first, so a chain is built from the
  // front: edPort, edPassword, edUser. Making these calls in another order could leave edUser
  // behind.
  setTabOrder(edPassword, edUser);
  setTabOrder(cbCountListeners, udConnectDelay);
  setTabOrder(udConnectDelay, udReconnectDelay);
  setTabOrder(udReconnectDelay, cbNoStreaming);
  setTabOrder(cbNoStreaming, udFetchListenersInterval);
  setTabOrder(edICQ, cbPublic);
}

// Makes a named spin box and links it to the property iKey. The range is set before the link, so a
// value arriving later meets the limits: QSpinBox would turn a connect delay of 0 into 1.
QSpinBox* TBaseShoutcastEncoderConnectionConfigForm::NewUpDown(QWidget* iParent, const char* iName,
                                                               const QString& iKey, int iMinimum, int iMaximum,
                                                               int iStep) {
  auto* box = new QSpinBox(iParent);
  box->setObjectName(QString::fromLatin1(iName));
  box->setRange(iMinimum, iMaximum);
  box->setSingleStep(iStep);
  LinkTo(box, iKey);
  return box;
}

void TBaseShoutcastEncoderConnectionConfigForm::DoLoad() {
  TBaseBassEncEncoderConnectionConfigForm::DoLoad();
  // Start from an empty list, so that loading again does not depend on the rows of an earlier
  // load.
  clbIncludeItemTypes->clear();
  TGUIEnumSet<TPlaylistItemTypes>::ToCheckListBox(
      *clbIncludeItemTypes, Supports<IBaseShoutcastEncoderConnection>(Object())->GetIncludeItemTypes());
}

void TBaseShoutcastEncoderConnectionConfigForm::DoSave() {
  TBaseBassEncEncoderConnectionConfigForm::DoSave();
  // The set read from the check list replaces the connection's whole filter, so a type that is no
  // longer checked drops out.
  Supports<IBaseShoutcastEncoderConnection>(Object())->SetIncludeItemTypes(
      TGUIEnumSet<TPlaylistItemTypes>::FromCheckListBox(*clbIncludeItemTypes));
}
