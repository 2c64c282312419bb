#include "Classes/EmberPlus/S101Framing.h"

#include <gtest/gtest.h>

// Frames as an Ember+ peer sends them on the wire, the CRC worked out independently.
TEST(S101Framing, FramesPackagesAsPeersSendThem) {
  EXPECT_EQ(std::uint16_t(~S101CRC("123456789")), 0x906E);  // the CRC-16/X.25 check value
  EXPECT_EQ(EmberFramingKeepAliveRequest(), QByteArray::fromHex("FE000E010194E4FF"));
  EXPECT_EQ(EmberFramingKeepAliveResponse(), QByteArray::fromHex("FE000E0201FDDCCEFF"));
  // Bytes from 0xF8 up, in the package and in its CRC, are escaped.
  EXPECT_EQ(S101Frame(QByteArray::fromHex("000E0001C00100F8FDFEFFF7")),
            QByteArray::fromHex("FE000E0001C00100FDD8FDDDFDDEFDDFF7C58CFF"));
}

TEST(S101Framing, DecodesFramesAcrossAnyCutAndDropsDamagedOnes) {
  const QByteArray request = EmberFramingKeepAliveRequest(), response = EmberFramingKeepAliveResponse();
  QByteArray damaged = response;
  damaged[3] = 0x03;
  const QByteArray stream = "noise" + request + damaged + QByteArray::fromHex("FE0102") + response;
  for (const qsizetype cut : {qsizetype(1), qsizetype(3), stream.size()}) {
    TS101Decoder decoder;
    QList<QByteArray> packages;
    int dropped = 0;
    for (qsizetype at = 0; at < stream.size(); at += cut)
      dropped += decoder.Feed(QByteArrayView(stream).sliced(at, std::min(cut, stream.size() - at)),
                              [&](const QByteArray& iPackage) { packages.append(iPackage); });
    EXPECT_EQ(packages, (QList<QByteArray>{QByteArray::fromHex("000E0101"), QByteArray::fromHex("000E0201")}));
    // The bad CRC and the frame a new BOF broke off.
    EXPECT_EQ(dropped, 2) << cut;
  }
}

TEST(S101Framing, DropsFramesBeyondTheBound) {
  TS101Decoder decoder;
  int packages = 0;
  const auto count = [&](const QByteArray&) { ++packages; };
  EXPECT_EQ(decoder.Feed("\xFE" + QByteArray(kMaxS101PackageSize + 8, 'x') + "\xFF", count), 1);
  EXPECT_EQ(decoder.Feed(EmberFramingKeepAliveRequest(), count), 0);
  EXPECT_EQ(packages, 1);
}
