#pragma once

#include "browser/DocumentReading.h"
#include "browser/LatestOnly.h"

#include <QObject>
#include <QSize>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class QWebEnginePage;
class RequestFollower;

// Watches the main document of a page: installs the observing script in
// every new document and reads what it has seen. A reading is also the
// question whether the renderer still answers: a renderer held by a script
// that never yields answers nothing. Each reading passes the document's
// records of finished requests on to the request follower, so that none is
// lost whoever reads.
class DocumentWatch : public QObject, public DocumentReader {
    Q_OBJECT
public:
    DocumentWatch(QWebEnginePage& page, RequestFollower& requests, int answerLimitMs);

    // Calls `done` with the reading. A renderer is asked again when it has not
    // answered a question within the limit, and is silent when it has left
    // two questions in a row unanswered (the first may have been a reading
    // since dropped); if the page meanwhile has another renderer, the new one
    // is asked instead. A page
    // without a renderer answers at once with an empty state. A newer Read,
    // or Cancel, drops the pending one; `done` never runs from inside the
    // engine's own callback. `askBlank` asks whether the page is blank too.
    void Read(std::function<void(const DocumentReading&)> done, bool askBlank = false) override;
    void Cancel() override;
    void SetAnswerLimit(int milliseconds) { answerLimit_.setInterval(milliseconds); }

    // Starts noting whether the page is drawn from now on (two animation
    // frames of its document have run).
    void MarkFramesDrawn() override;

private:
    void Ask();
    void NoAnswerInTime();
    void Answered(const QVariant& answer);
    void Finish(const DocumentReading& reading);

    QWebEnginePage& page_;
    RequestFollower& requests_;
    QTimer answerLimit_;
    LatestOnly latestRead_;
    std::function<void(const DocumentReading&)> done_;
    bool askBlank_ = false;
    // The renderer the pending question went to, and its process where it
    // is one of the program's own.
    qint64 askedPid_ = 0;
    qint64 askedAtMs_ = 0; // when, on the browser's clock
    std::shared_ptr<RendererHandle> asked_;
    std::optional<qint64> unansweredBy_; // the renderer that left the last question unanswered
    // The request records of the document `recordsOf_` passed on so far.
    double recordsOf_ = 0;
    int recordsRead_ = 0;
};
