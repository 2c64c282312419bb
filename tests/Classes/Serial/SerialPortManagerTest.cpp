/*
 * Checks how port names and the serial configuration turn into port adapters. Each test that needs
 * a manager writes its own configuration text first, then looks through the port interface at the
 * adapter behind it to read its name, device path and settings. No serial hardware is needed,
 * since the one test that opens a port names a path that doesn't exist.
 */
#include "TSerialTest.h"

#include "Classes/Serial/ESerialPortError.h"
#include "Classes/Serial/TComPortAdapter.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Formats/IStrings.h"

#include <gtest/gtest.h>

class SerialPortManager : public TSerialTest {
protected:
  // Casting to a reference throws if the port is of another class, where a pointer cast would give
  // null. The result points into the port, so a reference to the port must be held while it is
  // used.
  static TComPortAdapter& Adapter(const Ref<IComPort>& iPort) { return dynamic_cast<TComPortAdapter&>(*iPort); }
};

TEST_F(SerialPortManager, ShowAllPortsListsFiftyPortsWhetherTheyExistOrNot) {
  const auto manager = Manager("[Options]\r\nShowAllPorts=on\r\n");
  const auto ports = manager->GetPortList();
  ASSERT_EQ(ports->GetCount(), 50);
  EXPECT_EQ(ports->GetItem(0), "COM1");
  // Items count from 0 but ports from 1, so item 49 is COM50.
  EXPECT_EQ(ports->GetItem(49), "COM50");
}

TEST_F(SerialPortManager, ListsConfiguredDevicesThatExist) {
  // An ordinary file will do as the device, as the list only needs its path to exist.
  const QString device = WriteTempFile("ttyFake", {});
  const auto manager = Manager("[COM3]\r\nDevice=" + device.toUtf8() + "\r\n[COM4]\r\nDevice=" +
                               TempPath("missing").toUtf8() + "\r\n");
  const auto ports = manager->GetPortList();
  EXPECT_TRUE(ports->Contains("COM3"));
  EXPECT_FALSE(ports->Contains("COM4"));
  EXPECT_EQ(Adapter(manager->GetPort("COM3")).DevicePath(), device);
}

TEST_F(SerialPortManager, HandsOutOneAdapterPerPortWhateverTheLetterCase) {
  const auto manager = Manager("[Options]\r\nShowAllPorts=on\r\n");
  const Ref<IComPort> port = manager->GetPort("COM1");
  // Equal references mean the same object, so everyone who asks for a port shares its settings.
  EXPECT_EQ(manager->GetPort("COM1"), port);
  EXPECT_EQ(manager->GetPort("com1"), port);
  EXPECT_EQ(port->GetPort(), 1);
  EXPECT_EQ(Adapter(port).PortName(), "COM1");
  // Without a Device key the path follows from the number less one: COM1 is ttyS0.
  EXPECT_EQ(Adapter(port).DevicePath(), "/dev/ttyS0");
  EXPECT_NE(manager->GetPort("COM12"), port);
  try {
    // One past the fifty ports that the option lists.
    manager->GetPort("COM51");
    FAIL() << "no error";
  } catch (const ESerialPortError& error) {
    EXPECT_EQ(error.Message(), "Invalid serial port: COM51");
  }
}

TEST_F(SerialPortManager, AdapterNamesMustBeCOMAndANumber) {
  for (const char* name : {"LPT1", "COM", "COMx", ""}) {
    try {
      MakeRef<TComPortAdapter>(fInstance, name, nullptr);
      ADD_FAILURE() << name;
    } catch (const ESerialPortError& error) {
      EXPECT_EQ(error.Message(), QString("Invalid port: %1").arg(name));
    }
  }
}

TEST_F(SerialPortManager, ReadsLineSettingsFromThePortsSection) {
  struct TCase {
    QByteArray Section;
    int ByteSize;
    TSerialParity Parity;
    int StopBits;
  };
  // The section's values are adjusted: a ByteSize of 5 becomes 7 and 9 becomes 8, 1.5 stop bits
  // become 2, and 3 falls back to 1. "E" and "Odd" are understood, but lower-case "even" gives no
  // parity.
  for (const TCase& test : {TCase{"", 8, spNone, 1},
                            TCase{"ByteSize=5\r\nParity=E\r\nStopBits=1.5\r\n", 7, spEven, 2},
                            TCase{"ByteSize=9\r\nParity=even\r\nStopBits=2\r\n", 8, spNone, 2},
                            TCase{"Parity=Odd\r\nStopBits=3\r\n", 8, spOdd, 1},
                            TCase{"Parity=M\r\n", 8, spMark, 1},
                            TCase{"Parity=S\r\nBaudRate=115200\r\n", 8, spSpace, 1}}) {
    const auto manager = Manager("[Options]\r\nShowAllPorts=on\r\n[COM2]\r\n" + test.Section);
    // Copied, because the temporary port reference ends with this statement.
    const TSerialSettings settings = Adapter(manager->GetPort("COM2")).Settings();
    EXPECT_EQ(settings.ByteSize, test.ByteSize) << test.Section.constData();
    EXPECT_EQ(settings.Parity, test.Parity) << test.Section.constData();
    EXPECT_EQ(settings.StopBits, test.StopBits) << test.Section.constData();
    EXPECT_EQ(settings.BaudRate, test.Section.contains("115200") ? 115200 : 9600);
  }
}

TEST_F(SerialPortManager, BufferSizesOutsideTheRangeRaise) {
  const auto manager = Manager("[Options]\r\nShowAllPorts=on\r\n[COM1]\r\nRxBuffer=65536\r\n[COM2]\r\nTxBuffer=0\r\n");
  // Asked twice, as a failed first call must not leave behind an adapter that the second would
  // hand out.
  EXPECT_THROW(manager->GetPort("COM1"), ERangeError);
  EXPECT_THROW(manager->GetPort("COM1"), ERangeError);
  const Ref<IComPort> port = manager->GetPort("COM2");
  // Zero is within the range, which ends at 65535.
  EXPECT_EQ(Adapter(port).Settings().TxBuffer, 0);
  EXPECT_THROW(port->SetRxBuffer(-1), ERangeError);
  EXPECT_THROW(port->SetTxBuffer(65536), ERangeError);
  port->SetRxBuffer(65535);
  EXPECT_EQ(Adapter(port).Settings().RxBuffer, 65535);
}

TEST_F(SerialPortManager, SetParametersTakesTheValuesAsGiven) {
  const auto manager = Manager("[Options]\r\nShowAllPorts=on\r\n");
  const Ref<IComPort> port = manager->GetPort("COM1");
  // Values given directly are not adjusted as those from the configuration are: 5 data bits stay
  // 5.
  port->SetParameters(19200, 5, 'O', 2.0f);
  TSerialSettings settings = Adapter(port).Settings();
  EXPECT_EQ(settings.BaudRate, 19200);
  EXPECT_EQ(settings.ByteSize, 5);
  EXPECT_EQ(settings.Parity, spOdd);
  EXPECT_EQ(settings.StopBits, 2);
  // An unknown parity letter means none, and 1.25 stop bits count as 2.
  port->SetParameters(9600, 8, 'x', 1.25f);
  settings = Adapter(port).Settings();
  EXPECT_EQ(settings.Parity, spNone);
  EXPECT_EQ(settings.StopBits, 2);
  port->SetParameters(9600, 8, 'N', 1.0f);
  EXPECT_EQ(Adapter(port).Settings().StopBits, 1);
}

TEST_F(SerialPortManager, OpeningAMissingDeviceRaises) {
  const auto manager = Manager("[Options]\r\nShowAllPorts=on\r\n[COM9]\r\nDevice=" + TempPath("none").toUtf8() + "\r\n");
  const Ref<IComPort> port = manager->GetPort("COM9");
  EXPECT_THROW(port->Open(), ESerialPortError);
  EXPECT_FALSE(Adapter(port).IsOpen());
  // Closing a port whose opening failed must not raise.
  port->Close();
}
