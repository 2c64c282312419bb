/*
 * Builds the controls that console configuration pages share: a tab per playlist with a page per
 * player, and a table with a row per player state for the lamp colours. The builders only create
 * and fill controls; the caller loads and stores the settings through the returned pointers and
 * table cells. Qt parents own all the controls, so the pointers are valid only as long as the tabs
 * or the table exist.
 */
#include "Classes/Remotes/GUI/ConsoleConfigPages.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Formats/TrevalonTypes.h"

#include <QColor>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

QComboBox* ConsoleCaptionCombo(QWidget* iParent, const QStringList& iCaptions) {
  auto* combo = new QComboBox(iParent);
  combo->addItems(iCaptions);
  return combo;
}

std::vector<std::vector<TConsolePlayerPage>> BuildConsolePlayerPages(QTabWidget* iPlaylists,
                                                                     const TPlayoutConfig& iConfig,
                                                                     const QStringList& iUSBCaptions,
                                                                     const QStringList& iOptionCaptions) {
  // A negative count gives no playlists. The result is indexed by playlist and then by player,
  // both from 0, while the tab captions count from 1.
  std::vector<std::vector<TConsolePlayerPage>> pages(std::size_t(std::max(iConfig.PlaybackControlCount, 0)));
  for (std::size_t p = 0; p < pages.size(); ++p) {
    auto* players = new QTabWidget(iPlaylists);
    iPlaylists->addTab(players, FormatText(Translate("Playlist %d"), {p + 1}));
    // A playlist without an entry in PlayerCount still gets its tab, but no players: three
    // playlists with the counts 2 and 1 give 2, 1 and 0 pages.
    const int count = p < iConfig.PlayerCount.size() ? iConfig.PlayerCount[p] : 0;
    for (int n = 0; n < count; ++n) {
      auto* page = new QWidget(players);
      players->addTab(page, FormatText(Translate("Player %d"), {n + 1}));
      auto* gbAssignment = new QGroupBox(Translate("Assignment"), page);
      auto* cbUSBChannel = ConsoleCaptionCombo(gbAssignment, iUSBCaptions);
      auto* assignment = new QFormLayout(gbAssignment);
      assignment->addRow(new QLabel(Translate("USB channel used by this player:"), gbAssignment));
      assignment->addRow(cbUSBChannel);
      auto* gbOptions = new QGroupBox(Translate("Options"), page);
      auto* lbOptions = new QListWidget(gbOptions);
      for (const QString& caption : iOptionCaptions) {
        // The item adds itself to the list given as its parent, so the rows follow the order of
        // iOptionCaptions.
        auto* item = new QListWidgetItem(caption, lbOptions);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
      }
      (new QVBoxLayout(gbOptions))->addWidget(lbOptions);
      auto* layout = new QVBoxLayout(page);
      layout->addWidget(gbAssignment);
      layout->addWidget(gbOptions, 1);
      pages[p].push_back({cbUSBChannel, lbOptions});
    }
  }
  return pages;
}

QTableWidget* CreateConsoleLampTable(QWidget* iParent, const QStringList& iColorCaptions,
                                     const std::function<bool(int iState)>& iShown,
                                     const std::function<void(QComboBox* iCombo)>& iColorChanged) {
  const int stateCount = TEnum<TPlayerState>::Count();
  auto* table = new QTableWidget(stateCount, 5, iParent);
  table->setObjectName(QStringLiteral("sgColors"));
  // The labels stand in column order, which the clc constants used below have to match.
  table->setHorizontalHeaderLabels({Translate("State"), Translate("Color"), Translate("Blink"),
                                    Translate("Blink Color"), Translate("Speed")});
  table->verticalHeader()->hide();
  for (int row = 0; row < stateCount; ++row) {
    // The row number is the state's value, so the rows must not be sorted or removed.
    auto* state = new QTableWidgetItem(TEnum<TPlayerState>::ToKey(TPlayerState(row)));
    state->setFlags(Qt::ItemIsEnabled);
    table->setItem(row, clcState, state);
    auto* blink = new QTableWidgetItem(Translate("Blink"));
    // Without the editable flag the user can tick the cell but not change its text.
    blink->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    blink->setCheckState(Qt::Unchecked);
    table->setItem(row, clcBlink, blink);
    for (const int column : {clcColor, clcBlinkColor}) {
      QComboBox* combo = ConsoleCaptionCombo(table, iColorCaptions);
      // Connected after the captions were added, so that the index change caused by filling the
      // combo is not reported. The lambda copies iColorChanged, since the reference ends with this
      // call, and the combo as context ends the connection with the combo.
      QObject::connect(combo, &QComboBox::currentIndexChanged, combo,
                       [iColorChanged, combo] { iColorChanged(combo); });
      table->setCellWidget(row, column, combo);
    }
    table->setCellWidget(
        row, clcSpeed,
        ConsoleCaptionCombo(table, {Translate("Slow"), Translate("Normal"), Translate("Fast")}));
    // States that do not apply are hidden rather than left out, which keeps row and state equal.
    table->setRowHidden(row, !iShown(row));
  }
  return table;
}

QComboBox* ConsoleLampCombo(const QTableWidget& iTable, int iRow, int iColumn) {
  // The cast is unchecked: it holds for the colour, blink colour and speed columns, whose cells
  // are combos. The state and blink columns hold items and no widget, so they give null.
  return static_cast<QComboBox*>(iTable.cellWidget(iRow, iColumn));
}

void PaintConsoleLampCombo(QComboBox* iCombo, const QColor& iColor) {
  // Starts from the combo's current palette, so only the button colour changes and the other roles
  // stay.
  QPalette palette = iCombo->palette();
  palette.setColor(QPalette::Button, iColor);
  iCombo->setPalette(palette);
  iCombo->setAutoFillBackground(true);
}
