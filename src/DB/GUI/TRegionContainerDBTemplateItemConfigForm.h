#pragma once

#include "DB/GUI/TBaseDBTemplateItemConfigForm.h"

#include <array>

class QTabBar;

// The dialog of "Region Container": the container's title, artist, type and auto fill, and on
// "Content" the sub-playlist of each of the 255 regions (one tab per region). A region keeps a
// number the list lacks unless the user picks a sub-playlist for it.
class TRegionContainerDBTemplateItemConfigForm : public TBaseDBTemplateItemConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();
  static constexpr int kRegions = 255;

  TRegionContainerDBTemplateItemConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                           const Ref<IInstanceData>& iInstance);

  // The region's sub-playlist as the dialog holds it (region 1 to 255).
  int SubPlaylistOf(int iRegion) const { return fSubPlaylist.at(std::size_t(iRegion)); }
  void tcRegionChange();
  // The user picked an entry for the current region.
  void cbCategoryChange(int iIndex);

  QLineEdit* const edTitle;
  QLineEdit* const edArtist;
  QComboBox* const cbItemType;
  QComboBox* const cbAutoFillMethod;
  QWidget* const tsContent;
  QTabBar* const tcRegion;
  QComboBox* const cbCategory;

protected:
  void DoLoad() override;
  void DoSave() override;

private:
  std::array<int, kRegions + 1> fSubPlaylist{};
};
