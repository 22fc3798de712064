#include "app/RunReport.h"

#include "app/ExitStatus.h"

#include <QCoreApplication>

namespace {

QString ResultWord(const AddressEnd& end) {
    if (!end.error.isEmpty()) {
        return QStringLiteral("error");
    }
    if (!end.failure) {
        return QStringLiteral("ok");
    }
    switch (*end.failure) {
    case FailureReason::Unreachable:
        return QStringLiteral("unreachable");
    case FailureReason::NotAPage:
        return QStringLiteral("not-a-page");
    case FailureReason::NoAnswer:
        return QStringLiteral("not-responding");
    }
    return QStringLiteral("error");
}

// A field holds no tab or line break of its own: a reader splits the line on
// tabs. The usual escapes of tab-separated text.
QString Field(const QString& text) {
    QString field;
    field.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            field += QStringLiteral("\\\\");
            break;
        case '\t':
            field += QStringLiteral("\\t");
            break;
        case '\n':
            field += QStringLiteral("\\n");
            break;
        case '\r':
            field += QStringLiteral("\\r");
            break;
        default:
            field += c;
        }
    }
    return field;
}

} // namespace

QString ReportLine(const AddressEnd& end) {
    return QStringList{QString::number(end.number), Field(end.address), Field(end.file),
                       ResultWord(end)}
        .join(QLatin1Char('\t'));
}

RunReport::RunReport(Choices choices, std::FILE* out, std::FILE* err)
    : choices_(choices), out_(out), err_(err) {}

void RunReport::AddressEnded(const AddressEnd& end) {
    if (!end.error.isEmpty()) {
        Write(err_, QStringLiteral("sayfoto: %1. adres (%2): %3")
                        .arg(end.number)
                        .arg(end.address, end.error));
    }
    Write(out_, ReportLine(end));
    someNotOwn_ = someNotOwn_ || !end.error.isEmpty() || end.failure.has_value();
    someWritten_ = someWritten_ || !end.file.isEmpty();
}

void RunReport::RunEnded(RunEnding ending, const QString& message) {
    switch (ending) {
    case RunEnding::Completed:
        status_ = someNotOwn_ ? SomeNotOwn : EveryPageOwn;
        break;
    case RunEnding::Stopped:
        status_ = StoppedByUser;
        break;
    case RunEnding::Abandoned:
        // Nothing written: the run's settings kept it from starting at all.
        status_ = someWritten_ ? SomeNotOwn : CouldNotStart;
        break;
    case RunEnding::NotStarted:
        Write(err_, QStringLiteral("sayfoto: ") + message);
        status_ = CouldNotStart;
        break;
    }
    someNotOwn_ = false;
    someWritten_ = false;
    if (choices_.quitWhenDone) {
        QCoreApplication::exit(status_);
    }
}

void RunReport::Write(std::FILE* stream, const QString& line) const {
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    std::fflush(stream);
}
