/*
 * Edits one container item through a dialog that works on its own copy of the sub-playlist
 * numbers. Loading copies the numbers of all regions from the item into the array, switching tabs
 * shows the current region's number in the single combo box, and a pick there writes back to the
 * array. The item is written when saving, from the whole array and the general fields. The array
 * index is the region number while the tabs count from 0, so both handlers add 1.
 */
#include "DB/GUI/TRegionContainerDBTemplateItemConfigForm.h"

#include "DB/GUI/DBGUITools.h"
#include "DB/GUI/TEditDBTemplateData.h"
#include "DB/IDBTemplateItemKinds.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/MenuTools.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

const TConfigFormClass& TRegionContainerDBTemplateItemConfigForm::FormClassInfo() {
  static const auto info =
      TConfigFormClass::Declare<TRegionContainerDBTemplateItemConfigForm, TBaseDBTemplateItemConfigForm>(
          QStringLiteral("TRegionContainerDBTemplateItemConfigForm"),
          {SupportsObjectAttribute<IRegionContainerDBTemplateItem>()});
  return info;
}

// The base class provides pcMain, and tsContent must stay declared before tcRegion and cbCategory,
// because both take it as their parent while the members are initialised.
TRegionContainerDBTemplateItemConfigForm::TRegionContainerDBTemplateItemConfigForm(
    QWidget* iOwner, void* iData, const Ref<IInterface>& iObject, const Ref<IInstanceData>& iInstance)
    : TBaseDBTemplateItemConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance),
      edTitle(new QLineEdit(this)),
      edArtist(new QLineEdit(this)),
      cbItemType(new QComboBox(this)),
      cbAutoFillMethod(new QComboBox(this)),
      tsContent(new QWidget(pcMain)),
      tcRegion(new QTabBar(tsContent)),
      cbCategory(new QComboBox(tsContent)) {
  cbCategory->setObjectName(QStringLiteral("cbCategory"));
  tcRegion->setObjectName(QStringLiteral("tcRegion"));
  auto* group = new QGroupBox(Translate("Container Properties"), this);
  auto* form = new QFormLayout(group);
  form->addRow(Translate("Title:"), edTitle);
  form->addRow(Translate("Artist:"), edArtist);
  form->addRow(Translate("Type:"), cbItemType);
  form->addRow(Translate("Auto fill:"), cbAutoFillMethod);
  AddGeneralGroup(group);
  pcMain->insertTab(1, tsContent, Translate("Content"));
  auto* content = new QVBoxLayout(tsContent);
  content->addWidget(tcRegion);
  auto* gbSubPlaylist = new QGroupBox(Translate("Sub-Playlist"), tsContent);
  (new QVBoxLayout(gbSubPlaylist))->addWidget(cbCategory);
  content->addWidget(gbSubPlaylist);
  content->addStretch(1);
  tcRegion->setUsesScrollButtons(true);

  // The names count from 0 and the regions from 1: with 3 names, region 3 takes item 2 and region
  // 4 falls back to "Region 4".
  const Ref<IStrings> regions = iInstance->GetEffectiveRegionNames(true);
  for (int region = 1; region <= kRegions; ++region)
    tcRegion->addTab(region <= regions->GetCount() ? regions->GetItem(region - 1)
                                                    : FormatText(Translate("Region %d"), {region}));
  if (EditData() && EditData()->SubPlaylists) FillSubPlaylistComboBox(EditData()->SubPlaylists, *cbCategory, 0);
  FillItemTypeCombo(*cbItemType);
  for (const TAutoFillMethod method : TEnumTraits<TAutoFillMethod>::kValues)
    cbAutoFillMethod->addItem(TEnum<TAutoFillMethod>::ToCaption(method));
  // Connected after the tabs exist, since adding the first tab makes it current and would already
  // emit the signal. DoLoad shows the current region itself.
  connect(tcRegion, &QTabBar::currentChanged, this, [this] { tcRegionChange(); });
  // Only the user's choice counts: showing a region's entry changes nothing.
  connect(cbCategory, &QComboBox::activated, this, [this](int iIndex) { cbCategoryChange(iIndex); });
}

void TRegionContainerDBTemplateItemConfigForm::DoLoad() {
  TBaseDBTemplateItemConfigForm::DoLoad();
  const Ref<IRegionContainerDBTemplateItem> item = Supports<IRegionContainerDBTemplateItem>(Object());
  for (int region = 1; region <= kRegions; ++region)
    fSubPlaylist[std::size_t(region)] = item->GetSubPlaylist(std::uint8_t(region));
  edTitle->setText(item->GetTitle());
  edArtist->setText(item->GetArtist());
  // List positions stand for the enum values here and in DoSave, so both combo boxes must stay in
  // enum order.
  cbItemType->setCurrentIndex(item->GetItemType());
  cbAutoFillMethod->setCurrentIndex(item->GetAutoFillMethod());
  tcRegionChange();
}

void TRegionContainerDBTemplateItemConfigForm::tcRegionChange() {
  const int value = fSubPlaylist[std::size_t(std::max(tcRegion->currentIndex(), 0) + 1)];
  // A stored 12 in a list of 5 entries shows entry 4 while the array keeps 12. With an empty list
  // both limits are -1, so nothing is selected.
  cbCategory->setCurrentIndex(std::clamp(value, -1, cbCategory->count() - 1));
}

void TRegionContainerDBTemplateItemConfigForm::cbCategoryChange(int iIndex) {
  fSubPlaylist[std::size_t(std::max(tcRegion->currentIndex(), 0) + 1)] = iIndex;
}

void TRegionContainerDBTemplateItemConfigForm::DoSave() {
  TBaseDBTemplateItemConfigForm::DoSave();
  const Ref<IRegionContainerDBTemplateItem> item = Supports<IRegionContainerDBTemplateItem>(Object());
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
  // end.
  for (int region = 1; region <= kRegions; ++region)
    item->SetSubPlaylist(std::uint8_t(region), fSubPlaylist[std::size_t(region)]);
  item->SetTitle(edTitle->text());
  item->SetArtist(edArtist->text());
  // A combo box without a selection reports -1, which is saved as value 0.
  item->SetItemType(TPlaylistItemType(std::max(cbItemType->currentIndex(), 0)));
  item->SetAutoFillMethod(TAutoFillMethod(std::max(cbAutoFillMethod->currentIndex(), 0)));
}
