/*
 * Building blocks for the console configuration pages: a monitor memo, check lists read and
 * written as bit masks, nested playlist and player tabs, a command table and a serial port list.
 * The functions come in pairs that must agree on a convention: the row is the bit number for
 * options, an empty cell means 0 in the table, and the item data hold the port name.
 */
#include "modules/DHD/GUI/DHDConfigPages.h"

#include "GUI/TComboBoxEditLink.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateTime>
#include <QHeaderView>
#include <QListWidget>
#include <QLocale>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>

TDHDMonitorMemo::TDHDMonitorMemo(QWidget* iParent) : QPlainTextEdit(iParent) {
  setReadOnly(true);
  // Beyond this count the oldest lines are dropped, so a long-running monitor does not grow
  // without end.
  setMaximumBlockCount(kLines);
  setLineWrapMode(QPlainTextEdit::NoWrap);
}

void TDHDMonitorMemo::AddLine(const QString& iText) {
  appendPlainText(QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat) +
                  QStringLiteral(": ") + iText);
  // Jumps to the newest line even when the user has scrolled up.
  verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

// A caption's place in the list is its bit in OptionBits and SetOptionBits, so reordering the
// captions changes what a mask means.
QListWidget* NewOptionList(QWidget* iParent, const QStringList& iCaptions) {
  auto* list = new QListWidget(iParent);
  list->setObjectName(QStringLiteral("clbOptions"));
  for (const QString& caption : iCaptions) {
    auto* item = new QListWidgetItem(caption, list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // An item shows a check box only once it has a check state; the flag alone is not enough.
    item->setCheckState(Qt::Unchecked);
  }
  return list;
}

// Rows 0 and 2 checked give 1 + 4 = 5. The mask has room for 32 rows.
std::uint32_t OptionBits(const QListWidget& iList) {
  std::uint32_t bits = 0;
  for (int row = 0; row < iList.count(); ++row)
    if (iList.item(row)->checkState() == Qt::Checked) bits |= 1u << row;
  return bits;
}

// Bits without a row are ignored here, and so are missing when OptionBits reads the list back.
void SetOptionBits(QListWidget& oList, std::uint32_t iBits) {
  for (int row = 0; row < oList.count(); ++row)
    oList.item(row)->setCheckState(iBits & (1u << row) ? Qt::Checked : Qt::Unchecked);
}

QTabWidget* NewPlayerTabs(QWidget* iParent, const TPlayoutConfig& iConfig,
                          const std::function<QWidget*(QWidget* iParent, int iPlaylist, int iPlayer)>& iMakePage) {
  auto* playlists = new QTabWidget(iParent);
  playlists->setObjectName(QStringLiteral("pcPlaylists"));
  for (int playlist = 0; playlist < iConfig.PlaybackControlCount; ++playlist) {
    auto* players = new QTabWidget(playlists);
    // A playlist without an entry in PlayerCount still gets its tab, left empty, so that tab index
    // and playlist index stay equal. iMakePage receives indexes from 0, the captions count from 1.
    const int count = playlist < int(iConfig.PlayerCount.size()) ? iConfig.PlayerCount[std::size_t(playlist)] : 0;
    for (int player = 0; player < count; ++player)
      players->addTab(iMakePage(players, playlist, player), FormatText(Translate("Player %d"), {player + 1}));
    playlists->addTab(players, FormatText(Translate("Playlist %d"), {playlist + 1}));
  }
  return playlists;
}

QTableWidget* NewCommandTable(QWidget* iParent, const QString& iNumberHeader, int iFirst, int iCount,
                              const Ref<IStrings>& iCommands) {
  auto* table = new QTableWidget(iCount, 3, iParent);
  table->setObjectName(QStringLiteral("lvCommands"));
  table->setHorizontalHeaderLabels({iNumberHeader, Translate("On"), Translate("Off")});
  table->verticalHeader()->hide();
  table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  // CurrentChanged opens the editor as soon as a cell becomes current, without a double click.
  table->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::DoubleClicked |
                         QAbstractItemView::EditKeyPressed);
  // A view does not take ownership of its delegates, so each is given the table.
  for (int column = 1; column <= 2; ++column)
    table->setItemDelegateForColumn(column, new TComboBoxEditLink(iCommands, table));
  for (int row = 0; row < iCount; ++row) {
    auto* number = new QTableWidgetItem(QString::number(iFirst + row));
    number->setFlags(number->flags() & ~Qt::ItemIsEditable);
    table->setItem(row, 0, number);
    // Every cell gets an item, even an empty one, because SetCellNumber uses it without a check.
    table->setItem(row, 1, new QTableWidgetItem);
    table->setItem(row, 2, new QTableWidgetItem);
  }
  return table;
}

// A missing item, an empty cell and text that is no number all read as 0.
int CellNumber(const QTableWidget& iTable, int iRow, int iColumn) {
  const QTableWidgetItem* item = iTable.item(iRow, iColumn);
  bool ok = false;
  const int value = item ? item->text().trimmed().toInt(&ok) : 0;
  return ok ? value : 0;
}

// 0 is shown as an empty cell, which CellNumber reads back as 0.
void SetCellNumber(QTableWidget& oTable, int iRow, int iColumn, int iValue) {
  oTable.item(iRow, iColumn)->setText(iValue == 0 ? QString() : QString::number(iValue));
}

void FillSerialPorts(QComboBox& oList, const Ref<IStrings>& iPorts, const QString& iConfigured) {
  oList.clear();
  for (int i = 0; iPorts && i < iPorts->GetCount(); ++i) oList.addItem(iPorts->GetItem(i), iPorts->GetItem(i));
  // MatchFixedString ignores case, so a configured "com3" finds "COM3".
  int index = oList.findData(iConfigured, Qt::UserRole, Qt::MatchFixedString);
  if (index < 0 && !iConfigured.isEmpty()) {
    // The caption carries the remark and the data the bare name, so an unplugged port survives
    // reading the selection back.
    oList.addItem(FormatText(Translate("%s (not available)"), {iConfigured}), iConfigured);
    index = oList.count() - 1;
  }
  // With nothing configured the first port is selected; an empty list has no selection.
  oList.setCurrentIndex(index >= 0 ? index : (oList.count() > 0 ? 0 : -1));
}

// Takes the data, not the text, which may carry the remark for a missing port. Empty without a
// selection.
QString SelectedSerialPort(const QComboBox& iList) {
  return iList.currentData().toString();
}
