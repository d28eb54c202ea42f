#pragma once

#include <QByteArray>

// The program's built-in resources by type and id, compiled in as ":/res/TYPE/ID". A missing
// resource comes back empty (size 0).
QByteArray programResource(const char* type, int id);
