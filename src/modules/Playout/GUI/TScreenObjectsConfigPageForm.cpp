/*
 * Lets the screen objects be edited as a list without losing those whose type has no registered
 * class. Reading splits the configured sections into known ones, which the base list builds, and
 * unknown ones, which are wrapped in TUnavailableToolWindow and put back at their old positions.
 * The page loads this list on creation, shares it with its base class for editing, and writes it
 * back under the same category and prefix.
 */
#include "modules/Playout/GUI/TScreenObjectsConfigPageForm.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Objects/IFactoryClass.h"
#include "Classes/Objects/TUpdateGuard.h"
#include "Classes/Serialization/TPersistentField.h"

#include <algorithm>

namespace {

const QString kCategory = QStringLiteral("screenobjects");
const QString kSectionPrefix = QStringLiteral("ScreenObject");
const QString kTypeKey = QStringLiteral("Type");
const QString kEnabledKey = QStringLiteral("Enabled");

}  // namespace

const TInstanceObjectClass& TUnavailableToolWindow::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TUnavailableToolWindow, TConfigObject>(
      QStringLiteral("TUnavailableToolWindow"), {PersistentXMLNodeNameAttribute(QStringLiteral("ScreenObject"))});
  return info;
}

TUnavailableToolWindow::TUnavailableToolWindow(const Ref<IInstanceData>& iInstance, const QString& iType)
    : TConfigObject(iInstance), fType(iType), fValues(CreateConfigValues()) {}

QString TUnavailableToolWindow::DoGetCaption() {
  return FormatText(Translate("%s (not available)"), {fType});
}

// The base class writes its own values first; the kept lines follow as they were read.
void TUnavailableToolWindow::SaveToConfigValues(const Ref<IConfigValues>& oValues) {
  TConfigObject::SaveToConfigValues(oValues);
  oValues->AddStrings(fValues);
}

void TUnavailableToolWindow::LoadFromConfigValues(const Ref<IConfigValues>& iValues) {
  TConfigObject::LoadFromConfigValues(iValues);
  // A fresh container, so that loading twice does not pile up lines from the earlier load.
  fValues = CreateConfigValues();
  for (int i = 0; i < iValues->GetCount(); ++i) {
    const QString line = iValues->GetItem(i);
    // Only the text before the first "=" is the key, so "Title=a=b" has the key "Title" and is
    // kept whole. "Type" and "Enabled" are skipped in any letter case, since they are not part of
    // the kept settings.
    const QString key = line.section(QLatin1Char('='), 0, 0);
    if (key.compare(kTypeKey, Qt::CaseInsensitive) != 0 && key.compare(kEnabledKey, Qt::CaseInsensitive) != 0)
      fValues->Add(line);
  }
}

void TScreenObjectsPageList::SetConfig(const Ref<IConfigValuesList>& iConfig) {
  const std::vector<Ref<IFactoryClass>> classes = GetItemClasses();
  const auto registered = [&classes](const QString& iType) {
    return std::any_of(classes.begin(), classes.end(),
                       [&iType](const Ref<IFactoryClass>& iClass) { return iClass->SupportsClassID(iType); });
  };
  const Ref<IConfigValuesList> known = CreateConfigValuesList();
  std::vector<std::pair<int, Ref<IConfigValues>>> unavailable;
  for (int i = 0; i < iConfig->GetCount(); ++i) {
    const Ref<IConfigValues> entry = iConfig->GetItem(i);
    const QString type = entry->ReadString(kTypeKey, {});
    // An entry without a type stays with the base list, as there is no type name to show for it.
    if (type.isEmpty() || registered(type))
      known->Add(entry);
    else
      unavailable.emplace_back(i, entry);
  }
  // The guard spans the base call and the inserts, so the list is filled within one update.
  TUpdateGuard guard(*this);
  TToolWindowList::SetConfig(known);
  for (const auto& [index, entry] : unavailable) {
    const Ref<TUnavailableToolWindow> kept = MakeRef<TUnavailableToolWindow>(Instance(), entry->ReadString(kTypeKey, {}));
    kept->SetConfig(entry);
    // Inserting in ascending order of the original index makes each position right: from A, X, B
    // with X unknown, the base list holds A, B and X goes in at 1. The cap at the count covers a
    // base list that came out shorter than its input.
    Insert(std::min(index, GetCount()), Ref<IInterface>(Ref<IToolWindow>(kept)));
  }
}

const TConfigPageFormClass& TScreenObjectsConfigPageForm::FormClassInfo() {
  static const auto info =
      TConfigPageFormClass::Declare<TScreenObjectsConfigPageForm, TConfigObjectListConfigPageForm>(
          QStringLiteral("TScreenObjectsConfigPageForm"), {ClassIDAttribute(QStringLiteral("ScreenObjectsConfigPage"))});
  return info;
}

QString TScreenObjectsConfigPageForm::GetPath() {
  return Translate("GUI") + QLatin1Char('\\') + Translate("Screen Objects");
}

TScreenObjectsConfigPageForm::TScreenObjectsConfigPageForm(QWidget* iOwner, bool iRuntime,
                                                           const Ref<IInstanceData>& iInstance)
    : TConfigObjectListConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance) {}

TScreenObjectsConfigPageForm::~TScreenObjectsConfigPageForm() = default;

void TScreenObjectsConfigPageForm::FormCreate() {
  fToolWindows = MakeRef<TScreenObjectsPageList>(Instance());
  fToolWindows->SetConfig(Instance()->GetConfig()->ReadMultiSectionValues(kCategory, kSectionPrefix));
  // The base class gets the same object, set before its FormCreate runs, so edits made through it
  // are in the list that SavePermanently writes.
  fConfigObjectList = fToolWindows;
  TConfigObjectListConfigPageForm::FormCreate();
}

void TScreenObjectsConfigPageForm::SavePermanently() {
  // The base class saves first, so anything it changes in the list is still included in the
  // GetConfig below.
  TConfigObjectListConfigPageForm::SavePermanently();
  Instance()->GetConfig()->WriteMultiSectionValues(kCategory, kSectionPrefix, fToolWindows->GetConfig());
}
