/*
 * Edits the settings of a SAS remote on a row of sheets and shows its messages as they come.
 * DoLoad copies the remote's GPI commands and player settings into fGPIOn, fGPIOff and
 * fPlayerConfig; the handlers write the user's changes there, and DoSave carries them back.
 * Cartwall options and other sources live in their controls between load and save. fFilling tells
 * the handlers that code, not the user, is changing the controls. DoLoad also starts the
 * observation whose messages DoProcessMessage turns into monitor lines.
 */
#include "modules/SAS/GUI/TBaseSASRemoteConfigForm.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/TGUIEnumSet.h"
#include "GUI/TComboBoxEditLink.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/IObservable.h"
#include "Classes/Objects/TMessageQueue.h"

#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// QLineEdit applies the limit to text set by code as well as to typed text.
constexpr int kSourceNameLength = 8;
constexpr int kMonitorLines = 50;
// The order is that of the columns and header labels made in BuildGPI; both must change together.
enum TGPIColumn { gcNumber, gcOn, gcOff };

QWidget* AddSheet(QTabWidget& ioTabs, const char* iName, const QString& iCaption) {
  auto* sheet = new QWidget(&ioTabs);
  sheet->setObjectName(QString::fromLatin1(iName));
  ioTabs.addTab(sheet, iCaption);
  return sheet;
}

QLineEdit* SourceNameEdit(QWidget* iParent, const char* iName) {
  auto* edit = new QLineEdit(iParent);
  edit->setObjectName(QString::fromLatin1(iName));
  edit->setMaxLength(kSourceNameLength);
  return edit;
}

// "07 F6 00 19".
QString HexData(const QByteArray& iData) {
  return QString::fromLatin1(iData.toHex(' ').toUpper());
}

}  // namespace

const TConfigFormClass& TBaseSASRemoteConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TBaseSASRemoteConfigForm, TBaseConfigForm>(
      QStringLiteral("TBaseSASRemoteConfigForm"), {SupportsObjectAttribute<ISASRemote>()});
  return info;
}

TBaseSASRemoteConfigForm::TBaseSASRemoteConfigForm(const TConfigFormClass& iClass, QWidget* iOwner,
                                                   void* iData, const Ref<IInterface>& iObject,
                                                   const Ref<IInstanceData>& iInstance)
    : TBaseConfigForm(iClass, iOwner, iData, iObject, iInstance) {
  setWindowTitle(Translate("SAS Configuration"));
  pcMain = new QTabWidget(pnlMain);
  pcMain->setObjectName(QStringLiteral("pcMain"));
  // Every sheet's tab in sight: the dialog widens to the tab row.
  pcMain->setUsesScrollButtons(false);
  tsCommunication = AddSheet(*pcMain, "tsCommunication", Translate("Communication"));
  fCommunicationLayout = new QVBoxLayout(tsCommunication);
  fCommunicationLayout->addStretch(1);
  // The order of these calls is the order of the tabs.
  BuildPlayers();
  BuildCartwall();
  BuildVoiceTracking();
  BuildOtherSources();
  BuildGPI();
  tsMonitor = AddSheet(*pcMain, "tsMonitor", Translate("Monitor"));
  mmMonitor = new QPlainTextEdit(tsMonitor);
  mmMonitor->setObjectName(QStringLiteral("mmMonitor"));
  mmMonitor->setReadOnly(true);
  mmMonitor->setLineWrapMode(QPlainTextEdit::NoWrap);
  // The oldest lines go as new ones come.
  mmMonitor->setMaximumBlockCount(kMonitorLines);
  (new QVBoxLayout(tsMonitor))->addWidget(mmMonitor);
  (new QVBoxLayout(pnlMain))->addWidget(pcMain);
}

TBaseSASRemoteConfigForm::~TBaseSASRemoteConfigForm() {
  // Ends the observation DoLoad began. fObserving is set after BeginObserve, so a form that was
  // not loaded, or whose object is not observable, ends nothing.
  if (fObserving)
    if (const Ref<IObservable> remote = Supports<IObservable>(Object()))
      MessageQueue().EndObserve(remote.Get());
}

// Two tab rows choose playlist and player, and the one panel below serves whichever player is
// chosen; ShowPlayer fills it with his settings.
void TBaseSASRemoteConfigForm::BuildPlayers() {
  tsPlayers = AddSheet(*pcMain, "tsPlayers", Translate("Players"));
  tcPlaylists = new QTabBar(tsPlayers);
  tcPlaylists->setObjectName(QStringLiteral("tcPlaylists"));
  tcPlayers = new QTabBar(tsPlayers);
  tcPlayers->setObjectName(QStringLiteral("tcPlayers"));
  pnlPlayer = new QWidget(tsPlayers);
  pnlPlayer->setObjectName(QStringLiteral("pnlPlayer"));
  auto* assignment = new QGroupBox(Translate("Assignment"), pnlPlayer);
  edPlayerSource = SourceNameEdit(assignment, "edPlayerSource");
  auto* assignmentRows = new QFormLayout(assignment);
  assignmentRows->addRow(Translate("Source name:"), edPlayerSource);
  assignmentRows->addRow(QString(), new QLabel(Translate("Leave empty to disable."), assignment));
  auto* options = new QGroupBox(Translate("Options"), pnlPlayer);
  clbPlayerOptions = new QListWidget(options);
  clbPlayerOptions->setObjectName(QStringLiteral("clbPlayerOptions"));
  // Filled before itemChanged is connected below, so that building the list does not run
  // PlayerEdited.
  TGUIEnumSet<TSASPlayerOptions>::ToCheckListBox(*clbPlayerOptions, {});
  (new QVBoxLayout(options))->addWidget(clbPlayerOptions);
  auto* player = new QVBoxLayout(pnlPlayer);
  player->addWidget(assignment);
  player->addWidget(options);
  auto* sheet = new QVBoxLayout(tsPlayers);
  sheet->addWidget(tcPlaylists);
  sheet->addWidget(tcPlayers);
  sheet->addWidget(pnlPlayer, 1);
  QObject::connect(tcPlaylists, &QTabBar::currentChanged, this,
                   [this](int iIndex) { PlaylistChosen(iIndex); });
  QObject::connect(tcPlayers, &QTabBar::currentChanged, this, [this] { ShowPlayer(); });
  // textEdited comes from the user's typing, not from setText. itemChanged, connected next, also
  // comes when code changes an item, which is why ShowPlayer sets fFilling.
  QObject::connect(edPlayerSource, &QLineEdit::textEdited, this, [this] { PlayerEdited(); });
  QObject::connect(clbPlayerOptions, &QListWidget::itemChanged, this, [this] { PlayerEdited(); });
}

void TBaseSASRemoteConfigForm::BuildCartwall() {
  tsCartwall = AddSheet(*pcMain, "tsCartwall", Translate("Cartwall"));
  auto* assignment = new QGroupBox(Translate("Assignment"), tsCartwall);
  edCartwallSource = SourceNameEdit(assignment, "edCartwallSource");
  auto* rows = new QFormLayout(assignment);
  rows->addRow(Translate("Source name:"), edCartwallSource);
  rows->addRow(QString(), new QLabel(Translate("Leave empty to disable."), assignment));
  auto* options = new QGroupBox(Translate("Options"), tsCartwall);
  // Left empty here; DoLoad fills the list from the remote's options.
  clbCartwallOptions = new QListWidget(options);
  clbCartwallOptions->setObjectName(QStringLiteral("clbCartwallOptions"));
  (new QVBoxLayout(options))->addWidget(clbCartwallOptions);
  auto* sheet = new QVBoxLayout(tsCartwall);
  sheet->addWidget(assignment);
  sheet->addWidget(options, 1);
  // This edit goes through LinkTo, as the voice tracking edits do, so DoLoad and DoSave of this
  // class do not handle it themselves.
  LinkTo(edCartwallSource, QStringLiteral("CartwallSource"));
}

void TBaseSASRemoteConfigForm::BuildVoiceTracking() {
  tsVoiceTracking = AddSheet(*pcMain, "tsVoiceTracking", Translate("Voice Tracking"));
  edVTPlayerASource = SourceNameEdit(tsVoiceTracking, "edVTPlayerASource");
  edVTPlayerBSource = SourceNameEdit(tsVoiceTracking, "edVTPlayerBSource");
  edVTMicSource = SourceNameEdit(tsVoiceTracking, "edVTMicSource");
  auto* rows = new QFormLayout();
  rows->addRow(Translate("Source for Player A:"), edVTPlayerASource);
  rows->addRow(Translate("Source for Player B:"), edVTPlayerBSource);
  rows->addRow(Translate("Source for Microphone:"), edVTMicSource);
  auto* sheet = new QVBoxLayout(tsVoiceTracking);
  sheet->addLayout(rows);
  sheet->addStretch(1);
  LinkTo(edVTPlayerASource, QStringLiteral("VTPlayerASource"));
  LinkTo(edVTPlayerBSource, QStringLiteral("VTPlayerBSource"));
  LinkTo(edVTMicSource, QStringLiteral("VTMicSource"));
}

void TBaseSASRemoteConfigForm::BuildOtherSources() {
  tsOtherSources = AddSheet(*pcMain, "tsOtherSources", Translate("Other Sources"));
  auto* hint =
      new QLabel(Translate("Enter the names of other mixer sources (not bound to a player) that you want to "
                           "use in actions or scripting. Enter one mixer source name per line."),
                 tsOtherSources);
  hint->setWordWrap(true);
  mmOtherSources = new QPlainTextEdit(tsOtherSources);
  mmOtherSources->setObjectName(QStringLiteral("mmOtherSources"));
  auto* sheet = new QVBoxLayout(tsOtherSources);
  sheet->addWidget(hint);
  sheet->addWidget(mmOtherSources, 1);
}

void TBaseSASRemoteConfigForm::BuildGPI() {
  tsGPI = AddSheet(*pcMain, "tsGPI", Translate("GPI"));
  sgGPI = new QTableWidget(0, 3, tsGPI);
  sgGPI->setObjectName(QStringLiteral("sgGPI"));
  sgGPI->setHorizontalHeaderLabels({Translate("GPI#"), Translate("On"), Translate("Off")});
  sgGPI->verticalHeader()->hide();
  sgGPI->horizontalHeader()->setSectionResizeMode(gcOn, QHeaderView::Stretch);
  sgGPI->horizontalHeader()->setSectionResizeMode(gcOff, QHeaderView::Stretch);
  // CurrentChanged opens the editor as soon as a cell becomes current, so moving through the grid
  // edits at once. DoSave must therefore expect an open editor.
  sgGPI->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                         QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  (new QVBoxLayout(tsGPI))->addWidget(sgGPI);
  QObject::connect(sgGPI, &QTableWidget::cellChanged, this,
                   [this](int iRow, int iColumn) { GPICellChanged(iRow, iColumn); });
}

Ref<ISASRemote> TBaseSASRemoteConfigForm::Remote() const {
  return Supports<ISASRemote>(Object());
}

void TBaseSASRemoteConfigForm::DoLoad() {
  TBaseConfigForm::DoLoad();
  const Ref<ISASRemote> remote = Remote();
  if (!remote) return;
  // Set while the controls are filled: setItem sends cellChanged, and adding tabs sends
  // currentChanged. GPICellChanged and PlayerEdited return at once while the flag stands, so
  // nothing is written back from a half-filled form.
  fFilling = true;
  fCommandList = Instance()->GetCommandList();
  // Made at the first load and kept for later ones, as the two columns go on using it.
  if (!fCommandEditor) {
    fCommandEditor = new TComboBoxEditLink(fCommandList, sgGPI);
    sgGPI->setItemDelegateForColumn(gcOn, fCommandEditor);
    sgGPI->setItemDelegateForColumn(gcOff, fCommandEditor);
  }
  sgGPI->setRowCount(SAS_MAX_GPI);
  for (int row = 0; row < SAS_MAX_GPI; ++row) {
    // The remote counts GPIs from 1, the rows and arrays from 0: row 0 holds GPI 1.
    fGPIOn[std::size_t(row)] = remote->GetGPIOnCommand(row + 1);
    fGPIOff[std::size_t(row)] = remote->GetGPIOffCommand(row + 1);
    auto* number = new QTableWidgetItem(QString::number(row + 1));
    number->setFlags(number->flags() & ~Qt::ItemIsEditable);
    sgGPI->setItem(row, gcNumber, number);
    sgGPI->setItem(row, gcOn, new QTableWidgetItem(fGPIOn[std::size_t(row)]));
    sgGPI->setItem(row, gcOff, new QTableWidgetItem(fGPIOff[std::size_t(row)]));
  }

  const TPlayoutConfig playout = Instance()->GetPlayoutConfig();
  // A negative count is taken as 0; cast to size_t it would ask for a huge vector. The assign also
  // drops the settings of an earlier load.
  fPlayerConfig.assign(std::size_t(std::max(playout.PlaybackControlCount, 0)), {});
  while (tcPlaylists->count() > 0) tcPlaylists->removeTab(0);
  for (int playlist = 0; playlist < int(fPlayerConfig.size()); ++playlist) {
    // PlayerCount may have fewer entries than there are playlists; those beyond its end get no
    // players. With 3 playlists and PlayerCount {2, 1} the inner vectors get the sizes 2, 1 and 0.
    const int players = playlist < int(playout.PlayerCount.size())
                            ? std::max(playout.PlayerCount[std::size_t(playlist)], 0)
                            : 0;
    auto& configs = fPlayerConfig[std::size_t(playlist)];
    configs.resize(std::size_t(players));
    for (int player = 0; player < players; ++player) {
      configs[std::size_t(player)].SourceName = remote->GetPlayerSourceName(playlist, player);
      configs[std::size_t(player)].Options = remote->GetPlayerOptions(playlist, player);
    }
    // Added after the playlist's settings are read, because the first tab becomes current at once
    // and sends currentChanged to PlaylistChosen, which uses them.
    tcPlaylists->addTab(FormatText(Translate("Playlist %d"), {playlist + 1}));
  }

  clbCartwallOptions->clear();
  TGUIEnumSet<TSASCartwallOptions>::ToCheckListBox(*clbCartwallOptions, remote->GetCartwallOptions());
  mmOtherSources->setPlainText(remote->GetOtherSources().join(QLatin1Char('\n')));
  fFilling = false;

  // If the first tab is current already, setCurrentIndex sends no signal, so PlaylistChosen is
  // called directly as well. Without playlists the index is -1, which clears the player tabs and
  // hides the panel.
  tcPlaylists->setCurrentIndex(0);
  PlaylistChosen(tcPlaylists->currentIndex());

  // Begun once however often the form loads, so that the single EndObserve in the destructor
  // matches it.
  if (!fObserving)
    if (const Ref<IObservable> observable = Supports<IObservable>(Object())) {
      MessageQueue().BeginObserve(observable.Get());
      fObserving = true;
    }
}

void TBaseSASRemoteConfigForm::DoSave() {
  TBaseConfigForm::DoSave();
  const Ref<ISASRemote> remote = Remote();
  if (!remote) return;
  // A cell being edited keeps its text: the open editor is the viewport's combo box.
  if (auto* editor = sgGPI->viewport()->findChild<QComboBox*>(QString(), Qt::FindDirectChildrenOnly))
    emit fCommandEditor->commitData(editor);
  // Must follow the commit above, which reaches fGPIOn and fGPIOff through the table's cellChanged
  // and GPICellChanged; the other way round, the entry still being edited would be lost.
  for (int row = 0; row < SAS_MAX_GPI; ++row) {
    remote->SetGPIOnCommand(row + 1, fGPIOn[std::size_t(row)]);
    remote->SetGPIOffCommand(row + 1, fGPIOff[std::size_t(row)]);
  }
  // Written for all players, changed or not, from the copy that PlayerEdited keeps up to date, so
  // changes to players no longer on show are saved too.
  for (int playlist = 0; playlist < int(fPlayerConfig.size()); ++playlist)
    for (int player = 0; player < int(fPlayerConfig[std::size_t(playlist)].size()); ++player) {
      const TSASPlayerConfig& config = fPlayerConfig[std::size_t(playlist)][std::size_t(player)];
      remote->SetPlayerSourceName(playlist, player, config.SourceName);
      remote->SetPlayerOptions(playlist, player, config.Options);
    }
  remote->SetCartwallOptions(TGUIEnumSet<TSASCartwallOptions>::FromCheckListBox(*clbCartwallOptions));
  QStringList sources;
  // Names are trimmed and blank lines left out: the three lines "Mic 1", "" and " CD " are saved
  // as Mic 1 and CD.
  for (const QString& line : mmOtherSources->toPlainText().split(QLatin1Char('\n')))
    if (!line.trimmed().isEmpty()) sources.append(line.trimmed());
  remote->SetOtherSources(sources);
}

void TBaseSASRemoteConfigForm::PlaylistChosen(int iPlaylist) {
  // The former value is put back at the end rather than false, because DoLoad reaches this method
  // through the tab signal while it still needs the flag itself.
  const bool filling = std::exchange(fFilling, true);
  while (tcPlayers->count() > 0) tcPlayers->removeTab(0);
  if (iPlaylist >= 0 && iPlaylist < int(fPlayerConfig.size()))
    for (int player = 0; player < int(fPlayerConfig[std::size_t(iPlaylist)].size()); ++player)
      tcPlayers->addTab(FormatText(Translate("Player %d"), {player + 1}));
  fFilling = filling;
  // Called whatever signals the tabs have sent, so that a playlist without players hides the panel
  // too.
  ShowPlayer();
}

void TBaseSASRemoteConfigForm::ShowPlayer() {
  const int playlist = tcPlaylists->currentIndex();
  const int player = tcPlayers->currentIndex();
  // An index is -1 while its tab row is empty, as happens in between when tabs are replaced. The
  // playlist is tested before it is used to look up the players.
  const bool shown = playlist >= 0 && playlist < int(fPlayerConfig.size()) && player >= 0 &&
                     player < int(fPlayerConfig[std::size_t(playlist)].size());
  pnlPlayer->setVisible(shown);
  if (!shown) return;
  const TSASPlayerConfig& config = fPlayerConfig[std::size_t(playlist)][std::size_t(player)];
  // config is the very entry PlayerEdited writes to. Without the flag, the first item changed here
  // would make it store a half-filled list of options there.
  const bool filling = std::exchange(fFilling, true);
  edPlayerSource->setText(config.SourceName);
  TGUIEnumSet<TSASPlayerOptions>::ToCheckListBox(*clbPlayerOptions, config.Options);
  fFilling = filling;
}

void TBaseSASRemoteConfigForm::PlayerEdited() {
  if (fFilling) return;
  const int playlist = tcPlaylists->currentIndex();
  const int player = tcPlayers->currentIndex();
  if (playlist < 0 || playlist >= int(fPlayerConfig.size()) || player < 0 ||
      player >= int(fPlayerConfig[std::size_t(playlist)].size()))
    return;
  TSASPlayerConfig& config = fPlayerConfig[std::size_t(playlist)][std::size_t(player)];
  // Name and options are stored together whichever of them changed; ShowPlayer has filled both
  // controls from this same entry before.
  config.SourceName = edPlayerSource->text();
  config.Options = TGUIEnumSet<TSASPlayerOptions>::FromCheckListBox(*clbPlayerOptions);
}

void TBaseSASRemoteConfigForm::GPICellChanged(int iRow, int iColumn) {
  if (fFilling || iRow < 0 || iRow >= SAS_MAX_GPI) return;
  const QString text = sgGPI->item(iRow, iColumn)->text();
  // The number column matches neither test, so a change there leaves both arrays alone.
  if (iColumn == gcOn) fGPIOn[std::size_t(iRow)] = text;
  if (iColumn == gcOff) fGPIOff[std::size_t(iRow)] = text;
}

void TBaseSASRemoteConfigForm::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TBaseConfigForm::DoProcessMessage(iMessage);
  const QString type = iMessage->GetMessageType();
  const uint command = iMessage->GetData(0).toUInt();
  const QString data = HexData(iMessage->GetData(1).toByteArray());
  // Received commands are padded to two hex digits and sent ones to four: 7 shows as 07 or as
  // 0007. The width is a minimum, so a larger value is not cut. Other message types add no line.
  if (type == QLatin1String("SAS_COMMAND"))
    AddMonitorLine(FormatText(QStringLiteral("Receive: %s %s"),
                              {QStringLiteral("%1").arg(command, 2, 16, QLatin1Char('0')).toUpper(), data}));
  else if (type == QLatin1String("SAS_SEND"))
    AddMonitorLine(FormatText(QStringLiteral("Send: %s %s"),
                              {QStringLiteral("%1").arg(command, 4, 16, QLatin1Char('0')).toUpper(), data}));
}

void TBaseSASRemoteConfigForm::AddMonitorLine(const QString& iText) {
  mmMonitor->appendPlainText(QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat) +
                             QStringLiteral(": ") + iText);
  // Moves to the newest line, also when the user has scrolled up to older ones.
  mmMonitor->verticalScrollBar()->setValue(mmMonitor->verticalScrollBar()->maximum());
}
