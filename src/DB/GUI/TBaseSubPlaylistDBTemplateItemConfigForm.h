#pragma once

#include "DB/GUI/TBaseDBTemplateItemConfigForm.h"

// The dialog of "Next from sub-playlist" and "All from sub-playlist": station (empty: the
// generating one), sub-playlist, hour offset and region mapping. A stored sub-playlist number the
// list lacks is kept unless the user picks a sub-playlist.
class TBaseSubPlaylistDBTemplateItemConfigForm : public TBaseDBTemplateItemConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TBaseSubPlaylistDBTemplateItemConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                           const Ref<IInstanceData>& iInstance);

  QLineEdit* const edStation;
  QComboBox* const cbSubPlaylist;
  QLineEdit* const edHourOffset;
  QLineEdit* const edRegionMapping;

protected:
  TBaseSubPlaylistDBTemplateItemConfigForm(const TConfigFormClass& iClass, QWidget* iOwner, void* iData,
                                           const Ref<IInterface>& iObject, const Ref<IInstanceData>& iInstance);

  void DoLoad() override;
  void DoSave() override;

private:
  int fLoadedIndex = -1;
};
