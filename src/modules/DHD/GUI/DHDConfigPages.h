#pragma once

#include "Classes/Base/Ref.h"

#include <QPlainTextEdit>
#include <QStringList>

#include <cstdint>
#include <functional>

class IStrings;
class QComboBox;
class QListWidget;
class QTabWidget;
class QTableWidget;
struct TPlayoutConfig;

// The pieces the DHD and RM2200D settings dialogs and the console window share. Main thread.

// The packets of a remote, each line with the date and time in front; only the last 50 are kept,
// and the newest is in view.
class TDHDMonitorMemo : public QPlainTextEdit {
public:
  static constexpr int kLines = 50;
  explicit TDHDMonitorMemo(QWidget* iParent);
  void AddLine(const QString& iText);
};

// A check list of option captions; bit n of the options is row n.
QListWidget* NewOptionList(QWidget* iParent, const QStringList& iCaptions);
std::uint32_t OptionBits(const QListWidget& iList);
void SetOptionBits(QListWidget& oList, std::uint32_t iBits);

// A page per playback control ("Playlist %d") holding a page per player ("Player %d"), each made
// by iMakePage (playlist and player from 0).
QTabWidget* NewPlayerTabs(QWidget* iParent, const TPlayoutConfig& iConfig,
                          const std::function<QWidget*(QWidget* iParent, int iPlaylist, int iPlayer)>& iMakePage);

// The commands of numbered console inputs: columns iNumberHeader, "On", "Off", one row per number
// from iFirst; the command cells are edited with a combo box of the instance's commands, and
// selecting a cell starts editing it.
QTableWidget* NewCommandTable(QWidget* iParent, const QString& iNumberHeader, int iFirst, int iCount,
                              const Ref<IStrings>& iCommands);

// A number cell of a table: the number, 0 when empty or not a number; 0 shows empty.
int CellNumber(const QTableWidget& iTable, int iRow, int iColumn);
void SetCellNumber(QTableWidget& oTable, int iRow, int iColumn, int iValue);

// The serial ports of the instance's manager; a configured port the manager does not list shows
// as "<name> (not available)" and stays chosen until the user picks another.
void FillSerialPorts(QComboBox& oList, const Ref<IStrings>& iPorts, const QString& iConfigured);
QString SelectedSerialPort(const QComboBox& iList);
