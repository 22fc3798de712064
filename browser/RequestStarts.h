#pragma once

#include <QWebEngineUrlRequestInterceptor>

class RequestFollower;

// Tells the request follower of every request a page starts, as the engine
// sees it start (on the program's thread, before the page can see it), with
// the kind of request it is.
class RequestStarts : public QWebEngineUrlRequestInterceptor {
public:
    explicit RequestStarts(RequestFollower& follower) : follower_(follower) {}

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    RequestFollower& follower_;
};
