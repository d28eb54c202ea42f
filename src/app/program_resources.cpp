#include "app/program_resources.h"

#include <QFile>
#include <QResource>
#include <QString>

QByteArray programResource(const char* type, int id) {
  const QString path = QStringLiteral(":/res/%1/%2").arg(QString::fromLatin1(type)).arg(id);
  // Resources are built in uncompressed: the bytes are borrowed from the program's image, which
  // stays mapped while it runs, rather than copied (the start-up package holds megabytes).
  const QResource resource(path);
  if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression && resource.data())
    return QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()),
                                   static_cast<qsizetype>(resource.size()));
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}
