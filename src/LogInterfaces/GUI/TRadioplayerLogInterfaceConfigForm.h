#pragma once

#include "LogInterfaces/GUI/TBaseLogInterfaceConfigForm.h"

#include <QStringList>

class QComboBox;

// The now-playing ingest service: its host (the two the service runs are offered, any other may be
// typed), the station's login and the artist and title templates.
class TRadioplayerLogInterfaceConfigForm : public TBaseLogInterfaceConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TRadioplayerLogInterfaceConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                     const Ref<IInstanceData>& iInstance);

  QWidget* tsGeneral;
  QGroupBox* gbIngestorAPI;
  QComboBox* cbHost;
  QLineEdit* edUser;
  QLineEdit* edStationID;
  QLineEdit* edPassword;
  QGroupBox* gbLogFormat;
  QLineEdit* edArtistFormat;
  QLineEdit* edTitleFormat;
};

// The ingest hosts the dialog offers: the service's live host first, then its test host.
QStringList RadioplayerIngestHosts();
