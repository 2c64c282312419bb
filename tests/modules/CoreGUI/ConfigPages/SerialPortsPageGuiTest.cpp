/*
 * Tests the serial ports page from the settings file to the widgets and back, and finally down to
 * a terminal device. Prepared sections describe the ports, a tab is selected by name, and the six
 * fields are compared as one list. The page keeps a record per port beside what its widgets show,
 * so a value can be displayed as a fallback and still be saved as it was read.
 */
#include "TConfigPageTest.h"

#include "modules/CoreGUI/ConfigPages/TSerialPortsConfigPageForm.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Serial/ISerialPortManager.h"
#include "support/TPseudoTerminalPair.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

class SerialPortsPageGui : public TConfigPageTest {
protected:
  // Selects the port's tab by its name.
  static void SelectPort(TSerialPortsConfigPageForm& ioPage, const QString& iPort) {
    // Tabs are searched by text because their number depends on which ports are listed. Without a
    // match the failure is recorded, and the current tab stays selected.
    for (int tab = 0; tab < ioPage.tcPorts->count(); ++tab)
      if (ioPage.tcPorts->tabText(tab) == iPort) return ioPage.tcPorts->setCurrentIndex(tab);
    ADD_FAILURE() << "no tab " << iPort.toStdString();
  }
  // What the settings show: baud rate, byte size, parity, stop bits, receive and transmit buffer.
  static QStringList Shown(const TSerialPortsConfigPageForm& iPage) {
    return {iPage.cbBaudRate->currentText(), iPage.cbByteSize->currentText(), iPage.cbParity->currentText(),
            iPage.cbStopBits->currentText(), iPage.edRxBuffer->text(),       iPage.edTxBuffer->text()};
  }
  // "Show all ports" lists COM1 .. COM50 whether their devices exist or not.
  TSerialPortsConfigPageForm& AllPortsPage() {
    // Each section tries other input: COM1 a byte size the list lacks, COM2 an empty parity, COM3
    // values that can't be used, and COM4 a parity written as a word.
    Start({}, {{"serial", "[Options]\nShowAllPorts=on\n"
                          "[COM1]\nBaudRate=19200\nByteSize=6\nParity=E\nStopBits=1.5\nRxBuffer=100\nTxBuffer=200\n"
                          "[COM2]\nParity=\nStopBits=2\nByteSize=7\n"
                          "[COM3]\nParity=Xylophone\nStopBits=3\nBaudRate=abc\n"
                          "[COM4]\nParity=Space\nStopBits=1.50\n"}});
    return Open<TSerialPortsConfigPageForm>();
  }
};

TEST_F(SerialPortsPageGui, EachPortShowsItsSectionOrTheDefaults) {
  auto& page = AllPortsPage();
  ASSERT_EQ(page.tcPorts->count(), 50);
  EXPECT_EQ(page.tcPorts->tabText(0), "COM1");
  EXPECT_EQ(page.tcPorts->currentIndex(), 0);
  EXPECT_TRUE(page.cbShowAllPorts->isChecked());
  EXPECT_EQ(page.cbBaudRate->count(), 8);
  struct TCase {
    QString Port;
    QStringList Shown;
  };
  // COM3 falls back in every field it sets: "abc" gives 9600, a parity starting with X shows as
  // "N", and 3 stop bits become "1". COM50 has no section at all and shows the plain defaults.
  const TCase cases[] = {
      // A byte size of 6 is not in the list: "7" shows.
      {"COM1", {"19200", "7", "E", "1.5", "100", "200"}},
      {"COM2", {"9600", "7", "N", "2", "4096", "4096"}},
      {"COM3", {"9600", "8", "N", "1", "4096", "4096"}},
      // Only the first character counts; "1.50" is no stop-bit text.
      {"COM4", {"9600", "8", "S", "1", "4096", "4096"}},
      {"COM50", {"9600", "8", "N", "1", "4096", "4096"}},
  };
  for (const TCase& c : cases) {
    SelectPort(page, c.Port);
    EXPECT_EQ(Shown(page), c.Shown) << c.Port.toStdString();
  }
  // Shown, not taken: the record keeps what was read until the user picks a size.
  EXPECT_EQ(page.Configs()[0].ByteSize, 6);
}

TEST_F(SerialPortsPageGui, TabsKeepTheirEditsApartAndEveryPortIsWritten) {
  auto& page = AllPortsPage();
  SelectPort(page, "COM1");
  // Text that is no number is replaced once the tab is left: the baud rate returns as 9600 and the
  // receive buffer as 10240, which is not the 4096 used for a missing key.
  page.cbBaudRate->setEditText("abc");
  page.edRxBuffer->setText("abc");
  SelectPort(page, "COM2");
  page.cbBaudRate->setEditText("38400");
  page.cbByteSize->setCurrentText("8");
  page.cbParity->setCurrentText("O");
  page.cbStopBits->setCurrentText("1.5");
  page.edTxBuffer->setText("512");
  SelectPort(page, "COM1");
  EXPECT_EQ(Shown(page), (QStringList{"9600", "7", "E", "1.5", "10240", "200"}));
  // Hiding ports does not limit what is saved; COM50 still gets its section below.
  page.cbShowAllPorts->setChecked(false);
  SaveAll();
  const TMemIniFile serial = File("serial");
  const auto section = [&](const QString& iPort) {
    QStringList values;
    for (const char* key : {"BaudRate", "ByteSize", "Parity", "StopBits", "RxBuffer", "TxBuffer"})
      values.append(Value(serial, iPort, key));
    return values;
  };
  // The byte size is saved as 6 although "7" was displayed, because nobody picked a size on this
  // tab.
  EXPECT_EQ(section("COM1"), (QStringList{"9600", "6", "E", "1.5", "10240", "200"}));
  EXPECT_EQ(section("COM2"), (QStringList{"38400", "8", "O", "1.5", "4096", "512"}));
  // The parity is saved as "X", the first character that was read, even though the page shows "N"
  // for it.
  EXPECT_EQ(section("COM3"), (QStringList{"9600", "8", "X", "1", "4096", "4096"}));
  EXPECT_EQ(section("COM50"), (QStringList{"9600", "8", "N", "1", "4096", "4096"}));
  EXPECT_EQ(Value(serial, "Options", "ShowAllPorts"), "off");
}

TEST_F(SerialPortsPageGui, WithoutPortsTheTabsAreHidden) {
  // No device behind any name (whatever this machine has) and not all ports shown.
  QByteArray serial = "[Options]\nShowAllPorts=off\n";
  // All fifty names point to a path that is not created, which makes the result independent of the
  // serial devices of the machine.
  for (int port = 1; port <= 50; ++port)
    serial += "[COM" + QByteArray::number(port) + "]\nDevice=" + TempPath("absent").toUtf8() + "\n";
  Start({}, {{"serial", serial}});
  // Confirms that the port list really is empty, so that the missing tabs below have the intended
  // cause.
  ASSERT_EQ(fInstance->GetSerialPortManager()->GetPortList()->GetCount(), 0);
  auto& page = Open<TSerialPortsConfigPageForm>();
  EXPECT_EQ(page.tcPorts->count(), 0);
  EXPECT_TRUE(page.pnlPorts->isHidden());
  SaveAll();
  EXPECT_EQ(File("serial").SectionLines("Options"), QStringList{"ShowAllPorts=off"});
}

// The page's settings reach a real terminal: a socat pseudo-terminal mapped to COM1.
TEST_F(SerialPortsPageGui, APortOpensWithTheSavedParameters) {
  TPseudoTerminalPair terminals;
  const QString failure = terminals.Start(TempPath("ttyA"), TempPath("ttyB"));
  ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
  // The file starts with 9600, so finding 57600 on the terminal proves that the value came through
  // the page and the save.
  Start({}, {{"serial", "[COM1]\nDevice=" + TempPath("ttyA").toUtf8() + "\nBaudRate=9600\n"}});
  auto& page = Open<TSerialPortsConfigPageForm>();
  SelectPort(page, "COM1");
  page.cbBaudRate->setEditText("57600");
  SaveAll();
  const Ref<IComPort> port = fInstance->GetSerialPortManager()->GetPort("COM1");
  port->Open();
  // Line settings belong to the terminal and not to a descriptor, so a second one can read what
  // the port set. O_NOCTTY keeps it from becoming the controlling terminal of the test process,
  // and O_NONBLOCK keeps the open from waiting for a carrier.
  const int fd = ::open(TempPath("ttyA").toUtf8().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  termios tty{};
  EXPECT_EQ(::tcgetattr(fd, &tty), 0);
  EXPECT_EQ(::cfgetospeed(&tty), static_cast<speed_t>(B57600));
  ::close(fd);
  port->Close();
}
