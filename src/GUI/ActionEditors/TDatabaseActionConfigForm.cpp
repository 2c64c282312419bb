/*
 * Lets an action name a database connection and a sub-playlist. DoLoad rebuilds the connection box
 * together with fDatabaseIDs, a parallel list in which entry i holds the ID behind row i; DoSave
 * turns the chosen row back into an ID through it. Rows and IDs must therefore be added in pairs
 * and in the same order. Derived dialogs can narrow the choice through AcceptsDatabase.
 */
#include "GUI/ActionEditors/TDatabaseActionConfigForm.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/TabSheets.h"

#include "Actions/IActionKinds.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Instance/IDatabase.h"
#include "Classes/Instance/IDatabaseList.h"
#include "Classes/Objects/TReadGuard.h"

#include <QComboBox>
#include <QGroupBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Sub-playlists are numbered 1 to 64; 0 is the master playlist.
constexpr int kSubPlaylists = 64;

}  // namespace

const TConfigFormClass& TDatabaseActionConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TDatabaseActionConfigForm, TBaseActionConfigForm>(
      QStringLiteral("TDatabaseActionConfigForm"), {SupportsObjectAttribute<IDatabaseAction>()});
  return info;
}

TDatabaseActionConfigForm::TDatabaseActionConfigForm(QWidget* iOwner, void* iData,
                                                     const Ref<IInterface>& iObject,
                                                     const Ref<IInstanceData>& iInstance)
    : TDatabaseActionConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {}

TDatabaseActionConfigForm::TDatabaseActionConfigForm(const TConfigFormClass& iClass, QWidget* iOwner,
                                                     void* iData, const Ref<IInterface>& iObject,
                                                     const Ref<IInstanceData>& iInstance)
    : TBaseActionConfigForm(iClass, iOwner, iData, iObject, iInstance) {
  tsDatabase = InsertSheet(*pcMain, 0, QStringLiteral("tsDatabase"), Translate("Database"));
  gbDatabase = new QGroupBox(Translate("Database Connection"), tsDatabase);
  cbDatabase = new QComboBox(gbDatabase);
  cbDatabase->setObjectName(QStringLiteral("cbDatabase"));
  (new QVBoxLayout(gbDatabase))->addWidget(cbDatabase);
  gbSubPlaylist = new QGroupBox(Translate("Sub-Playlist"), tsDatabase);
  cbSubPlaylist = new QComboBox(gbSubPlaylist);
  cbSubPlaylist->setObjectName(QStringLiteral("cbSubPlaylist"));
  // The master entry takes index 0, so each later index equals its sub-playlist number and needs
  // no table.
  cbSubPlaylist->addItem(Translate("Master Playlist"));
  for (int n = 1; n <= kSubPlaylists; ++n)
    cbSubPlaylist->addItem(FormatText(Translate("Sub-playlist %d"), {n}));
  (new QVBoxLayout(gbSubPlaylist))->addWidget(cbSubPlaylist);
  auto* layout = new QVBoxLayout(tsDatabase);
  layout->addWidget(gbDatabase);
  layout->addWidget(gbSubPlaylist);
  layout->addStretch();
}

// Called from DoLoad and not from the constructor, where a derived override would not yet apply.
bool TDatabaseActionConfigForm::AcceptsDatabase(const Ref<IDatabase>&) {
  return true;
}

void TDatabaseActionConfigForm::DoLoad() {
  TBaseActionConfigForm::DoLoad();
  const Ref<IDatabaseAction> action = Supports<IDatabaseAction>(Object());
  const QString stored = action ? action->GetDatabaseID() : QString();
  cbDatabase->clear();
  fDatabaseIDs.clear();
  // Row 0 pairs with an empty ID, which names no particular connection.
  cbDatabase->addItem(Translate("(First active connection)"));
  fDatabaseIDs.append(QString());
  if (const Ref<IDatabaseList> databases = Instance()->GetDatabases()) {
    // Held over the count and the item reads, as the loop reads the count only once.
    const TReadGuard guard(*databases);
    for (int i = 0, count = databases->GetCount(); i < count; ++i) {
      const Ref<IDatabase> database = databases->GetItem(i);
      if (!AcceptsDatabase(database)) continue;
      cbDatabase->addItem(database->GetCaption());
      fDatabaseIDs.append(database->GetUniqueID());
    }
  }
  // Keeps an ID that is gone or filtered out, so that opening the dialog and pressing OK does not
  // change the action's connection.
  if (!stored.isEmpty() && !fDatabaseIDs.contains(stored)) {
    cbDatabase->addItem(FormatText(Translate("%s (not available)"), {stored}));
    fDatabaseIDs.append(stored);
  }
  // An empty ID finds row 0; max covers a failed search, which gives -1.
  cbDatabase->setCurrentIndex(std::max(0, int(fDatabaseIDs.indexOf(stored))));
  // Out-of-range values are pulled in: -1 selects the master playlist, 70 selects 64.
  cbSubPlaylist->setCurrentIndex(std::clamp(action ? action->GetSubPlaylist() : 0, 0, kSubPlaylists));
}

void TDatabaseActionConfigForm::DoSave() {
  TBaseActionConfigForm::DoSave();
  const Ref<IDatabaseAction> action = Supports<IDatabaseAction>(Object());
  if (!action) return;
  const int index = cbDatabase->currentIndex();
  // Without a valid row an empty ID is saved, the same as for the first entry.
  action->SetDatabaseID(index >= 0 && index < fDatabaseIDs.size() ? fDatabaseIDs.at(index) : QString());
  action->SetSubPlaylist(std::max(0, cbSubPlaylist->currentIndex()));
}
