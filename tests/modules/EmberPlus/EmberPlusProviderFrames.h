#pragma once

#include "Classes/EmberPlus/GlowTypes.h"

#include <QByteArray>
#include <QString>

// What a provider sends, framed: built with the codec, whose bytes its own tests check by hand.
QByteArray ProviderNode(const GlowPath& iPath, const QByteArray& iIdentifier);
QByteArray ProviderParameter(const GlowPath& iPath, const QByteArray& iIdentifier, const GlowValue& iValue);
// A value report without the identifier.
QByteArray ProviderValue(const GlowPath& iPath, const GlowValue& iValue);
GlowValue IntegerValue(std::int64_t iValue);
GlowValue RealValue(double iValue);
GlowValue StringValue(const QByteArray& iValue);
GlowValue BooleanValue(bool iValue);
