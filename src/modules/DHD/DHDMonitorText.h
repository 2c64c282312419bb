#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// The lines the DHD windows show for the packets of a remote, without the time in front.
// "send: 0000050E 01 02": the packet ID as eight hexadecimal digits and the data bytes.
QString DHDSendText(std::uint32_t iID, const QByteArray& iData);
// "receive: ..." as above; a logic report (IDs 0x110E0000, 0x10E, 0x50E) adds its decoding in
// brackets, "SETLOGIC <address> <state>", or "?" when its data are too short.
QString DHDReceiveText(std::uint32_t iID, const QByteArray& iData);
// The RM2200D's payloads: "send: CB 00", "receive: 47 00 07 01 (Button 7 on)"; a fader assignment
// reads "Audio Source ID <id> assigned to fader <fader>"; a decoding that fails shows "?".
QString RM2200DSendText(const QByteArray& iPayload);
QString RM2200DReceiveText(const QByteArray& iPayload);
