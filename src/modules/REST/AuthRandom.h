#pragma once

#include <QString>

#include <cstdint>

// The lengths of the user store's random strings.
inline constexpr int kAuthTokenLength = 16;
inline constexpr int kAuthSaltLength = 16;
inline constexpr int kAuthGeneratedPasswordLength = 16;

// iLength characters drawn independently and uniformly from the 58 characters 1-9, a-z without l
// and A-Z without I and O, by OpenSSL's cryptographic generator. Raises when the generator fails.
QString GenerateToken(int iLength);
// A number drawn uniformly from iLow to iHigh (both included, iLow <= iHigh) by the same
// generator. Raises when the generator fails.
std::uint32_t GenerateRandomNumber(std::uint32_t iLow, std::uint32_t iHigh);
