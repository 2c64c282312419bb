/*
 * Asks a server for updates in the background and shows the result for each kind of update on its
 * own tab. The constructor builds the page, shows it as checking and starts the request; the
 * worker thread posts its answer to the main thread, where AnswerArrived stores it and redraws the
 * page. Switching tabs redraws from the stored answer without a new request.
 */
#include "GUI/TUpdateCheckForm.h"

#include "GUI/MessageDialogs.h"

#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/OSUtils.h"
#include "Classes/Base/ShellOpen.h"
#include "Classes/Base/TAsyncThread.h"
#include "Classes/Base/Translate.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/IMainThreadPump.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

TUpdateCheckForm::TUpdateCheckForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance, const QString& iServer,
                                   const TNetSettings& iSettings)
    : QDialog(iOwner), fInstance(iInstance) {
  setWindowTitle(Translate("Check for Update"));
  setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
  auto* layout = new QVBoxLayout(this);
  // The dialog takes its size from the layout and follows it when a description wraps to more
  // lines.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  int major = 0, minor = 0, release = 0, build = 0;
  GetExecutableVersion(major, minor, release, build);
  // A tab's index is cast to TUpdateKind elsewhere, so the tabs must be added in the enum's order,
  // without gaps.
  fTabs = new QTabBar(this);
  fTabs->setObjectName(QStringLiteral("tcKinds"));
  fTabs->addTab(FormatText(Translate("%s (%d.%d)"), {UpdateKindCaption(ukCurrent), major, minor}));
  for (int kind = ukSnapshot; kind < kUpdateKindCount; ++kind) fTabs->addTab(UpdateKindCaption(TUpdateKind(kind)));
  layout->addWidget(fTabs);

  auto* page = new QVBoxLayout;
  fAvailability = new QLabel(this);
  fAvailability->setObjectName(QStringLiteral("lblAvailability"));
  page->addWidget(fAvailability);
  fDescription = new QLabel(this);
  fDescription->setObjectName(QStringLiteral("lblDescription"));
  fDescription->setWordWrap(true);
  page->addWidget(fDescription);
  fChangelog = new QPlainTextEdit(this);
  fChangelog->setObjectName(QStringLiteral("mmChangelog"));
  fChangelog->setReadOnly(true);
  fChangelog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Room for about 70 characters by 14 lines: a font averaging 7 pixels wide and 16 high gives 490
  // by 224.
  fChangelog->setMinimumSize(fontMetrics().averageCharWidth() * 70, fontMetrics().height() * 14);
  page->addWidget(fChangelog);
  fDownload = new QPushButton(Translate("Download"), this);
  fDownload->setObjectName(QStringLiteral("btnDownload"));
  page->addWidget(fDownload, 0, Qt::AlignRight);
  layout->addLayout(page);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->button(QDialogButtonBox::Close)->setText(Translate("Close"));
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  // Connected after the tabs are added, because the first addTab already emits currentChanged,
  // when the labels do not exist yet. The first page is therefore drawn by the direct call below.
  connect(fTabs, &QTabBar::currentChanged, this, [this] { ShowSelectedKind(); });
  connect(fDownload, &QPushButton::clicked, this, [this] { Download(); });
  ShowSelectedKind();
  StartCheck(iSettings, UpdateCheckRequestURL(iServer));
}

void TUpdateCheckForm::StartCheck(const TNetSettings& iSettings, const QString& iRequestURL) {
  // The answer goes through the main-thread pump, which the event loop serves (also in a modal
  // dialog's loop); a window closed before it arrives is no longer there to take it.
  const QPointer<TUpdateCheckForm> form(this);
  const auto deliver = [form](const TUpdateCheckAnswer& iAnswer) {
    if (form) form->AnswerArrived(iAnswer);
  };
  const Ref<IMainThreadPump> pump = MainThreadPump();
  // The worker captures copies and never uses the form, which may be closed meanwhile; the pointer
  // is tested in deliver, on the main thread. The captured reference keeps the pump alive until
  // the answer is posted.
  TAsyncThread::Run(
      [iSettings, iRequestURL, deliver, pump] {
        const TUpdateCheckAnswer answer = RetrieveUpdateInfo(iSettings, iRequestURL);
        pump->Post([deliver, answer] { deliver(answer); });
      },
      QStringLiteral("Update check"));
}

// The state is updated before the redraw, which reads it, and the error is reported last, so the
// page no longer says it is checking when the message appears.
void TUpdateCheckForm::AnswerArrived(const TUpdateCheckAnswer& iAnswer) {
  fAnswer = iAnswer;
  fChecking = false;
  ShowSelectedKind();
  if (!fAnswer.Error.isEmpty())
    ShowMessage(FormatText(QStringLiteral("Error retrieving update information: %s"), {fAnswer.Error}));
}

void TUpdateCheckForm::ShowSelectedKind() {
  // The index is -1 while no tab is selected; it then counts as 0, the first kind.
  const auto kind = TUpdateKind(std::max(fTabs->currentIndex(), 0));
  const TUpdateInfo& info = Info(kind);
  fDescription->setText(UpdateKindDescription(kind));
  if (fChecking) {
    fAvailability->setText(Translate("Checking…"));
    fChangelog->clear();
    fDownload->setEnabled(false);
    return;
  }
  // Like the checking state, this one clears the change log and disables the button, so nothing
  // remains from the tab shown before.
  if (!info.Available) {
    fAvailability->setText(Translate("No update found"));
    fChangelog->clear();
    fDownload->setEnabled(false);
    return;
  }
  QString line = FormatText(Translate("Update available: Version %s"), {info.Version});
  // A date of 0 counts as not given, and the line then ends with the version.
  if (info.Date > 0) line += FormatText(QStringLiteral(" (%s)"), {FormatDateTimeEx(QStringLiteral("dddd"), info.Date)});
  fAvailability->setText(line);
  fChangelog->setPlainText(info.ChangelogText);
  fDownload->setEnabled(true);
}

// The address comes from the server's answer, so it reaches the shell only if it is a web address.
// Any other is logged as a warning, if there is a logger, and shown to the user.
void TUpdateCheckForm::Download() {
  const QString url = Info(TUpdateKind(fTabs->currentIndex())).URL;
  if (IsWebAddress(url)) {
    ShellOpen(url);
    return;
  }
  const QString refusal =
      FormatText(Translate("The download address \"%s\" is not opened: only http and https addresses are"), {url});
  if (const Ref<ILogger> logger = fInstance->GetLogger())
    logger->SystemLog(lcWarning, refusal, false);
  ShowMessage(refusal);
}
