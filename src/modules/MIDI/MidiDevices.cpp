/*
 * Builds the list whose positions serve as MIDI device numbers. AlsaRawMidiDevices finds the nodes
 * by file name, sorts them and asks AlsaRawMidiName for each one's name; ListMidiDevices then
 * appends the configured devices. Inputs and outputs are numbered separately, since a node without
 * a port of the wanted direction is left out.
 */
#include "modules/MIDI/MidiDevices.h"

#include "Classes/Config/IConfiguration.h"

#include <QDir>
#include <QRegularExpression>

#include <alsa/asoundlib.h>

#include <algorithm>
#include <memory>

namespace {

// Raw MIDI nodes are few; a card or device number beyond this is not a real node.
constexpr int kMaxNodeNumber = 64;

// The sound library's name of a raw MIDI node, or none when it has no port of that direction.
bool AlsaRawMidiName(int iCard, int iDevice, TMidiDirection iDirection, QString& oName) {
  snd_ctl_t* control = nullptr;
  // Opens the control interface of the card, such as "hw:1", not the MIDI port itself. From here
  // on the unique_ptrs free what was obtained on each return path.
  if (snd_ctl_open(&control, QStringLiteral("hw:%1").arg(iCard).toLatin1().constData(), 0) < 0) return false;
  std::unique_ptr<snd_ctl_t, int (*)(snd_ctl_t*)> closer(control, snd_ctl_close);
  snd_rawmidi_info_t* info = nullptr;
  if (snd_rawmidi_info_malloc(&info) < 0) return false;
  std::unique_ptr<snd_rawmidi_info_t, void (*)(snd_rawmidi_info_t*)> freer(info, snd_rawmidi_info_free);
  snd_rawmidi_info_set_device(info, unsigned(iDevice));
  snd_rawmidi_info_set_subdevice(info, 0);
  snd_rawmidi_info_set_stream(
      info, iDirection == TMidiDirection::Input ? SND_RAWMIDI_STREAM_INPUT : SND_RAWMIDI_STREAM_OUTPUT);
  // Fails when the device has no stream of the direction set above, which is how input-only nodes
  // drop out of the output list.
  if (snd_ctl_rawmidi_info(control, info) < 0) return false;
  oName = QString::fromLocal8Bit(snd_rawmidi_info_get_name(info));
  return true;
}

std::vector<TMidiDevice> AlsaRawMidiDevices(TMidiDirection iDirection) {
  struct TNode {
    int Card;
    int Device;
    QString Path;
  };
  std::vector<TNode> nodes;
  static const QRegularExpression nodeName(QStringLiteral("^midiC(\\d+)D(\\d+)$"));
  const QDir folder(QStringLiteral("/dev/snd"));
  // Device nodes are neither regular files nor folders, and QDir lists them only with
  // QDir::System.
  for (const QString& entry : folder.entryList(QDir::System | QDir::Files)) {
    const QRegularExpressionMatch match = nodeName.match(entry);
    if (!match.hasMatch()) continue;
    const int card = match.captured(1).toInt();
    const int device = match.captured(2).toInt();
    if (card > kMaxNodeNumber || device > kMaxNodeNumber) continue;
    nodes.push_back({card, device, folder.filePath(entry)});
  }
  // Sorted by number, because by name "midiC10D0" would come before "midiC2D0" and the device
  // numbers would shift.
  std::sort(nodes.begin(), nodes.end(), [](const TNode& a, const TNode& b) {
    return std::tie(a.Card, a.Device) < std::tie(b.Card, b.Device);
  });
  std::vector<TMidiDevice> devices;
  for (const TNode& node : nodes) {
    QString name;
    if (!AlsaRawMidiName(node.Card, node.Device, iDirection, name)) continue;
    // A port named "Keys" on card 1, device 0 shows as "Keys (hw:1,0)", which tells devices of the
    // same name apart.
    devices.push_back({QStringLiteral("%1 (hw:%2,%3)").arg(name).arg(node.Card).arg(node.Device), node.Path});
  }
  return devices;
}

}  // namespace

std::vector<TMidiDevice> ListMidiDevices(IConfiguration& iConfig, TMidiDirection iDirection) {
  std::vector<TMidiDevice> devices = AlsaRawMidiDevices(iDirection);
  const QString category = QStringLiteral("midi");
  const QString prefix =
      iDirection == TMidiDirection::Input ? QStringLiteral("Input") : QStringLiteral("Output");
  // Configured devices are numbered on from the ALSA ones: after two nodes, "Input0" is device 2.
  // A gap ends the search, so with "Input0" and "Input2" alone the latter is not read.
  for (int i = 0;; ++i) {
    const QString section = prefix + QString::number(i);
    const QString path = iConfig.ReadString(category, section, QStringLiteral("Device"), {});
    if (path.isEmpty()) break;
    const QString name = iConfig.ReadString(category, section, QStringLiteral("Name"), {});
    devices.push_back({name.isEmpty() ? path : name, path});
  }
  return devices;
}
