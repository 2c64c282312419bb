#include "Classes/EmberPlus/EEmberPlusError.h"
#include "Classes/EmberPlus/TGlowOutput.h"
#include "Classes/EmberPlus/TGlowReader.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Frames assembled by hand from the Glow schema (explicit context tags, application-tagged
// sequences) and the framing; the CRC worked out independently.
const QByteArray kGetDirectoryRoot = QByteArray::fromHex("FE000E0001C001021F02600B6B09A00762" "05A0030201" "20B4ECFF");
const QByteArray kGetDirectory12 = QByteArray::fromHex(
    "FE000E0001C001021F0260196B17A0156A13A0040D020102A20B6409A0076205A003020120BA87FF");
const QByteArray kWriteInteger5At11 =
    QByteArray::fromHex("FE000E0001C001021F0260156B13A011690FA0040D020101A1073105A203020105EFF7FF");
// A plain node 1 "console" (indefinite lengths) holding the parameters 1 "fader1" = 3 and
// 2 "gain" = 0.5, then the qualified parameter 1.3 "name" = "é" (UTF-8).
const QByteArray kTreeMessage = QByteArray::fromHex(
    "FE000E0001C001021F0260786B80A0806380A003020101A10D310BA0090C07636F6E736F6C65A23A6438A01A6118A003020101A11131"
    "0FA0080C06666164657231A203020103A01A6118A003020102A111310FA0060C046761696EA20509038" "0FDDF0100000000A01A6918"
    "A0040D020103A110310EA0060C046E616D65A2040C02C3A900008F65FF");
// The same message in two packages.
const QByteArray kTreeFirstPart = QByteArray::fromHex(
    "FE000E0001800102" "1F0260786B80A0806380A003020101A10D310BA0090C07636F6E736F6C65A23A6438A01A6118A003020101A111"
    "310FA0080C06666164657231A203020103A02D5AFF");
const QByteArray kTreeSecondPart = QByteArray::fromHex(
    "FE000E0001400102" "1F021A6118A003020102A111310FA0060C046761696EA2050903" "80FDDF0100000000A01A6918A0040D020103"
    "A110310EA0060C046E616D65A2040C02C3A900008F84FF");

QString PathText(const GlowPath& iPath) {
  QStringList numbers;
  for (const std::int32_t number : iPath) numbers.append(QString::number(number));
  return numbers.join('.');
}

// What the reader reported, one line per element.
struct TReport {
  QStringList Lines;
  TGlowReader Reader{[this](const GlowNode& iNode, int iFields, const GlowPath& iPath) {
                       Lines.append(QStringLiteral("node %1 %2 %3").arg(PathText(iPath)).arg(iFields).arg(
                           QString::fromUtf8(iNode.Identifier)));
                     },
                     [this](const GlowParameter& iParameter, int iFields, const GlowPath& iPath) {
                       const GlowValue& value = iParameter.Value;
                       QString text;
                       if (value.Flag == GlowParameterType_Integer) text = QString::number(value.Integer);
                       if (value.Flag == GlowParameterType_Real) text = QString::number(value.Real);
                       if (value.Flag == GlowParameterType_String) text = QString::fromUtf8(value.String);
                       Lines.append(QStringLiteral("parameter %1 %2 %3 %4 %5")
                                        .arg(PathText(iPath))
                                        .arg(iFields)
                                        .arg(QString::fromUtf8(iParameter.Identifier))
                                        .arg(int(value.Flag))
                                        .arg(text));
                     }};
};

const QStringList kTreeLines{"node 1 1 console", "parameter 1.1 5 fader1 1 3", "parameter 1.2 5 gain 2 0.5",
                             "parameter 1.3 5 name 3 é"};

}  // namespace

TEST(GlowCodec, WritesDirectoryRequestsAndParameterValues) {
  TGlowOutput output;
  output.BeginPackage(true);
  output.WriteQualifiedCommand(GlowCommand{GlowCommandType_GetDirectory}, {});
  EXPECT_EQ(output.FinishPackage().toHex(), kGetDirectoryRoot.toHex());
  output.BeginPackage(true);
  output.WriteQualifiedCommand(GlowCommand{GlowCommandType_GetDirectory}, {1, 2});
  EXPECT_EQ(output.FinishPackage().toHex(), kGetDirectory12.toHex());
  GlowParameter parameter;
  parameter.Identifier = "ignored without its flag";
  parameter.Value.Flag = GlowParameterType_Integer;
  parameter.Value.Integer = 5;
  output.BeginPackage(true);
  output.WriteQualifiedParameter(parameter, GlowFieldFlag_Value, {1, 1});
  EXPECT_EQ(output.FinishPackage().toHex(), kWriteInteger5At11.toHex());
  output.BeginPackage(true);
  EXPECT_TRUE(output.FinishPackage().isEmpty());
}

// Plain and qualified elements, definite and indefinite lengths, one package or several, cut
// anywhere: each element once, a node before what it holds.
TEST(GlowCodec, ReadsElementsWithTheirPaths) {
  const QByteArray streams[] = {kTreeMessage, kTreeFirstPart + kTreeSecondPart};
  for (const QByteArray& stream : streams)
    for (const qsizetype cut : {qsizetype(1), qsizetype(7), stream.size()}) {
      TReport report;
      for (qsizetype at = 0; at < stream.size(); at += cut)
        report.Reader.ReadBytes(QByteArrayView(stream).sliced(at, std::min(cut, stream.size() - at)));
      EXPECT_EQ(report.Lines, kTreeLines) << cut;
    }
}

TEST(GlowCodec, HandsOtherPackagesOn) {
  TReport report;
  QList<QByteArray> others;
  report.Reader.onOtherPackageReceived = [&](const QByteArray& iPackage) { others.append(iPackage); };
  report.Reader.ReadBytes(EmberFramingKeepAliveRequest() + kTreeMessage);
  EXPECT_EQ(others, QList<QByteArray>{QByteArray::fromHex("000E0101")});
  EXPECT_EQ(report.Lines, kTreeLines);
}

// A damaged frame or element is reported after the rest of the block was read; an exception of a
// callback likewise.
TEST(GlowCodec, ReadsOnPastErrorsAndReportsTheFirst) {
  QByteArray damaged = kTreeMessage;
  damaged[20] = 0x7F;
  TReport report;
  EXPECT_THROW(report.Reader.ReadBytes(damaged + kTreeMessage), EEmberPlusError);
  EXPECT_EQ(report.Lines, kTreeLines);

  int calls = 0;
  TGlowReader raising([&](const GlowNode&, int, const GlowPath&) { ++calls, throw std::runtime_error("node"); },
                      [&](const GlowParameter&, int, const GlowPath&) { ++calls; });
  EXPECT_THROW(raising.ReadBytes(kTreeMessage), std::runtime_error);
  EXPECT_EQ(calls, 4);
}
