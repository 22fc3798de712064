/*
 * Loads the address list in stages: read all bytes, decode them strictly, then refuse a blank
 * result. Each failure leaves through one helper that throws, so a returned text has passed every
 * check.
 */
#include "app/AddressFile.h"

#include "common/Error.h"

#include <QFile>
#include <QStringDecoder>

namespace {

QString Named(const QString& path) {
    return path == QStringLiteral("-") ? QStringLiteral("(standart girdi)")
                                       : QStringLiteral("\"%1\"").arg(path);
}

[[noreturn]] void Fail(const QString& path, const QString& problem) {
    throw Error(QStringLiteral("adres listesi %1 %2").arg(Named(path), problem).toStdString());
}

QByteArray ReadWhole(const QString& path) {
    QFile file;
    // A lone dash means standard input, so a file of that name has to be given as "./-".
    const bool opened = path == QStringLiteral("-")
                            ? file.open(stdin, QIODevice::ReadOnly)
                            : (file.setFileName(path), file.open(QIODevice::ReadOnly));
    if (!opened) {
        Fail(path, QStringLiteral("okunamıyor: ") + file.errorString());
    }
    QByteArray bytes = file.readAll();
    // A failed read can still return some bytes, so the error is checked before they are used.
    if (file.error() != QFileDevice::NoError) {
        Fail(path, QStringLiteral("okunamıyor: ") + file.errorString());
    }
    return bytes;
}

} // namespace

QString ReadAddressFile(const QString& path) {
    const QByteArray bytes = ReadWhole(path);
    QStringDecoder decoder(QStringDecoder::Utf8); // a leading byte-order mark is dropped
    // The conversion to QString is what runs the decoder; hasError tells nothing about the bytes
    // before it.
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        Fail(path, QStringLiteral("UTF-8 metin değil"));
    }
    if (text.trimmed().isEmpty()) {
        Fail(path, QStringLiteral("boş: içinde adres yok"));
    }
    return text;
}
