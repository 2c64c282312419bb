#pragma once

#include <cstdint>

// The change details of playlist items: the bits of "PLAYLISTITEM_CHANGE" (also offered to
// scripts). Constants no item class sets are kept for the scripts and views that test them.
inline constexpr std::uint32_t cdPIDuration = 0x1;
inline constexpr std::uint32_t cdPIPositionValue = 0x2;
inline constexpr std::uint32_t cdPIPositionAlternatives = 0x4;
inline constexpr std::uint32_t cdPIItemData = 0x8;
inline constexpr std::uint32_t cdPIStartTimes = 0x10;
inline constexpr std::uint32_t cdPIUnknown = 0x20;
inline constexpr std::uint32_t cdPIBacktimingStatus = 0x40;
inline constexpr std::uint32_t cdPITempo = 0x80;
inline constexpr std::uint32_t cdPIPitch = 0x100;
inline constexpr std::uint32_t cdPILinked = 0x200;
inline constexpr std::uint32_t cdPIComment = 0x400;
inline constexpr std::uint32_t cdPIHistoryFlag = 0x800;
inline constexpr std::uint32_t cdPIColor = 0x1000;
inline constexpr std::uint32_t cdPIContent = 0x2000;
inline constexpr std::uint32_t cdPICueData = 0x4000;
inline constexpr std::uint32_t cdPIMetadata = 0x8000;
inline constexpr std::uint32_t cdPIIcon = 0x10000;
inline constexpr std::uint32_t cdPIVolumeEnvelope = 0x20000;
inline constexpr std::uint32_t cdPIOther = 0x40000;
inline constexpr std::uint32_t AllPlaylistItemChangedDetails = 0xFFFFFFFF;

// The persistence filter: a save whose filter holds a bit leaves out the fields of that bit
// (GetFilteredXML, SaveAsXML, Save, GetHash; also offered to scripts).
inline constexpr std::uint32_t pidArtist = 0x1;
inline constexpr std::uint32_t pidTitle = 0x2;
inline constexpr std::uint32_t pidDuration = 0x4;
inline constexpr std::uint32_t pidItemType = 0x8;
inline constexpr std::uint32_t pidFilename = 0x10;
inline constexpr std::uint32_t pidAttributes = 0x20;
inline constexpr std::uint32_t pidInlineData = 0x40;
inline constexpr std::uint32_t pidDatabaseLink = 0x80;
inline constexpr std::uint32_t pidComment = 0x100;
inline constexpr std::uint32_t pidCueData = 0x200;
inline constexpr std::uint32_t pidCueMarkers = 0x400;
inline constexpr std::uint32_t pidFadeDuration = 0x800;
inline constexpr std::uint32_t pidAmplification = 0x1000;
inline constexpr std::uint32_t pidEndType = 0x2000;
inline constexpr std::uint32_t pidColor = 0x4000;
inline constexpr std::uint32_t pidIcon = 0x8000;
inline constexpr std::uint32_t pidPitch = 0x10000;
inline constexpr std::uint32_t pidTempo = 0x20000;
inline constexpr std::uint32_t pidExternalID = 0x40000;
inline constexpr std::uint32_t pidTiming = 0x80000;
inline constexpr std::uint32_t pidCustomizationFlag = 0x100000;
inline constexpr std::uint32_t pidContainerContent = 0x200000;
inline constexpr std::uint32_t pidMetadata = 0x400000;
inline constexpr std::uint32_t pidLevels = 0x800000;
inline constexpr std::uint32_t pidURL = 0x1000000;
inline constexpr std::uint32_t pidOptions = 0x2000000;
// The offsets of multi-playlist entries (a bit of their own, so that a save without database links
// keeps them).
inline constexpr std::uint32_t pidOffset = 0x4000000;
inline constexpr std::uint32_t pidOther = 0x80000000;
