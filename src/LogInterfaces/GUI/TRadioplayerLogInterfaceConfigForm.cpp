/*
 * Builds the dialog for the now-playing service: one page with a group for the service's host and
 * login and a group for the artist and title templates. Every control is bound to a key of the
 * output as it is created, so the inherited load and save handle all the values. The host differs
 * from the other fields in being a combo box, filled from the list that RadioplayerIngestHosts
 * returns.
 */
#include "LogInterfaces/GUI/TRadioplayerLogInterfaceConfigForm.h"

#include "LogInterfaces/ILogInterfaceKinds.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/GroupPages.h"

#include "Classes/Base/Translate.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>

// The order matters to the dialog: the first entry becomes the current one when the list is put
// into the empty combo box.
QStringList RadioplayerIngestHosts() {
  return {QStringLiteral("ingest.radioplayer.co.uk"), QStringLiteral("ingest.test.radioplayer.co.uk")};
}

const TConfigFormClass& TRadioplayerLogInterfaceConfigForm::FormClassInfo() {
  static const auto info =
      TConfigFormClass::Declare<TRadioplayerLogInterfaceConfigForm, TBaseLogInterfaceConfigForm>(
          QStringLiteral("TRadioplayerLogInterfaceConfigForm"),
          {SupportsObjectAttribute<IRadioplayerLogInterface>()});
  return info;
}

TRadioplayerLogInterfaceConfigForm::TRadioplayerLogInterfaceConfigForm(QWidget* iOwner, void* iData,
                                                                       const Ref<IInterface>& iObject,
                                                                       const Ref<IInstanceData>& iInstance)
    : TBaseLogInterfaceConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  // Runs after the base constructor, so the empty title replaces one set there.
  setWindowTitle(QString());
  tsGeneral = AddPage(Translate("General"));
  QFormLayout* api = nullptr;
  gbIngestorAPI = AddPageGroup(tsGeneral, Translate("Ingestor API"), api);
  cbHost = new QComboBox(gbIngestorAPI);
  cbHost->setObjectName(QStringLiteral("cbHost"));
  // Makes the list a set of suggestions only; a stored host that is not among them can still be
  // shown and edited.
  cbHost->setEditable(true);
  cbHost->addItems(RadioplayerIngestHosts());
  api->addRow(Translate("Host:"), cbHost);
  // AddTextRow creates and binds line edits only, so the combo box is added to the rows and bound
  // to its key by hand.
  LinkTo(cbHost, QStringLiteral("Host"));
  edUser = AddTextRow(gbIngestorAPI, api, Translate("User:"), "edUser", QStringLiteral("User"));
  edStationID =
      AddTextRow(gbIngestorAPI, api, Translate("Station ID:"), "edStationID", QStringLiteral("StationID"));
  edPassword =
      AddTextRow(gbIngestorAPI, api, Translate("Password:"), "edPassword", QStringLiteral("Password"), true);
  QFormLayout* format = nullptr;
  gbLogFormat = AddPageGroup(tsGeneral, Translate("Log Format"), format);
  edArtistFormat =
      AddTextRow(gbLogFormat, format, Translate("Artist:"), "edArtistFormat", QStringLiteral("ArtistFormat"));
  edTitleFormat =
      AddTextRow(gbLogFormat, format, Translate("Title:"), "edTitleFormat", QStringLiteral("TitleFormat"));
  EnableDelay();
}
