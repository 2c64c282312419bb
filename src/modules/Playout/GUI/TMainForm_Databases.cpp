// The main form's Database button: the library connections that ask for it in the playout window,
// one plain button for one of them, a drop-down menu for several, nothing for none.
#include "modules/Playout/GUI/TMainForm.h"

#include "GUI/IDatabaseWindowAdapter.h"
#include "GUI/MessageDialogs.h"
#include "GUI/TBaseInstanceForm.h"
#include "Playlist/IPlaylist.h"

#include "Actions/IPlayoutInstance.h"
#include "Classes/Base/Translate.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Instance/IDatabaseList.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Objects/IFactoryClass.h"
#include "Classes/Objects/TReadGuard.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace {

// The window's property that names the library it shows.
const char* const kDatabaseWindowConnection = "DatabaseConnection";

QStringList MenuTexts(const QMenu* iMenu) {
  QStringList texts;
  if (iMenu)
    for (const QAction* entry : iMenu->actions()) texts.append(entry->text());
  return texts;
}

}  // namespace

void TMainForm::UpdateActiveDatabases() {
  std::vector<Ref<IDBConnection>> active;
  QStringList captions;
  if (const Ref<IDatabaseList> databases = fInstance->GetDatabases()) {
    const TReadGuard guard(*databases);
    for (int i = 0; i < databases->GetCount(); ++i) {
      const Ref<IDBConnection> connection = Supports<IDBConnection>(databases->GetItem(i));
      if (!connection || !connection->GetEnabled() ||
          !connection->GetOptions().Contains(dboDatabaseButtonInPlayoutWindow))
        continue;
      active.push_back(connection);
      captions.append(connection->GetCaption());
    }
  }
  const bool any = !active.empty();
  fActions[acDatabase]->setVisible(any);
  ToolbarAction(QStringLiteral("tbDatabase"))->setVisible(any);
  // Every state change of a database reaches the list: a menu the user has open stays as it is
  // unless what it offers changed.
  QMenu* menu = ToolbarMenu(QStringLiteral("tbDatabase"));
  if (active == fActiveDatabases && captions == MenuTexts(menu)) return;
  fActiveDatabases = std::move(active);
  if (!menu) {
    menu = AttachMenu("tbDatabase", true);
    // The design names this one in the plural.
    menu->setObjectName(QStringLiteral("mnuDatabases"));
  }
  menu->clear();
  for (int i = 0; i < captions.size(); ++i)
    connect(menu->addAction(captions[i]), &QAction::triggered, this, [this, i] { OpenDatabaseWindow(i); });
  QAction* button = ToolbarAction(QStringLiteral("tbDatabase"));
  const bool dropDown = fActiveDatabases.size() > 1;
  button->setMenu(dropDown ? menu : nullptr);
  if (auto* tool = qobject_cast<QToolButton*>(tbMain->widgetForAction(button)))
    tool->setPopupMode(dropDown ? QToolButton::InstantPopup : QToolButton::DelayedPopup);
}

void TMainForm::DatabaseActionExecute() {
  if (fActiveDatabases.size() == 1) return OpenDatabaseWindow(0);
  QMenu* menu = ToolbarMenu(QStringLiteral("tbDatabase"));
  if (!menu || menu->isEmpty()) return;
  auto* tool = qobject_cast<QToolButton*>(tbMain->widgetForAction(ToolbarAction(QStringLiteral("tbDatabase"))));
  if (tool && tool->isVisible())
    tool->showMenu();
  else
    menu->popup(QCursor::pos());
}

void TMainForm::OpenDatabaseWindow(int iIndex) {
  if (iIndex < 0 || iIndex >= int(fActiveDatabases.size())) return;
  if (fActiveDatabases[std::size_t(iIndex)]->GetState() != dsConnected)
    return ShowMessage(Translate("The database is not connected."));
  const Ref<IDBConnection> database = fActiveDatabases[std::size_t(iIndex)];
  // One window per library: a second click shows the window that is open.
  for (const QPointer<TBaseInstanceForm>& window : fDatabaseWindows)
    if (window && window->property(kDatabaseWindowConnection).value<void*>() == database.Get()) {
      if (window->isMinimized()) window->showNormal();
      window->show();
      window->raise();
      window->activateWindow();
      return;
    }
  Ref<IDatabaseWindowAdapter> adapter;
  for (const Ref<IFactoryClass>& formClass : fInstance->GetFactory()->GetClasses(IDatabaseWindowAdapter::IID))
    if ((adapter = Supports<IDatabaseWindowAdapter>(formClass))) break;
  if (!adapter) return ShowNotAvailable(Translate("Database window"));
  TBaseInstanceForm* window =
      adapter->CreateDatabaseWindow(this, Ref<IInstanceData>(fInstance), database, [this](const Ref<IPlaylist>& iItems) {
        InsertFromBrowser(this, iItems, ipAuto, QApplication::keyboardModifiers());
      });
  window->setProperty(kDatabaseWindowConnection, QVariant::fromValue<void*>(database.Get()));
  std::erase_if(fDatabaseWindows, [](const QPointer<TBaseInstanceForm>& iWindow) { return iWindow.isNull(); });
  fDatabaseWindows.emplace_back(window);
  window->show();
}
