/*
 * Carries three sets of flags between the configuration and three check lists on tabs. FormCreate
 * reads the stored values and ticks the boxes; SavePermanently turns the ticks back into sets and
 * writes them. The lists are the only place where changes are held in between, so saving relies on
 * FormCreate having filled them. Reading and writing must agree on category, section, key, prefix
 * and filter, or a saved choice would not be found again.
 */
#include "modules/CoreGUI/ConfigPages/TCueEditorConfigPageForm.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/TGUIEnumSet.h"
#include "GUI/Editors/TGraphicalCueEditorForm.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/TrevalonGUITypes.h"
#include "Classes/Formats/TrevalonTypes.h"

#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kCueEditorGUICategory = QStringLiteral("gui");
const QString kCueEditorConfigSection = QStringLiteral("CueEditor");
const QString kFavoriteMarkersKey = QStringLiteral("FavoriteMarkers");
// The waveform options share a section with the cue editor's own options, and the prefix keeps the
// two groups of keys apart.
const QString kCueEditorWaveformPrefix = QStringLiteral("Waveform");

// The waveform options the cue editor's settings offer.
TWaveformOptions CueEditorWaveformFilter() {
  // Starts from all values and takes four away, so a waveform option added to the type later is
  // offered here unless it is excluded as well. Filling the list, reading it back and writing it
  // all have to use this same set.
  return TWaveformOptions::AllValues() - TWaveformOptions{woVisible, woTitles, woSeeking, woReadOnly};
}

// Returns the list for the caller to keep, though the sheet owns it and the tab widget owns the
// sheet. Without a text the label is left out and the list fills the tab alone.
QListWidget* NewCheckListTab(QTabWidget& ioTabs, const QString& iCaption, const char* iName, const QString& iText = {}) {
  auto* sheet = new QWidget(&ioTabs);
  auto* layout = new QVBoxLayout(sheet);
  if (!iText.isEmpty()) {
    auto* text = new QLabel(iText, sheet);
    text->setWordWrap(true);
    layout->addWidget(text);
  }
  auto* list = new QListWidget(sheet);
  list->setObjectName(QString::fromLatin1(iName));
  // The stretch factor of 1 gives the list all the height that the label does not need.
  layout->addWidget(list, 1);
  ioTabs.addTab(sheet, iCaption);
  return list;
}

}  // namespace

const TConfigPageFormClass& TCueEditorConfigPageForm::FormClassInfo() {
  static const auto info = TConfigPageFormClass::Declare<TCueEditorConfigPageForm, TBaseConfigPageForm>(
      QStringLiteral("TCueEditorConfigPageForm"), {ClassIDAttribute(QStringLiteral("CueEditorConfigPage"))});
  return info;
}

QString TCueEditorConfigPageForm::GetPath() {
  return Translate("GUI") + QLatin1Char('\\') + Translate("Cue Editor");
}

TCueEditorConfigPageForm::TCueEditorConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance)
    : TBaseConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance) {
  auto* tabs = new QTabWidget(pnlMain);
  // The tabs appear in the order of these calls. The three list members have no value before this
  // point, so nothing may use them earlier.
  clbFavorites = NewCheckListTab(*tabs, Translate("Favorites"), "clbFavorites",
                                 Translate("Favorite cue marker types are displayed on a separate page in the Cue "
                                           "Editor for easier access. Deselect all to disable this feature."));
  clbOptions = NewCheckListTab(*tabs, Translate("Options"), "clbOptions");
  clbWaveformOptions = NewCheckListTab(*tabs, Translate("Waveform"), "clbWaveformOptions");
  auto* layout = new QVBoxLayout(pnlMain);
  layout->addWidget(tabs);
}

void TCueEditorConfigPageForm::FormCreate() {
  TBaseConfigPageForm::FormCreate();
  IConfiguration& config = *Instance()->GetConfig();
  // Favorites are stored as one text. The fallback is the text form of the empty set, so FromText
  // gets its own format even when nothing is stored, and no box is ticked.
  TGUIEnumSet<TCuePositionTypes>::ToCheckListBox(
      *clbFavorites,
      TCuePositionTypes::FromText(config.ReadString(kCueEditorGUICategory, kCueEditorConfigSection, kFavoriteMarkersKey,
                                                    TCuePositionTypes::ToText({}))));
  TGUIEnumSet<TCueEditorOptions>::ToCheckListBox(
      *clbOptions, TCueEditorOptions::FromConfig(config, kCueEditorGUICategory, kCueEditorConfigSection, {}));
  // Unlike the two lists above, this one does not start from an empty set when nothing is stored:
  // DefaultCueEditorWaveformOptions() supplies the ticks.
  TGUIEnumSet<TWaveformOptions>::ToCheckListBoxFiltered(
      *clbWaveformOptions,
      TWaveformOptions::FromConfig(config, kCueEditorGUICategory, kCueEditorConfigSection,
                                   DefaultCueEditorWaveformOptions(), kCueEditorWaveformPrefix),
      CueEditorWaveformFilter());
}

void TCueEditorConfigPageForm::SavePermanently() {
  TBaseConfigPageForm::SavePermanently();
  IConfiguration& config = *Instance()->GetConfig();
  config.WriteString(kCueEditorGUICategory, kCueEditorConfigSection, kFavoriteMarkersKey,
                     TCuePositionTypes::ToText(TGUIEnumSet<TCuePositionTypes>::FromCheckListBox(*clbFavorites)));
  TCueEditorOptions::ToConfig(config, kCueEditorGUICategory, kCueEditorConfigSection,
                              TGUIEnumSet<TCueEditorOptions>::FromCheckListBox(*clbOptions));
  // The four options that are not offered have no row and so cannot come back from the list.
  // Passing the filter to the write as well keeps their absence from being stored as "off".
  TWaveformOptions::ToConfig(
      config, kCueEditorGUICategory, kCueEditorConfigSection,
      TGUIEnumSet<TWaveformOptions>::FromCheckListBoxFiltered(*clbWaveformOptions, CueEditorWaveformFilter()),
      kCueEditorWaveformPrefix, {}, CueEditorWaveformFilter());
}
