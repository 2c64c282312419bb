#pragma once

#include <QStringList>

#include <functional>
#include <vector>

class QColor;
class QComboBox;
class QListWidget;
class QTabWidget;
class QTableWidget;
class QWidget;
struct TPlayoutConfig;

// The pages that the dialogs of the D&R consoles (Airence, Airlite, Webstation) build alike: a
// player's page on "Players" and the table of the cart lamps. Each console keeps its own captions
// and how it loads and stores them.

// One player's controls on "Players": the console's USB channel and the options as check boxes.
struct TConsolePlayerPage {
  QComboBox* cbUSBChannel;
  QListWidget* lbOptions;
};

// The columns of the lamp table: a row per player state.
enum TConsoleLampColumn { clcState, clcColor, clcBlink, clcBlinkColor, clcSpeed };

QComboBox* ConsoleCaptionCombo(QWidget* iParent, const QStringList& iCaptions);

// A tab "Playlist %d" in iPlaylists per playback control of iConfig with a tab "Player %d" per
// player; the USB channel offers iUSBCaptions, the options list iOptionCaptions unchecked.
// [playlist][player]
std::vector<std::vector<TConsolePlayerPage>> BuildConsolePlayerPages(QTabWidget* iPlaylists,
                                                                     const TPlayoutConfig& iConfig,
                                                                     const QStringList& iUSBCaptions,
                                                                     const QStringList& iOptionCaptions);

// "State", "Color", "Blink", "Blink Color", "Speed": a row per player state, the rows of states
// the console does not show (iShown false) hidden. The colour drop-downs offer iColorCaptions and
// call iColorChanged with themselves when their choice changes, to paint themselves.
QTableWidget* CreateConsoleLampTable(QWidget* iParent, const QStringList& iColorCaptions,
                                     const std::function<bool(int iState)>& iShown,
                                     const std::function<void(QComboBox* iCombo)>& iColorChanged);
QComboBox* ConsoleLampCombo(const QTableWidget& iTable, int iRow, int iColumn);
// Shows a colour drop-down in the lamp's colour.
void PaintConsoleLampCombo(QComboBox* iCombo, const QColor& iColor);
