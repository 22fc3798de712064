/*
 * Tests a page's renderer by having it run a one-word script, taking silence past the limit as a
 * no, and can kill the renderer's process. Ask, Cancel and Answer each raise question_, and a
 * callback keeps the number it was asked under, so one left from an earlier question finds a
 * mismatch and does nothing. End parks its continuation until NoteRendererGone is told of the
 * process's end.
 */
#include "browser/RendererWatch.h"

#include <QWebEnginePage>
#include <QWebEngineScript>
#include <csignal>
#include <sys/types.h>

RendererWatch::RendererWatch(QWebEnginePage& page, int answerLimitMs) : page_(page) {
    answerLimit_.setSingleShot(true);
    answerLimit_.setInterval(answerLimitMs);
    connect(&answerLimit_, &QTimer::timeout, this, [this] { Answer(false); });
}

void RendererWatch::Ask(std::function<void(bool answered)> done) {
    done_ = std::move(done);
    ++question_;
    // With no process to ask, the answer is yes, but a turn of the event loop later, so `done`
    // never runs inside Ask.
    if (page_.renderProcessPid() <= 0) {
        answerLimit_.stop();
        QTimer::singleShot(0, this, [this, question = question_] {
            if (question == question_) {
                Answer(true);
            }
        });
        return;
    }
    answerLimit_.start();
    // An answer is `true`; a renderer that goes away answers nothing valid.
    page_.runJavaScript(QStringLiteral("true"), QWebEngineScript::ApplicationWorld,
                        [this, question = question_](const QVariant& answer) {
                            if (question == question_ && answerLimit_.isActive()) {
                                // Not from inside the engine's callback.
                                QTimer::singleShot(0, this, [this, question, answer] {
                                    // Compared again because a Cancel, a newer Ask or the still
                                    // running limit may come in before this turn of the loop.
                                    if (question == question_) {
                                        Answer(answer.toBool());
                                    }
                                });
                            }
                        });
}

void RendererWatch::Cancel() {
    ++question_;
    answerLimit_.stop();
    done_ = nullptr;
}

void RendererWatch::Answer(bool answered) {
    answerLimit_.stop();
    ++question_;
    // Emptied before the call, so that a `done` which calls Ask again keeps its new continuation.
    if (auto done = std::exchange(done_, nullptr)) {
        done(answered);
    }
}

void RendererWatch::End(std::function<void()> then) {
    const qint64 pid = page_.renderProcessPid();
    if (pid > 0 && ::kill(static_cast<pid_t>(pid), SIGKILL) == 0) {
        ending_ = true;
        afterEnd_ = std::move(then);
        return;
    }
    QTimer::singleShot(0, this, std::move(then)); // gone already
}

bool RendererWatch::NoteRendererGone() {
    if (!ending_) {
        return false;
    }
    ending_ = false;
    // Queued, so the caller gets its `true` before the continuation runs.
    QTimer::singleShot(0, this, std::exchange(afterEnd_, nullptr));
    return true;
}
