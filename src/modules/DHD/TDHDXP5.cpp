/*
 * Loads the faders and fader channels of one console from an XML project file. Load checks the
 * file's marker and version, picks the console's node, and reads it with the set of XPath
 * expressions that belongs to the major version. Both lists are built in local vectors and moved
 * into the members at the end, so an exception on the way leaves the earlier data in place.
 */
#include "modules/DHD/TDHDXP5.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/ISXMLDocument.h"

namespace {

// A missing node and a node without text both give an empty string.
QString NodeText(const Ref<ISXMLNode>& iNode, const QString& iPath) {
  const Ref<ISXMLNode> node = iNode->SelectNode(iPath);
  return node ? node->GetNodeText() : QString();
}

// A node that is missing, empty, not a number or beyond 32 bits gives 0, so one bad value does not
// stop the load.
std::int32_t NodeInteger(const Ref<ISXMLNode>& iNode, const QString& iPath) {
  bool ok = false;
  const std::int32_t value = NodeText(iNode, iPath).trimmed().toInt(&ok);
  return ok ? value : 0;
}

// Faders and FaderChannels are selected from the device node; the other paths are relative to a
// single fader or channel.
struct TXP5Paths {
  QString Faders;
  QString FaderFSProviderID;
  QString FaderChannels;
  QString ChannelLabel;
};

// Treats everything but 7 as 8, so Load must refuse other versions first.
const TXP5Paths& PathsOfVersion(int iMajorVersion) {
  static const TXP5Paths version7{QStringLiteral("Audio/Faders/Fader"),
                                  QStringLiteral("Layers/LAYER/Values/FaderStartProviderID"),
                                  QStringLiteral("Audio/FaderChs/FaderCh"), QStringLiteral("Values/Label")};
  // XPath names are case-sensitive, so the alternatives cover both "Values" and "values".
  static const TXP5Paths version8{
      QStringLiteral("GetAudio/Faders/Fader"),
      QStringLiteral("Layers/LAYER/Values/FSPROVIDERID | Layers/LAYER/values/BASELOGICPROVIDERID"),
      QStringLiteral("GetAudio/FaderChs/FaderCh"), QStringLiteral("Values/ObjectLabel | values/ObjectLabel")};
  return iMajorVersion == 7 ? version7 : version8;
}

}  // namespace

void TDHDXP5::Load(const QString& iFilename, int iDeviceIndex) {
  const Ref<ISXMLDocument> document = CreateXMLDocFromFile(iFilename);
  const Ref<ISXMLNode> root = document->GetDocumentElement();
  const Ref<ISXMLNode> fileID = root ? root->SelectNode(QStringLiteral("/DHD/FileID")) : Ref<ISXMLNode>();
  if (!fileID || fileID->GetNodeText() != QLatin1String("XP5"))
    throw Exception(Translate("This does not look like a valid XP file."));
  const Ref<ISXMLNode> versionNode = root->SelectNode(QStringLiteral("/DHD/FileVersion"));
  bool isNumber = false;
  const qint64 version = versionNode ? versionNode->GetNodeText().trimmed().toLongLong(&isNumber) : 0;
  // The version is a signed 32-bit decimal number whose top byte is the major version: 117440512
  // is 0x07000000, major 7. A negative number passes here but is judged by the same byte: -1 gives
  // 255 and is refused below.
  if (!isNumber || version < INT32_MIN || version > INT32_MAX)
    throw Exception(Translate("Cannot determine FileVersion"));
  const int major = int((std::uint32_t(version) >> 24) & 0xFF);
  if (major != 7 && major != 8)
    throw Exception(
        FormatText(Translate("Invalid file version: %s"),
                   {QStringLiteral("%1").arg(std::uint32_t(version), 8, 16, QLatin1Char('0')).toUpper()}));
  const Ref<ISXMLNodeList> devices = root->SelectNodes(QStringLiteral("/DHD/XP5/NetDevices/NetDevice"));
  // The caller counts consoles from 1 and GetItem from 0; 0 and negative numbers become 1.
  const int deviceIndex = std::max(iDeviceIndex, 1);
  if (devices->GetCount() < deviceIndex)
    throw Exception(Translate("Invalid device index (cannot find NetDev node)"));
  const Ref<ISXMLNode> device = devices->GetItem(deviceIndex - 1);
  const TXP5Paths& paths = PathsOfVersion(major);

  const Ref<ISXMLNodeList> faderNodes = device->SelectNodes(paths.Faders);
  std::vector<TXP5Fader> faders(std::size_t(faderNodes->GetCount()));
  for (std::size_t i = 0; i < faders.size(); ++i) {
    const Ref<ISXMLNode> node = faderNodes->GetItem(int(i));
    // The channel assignment is carried over by position in the list, not by ID. Level, IsOn and
    // PFL start again from their defaults.
    if (i < Faders.size()) faders[i].Channel = Faders[i].Channel;
    faders[i].Index = NodeInteger(node, QStringLiteral("BlockInfo/ID"));
    faders[i].FSProviderID = NodeInteger(node, paths.FaderFSProviderID);
  }
  const Ref<ISXMLNodeList> channelNodes = device->SelectNodes(paths.FaderChannels);
  std::vector<TXP5FaderChannel> channels(std::size_t(channelNodes->GetCount()));
  for (std::size_t i = 0; i < channels.size(); ++i) {
    const Ref<ISXMLNode> node = channelNodes->GetItem(int(i));
    channels[i].Index = NodeInteger(node, QStringLiteral("BlockInfo/ID"));
    channels[i].FSProviderID =
        NodeInteger(node, QStringLiteral("Values/FaderStartProviderID  | values/BASELOGICPROVIDERID"));
    channels[i].ChannelLabel = NodeText(node, paths.ChannelLabel);
  }
  Faders = std::move(faders);
  FaderChannels = std::move(channels);
}
