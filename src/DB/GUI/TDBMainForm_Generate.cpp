/*
 * Fills playlist slots from hour, music and transition templates, either for the slot on show or
 * for a range of days and hours, and updates the advertising in the shown playlist. The generating
 * commands first let QuerySaveModified protect unsaved edits, then take their template IDs from a
 * menu, a dialog or the stored assignments and pass them to TDBPlaylistGenerator. A single slot's
 * result goes into fPlaylistInfo.Content without being saved, while the Mini Scheduler saves its
 * slots and then reloads the shown one. The menu's entries carry indexes into fTemplates,
 * fMusicTemplates and fTransitionTemplates, so these lists must stay as they were when the menu
 * was filled.
 */
#include "DB/GUI/TDBMainForm.h"

#include "DB/DBSchedulerParameters.h"
#include "DB/DBTemplateAssignment.h"
#include "DB/GUI/TDBSchedulerAssignmentForm.h"
#include "DB/GUI/TDBSchedulerParametersForm.h"
#include "DB/GUI/TDBSchedulerPreviewForm.h"
#include "DB/GUI/TDBSelectTemplatesForm.h"
#include "DB/GUI/TDatabasePlaylist.h"
#include "DB/GUI/TTemplateKindInfo.h"
#include "DB/IDBAdvertisingModule.h"
#include "DB/SlotTime.h"
#include "DB/TDBAdvertisingScheduler.h"
#include "DB/TDBPlaylistGenerator.h"
#include "GUI/MessageDialogs.h"
#include "GUI/TProgressForm.h"
#include "Playlist/IPlaylist.h"

#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/FileSystem.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/ShellOpen.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Instance/InstanceTools.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <array>

namespace {

// The fixed entries at the top of the generation menu: "Mini Scheduler", "This Playlist...", a
// separator, "Update Advertising", a separator.
constexpr int kFixedGenerateEntries = 5;

// Gives an empty string for a null list or an index outside it. The menu relies on this: "No
// music" and "No transitions" carry index -1, which becomes an empty template ID here without a
// special case.
QString TemplateListField(const Ref<IPersistentArray>& iTemplates, int iIndex, const QString& iField) {
  if (!iTemplates || iIndex < 0 || iIndex >= iTemplates->GetCount()) return {};
  return iTemplates->GetItem(iIndex)->AsObject()->FindString(iField, {});
}

// Bold type marks the template assigned to the shown slot. The action is returned unconnected, and
// the caller attaches the click.
QAction* AddGenerateMenuEntry(QMenu& ioMenu, const QString& iCaption, bool iDefault) {
  QAction* entry = ioMenu.addAction(iCaption);
  if (iDefault) {
    QFont font = entry->font();
    font.setBold(true);
    entry->setFont(font);
  }
  return entry;
}

}  // namespace

// The order of the entries added to the menu matters: mnuPlaylistGeneratePopup keeps the first
// kFixedGenerateEntries and removes the rest. Two actions, a separator, one action and a separator
// make 5, so a new fixed entry needs a higher constant, or it would vanish at the first opening.
void TDBMainForm::BuildGenerateActions(QToolBar& ioToolbar) {
  // Each action built here runs its command through ShowingErrors, so the commands can throw
  // freely and need no handler of their own.
  const auto action = [this](const QString& iCaption, std::function<void()> iDo) {
    auto* result = new QAction(iCaption, this);
    connect(result, &QAction::triggered, this, [iDo = std::move(iDo)] { ShowingErrors(iDo)(); });
    return result;
  };
  fAcMiniScheduler = action(Translate("Mini Scheduler"), [this] { acMiniSchedulerExecute(); });
  fAcScheduleThisPlaylist = action(Translate("This Playlist..."), [this] { acScheduleThisPlaylistExecute(); });
  fAcPlaylistUpdateAdvertising =
      action(Translate("Update Advertising"), [this] { acPlaylistUpdateAdvertisingExecute(); });
  // Without the advertising module there is nothing to update.
  fAcPlaylistUpdateAdvertising->setEnabled(GetModule<IDBAdvertisingModule>(Instance(), false) != nullptr);
  mnuPlaylistGenerate = new QMenu(this);
  mnuPlaylistGenerate->setObjectName(QStringLiteral("mnuPlaylistGenerate"));
  mnuPlaylistGenerate->addAction(fAcMiniScheduler);
  mnuPlaylistGenerate->addAction(fAcScheduleThisPlaylist);
  mnuPlaylistGenerate->addSeparator();
  mnuPlaylistGenerate->addAction(fAcPlaylistUpdateAdvertising);
  mnuPlaylistGenerate->addSeparator();
  // The template part is rebuilt right before each display, so it follows the current slot,
  // sub-playlist and template lists.
  connect(mnuPlaylistGenerate, &QMenu::aboutToShow, this, [this] { ShowingErrors([this] { mnuPlaylistGeneratePopup(); })(); });
  // The button runs the Mini Scheduler; its arrow opens the menu.
  fAcPlaylistGenerate = action(Translate("Generate"), [this] { acPlaylistGenerateExecute(); });
  fAcPlaylistGenerate->setMenu(mnuPlaylistGenerate);
  ioToolbar.addAction(fAcPlaylistGenerate);
  // The toolbar creates the button for the action itself, so it has to be fetched back to set its
  // popup mode. The cast gives null if the widget is of another kind, and the mode is then left
  // alone.
  if (auto* button = qobject_cast<QToolButton*>(ioToolbar.widgetForAction(fAcPlaylistGenerate)))
    button->setPopupMode(QToolButton::MenuButtonPopup);
}

// The duration is the number stored with the sub-playlist's list entry. Without a valid
// sub-playlist, such as index -1, the result is 0.
double TDBMainForm::TargetDuration() const {
  return fSubPlaylist >= 0 && fSubPlaylist < fSubPlaylists->GetCount()
             ? static_cast<double>(fSubPlaylists->GetData(fSubPlaylist))
             : 0;
}

// The menu ----------------------------------------------------------------------------------------

void TDBMainForm::mnuPlaylistGeneratePopup() {
  // actions() returns a list of its own, so removing entries from the menu does not shift the
  // indexes of this loop. With 8 entries, those at 5, 6 and 7 go and the fixed ones at 0 to 4
  // stay.
  const QList<QAction*> entries = mnuPlaylistGenerate->actions();
  for (int i = kFixedGenerateEntries; i < entries.size(); ++i) {
    mnuPlaylistGenerate->removeAction(entries[i]);
    // Entries with a sub-menu take their menu with them.
    if (QMenu* sub = entries[i]->menu()) sub->deleteLater();
    entries[i]->deleteLater();
  }
  // The old entries are removed before this test, so switching the option off also clears
  // templates shown earlier.
  if (!fDatabase->GetOptions().Contains(dboTemplatesMenu)) return;
  // The lists are kept in members because a click arrives after this method has returned and
  // brings nothing but indexes into them.
  fTemplates = GetTemplateList(fDatabase, tkHour);
  fMusicTemplates = GetTemplateList(fDatabase, tkMusic);
  fTransitionTemplates = GetTemplateList(fDatabase, tkTransitions);
  const TDateTime weekReference = SchedulerWeekReference(fDatabase->GetConfigValue(QStringLiteral("WeekReference"), {}));
  std::array<QString, 3> assigned;
  // The kind serves as array index here, so the three kinds must have the values 0 to 2. The shown
  // slot decides which template of an assignment applies, and special assignments are left out by
  // the false argument.
  for (const TDBTemplateKind kind : TEnumTraits<TDBTemplateKind>::kValues)
    assigned[kind] = GetAssignedTemplate(GetTemplateAssignment(fDatabase, kind, fSubPlaylist), false, fPlaylistSlot,
                                         weekReference);
  // The levels nest as hour, music, transitions, and each level below the hour has an extra "No
  // ..." entry. With 2 hour, 3 music and 4 transition templates that makes 2 x (3 + 1) x (4 + 1) =
  // 40 entries to click.
  for (int hour = 0; hour < fTemplates->GetCount(); ++hour) {
    const QString id = TemplateListField(fTemplates, hour, QStringLiteral("ID"));
    auto* hourMenu = new QMenu(TemplateListField(fTemplates, hour, QStringLiteral("Name")), mnuPlaylistGenerate);
    QAction* hourEntry = mnuPlaylistGenerate->addMenu(hourMenu);
    if (!assigned[tkHour].isEmpty() && id == assigned[tkHour]) {
      QFont font = hourEntry->font();
      font.setBold(true);
      hourEntry->setFont(font);
    }
    // Capturing by reference is fine because the lambda is called only within this pass of the
    // loop. The hour index that the clicks need later is handed to AddTransitionMenuItems by
    // value.
    const auto addMusic = [&](int iMusic, const QString& iCaption, bool iDefault) {
      auto* musicMenu = new QMenu(iCaption, hourMenu);
      QAction* musicEntry = hourMenu->addMenu(musicMenu);
      if (iDefault) {
        QFont font = musicEntry->font();
        font.setBold(true);
        musicEntry->setFont(font);
      }
      AddTransitionMenuItems(*musicMenu, hour, iMusic, assigned[tkTransitions]);
    };
    // Index -1 stands for no music template. This entry is bold when no music is assigned to the
    // slot, so the user still sees what the default is.
    addMusic(-1, Translate("No music"), assigned[tkMusic].isEmpty());
    hourMenu->addSeparator();
    for (int music = 0; music < fMusicTemplates->GetCount(); ++music)
      addMusic(music, TemplateListField(fMusicTemplates, music, QStringLiteral("Name")),
               !assigned[tkMusic].isEmpty() && TemplateListField(fMusicTemplates, music, QStringLiteral("ID")) == assigned[tkMusic]);
  }
  if (fTemplates->GetCount() == 0) mnuPlaylistGenerate->addAction(Translate("No templates available"))->setEnabled(false);
}

// Adds the innermost level, whose entries start the generation. The hour and music indexes are
// merely passed through to the click handler.
void TDBMainForm::AddTransitionMenuItems(QMenu& ioMenu, int iHourTemplate, int iMusicTemplate,
                                         const QString& iAssigned) {
  // The three indexes are copied into the connection, since this method and its parameters are
  // long gone when the user clicks.
  const auto wire = [this, iHourTemplate, iMusicTemplate](QAction* iEntry, int iTransition) {
    connect(iEntry, &QAction::triggered, this, [this, iHourTemplate, iMusicTemplate, iTransition] {
      ShowingErrors([=, this] { GenerateFromTemplatesMenuClick(iHourTemplate, iMusicTemplate, iTransition); })();
    });
  };
  wire(AddGenerateMenuEntry(ioMenu, Translate("No transitions"), iAssigned.isEmpty()), -1);
  ioMenu.addSeparator();
  for (int transition = 0; transition < fTransitionTemplates->GetCount(); ++transition)
    wire(AddGenerateMenuEntry(ioMenu, TemplateListField(fTransitionTemplates, transition, QStringLiteral("Name")),
                  !iAssigned.isEmpty() &&
                      TemplateListField(fTransitionTemplates, transition, QStringLiteral("ID")) == iAssigned),
         transition);
}

// Generating the shown slot ------------------------------------------------------------------------

void TDBMainForm::GenerateFromTemplatesMenuClick(int iHourTemplate, int iMusicTemplate, int iTransitionTemplate) {
  // A false answer drops the click before anything is generated, which protects unsaved edits in
  // the playlist that is about to be replaced.
  if (!QuerySaveModified()) return;
  GenerateShownSlot(TemplateListField(fTemplates, iHourTemplate, QStringLiteral("ID")),
                    TemplateListField(fMusicTemplates, iMusicTemplate, QStringLiteral("ID")),
                    TemplateListField(fTransitionTemplates, iTransitionTemplate, QStringLiteral("ID")));
}

// Same path as a click in the template menu, except that the template IDs come straight from the
// dialog instead of list indexes.
void TDBMainForm::acScheduleThisPlaylistExecute() {
  if (!QuerySaveModified()) return;
  TDBSelectTemplatesForm dialog(this, Instance(), fDatabase, fPlaylistSlot, fSubPlaylist);
  if (dialog.exec() != QDialog::Accepted) return;
  GenerateShownSlot(dialog.GetTemplateID(tkHour), dialog.GetTemplateID(tkMusic), dialog.GetTemplateID(tkTransitions));
}

// Shared end of the menu and dialog commands. It changes just the playlist in the window: nothing
// is written to the database here, and PlaylistContentChanged tells the rest of the window about
// the new content.
void TDBMainForm::GenerateShownSlot(const QString& iHourID, const QString& iMusicID, const QString& iTransitionID) {
  Ref<IStrings> messages;
  Ref<IPlaylist> playlist;
  {
    // The empty last argument means that no log file is named, unlike in the Mini Scheduler. The
    // block ends the generator's life before the result is put on show.
    TDBPlaylistGenerator generator(Instance(), fDatabase, fPlaylistSlot, {});
    playlist = generator.GenerateSinglePlaylist(iHourID, iMusicID, iTransitionID, fPlaylistSlot, TargetDuration(),
                                                messages);
  }
  // Content is filled in place, so other holders of this playlist object keep seeing the current
  // one. The base time is set afterwards, on the new content.
  fPlaylistInfo.Content->Assign(playlist);
  fPlaylistInfo.Content->SetBaseTime(fPlaylistSlot);
  PlaylistContentChanged();
  // The list starts out null and may still be null after the run, so it is tested before its
  // count.
  if (messages && messages->GetCount() > 0) ShowMessage(messages->GetText().trimmed());
}

// The Mini Scheduler -------------------------------------------------------------------------------

void TDBMainForm::acMiniSchedulerExecute() {
  if (!QuerySaveModified()) return;
  TDBSchedulerParameters parameters;
  {
    // The block destroys the dialog before the run starts; only the copied parameters outlive it.
    TDBSchedulerParametersForm dialog(this, Instance(), fDatabase, fSubPlaylist);
    if (dialog.exec() != QDialog::Accepted) return;
    parameters = dialog.GetParameters();
  }
  RunMiniScheduler(parameters);
}

// Works in phases: choose templates for each slot, let the user adjust them, generate in memory,
// preview, then save. SaveSlotPlaylists comes last, so cancelling at an earlier step returns
// without saving a single slot.
void TDBMainForm::RunMiniScheduler(const TDBSchedulerParameters& iParameters) {
  QString logFilename;
  // The separator is added only if the directory lacks one: "/tmp" and "/tmp/" both give
  // "/tmp/MiniSchedulerLog.txt". Without the debug option the name stays empty, which also
  // suppresses opening the log further down.
  if (iParameters.Options.Contains(dbsroDebugLog)) {
    logFilename = GetTempDirectory();
    if (!logFilename.endsWith(u'/')) logFilename += u'/';
    logFilename += QStringLiteral("MiniSchedulerLog.txt");
  }
  const TDateTime weekReference = SchedulerWeekReference(fDatabase->GetConfigValue(QStringLiteral("WeekReference"), {}));
  std::array<TAssignmentArray, 3> assignments;
  // The assignments are read once per kind up front; the slot loop then picks from them without
  // asking the database again for each hour.
  for (const TDBTemplateKind kind : TEnumTraits<TDBTemplateKind>::kValues)
    assignments[kind] = GetTemplateAssignment(fDatabase, kind, fSubPlaylist);
  const bool special = iParameters.Options.Contains(dbsroSpecialAssignment);
  std::vector<TDBSlotAssignment> slotAssignments;
  for (const TDateTime slot : SchedulerSlots(iParameters.FirstDay, iParameters.LastDay, iParameters.Hours)) {
    TDBSlotAssignment entry;
    entry.Slot = slot;
    for (const TDBTemplateKind kind : TEnumTraits<TDBTemplateKind>::kValues)
      entry.Templates[kind] = GetAssignedTemplate(assignments[kind], special, slot, weekReference);
    slotAssignments.push_back(entry);
  }
  if (slotAssignments.empty()) {
    ShowMessage(Translate("No hours selected."));
    return;
  }
  // The dialog's list replaces the computed one entirely, so everything below works with the
  // user's choice. Cancelling ends the whole run.
  if (iParameters.Options.Contains(dbsroAdjustAssignment)) {
    TDBSchedulerAssignmentForm dialog(this, Instance(), fDatabase);
    dialog.SetSlotAssignments(slotAssignments);
    if (dialog.exec() != QDialog::Accepted) return;
    slotAssignments = dialog.SlotAssignments();
  }

  TDBSlotPlaylists playlists;
  QStringList messages;
  {
    // One generator serves all slots of the run, in contrast to GenerateShownSlot, which makes a
    // new one for its single slot.
    TDBPlaylistGenerator generator(Instance(), fDatabase,
                                   SlotOf(iParameters.FirstDay, ByteSetFirst(iParameters.Hours)), logFilename);
    const Ref<TProgressFormWrapper> progress = MakeRef<TProgressFormWrapper>(
        Instance(), true, std::int64_t(slotAssignments.size()), Translate("Generating playlists..."));
    progress->StartProgress();
    for (const TDBSlotAssignment& entry : slotAssignments) {
      const QString slotText = FormatDateTimePlain(QStringLiteral("dddddd t"), entry.Slot);
      progress->SetCurrentItem(slotText);
      // Only the hour template is indispensable. Empty music or transition IDs are passed on, just
      // as the menu does for "No music" and "No transitions".
      if (entry.Templates[tkHour].isEmpty()) {
        messages << FormatText(Translate("Skipping %s: no template"), {slotText});
        progress->AddMessage(messages.last());
      } else {
        Ref<IStrings> warnings;
        const Ref<IPlaylist> playlist =
            generator.GenerateSinglePlaylist(entry.Templates[tkHour], entry.Templates[tkMusic],
                                             entry.Templates[tkTransitions], entry.Slot, TargetDuration(), warnings);
        // The null test belongs to the loop condition because a playlist without warnings may
        // leave the reference unset.
        for (int i = 0; warnings && i < warnings->GetCount(); ++i) {
          messages << FormatText(Translate("Warning: %s"), {warnings->GetItem(i)});
          progress->AddMessage(messages.last());
        }
        playlist->SetBaseTime(entry.Slot);
        playlists.emplace_back(entry.Slot, playlist);
      }
      // Skipped slots are counted too, since the total given to the progress window is the number
      // of all slots.
      progress->StepIt();
      // Cancelling is noticed between slots, never in the middle of one. The return discards the
      // playlists finished so far, because saving comes after the loop.
      if (progress->WasCanceled()) return;
    }
    progress->StopProgress();
  }
  // The progress window closes with the run: what it collected stays readable here.
  if (!messages.isEmpty()) ShowMessage(messages.join(u'\n'));
  // The generator has gone out of scope by now, so the log is opened after its writer is gone. The
  // file may be missing although a name was set, hence the test.
  if (!logFilename.isEmpty() && QFile::exists(logFilename)) ShellOpen(logFilename);
  // The preview shows playlists that exist only in memory; rejecting it drops them all.
  if (iParameters.Options.Contains(dbsroPreview)) {
    TDBSchedulerPreviewForm dialog(this, Instance(), fDatabase, playlists);
    if (dialog.exec() != QDialog::Accepted) return;
  }
  // The option is passed on inverted: the last argument is true when dbsroOverwritePrompt is not
  // set.
  SaveSlotPlaylists(fSubPlaylist, playlists, !iParameters.Options.Contains(dbsroOverwritePrompt));
  // The shown slot may be among those just saved, so it is loaded again to keep the window in step
  // with the database.
  LoadSlot(fSubPlaylist, true, fPlaylistSlot);
}

// Advertising --------------------------------------------------------------------------------------

void TDBMainForm::acPlaylistUpdateAdvertisingExecute() {
  // Works directly on the shown playlist and saves nothing. The window itself serves as the
  // progress indicator, and the three variables are filled by the call.
  QStringList messages;
  int changed = 0;
  int inspected = 0;
  TDBAdvertisingScheduler::UpdateAdvertising(Instance(), fPlaylistInfo.Content, fDatabase,
                                             Ref<IProgressIndicator>(this), messages, changed, inspected);
  PlaylistContentChanged();
  if (!messages.isEmpty()) ShowMessage(messages.join(u'\n'));
  // Appears even if nothing changed, so the user knows the command has run. The order follows the
  // text: 12 inspected and 3 changed reads "inspected: 12, changed: 3".
  ShowMessage(FormatText(Translate("Advertising containers inspected: %d, changed: %d"), {inspected, changed}));
}
