#include "app/program_resources.h"

#include <QFile>
#include <QString>

QByteArray programResource(const char* type, int id) {
  QFile file(QStringLiteral(":/res/%1/%2").arg(QString::fromLatin1(type)).arg(id));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}
