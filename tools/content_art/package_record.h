#pragma once

#include <QByteArray>
#include <QString>

// The start-up package: a packed 633-byte record of the default puzzle's settings followed
// by the media bytes (and an empty background bitmap).
struct PackageSettings {
  QByteArray mediaName;   // a file name ending in a dot and a three-letter extension
  QByteArray webAddress;  // host name without scheme, at most 39 characters
};

constexpr int kPackageRecordSize = 633;

// Empty when a name does not fit its field.
QByteArray buildPackage(const PackageSettings& settings, const QByteArray& media);
