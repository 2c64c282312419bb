/*
 * Builds a panel of six number boxes and converts between them and a TDBSchedulerSettings value.
 * The constructor makes the boxes row by row, two per separation, and then loads default settings
 * through SetSettings. The boxes themselves are the only store: SetSettings writes to them and
 * GetSettings reads them back.
 */
#include "DB/GUI/TEditDBSchedulerSettingsForm.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Instance/IDBConnection.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

constexpr int kMaxSeparationHours = 168;
constexpr int kMaxPenalty = 1000;

QSpinBox* NewBox(int iMaximum, QWidget* iOwner) {
  auto* box = new QSpinBox(iOwner);
  box->setRange(0, iMaximum);
  return box;
}

}  // namespace

TEditDBSchedulerSettingsForm::TEditDBSchedulerSettingsForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                                           const Ref<IDBConnection>& iDatabase)
    : TBaseDBForm(iOwner, iInstance, iDatabase) {
  // A panel inside its owner, not a window of its own.
  setWindowFlags(Qt::Widget);
  auto* group = new QGroupBox(Translate("Separations"), this);
  auto* grid = new QGridLayout(group);
  // The box pointers are passed by reference, so each call fills in two of the form's members; all
  // six must exist before SetSettings runs.
  const auto row = [&](int iRow, const char* iCaption, QSpinBox*& oHours, QSpinBox*& oPenalty) {
    oHours = NewBox(kMaxSeparationHours, group);
    oPenalty = NewBox(kMaxPenalty, group);
    grid->addWidget(new QLabel(Translate(iCaption), group), iRow, 0);
    grid->addWidget(oHours, iRow, 1);
    grid->addWidget(new QLabel(Translate("hours"), group), iRow, 2);
    grid->addWidget(new QLabel(Translate("Penalty:"), group), iRow, 3);
    grid->addWidget(oPenalty, iRow, 4);
  };
  row(0, "Track separation:", udTrackSeparation, udTrackSeparationPenalty);
  row(1, "Artist separation:", udArtistSeparation, udArtistSeparationPenalty);
  row(2, "Title separation:", udTitleSeparation, udTitleSeparationPenalty);
  // Column 5 holds no widget and takes the spare width, which keeps the boxes next to their
  // captions.
  grid->setColumnStretch(5, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(group);
  layout->addStretch(1);
  SetSettings({});
}

// QSpinBox clamps to its range: a stored separation of 200 hours shows as 168, and GetSettings
// then returns 168.
void TEditDBSchedulerSettingsForm::SetSettings(const TDBSchedulerSettings& iSettings) {
  udTrackSeparation->setValue(iSettings.TrackSeparation);
  udTrackSeparationPenalty->setValue(iSettings.TrackSeparationPenalty);
  udArtistSeparation->setValue(iSettings.ArtistSeparation);
  udArtistSeparationPenalty->setValue(iSettings.ArtistSeparationPenalty);
  udTitleSeparation->setValue(iSettings.TitleSeparation);
  udTitleSeparationPenalty->setValue(iSettings.TitleSeparationPenalty);
}

TDBSchedulerSettings TEditDBSchedulerSettingsForm::GetSettings() const {
  // Filled by position, so the order here must follow the member order of TDBSchedulerSettings.
  return {udTrackSeparation->value(), udTrackSeparationPenalty->value(), udArtistSeparation->value(),
          udArtistSeparationPenalty->value(), udTitleSeparation->value(), udTitleSeparationPenalty->value()};
}
