/*
 * Keeps a position's timing values twice, as they are now and as they were when the update began,
 * so that the end of an update can tell whether anything moved. The template's timing pass fills
 * them through the setters.
 */
#pragma once

#include "DB/IDBTemplate.h"
#include "Classes/Lists/TSerializableListMetadata.h"

#include <array>

// The timing values of one position of an hour template (see IDBTemplateItemMetadata); nothing of
// it is stored.
class TDBTemplateItemMetadata : public TSerializableListMetadata, public virtual IDBTemplateItemMetadata {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TDBTemplateItemMetadata(const Ref<IInstanceData>& iInstance, TSerializableList* iOwner = nullptr);

  double GetCalculatedDuration(TDBTemplateItemDurationType iType) override;
  void SetCalculatedDuration(TDBTemplateItemDurationType iType, double iValue) override;
  TDBTemplateItemStatusFlags GetStatusFlags() override { return ReadLocked(fStatusFlags); }
  void SetStatusFlags(TDBTemplateItemStatusFlags iValue) override;

protected:
  void DoBeginUpdate() override;
  void DoEndUpdate() override;

private:
  using TDurations = std::array<double, 3>;

  // Indexed by TDBTemplateItemDurationType; zeros until the first timing pass.
  TDurations fCalculatedDurations{};
  // Overwritten at the start of an update, so it has a meaning only until that update ends.
  TDurations fLastCalculatedDurations{};
  TDBTemplateItemStatusFlags fStatusFlags;
  TDBTemplateItemStatusFlags fLastStatusFlags;
};
