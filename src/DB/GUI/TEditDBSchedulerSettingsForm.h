#pragma once

#include "DB/GUI/TBaseDBForm.h"
#include "DB/TDBSchedulerSettings.h"

class QSpinBox;

// The playlist generator's separations (track, artist and title, each in hours with its penalty) as
// a panel to place inside another form: the folder properties and the database configuration.
// Typing a number moves its box to it; text that is no number keeps the box's value. Main thread.
class TEditDBSchedulerSettingsForm : public TBaseDBForm {
public:
  TEditDBSchedulerSettingsForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                               const Ref<IDBConnection>& iDatabase);

  void SetSettings(const TDBSchedulerSettings& iSettings);
  TDBSchedulerSettings GetSettings() const;

  QSpinBox* udTrackSeparation = nullptr;
  QSpinBox* udTrackSeparationPenalty = nullptr;
  QSpinBox* udArtistSeparation = nullptr;
  QSpinBox* udArtistSeparationPenalty = nullptr;
  QSpinBox* udTitleSeparation = nullptr;
  QSpinBox* udTitleSeparationPenalty = nullptr;
};
