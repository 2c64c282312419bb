/*
 * Loads and saves the scheduler's separation settings as named text values, both ways driven by
 * one key table, and measures the gap between two times in whole hours.
 */
#include "DB/TDBSchedulerSettings.h"

#include "Classes/Formats/IStrings.h"

#include <cmath>

namespace {

// Ties a stored name to its member and default, so a new setting needs only a row in the table.
struct TSchedulerSettingKey {
  const char* Name;
  int TDBSchedulerSettings::*Field;
  int Default;
};

constexpr TSchedulerSettingKey kSchedulerSettingKeys[] = {
    {"TrackSeparation", &TDBSchedulerSettings::TrackSeparation, 3},
    {"TrackSeparationPenalty", &TDBSchedulerSettings::TrackSeparationPenalty, 2},
    {"ArtistSeparation", &TDBSchedulerSettings::ArtistSeparation, 2},
    {"ArtistSeparationPenalty", &TDBSchedulerSettings::ArtistSeparationPenalty, 1},
    {"TitleSeparation", &TDBSchedulerSettings::TitleSeparation, 3},
    {"TitleSeparationPenalty", &TDBSchedulerSettings::TitleSeparationPenalty, 1},
};

}  // namespace

void TDBSchedulerSettings::LoadFromStrings(const Ref<IStrings>& iValues) {
  for (const TSchedulerSettingKey& key : kSchedulerSettingKeys) {
    const QString name = QString::fromLatin1(key.Name);
    const QString text = iValues->IndexOfName(name) >= 0 ? iValues->GetValue(name) : QString();
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // Missing, non-numeric or overflowing text gives the default; zero and negative numbers are
    // taken as they stand.
    this->*key.Field = ok ? value : key.Default;
  }
}

void TDBSchedulerSettings::SaveToStrings(const Ref<IStrings>& oValues) const {
  for (const TSchedulerSettingKey& key : kSchedulerSettingKeys)
    oValues->SetValue(QString::fromLatin1(key.Name), QString::number(this->*key.Field));
}

// A gap of 80 minutes counts as 1 hour, one of 100 minutes as 2.
int SeparationHours(TDateTime iSlot, TDateTime iLastUse) {
  // std::nearbyint rounds in the default mode, to the nearest with halves to even.
  const double hours = std::nearbyint((iSlot - iLastUse) * 24);
  // A last use after the slot counts as no distance.
  if (hours <= 0) return 0;
  // Capped before the cast, since converting a double beyond the range of int is undefined.
  return hours >= 2147483647.0 ? 2147483647 : static_cast<int>(hours);
}
