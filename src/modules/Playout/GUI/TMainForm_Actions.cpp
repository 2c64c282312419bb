// The main form's actions (alMain), the menus of its drop-down buttons and how the actions follow
// the focused playlist view.
#include "modules/Playout/GUI/TMainForm.h"
#include "modules/Playout/GUI/EventScheduler.h"

#include "modules/Playout/GUI/TMainToolsForm.h"
#include "modules/Playout/GUI/TPlaybackForm.h"
#include "modules/Playout/GUI/PlaybackTreeView/TPlaybackTreeView.h"

#include "GUI/IHelperFormAdapter.h"
#include "GUI/MessageDialogs.h"
#include "GUI/TBaseInstanceForm.h"
#include "GUI/TAboutForm.h"
#include "GUI/TSystemLogViewerForm.h"
#include "GUI/TUpdateCheckForm.h"
#include "GUI/Config/TControlPanelForm.h"

#include "Actions/IPlayoutInstance.h"
#include "Playlist/IAction.h"
#include "Playlist/IActionList.h"
#include "Playlist/IEventList.h"
#include "Playlist/IPlaylist.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/IScriptingModule.h"
#include "Classes/Instance/IVTModule.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Objects/IFactoryClass.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace {

// The toolbar buttons that stand for an action: they take its enabled and checked state.
constexpr std::pair<const char*, TMainAction> kActionButtons[] = {
    {"tbProperties", acProperties},   {"tbDelete", acDeleteItem},         {"tbEvents", acEvents},
    {"tbCartwall", acCartWall},       {"tbMixEditor", acMixEditor},       {"tbVoiceTracking", acVoiceTracking},
    {"tbBrowser", acBrowser},         {"tbDatabase", acDatabase},         {"tbTools", acTools},
};

// The actions that act on the focused playlist view.
constexpr TMainAction kFocusedViewActions[] = {acDeleteItem, acProperties, acInsertFiles, acInsertPlaylist,
                                               acInsertContainer};

}  // namespace

// Runs before everything that reads fActions: ConnectActions, the menu builders and the creation
// of the browser and the cartwall all index that array without a null check.
void TMainForm::CreateActions() {
  const QString product = fInstance->GetProductName();
  for (int i = 0; i < kMainActionCount; ++i) {
    const auto action = static_cast<TMainAction>(i);
    const TMainActionInfo& info = MainActionInfo(action);
    auto* entry = new QAction(MainActionCaption(action, product), this);
    entry->setObjectName(QString::fromLatin1(info.Name));
    entry->setCheckable(info.Checkable);
    if (!info.Shortcut.isEmpty()) {
      entry->setShortcut(info.Shortcut);
      // The key works wherever the focus is inside this window, but not while a dialog or another
      // top-level window is the active one.
      entry->setShortcutContext(Qt::WindowShortcut);
    }
    // Added to the window so that their shortcuts work with the menus closed.
    addAction(entry);
    // The slot is the enumerator's own value, so Action(acEvents) is a plain array access; this
    // holds as long as the enumerators run from 0 to kMainActionCount - 1.
    fActions[i] = entry;
  }
  // The functions whose windows this version lacks stay hidden.
  for (const TMainAction hidden : {acCartWall, acBrowser})
    fActions[hidden]->setVisible(false);
  // Visibility is decided once here from what the instance offers. The menus hold these same
  // QAction objects, so an action hidden here is missing from its menu as well.
  fActions[acVoiceTracking]->setVisible(bool(GetModule<IVTModule>(Ref<IInstanceData>(fInstance), false)));
  fActions[acRunScript]->setVisible(bool(GetModule<IScriptingModule>(Ref<IInstanceData>(fInstance), false)));
  fActions[acEvents]->setVisible(bool(fInstance->GetEventList()));
  fActions[acProperties]->setVisible(fInstance->GetFeatures().Contains(mfProperties));
}

// Needs the actions and the toolbar, but not the menus: FocusChanged at the end copes with an
// Insert menu that is not there yet.
void TMainForm::ConnectActions() {
  const auto on = [this](TMainAction iAction, auto iRun) {
    connect(fActions[iAction], &QAction::triggered, this, iRun);
  };
  // The view is looked up when the action fires, not when it is connected, so the deletion hits
  // the view that has the focus at that moment, and nothing happens without one.
  on(acDeleteItem, [this] {
    if (TPlaybackTreeView* view = FocusedTreeView()) view->DeleteSelectedItems();
  });
  on(acProperties, [this] { EditFocusedItem(); });
  on(acInsertFiles, ShowingErrors([this] { InsertFiles(); }));
  on(acInsertPlaylist, ShowingErrors([this] { InsertPlaylist(); }));
  on(acInsertContainer, ShowingErrors([this] { InsertContainer(); }));
  on(acInsertRemoteFile, [this] { InsertRemoteFile(); });
  on(acRunScript, [this] { RunScript(); });
  on(acControlPanel, [this] { RunControlPanel(TControlPanelForm::kControlPanelLastPage); });
  // Only the flag changes here; the entry itself disappears at the next UpdateActions, for
  // instance when the About menu is opened again.
  on(acLockControlPanel, [this] { fControlPanelLocked = true; });
  on(acEvents, [this] { EditEventList(this, fInstance); });
  on(acAbout, [this] {
    TAboutForm about(this, fInstance);
    about.exec();
  });
  on(acBugReport, [this] { GenerateBugReport(); });
  on(acDatabase, [this] { DatabaseActionExecute(); });
  on(acBrowser, [this] { SetBrowserVisible(-1); });
  on(acMixEditor, [this] { MixEditorActionExecute(); });
  on(acVoiceTracking, [this] { VoiceTrackingActionExecute(); });
  on(acTools, [this] {
    fToolsForm->show();
    fToolsForm->raise();
  });
  on(acSystemLog, [this] {
    fLogViewerForm->show();
    fLogViewerForm->raise();
  });
  on(acUpdateCheck, [this] {
    TUpdateCheckForm check(this, fInstance, UpdateCheckServer(*fInstance->GetConfig()), NetSettingsOf(*fInstance));
    check.exec();
  });

  // A button click triggers the action instead of calling the handler, so button, menu entry and
  // shortcut share one path, and a disabled action ignores the click. acCartWall is in the table
  // too, although its handler is connected in CreateCartwall.
  for (const auto& [button, action] : kActionButtons) {
    QAction* target = fActions[action];
    connect(ToolbarAction(QString::fromLatin1(button)), &QAction::triggered, target, &QAction::trigger);
  }
  // A click flips a checkable button before any handler runs; SetBrowserVisible then sets the
  // button and acBrowser to the visibility it really applied.
  ToolbarAction(QStringLiteral("tbBrowser"))->setCheckable(true);
  // tbInsert and tbAbout have a split button: the click runs this default entry and the arrow
  // opens the menu. They are not in kActionButtons, so UpdateActions leaves them alone.
  connect(ToolbarAction(QStringLiteral("tbInsert")), &QAction::triggered, fActions[acInsertFiles],
          &QAction::trigger);
  connect(ToolbarAction(QStringLiteral("tbAbout")), &QAction::triggered, fActions[acAbout], &QAction::trigger);
  // With one playlist the button acts directly on playlist 0; with more, BuildPlaylistMenus gives
  // it a menu to choose from, and a direct click must not pick a playlist by itself.
  if (fInstance->GetPlaybackControlCount() == 1)
    connect(ToolbarAction(QStringLiteral("tbNew")), &QAction::triggered, this,
            [this] { ExecutePlaylistContentCommand(0, pccNew); });

  // qApp reports focus changes of the whole program and outlives this form; the handle is kept so
  // that the connection can be cut before the form's QObject part is destroyed.
  fFocusWatch = connect(qApp, &QApplication::focusChanged, this, [this] { FocusChanged(); });
  // Sets the starting state, since no signal comes until the focus moves for the first time.
  FocusChanged();
}

QMenu* TMainForm::AttachMenu(const char* iButton, bool iClickOpensMenu) {
  const QString name = QString::fromLatin1(iButton);
  auto* menu = new QMenu(this);
  // Drops the "tb" prefix: "tbOpen" gives the menu "mnuOpen".
  menu->setObjectName(QStringLiteral("mnu") + name.mid(2));
  QAction* action = ToolbarAction(name);
  action->setMenu(menu);
  // The popup mode belongs to the button widget and not to the action, so the button is fetched
  // from the toolbar, which must already contain the action.
  if (auto* button = qobject_cast<QToolButton*>(tbMain->widgetForAction(action)))
    button->setPopupMode(iClickOpensMenu ? QToolButton::InstantPopup : QToolButton::MenuButtonPopup);
  // The menu's entries are enabled as the window is when it opens.
  connect(menu, &QMenu::aboutToShow, this, [this] { UpdateActions(); });
  fToolbarMenus.emplace_back(name, menu);
  return menu;
}

// Null is an ordinary answer, as for "tbNew" with a single playlist, so callers test the result.
QMenu* TMainForm::ToolbarMenu(const QString& iButton) const {
  for (const auto& [name, menu] : fToolbarMenus)
    if (name == iButton) return menu;
  return nullptr;
}

void TMainForm::BuildPlaylistMenus() {
  const int count = fInstance->GetPlaybackControlCount();
  // Texts are translated before the number goes in.
  const auto caption = [count](const char* iSingle, const char* iNumbered, int iPlaylist) {
    // Playlists count from 0 in the code and from 1 for the user: with two playlists, index 0
    // reads "Open Playlist 1...", while a single playlist gets the text without a number.
    return count == 1 ? Translate(iSingle) : FormatText(Translate(iNumbered), {iPlaylist + 1});
  };
  const auto entry = [this](QMenu* iMenu, const QString& iCaption, int iPlaylist, TPlaylistContentCommand iCommand) {
    connect(iMenu->addAction(iCaption), &QAction::triggered, this,
            [this, iPlaylist, iCommand] { ExecutePlaylistContentCommand(iPlaylist, iCommand); });
  };
  QMenu* open = AttachMenu("tbOpen", true);
  QMenu* save = AttachMenu("tbSave", true);
  // Stays null with a single playlist, where ConnectActions has the New button act at once.
  QMenu* clear = count > 1 ? AttachMenu("tbNew", true) : nullptr;
  for (int i = 0; i < count; ++i) {
    if (clear) entry(clear, FormatText(Translate("Clear Playlist %d..."), {i + 1}), i, pccNew);
    entry(open, caption("Open Playlist...", "Open Playlist %d...", i), i, pccOpen);
    entry(open, caption("Open Default Playlist", "Open Default Playlist %d...", i), i, pccOpenDefault);
    // The separator after the last group does no harm, because QMenu hides separators at the end
    // of a menu.
    open->addSeparator();
    entry(save, caption("Save Playlist", "Save Playlist %d", i), i, pccSave);
    entry(save, caption("Save Playlist as...", "Save Playlist %d as...", i), i, pccSaveAs);
    entry(save, caption("Save Default Playlist", "Save Default Playlist %d", i), i, pccSaveDefault);
    save->addSeparator();
  }
}

// fAddableItemClasses must be filled before this runs. FocusChanged enables and disables
// everything in this menu, which is how acInsertRemoteFile and the item classes follow the focus
// without being in kFocusedViewActions.
void TMainForm::BuildInsertMenu() {
  QMenu* menu = AttachMenu("tbInsert", false);
  for (const TMainAction action : {acInsertFiles, acInsertRemoteFile, acInsertPlaylist, acInsertContainer})
    menu->addAction(fActions[action]);
  menu->addSeparator();
  for (int i = 0; i < int(fAddableItemClasses.size()); ++i)
    connect(menu->addAction(fAddableItemClasses[std::size_t(i)]->GetClassDescription()), &QAction::triggered, this,
            [this, i] { InsertItemOfClass(i); });
}

// Dummy actions become separators but keep their place in the count: in a list of action, dummy,
// action, the second entry runs index 2. RunMenuAction reads the same list, so its order must not
// change afterwards.
void TMainForm::BuildActionsMenu() {
  QMenu* menu = AttachMenu("tbActions", true);
  for (int i = 0; i < fMenuActions->GetCount(); ++i) {
    const Ref<IAction> action = fMenuActions->GetItem(i);
    if (Supports<IDummyAction>(action)) {
      menu->addSeparator();
      continue;
    }
    const QString title = action->GetTitle();
    connect(menu->addAction(title.isEmpty() ? action->GetCaption() : title), &QAction::triggered, this,
            [this, i] { RunMenuAction(i); });
  }
}

// The action is fetched again by its index. The catch covers what ExecuteAsync throws before it
// returns, and keeps an exception from leaving a Qt slot.
void TMainForm::RunMenuAction(int iIndex) {
  const Ref<IAction> action = fMenuActions->GetItem(iIndex);
  if (action->GetOptions().Contains(aoConfirmationDialog) &&
      !ConfirmYesNo(FormatText(Translate("Run action \"%s\"?"), {action->GetCaption()}), true))
    return;
  try {
    action->ExecuteAsync(0, 0);
  } catch (const std::exception& error) {
    ShowMessage(FormatText(Translate("Error executing action: %s"), {QString::fromUtf8(error.what())}));
  }
}

// CreateHelperWindows has to come first, since the entries are made from the windows that exist
// now.
void TMainForm::BuildAboutMenu() {
  QMenu* menu = AttachMenu("tbAbout", false);
  for (const TMainAction action : {acControlPanel, acLockControlPanel, acSystemLog, acRunScript, acBugReport})
    menu->addAction(fActions[action]);
  menu->addSeparator();
  for (const std::unique_ptr<TBaseInstanceForm>& window : fHelperWindows) {
    TBaseInstanceForm* form = window.get();
    // The form is also the connection's context object, so the connection ends with the form and
    // the captured pointer is not used after that.
    connect(menu->addAction(form->FormClass().GetClassDescription()), &QAction::triggered, form, [form] {
      form->show();
      form->raise();
      form->activateWindow();
    });
  }
  menu->addSeparator();
  menu->addAction(fActions[acUpdateCheck]);
  menu->addSeparator();
  menu->addAction(fActions[acAbout]);
}

// Classes that do not support the adapter, or whose adapter says it is not available for this
// instance, are skipped without a message.
void TMainForm::CreateHelperWindows() {
  const Ref<IInstanceData> instance(fInstance);
  for (const Ref<IFactoryClass>& helperClass : fInstance->GetFactory()->GetClasses(kHelperWindowClasses)) {
    const Ref<IHelperFormAdapter> adapter = Supports<IHelperFormAdapter>(helperClass);
    if (adapter && adapter->IsAvailable(instance))
      fHelperWindows.emplace_back(adapter->CreateForm(nullptr, instance));
  }
}

// Only focus on the view itself counts; with the focus in any other control the result is null,
// even inside the same playlist window.
TPlaybackTreeView* TMainForm::FocusedTreeView() const {
  for (int i = 0; i < PlaylistWindowCount(); ++i)
    if (TPlaybackTreeView* view = PlaylistView(i); view->hasFocus()) return view;
  return nullptr;
}

void TMainForm::FocusChanged() {
  // A menu takes the keyboard focus while it is open; its entries act on the view that had it, so
  // they keep the state they had (the focus goes back to that view before an entry acts).
  if (QApplication::activePopupWidget()) return;
  TPlaybackTreeView* focused = FocusedTreeView();
  // Overwritten only by another view, so it still names the last one after the focus has moved to
  // a different control.
  if (focused) fLastFocusedTreeView = focused;
  for (const TMainAction action : kFocusedViewActions) fActions[action]->setEnabled(focused);
  ToolbarAction(QStringLiteral("tbInsert"))->setEnabled(focused);
  if (QMenu* insert = ToolbarMenu(QStringLiteral("tbInsert")))
    for (QAction* entry : insert->actions()) entry->setEnabled(focused);
  // Comes last because it copies the actions' enabled state to their buttons; earlier, tbDelete
  // and tbProperties would get the state from before this focus change.
  UpdateActions();
}

// State flows one way, from action to button. It runs at each focus change outside a popup and
// before each attached menu opens, so it must stay cheap and free of side effects.
void TMainForm::UpdateActions() {
  // Locking makes sense only with a password set and while not yet locked; without a password the
  // entry never shows.
  fActions[acLockControlPanel]->setVisible(!fConfigPassword.isEmpty() && !fControlPanelLocked);
  fActions[acVoiceTracking]->setEnabled(FocusedTreeView() != nullptr);
  // The editor is made on first use, hence the null test; reading its visibility also notices that
  // the user closed the window.
  fActions[acMixEditor]->setChecked(fMixEditorForm && fMixEditorForm->isVisible());
  for (const auto& [button, action] : kActionButtons) {
    QAction* tool = ToolbarAction(QString::fromLatin1(button));
    tool->setEnabled(fActions[action]->isEnabled());
    if (fActions[action]->isCheckable()) tool->setChecked(fActions[action]->isChecked());
  }
}
