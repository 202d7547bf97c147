// The offscreen screen of window tests.
#include "widget_test_main.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace widget_test {

void useOffscreenScreen(int width, int height)
{
    // One file per size in the temporary folder, replaced whole (tests run in parallel); the
    // platform reads it when the application starts.
    const QString path =
        QDir::temp().filePath(QStringLiteral("movra-offscreen-%1x%2.json").arg(width).arg(height));
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QStringLiteral("{\"screens\":[{\"name\":\"screen\",\"x\":0,\"y\":0,"
                                  "\"width\":%1,\"height\":%2,\"logicalDpi\":96,"
                                  "\"logicalBaseDpi\":96,\"dpr\":1}]}")
                       .arg(width)
                       .arg(height)
                       .toUtf8());
        file.commit();
    }
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen:configfile=") + QFile::encodeName(path));
}

} // namespace widget_test
