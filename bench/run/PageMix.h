#pragma once

#include <QString>
#include <QStringList>

class TestHttpServer;

// The pages of a measured run, served on the loopback address: solid colours,
// text with pictures the server draws, heavy pages (a large noisy picture, many
// elements, a canvas), pages that call alert() and addresses that answer 404.
// Every page has an address of its own, so every page leaves a thumbnail.
class PageMix {
public:
    // "bench": solid colours and text pages; "long": every kind.
    PageMix(TestHttpServer& server, const QString& mix);

    // The kind of page number `index` (0-based).
    QString KindAt(int index) const;
    // Serves the first `count` pages and returns their addresses.
    QStringList Addresses(int count) const;

    bool IsKnown() const { return !cycle_.isEmpty(); }

private:
    void ServeSharedPictures();
    QByteArray PageFor(const QString& kind, int index) const;

    TestHttpServer& server_;
    QStringList cycle_;
};
