#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// The open MIDI outputs of the whole process by output device number, shared by every script.
// Each operation holds one process-wide lock for its whole run, so scripts send one at a time.
// Outputs stay open until closed.
namespace MidiOutputTable {

// Opens the device node for output; nothing when the number is open already. A failure raises
// "MidiOutOpen (device %d): Error %d" with the errno (ENODEV for a number beyond the list).
void Open(int iDevice, const QString& iPath);
// Closes the output; one that is not open raises "MIDI device %d is not open".
void Close(int iDevice);
// Writes the bytes to an open output, returning once they are written; one that is not open
// raises "MIDI device %d is not open".
void Send(int iDevice, const QByteArray& iBytes);
// The bytes of a short message: the status and as many data bytes as it takes.
QByteArray ShortMessage(std::uint8_t iStatus, std::uint8_t iData1, std::uint8_t iData2);

}  // namespace MidiOutputTable
