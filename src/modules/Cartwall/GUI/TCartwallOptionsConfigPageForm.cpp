/*
 * Edits four sets of cartwall options, each as a check list on its own tab. The constructor builds
 * the empty lists, FormCreate ticks them from the configuration, and SavePermanently reads the
 * ticks and writes them back. The cartwall's own options and the display options lie in different
 * categories, so loading and saving must name the same category, section and prefix for each set.
 * The progress bar and waveform lists also pass through a filter, which must be the same in both
 * directions.
 */
#include "modules/Cartwall/GUI/TCartwallOptionsConfigPageForm.h"

#include "modules/Cartwall/CartwallSettings.h"
#include "modules/Cartwall/GUI/CartwallGUISettings.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/ConfigUtilitySettings.h"
#include "GUI/Config/TGUIEnumSet.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/InstanceConfigKeys.h"

#include <QListWidget>
#include <QTabWidget>
#include <QVBoxLayout>

const TConfigPageFormClass& TCartwallOptionsConfigPageForm::FormClassInfo() {
  static const auto info = TConfigPageFormClass::Declare<TCartwallOptionsConfigPageForm, TBaseConfigPageForm>(
      QStringLiteral("TCartwallOptionsConfigPageForm"), {ClassIDAttribute(QStringLiteral("CartwallOptionsConfigPage"))});
  return info;
}

QString TCartwallOptionsConfigPageForm::GetPath() {
  // The backslash separates the levels of the page's path; both parts are translated, so the path
  // depends on the language.
  return Translate("Cartwall") + QLatin1Char('\\') + Translate("Options");
}

// The tab widget is made in the initializer list because AddOptionsTab gives it to each list as
// parent. pnlMain comes from the base class and therefore exists by then.
TCartwallOptionsConfigPageForm::TCartwallOptionsConfigPageForm(QWidget* iOwner, bool iRuntime,
                                                               const Ref<IInstanceData>& iInstance)
    : TBaseConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance), pcOptions(new QTabWidget(pnlMain)) {
  pcOptions->setObjectName(QStringLiteral("pcOptions"));
  auto* layout = new QVBoxLayout(pnlMain);
  layout->addWidget(pcOptions);
  // The tabs appear in the order of these calls.
  clbOptions = AddOptionsTab(Translate("Options"), "clbOptions");
  clbProgressBarOptions = AddOptionsTab(Translate("Progress Bar"), "clbProgressBarOptions");
  clbPeakmeterOptions = AddOptionsTab(Translate("Peakmeter"), "clbPeakmeterOptions");
  clbWaveformOptions = AddOptionsTab(Translate("Waveform"), "clbWaveformOptions");
}

// The list belongs to the tab widget through Qt's parent relation, so the pointers kept in the
// form must not be deleted. The object name stays untranslated, unlike the caption.
QListWidget* TCartwallOptionsConfigPageForm::AddOptionsTab(const QString& iCaption, const char* iName) {
  auto* list = new QListWidget(pcOptions);
  list->setObjectName(QLatin1String(iName));
  pcOptions->addTab(list, iCaption);
  return list;
}

void TCartwallOptionsConfigPageForm::FormCreate() {
  TBaseConfigPageForm::FormCreate();
  IConfiguration& config = *Instance()->GetConfig();
  TGUIEnumSet<TCartwallOptions>::ToCheckListBox(
      *clbOptions, TCartwallOptions::FromConfig(config, kInstanceCategory, kCartwallSection, DefaultCartwallOptions()));
  // The progress bar, peak meter and waveform sets share one section, and their prefixes keep the
  // keys apart. The filter limits the rows to the members offered on this page.
  TGUIEnumSet<TProgressBarOptions>::ToCheckListBoxFiltered(
      *clbProgressBarOptions,
      TProgressBarOptions::FromConfig(config, kCartwallGUICategory, kCartwallGUISection,
                                      DefaultCartwallProgressBarOptions(), kCartwallProgressBarPrefix),
      ConfigProgressBarFilter());
  TGUIEnumSet<TPeakmeterOptions>::ToCheckListBox(
      *clbPeakmeterOptions, TPeakmeterOptions::FromConfig(config, kCartwallGUICategory, kCartwallGUISection,
                                                          DefaultCartwallPeakmeterOptions(), kCartwallPeakmeterPrefix));
  TGUIEnumSet<TWaveformOptions>::ToCheckListBoxFiltered(
      *clbWaveformOptions,
      TWaveformOptions::FromConfig(config, kCartwallGUICategory, kCartwallGUISection, DefaultCartwallWaveformOptions(),
                                   kCartwallWaveformPrefix),
      ConfigWaveformFilter());
}

void TCartwallOptionsConfigPageForm::SavePermanently() {
  TBaseConfigPageForm::SavePermanently();
  IConfiguration& config = *Instance()->GetConfig();
  TCartwallOptions::ToConfig(config, kInstanceCategory, kCartwallSection,
                             TGUIEnumSet<TCartwallOptions>::FromCheckListBox(*clbOptions));
  // The filter is needed twice: reading the list with it matches the rows to the members they were
  // made from, and writing with it limits the change to those members. Without the second one, a
  // member that has no row would be stored as if it had been unticked.
  TProgressBarOptions::ToConfig(
      config, kCartwallGUICategory, kCartwallGUISection,
      TGUIEnumSet<TProgressBarOptions>::FromCheckListBoxFiltered(*clbProgressBarOptions, ConfigProgressBarFilter()),
      kCartwallProgressBarPrefix, {}, ConfigProgressBarFilter());
  TPeakmeterOptions::ToConfig(config, kCartwallGUICategory, kCartwallGUISection,
                              TGUIEnumSet<TPeakmeterOptions>::FromCheckListBox(*clbPeakmeterOptions),
                              kCartwallPeakmeterPrefix);
  // Same pairing of filters as for the progress bar, here with the waveform's own filter.
  TWaveformOptions::ToConfig(
      config, kCartwallGUICategory, kCartwallGUISection,
      TGUIEnumSet<TWaveformOptions>::FromCheckListBoxFiltered(*clbWaveformOptions, ConfigWaveformFilter()),
      kCartwallWaveformPrefix, {}, ConfigWaveformFilter());
}
