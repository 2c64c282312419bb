// The main form's messages and text commands, its caption, the status bar's double clicks, the
// control panel, scripts and the bug report.
#include "modules/Playout/GUI/TMainForm.h"

#include "modules/Playout/GUI/EditPlaylistItemMessage.h"
#include "modules/Playout/GUI/PlaybackTreeView/TPlaybackTreeView.h"

#include "GUI/MessageDialogs.h"
#include "GUI/TAdjustTimeForm.h"
#include "GUI/TPasswordCheckForm.h"
#include "GUI/TSystemLogViewerForm.h"
#include "GUI/Config/TControlPanelForm.h"

#include "Actions/IPlaybackControl.h"
#include "Actions/IPlayoutInstance.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/IPlaylistItemMetadata.h"
#include "modules/Playout/IPlaylistContentInfo.h"
#include "modules/Playout/IPlaylistContentProvider.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/ProgramVersion.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/BugReport.h"
#include "Classes/Instance/IDatabaseList.h"
#include "Classes/Instance/IScriptingModule.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Logging/LoggerMessages.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Tools/FileFilters.h"

#include "GUI/FileDialogFilters.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QStatusBar>

// Turns what reaches the window from outside into actions. DoProcessMessage sorts messages by type
// or sender and hands the text of an EXECUTE message to ExecuteCommand, while a content change
// rebuilds the caption. Double clicks on the status bar come in through eventFilter, which passes
// their position to StatusBarDoubleClick. The control panel, scripts and the bug report are modal
// steps run from here, and an error in a script or the report ends in a message to the user.
void TMainForm::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  const QString type = iMessage->GetMessageType();
  // The count is tested before any data is read. Log messages come before the sender test, so one
  // is shown as a log line whoever sent it.
  if (type == kLoggerSystemLogMessage && iMessage->GetDataCount() >= 2) {
    ShowLogLine(static_cast<TLogCategory>(iMessage->GetData(0).toUInt()), iMessage->GetData(1).toString());
  } else if (const Ref<IDatabaseList> databases = fInstance->GetDatabases();
             databases && iMessage->GetSender() == databases->GetObjectID()) {
    // Whatever its type, a message sent by the database list lands here and the Database button is
    // worked out anew.
    UpdateActiveDatabases();
  } else if (type == QLatin1String("INSTANCE_ONAIRCHANGE")) {
    ShowOnAirState();
  } else if (type == QLatin1String("CONTENTINFO_CHANGE")) {
    UpdateCaption();
  } else if (type == QLatin1String("EXECUTE") && iMessage->GetDataCount() > 0) {
    ExecuteCommand(iMessage->GetData(0).toString());
  } else if (type == kEditPlaylistItemMessage && iMessage->GetDataCount() >= 3) {
    // The view is taken only when it is one of this window's: a message may outlive its sender.
    auto* sender = iMessage->GetData(2).value<QObject*>();
    for (int i = 0; i < PlaylistWindowCount(); ++i) {
      TPlaybackTreeView* view = PlaylistView(i);
      if (sender != view) continue;
      const auto item = Supports<IPlaylistItem>(iMessage->GetData(0).value<Ref<IBasePlaylistItem>>());
      // False marks an item that is already in a playlist, so saving the dialog does not insert it
      // a second time.
      if (item)
        OpenItemEditor(item, iMessage->GetData(1).value<Ref<IPlaylistItemMetadata>>(), false, *view);
    }
  }
}

// Commands are compared whole and case-sensitively, and an unknown text is ignored without a
// message. Only SHOWMESSAGE takes an argument: "SHOWMESSAGE Back at 5" shows "Back at 5". The dot
// does not match a line break, so just the first line of a longer text is shown.
void TMainForm::ExecuteCommand(const QString& iCommand) {
  static const QRegularExpression showMessage(QStringLiteral("^SHOWMESSAGE (.*)"));
  if (iCommand == QLatin1String("BUGREPORT")) {
    GenerateBugReport();
  } else if (iCommand == QLatin1String("BROWSER SHOW")) {
    SetBrowserVisible(1);
  } else if (iCommand == QLatin1String("BROWSER HIDE")) {
    SetBrowserVisible(0);
  } else if (iCommand == QLatin1String("BROWSER SHOW/HIDE")) {
    SetBrowserVisible(-1);
  } else if (iCommand == QLatin1String("VT OPEN")) {
    // A remote opens the recorder only for the user in front of this window.
    if (isActiveWindow() && fActions[acVoiceTracking]->isVisible()) VoiceTrackingActionExecute();
  } else if (const QRegularExpressionMatch match = showMessage.match(iCommand); match.hasMatch()) {
    ShowMessage(match.captured(1));
  }
}

// A full caption set in fFullCaption replaces everything else. Otherwise the parts are joined from
// the inside out: with the instance name "Studio 1" and an edited playlist "Morning", the title is
// "Studio 1 - ", the program with its version, then " - Morning (modified)".
QString TMainForm::BuildCaption() {
  if (!fFullCaption.isEmpty()) return fFullCaption;
  QString caption = QStringLiteral("Trevalon ") + FormatProgramVersion(true, false);
  // Only the first playlist appears in the caption, and GetPlaybackControl(0) is asked for only
  // when there is one.
  if (fInstance->GetPlaybackControlCount() > 0) {
    if (const Ref<IPlaylistContentInfo> info = fInstance->GetPlaybackControl(0)->GetContentInfo()) {
      // Held while provider and flags are read, so that the name and the "(modified)" mark belong
      // to the same content.
      TReadGuard guard(*info);
      if (const Ref<IPlaylistContentProvider> provider = info->GetProvider()) {
        caption += QStringLiteral(" - ") + provider->GetShortCaption();
        if (info->GetStatusFlags().Contains(pcsfModifiedLocally) && !Supports<IUntitledPlaylistContentProvider>(provider))
          caption += u' ' + Translate("(modified)");
      }
    }
  }
  const QString name = fInstance->GetInstanceName();
  return name.isEmpty() ? caption : name + QStringLiteral(" - ") + caption;
}

void TMainForm::UpdateCaption() {
  setWindowTitle(BuildCaption());
}

// The panels are tested from right to left, since each test looks only at a left edge. With panel
// 1 starting at 400 and panel 2 at 600, a click at 450 fails the first test and toggles on air;
// one at 100 opens the log.
void TMainForm::StatusBarDoubleClick(const QPoint& iPosition) {
  if (iPosition.x() >= fStatusPanels[2]->geometry().left()) {
    TAdjustTimeForm::Execute(this, fInstance);
  } else if (iPosition.x() >= fStatusPanels[1]->geometry().left()) {
    fInstance->SetOnAir(!fInstance->GetOnAir());
  } else {
    fLogViewerForm->show();
    fLogViewerForm->raise();
  }
}

bool TMainForm::eventFilter(QObject* iWatched, QEvent* iEvent) {
  if (iWatched == statusBar() && iEvent->type() == QEvent::MouseButtonDblClick) {
    StatusBarDoubleClick(static_cast<QMouseEvent*>(iEvent)->position().toPoint());
    // True ends the event here; the status bar itself does not get the double click.
    return true;
  }
  return QMainWindow::eventFilter(iWatched, iEvent);
}

// The password is asked for only while the panel is locked. A wrong one returns before the lock is
// touched, so the next attempt asks again.
void TMainForm::RunControlPanel(const TGUID& iPage) {
  if (fControlPanelLocked && !TPasswordCheckForm::CheckPassword(fConfigPassword)) return;
  // Once the password was accepted, the panel opens without asking until the flag is set again.
  fControlPanelLocked = false;
  TControlPanelForm panel(this, iPage, fInstance);
  panel.exec();
}

void TMainForm::RunScript() {
  const Ref<IScriptingModule> scripting = GetModule<IScriptingModule>(Ref<IInstanceData>(fInstance), false);
  if (!scripting) return;
  QFileDialog dialog(this, Translate("Run Script"),
                     GetDefaultDirectory(*fInstance->GetConfig(), ddRunScript, QString()));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(DialogFilterToNameFilters(GetScriptFileFilter()));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  // An exception must not travel on into Qt's event loop, so a failing script ends here with its
  // text shown.
  try {
    scripting->RunScript(dialog.selectedFiles().first(), QString(), {});
  } catch (const std::exception& error) {
    ShowMessage(FormatText(Translate("Error running script: %s"), {QString::fromUtf8(error.what())}));
  }
}

void TMainForm::GenerateBugReport() {
  // The report is written here and its place told: no crash reporter packs it on this platform.
  QString filename;
  try {
    filename = WriteBugReport(Ref<IInstanceData>(fInstance));
  } catch (const std::exception& error) {
    // Returning here keeps the success message below from appearing with an empty file name.
    return ShowException(error);
  }
  ShowMessage(FormatText(Translate("Bug report saved as %s"), {filename}));
}
